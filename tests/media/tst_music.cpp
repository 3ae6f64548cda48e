// Background music of the main window: the scan of the program's folder, the
// random choice, the toggle and menu rules, continuous play and the exits.
// The music plays through FluidSynth without an audio driver.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <vector>

#include "app/mainwindow.h"
#include "media/backgroundmusic.h"
#include "media/mci.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;
using app::MainWindow;
using media::BackgroundMusic;

namespace {

// Random numbers handed to the music one by one; the last one repeats.
class RandomNumbers {
 public:
  explicit RandomNumbers(std::deque<double> r) : r_(std::move(r)) {
    BackgroundMusic::setRandomSourceForTesting([this] {
      const double v = r_.front();
      if (r_.size() > 1) r_.pop_front();
      return v;
    });
  }
  ~RandomNumbers() { BackgroundMusic::setRandomSourceForTesting(nullptr); }
  void set(double v) { r_ = {v}; }

 private:
  std::deque<double> r_;
};

void renderSeconds(double seconds) {
  const int n = 4410;
  std::vector<float> l(n), r(n);
  for (int i = 0; i < int(seconds * 10); ++i) media::mci::render(l.data(), r.data(), n);
}

QString caption(MainWindow* m) { return m->control<QPushButton>("Command1")->text(); }
QTimer* timer(MainWindow* m) { return m->findChild<QTimer*>("Timer1"); }
void trigger(MainWindow* m, const char* item) { m->findChild<QAction*>(item)->trigger(); }
MainWindow* shownMainWindow() {
  MainWindow* m = Forms::get<MainWindow>();
  Forms::showModeless(m);
  return m;
}

}  // namespace

class TestMusic : public QObject {
  Q_OBJECT
 private slots:
  void init() { media::mci::setOfflineOutput(true); }
  void cleanup() { media::mci::closeAll(); }

  // A.MID, b.mid, C.RMI, d.rmi and NOMID count; e.Mid and f.midi do not, nor
  // folders, hidden files and "." or "..".
  void scanRule() {
    test::ProgramFolder folder;
    for (const char* name : {"A.MID", "b.mid", "C.RMI", "d.rmi", "e.Mid", "f.midi", "NOMID",
                             ".hidden.mid"})
      QVERIFY(test::writeFile(folder.file(name), "x"));
    QVERIFY(QDir(folder.path()).mkdir("sub.mid"));
    Form window("scanwindow");
    BackgroundMusic music(&window, nullptr);
    music.ScanMusicFolder();
    const QString dir = folder.path() + "/";
    QCOMPARE(music.MusicCount, qint16(5));
    QCOMPARE(music.MusicFiles.mid(0, 7), (QStringList{"", dir + "A.MID", dir + "b.mid",
                                                      dir + "C.RMI", dir + "d.rmi",
                                                      dir + "NOMID", ""}));
    QCOMPARE(music.MusicFiles.size(), 201);
    QVERIFY(music.MusicFile.isEmpty());
  }

  void atMost200Pieces() {
    test::ProgramFolder folder;
    for (int i = 1; i <= 205; ++i)
      QVERIFY(test::writeFile(folder.file(QString("p%1.mid").arg(i, 3, 10, QChar('0'))), "x"));
    Form window("scanwindow");
    BackgroundMusic music(&window, nullptr);
    music.ScanMusicFolder();
    QCOMPARE(music.MusicCount, qint16(200));
    QCOMPARE(music.MusicFiles.size(), 201);
    QCOMPARE(music.MusicFiles.at(200), folder.path() + "/p200.mid");
  }

  void randomIndex_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("index");
    QTest::newRow("no pieces") << 0 << 0.5 << 1;
    QTest::newRow("one piece, r 0") << 1 << 0.0 << 1;
    QTest::newRow("one piece, r near 1") << 1 << 0.999999 << 1;
    QTest::newRow("five, r 0") << 5 << 0.0 << 1;
    QTest::newRow("five, just below 0.2") << 5 << 0.199999 << 1;
    QTest::newRow("five, 0.2") << 5 << 0.2 << 2;
    QTest::newRow("five, near 1") << 5 << 0.999999 << 5;
    QTest::newRow("200, 0.995") << 200 << 0.995 << 200;
  }
  void randomIndex() {
    QFETCH(int, count);
    QFETCH(double, r);
    QFETCH(int, index);
    QCOMPARE(media::musicIndex(count, r), index);
  }

  // The seeded generator: the same seed gives the same number, every number
  // lies in [0, 1), and the indexes it gives reach every piece.
  void seededGenerator() {
    QCOMPARE(media::musicRandom(4711), media::musicRandom(4711));
    QSet<int> seen;
    for (quint32 seed = 0; seed < 2000; ++seed) {
      const double r = media::musicRandom(seed * 37u);
      QVERIFY(r >= 0.0 && r < 1.0);
      const int i = media::musicIndex(5, r);
      QVERIFY(i >= 1 && i <= 5);
      seen.insert(i);
    }
    QCOMPARE(seen.size(), 5);
    QVERIFY(media::musicRandom(0xFFFFFFFFu) < 1.0);
  }

  // The load starts a random piece before the window is shown.
  void loadStartsAPiece() {
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("one.mid"), test::smallMidi(20)));
    QVERIFY(test::writeFile(folder.file("two.rmi"), test::rmiOf(test::smallMidi(20))));
    RandomNumbers random({0.7});
    test::MessageBoxes boxes;
    MainWindow* m = Forms::get<MainWindow>();
    QVERIFY(!m->isVisible());
    BackgroundMusic* music = m->music();
    QCOMPARE(music->MusicCount, qint16(2));
    QCOMPARE(music->MusicFile, folder.path() + "/two.rmi");
    QCOMPARE(media::mci::openDeviceName(), music->MusicFile);
    QCOMPARE(quint32(music->MusicDeviceId), media::mci::deviceId(music->MusicFile));
    QVERIFY(timer(m)->isActive());
    QCOMPARE(timer(m)->interval(), 1000);
    QCOMPARE(caption(m), QString("播  放"));
    QVERIFY(boxes.shown().isEmpty());
  }

  void toggleAndMenuRules() {
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("one.mid"), test::smallMidi(20)));
    QVERIFY(test::writeFile(folder.file("two.mid"), test::smallMidi(20)));
    RandomNumbers random({0.0});
    MainWindow* m = shownMainWindow();
    BackgroundMusic* music = m->music();
    const QString one = folder.path() + "/one.mid", two = folder.path() + "/two.mid";
    QCOMPARE(music->MusicFile, one);

    // First click pauses; the device stays open.
    test::click(m, "Command1");
    QCOMPARE(caption(m), QString("暂  停"));
    QVERIFY(media::mci::openDevicePaused());
    QCOMPARE(media::mci::openDeviceName(), one);

    // Second click starts a random piece anew, not a resumption.
    const qint32 pausedId = music->MusicDeviceId;
    random.set(0.0);
    test::click(m, "Command1");
    QCOMPARE(caption(m), QString("播  放"));
    QCOMPARE(music->MusicFile, one);
    QVERIFY(!media::mci::openDevicePaused());
    QVERIFY(music->MusicDeviceId != pausedId);

    // The pause item pauses while the button shows "播  放", and stops the timer.
    trigger(m, "pause");
    QCOMPARE(caption(m), QString("暂  停"));
    QVERIFY(media::mci::openDevicePaused());
    QVERIFY(!timer(m)->isActive());

    // ... and does nothing while it shows "暂  停".
    const qint32 id = music->MusicDeviceId;
    trigger(m, "pause");
    QCOMPARE(caption(m), QString("暂  停"));
    QCOMPARE(music->MusicDeviceId, id);

    // "播   放" starts a piece and leaves the caption.
    random.set(0.9);
    trigger(m, "bgplay");
    QCOMPARE(caption(m), QString("暂  停"));
    QCOMPARE(media::mci::openDeviceName(), two);
    QVERIFY(!media::mci::openDevicePaused());
    QVERIFY(timer(m)->isActive());

    // Then the toggle shows "播  放" and starts yet another piece.
    random.set(0.0);
    test::click(m, "Command1");
    QCOMPARE(caption(m), QString("播  放"));
    QCOMPARE(media::mci::openDeviceName(), one);

    // "背景音乐" starts a piece; the caption stays.
    random.set(0.9);
    test::click(m, "Command20");
    QCOMPARE(caption(m), QString("播  放"));
    QCOMPARE(media::mci::openDeviceName(), two);
  }

  void onePieceIsAlwaysChosen() {
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("only.mid"), test::smallMidi(20)));
    RandomNumbers random({0.0});
    MainWindow* m = shownMainWindow();
    for (double r : {0.0, 0.4, 0.999999}) {
      random.set(r);
      test::click(m, "Command20");
      QCOMPARE(m->music()->MusicFile, folder.path() + "/only.mid");
      QCOMPARE(media::mci::openDeviceName(), m->music()->MusicFile);
    }
  }

  // No piece: nothing plays, no message, the caption still switches.
  void noPieces() {
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("tune.midi"), test::smallMidi(2)));
    test::MessageBoxes boxes;
    MainWindow* m = shownMainWindow();
    QCOMPARE(m->music()->MusicCount, qint16(0));
    QVERIFY(m->music()->MusicFile.isEmpty());
    QVERIFY(media::mci::openDeviceName().isEmpty());
    QVERIFY(!timer(m)->isActive());
    test::click(m, "Command1");
    QCOMPARE(caption(m), QString("暂  停"));
    test::click(m, "Command1");
    QCOMPARE(caption(m), QString("播  放"));
    trigger(m, "bgplay");
    QVERIFY(media::mci::openDeviceName().isEmpty());
    QVERIFY(boxes.shown().isEmpty());
  }

  // A failed start stops the timer and leaves the failed piece's name.
  void failedStartStopsTheTimer() {
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("bad.mid"), "no music here"));
    QVERIFY(test::writeFile(folder.file("good.mid"), test::smallMidi(20)));
    RandomNumbers random({0.6});
    MainWindow* m = shownMainWindow();
    QVERIFY(timer(m)->isActive());
    random.set(0.0);
    test::click(m, "Command20");
    QCOMPARE(m->music()->MusicFile, folder.path() + "/bad.mid");
    QVERIFY(!timer(m)->isActive());
  }

  // The 1-second timer starts another piece once the current one has ended.
  void continuousMusic() {
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("short.mid"), test::smallMidi(1)));
    QVERIFY(test::writeFile(folder.file("tune.mid"), test::smallMidi(20)));
    RandomNumbers random({0.0});
    MainWindow* m = shownMainWindow();
    BackgroundMusic* music = m->music();
    QCOMPARE(music->MusicFile, folder.path() + "/short.mid");
    const qint32 first = music->MusicDeviceId;
    random.set(0.9);
    test::settle(1100);  // a tick while the piece plays changes nothing
    QCOMPARE(music->MusicDeviceId, first);
    renderSeconds(5.0);  // the piece plays to its end
    QTRY_VERIFY_WITH_TIMEOUT(music->MusicDeviceId != first, 2500);
    QCOMPARE(music->MusicFile, folder.path() + "/tune.mid");
    QCOMPARE(media::mci::openDeviceName(), music->MusicFile);
  }

  // Pieces that look like MIDI but that the synthesiser refuses (400 tracks,
  // a file cut in half), played through a sound server: the window answers
  // every event at once meanwhile, each refused piece leaves the choice, and
  // the playable piece beside them plays on.
  void refusedPiecesLeaveTheChoice() {
    test::SoundServer server;
    QVERIFY2(server.running(), qPrintable(server.error()));
    media::mci::setOfflineOutput(false);
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("a.mid"), test::manyTrackMidi(400)));
    QVERIFY(test::writeFile(folder.file("b.mid"), test::cutMidi()));
    QVERIFY(test::writeFile(folder.file("c.mid"), test::smallMidi(60)));
    RandomNumbers random({0.0});  // always the first piece left
    QElapsedTimer clock;
    qint64 last = 0, worst = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      worst = std::max(worst, now - last - probe.interval());
      last = now;
    });
    MainWindow* m = shownMainWindow();
    BackgroundMusic* music = m->music();
    // Measured from the first piece's start on, once the window is painted.
    QVERIFY(QTest::qWaitForWindowExposed(m));
    QCoreApplication::processEvents();
    clock.start();
    probe.start();
    QTest::qWait(10000);
    probe.stop();
    QVERIFY2(worst <= 100, qPrintable(QString("an event waited %1 ms").arg(worst)));
    QCOMPARE(music->MusicCount, qint16(1));
    QCOMPARE(music->MusicFiles.mid(1, 2), (QStringList{folder.file("c.mid"), QString()}));
    QCOMPARE(music->MusicFile, folder.file("c.mid"));
    QCOMPARE(media::mci::openDeviceName(), music->MusicFile);
    QCOMPARE(media::mci::deviceFate(quint32(music->MusicDeviceId)), media::mci::Fate::Open);
    QVERIFY(timer(m)->isActive());
    media::mci::closeAll();
  }

  // When none of the pieces can be played, the music stays silent: no
  // start is tried again and again.
  void noPlayablePieceStaysSilent() {
    test::ProgramFolder folder;
    QVERIFY(test::writeFile(folder.file("a.mid"), test::manyTrackMidi(400)));
    QVERIFY(test::writeFile(folder.file("b.mid"), test::cutMidi()));
    RandomNumbers random({0.0});
    MainWindow* m = shownMainWindow();
    QTRY_VERIFY_WITH_TIMEOUT(!timer(m)->isActive(), 10000);
    QCOMPARE(m->music()->MusicCount, qint16(0));
    QVERIFY(m->music()->MusicFile.isEmpty());
    QVERIFY(media::mci::openDeviceName().isEmpty());
  }

  void exitsCloseTheMusic_data() {
    QTest::addColumn<QString>("exit");
    QTest::newRow("退  出") << "Command6";
    QTest::newRow("退    出") << "mnuexit";
    QTest::newRow("close box") << "close";
  }
  void exitsCloseTheMusic() {
    QFETCH(QString, exit);
    test::ProgramFolder folder;
    test::ProgramEnd end;
    QVERIFY(test::writeFile(folder.file("tune.mid"), test::smallMidi(20)));
    MainWindow* m = shownMainWindow();
    QVERIFY(!media::mci::openDeviceName().isEmpty());
    if (exit == "Command6")
      test::click(m, exit);
    else if (exit == "mnuexit")
      trigger(m, "mnuexit");
    else
      m->close();
    QVERIFY(media::mci::openDeviceName().isEmpty());
  }
};

PF16_TEST_MAIN(TestMusic)
#include "tst_music.moc"
