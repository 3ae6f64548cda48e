#pragma once
// Plays a movie's frames: keeps the display list of the current frame and
// draws it, the stage scaled whole into an area ("ShowAll").
#include <QPainter>
#include <functional>
#include <map>
#include <optional>
#include <vector>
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
  // Whether render keeps what an object drew while it stays as it is from
  // one frame to the next, and shows the kept pixels instead of drawing it
  // anew (on by default). Off, every frame is drawn from its shapes.
  void setKeepLayers(bool on);

 private:
  struct Placed {
    int characterId = 0;
    QTransform matrix;
    ColorTransform colorTransform;
    int clipDepth = 0;
    bool operator==(const Placed&) const = default;
  };

  // One paint operation of an object: a path filled or stroked, or a
  // bitmap clipped to a path.
  struct Op {
    const QPainterPath* path = nullptr;
    QTransform transform;
    QBrush brush;
    QPen pen = QPen(Qt::NoPen);
    QImage image;
    QTransform imageMatrix;
    bool smooth = true;
    bool layerable() const;
  };
  struct Mask {
    int until = 0;  // the last depth it masks
    int depth = 0;
    Placed obj;
    bool operator==(const Mask&) const = default;
  };
  struct LayerKey {
    Placed obj;
    QTransform stage;
    bool highQuality = true;
    std::vector<Mask> masks;
    bool operator==(const LayerKey&) const = default;
  };
  // What one operation drew, on the device.
  struct Layer {
    QPoint at;
    QImage image;
  };
  struct Kept {
    LayerKey key;
    bool layered = false;  // whether it was tried
    std::optional<std::vector<Layer>> layers;
  };

  void apply(const Frame& frame);
  std::vector<Op> operations(const Placed& obj, const QTransform& stage, bool highQuality) const;
  static void paintOp(QPainter& p, const Op& op);
  // Where the operations can draw on the device, with a margin.
  static QRectF deviceReach(const std::vector<Op>& ops);
  // A mask's outline on the device: of the parts that reach into `reach`,
  // or whole without it.
  QPainterPath maskOutline(const Placed& obj, const QTransform& stage,
                           const std::optional<QRectF>& reach) const;
  std::optional<std::vector<Layer>> makeLayers(
      const std::vector<Op>& ops,
      const std::function<void(QPainter&, const std::vector<Op>&)>& paint, const QSize& size,
      const QRectF& stageArea, bool highQuality) const;
  QBrush fillBrush(const FillStyle& f, const ColorTransform& cx) const;
  QImage bitmap(int id, const ColorTransform& cx) const;

  std::unique_ptr<Movie> movie_;
  std::map<int, Placed> list_;  // by depth
  int current_ = -1;
  bool changed_ = true;
  // Bitmaps with a colour transform applied, kept while it stays the same.
  mutable std::map<int, std::pair<ColorTransform, QImage>> tinted_;
  // By depth, the objects as the last frame drew them.
  bool keepLayers_ = true;
  mutable std::map<int, Kept> kept_;
  mutable QImage scratch_;
};

}  // namespace pf16::swf
