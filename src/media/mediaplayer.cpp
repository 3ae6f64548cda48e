#include "media/mediaplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QKeyEvent>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <algorithm>
#include <memory>
#include <cmath>

#include "media/ffmpeg.h"

namespace pf16::media {

namespace {

// The volume control's span; the property itself goes down to kMinVolume.
constexpr int kSliderMinVolume = -4000;
// How long a play from rest waits for its first picture before it wakes the
// backend's reader again, and how many times it does so.
constexpr int kPictureWait = 1000;
constexpr int kPictureNudges = 3;
// How often the time shown is brought up to date while playing.
constexpr int kClockRefresh = 200;

QString clock(qint64 ms) {
  const qint64 s = std::max<qint64>(ms, 0) / 1000;
  return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10,
                                                                          QLatin1Char('0'));
}

QToolButton* barButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                       const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A typed text as the player takes it: an existing or absolute path is a
// file; anything else is an address (a scheme of its own, or the web).
QUrl sourceUrl(const QString& text) {
  const QFileInfo info(text);
  if (info.isAbsolute() || info.exists()) return QUrl::fromLocalFile(info.absoluteFilePath());
  return QUrl::fromUserInput(text, QDir::currentPath(), QUrl::AssumeLocalFile);
}

// The local file a source names, empty for other addresses.
QString localFile(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : QString(); }

}  // namespace

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent) {
  setContextMenuPolicy(Qt::PreventContextMenu);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);

  // Qt Multimedia's backend runs on FFmpeg: loaded here first, with its log
  // silenced.
  ffmpeg();
  player_ = new QMediaPlayer(this);
  player_->setLoops(1);
  player_->setPlaybackRate(1.0);
  attachAudioOutput();

  picture_ = new QWidget(this);
  picture_->setObjectName(QStringLiteral("PictureArea"));
  video_ = new QVideoWidget(picture_);
  video_->setObjectName(QStringLiteral("Video"));
  video_->setAspectRatioMode(Qt::KeepAspectRatio);
  player_->setVideoOutput(video_);
  video_->setFocusPolicy(Qt::StrongFocus);
  video_->installEventFilter(this);

  controlBar_ = new QWidget(this);
  controlBar_->setObjectName(QStringLiteral("ControlBar"));
  controlBar_->setAutoFillBackground(true);
  controlBar_->setPalette(QWidget::style()->standardPalette());
  play_ = barButton(controlBar_, "PlayButton", QStyle::SP_MediaPlay, QStringLiteral("播放"));
  pause_ = barButton(controlBar_, "PauseButton", QStyle::SP_MediaPause, QStringLiteral("暂停"));
  stop_ = barButton(controlBar_, "StopButton", QStyle::SP_MediaStop, QStringLiteral("停止"));
  tracker_ = new QSlider(Qt::Horizontal, controlBar_);
  tracker_->setObjectName(QStringLiteral("PositionTracker"));
  tracker_->setTracking(false);  // a drag seeks once, where it is let go
  tracker_->setFocusPolicy(Qt::NoFocus);
  mute_ = barButton(controlBar_, "MuteButton", QStyle::SP_MediaVolume, QStringLiteral("静音"));
  mute_->setCheckable(true);
  volumeSlider_ = new QSlider(Qt::Horizontal, controlBar_);
  volumeSlider_->setObjectName(QStringLiteral("VolumeSlider"));
  volumeSlider_->setRange(kSliderMinVolume, 0);
  volumeSlider_->setSingleStep(100);
  volumeSlider_->setPageStep(500);
  volumeSlider_->setFixedWidth(60);
  volumeSlider_->setFocusPolicy(Qt::NoFocus);
  auto* bar = new QHBoxLayout(controlBar_);
  bar->setContentsMargins(2, 1, 2, 1);
  bar->setSpacing(2);
  bar->addWidget(play_);
  bar->addWidget(pause_);
  bar->addWidget(stop_);
  bar->addWidget(tracker_, 1);
  bar->addWidget(mute_);
  bar->addWidget(volumeSlider_);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusBar"));
  status_->setAutoFillBackground(true);
  status_->setPalette(QWidget::style()->standardPalette());
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);
  status_->setContentsMargins(4, 0, 4, 0);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(picture_, 1);
  column->addWidget(controlBar_);
  column->addWidget(status_);

  connect(play_, &QToolButton::clicked, this, [this] {
    // Played again from its start, the file has its sound again.
    if (player_->playbackState() == QMediaPlayer::StoppedState) reloadWithSound();
    startPlaying();
  });
  connect(pause_, &QToolButton::clicked, player_, &QMediaPlayer::pause);
  connect(stop_, &QToolButton::clicked, this, [this] {
    player_->stop();
    frameTime_ = -1;
  });
  // Only the user's moves reach these: the display updates them blocked.
  connect(tracker_, &QSlider::valueChanged, this, [this](int position) {
    // Moved back to where there is sound, the file has its sound again.
    if (position < soundEnd_) reloadWithSound();
    player_->setPosition(position);
    frameTime_ = -1;  // shown by the position until the picture there comes
  });
  connect(mute_, &QToolButton::toggled, this, [this](bool on) {
    if (audio_) audio_->setMuted(on);
    mute_->setIcon(style()->standardIcon(on ? QStyle::SP_MediaVolumeMuted
                                            : QStyle::SP_MediaVolume));
  });
  connect(volumeSlider_, &QSlider::valueChanged, this, &MediaPlayer::setVolume);
  connect(player_, &QMediaPlayer::playbackStateChanged, this, &MediaPlayer::updateStatus);
  connect(player_, &QMediaPlayer::playbackStateChanged, this, &MediaPlayer::restartClockWatch);
  connect(player_, &QMediaPlayer::positionChanged, this, &MediaPlayer::watchClock);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, &MediaPlayer::updateStatus);
  // An error stays shown until another source is opened, whatever states the
  // player reports after it.
  connect(player_, &QMediaPlayer::errorOccurred, this, [this] {
    failed_ = true;
    updateStatus();
  });
  connect(player_, &QMediaPlayer::durationChanged, this, &MediaPlayer::updateTracker);
  connect(player_, &QMediaPlayer::positionChanged, this, &MediaPlayer::updateTracker);
  // Queued even from this thread: the sink reports while it holds its lock,
  // and asking it for the size then would wait for ever.
  connect(video_->videoSink(), &QVideoSink::videoSizeChanged, this, &MediaPlayer::layoutPicture,
          Qt::QueuedConnection);
  connect(video_, &QVideoWidget::fullScreenChanged, this, [this](bool full) {
    if (!full && displaySize_ == kFullScreen) displaySize_ = sizeBeforeFullScreen_;
    layoutPicture();
  });

  pictureWatch_ = new QTimer(this);
  pictureWatch_->setSingleShot(true);
  pictureWatch_->setInterval(kPictureWait);
  connect(pictureWatch_, &QTimer::timeout, this, &MediaPlayer::watchFirstPicture);
  // Counted where the backend delivers them, so no picture of an earlier play
  // is counted late.
  connect(
      video_->videoSink(), &QVideoSink::videoFrameChanged, this,
      [this](const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        ++pictures_;
        frameTime_ = frame.startTime();
      },
      Qt::DirectConnection);

  clockTimer_ = new QTimer(this);
  clockTimer_->setInterval(kClockRefresh);
  connect(clockTimer_, &QTimer::timeout, this, &MediaPlayer::updateStatus);
  connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState st) {
    if (st == QMediaPlayer::PlayingState)
      clockTimer_->start();
    else
      clockTimer_->stop();
  });

  setVolume(volume_);
  updateTracker();
  updateStatus();
}

MediaPlayer::~MediaPlayer() {
  stopProbe();
  disconnect(video_->videoSink(), nullptr, this, nullptr);
  player_->stop();
  player_->setSource(QUrl());
  delete file_;
}

void MediaPlayer::attachAudioOutput() {
  // With no audio output at all the picture plays on by the clock alone.
  if (QMediaDevices::audioOutputs().isEmpty()) return;
  audio_ = new QAudioOutput(this);
  player_->setAudioOutput(audio_);
}

// A new source is looked at with FFmpeg's demuxers on a thread of its own
// first (an address may take its time to answer); what the backend would
// crash on is refused, with "无法播放", and the rest goes to the player. A
// source that FFmpeg cannot read at all goes to the player too, which reports
// its error; without FFmpeg itself nothing plays ("无法播放").
void MediaPlayer::setFileName(const QString& fileName) {
  fileName_ = fileName;
  stopProbe();
  player_->stop();
  giveSoundBack();
  failed_ = false;
  frameTime_ = -1;
  startMs_ = 0;
  QFile* previous = file_;
  file_ = nullptr;
  player_->setSource(QUrl());
  delete previous;  // the player has let go of it
  opening_ = !fileName.isEmpty();
  if (opening_) {
    const QUrl url = sourceUrl(fileName);
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    probeCancel_ = cancel;
    const quint64 generation = ++probeGeneration_;
    probe_ = std::thread([this, cancel, target, url, generation] {
      const ProbeResult result = probeMedia(target, cancel.get());
      if (cancel->load()) return;
      QMetaObject::invokeMethod(
          this, [this, generation, url, result] { probed(generation, url, result); },
          Qt::QueuedConnection);
    });
  }
  updateStatus();
}

void MediaPlayer::stopProbe() {
  if (probeCancel_) probeCancel_->store(true);
  probeCancel_.reset();
  if (probe_.joinable()) probe_.join();
  opening_ = false;
}

void MediaPlayer::probed(quint64 generation, const QUrl& url, const ProbeResult& result) {
  if (generation != probeGeneration_ || !opening_) return;
  if (probe_.joinable()) probe_.join();  // it has handed its result over
  probeCancel_.reset();
  opening_ = false;
  if (!result.ffmpegLoaded || (result.opened && !result.playable)) {
    failed_ = true;
    updateStatus();
    return;
  }
  startMs_ = result.startMs;
  openChecked(url);
}

void MediaPlayer::openChecked(const QUrl& url) {
  // A local file goes to the player as an open file: the backend cannot open
  // paths outside ASCII (Chinese names) by itself.
  auto file = std::make_unique<QFile>(localFile(url));
  if (!file->fileName().isEmpty() && file->open(QIODevice::ReadOnly)) {
    file_ = file.release();
    player_->setSourceDevice(file_, url);
  } else {
    player_->setSource(url);
  }
  startPlaying();
}

// Qt 6.4's FFmpeg backend wakes its file reader without a lock, and a wake-up
// that comes while the reader is just deciding to sleep is lost: the reader
// then sleeps for good, its decoders run dry, and neither picture nor sound
// comes. The start of a play from rest is where that happens (the reader is
// told to start while the decoders are waking it). So a play from rest is
// watched: while no picture comes (for a source with one) or the position
// stands (for sound alone), a pause and play wakes the sleeping reader again.
// A move to the playing position is no wake-up: some files (Matroska with AAC
// sound) end at once after a move made just as they start.
void MediaPlayer::startPlaying() {
  const bool fromRest = player_->playbackState() == QMediaPlayer::StoppedState ||
                        player_->mediaStatus() == QMediaPlayer::EndOfMedia;
  player_->play();
  if (!fromRest || player_->playbackState() != QMediaPlayer::PlayingState) return;
  frameTime_ = -1;
  picturesBefore_ = pictures_;
  positionBefore_ = player_->position();
  pictureNudges_ = 0;
  pictureWatch_->start();
}

void MediaPlayer::watchFirstPicture() {
  if (player_->playbackState() != QMediaPlayer::PlayingState) return;
  if (player_->hasVideo() ? pictures_ != picturesBefore_
                          : player_->position() != positionBefore_)
    return;
  if (++pictureNudges_ > kPictureNudges) return;
  player_->pause();
  player_->play();
  pictureWatch_->start();
}

// Qt 6.4's FFmpeg backend keeps its playing clock by the audio output while
// there is one. Once all the sound has been handed to the output (a sound
// track that ends before the picture does, or the sound of an MPEG file, whose
// clock starts at the sound's first sample while the pictures keep their
// later times), that clock goes on at a thousandth of its pace: each further
// picture waits one frame time more than the one before, and the end comes
// minutes later, or for a long tail never. The position shows it: having
// moved with the time, it creeps a millisecond a second while playing, twice
// running (the sound's own restarts after a pause or a move hold the clock
// for parts of a second, and then it runs again). Then the output
// has nothing left to play, and it is taken off for the rest of this play: the
// picture then keeps its own time to the end. The output is given back for
// the next file, and for a play from the start or a move back to where there
// is sound: the file is then loaded anew with it, as Qt 6.4 neither starts
// nor follows an output given to a file already loaded.
// A clock that never ran (a sound output slow to open) is left alone, and so
// are addresses, which may wait for data with the clock standing.
void MediaPlayer::watchClock(qint64 position) {
  if (soundEnd_ >= 0 || !audio_ || !file_ || !player_->hasVideo() ||
      player_->playbackState() != QMediaPlayer::PlayingState) {
    restartClockWatch();
    return;
  }
  if (clockSeen_.isValid()) {
    const qint64 wall = clockSeen_.elapsed();
    const qint64 moved = position - clockPosition_;
    if (moved < -100 || moved > 2 * wall + 1000) {
      clockRan_ = false;  // sought: watched anew
      clockCrept_ = 0;
    } else if (2 * moved >= wall) {
      clockRan_ = true;
      clockCrept_ = 0;
    } else if (moved >= 0 && wall >= 800 && 100 * moved < wall) {
      // Creeping: a thousandth of the pace gives one millisecond a second.
      if (clockRan_ && ++clockCrept_ >= 2) {
        soundEnd_ = position;
        restartClockWatch();
        player_->setAudioOutput(nullptr);
        return;
      }
    } else {
      clockCrept_ = 0;
    }
  }
  clockSeen_.start();
  clockPosition_ = position;
}

void MediaPlayer::restartClockWatch() {
  clockSeen_.invalidate();
  clockRan_ = false;
  clockCrept_ = 0;
}

void MediaPlayer::giveSoundBack() {
  if (soundEnd_ < 0) return;
  soundEnd_ = -1;
  player_->setAudioOutput(audio_);
}

void MediaPlayer::reloadWithSound() {
  if (soundEnd_ < 0 || !file_) return;
  const QMediaPlayer::PlaybackState state = player_->playbackState();
  const qint64 position = player_->position();
  player_->stop();
  giveSoundBack();
  player_->setSourceDevice(file_, player_->source());
  frameTime_ = -1;
  if (state == QMediaPlayer::StoppedState) return;
  player_->setPosition(position);
  if (state == QMediaPlayer::PlayingState)
    startPlaying();
  else
    player_->pause();
}

void MediaPlayer::setDisplaySize(int size) {
  if (size != kHalfSize && size != kFullScreen && size != kFitted) return;
  if (size == displaySize_) return;
  if (size == kFullScreen) {
    sizeBeforeFullScreen_ = displaySize_;
    displaySize_ = size;
    video_->setFullScreen(true);
    video_->setFocus();
    return;
  }
  displaySize_ = size;
  if (video_->isFullScreen()) video_->setFullScreen(false);
  layoutPicture();
}

// Esc on the full-screen picture leaves it.
bool MediaPlayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == video_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && video_->isFullScreen()) {
    leaveFullScreen();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void MediaPlayer::leaveFullScreen() {
  if (displaySize_ == kFullScreen) setDisplaySize(sizeBeforeFullScreen_);
}

double MediaPlayer::gainOf(int volume) { return std::pow(10.0, volume / 2000.0); }

void MediaPlayer::setVolume(int volume) {
  volume_ = std::clamp(volume, kMinVolume, 0);
  if (audio_) audio_->setVolume(float(gainOf(volume_)));
  const QSignalBlocker block(volumeSlider_);
  volumeSlider_->setValue(std::max(volume_, kSliderMinVolume));
}

QRect MediaPlayer::pictureArea() const { return picture_->rect(); }

QString MediaPlayer::statusText() const { return status_->text(); }

void MediaPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutPicture();
}

// The picture within its area: fitted, or half the video's own size centred.
void MediaPlayer::layoutPicture() {
  if (video_->isFullScreen()) return;
  const QRect area = picture_->rect();
  const QSize own = video_->videoSink()->videoSize();
  if (displaySize_ == kHalfSize && own.isValid() && !own.isEmpty()) {
    QRect r(QPoint(0, 0), own / 2);
    r.moveCenter(area.center());
    video_->setGeometry(r);
  } else {
    video_->setGeometry(area);
  }
}

void MediaPlayer::updateTracker() {
  const QSignalBlocker block(tracker_);
  tracker_->setRange(0, int(std::min<qint64>(player_->duration(), INT32_MAX)));
  if (!tracker_->isSliderDown()) tracker_->setValue(int(player_->position()));
  tracker_->setEnabled(player_->isSeekable());
  updateStatus();
}

// The picture's own time where a picture of this play is shown (the sound's
// clock, which the position follows, can stand or run on by itself at the
// end of a file), as a time from the source's start; within the length.
qint64 MediaPlayer::shownPosition() const {
  const qint64 length = player_->duration();
  if (player_->mediaStatus() == QMediaPlayer::EndOfMedia && length > 0) return length;
  qint64 position = player_->position();
  const qint64 picture = frameTime_;
  if (picture >= 0 && player_->hasVideo() &&
      player_->playbackState() != QMediaPlayer::StoppedState)
    position = picture / 1000 - startMs_;
  if (length > 0) position = std::min(position, length);
  return std::max<qint64>(position, 0);
}

void MediaPlayer::updateStatus() {
  QString state;
  if (failed_ || player_->error() != QMediaPlayer::NoError) {
    state = QStringLiteral("无法播放");
  } else if (opening_) {
    state = QStringLiteral("正在打开…");
  } else {
    switch (player_->mediaStatus()) {
      case QMediaPlayer::NoMedia:
        state = QStringLiteral("就绪");
        break;
      case QMediaPlayer::LoadingMedia:
        state = QStringLiteral("正在打开…");
        break;
      case QMediaPlayer::StalledMedia:
      case QMediaPlayer::BufferingMedia:
        state = QStringLiteral("正在缓冲…");
        break;
      case QMediaPlayer::EndOfMedia:
        state = QStringLiteral("播放完毕");
        break;
      case QMediaPlayer::InvalidMedia:
        state = QStringLiteral("无法播放");
        break;
      default:
        switch (player_->playbackState()) {
          case QMediaPlayer::PlayingState:
            state = QStringLiteral("正在播放");
            break;
          case QMediaPlayer::PausedState:
            state = QStringLiteral("已暂停");
            break;
          case QMediaPlayer::StoppedState:
            state = QStringLiteral("已停止");
            break;
        }
    }
  }
  // The length where the source gives one; the position alone where not.
  if (player_->duration() > 0)
    state += QStringLiteral("    ") + clock(shownPosition()) + QStringLiteral(" / ") +
             clock(player_->duration());
  else if (!failed_ && !opening_ && player_->playbackState() != QMediaPlayer::StoppedState)
    state += QStringLiteral("    ") + clock(shownPosition());
  status_->setText(state);
}

}  // namespace pf16::media
