// Media on a machine without any audio output: the video still plays to its
// end by its own clock, and the MP3 player reports that it cannot play.
#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QTemporaryDir>

#include "media/mediaplayer.h"
#include "media/mp3play.h"
#include "media/videowindow.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;

class TestNoAudio : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    // A sound server that does not exist, before the first audio object.
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir_.filePath("none")));
    QVERIFY(QMediaDevices::audioOutputs().isEmpty());
    QString error;
    QVERIFY2(test::makeVideo(dir_.filePath("clip.avi"), 1.0, &error), qPrintable(error));
    QVERIFY2(test::makeMp3(dir_.filePath("tone.mp3"), 0.5, 44100, &error), qPrintable(error));
  }

  void videoPlaysToTheEnd() {
    test::ProgramFolder folder;
    auto* w = Forms::get<media::VideoWindow>();
    Forms::showModeless(w);
    media::MediaPlayer* p = w->mediaPlayer();
    QVERIFY(!p->player()->audioOutput());
    p->setVolume(-1000);  // the volume is kept all the same
    QCOMPARE(p->Volume(), -1000);
    p->setFileName(dir_.filePath("clip.avi"));
    QTRY_VERIFY(p->player()->hasVideo());
    QTRY_COMPARE_WITH_TIMEOUT(p->player()->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
  }

  void mp3CannotPlay() {
    media::Mp3Play player;
    QCOMPARE(player.OpenTrack(dir_.filePath("tone.mp3")), 0);
    QVERIFY(player.TrackFrames() > 0);
    QCOMPARE(player.PlayTrack(), media::Mp3Play::kError);
    QVERIFY(!player.isPlaying());
  }
};

PF16_TEST_MAIN(TestNoAudio)
#include "tst_noaudio.moc"
