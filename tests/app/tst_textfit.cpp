// Every text and figure a window or a print layout shows fits its control in
// the installed fonts, but for the places where the design cuts it.
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QRegularExpression>
#include <functional>
#include <utility>

#include "app/aboutbox.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "assess_support.h"
#include "assessment/instructionswindow.h"
#include "assessment/manualentrywindow.h"
#include "assessment/modechoicewindow.h"
#include "assessment/personaldatawindow.h"
#include "assessment/questionnairewindow.h"
#include "common/dates.h"
#include "common/types.h"
#include "common/units.h"
#include "media/notewindow.h"
#include "media/videowindow.h"
#include "records/backupwindow.h"
#include "records/classifiedquery.h"
#include "records/recordbrowser.h"
#include "records/reprintlayout.h"
#include "records/statisticswindows.h"
#include "records_support.h"
#include "report/reportprintlayout.h"
#include "report/reportwindow.h"
#include "testenv.h"

using namespace pf16;

namespace {

// The width of the widest line, taking explicit line breaks only. An empty text gives 0.
int linesWidth(const QFontMetrics& fm, const QString& text) {
  int w = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
  return w;
}

// Gives the text as it is drawn. A doubled ampersand is parked as \x01 so that removing the single
// ones leaves it alone: "A&&B &C" becomes "A&B C".
QString withoutMnemonic(QString t) {
  t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  t.remove(QLatin1Char('&'));
  t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return t;
}

// Tests the hidden flag of the control and its parents below root, not isVisible(), which is false
// for everything in a window that is not shown. This lets layouts be measured without showing
// them.
bool shownIn(QWidget* w, QWidget* root) {
  for (QWidget* p = w; p && p != root; p = p->parentWidget())
    if (p->isHidden()) return false;
  return true;
}

// The texts that do not fit, as "window/control: text (needs n, has m)".
QStringList misfits(QWidget* root) {
  QStringList out;
  // Records a misfit only if the need exceeds the space; an exact fit passes. cutByDesign()
  // matches the beginning of this format, so the two must change together.
  auto report = [&](QWidget* w, const QString& text, int need, int have) {
    if (need > have)
      out << QStringLiteral("%1/%2: \"%3\" needs %4 px, has %5")
                 .arg(root->objectName(), w->objectName(), text)
                 .arg(need)
                 .arg(have);
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!shownIn(w, root)) continue;
    // The inner widgets of a combo box are skipped, since the combo box branch measures its texts
    // itself.
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
    bool inView = false;
    // Looks through all the parents, because a widget inside an item view may sit several levels
    // below it.
    for (QWidget* p = w; p; p = p->parentWidget())
      if (qobject_cast<QAbstractItemView*>(p)) inView = true;
    if (inView) continue;
    const QFontMetrics fm(w->font());
    if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty()) continue;
      QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
      if (l->wordWrap()) {
        // The text is wrapped to the label's width. The result is wider than the label only if a
        // piece cannot be broken, so too much text usually shows as excess height; the added
        // "(height)" tells the two reports apart.
        const QRect br = fm.boundingRect(cr, int(l->alignment()) | Qt::TextWordWrap, l->text());
        report(l, l->text(), br.width(), cr.width());
        report(l, l->text() + QStringLiteral(" (height)"), br.height(), cr.height());
      } else {
        report(l, l->text(), linesWidth(fm, l->text()), cr.width());
      }
    } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QRadioButton*>(w)) {
      auto* b = static_cast<QAbstractButton*>(w);
      if (b->text().isEmpty()) continue;
      // The style options are filled by hand because the widgets' initStyleOption() is protected.
      // initFrom() supplies the general state and rectangle, but not the text.
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.text = b->text();
      const auto contents = qobject_cast<QPushButton*>(w) ? QStyle::SE_PushButtonContents
                                                          : QStyle::SE_RadioButtonContents;
      // The style gives the room left for the caption, inside the border of a push button or
      // beside the indicator of a radio button.
      const QRect cr = b->style()->subElementRect(contents, &opt, b);
      report(b, b->text(), linesWidth(fm, withoutMnemonic(b->text())), cr.width());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox opt;
      opt.initFrom(c);
      opt.editable = c->isEditable();
      opt.frame = c->hasFrame();
      const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                     QStyle::SC_ComboBoxEditField, c);
      // A line edit keeps 2 pixels clear on either side of its text.
      const int have = field.width() - (c->isEditable() ? 4 : 0);
      // Every choice in the list must fit, not just the selected one. The current text is added
      // because an editable box may hold a text that is not in its list.
      QStringList texts{c->currentText()};
      for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
      for (const QString& t : texts)
        if (!t.isEmpty()) report(c, t, fm.horizontalAdvance(t), have);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      // In the other echo modes the characters shown are not those of text(), so its width would
      // say nothing.
      if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) continue;
      QStyleOptionFrame opt;
      opt.initFrom(e);
      opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
      const QMargins m = e->textMargins();
      const QRect cr = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
      // The last 4 pixels are the 2 on either side that a line edit keeps clear, as for the
      // editable combo box above.
      report(e, e->text(), fm.horizontalAdvance(e->text()), cr.width() - m.left() - m.right() - 4);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (g->title().isEmpty()) continue;
      // The title is measured against the whole width of the frame, with 8 pixels added to the
      // text.
      report(g, g->title(), fm.horizontalAdvance(withoutMnemonic(g->title())) + 8, g->width());
    }
  }
  return out;
}

// The design's own cuts: the query's option buttons are too narrow for
// their captions, which never show.
bool cutByDesign(const QString& misfit) {
  // The anchor and the colon limit the exception to Option1 to Option5 of formzyl12; a misfit in
  // any other control of that window is still reported.
  static const QRegularExpression cut(QStringLiteral("^formzyl12/Option[1-5]: "));
  return cut.match(misfit).hasMatch();
}

// Returns the misfits that are not cut by design. It also saves a picture of the window in the
// temporary folder, named after the form, whether or not anything was found.
QStringList checked(Form* f) {
  QStringList out;
  for (const QString& m : misfits(f))
    if (!cutByDesign(m)) out << m;
  test::savePng(f, QDir::temp().filePath(QStringLiteral("pf16-fit-%1.png").arg(f->objectName())));
  return out;
}

// The widest figure of each cut length: counts and means 5 characters,
// deviations 6.
void widestFigures(Form* f) {
  for (const char* count : {"Label3", "Label6", "Label9"})
    if (auto* l = f->findChild<QLabel*>(count)) l->setText(QStringLiteral("88888"));
  // The label numbers of the means. The deviation belonging to each stands in the label one
  // higher, so Label17 gets "8.888" and Label18 "8.8888".
  const int means[] = {17, 19, 21, 23, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60};
  for (int n : means) {
    if (auto* l = f->findChild<QLabel*>(QStringLiteral("Label%1").arg(n)))
      l->setText(QStringLiteral("8.888"));
    if (auto* l = f->findChild<QLabel*>(QStringLiteral("Label%1").arg(n + 1)))
      l->setText(QStringLiteral("8.8888"));
  }
}

// Raw scores for the report, one per factor; reportSheets() copies the first kFactorCount of them.
const QStringList kRaw = {"10", "7", "15", "12", "14", "12", "12", "10",
                          "10", "13", "10", "13", "10", "10", "10", "13"};

}  // namespace

// Loads the windows and print layouts, fills them where needed and collects the misfits that
// checked() finds. Each test gathers the findings of all its forms and fails only at the end, so
// one run lists every text that does not fit.
class TestTextFit : public QObject {
  Q_OBJECT
 private slots:
  // A fixed day keeps the dates on the windows the same from run to run. Its month and day both
  // have two digits, so the dates have their full length.
  void init() { dates::setTodayForTesting(QDate(2026, 12, 21)); }
  void cleanup() { dates::setTodayForTesting(QDate()); }

  // The screen windows as shown, with their load-time texts.
  void screenWindows() {
    test::ProgramFolder folder;
    // The records are inserted before any window is loaded, so that texts read from the database
    // at load are there to be measured.
    QVERIFY(test::insertSampleRecords(3));
    test::MessageBoxes boxes;
    QList<Form*> forms;
    // The splash is first in the list. Its timer runs from its load, and the splash unloads itself
    // after 101 ticks of 10 ms, so it is measured before the others are shown.
    forms << Forms::get<app::Splash>() << Forms::get<app::MainWindow>()
          << Forms::get<app::AboutBox>() << Forms::get<InstructionsWindow>()
          << Forms::get<PersonalDataWindow>() << Forms::get<ModeChoiceWindow>()
          << Forms::get<ManualEntryWindow>() << Forms::get<QuestionnaireWindow>()
          << Forms::get<RecordBrowser>() << Forms::get<ClassifiedQuery>()
          << Forms::get<BackupWindow>() << Forms::get<media::VideoWindow>();
    QStringList all;
    for (Form* f : forms) {
      Forms::showModeless(f);
      // Waiting for the window to appear on the screen lets its final size and style apply before
      // the texts are measured.
      QVERIFY(QTest::qWaitForWindowExposed(f));
      all << checked(f);
      f->hide();
    }
    // The misfits are printed before the comparison, which by itself would report only their
    // number.
    for (const QString& m : all) qWarning("%s", qPrintable(m));
    QCOMPARE(all.size(), 0);
  }

  // The statistics windows and their print layouts with the widest figures.
  void statisticsSheets() {
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(3));
    QList<Form*> forms;
    forms << Forms::get<records::StatisticsWindowAll>()
          << Forms::get<records::StatisticsWindowMen>()
          << Forms::get<records::StatisticsWindowWomen>()
          << Forms::get<records::StatisticsPrintLayoutAll>()
          << Forms::get<records::StatisticsPrintLayoutMen>()
          << Forms::get<records::StatisticsPrintLayoutWomen>();
    QStringList all;
    for (Form* f : forms) {
      // Must come after the load, which fills in figures of its own. The forms are measured
      // without being shown.
      widestFigures(f);
      all << checked(f);
    }
    for (const QString& m : all) qWarning("%s", qPrintable(m));
    QCOMPARE(all.size(), 0);
  }

  // The report window after 计  算 with the personal data of a test, and
  // both report print layouts filled from it. (Personal data longer than
  // its place on a sheet is cut by design.)
  void reportSheets() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    test::ModalDriver modal;
    test::loadIntake({});
    QStringList all;
    // Registered before handOverToReport() below, which opens the report window as a modal one.
    // The handler does its work while that call is still waiting.
    modal.on("formzyl4", [&](Form* f) {
      // The calculation has to run first, because the layouts below are filled from the texts it
      // leaves on the sheet.
      test::click(f, "Command1");
      all << checked(f);
      auto& from = static_cast<ReportWindow*>(f)->sheet();
      for (Form* layout :
           QList<Form*>{Forms::get<ReportPrintLayout>(), Forms::get<ReprintLayout>()}) {
        // The layout is told apart by its object name, here with a capital F, and cast to its own
        // class to reach its sheet.
        auto& to = layout->objectName() == "Formzyl5"
                       ? static_cast<ReportPrintLayout*>(layout)->sheet()
                       : static_cast<ReprintLayout*>(layout)->sheet();
        // Four runs of label numbers, each given by its first number and its length. Window and
        // layouts number their labels alike, so text n is copied to label n.
        for (const auto& [first, count] :
             {std::pair{kPersonalDataLabelFirst, kPersonalDataCount},
              std::pair{kRawScoreLabelFirst, kFactorCount},
              std::pair{kStandardScoreLabelFirst, kFactorCount},
              std::pair{kCompositeScoreLabelFirst, kCompositeCount}})
          for (int n = first; n < first + count; ++n) to.setText(n, from.text(n));
        all << checked(layout);
      }
      // Hiding the report window ends its modal run and lets handOverToReport() return.
      f->hide();
    });
    std::array<QString, kFactorCount> raw;
    for (int i = 0; i < kFactorCount; ++i) raw[i] = kRaw.at(i);
    handOverToReport(raw);
    // Shows that the handler really ran. If the report window had not opened, the list of misfits
    // would be empty and the last check would pass without anything having been measured.
    QCOMPARE(modal.pending(), 0);
    for (const QString& m : all) qWarning("%s", qPrintable(m));
    QCOMPARE(all.size(), 0);
  }
};

PF16_TEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
