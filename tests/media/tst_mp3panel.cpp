// The MP3 panel of the main window: open dialog, play, pause and stop with
// their status texts, the position display and the scroll bar. Sound goes to a
// private sound server.
#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/addresses.h"
#include "app/mainwindow.h"
#include "media/mp3panel.h"
#include "media/mp3play.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;
using app::MainWindow;
using media::Mp3Play;
using test::FileAnswer;

namespace {

struct Panel {
  MainWindow* m;
  QString text(const char* box) const { return m->control<QLineEdit>(box)->text(); }
  QScrollBar* scroll() const { return m->control<QScrollBar>("HScroll1"); }
  Mp3Play* player() const { return m->mp3Panel()->player(); }
};

Panel shownPanel() {
  MainWindow* m = Forms::get<MainWindow>();
  Forms::showModeless(m);
  return {m};
}

// "曲目" with the file chosen, then "播放".
void openAndPlay(const Panel& p, const QString& file) {
  FileAnswer answer(file);
  test::click(p.m, "Command15");
  test::click(p.m, "Command16");
}

}  // namespace

class TestMp3Panel : public QObject {
  Q_OBJECT
  std::unique_ptr<test::SoundServer> server_;
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

 private slots:
  void initTestCase() {
    server_ = std::make_unique<test::SoundServer>();
    QVERIFY2(server_->running(), qPrintable(server_->error()));
    QString error;
    QVERIFY2(test::makeMp3(path("short.mp3"), 1.0, 44100, &error), qPrintable(error));
    QVERIFY2(test::makeMp3(path("long.mp3"), 15.0, 44100, &error), qPrintable(error));
    QVERIFY(test::writeFile(path("broken.mp3"), QByteArray(3000, 'z')));
  }
  void cleanupTestCase() { server_.reset(); }

  void secondsDisplay_data() {
    QTest::addColumn<float>("ms");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("text");
    const float mpeg = 26.12245f;  // 1152 samples at 44100 Hz
    QTest::newRow("frame 1234") << mpeg << 1234 << "32 sec";
    QTest::newRow("frame 38: 992.65 rounds to 993") << mpeg << 38 << "0 sec";
    QTest::newRow("frame 39: 1018.78 rounds to 1019") << mpeg << 39 << "1 sec";
    QTest::newRow("frame 0") << mpeg << 0 << "0 sec";
    QTest::newRow("999.5 rounds up to 1000") << 999.5f << 1 << "1 sec";
    QTest::newRow("no piece") << 0.0f << 500 << "0 sec";
  }
  void secondsDisplay() {
    QFETCH(float, ms);
    QFETCH(int, frame);
    QFETCH(QString, text);
    QCOMPARE(media::mp3SecondsText(ms, frame), text);
  }

  void openCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("曲目") << "Command15";
    QTest::newRow("MP3欣赏") << "Command21";
    QTest::newRow("播   放 of the MP3 menu") << "mp3play";
  }
  void openCommands() {
    QFETCH(QString, command);
    test::ProgramFolder folder;
    Panel p = shownPanel();
    FileAnswer answer(path("short.mp3"));
    if (command == "mp3play")
      p.m->findChild<QAction*>(command)->trigger();
    else
      test::click(p.m, command);
    QCOMPARE(answer.requests.size(), 1);
    QCOMPARE(answer.requests.at(0).filters, QStringList{"MP3 Files(*.mp3)"});
    QCOMPARE(p.text("Text1"), QString("Open return: 0"));
    QVERIFY(p.player()->TrackFrames() > 30);
  }

  // A cancelled dialog leaves the panel as it was; a file the player cannot
  // open shows its code.
  void cancelAndFailure() {
    test::ProgramFolder folder;
    Panel p = shownPanel();
    {
      FileAnswer cancel(std::nullopt);
      test::click(p.m, "Command15");
      QCOMPARE(cancel.requests.size(), 1);
    }
    QCOMPARE(p.text("Text1"), app::HomePageAddress);
    QCOMPARE(p.text("Text2"), QString("0"));
    QCOMPARE(p.text("Text3"), QString("0"));
    QCOMPARE(p.scroll()->value(), 0);
    FileAnswer broken(path("broken.mp3"));
    test::click(p.m, "Command15");
    QVERIFY2(p.text("Text1").startsWith("Open return: -"), qPrintable(p.text("Text1")));
  }

  void playBeforeAnyFile() {
    test::ProgramFolder folder;
    Panel p = shownPanel();
    test::click(p.m, "Command16");
    QCOMPARE(p.text("Text1"), QString("Play return: -1"));
    QCOMPARE(p.scroll()->maximum(), 0);
  }

  // Play to the end: frame, seconds and scroll bar follow; the end event
  // shows "Thread ended" and leaves the last position.
  void playToTheEnd() {
    test::ProgramFolder folder;
    Panel p = shownPanel();
    FileAnswer answer(path("short.mp3"));
    test::click(p.m, "Command15");
    QSignalSpy ends(p.player(), &Mp3Play::ThreadEnd);
    test::click(p.m, "Command16");
    QCOMPARE(p.text("Text1"), QString("Play return: 0"));
    const int frames = p.player()->TrackFrames();
    QCOMPARE(p.scroll()->maximum(), frames);
    QTRY_VERIFY(p.scroll()->value() > 0);
    QVERIFY(ends.wait(5000));
    QCOMPARE(p.text("Text1"), QString("Thread ended"));
    QCOMPARE(p.text("Text2"), QString("%1 of %1").arg(frames));
    QCOMPARE(p.text("Text3"),
             media::mp3SecondsText(p.player()->FrameMilliseconds(), frames));
    QCOMPARE(p.text("Text3"), QString("1 sec"));
    QCOMPARE(p.scroll()->value(), frames);
  }

  // Pause and stop show their codes and leave the position boxes as they are.
  void pauseAndStop() {
    test::ProgramFolder folder;
    Panel p = shownPanel();
    openAndPlay(p, path("long.mp3"));
    QTRY_VERIFY(p.scroll()->value() >= 5);
    test::click(p.m, "Command13");
    QCOMPARE(p.text("Text1"), QString("Pause return: 0"));
    const QString frame = p.text("Text2"), seconds = p.text("Text3");
    const int value = p.scroll()->value();
    QVERIFY(frame.endsWith(QString(" of %1").arg(p.player()->TrackFrames())));
    test::settle(300);
    QCOMPARE(p.text("Text2"), frame);
    test::click(p.m, "Command14");
    QCOMPARE(p.text("Text1"), QString("Stop return: 0"));
    test::settle(300);
    QCOMPARE(p.text("Text2"), frame);
    QCOMPARE(p.text("Text3"), seconds);
    QCOMPARE(p.scroll()->value(), value);
  }

  // The user's move of the scroll bar seeks; the position display moves it
  // without seeking; a frame beyond the maximum puts it at the maximum.
  void scrollBar() {
    test::ProgramFolder folder;
    Panel p = shownPanel();
    openAndPlay(p, path("long.mp3"));
    test::click(p.m, "Command13");  // paused: the player holds its place
    QScrollBar* s = p.scroll();
    QVERIFY(s->maximum() > 500);
    const int held = p.player()->currentFrame();
    QVERIFY(held < 100);

    // A drag to 500 seeks once, where it is let go.
    s->setSliderDown(true);
    s->setSliderPosition(500);
    QCOMPARE(p.player()->currentFrame(), held);
    s->setSliderDown(false);
    QCOMPARE(s->value(), 500);
    QCOMPARE(p.player()->currentFrame(), 500);
    // An arrow click moves one step and seeks there.
    s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(p.player()->currentFrame(), 501);

    emit p.player()->PositionChange(300);
    QCOMPARE(s->value(), 300);
    QCOMPARE(p.text("Text2"), QString("300 of %1").arg(p.player()->TrackFrames()));
    QCOMPARE(p.player()->currentFrame(), 501);
    emit p.player()->PositionChange(100000);
    QCOMPARE(s->value(), s->maximum());
    QCOMPARE(p.player()->currentFrame(), 501);
  }

  // Play, the End key on the scroll bar, play, End again, play: each move to
  // the end shows the end, and the last play plays sound.
  void endKeyAndPlay() {
    test::ProgramFolder folder;
    Panel p = shownPanel();
    openAndPlay(p, path("long.mp3"));
    const int frames = p.player()->TrackFrames();
    const QString end = QString("%1 of %1").arg(frames);
    QScrollBar* s = p.scroll();
    s->setFocus();
    for (int round = 0; round < 2; ++round) {
      QTRY_VERIFY(s->value() >= 5);
      QTest::keyClick(s, Qt::Key_End);
      QCOMPARE(s->value(), frames);
      QTRY_COMPARE(p.text("Text2"), end);
      QCOMPARE(p.text("Text3"), media::mp3SecondsText(p.player()->FrameMilliseconds(), frames));
      test::click(p.m, "Command16");
      QCOMPARE(p.text("Text1"), QString("Play return: 0"));
    }
    // Sound goes out: the output takes the samples, and the position moves.
    QVERIFY(p.player()->isPlaying());
    const int from = p.player()->currentFrame();
    QTRY_VERIFY_WITH_TIMEOUT(p.player()->currentFrame() >= from + 20, 5000);
    QTRY_VERIFY(p.text("Text2") != end);
    test::click(p.m, "Command14");
  }

  // A piece of more than 32767 frames caps the scroll bar at 32767.
  void longPieceCapsTheScrollBar() {
    QString error;
    QVERIFY2(test::runFfmpeg({"-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "800",
                              "-c:a", "libmp3lame", "-b:a", "32k", path("huge.mp3")},
                             &error),
             qPrintable(error));
    test::ProgramFolder folder;
    Panel p = shownPanel();
    openAndPlay(p, path("huge.mp3"));
    QVERIFY(p.player()->TrackFrames() > 32767);
    QCOMPARE(p.scroll()->maximum(), 32767);
    emit p.player()->PositionChange(33000);
    QCOMPARE(p.scroll()->value(), 32767);
    QCOMPARE(p.text("Text2"), QString("33000 of %1").arg(p.player()->TrackFrames()));
    test::click(p.m, "Command14");
  }
};

PF16_TEST_MAIN(TestMp3Panel)
#include "tst_mp3panel.moc"
