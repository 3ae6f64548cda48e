// The MP3 player component: exact frame count and time per frame from
// libmpg123, playing through Qt's audio output into a private sound server,
// position and end events, seeking, pause and stop.
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>

#include "media/mp3play.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;
using namespace pf16::media;

class TestMp3Play : public QObject {
  Q_OBJECT
  std::unique_ptr<test::SoundServer> server_;
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

  // Waits for the next position report; -1 when none comes.
  static int nextPosition(QSignalSpy& spy, int timeoutMs = 2000) {
    spy.clear();
    if (!spy.wait(timeoutMs)) return -1;
    return spy.takeFirst().at(0).toInt();
  }
  // The first frame past what a play that began at `from` when `since` started
  // can report: `frames` further, or more when the report came later (a
  // loaded machine), by the time that went by.
  static int reachable(int from, int frames, const QElapsedTimer& since, const Mp3Play& p) {
    return from + std::max(frames, int(since.elapsed() / p.FrameMilliseconds()) + 3);
  }

 private slots:
  void initTestCase() {
    server_ = std::make_unique<test::SoundServer>();
    QVERIFY2(server_->running(), qPrintable(server_->error()));
    QString error;
    QVERIFY2(test::makeMp3(path("tone44.mp3"), 1.0, 44100, &error), qPrintable(error));
    QVERIFY2(test::makeMp3(path("tone48.mp3"), 0.5, 48000, &error), qPrintable(error));
    QVERIFY2(test::makeMp3(path("tone22.mp3"), 0.5, 22050, &error), qPrintable(error));
    QVERIFY2(test::makeMp3(path("long.mp3"), 3.0, 44100, &error), qPrintable(error));
    QVERIFY(test::writeFile(path("text.mp3"), QByteArray(4000, 'x')));
    // 8 KB of noise a third of the way into a piece of five seconds.
    QVERIFY2(test::makeMp3(path("whole.mp3"), 5.0, 44100, &error), qPrintable(error));
    QFile whole(path("whole.mp3"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll();
    QByteArray noise(8 * 1024, '\0');
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    bytes.insert(bytes.size() / 3, noise);
    QVERIFY(test::writeFile(path("damaged.mp3"), bytes));
  }
  void cleanupTestCase() { server_.reset(); }

  void framesAndTimePerFrame_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<float>("ms");
    QTest::newRow("44.1 kHz, 1152 samples a frame") << "tone44.mp3" << 26.12245f;
    QTest::newRow("48 kHz") << "tone48.mp3" << 24.0f;
    QTest::newRow("22.05 kHz, 576 samples a frame") << "tone22.mp3" << 26.12245f;
  }
  void framesAndTimePerFrame() {
    QFETCH(QString, file);
    QFETCH(float, ms);
    Mp3Play player;
    QCOMPARE(player.OpenTrack(path(file), QString()), 0);
    QCOMPARE(player.FrameMilliseconds(), ms);
    const int expected = test::ffprobeAudioPackets(path(file));
    QVERIFY(expected > 0);
    QCOMPARE(player.TrackFrames(), expected);
  }

  void failures() {
    Mp3Play player;
    QCOMPARE(player.PlayTrack(), Mp3Play::kError);
    QCOMPARE(player.PauseTrack(), Mp3Play::kError);
    QCOMPARE(player.StopTrack(), Mp3Play::kError);
    QCOMPARE(player.TrackFrames(), 0);
    QCOMPARE(player.FrameMilliseconds(), 0.0f);
    QVERIFY(player.OpenTrack(path("missing.mp3")) < 0);
    QVERIFY(player.OpenTrack(path("text.mp3")) < 0);
    QCOMPARE(player.TrackFrames(), 0);
    // A failed open leaves no piece: play still fails.
    QCOMPARE(player.PlayTrack(), Mp3Play::kError);
    player.SeekFrame(10, 10);  // no piece: nothing happens
  }

  // Play returns at once; the positions climb to the frame count, then the
  // end event comes once.
  void playsToTheEnd() {
    Mp3Play player;
    QCOMPARE(player.OpenTrack(path("tone44.mp3")), 0);
    QSignalSpy positions(&player, &Mp3Play::PositionChange);
    QSignalSpy ends(&player, &Mp3Play::ThreadEnd);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(player.PlayTrack(), 0);
    // Returned at once: still playing, before the end of the piece.
    QVERIFY(player.isPlaying());
    QCOMPARE(ends.count(), 0);
    QVERIFY(player.currentFrame() < player.TrackFrames());
    QVERIFY(ends.wait(5000));
    QVERIFY2(clock.elapsed() >= 800, "the piece plays at its own pace");
    QCOMPARE(ends.count(), 1);
    QVERIFY(positions.count() >= 3);
    int last = -1;
    for (const auto& args : positions) {
      const int f = args.at(0).toInt();
      QVERIFY(f > last);
      last = f;
    }
    QCOMPARE(last, player.TrackFrames());
    QVERIFY(!player.isPlaying());
    test::settle(300);
    QCOMPARE(ends.count(), 1);
    // Played again, it starts from the beginning.
    clock.restart();
    QCOMPARE(player.PlayTrack(), 0);
    const int first = nextPosition(positions);
    QVERIFY2(first >= 0 && first < reachable(0, 15, clock, player),
             qPrintable(QString::number(first)));
    QCOMPARE(player.StopTrack(), 0);
  }

  // A damaged stretch is passed over: the frames after it count and play.
  void playsPastDamage() {
    Mp3Play whole, damaged;
    QCOMPARE(whole.OpenTrack(path("whole.mp3")), 0);
    QCOMPARE(damaged.OpenTrack(path("damaged.mp3")), 0);
    const int frames = whole.TrackFrames();
    QVERIFY2(damaged.TrackFrames() >= frames - 5,
             qPrintable(QString("%1 of %2 frames").arg(damaged.TrackFrames()).arg(frames)));
    QSignalSpy positions(&damaged, &Mp3Play::PositionChange);
    QSignalSpy ends(&damaged, &Mp3Play::ThreadEnd);
    QCOMPARE(damaged.PlayTrack(), 0);
    QVERIFY(ends.wait(15000));
    // The reports before the end's own one went on past the damage.
    QVERIFY(positions.size() >= 2);
    const int played = positions.at(positions.size() - 2).at(0).toInt();
    QVERIFY2(played >= frames * 3 / 4, qPrintable(QString("played to frame %1").arg(played)));
  }

  void seekWhilePlayingAndPaused() {
    Mp3Play player;
    QCOMPARE(player.OpenTrack(path("long.mp3")), 0);
    QSignalSpy positions(&player, &Mp3Play::PositionChange);
    QCOMPARE(player.PlayTrack(), 0);
    QVERIFY(nextPosition(positions) >= 0);
    QElapsedTimer clock;
    clock.start();
    player.SeekFrame(80, 80);
    int f = nextPosition(positions);
    QVERIFY2(f >= 80 && f < reachable(80, 15, clock, player), qPrintable(QString::number(f)));

    QCOMPARE(player.PauseTrack(), 0);
    player.SeekFrame(20, 20);
    clock.restart();
    QCOMPARE(player.PlayTrack(), 0);
    f = nextPosition(positions);
    QVERIFY2(f >= 20 && f < reachable(20, 15, clock, player), qPrintable(QString::number(f)));
    QCOMPARE(player.StopTrack(), 0);
  }

  void pauseHoldsAndResumes() {
    Mp3Play player;
    QCOMPARE(player.OpenTrack(path("long.mp3")), 0);
    QSignalSpy positions(&player, &Mp3Play::PositionChange);
    QSignalSpy ends(&player, &Mp3Play::ThreadEnd);
    QCOMPARE(player.PlayTrack(), 0);
    test::settle(400);
    QCOMPARE(player.PauseTrack(), 0);
    QVERIFY(player.isPaused());
    const int held = player.currentFrame();
    positions.clear();
    test::settle(400);
    QCOMPARE(positions.count(), 0);
    QCOMPARE(player.currentFrame(), held);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(player.PlayTrack(), 0);
    const int f = nextPosition(positions);
    QVERIFY2(f >= held && f < reachable(held, 10, clock, player),
             qPrintable(QString("%1 after %2").arg(f).arg(held)));

    // Stop halts at once, raises no end event, and rewinds.
    QCOMPARE(player.StopTrack(), 0);
    positions.clear();
    test::settle(300);
    QCOMPARE(positions.count(), 0);
    QCOMPARE(ends.count(), 0);
    clock.restart();
    QCOMPARE(player.PlayTrack(), 0);
    const int again = nextPosition(positions);
    QVERIFY2(again >= 0 && again < reachable(0, 15, clock, player),
             qPrintable(QString::number(again)));
  }

  // Opening another piece stops the one that plays.
  void openReplacesThePiece() {
    Mp3Play player;
    QCOMPARE(player.OpenTrack(path("long.mp3")), 0);
    QCOMPARE(player.PlayTrack(), 0);
    QCOMPARE(player.OpenTrack(path("tone48.mp3")), 0);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.FrameMilliseconds(), 24.0f);
  }
};

PF16_TEST_MAIN(TestMp3Play)
#include "tst_mp3play.moc"
