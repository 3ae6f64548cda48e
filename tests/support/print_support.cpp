/*
 * Lets tests print through a real CUPS queue and examine the result. printQueueProblem comes
 * first, since it sets the queues up when they are missing; waitForJobPdf then turns a job number
 * into a file path, and pdfinfo, pdftoppm and pdftotext, each run as a child process, turn that
 * path into sizes, images or text. The pixel helpers work on those images. The two classes at the
 * end change environment variables, which affects the whole process until they are destroyed.
 */
#include "print_support.h"

#include <cups/cups.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <pwd.h>

#include "testenv.h"

namespace pf16::test {

namespace {

// The effective user decides, as found in the password database; USER is only the fallback when
// there is no entry.
QString userName() {
  if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString queueState() {
  const QPrinterInfo def = QPrinterInfo::defaultPrinter();
  if (def.isNull())
    return QStringLiteral("no default printer (expected the cups-pdf queue %1)").arg(kPdfQueue);
  if (def.printerName() != kPdfQueue)
    return QStringLiteral("the default printer is %1, not the cups-pdf queue %2")
        .arg(def.printerName(), kPdfQueue);
  if (QPrinterInfo::printerInfo(kRejectingQueue).isNull())
    return QStringLiteral("the queue %1 is missing").arg(kRejectingQueue);
  return QString();
}

// had is kept apart from old because qgetenv returns an empty array both for an unset variable and
// for an empty one. An unset variable has to be unset again, not left empty.
void restoreEnv(const char* name, bool had, const QByteArray& old) {
  if (had)
    qputenv(name, old);
  else
    qunsetenv(name);
  cupsSetServer(nullptr);  // read the environment again
}

}  // namespace

QString pdfQueueFolder() { return QStringLiteral("/var/spool/cups-pdf/pf16/") + userName(); }

// The static flag limits the set-up to one run per process. After a failed one, later calls report
// the problem at once and do not wait up to three minutes again.
QString printQueueProblem() {
  static bool setupRun = false;
  QString problem = queueState();
  if (problem.isEmpty() || setupRun) return problem;
  setupRun = true;
  QProcess setup;
  setup.setProcessChannelMode(QProcess::MergedChannels);
  setup.start(QStringLiteral("bash"), {sourceDir() + QStringLiteral("/tests/setup/cups.sh")});
  const bool finished = setup.waitForFinished(180000);
  const QString output = QString::fromLocal8Bit(setup.readAll()).trimmed();
  // The state of the queues decides, not the script's exit code: a script that failed but left
  // both queues in place still gives an empty text.
  problem = queueState();
  if (!problem.isEmpty())
    problem += QStringLiteral("; tests/setup/cups.sh %1: %2")
                   .arg(finished && setup.exitCode() == 0 ? QStringLiteral("ran")
                                                          : QStringLiteral("failed"),
                        output);
  return problem;
}

// Polls every 100 ms in two stages: first the folder is searched for the job's file, then that
// file is watched until it is complete.
QString waitForJobPdf(int jobId, int timeoutMs) {
  // The number must be bounded on both sides: for job 12, "a-job_12.pdf" matches but "job_123.pdf"
  // does not.
  const QRegularExpression name(
      QStringLiteral("(^|[-_])job_%1([-.]|$)").arg(jobId));
  QElapsedTimer t;
  t.start();
  QString found;
  qint64 lastSize = -1;
  while (t.elapsed() < timeoutMs) {
    if (found.isEmpty()) {
      const QStringList files =
          QDir(pdfQueueFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
      for (const QString& f : files)
        if (name.match(f).hasMatch()) found = QDir(pdfQueueFolder()).filePath(f);
    }
    if (!found.isEmpty()) {
      // Done once Ghostscript has closed the file: it ends in %%EOF and
      // stays the same size.
      QFile f(found);
      if (f.open(QIODevice::ReadOnly)) {
        const qint64 size = f.size();
        // Reads only the last 64 bytes, or the whole of a shorter file.
        f.seek(std::max<qint64>(0, size - 64));
        const bool complete = f.readAll().contains("%%EOF");
        // lastSize starts at -1, so the first look can never succeed; two looks in a row have to
        // find the same size.
        if (complete && size == lastSize) return found;
        lastSize = size;
      }
    }
    QThread::msleep(100);
  }
  return QString();
}

// Whatever cannot be read keeps its default: 0 pages and an invalid size. A line "Page size: 595 x
// 842 pts (A4)" gives 595 by 842.
PdfInfo pdfInfo(const QString& path) {
  PdfInfo info;
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {path});
  if (!p.waitForFinished(30000)) return info;
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
  if (size.hasMatch())
    info.pagePoints = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  return info;
}

// Pages count from 1. At 144 dpi a point becomes two pixels, so a page of 595 by 842 points is
// 1190 by 1684 pixels. -singlefile makes the file name exactly base plus ".png"; otherwise it
// would carry a page number. The image is loaded before dir removes its folder.
QImage pdfPage(const QString& path, int page, int dpi) {
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("page"));
  QProcess p;
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
           QString::number(page), QStringLiteral("-l"), QString::number(page),
           QStringLiteral("-png"), QStringLiteral("-singlefile"), path, base});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QImage();
  return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QString pdfText(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QPageLayout pageLayout(QPageSize::PageSizeId size, const QMarginsF& marginsMm) {
  return QPageLayout(QPageSize(size), QPageLayout::Portrait, marginsMm,
                     QPageLayout::Millimeter);
}

// All three channels must be below the limit, so a strong red such as (200, 0, 0) is not dark.
bool isDark(QRgb p, int limit) {
  return qRed(p) < limit && qGreen(p) < limit && qBlue(p) < limit;
}

bool isNear(QRgb p, const QColor& c, int tolerance) {
  return std::abs(qRed(p) - c.red()) <= tolerance && std::abs(qGreen(p) - c.green()) <= tolerance &&
         std::abs(qBlue(p) - c.blue()) <= tolerance;
}

int countPixels(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& test) {
  // When r lies outside the image, the intersection is empty, its bottom() is less than its top(),
  // and the loops do not run.
  const QRect c = r.intersected(img.rect());
  int n = 0;
  for (int y = c.top(); y <= c.bottom(); ++y)
    for (int x = c.left(); x <= c.right(); ++x)
      if (test(img.pixel(x, y))) ++n;
  return n;
}

QRect boundingBox(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& test) {
  const QRect c = r.intersected(img.rect());
  QRect box;
  for (int y = c.top(); y <= c.bottom(); ++y)
    for (int x = c.left(); x <= c.right(); ++x)
      if (test(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// Ink is grey below 128, but a partner may be as light as 175. With one limit for both, a pixel of
// 120 beside a smoothed one of 150 would count as a difference. A reach of 2 searches a square of
// 5 by 5 pixels.
int unmatchedInk(const QImage& a, const QImage& b, int reach) {
  if (a.size() != b.size()) return a.width() * a.height();
  auto oneWay = [reach](const QImage& from, const QImage& to) {
    int n = 0;
    for (int y = 0; y < from.height(); ++y)
      for (int x = 0; x < from.width(); ++x) {
        if (qGray(from.pixel(x, y)) >= 128) continue;
        bool matched = false;
        for (int dy = -reach; dy <= reach && !matched; ++dy)
          for (int dx = -reach; dx <= reach && !matched; ++dx) {
            const int u = x + dx, v = y + dy;
            matched = to.valid(u, v) && qGray(to.pixel(u, v)) < 176;
          }
        if (!matched) ++n;
      }
    return n;
  };
  // The first pass finds ink that b lacks, the second ink that b has in addition.
  return oneWay(a, b) + oneWay(b, a);
}

// The old value is saved in the initialisers, before the body overwrites it. Nested overrides
// unwind correctly because the inner one is destroyed first.
DefaultPrinterOverride::DefaultPrinterOverride(const QString& queue)
    : old_(qgetenv("PRINTER")), had_(qEnvironmentVariableIsSet("PRINTER")) {
  qputenv("PRINTER", queue.toUtf8());
  cupsSetServer(nullptr);
}

DefaultPrinterOverride::~DefaultPrinterOverride() { restoreEnv("PRINTER", had_, old_); }

NoPrinters::NoPrinters()
    : old_(qgetenv("CUPS_SERVER")), had_(qEnvironmentVariableIsSet("CUPS_SERVER")) {
  // A server name that starts with a slash is a socket path to CUPS; as nothing exists there,
  // connecting fails.
  qputenv("CUPS_SERVER", "/nonexistent/pf16-no-cups.sock");
  cupsSetServer(nullptr);
}

NoPrinters::~NoPrinters() { restoreEnv("CUPS_SERVER", had_, old_); }

}  // namespace pf16::test
