// Start-up: the splash loads the main window, counts 101 ticks of its timer
// on a hidden progress value, then shows the main window and goes.
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/units.h"
#include "testenv.h"

using namespace pf16;
using app::MainWindow;
using app::Splash;

class TestStartup : public QObject {
  Q_OBJECT
  // Looks at the splash's timer when the main window's first control is
  // added, in the middle of the main window's load, and counts its ticks
  // from then on.
  struct TimerSeenFromMainLoad : QObject {
    bool looked = false, running = false;
    int ticks = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (!looked && e->type() == QEvent::ChildAdded &&
          o->objectName() == QLatin1String("formzylmain")) {
        if (Splash* s = Forms::peek<Splash>()) {
          looked = true;
          auto* timer = s->findChild<QTimer*>("Timer1");
          running = timer->isActive();
          connect(timer, &QTimer::timeout, this, [this] { ++ticks; });
        }
      }
      return false;
    }
  };

 private slots:
  void splashDesign() {
    test::ProgramFolder folder;
    Splash* s = Forms::get<Splash>();
    QCOMPARE(s->windowTitle(), QString("                       进   度"));
    QVERIFY(s->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(s->windowType(), Qt::SplashScreen);  // not in the task bar
    QVERIFY(!(s->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(s->size(), pxSize(5655, 3390));

    auto* bar = s->control<QProgressBar>("ProgressBar1");
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 200);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(bar->geometry(), pxRect(960, 1920, 3945, 255));
    auto* timer = s->findChild<QTimer*>("Timer1");
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 10);

    // Its load loaded the main window without showing it.
    QVERIFY(Forms::isLoaded<MainWindow>());
    QVERIFY(!Forms::get<MainWindow>()->isVisible());

    timer->stop();
    Forms::showModeless(s);
    QVERIFY(!bar->isVisibleTo(s));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY((s->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
  }

  // Ticks 1 to 100 raise the hidden value to 200; the 101st shows the main
  // window maximised and the splash is gone at the same moment.
  void hundredAndFirstTickShowsMainWindow() {
    test::ProgramFolder folder;
    Splash* s = Forms::get<Splash>();
    auto* timer = s->findChild<QTimer*>("Timer1");
    auto* bar = s->control<QProgressBar>("ProgressBar1");
    timer->stop();  // ticks are given by hand, none by the clock during the show
    Forms::showModeless(s);
    MainWindow* m = Forms::get<MainWindow>();
    for (int tick = 1; tick <= 100; ++tick) {
      QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
      QCOMPARE(bar->value(), 2 * tick);
      QVERIFY(Forms::isLoaded<Splash>());
      QVERIFY(!m->isVisible());
    }
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QVERIFY(m->isVisible());
    QVERIFY(m->windowState() & Qt::WindowMaximized);
    QVERIFY(!Forms::isLoaded<Splash>());
    QVERIFY(!s->isVisible());
    QVERIFY(!timer->isActive());
    QCOMPARE(Forms::get<MainWindow>(), m);  // the same main window, not loaded again
  }

  // The program's start as main() runs it, with the real timer.
  void startProgramRunsTheSplash() {
    test::ProgramFolder folder;
    test::ProgramEnd end;
    // The splash's timer already runs while the main window loads.
    TimerSeenFromMainLoad seen;
    qApp->installEventFilter(&seen);
    app::startProgram();
    qApp->removeEventFilter(&seen);
    QVERIFY(seen.looked);
    QVERIFY(seen.running);
    Splash* s = Forms::peek<Splash>();
    QVERIFY(s && s->isVisible());
    QVERIFY(Forms::isLoaded<MainWindow>());
    const int& ticks = seen.ticks;
    MainWindow* m = Forms::peek<MainWindow>();
    QTRY_VERIFY_WITH_TIMEOUT(m->isVisible(), 20000);
    QCOMPARE(ticks, 101);
    QVERIFY(!Forms::isLoaded<Splash>());
    test::settle(30);
    QCOMPARE(ticks, 101);  // the timer stopped
    QCOMPARE(end.count(), 0);
    // The main window is the program's main window: closing it ends the run.
    m->close();
    test::settle();
    QCOMPARE(end.count(), 1);
  }
};

PF16_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
