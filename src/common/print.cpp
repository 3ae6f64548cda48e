#include "common/print.h"

#include <cups/cups.h>

#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "common/form.h"
#include "common/msgbox.h"
#include "common/sharedlibrary.h"
#include "common/units.h"

namespace pf16::print {

namespace {

#define PF16_CUPS_FUNCTIONS(F) F(cupsPrintFile) F(cupsLastError) F(cupsLastErrorString)

struct Cups {
  PF16_LIBRARY_FUNCTIONS(PF16_CUPS_FUNCTIONS)
};

// CUPS, loaded with the first print (Qt's print support loads it then too);
// nullptr when it is missing.
const Cups* cups() {
  static const LibraryFunctions<Cups> library(PF16_CUPS_LIBRARY);
  return library.functions();
}

int& lastJob() {
  static int id = 0;
  return id;
}

bool fail(const QString& reason, const QString& detail = QString()) {
  showFailure(reason, detail);
  return false;
}

}  // namespace

QString failureMessage(const QString& reason) {
  return QStringLiteral("打印失败：%1，没有打印任何内容。").arg(reason);
}

void showFailure(const QString& reason, const QString& detail) {
  msgbox::show(msgbox::withDetail(failureMessage(reason), QStringLiteral("打印系统"), detail),
               msgbox::Icon::Critical, msgbox::Buttons::Ok, kFailureTitle);
}

QString refusalReason(int ippStatus) {
  switch (ippStatus) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return QStringLiteral("打印机不接受打印任务");
    case IPP_STATUS_ERROR_BUSY:
      return QStringLiteral("打印机正忙");
    case IPP_STATUS_ERROR_NOT_FOUND:
      return QStringLiteral("找不到打印机");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return QStringLiteral("没有使用打印机的权限");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
      return QStringLiteral("打印机不能处理打印页面");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_DEVICE:
    case IPP_STATUS_ERROR_TEMPORARY:
      return QStringLiteral("打印服务暂时不可用");
    default:
      return QStringLiteral("打印机拒绝了打印任务");
  }
}

void renderForm(Form* form, QPainter& painter, double scale) {
  // QWidget::render lays out a window that was never shown and paints the
  // children that are not hidden themselves; the window's paintEvent gives
  // the background, the design lines and the drawing under them. Rendered
  // straight onto a printer it would become one bitmap; recorded as a
  // picture first, text and lines stay text and lines on the page.
  QPicture picture;
  {
    QPainter recorder(&picture);
    form->render(&recorder, QPoint(), QRegion(QRect(QPoint(), form->size())),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  // A picture plays scaled from its own resolution to the device's.
  const double playX = double(painter.device()->logicalDpiX()) / picture.logicalDpiX();
  const double playY = double(painter.device()->logicalDpiY()) / picture.logicalDpiY();
  painter.save();
  painter.scale(scale / playX, scale / playY);
  painter.drawPicture(0, 0, picture);
  painter.restore();
}

bool renderToPdf(Form* form, const QString& path, const QPageLayout& layout, QString* error) {
  auto failed = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(path);
  pdf.setDocName(form->windowTitle());
  pdf.setFullPage(false);
  if (!pdf.setPageLayout(layout)) return failed(QStringLiteral("页面设置无效"));

  QPainter painter;
  if (!painter.begin(&pdf)) return failed(QStringLiteral("无法写入打印页面"));
  // One logical pixel is 15 twips: the window at its true size.
  const double dpi = pdf.resolution();
  const double trueScale = dpi * kTwipsPerPixel / kTwipsPerInch;
  const QRect area = pdf.pageLayout().paintRectPixels(int(dpi));
  const double w = form->width() * trueScale;
  const double h = form->height() * trueScale;
  double fit = 1.0;
  if (w > 0 && h > 0) fit = std::min({1.0, area.width() / w, area.height() / h});
  renderForm(form, painter, trueScale * fit);
  if (!painter.end() || pdf.printerState() == QPrinter::Error || !QFileInfo::exists(path))
    return failed(QStringLiteral("无法写入打印页面"));
  return true;
}

bool printForm(Form* form) {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  const Cups* c = cups();
  if (printer.isNull() || printer.printerName().isEmpty() || !c)
    return fail(QStringLiteral("没有可用的打印机"));

  // The page as the default printer takes it: its paper and printable area.
  QPageLayout layout;
  {
    QPrinter native(printer, QPrinter::HighResolution);
    layout = native.pageLayout();
  }
  QTemporaryDir dir;
  if (!dir.isValid()) return fail(QStringLiteral("无法生成打印页面"));
  const QString file = dir.filePath(QStringLiteral("page.pdf"));
  QString why;
  if (!renderToPdf(form, file, layout, &why)) return fail(why);

  const QByteArray name = printer.printerName().toUtf8();
  const QByteArray title = form->windowTitle().toUtf8();
  const int job = c->cupsPrintFile(name.constData(), QFile::encodeName(file).constData(),
                                   title.constData(), 0, nullptr);
  if (job <= 0)
    return fail(refusalReason(c->cupsLastError()), QString::fromUtf8(c->cupsLastErrorString()));
  lastJob() = job;
  return true;
}

int lastJobId() { return lastJob(); }

}  // namespace pf16::print
