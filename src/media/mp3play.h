#pragma once
// The MP3 player component of the main window's MP3 panel: libmpg123 decodes
// (exact frame count, time per frame, seek by frame) and Qt's audio output
// plays the samples. Its events come on the event loop of the thread that
// owns it, one at a time between other events.
#include <QAudioFormat>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QAudioSink;

namespace pf16::media {

class Mp3Source;

class Mp3Play : public QObject {
  Q_OBJECT
 public:
  // Result codes: 0 for success, libmpg123's negative codes for failures.
  static constexpr int kOk = 0;
  static constexpr int kError = -1;  // MPG123_ERR

  explicit Mp3Play(QObject* parent = nullptr);
  ~Mp3Play() override;

  // Makes the file the open piece (stopping and closing any other); the second
  // text is reserved and ignored.
  int OpenTrack(const QString& path, const QString& reserved = QString());
  // Starts playing (from the start, from a sought frame, or on from a pause)
  // and returns at once.
  int PlayTrack();
  int PauseTrack();
  // Halts playing; the next play starts from the beginning.
  int StopTrack();
  // Moves the playing position to frame `frame`; the second number is the
  // same frame again and is not used.
  void SeekFrame(int frame, int frameAgain);
  // Length of the open piece in frames, 0 when none is open.
  int TrackFrames() const;
  // Milliseconds of sound per frame, 0 when none is open.
  float FrameMilliseconds() const;

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  // The frame being played now (frames played since the start of the piece).
  int currentFrame() const;

  // Milliseconds between position reports while playing.
  static constexpr int kPositionIntervalMs = 100;

 signals:
  void PositionChange(int frame);
  void ThreadEnd();

 private:
  enum class State { Closed, Stopped, Playing, Paused };
  void closeTrack();
  int startAt(int frame);
  void stopSink();
  void tick();
  void finish();

  struct Decoder;
  std::unique_ptr<Decoder> dec_;
  std::unique_ptr<Mp3Source> source_;
  QPointer<QAudioSink> sink_;
  QAudioFormat format_;
  State state_ = State::Closed;
  int frames_ = 0;
  double tpf_ = 0.0;        // seconds per frame
  int startFrame_ = 0;      // frame at which the sink started
  int pendingFrame_ = 0;    // where the next start begins
  bool restartOnPlay_ = true;
  int lastReported_ = -1;
  QTimer positionTimer_;
  QElapsedTimer endClock_;
};

}  // namespace pf16::media
