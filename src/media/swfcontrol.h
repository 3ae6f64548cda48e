#pragma once
// The banner movie control of the main window (`ShockwaveFlash1`): plays a
// movie file in its area, looping, the stage scaled whole into the area
// ("ShowAll"). A missing or damaged file leaves it empty.
#include <QTimer>
#include <QWidget>
#include <memory>

namespace pf16::swf {
class Player;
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
  QString movie() const { return path_; }
  // True when a movie is loaded (the file was read as a movie).
  bool hasMovie() const { return player_ != nullptr; }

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

  QString path_;
  std::unique_ptr<swf::Player> player_;
  QTimer timer_;
  bool playing_ = true;
  bool loop_ = true;
  Quality quality_ = Quality::High;
};

}  // namespace pf16::media
