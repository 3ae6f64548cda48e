#include "media/mp3play.h"

#include <mpg123.h>

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

#include "common/sharedlibrary.h"
#include "media/ffmpeg.h"

namespace pf16::media {

namespace {
// clang-format off
#define PF16_MPG123_FUNCTIONS(F)                                                                   \
  F(mpg123_init) F(mpg123_new) F(mpg123_delete) F(mpg123_param) F(mpg123_format_none)              \
  F(mpg123_rates) F(mpg123_format) F(mpg123_open) F(mpg123_close) F(mpg123_scan)                   \
  F(mpg123_getformat) F(mpg123_framelength) F(mpg123_tpf) F(mpg123_read) F(mpg123_seek_frame)
// clang-format on

struct Mpg123 {
  PF16_LIBRARY_FUNCTIONS(PF16_MPG123_FUNCTIONS)
};

// libmpg123, loaded and set up with the first piece opened; nullptr when it
// is missing or cannot be set up.
const Mpg123* mpg123() {
  static const LibraryFunctions<Mpg123> library(PF16_MPG123_LIBRARY);
  static const bool ok = library.functions() && library.functions()->mpg123_init() == MPG123_OK;
  return ok ? library.functions() : nullptr;
}
}  // namespace

struct Mp3Play::Decoder {
  mpg123_handle* mh = nullptr;
  ~Decoder() {
    if (mh) {
      mpg123()->mpg123_close(mh);
      mpg123()->mpg123_delete(mh);
    }
  }
};

// The decoded samples of the open piece, read by the audio output.
class Mp3Source : public QIODevice {
 public:
  Mp3Source(mpg123_handle* mh, int bytesPerFrame) : mh_(mh), align_(bytesPerFrame) {}
  void restart() {
    eof_ = false;
    delivered_ = 0;
  }
  bool atEnd() const override { return eof_; }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return eof_ ? 0 : 1 << 20; }
  qint64 delivered() const { return delivered_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (eof_) return 0;
    const size_t want = size_t(maxSize - maxSize % align_);
    size_t filled = 0;
    while (filled < want) {
      size_t done = 0;
      const int r = mpg123()->mpg123_read(mh_, reinterpret_cast<unsigned char*>(data) + filled,
                                          want - filled, &done);
      filled += done;
      if (r == MPG123_NEW_FORMAT || (r == MPG123_OK && done > 0)) continue;
      if (r != MPG123_OK || done == 0) {
        // The end of the piece, or a frame that cannot be decoded.
        eof_ = true;
        break;
      }
    }
    delivered_ += qint64(filled);
    return qint64(filled);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  mpg123_handle* mh_;
  int align_;
  bool eof_ = false;
  qint64 delivered_ = 0;
};

Mp3Play::Mp3Play(QObject* parent) : QObject(parent) {
  positionTimer_.setInterval(kPositionIntervalMs);
  connect(&positionTimer_, &QTimer::timeout, this, &Mp3Play::tick);
}

Mp3Play::~Mp3Play() { closeTrack(); }

void Mp3Play::closeTrack() {
  stopSink();
  // The audio output runs events as it goes: not in the middle of tearing
  // down a window, so it goes later.
  if (sink_) sink_->deleteLater();
  sink_.clear();
  source_.reset();
  dec_.reset();
  state_ = State::Closed;
  frames_ = 0;
  tpf_ = 0.0;
  pendingFrame_ = 0;
  startFrame_ = 0;
  restartOnPlay_ = true;
  lastReported_ = -1;
}

int Mp3Play::OpenTrack(const QString& path, const QString&) {
  closeTrack();
  const Mpg123* f = mpg123();
  if (!f) return kError;
  auto dec = std::make_unique<Decoder>();
  int err = MPG123_OK;
  dec->mh = f->mpg123_new(nullptr, &err);
  if (!dec->mh) return kError;
  f->mpg123_param(dec->mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Past damaged stretches of any length: look for the next frame to the end
  // of the file, not only within the next kilobyte.
  f->mpg123_param(dec->mh, MPG123_RESYNC_LIMIT, -1, 0.0);
  // 16-bit output at the piece's own rate and channels.
  f->mpg123_format_none(dec->mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  f->mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    f->mpg123_format(dec->mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);

  int rc = f->mpg123_open(dec->mh, QFile::encodeName(path).constData());
  if (rc != MPG123_OK) return rc < 0 ? rc : kError;
  // A full scan gives the exact frame count.
  rc = f->mpg123_scan(dec->mh);
  if (rc != MPG123_OK) return rc < 0 ? rc : kError;
  long rate = 0;
  int channels = 0, encoding = 0;
  rc = f->mpg123_getformat(dec->mh, &rate, &channels, &encoding);
  if (rc != MPG123_OK) return rc < 0 ? rc : kError;
  const off_t frames = f->mpg123_framelength(dec->mh);
  const double tpf = f->mpg123_tpf(dec->mh);
  if (frames <= 0 || tpf <= 0.0) return kError;
  f->mpg123_format_none(dec->mh);
  f->mpg123_format(dec->mh, rate, channels, encoding);

  format_ = QAudioFormat();
  format_.setSampleRate(int(rate));
  format_.setChannelCount(channels);
  format_.setSampleFormat(QAudioFormat::Int16);
  source_ = std::make_unique<Mp3Source>(dec->mh, 2 * channels);
  source_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  dec_ = std::move(dec);
  frames_ = int(std::min<off_t>(frames, INT32_MAX));
  tpf_ = tpf;
  state_ = State::Stopped;
  return kOk;
}

int Mp3Play::startAt(int frame) {
  stopSink();
  const off_t at = mpg123()->mpg123_seek_frame(dec_->mh, off_t(frame), SEEK_SET);
  if (at < 0) return int(at);
  // Each start has an output of its own: one that was started on an empty
  // source (a move to the end) or broke down is not trusted again.
  if (sink_) sink_->deleteLater();
  sink_.clear();
  ffmpeg();  // Qt Multimedia's backend runs on FFmpeg: loaded first, with its log silenced
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return kError;
  sink_ = new QAudioSink(device, format_);
  if (sink_->isNull()) {
    sink_->deleteLater();
    sink_.clear();
    return kError;
  }
  startFrame_ = int(at);
  source_->restart();
  sink_->start(source_.get());
  if (sink_->error() != QAudio::NoError) {
    sink_->stop();
    return kError;
  }
  restartOnPlay_ = false;
  endClock_.invalidate();
  state_ = State::Playing;
  positionTimer_.start();
  return kOk;
}

void Mp3Play::stopSink() {
  positionTimer_.stop();
  if (sink_) {
    const QSignalBlocker block(sink_.data());
    sink_->stop();
  }
}

int Mp3Play::PlayTrack() {
  switch (state_) {
    case State::Closed:
      return kError;
    case State::Playing:
      // An output that has stopped by itself is started again from there.
      if (sink_ && sink_->state() == QAudio::StoppedState) return startAt(currentFrame());
      return kOk;
    case State::Paused:
      if (!restartOnPlay_ && sink_) {
        sink_->resume();
        state_ = State::Playing;
        positionTimer_.start();
        return kOk;
      }
      [[fallthrough]];
    case State::Stopped:
      return startAt(pendingFrame_);
  }
  return kError;
}

int Mp3Play::PauseTrack() {
  if (state_ == State::Closed) return kError;
  if (state_ != State::Playing) return kOk;
  pendingFrame_ = currentFrame();
  if (sink_) sink_->suspend();
  positionTimer_.stop();
  state_ = State::Paused;
  return kOk;
}

int Mp3Play::StopTrack() {
  if (state_ == State::Closed) return kError;
  stopSink();
  state_ = State::Stopped;
  pendingFrame_ = 0;
  restartOnPlay_ = true;
  return kOk;
}

void Mp3Play::SeekFrame(int frame, int) {
  if (state_ == State::Closed) return;
  frame = std::clamp(frame, 0, frames_);
  pendingFrame_ = frame;
  switch (state_) {
    case State::Playing:
      // A move to the end ends the play, as its end does; elsewhere the play
      // goes on from there and reports it.
      if (frame >= frames_)
        finish();
      else
        startAt(frame);
      return;
    case State::Paused:
      // The paused output holds sound of the old place: start anew on play.
      stopSink();
      restartOnPlay_ = true;
      break;
    default:
      break;
  }
  // Not playing: the new place is where the next play begins.
  if (frame != lastReported_) {
    lastReported_ = frame;
    emit PositionChange(frame);
  }
}

int Mp3Play::TrackFrames() const { return frames_; }

float Mp3Play::FrameMilliseconds() const { return float(tpf_ * 1000.0); }

int Mp3Play::currentFrame() const {
  if (state_ != State::Playing || !sink_ || tpf_ <= 0.0) return pendingFrame_;
  const double played = double(sink_->processedUSecs()) / 1e6;
  const int f = startFrame_ + int(std::floor(played / tpf_));
  return std::clamp(f, 0, frames_);
}

void Mp3Play::tick() {
  if (state_ != State::Playing) return;
  const int f = currentFrame();
  if (f != lastReported_) {
    lastReported_ = f;
    emit PositionChange(f);
    if (state_ != State::Playing) return;  // a handler stopped or sought
  }
  // An output that broke down ends the play as the end of the piece does.
  if (sink_->state() == QAudio::StoppedState && sink_->error() != QAudio::NoError) {
    finish();
    return;
  }
  if (!source_->atEnd()) return;
  // All decoded: the piece has ended once the output has played what it got.
  const qint64 bytesPerSecond = qint64(format_.bytesForDuration(1000000));
  const qint64 deliveredUs = bytesPerSecond > 0 ? source_->delivered() * 1000000 / bytesPerSecond : 0;
  if (!endClock_.isValid()) endClock_.start();
  const bool drained = sink_->processedUSecs() >= deliveredUs - 1000 * kPositionIntervalMs;
  const qint64 bufferMs = bytesPerSecond > 0 ? sink_->bufferSize() * 1000 / bytesPerSecond : 0;
  if (drained || sink_->state() == QAudio::StoppedState ||
      endClock_.elapsed() > bufferMs + 1000)
    finish();
}

void Mp3Play::finish() {
  stopSink();
  state_ = State::Stopped;
  pendingFrame_ = 0;
  restartOnPlay_ = true;
  if (lastReported_ != frames_) {
    lastReported_ = frames_;
    emit PositionChange(frames_);
  }
  emit ThreadEnd();
}

}  // namespace pf16::media
