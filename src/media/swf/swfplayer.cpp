/*
 * Replays a movie's frames into a display list keyed by depth and paints that list into an area
 * with QPainter. gotoFrame and nextFrame feed the frames' operations to apply, which edits list_,
 * and set changed_ by comparing the list before and after. render walks list_ in depth order,
 * turns an object into paint operations on device coordinates and draws them, or copies pixels
 * kept from earlier calls. The const drawing methods share mutable caches: kept_ for drawn
 * objects, scratch_ for making their pictures and tinted_ for recoloured bitmaps.
 */
#include "media/swf/swfplayer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pf16::swf {

namespace {
// The gradient square of a gradient fill, before its matrix.
constexpr double kGradientHalf = 16384;

// Tints the stops one by one, then orders them by position, since Qt expects ascending stops. The
// sort is stable so that two stops at the same position, which make a hard colour edge, keep their
// order.
void applyFill(QGradient& g, const FillStyle& f, const ColorTransform& cx) {
  QGradientStops stops;
  for (const GradientStop& s : f.stops) stops.append({s.position, cx.apply(s.color)});
  std::stable_sort(stops.begin(), stops.end(),
                   [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
  g.setStops(stops);
  g.setSpread(f.spread == 1 ? QGradient::ReflectSpread
                            : f.spread == 2 ? QGradient::RepeatSpread : QGradient::PadSpread);
}
}  // namespace

// The movie must not be null. One without frames leaves current_ at -1 and the list empty.
Player::Player(std::unique_ptr<Movie> movie) : movie_(std::move(movie)) {
  if (!movie_->frames.empty()) gotoFrame(0);
}

// The clamp keeps a rate of 0 from dividing by zero: it counts as 1 and gives 1000 ms. A rate of
// 12 gives 83 ms, and 120 or more gives 8 ms.
int Player::frameInterval() const {
  const double rate = std::clamp(movie_->frameRate, 1.0, 120.0);
  return std::max(1, int(std::lround(1000.0 / rate)));
}

// Frames hold only changes, so frame n is reached by applying frames 0 to n onto an empty list.
// The old list is set aside to tell whether the picture differs; the first call counts as a change
// whatever the frame holds.
void Player::gotoFrame(int n) {
  if (movie_->frames.empty()) return;
  n = std::clamp(n, 0, frameCount() - 1);
  const std::map<int, Placed> before = std::move(list_);
  list_.clear();
  for (int i = 0; i <= n; ++i) apply(movie_->frames[i]);
  changed_ = current_ < 0 || list_ != before;
  current_ = n;
}

// A movie of one frame returns false even when looping. When false is returned, changed_ keeps its
// value from the last step.
bool Player::nextFrame(bool loop) {
  if (frameCount() <= 1) return false;
  if (current_ + 1 < frameCount()) {
    const Frame& frame = movie_->frames[++current_];
    // A frame without operations skips copying and comparing the list. One with operations may
    // still end as unchanged, for instance when it sets a matrix to the value it already had.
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
    // A place without move, or a move at an empty depth, builds a new object, with defaults for
    // whatever the operation leaves out. Without a character id there is nothing to build, so it
    // is skipped.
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
    // A move overwrites just the fields it carries: one with only a new character id swaps the
    // character and keeps its matrix, colours and clip depth.
    Placed& p = it->second;
    if (op.characterId) p.characterId = *op.characterId;
    if (op.matrix) p.matrix = *op.matrix;
    if (op.colorTransform) p.colorTransform = *op.colorTransform;
    if (op.clipDepth) p.clipDepth = *op.clipDepth;
  }
}

// The smaller of the two ratios makes the whole stage fit. A stage of 8000 by 4000 in an area of
// 400 by 400 gives a scale of 0.05, so 400 by 200, placed 100 below the top.
QRectF Player::stageArea(const QRectF& area) const {
  const QRectF& st = movie_->stage;
  const double s = std::min(area.width() / st.width(), area.height() / st.height());
  const double w = st.width() * s, h = st.height() * s;
  return QRectF(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

// Kept layers are dropped on either setting, so the next render starts anew.
void Player::setKeepLayers(bool on) {
  keepLayers_ = on;
  kept_.clear();
}

void Player::render(QPainter& p, const QRectF& area, bool highQuality) const {
  p.save();
  const QTransform base = p.transform();
  // Layers are kept only where they are shown pixel for pixel: a painter
  // without clip or transform on a picture of the format they are made in.
  const QPaintDevice* device = p.device();
  const bool keep = keepLayers_ && device && device->devType() == QInternal::Image &&
                    static_cast<const QImage*>(device)->format() ==
                        QImage::Format_ARGB32_Premultiplied &&
                    device->devicePixelRatio() == 1 && p.deviceTransform().isIdentity() &&
                    !p.hasClipping();
  if (!keep) kept_.clear();
  // The background is filled before the clip is set, so it covers the margins too; objects are
  // then confined to the stage.
  p.fillRect(area, movie_->background);
  const QRectF sa = stageArea(area);
  if (sa.isEmpty()) {
    p.restore();
    return;
  }
  p.setClipRect(sa, Qt::IntersectClip);
  p.setRenderHint(QPainter::Antialiasing, highQuality);
  const double s = sa.width() / movie_->stage.width();
  // Qt applies the left factor first: the stage's corner goes to the origin, then the scale, then
  // the move to its place in the area.
  const QTransform stage = QTransform::fromTranslate(-movie_->stage.x(), -movie_->stage.y()) *
                           QTransform::fromScale(s, s) * QTransform::fromTranslate(sa.x(), sa.y());
  std::vector<Mask> masks;
  std::map<int, QPainterPath> maskPaths;  // the masks' outlines on the device
  std::set<int> drawn;
  for (const auto& [depth, obj] : list_) {
    // A mask at depth 2 with clipDepth 5 clips depths 3 to 5 and is dropped on reaching 6. The
    // mask object itself is not drawn.
    std::erase_if(masks, [d = depth](const Mask& m) { return m.until < d; });
    if (obj.clipDepth > 0) {
      masks.push_back({obj.clipDepth, depth, obj});
      continue;
    }
    const std::vector<Op> ops = operations(obj, stage * base, highQuality);
    // Draws operations onto a painter in the state of the movie's painter:
    // stage clip, the masks, the quality. With layers kept, a mask clips with
    // only the parts of its outline that reach the object: the others add
    // nothing to the coverage where the object is.
    const QRectF reach = keep ? deviceReach(ops) : QRectF();
    auto paint = [&](QPainter& q, const std::vector<Op>& ops) {
      q.save();
      q.setTransform(base);
      for (const Mask& m : masks) {
        if (keep) {
          q.setClipPath(maskOutline(m.obj, stage, reach), Qt::IntersectClip);
          continue;
        }
        // Without kept layers the whole outline is used, so it is built once per render and shared
        // by the objects under the mask.
        auto [path, made] = maskPaths.try_emplace(m.depth);
        if (made) path->second = maskOutline(m.obj, stage, std::nullopt);
        q.setClipPath(path->second, Qt::IntersectClip);
      }
      q.setRenderHint(QPainter::SmoothPixmapTransform, highQuality);
      for (const Op& op : ops) paintOp(q, op);
      q.restore();
    };
    if (!keep) {
      paint(p, ops);
      continue;
    }
    drawn.insert(depth);
    // The key holds what the object's pixels depend on, the active masks included, so a moved mask
    // also makes the kept picture stale.
    LayerKey key{obj, stage * base, highQuality, masks};
    Kept& kept = kept_[depth];
    if (!(kept.key == key)) {
      // Changed since the last frame: drawn, and kept once it stays.
      kept = Kept{key, false, {}};
      paint(p, ops);
      continue;
    }
    // The second render with the same key makes the layers and later ones reuse them; an object
    // that changes on every frame never pays for them. The flag is set even if no layers result,
    // so the attempt isn't repeated until the key changes.
    if (!kept.layered) {
      kept.layered = true;
      if (std::all_of(ops.begin(), ops.end(), [](const Op& op) { return op.layerable(); }))
        kept.layers = makeLayers(ops, paint, QSize(device->width(), device->height()), sa, highQuality);
      else
        kept.layers.reset();
    }
    if (!kept.layers) {
      paint(p, ops);
      continue;
    }
    // Layers hold device pixels with masks already applied, so they are drawn with no transform
    // and no mask clip.
    p.save();
    p.setTransform(QTransform());
    for (const Layer& l : *kept.layers) p.drawImage(l.at, l.image);
    p.restore();
  }
  // Forgets depths where nothing was drawn this time, which frees the pictures of removed objects.
  std::erase_if(kept_, [&](const auto& k) { return !drawn.count(k.first); });
  p.restore();
}

// Each operation drawn alone onto a clear picture in the movie painter's
// state, cut to the pixels it touched. A solid fill drawn onto a clear
// picture gives the colour times its coverage, and that blended onto the
// frame is what the fill itself would have given there.
std::optional<std::vector<Player::Layer>> Player::makeLayers(
    const std::vector<Op>& ops,
    const std::function<void(QPainter&, const std::vector<Op>&)>& paint, const QSize& size,
    const QRectF& stageArea, bool highQuality) const {
  // scratch_ must be fully clear between operations: it is zeroed when allocated and wiped after
  // use below. If it can't be allocated, the caller paints directly.
  if (scratch_.size() != size) {
    scratch_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (scratch_.isNull()) return std::nullopt;
    scratch_.fill(0);
  }
  std::vector<Layer> layers;
  for (const Op& op : ops) {
    {
      // The inner block ends the painter before the pixels are read.
      QPainter q(&scratch_);
      q.setClipRect(stageArea);
      q.setRenderHint(QPainter::Antialiasing, highQuality);
      paint(q, {op});
    }
    // Finds the box of nonzero pixels; in a premultiplied format a fully transparent pixel is
    // zero. bottom stays -1 if nothing was touched, and the operation then gives no layer.
    int top = size.height(), bottom = -1, left = size.width(), right = -1;
    for (int y = 0; y < size.height(); ++y) {
      const auto* line = reinterpret_cast<const quint32*>(scratch_.constScanLine(y));
      int x0 = 0;
      while (x0 < size.width() && !line[x0]) ++x0;
      if (x0 == size.width()) continue;
      // Needs no bounds check, as x0 has already found a nonzero pixel in this row.
      int x1 = size.width() - 1;
      while (!line[x1]) --x1;
      top = std::min(top, y);
      bottom = y;
      left = std::min(left, x0);
      right = std::max(right, x1);
    }
    if (bottom < 0) continue;
    // Both corners are inclusive: left 10 and right 14 make a width of 5.
    const QRect touched(QPoint(left, top), QPoint(right, bottom));
    layers.push_back({touched.topLeft(), scratch_.copy(touched)});
    // copy made a separate picture, so wiping the touched box leaves the layer intact.
    for (int y = top; y <= bottom; ++y)
      std::fill_n(reinterpret_cast<quint32*>(scratch_.scanLine(y)) + left, touched.width(), 0u);
  }
  return layers;
}

// The operations point at paths inside movie_'s dictionary, so they must not outlive the movie. An
// unknown id, or a character that is a bare bitmap or font, gives an empty list.
std::vector<Player::Op> Player::operations(const Placed& obj, const QTransform& stage,
                                           bool highQuality) const {
  std::vector<Op> ops;
  const auto it = movie_->dictionary.find(obj.characterId);
  if (it == movie_->dictionary.end()) return ops;
  if (const auto* shape = std::get_if<Shape>(&it->second)) {
    const QTransform t = obj.matrix * stage;
    const double scale = std::sqrt(std::abs(t.determinant()));
    const ColorTransform& cx = obj.colorTransform;
    for (const ShapeLayer& layer : shape->layers) {
      for (const auto& [path, f] : layer.fills) {
        Op op;
        op.path = &path;
        op.transform = t;
        op.smooth = highQuality && f.smooth;
        if (f.kind == FillStyle::Kind::Bitmap && !f.repeat) {
          op.image = bitmap(f.bitmapId, cx);
          if (op.image.isNull()) continue;
          op.imageMatrix = f.matrix;
          ops.push_back(std::move(op));
          continue;
        }
        op.brush = fillBrush(f, cx);
        // fillBrush returns an empty brush for a gradient without stops or a missing bitmap; such
        // a fill is left out.
        if (op.brush.style() != Qt::NoBrush) ops.push_back(std::move(op));
      }
      for (const auto& [path, l] : layer.lines) {
        Op op;
        op.path = &path;
        op.transform = t;
        op.smooth = highQuality;
        op.pen = QPen(cx.apply(l.color), l.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // A line thinner than one device pixel is drawn one pixel wide whatever the transform.
        // Width 20 at scale 0.04 would be 0.8 pixels, so it is raised; at 0.1 it stays 2. Width 0
        // ends up here at any scale.
        if (l.width * scale < 1) {
          op.pen.setCosmetic(true);
          op.pen.setWidthF(1);
        }
        ops.push_back(std::move(op));
      }
    }
  } else if (const auto* text = std::get_if<Text>(&it->second)) {
    const QTransform t = text->matrix * obj.matrix * stage;
    for (const auto& [path, color] : text->glyphs) {
      Op op;
      op.path = &path;
      op.transform = t;
      op.smooth = highQuality;
      op.brush = QBrush(obj.colorTransform.apply(color));
      ops.push_back(std::move(op));
    }
  }
  return ops;
}

// Errs on the large side: control points enclose their curve, and the margin adds the full pen
// width rather than half. A pen of 40 at scale 0.05 gives a margin of 4.
QRectF Player::deviceReach(const std::vector<Op>& ops) {
  QRectF r;
  for (const Op& op : ops) {
    double margin = 2;
    if (op.pen.style() != Qt::NoPen)
      margin += op.pen.isCosmetic()
                    ? op.pen.widthF()
                    : op.pen.widthF() * std::sqrt(std::abs(op.transform.determinant()));
    r |= op.transform.mapRect(op.path->controlPointRect()).adjusted(-margin, -margin, margin, margin);
  }
  return r;
}

// Only fills and glyphs form the outline; a shape's lines do not mask. An unknown character gives
// an empty outline.
QPainterPath Player::maskOutline(const Placed& obj, const QTransform& stage,
                                 const std::optional<QRectF>& reach) const {
  auto reaches = [&reach](const QRectF& part) { return !reach || part.intersects(*reach); };
  QPainterPath out;
  out.setFillRule(Qt::OddEvenFill);
  const QTransform t = obj.matrix * stage;
  const auto it = movie_->dictionary.find(obj.characterId);
  if (it == movie_->dictionary.end()) return out;
  if (const auto* shape = std::get_if<Shape>(&it->second)) {
    for (const ShapeLayer& layer : shape->layers)
      for (const auto& f : layer.fills)
        if (reaches(t.mapRect(f.first.controlPointRect()))) out.addPath(t.map(f.first));
  } else if (const auto* text = std::get_if<Text>(&it->second)) {
    const QTransform glyphs = text->matrix * t;
    for (const auto& g : text->glyphs)
      if (reaches(glyphs.mapRect(g.first.controlPointRect())))
        out.addPath(t.map(text->matrix.map(g.first)));
  }
  return out;
}

bool Player::Op::layerable() const {
  // Fills and strokes in one solid colour: each pixel is blended once.
  if (!image.isNull()) return false;
  if (pen.style() != Qt::NoPen) return !pen.isCosmetic() && pen.brush().style() == Qt::SolidPattern;
  return brush.style() == Qt::SolidPattern;
}

void Player::paintOp(QPainter& p, const Op& op) {
  // Replaces the painter's transform rather than adding to it, as op.transform already includes
  // the painter's own.
  p.setTransform(op.transform);
  p.setRenderHint(QPainter::SmoothPixmapTransform, op.smooth);
  if (!op.image.isNull()) {
    p.save();
    // The clip is set while the shape's transform is active, before the bitmap's matrix is put in
    // front of it. Restoring removes the clip before the next operation.
    p.setClipPath(*op.path, Qt::IntersectClip);
    p.setTransform(op.imageMatrix * p.transform());
    p.drawImage(QPointF(0, 0), op.image);
    p.restore();
  } else if (op.pen.style() != Qt::NoPen) {
    p.strokePath(*op.path, op.pen);
  } else {
    p.fillPath(*op.path, op.brush);
  }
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
        // The focal point is a fraction of the radius: 0.5 puts it at x = 8192.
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

// Holds one tinted copy per bitmap, so asking for another transform replaces it. An untinted
// bitmap is returned without an entry, and an id that is no bitmap gives a null image.
QImage Player::bitmap(int id, const ColorTransform& cx) const {
  const Bitmap* b = movie_->character<Bitmap>(id);
  if (!b) return {};
  if (cx.isIdentity()) return b->image;
  auto it = tinted_.find(id);
  if (it == tinted_.end() || !(it->second.first == cx))
    it = tinted_.insert_or_assign(id, std::make_pair(cx, cx.apply(b->image))).first;
  return it->second.second;
}


}  // namespace pf16::swf
