#pragma once
// Plays a movie's frames: keeps the display list of the current frame and
// draws it, the stage scaled whole into an area ("ShowAll").
#include <QPainter>
#include <map>
#include <memory>

#include "media/swf/swfmovie.h"

namespace pf16::swf {

class Player {
 public:
  explicit Player(std::unique_ptr<Movie> movie);

  const Movie& movie() const { return *movie_; }
  int frameCount() const { return int(movie_->frames.size()); }
  int currentFrame() const { return current_; }
  // Milliseconds between frames at the movie's rate.
  int frameInterval() const;

  // Shows frame n (0-based), rebuilding the display list from the first frame.
  void gotoFrame(int n);
  // Goes on to the next frame; after the last one, back to the first when
  // looping. False when the frame stays as it is.
  bool nextFrame(bool loop);
  // Whether the last step (nextFrame or gotoFrame) changed what is drawn:
  // a frame that places, moves and removes nothing looks as the one before.
  bool changed() const { return changed_; }

  // Uniform scale, centred, the margins in the background colour.
  QRectF stageArea(const QRectF& area) const;
  void render(QPainter& p, const QRectF& area, bool highQuality) const;

 private:
  struct Placed {
    int characterId = 0;
    QTransform matrix;
    ColorTransform colorTransform;
    int clipDepth = 0;
    bool operator==(const Placed&) const = default;
  };

  void apply(const Frame& frame);
  void draw(QPainter& p, const Placed& obj, const QTransform& stage) const;
  void drawShape(QPainter& p, const Shape& shape, const ColorTransform& cx) const;
  QBrush fillBrush(const FillStyle& f, const ColorTransform& cx) const;
  QImage bitmap(int id, const ColorTransform& cx) const;
  QPainterPath outline(const Placed& obj) const;

  std::unique_ptr<Movie> movie_;
  std::map<int, Placed> list_;  // by depth
  int current_ = -1;
  bool changed_ = true;
  // Bitmaps with a colour transform applied, kept while it stays the same.
  mutable std::map<int, std::pair<ColorTransform, QImage>> tinted_;
};

}  // namespace pf16::swf
