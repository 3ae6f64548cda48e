/*
 * Steps through the frames of a parsed movie and paints the current one. A step applies place and
 * remove operations to a display list keyed by depth; painting walks that list from the lowest
 * depth up, looks each character up in the movie's dictionary and draws it under the stage
 * transform. A step forward builds on the list as it stands, while a jump replays from frame 0, so
 * both must end in the same list. Painting leaves the list alone and changes no state but the
 * cache of tinted bitmaps.
 */
#include "media/swf/swfplayer.h"

#include <algorithm>
#include <cmath>

namespace pf16::swf {

namespace {
// The gradient square of a gradient fill, before its matrix.
constexpr double kGradientHalf = 16384;

void applyFill(QGradient& g, const FillStyle& f, const ColorTransform& cx) {
  QGradientStops stops;
  for (const GradientStop& s : f.stops) stops.append({s.position, cx.apply(s.color)});
  // QGradient wants its stops in ascending order; the stable sort keeps file order among stops at
  // the same position.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
  g.setStops(stops);
  g.setSpread(f.spread == 1 ? QGradient::ReflectSpread
                            : f.spread == 2 ? QGradient::RepeatSpread : QGradient::PadSpread);
}
}  // namespace

Player::Player(std::unique_ptr<Movie> movie) : movie_(std::move(movie)) {
  if (!movie_->frames.empty()) gotoFrame(0);
}

int Player::frameInterval() const {
  // The clamp keeps the division finite: a rate of 0 counts as 1 and gives 1000 ms, while 120
  // gives 8 ms.
  const double rate = std::clamp(movie_->frameRate, 1.0, 120.0);
  return std::max(1, int(std::lround(1000.0 / rate)));
}

void Player::gotoFrame(int n) {
  if (movie_->frames.empty()) return;
  n = std::clamp(n, 0, frameCount() - 1);
  const std::map<int, Placed> before = std::move(list_);
  list_.clear();
  for (int i = 0; i <= n; ++i) apply(movie_->frames[i]);
  // Before the first frame current_ is -1, which counts as a change even if the new list is empty
  // too.
  changed_ = current_ < 0 || list_ != before;
  current_ = n;
}

bool Player::nextFrame(bool loop) {
  if (frameCount() <= 1) return false;
  if (current_ + 1 < frameCount()) {
    const Frame& frame = movie_->frames[++current_];
    // A frame without operations can't alter the list, so the copy and the comparison are spared.
    if (frame.ops.empty()) {
      changed_ = false;
    } else {
      const std::map<int, Placed> before = list_;
      apply(frame);
      changed_ = list_ != before;
    }
    return true;
  }
  if (!loop) return false;
  gotoFrame(0);
  return true;
}

void Player::apply(const Frame& frame) {
  for (const DisplayOp& op : frame.ops) {
    if (op.kind == DisplayOp::Kind::Remove) {
      list_.erase(op.depth);
      continue;
    }
    auto it = list_.find(op.depth);
    // A plain placement replaces whatever stands at the depth, with defaults for the fields it
    // lacks. A move to an empty depth is handled as a placement too, provided it names a
    // character.
    if (!op.move || it == list_.end()) {
      if (!op.characterId) continue;
      Placed p;
      p.characterId = *op.characterId;
      p.matrix = op.matrix.value_or(QTransform());
      p.colorTransform = op.colorTransform.value_or(ColorTransform());
      p.clipDepth = op.clipDepth.value_or(0);
      list_[op.depth] = p;
      continue;
    }
    // A move changes just the fields it carries: with a matrix alone, the character, tint and clip
    // depth stay.
    Placed& p = it->second;
    if (op.characterId) p.characterId = *op.characterId;
    if (op.matrix) p.matrix = *op.matrix;
    if (op.colorTransform) p.colorTransform = *op.colorTransform;
    if (op.clipDepth) p.clipDepth = *op.clipDepth;
  }
}

QRectF Player::stageArea(const QRectF& area) const {
  const QRectF& st = movie_->stage;
  // The smaller ratio lets the whole stage fit. A 400 by 300 stage in an 800 by 800 area gets s =
  // 2 and 800 by 600, with 100 left above and below. The stage must have a positive width and
  // height, which readMovie checks.
  const double s = std::min(area.width() / st.width(), area.height() / st.height());
  const double w = st.width() * s, h = st.height() * s;
  return QRectF(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

void Player::render(QPainter& p, const QRectF& area, bool highQuality) const {
  p.save();
  const QTransform base = p.transform();
  p.fillRect(area, movie_->background);
  const QRectF sa = stageArea(area);
  if (sa.isEmpty()) {
    p.restore();
    return;
  }
  p.setClipRect(sa, Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing, highQuality);
  const double s = sa.width() / movie_->stage.width();
  // QTransform products apply from left to right: the stage's corner goes to the origin, then the
  // scale, then the move into the area.
  const QTransform stage = QTransform::fromTranslate(-movie_->stage.x(), -movie_->stage.y()) *
                           QTransform::fromScale(s, s) * QTransform::fromTranslate(sa.x(), sa.y());
  std::vector<std::pair<int, QPainterPath>> masks;
  for (const auto& [depth, obj] : list_) {
    // A mask with clip depth 5 covers objects up to and including depth 5; the walk goes upward,
    // so it can be dropped at the first depth beyond.
    std::erase_if(masks, [d = depth](const auto& m) { return m.first < d; });
    if (obj.clipDepth > 0) {
      // A mask is not painted itself. Its outline is stored without the base transform, because it
      // is set as a clip while the painter holds just that base.
      masks.emplace_back(obj.clipDepth, (obj.matrix * stage).map(outline(obj)));
      continue;
    }
    p.save();
    p.setTransform(base);
    for (const auto& m : masks) p.setClipPath(m.second, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, highQuality);
    draw(p, obj, stage * base);
    p.restore();
  }
  p.restore();
}

void Player::draw(QPainter& p, const Placed& obj, const QTransform& stage) const {
  const auto it = movie_->dictionary.find(obj.characterId);
  if (it == movie_->dictionary.end()) return;
  if (const auto* shape = std::get_if<Shape>(&it->second)) {
    p.setTransform(obj.matrix * stage);
    drawShape(p, *shape, obj.colorTransform);
  } else if (const auto* text = std::get_if<Text>(&it->second)) {
    p.setTransform(text->matrix * obj.matrix * stage);
    for (const auto& [path, color] : text->glyphs) p.fillPath(path, obj.colorTransform.apply(color));
  }
}

void Player::drawShape(QPainter& p, const Shape& shape, const ColorTransform& cx) const {
  const bool smoothAllowed = p.testRenderHint(QPainter::SmoothPixmapTransform);
  // The root of the determinant is the mean scale of the transform, used below to judge line
  // widths on the device.
  const double scale = std::sqrt(std::abs(p.transform().determinant()));
  for (const ShapeLayer& layer : shape.layers) {
    for (const auto& [path, f] : layer.fills) {
      if (f.kind == FillStyle::Kind::Bitmap) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, smoothAllowed && f.smooth);
        // A texture brush would tile, so a bitmap that doesn't repeat is drawn once as an image,
        // clipped to the path. The clip is set before the bitmap's matrix, as the path is in shape
        // coordinates.
        if (!f.repeat) {
          const QImage image = bitmap(f.bitmapId, cx);
          if (image.isNull()) continue;
          p.save();
          p.setClipPath(path, Qt::IntersectClip);
          p.setTransform(f.matrix * p.transform());
          p.drawImage(QPointF(0, 0), image);
          p.restore();
          continue;
        }
      }
      const QBrush brush = fillBrush(f, cx);
      if (brush.style() != Qt::NoBrush) p.fillPath(path, brush);
    }
    for (const auto& [path, l] : layer.lines) {
      QPen pen(cx.apply(l.color), l.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      // Lines thinner than one device pixel are drawn one pixel wide: width 20 at scale 0.04 would
      // come to 0.8.
      if (l.width * scale < 1) {
        pen.setCosmetic(true);
        pen.setWidthF(1);
      }
      p.strokePath(path, pen);
    }
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, smoothAllowed);
}

QBrush Player::fillBrush(const FillStyle& f, const ColorTransform& cx) const {
  switch (f.kind) {
    case FillStyle::Kind::Solid:
      return QBrush(cx.apply(f.color));
    case FillStyle::Kind::Linear:
    case FillStyle::Kind::Radial: {
      if (f.stops.empty()) return QBrush();
      QBrush brush;
      if (f.kind == FillStyle::Kind::Linear) {
        QLinearGradient g(-kGradientHalf, 0, kGradientHalf, 0);
        applyFill(g, f, cx);
        brush = QBrush(g);
      } else {
        QRadialGradient g(QPointF(0, 0), kGradientHalf, QPointF(f.focal * kGradientHalf, 0));
        applyFill(g, f, cx);
        brush = QBrush(g);
      }
      brush.setTransform(f.matrix);
      return brush;
    }
    case FillStyle::Kind::Bitmap: {
      const QImage image = bitmap(f.bitmapId, cx);
      if (image.isNull()) return QBrush();
      QBrush brush(image);
      brush.setTransform(f.matrix);
      return brush;
    }
  }
  return QBrush();
}

QImage Player::bitmap(int id, const ColorTransform& cx) const {
  const Bitmap* b = movie_->character<Bitmap>(id);
  if (!b) return {};
  if (cx.isIdentity()) return b->image;
  // One tinted copy is kept for each bitmap id; a different transform replaces it.
  auto it = tinted_.find(id);
  if (it == tinted_.end() || !(it->second.first == cx))
    it = tinted_.insert_or_assign(id, std::make_pair(cx, cx.apply(b->image))).first;
  return it->second.second;
}

QPainterPath Player::outline(const Placed& obj) const {
  QPainterPath out;
  out.setFillRule(Qt::OddEvenFill);
  const auto it = movie_->dictionary.find(obj.characterId);
  if (it == movie_->dictionary.end()) return out;
  // Fills alone form the mask, lines don't count. Text goes through its own matrix here, as it
  // does in draw.
  if (const auto* shape = std::get_if<Shape>(&it->second)) {
    for (const ShapeLayer& layer : shape->layers)
      for (const auto& f : layer.fills) out.addPath(f.first);
  } else if (const auto* text = std::get_if<Text>(&it->second)) {
    for (const auto& g : text->glyphs) out.addPath(text->matrix.map(g.first));
  }
  return out;
}

}  // namespace pf16::swf
