#pragma once
// The banner movie control of the main window (`ShockwaveFlash1`): plays a
// movie file in its area, looping, the stage scaled whole into the area
// ("ShowAll"). A missing or damaged file leaves it empty.
#include <QImage>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

namespace pf16::swf {
class Player;
struct Movie;
}

namespace pf16::media {

class ShockwaveFlash : public QWidget {
  Q_OBJECT
 public:
  enum class Quality { Low, High };

  explicit ShockwaveFlash(QWidget* parent = nullptr);
  ~ShockwaveFlash() override;

  // The "Movie" property: loads the file and, while playing, starts it at
  // its first frame.
  void setMovie(const QString& path);
  // The same, with the file read on a thread of its own: the control stays
  // empty until it has been read, then plays it.
  void setMovieInBackground(const QString& path);
  QString movie() const { return path_; }
  // True when a movie is loaded (the file was read as a movie).
  bool hasMovie() const { return player_ != nullptr; }
  // True while a file is being read in the background.
  bool isReading() const { return reader_ != nullptr; }

  void setPlaying(bool on);
  bool isPlaying() const { return playing_; }
  void setLoop(bool on);
  bool loop() const { return loop_; }
  void setQuality(Quality q);
  Quality quality() const { return quality_; }

  // Frames, 0-based; -1 and 0 with no movie.
  int currentFrame() const;
  int totalFrames() const;
  void gotoFrame(int frame);
  // The step the timer takes at the movie's frame rate.
  void nextFrame();
  int frameInterval() const { return timer_.interval(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateTimer();
  void play(std::unique_ptr<swf::Movie> movie);
  void stopReading();
  // The current frame drawn at the control's size: from memory when it was
  // drawn before, else drawn now and kept. Null when the frames are not kept
  // (the painter scales, or they would take too much memory).
  QImage cachedFrame(const QPainter& p);
  // The same at the size and quality of the kept frames; null when none are
  // kept or this one cannot be.
  QImage keptFrame();
  void clearCache();
  // Asks for the current frame to be painted: only where it differs from the
  // frame painted before, when both are kept frames.
  void showFrame();

  QString path_;
  std::unique_ptr<swf::Player> player_;
  QThread* reader_ = nullptr;
  std::unique_ptr<swf::Movie> read_;  // what the reader read
  // Frames already drawn, by frame index, all at one size and quality.
  struct FrameCache {
    QSize size;  // device pixels
    qreal ratio = 0;
    bool high = true;
    std::vector<QImage> frames;
    qint64 bytes = 0;
  } cache_;
  // The kept frame last painted or asked for; null when the control was
  // painted otherwise.
  QImage shown_;
  QTimer timer_;
  bool playing_ = true;
  bool loop_ = true;
  Quality quality_ = Quality::High;
};

}  // namespace pf16::media
