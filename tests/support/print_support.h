#pragma once
// Test support of printing: the real cups-pdf queue that tests/setup/cups.sh
// starts, the PDF files it writes, and pages turned into images by pdftoppm.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <functional>

namespace pf16::test {

// The queue of the test set-up and where it writes its PDFs.
inline const QString kPdfQueue = QStringLiteral("pf16-pdf");
inline const QString kRejectingQueue = QStringLiteral("pf16-rejecting");
QString pdfQueueFolder();

// Empty when the cups-pdf queue is the default printer and takes jobs;
// otherwise why not. When it is missing, runs tests/setup/cups.sh once first.
QString printQueueProblem();

// Waits until the queue has written the PDF of the given job; its path, or an
// empty text after the timeout.
QString waitForJobPdf(int jobId, int timeoutMs = 60000);

// Page count and page size (in points) of a PDF, by pdfinfo.
struct PdfInfo {
  int pages = 0;
  QSizeF pagePoints;
};
PdfInfo pdfInfo(const QString& path);

// One page of a PDF as an image at the given resolution, by pdftoppm.
QImage pdfPage(const QString& path, int page = 1, int dpi = 144);

// The text of a PDF, by pdftotext, its lines as laid out on the page.
QString pdfText(const QString& path);

// A page layout with the given paper and margins, for renders to PDF.
QPageLayout pageLayout(QPageSize::PageSizeId size, const QMarginsF& marginsMm);

// Pixels of an image: dark ones (text and lines) and those near a colour.
bool isDark(QRgb p, int limit = 96);
bool isNear(QRgb p, const QColor& c, int tolerance = 60);
// Number of pixels inside r (clipped to the image) that pass the test.
int countPixels(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& test);
// Bounding box of the pixels inside r that pass the test; null when none.
QRect boundingBox(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& test);

// Inked pixels (grey below half) of one page image with no inked pixel of the other within
// `reach` pixels, counted both ways: 0 for the same page, whatever the
// smoothing of its text. Pages of different sizes count every pixel.
int unmatchedInk(const QImage& a, const QImage& b, int reach = 2);
// Unmatched ink that a page of the queue may show beside the same page
// rendered straight to PDF, at 144 dpi; one changed digit makes far more.
constexpr int kSamePageInk = 12;

// While alive, the default printer is the named queue (through PRINTER).
class DefaultPrinterOverride {
 public:
  explicit DefaultPrinterOverride(const QString& queue);
  ~DefaultPrinterOverride();

 private:
  QByteArray old_;
  bool had_;
};

// While alive, no CUPS scheduler can be reached: there is no printer at all.
class NoPrinters {
 public:
  NoPrinters();
  ~NoPrinters();

 private:
  QByteArray old_;
  bool had_;
};

}  // namespace pf16::test
