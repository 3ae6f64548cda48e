// The print layer: a layout window's image on a page at its true size, from
// the top left of the printable area, to a PDF file and through the real
// cups-pdf queue; the message of a print that cannot happen.
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTest>

#include "common/controls.h"
#include "common/form.h"
#include "common/print.h"
#include "print_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

// Pages are read back at 144 dpi: ten twips to a pixel.
constexpr int kDpi = 144;
constexpr double kTwipsPerDot = 1440.0 / kDpi;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// A small layout: white, a black design line 1440 twips long, a red line
// drawn by its load, labels, one of them hidden. Never shown.
class Sheet : public Form {
 public:
  Sheet() : Form(QStringLiteral("printsheet")) {
    setCaption(QStringLiteral("打印测试"));
    setFrame(Border::FixedSingle, false, false);
    setClientSizeTwips(4320, 2880);
    setBackColor(Qt::white);
    addDesignLine({720, 720, 2160, 720, Qt::black});
    ui::setFont(ui::label(this, "Label1", QStringLiteral("打印测试"), 720, 1440), "宋体", 12, true);
    auto* blue = ui::label(this, "Label2", QStringLiteral("蓝色"), 720, 2160);
    ui::setFont(blue, "宋体", 12, true);
    ui::setForeColor(blue, kBlue);
    ui::setFont(ui::label(this, "Label3", QStringLiteral("隐藏"), 2880, 1440), "宋体", 12, true);
    control<QLabel>("Label3")->hide();
  }
  void load() override { drawLine(3600, 360, 3600, 1800, kRed); }
};

// Wider than any page: it must be scaled down to fit.
class WideSheet : public Form {
 public:
  WideSheet() : Form(QStringLiteral("widesheet")) {
    setFrame(Border::FixedSingle, false, false);
    setClientSizeTwips(20160, 1440);
    setBackColor(Qt::white);
    addDesignLine({0, 720, 20160, 720, Qt::black, 3});
  }
};

// Where a place of the sheet (in twips) lands on a page read at kDpi, given
// the top left of the printable area in points.
QPoint onPage(QPointF originPt, int xTw, int yTw) {
  return QPoint(qRound(originPt.x() * kDpi / 72.0 + xTw / kTwipsPerDot),
                qRound(originPt.y() * kDpi / 72.0 + yTw / kTwipsPerDot));
}

// Checks the image of Sheet on a page whose printable area starts at originPt.
void checkSheet(const QImage& page, QPointF originPt) {
  QVERIFY(!page.isNull());
  auto dark = [](QRgb p) { return test::isDark(p); };
  auto red = [](QRgb p) { return test::isNear(p, kRed); };
  auto blue = [](QRgb p) { return test::isNear(p, kBlue); };

  // The design line: 1440 twips is one inch on paper.
  const QPoint a = onPage(originPt, 720, 720);
  const QRect line = test::boundingBox(page, QRect(a - QPoint(20, 8), QSize(200, 16)), dark);
  QVERIFY2(!line.isNull(), "design line missing");
  QVERIFY2(std::abs(line.left() - a.x()) <= 2, qPrintable(QString::number(line.left())));
  QVERIFY2(std::abs(line.top() - a.y()) <= 2, qPrintable(QString::number(line.top())));
  QVERIFY2(std::abs(line.width() - kDpi) <= 3, qPrintable(QString::number(line.width())));
  QVERIFY(line.height() <= 4);

  // The drawn line, red, 1440 twips high.
  const QPoint b = onPage(originPt, 3600, 360);
  const QRect drawn = test::boundingBox(page, QRect(b - QPoint(8, 20), QSize(16, 200)), red);
  QVERIFY2(!drawn.isNull(), "drawn line missing");
  QVERIFY(std::abs(drawn.left() - b.x()) <= 2);
  QVERIFY(std::abs(drawn.top() - b.y()) <= 2);
  QVERIFY2(std::abs(drawn.height() - kDpi) <= 3, qPrintable(QString::number(drawn.height())));

  // The labels of a window never shown are laid out and printed; the hidden
  // one is not.
  const QPoint l1 = onPage(originPt, 720, 1440);
  const QRect text = test::boundingBox(page, QRect(l1, QSize(120, 40)), dark);
  QVERIFY2(!text.isNull(), "label text missing");
  QVERIFY(text.width() > 50);  // four characters of 12 points
  const QPoint l2 = onPage(originPt, 720, 2160);
  QVERIFY(test::countPixels(page, QRect(l2, QSize(80, 40)), blue) > 20);
  const QPoint l3 = onPage(originPt, 2880, 1440);
  QCOMPARE(test::countPixels(page, QRect(l3, QSize(80, 40)), dark), 0);
}

}  // namespace

class TestPrint : public QObject {
  Q_OBJECT
 private slots:
  void pdfAtTrueSizeFromPrintableArea_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("marginMm");
    QTest::newRow("A4, 10 mm") << int(QPageSize::A4) << 10.0;
    QTest::newRow("Letter, 6.35 mm") << int(QPageSize::Letter) << 6.35;
    QTest::newRow("A4, no margin") << int(QPageSize::A4) << 0.0;
  }
  void pdfAtTrueSizeFromPrintableArea() {
    QFETCH(int, size);
    QFETCH(double, marginMm);
    test::ProgramFolder folder;
    Sheet* sheet = Forms::get<Sheet>();
    const QString pdf = folder.file("sheet.pdf");
    QString error;
    QVERIFY2(print::renderToPdf(
                 sheet, pdf,
                 test::pageLayout(QPageSize::PageSizeId(size),
                                  QMarginsF(marginMm, marginMm, marginMm, marginMm)),
                 &error),
             qPrintable(error));
    QVERIFY(!sheet->isVisible());
    QCOMPARE(test::pdfInfo(pdf).pages, 1);
    // Text stays text on the page; the hidden label is not there.
    const QString text = test::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("打印测试")) && text.contains(QStringLiteral("蓝色")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("隐藏")));
    const double m = marginMm * 72.0 / 25.4;
    checkSheet(test::pdfPage(pdf, 1, kDpi), QPointF(m, m));
  }

  void scaledDownOnlyWhereItWouldNotFit() {
    test::ProgramFolder folder;
    WideSheet* sheet = Forms::get<WideSheet>();
    const QString pdf = folder.file("wide.pdf");
    QVERIFY(print::renderToPdf(sheet, pdf,
                               test::pageLayout(QPageSize::A4, QMarginsF(10, 10, 10, 10))));
    const QImage page = test::pdfPage(pdf, 1, kDpi);
    // 20160 twips (14 inches) on 190 mm of printable width.
    const double fit = (190.0 / 25.4 * 1440.0) / 20160.0;
    const QRect line = test::boundingBox(page, page.rect(), [](QRgb p) { return test::isDark(p); });
    const int left = qRound(10.0 / 25.4 * kDpi);
    QVERIFY2(!line.isNull(), "nothing printed");
    QVERIFY(std::abs(line.left() - left) <= 2);
    QVERIFY2(std::abs(line.width() - 14.0 * kDpi * fit) <= 3,
             qPrintable(QString::number(line.width())));
    QVERIFY(std::abs(line.top() - (left + 72 * fit)) <= 3);
  }

  // A print through the program's own path onto the default printer: the
  // cups-pdf queue of the test set-up writes the page it received.
  void printsOnTheRealDefaultPrinter() {
    const QString problem = test::printQueueProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    Sheet* sheet = Forms::get<Sheet>();
    const int before = print::lastJobId();
    QVERIFY(print::printForm(sheet));
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(print::lastJobId() != before);
    const QString pdf = test::waitForJobPdf(print::lastJobId());
    QVERIFY2(!pdf.isEmpty(), "the queue wrote no PDF");
    QCOMPARE(test::pdfInfo(pdf).pages, 1);
    QPrinter queue(QPrinterInfo::printerInfo(test::kPdfQueue), QPrinter::HighResolution);
    checkSheet(test::pdfPage(pdf, 1, kDpi), queue.pageLayout().paintRect(QPageLayout::Point).topLeft());
    QVERIFY(!sheet->isVisible());
  }

  // The cause in Chinese; the printing system's own text only as a detail.
  void printThatCannotHappenSaysNothingWasPrinted_data() {
    QTest::addColumn<bool>("noScheduler");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    QTest::newRow("no printer") << true
                                << QStringLiteral("打印失败：没有可用的打印机，没有打印任何内容。")
                                << QString();
    QTest::newRow("printer refuses the job")
        << false << QStringLiteral("打印失败：打印机不接受打印任务，没有打印任何内容。")
        << QStringLiteral("is not accepting jobs.");
  }
  void printThatCannotHappenSaysNothingWasPrinted() {
    QFETCH(bool, noScheduler);
    QFETCH(QString, text);
    QFETCH(QString, detail);
    if (!noScheduler) {
      const QString problem = test::printQueueProblem();
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    Sheet* sheet = Forms::get<Sheet>();
    const int before = print::lastJobId();
    bool printed = true;
    if (noScheduler) {
      test::NoPrinters none;
      printed = print::printForm(sheet);
    } else {
      test::DefaultPrinterOverride refusing(test::kRejectingQueue);
      QCOMPARE(QPrinterInfo::defaultPrinterName(), test::kRejectingQueue);
      printed = print::printForm(sheet);
    }
    QVERIFY(!printed);
    QCOMPARE(print::lastJobId(), before);
    QCOMPARE(boxes.shown().size(), 1);
    const msgbox::Request box = boxes.shown().first();
    QCOMPARE(box.title, QStringLiteral("出错信息"));
    QCOMPARE(box.icon, msgbox::Icon::Critical);
    QCOMPARE(box.buttons, msgbox::Buttons::Ok);
    if (detail.isEmpty()) {
      QCOMPARE(box.text, text);
    } else {
      // The printing system's own text after the cause, as a detail.
      QVERIFY2(box.text.startsWith(text + QStringLiteral("（打印系统：")), qPrintable(box.text));
      QVERIFY2(box.text.endsWith(detail + QStringLiteral("）")), qPrintable(box.text));
    }
    QVERIFY(Forms::isLoaded<Sheet>());
    QVERIFY(!sheet->isVisible());
  }
};

PF16_TEST_MAIN(TestPrint)
#include "tst_print.moc"
