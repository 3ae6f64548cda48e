// An opened video brings its picture even when the player backend's threads
// are slow to fall asleep once they have decided to, as on a busy machine.
// This program has its own QWaitCondition::wait (the executable's symbols come
// first for every library): while `slowSleep` is on, it holds the backend's
// threads for a moment before they wait, so that wake-ups sent to them in
// that moment are lost, as the backend sends them without its lock.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <QAction>
#include <QAudioOutput>
#include <QDeadlineTimer>
#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWaitCondition>
#include <atomic>
#include <cstring>

#include "media/mediaplayer.h"
#include "media/videowindow.h"
#include "media_support.h"
#include "testenv.h"

using namespace pf16;
using media::VideoWindow;
using media::MediaPlayer;
using test::FileAnswer;

namespace {

std::atomic<bool> slowSleep{false};

// The backend's reader, decoder and renderer threads, by the names it gives.
bool backendThread() {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return std::strstr(name, "Demuxer") || std::strstr(name, "Decoder") ||
         std::strstr(name, "Render");
}

}  // namespace

bool QWaitCondition::wait(QMutex* mutex, QDeadlineTimer deadline) {
  using Wait = bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer);
  static const auto qtWait =
      reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer"));
  if (slowSleep && backendThread() && QRandomGenerator::global()->bounded(2))
    usleep(500 + QRandomGenerator::global()->bounded(3000));
  return qtWait(this, mutex, deadline);
}

class TestVideoStart : public QObject {
  Q_OBJECT
  std::unique_ptr<test::SoundServer> server_;
  QTemporaryDir dir_;
  QString path(const QString& name) const { return dir_.filePath(name); }

  // Valid pictures the player's sink has had.
  std::atomic<int> pictures_{0};

  VideoWindow* shownWindow() {
    VideoWindow* w = Forms::get<VideoWindow>();
    Forms::showModeless(w);
    connect(
        w->mediaPlayer()->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame& frame) {
          if (frame.isValid()) ++pictures_;
        },
        Qt::DirectConnection);
    return w;
  }
  bool pictureComes() {
    return QTest::qWaitFor([this] { return pictures_ > 0; }, 10000);
  }

 private slots:
  void initTestCase() {
    server_ = std::make_unique<test::SoundServer>();
    QVERIFY2(server_->running(), qPrintable(server_->error()));
    QString error;
    QVERIFY2(test::makeVideo(path("long.avi"), 20.0, &error), qPrintable(error));
  }
  void init() { slowSleep = true; }
  void cleanup() { slowSleep = false; }
  void cleanupTestCase() { server_.reset(); }

  // A file opened brings its picture, time after time.
  void opensWithPicture() {
    test::ProgramFolder folder;
    VideoWindow* w = shownWindow();
    QVERIFY(w->mediaPlayer()->player()->audioOutput());
    for (int round = 0; round < 4; ++round) {
      pictures_ = 0;
      {
        FileAnswer answer(path("long.avi"));
        w->findChild<QAction*>("MnuIteamopen")->trigger();
      }
      QVERIFY2(pictureComes(), qPrintable(QString("round %1").arg(round)));
    }
  }
};

PF16_TEST_MAIN(TestVideoStart)
#include "tst_videostart.moc"
