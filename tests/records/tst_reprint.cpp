// The reprint of a browsed record through print layout 2: what is copied,
// the curve, a fresh layout for each print, the empty sheet, scores that
// cannot be drawn, a missing printer, and one real print read back.
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include "common/dates.h"
#include "common/print.h"
#include "common/types.h"
#include "print_support.h"
#include "records/recordbrowser.h"
#include "records/reprintlayout.h"
#include "records_support.h"
#include "testenv.h"

using namespace pf16;
using test::caption;
using test::repeated;

namespace {

const QDate kToday(2024, 9, 1);

// The captions of the four value groups, in the order they are copied.
QStringList values(Form* w) {
  QStringList v;
  for (auto [first, count] : {std::pair{kPersonalDataLabelFirst, kPersonalDataCount},
                              std::pair{kRawScoreLabelFirst, kFactorCount},
                              std::pair{kStandardScoreLabelFirst, kFactorCount},
                              std::pair{kCompositeScoreLabelFirst, kCompositeCount}})
    for (int n = first; n < first + count; ++n) v << caption(w, n);
  return v;
}

QList<int> parseScores(const QStringList& s) {
  QList<int> v;
  for (const QString& t : s) v << t.toInt();
  return v;
}

// What is drawn on the layout: the middle line first, then the curve
// through the 16 points, all black.
void checkDrawing(ReprintLayout* p, const QList<int>& scores) {
  const auto& lines = p->drawnLines();
  QCOMPARE(lines.size(), size_t(16));
  const TwipLine& middle = lines.front();
  QCOMPARE(QList<int>({middle.x1, middle.y1, middle.x2, middle.y2}),
           QList<int>({6540, 6840, 6540, 3000}));
  for (size_t i = 0; i < lines.size(); ++i) QCOMPARE(lines[i].color, QColor(0, 0, 0));
  for (int k = 1; k < 16; ++k) {
    const TwipLine& l = lines[k];
    QCOMPARE(QPoint(l.x1, l.y1), QPoint(3790 + 550 * scores[k - 1], 3130 + 240 * (k - 1)));
    QCOMPARE(QPoint(l.x2, l.y2), QPoint(3790 + 550 * scores[k], 3130 + 240 * k));
  }
}

}  // namespace

class TestReprint : public QObject {
  Q_OBJECT
 private slots:
  void init() { dates::setTodayForTesting(kToday); }
  void cleanup() { dates::setTodayForTesting(QDate()); }

  // The shown record goes onto the layout as it is shown; the browser is
  // left as it was.
  void copiesTheShownSheet_data() {
    QTest::addColumn<QStringList>("scores");
    QTest::newRow("varied") << QStringList{"3", "8", "1", "10", "0", "5", "6", "7", "2", "9", "4",
                                           "5", "6", "7", "8", "9"};
    QTest::newRow("all 5: on the middle line") << repeated("5", 16);
    QTest::newRow("0 and 10 at the ends") << QStringList{"0", "10", "0", "10", "0", "10", "0", "10",
                                                         "0", "10", "0", "10", "0", "10", "0", "10"};
  }
  void copiesTheShownSheet() {
    QFETCH(QStringList, scores);
    test::ProgramFolder folder;
    test::Record r = test::withStandardScores(1, scores);
    r["内向与外向性"] = "5.3";
    r["姓名"] = "O'Neil 张";
    QVERIFY(test::insertRecords({test::sampleRecord(0), r, test::sampleRecord(2)}));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command7");
    test::click(w, "Command2");
    const QStringList shown = values(w);
    const int before = print::lastJobId();
    test::click(w, "Command4");
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('|')));
    QVERIFY(print::lastJobId() != before);
    ReprintLayout* p = Forms::peek<ReprintLayout>();
    QVERIFY(p);
    QVERIFY(!p->isVisible());
    QCOMPARE(values(p), shown);
    QCOMPARE(caption(p, 125), QString("5.3"));
    QCOMPARE(caption(p, 1), dates::shortDateText(kToday));
    checkDrawing(p, parseScores(scores));
    // The browser: same row, same buttons, its own curve still there.
    QCOMPARE(values(w), shown);
    QCOMPARE(w->drawnLines().size(), size_t(16));
    QVERIFY(w->control<QPushButton>("Command1")->isEnabled());
  }

  // Two prints of two records: each layout holds only its own record, its
  // own curve and the date of its print.
  void eachPrintFromAFreshLayout() {
    test::ProgramFolder folder;
    QVERIFY(test::insertRecords({test::withStandardScores(0, repeated("2", 16)), test::withStandardScores(1, repeated("9", 16))}));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command4");
    ReprintLayout* first = Forms::peek<ReprintLayout>();
    QVERIFY(first);
    first->setProperty("printed", true);
    test::click(w, "Command7");
    dates::setTodayForTesting(kToday.addDays(1));
    test::click(w, "Command4");
    QVERIFY(boxes.shown().isEmpty());
    ReprintLayout* second = Forms::peek<ReprintLayout>();
    QVERIFY(second);
    QVERIFY(!second->property("printed").isValid());
    QCOMPARE(values(second), values(w));
    QCOMPARE(caption(second, 86), QString("受测者1"));
    QCOMPARE(caption(second, 1), dates::shortDateText(kToday.addDays(1)));
    checkDrawing(second, parseScores(repeated("9", 16)));
  }

  // An empty sheet: the message, no page, no layout.
  void emptySheet() {
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(1));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command6");  // OK: the only row goes
    boxes.clear();
    const int before = print::lastJobId();
    test::click(w, "Command4");
    QCOMPARE(boxes.texts(), QStringList{"数据库记录为空，不能打印！"});
    QCOMPARE(boxes.shown().first().title, QString("警告"));
    QCOMPARE(boxes.shown().first().icon, msgbox::Icon::None);
    QCOMPARE(print::lastJobId(), before);
    QVERIFY(!Forms::isLoaded<ReprintLayout>());
  }

  // A stored score that is no whole number from 0 to 10: a clear message,
  // no page, and the layout is not touched.
  void scoreThatCannotBeDrawn() {
    test::ProgramFolder folder;
    QStringList scores = repeated("5", 16);
    scores[12] = "7.5";
    QVERIFY(test::insertRecords({test::withStandardScores(0, scores)}));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    const int before = print::lastJobId();
    test::click(w, "Command4");
    QCOMPARE(boxes.texts(),
             QStringList{print::failureMessage("因素 Q1 的标准分“7.5”不是 0 到 10 之间的整数")});
    QCOMPARE(boxes.shown().first().title, print::kFailureTitle);
    QCOMPARE(print::lastJobId(), before);
    QVERIFY(!Forms::isLoaded<ReprintLayout>());
  }

  // No printer at all: the print layer's message; the browser is unchanged.
  void noPrinter() {
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(2));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    test::click(w, "Command8");
    const QStringList shown = values(w);
    const int before = print::lastJobId();
    {
      test::NoPrinters none;
      test::click(w, "Command4");
    }
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().title, print::kFailureTitle);
    QVERIFY(boxes.shown().first().text.endsWith("没有打印任何内容。"));
    QCOMPARE(print::lastJobId(), before);
    QCOMPARE(values(w), shown);
    QVERIFY(!w->control<QPushButton>("Command8")->isEnabled());
  }

  // One real print through the cups-pdf queue: the page carries the
  // record's values and its curve at the layout's places.
  void realPrint() {
    const QString problem = test::printQueueProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    test::ProgramFolder folder;
    const QStringList scores = {"1", "3", "5", "7", "9", "10", "8", "6",
                                "4", "2", "0", "5", "5", "6", "7", "8"};
    test::Record r = test::withStandardScores(0, scores);
    r["姓名"] = "陈静";
    QVERIFY(test::insertRecords({r}));
    test::MessageBoxes boxes;
    RecordBrowser* w = test::showBrowser();
    const int before = print::lastJobId();
    test::click(w, "Command4");
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.texts().join('|')));
    QVERIFY(print::lastJobId() != before);
    const QString pdf = test::waitForJobPdf(print::lastJobId());
    QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF");
    QCOMPARE(test::pdfInfo(pdf).pages, 1);

    constexpr int dpi = 144;
    const QImage page = test::pdfPage(pdf, 1, dpi);
    QVERIFY(!page.isNull());
    QPrinter queue(QPrinterInfo::printerInfo(test::kPdfQueue), QPrinter::HighResolution);
    const QRectF area = queue.pageLayout().paintRect(QPageLayout::Point);
    // The layout at its true size, scaled down only where it does not fit.
    const double fit = std::min({1.0, area.width() * 20 / 11040.0, area.height() * 20 / 8205.0});
    auto onPage = [&](int x, int y) {
      return QPoint(qRound((area.left() * 20 + x * fit) * dpi / 1440.0),
                    qRound((area.top() * 20 + y * fit) * dpi / 1440.0));
    };
    auto dark = [](QRgb p) { return test::isDark(p, 128); };
    // Each point of the curve, away from the middle line and the dotted
    // row lines' ends.
    for (int k = 0; k < 16; ++k) {
      const QPoint c = onPage(3790 + 550 * scores[k].toInt(), 3130 + 240 * k);
      QVERIFY2(test::countPixels(page, QRect(c - QPoint(3, 3), QSize(7, 7)), dark) > 0,
               qPrintable(QString("no curve at row %1").arg(k + 1)));
    }
    // Between two rows the segment passes midway.
    const QPoint mid = onPage(3790 + 550 * 2, 3130 + 120);  // from 1 to 3
    QVERIFY(test::countPixels(page, QRect(mid - QPoint(4, 4), QSize(9, 9)), dark) > 0);
    // Where no curve passes, the scale area is empty apart from its lines.
    const QPoint empty = onPage(3790 + 550 * 9, 3130 + 240 * 11);
    QCOMPARE(test::countPixels(page, QRect(empty - QPoint(4, 4), QSize(9, 9)), dark), 0);
    // The middle line at score 5.
    const QPoint m = onPage(6540, 4800);
    QVERIFY(test::countPixels(page, QRect(m - QPoint(3, 0), QSize(7, 1)), dark) > 0);
    // The name printed in its place.
    const QPoint name = onPage(3720, 1575);
    QVERIFY(test::countPixels(page, QRect(name, QSize(60, 25)), dark) > 20);
  }
};

PF16_TEST_MAIN(TestReprint)
#include "tst_reprint.moc"
