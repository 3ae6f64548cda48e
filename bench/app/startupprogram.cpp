// The program as src/app/main.cpp starts it, in the program folder given,
// with its moments noted for the start-up benchmark:
//
//   bench_startup_program FOLDER
//
// prints, in microseconds of the monotonic clock: main() entered, the
// splash's first paint, the main window shown and painted, then ends.
// Linked as the program is (the program's library alone), so that it loads
// what the program loads.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "app/startup.h"
#include "common/appinfo.h"

using namespace pf16;

namespace {

// Monotonic clock in microseconds, the same in every process of the machine.
qint64 nowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class Moments : public QObject {
 public:
  qint64 splashPaint = 0, mainShow = 0, mainPaint = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    const QString name = o->objectName();
    if (e->type() == QEvent::Paint && name == QLatin1String("frmzylsplash") && !splashPaint)
      afterPaint(&splashPaint);
    else if (e->type() == QEvent::Show && name == QLatin1String("formzylmain") && !mainShow)
      mainShow = nowUs();
    else if (e->type() == QEvent::Paint && name == QLatin1String("formzylmain") && !mainPaint)
      afterPaint(&mainPaint);
    return false;
  }

 private:
  // The window is on screen once its painting is flushed: when control is
  // back in the event loop.
  void afterPaint(qint64* moment) {
    *moment = -1;
    QTimer::singleShot(0, this, [this, moment] {
      *moment = nowUs();
      if (moment == &mainPaint) QCoreApplication::exit(0);
    });
  }
};

int runProgram(int argc, char** argv, const QString& folder) {
  const qint64 entry = nowUs();
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  setProgramFolderForTesting(folder);
  Moments moments;
  app.installEventFilter(&moments);
  app::startProgram();
  const int rc = app.exec();
  std::printf("%lld %lld %lld %lld\n", entry, moments.splashPaint, moments.mainShow,
              moments.mainPaint);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return runProgram(argc, argv, QString::fromLocal8Bit(argv[1]));
}
