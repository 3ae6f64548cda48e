// Help benchmark.
//
//   bench_help [runs]
//
// F1 in the main window to the help file's first page in the viewer program,
// `runs` times (default 5), median in ms: with no viewer running (the viewer
// starts, opens the shipped tarvo.chm, shows its default page), and with the
// viewer running at another page. "shown" is the viewer's answer that it
// shows the page; "painted" its answer to the next request, which it takes
// once the page is painted.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/helpprocess.h"
#include "app/helpprotocol.h"
#include "app/mainwindow.h"
#include "common/appinfo.h"
#include "common/form.h"

using namespace pf16;
using app::HelpProcess;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Presses F1 in the window; the times in ms to the viewer's answer that it
// shows the page and to its next answer. False when it shows nothing.
bool pressF1(QWidget* w, double* shown, double* painted) {
  HelpProcess& help = HelpProcess::instance();
  QEventLoop loop;
  QElapsedTimer t;
  bool ok = false;
  auto c = QObject::connect(&help, &HelpProcess::shown, &loop, [&] {
    *shown = t.nsecsElapsed() / 1e6;
    ok = true;
    loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  t.start();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QCoreApplication::sendEvent(w, &release);
  loop.exec();
  QObject::disconnect(c);
  if (!ok) return false;
  help.ask({QString::fromLatin1(app::helpprotocol::kPing)}, 30000);
  *painted = t.nsecsElapsed() / 1e6;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  QTemporaryDir dir;
  if (!QFile::copy(QStringLiteral(PF16_BIN_DIR "/tarvo.chm"), dir.filePath("tarvo.chm"))) {
    std::fprintf(stderr, "the build has no tarvo.chm\n");
    return 1;
  }
  setProgramFolderForTesting(dir.path());
  HelpProcess::setProgramForTesting(QStringLiteral(PF16_BIN_DIR "/pf16-helpviewer"));
  auto* main = Forms::get<app::MainWindow>();
  Forms::showModeless(main);
  QCoreApplication::processEvents();

  std::vector<double> coldShown, coldPainted, warmShown, warmPainted;
  for (int i = 0; i < runs; ++i) {
    double shown = 0, painted = 0;
    if (!pressF1(main, &shown, &painted)) {
      std::fprintf(stderr, "the viewer showed nothing\n");
      return 1;
    }
    coldShown.push_back(shown);
    coldPainted.push_back(painted);
    // The viewer at another page, then F1 again.
    HelpProcess::instance().ask({QString::fromLatin1(app::helpprotocol::kClick),
                                 QStringLiteral("上机测试")},
                                30000);
    if (!pressF1(main, &shown, &painted)) return 1;
    warmShown.push_back(shown);
    warmPainted.push_back(painted);
    HelpProcess::instance().end();
  }
  std::printf("F1 to the first page in the viewer, median of %d runs, ms (platform %s)\n", runs,
              qPrintable(QGuiApplication::platformName()));
  std::printf("%-22s %8s %8s\n", "viewer", "shown", "painted");
  std::printf("%-22s %8.1f %8.1f\n", "not running", median(coldShown), median(coldPainted));
  std::printf("%-22s %8.1f %8.1f\n", "running, other page", median(warmShown),
              median(warmPainted));
  Forms::unloadAll();
  return 0;
}
