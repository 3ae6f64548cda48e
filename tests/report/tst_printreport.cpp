// The profile curve of the report window and the printed report sheet:
// print layout 1 filled from the report window, its curve, its load, and
// prints through the real cups-pdf queue.
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/mainwindow.h"
#include "common/dates.h"
#include "common/print.h"
#include "common/types.h"
#include "print_support.h"
#include "report/reportprintlayout.h"
#include "report/reportwindow.h"
#include "statistics_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

const QStringList kRaw = {"10", "7", "15", "12", "14", "12", "12", "10",
                          "9",  "13", "10", "11", "10", "10", "12", "13"};

// A man of 30 with 高中: the adult men's norms apply.
test::Intake adultMan() {
  test::Intake in;
  in.name = QStringLiteral("王强");
  return in;
}

// A woman of 24 with 高中: no norm group applies, every standard score is 0.
test::Intake noGroup() {
  test::Intake in;
  in.name = QStringLiteral("李梅");
  in.sex = QStringLiteral("女");
  in.age = QStringLiteral("24");
  return in;
}

// The 15 segments of a curve by the Part's formula, from its base point.
std::vector<TwipLine> curve(int x0, int y0, const std::array<int, kFactorCount>& s,
                            const QColor& c) {
  std::vector<TwipLine> l;
  for (int k = 2; k <= kFactorCount; ++k)
    l.push_back({x0 + 550 * s[k - 2], y0 + 240 * (k - 2), x0 + 550 * s[k - 1], y0 + 240 * (k - 1), c});
  return l;
}

QStringList lineTexts(const std::vector<TwipLine>& lines) {
  QStringList t;
  for (const TwipLine& l : lines)
    t << QStringLiteral("(%1,%2)-(%3,%4) %5")
             .arg(l.x1).arg(l.y1).arg(l.x2).arg(l.y2).arg(l.color.name());
  return t;
}

std::array<int, kFactorCount> shownScores(Form* report) {
  std::array<int, kFactorCount> s{};
  for (int k = 0; k < kFactorCount; ++k)
    s[k] = report->control<QLabel>(labelName(kStandardScoreLabelFirst + k))->text().toInt();
  return s;
}

void setScores(Form* report, const std::array<int, kFactorCount>& s) {
  for (int k = 0; k < kFactorCount; ++k)
    static_cast<ReportWindow*>(report)->sheet().setText(kStandardScoreLabelFirst + k,
                                                   QString::number(s[k]));
}

QString caption(Form* f, const QString& name) { return f->control<QLabel>(name)->text(); }

// Print layout 1 as its print puts it on a page, straight to PDF: A4, the
// printable area from the corner, so 1 pixel at `dpi` is 1440/dpi twips.
struct Page {
  QImage image;
  QString text;
};
Page layoutPage(const QString& path, int dpi = 144,
                const QPageLayout& pageLayout = test::pageLayout(QPageSize::A4, QMarginsF())) {
  ReportPrintLayout* layout = Forms::peek<ReportPrintLayout>();
  if (!layout) return {};
  QFile::remove(path);
  if (!print::renderToPdf(layout, path, pageLayout)) return {};
  return {test::pdfPage(path, 1, dpi), test::pdfText(path)};
}

bool inked(const QImage& img, int xTw, int yTw, int dpi, int reach = 1) {
  const int x = qRound(xTw * dpi / 1440.0), y = qRound(yTw * dpi / 1440.0);
  return test::countPixels(img, QRect(x - reach, y - reach, 2 * reach + 1, 2 * reach + 1),
                           [](QRgb p) { return qGray(p) < 128; }) > 0;
}

}  // namespace

class TestPrintReport : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() { dates::setTodayForTesting(QDate()); }

  // "画  图": the red curve over the middle line; a second click leaves the
  // image as it was.
  void drawProfileCurve_data() {
    QTest::addColumn<bool>("group");
    QTest::newRow("adult man") << true;
    QTest::newRow("no norm group: all 0") << false;
  }
  void drawProfileCurve() {
    QFETCH(bool, group);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    auto* main = Forms::get<app::MainWindow>();
    QStringList drawn, expected;
    bool sameImage = false;
    int redPixels = 0;
    test::saveManualTest(main, group ? adultMan() : noGroup(), kRaw, [&](Form* r) {
      auto* report = static_cast<ReportWindow*>(r);
      test::click(r, "Command2");
      const std::array<int, kFactorCount> s = shownScores(r);
      if (!group) QVERIFY(s == (std::array<int, kFactorCount>{}));
      expected = lineTexts({{5910, 5880, 5910, 2040, QColor(100, 0, 125)}});
      expected += lineTexts(curve(3180, 2170, s, QColor(255, 0, 0)));
      drawn = lineTexts(r->drawnLines());
      const QImage once = r->grab().toImage();
      test::click(r, "Command2");
      sameImage = once == r->grab().toImage();
      // The curve is in the window's image: red halfway along its first segment.
      const QPoint p = (report->sheet().curvePoint(1, s[0]) + report->sheet().curvePoint(2, s[1])) / 30;
      redPixels = test::countPixels(once, QRect(p - QPoint(1, 1), QSize(3, 3)),
                                    [](QRgb c) { return test::isNear(c, QColor(255, 0, 0), 40); });
    });
    QCOMPARE(drawn, expected);
    QVERIFY(sameImage);
    QVERIFY(redPixels > 0);
  }

  // "打印报告" after "保  存": the result goes onto print layout 1 with the
  // black curve, the layout's own texts, the report date of the run's first
  // print; the hidden number is never printed.
  void printedSheet_data() {
    QTest::addColumn<QList<int>>("scores");  // empty: as computed
    QTest::newRow("computed scores") << QList<int>{};
    QTest::newRow("all zero") << QList<int>(kFactorCount, 0);
    QTest::newRow("fives and tens") << QList<int>{5, 10, 5, 10, 1, 10, 5, 0, 10, 5, 5, 10, 3, 10, 5, 10};
  }
  void printedSheet() {
    QFETCH(QList<int>, scores);
    const QString problem = test::printQueueProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    dates::setTodayForTesting(QDate(2024, 3, 9));
    auto* main = Forms::get<app::MainWindow>();
    std::array<int, kFactorCount> s{};
    QStringList shown;
    test::saveManualTest(main, adultMan(), kRaw, [&](Form* r) {
      if (!scores.isEmpty()) {
        for (int k = 0; k < kFactorCount; ++k) s[k] = scores[k];
        setScores(r, s);
      }
      s = shownScores(r);
      for (int n : {86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 70, 85, 97, 112, 124, 131})
        shown << caption(r, labelName(n));
      test::click(r, "Command4");
    });
    QVERIFY2(boxes.texts() == QStringList{"你真的要提前结束本次测试吗？"},
             qPrintable(boxes.texts().join('\n')));
    ReportPrintLayout* layout = Forms::peek<ReportPrintLayout>();
    QVERIFY(layout);
    QVERIFY(!layout->isVisible());
    QStringList copied;
    for (int n : {86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 70, 85, 97, 112, 124, 131})
      copied << caption(layout, labelName(n));
    QCOMPARE(copied, shown);
    QStringList expected = lineTexts({{6390, 6480, 6390, 2640, QColor(0, 0, 0)}});
    expected += lineTexts(curve(3660, 2770, s, QColor(0, 0, 0)));
    QCOMPARE(lineTexts(layout->drawnLines()), expected);
    QCOMPARE(caption(layout, "Label1"), dates::shortDateText(QDate(2024, 3, 9)));
    QCOMPARE(caption(layout, "Label117(0)"), QStringLiteral("1"));

    // On paper, at 288 dpi (5 twips a pixel).
    const Page page = layoutPage(folder.file("sheet.pdf"), 288);
    QVERIFY(!page.image.isNull());
    for (const QString& t : {QStringLiteral("16PF 性 格 特 质 测 评 报 告"), QStringLiteral("王强"),
                             QStringLiteral("自由,批评激进"), QStringLiteral("知己知彼,自律甚严"),
                             QStringLiteral("主试者："), QStringLiteral("报告日期："),
                             dates::shortDateText(QDate(2024, 3, 9))})
      QVERIFY2(page.text.contains(t), qPrintable(t + "\n" + page.text));
    QVERIFY(!page.text.contains(QStringLiteral("编号")));
    // The scale shows no 5; the day is followed by 日.
    QVERIFY(page.text.contains(QRegularExpression(QStringLiteral("4\\s+6"))));
    QVERIFY(page.text.contains(QRegularExpression(QStringLiteral("月\\s*9\\s*日"))));
    // The middle line at 6390 and every curve point, 20 twips right of the
    // line for a score of 5, 40 right of the scale's end for 10.
    for (int y = 2700; y <= 6400; y += 400) QVERIFY(inked(page.image, 6390, y, 288));
    for (int k = 0; k < kFactorCount; ++k) {
      const int x = 3660 + 550 * s[k], y = 2770 + 240 * k;
      QVERIFY2(inked(page.image, x, y, 288), qPrintable(QString::number(k)));
    }
    if (s[1] == 10) {
      QVERIFY(inked(page.image, 9160, 2770 + 240, 288));
    }
    if (s[0] == 5) {
      // the point of 5 lies off the middle line: 4 pixels apart at 288 dpi
      QVERIFY(inked(page.image, 6410, 2770, 288));
    }
  }

  // Two prints of the same record give identical sheets, through the real
  // queue; a later test's print shows only that test, with the report date
  // of the run's first print.
  void realPrintsFromTheReportWindow() {
    const QString problem = test::printQueueProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    auto* main = Forms::get<app::MainWindow>();
    QList<int> jobs;
    auto printNow = [&](Form* r) {
      const int before = print::lastJobId();
      test::click(r, "Command4");
      if (print::lastJobId() != before) jobs << print::lastJobId();
    };
    dates::setTodayForTesting(QDate(2024, 3, 9));
    // The queue's page is the layout's image at the queue's printable area.
    const QPageLayout queueLayout =
        QPrinter(QPrinterInfo::printerInfo(test::kPdfQueue), QPrinter::HighResolution).pageLayout();
    Page direct;
    test::saveManualTest(main, adultMan(), kRaw, [&](Form* r) {
      printNow(r);
      printNow(r);
      direct = layoutPage(folder.file("first.pdf"), 144, queueLayout);
    });
    QCOMPARE(jobs.size(), 2);
    const QString first = test::waitForJobPdf(jobs[0]);
    const QString second = test::waitForJobPdf(jobs[1]);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QCOMPARE(test::pdfInfo(first).pages, 1);
    const QImage a = test::pdfPage(first), b = test::pdfPage(second);
    QVERIFY(!a.isNull());
    QVERIFY(a == b);
    // The queue's own PDF keeps no text to read back: its page is compared
    // with the layout rendered straight to PDF.
    QVERIFY(test::unmatchedInk(a, direct.image) <= test::kSamePageInk);
    QVERIFY(direct.text.contains(QStringLiteral("王强")));

    // A later test of the same run, another day.
    dates::setTodayForTesting(QDate(2024, 3, 10));
    Page later;
    test::Intake woman = noGroup();
    woman.name = QStringLiteral("赵敏");
    test::saveManualTest(main, woman, kRaw, [&](Form* r) {
      printNow(r);
      later = layoutPage(folder.file("later.pdf"), 144, queueLayout);
    });
    QCOMPARE(jobs.size(), 3);
    const QString third = test::waitForJobPdf(jobs[2]);
    QVERIFY(!third.isEmpty());
    QVERIFY(test::unmatchedInk(test::pdfPage(third), later.image) <= test::kSamePageInk);
    QVERIFY(later.text.contains(QStringLiteral("赵敏")));
    QVERIFY(!later.text.contains(QStringLiteral("王强")));
    QVERIFY(later.text.contains(dates::shortDateText(QDate(2024, 3, 9))));
    QVERIFY(!later.text.contains(dates::shortDateText(QDate(2024, 3, 10))));
    QStringList expected = lineTexts({{6390, 6480, 6390, 2640, QColor(0, 0, 0)}});
    expected += lineTexts(curve(3660, 2770, {}, QColor(0, 0, 0)));
    QCOMPARE(lineTexts(Forms::peek<ReportPrintLayout>()->drawnLines()), expected);
    QVERIFY(boxes.texts().filter(QStringLiteral("打印")).isEmpty());
  }

  // A print that cannot happen says so; the report window stays as it was.
  void printThatCannotHappen_data() {
    QTest::addColumn<bool>("noPrinter");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no printer") << true << QStringLiteral("没有可用的打印机");
    QTest::newRow("database gone before the layout's first load")
        << false << QStringLiteral("文件不存在");
  }
  void printThatCannotHappen() {
    QFETCH(bool, noPrinter);
    QFETCH(QString, reason);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    auto* main = Forms::get<app::MainWindow>();
    QString states, statesAfter;
    QStringList drawn, drawnAfter;
    QStringList shown;
    test::saveManualTest(main, adultMan(), kRaw, [&](Form* r) {
      auto buttons = [r] {
        QString t;
        for (const char* b : {"Command1", "Command2", "Command5", "Command4", "Command3"})
          t += r->control<QPushButton>(b)->isEnabled() ? '1' : '0';
        return t;
      };
      test::click(r, "Command2");
      states = buttons();
      drawn = lineTexts(r->drawnLines());
      boxes.clear();
      if (noPrinter) {
        test::NoPrinters none;
        test::click(r, "Command4");
      } else {
        QVERIFY(QFile::remove(folder.databasePath()));
        test::click(r, "Command4");
      }
      shown = boxes.texts();
      statesAfter = buttons();
      drawnAfter = lineTexts(r->drawnLines());
    });
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(QStringLiteral("打印失败：")) && shown[0].contains(reason) &&
                 shown[0].endsWith(QStringLiteral("没有打印任何内容。")),
             qPrintable(shown[0]));
    QCOMPARE(boxes.shown()[0].title, QStringLiteral("出错信息"));
    QCOMPARE(statesAfter, states);
    QCOMPARE(drawnAfter, drawn);
    // A layout whose load failed is not kept: the next print loads it anew.
    QCOMPARE(Forms::isLoaded<ReportPrintLayout>(), noPrinter);
  }
};

PF16_TEST_MAIN(TestPrintReport)
#include "tst_printreport.moc"
