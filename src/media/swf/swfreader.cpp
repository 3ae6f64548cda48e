// Reader of movie files: the header (plain or zlib-compressed), the tag
// stream, and the definitions the player draws. Every read is bounds-checked;
// a read past the end marks the reader bad and yields zeros.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <unordered_map>

#include "media/swf/swfmovie.h"
#include "media/swf/swfzlib.h"

namespace pf16::swf {

namespace {

// Tag codes as they stand in the upper ten bits of a tag header. Parser::run handles the end and
// show-frame codes itself and hands the rest to Parser::tag.
enum Tag {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kPlaceObject = 4,
  kRemoveObject = 5,
  kDefineBits = 6,
  kJpegTables = 8,
  kSetBackgroundColor = 9,
  kDefineFont = 10,
  kDefineText = 11,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineShape2 = 22,
  kPlaceObject2 = 26,
  kRemoveObject2 = 28,
  kDefineShape3 = 32,
  kDefineText2 = 33,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineFont2 = 48,
  kDefineFont3 = 75,
};

// A cursor over bytes it doesn't own, so the buffer must outlive it. Whole-byte reads are
// little-endian and first drop leftover bits; bit reads take the highest bit first. Once bad it
// stays bad, so callers can read several fields and check once at the end.
class Reader {
 public:
  Reader(const uchar* data, qsizetype size) : d_(data), n_(size) {}

  bool bad() const { return bad_; }
  qsizetype pos() const { return pos_; }
  qsizetype size() const { return n_; }
  // A bad reader reports nothing left, which ends loops that run on this count.
  qsizetype remaining() const { return bad_ ? 0 : n_ - pos_; }
  // pos_ already lies past the byte being split, so forgetting its unread bits is enough to reach
  // the next whole byte.
  void align() { bits_ = 0; }

  quint8 u8() {
    align();
    if (!need(1)) return 0;
    return d_[pos_++];
  }
  quint16 u16() {
    align();
    if (!need(2)) return 0;
    const quint16 v = quint16(d_[pos_] | (d_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  qint16 s16() { return qint16(u16()); }
  quint32 u32() {
    // Two statements fix the order of the reads; within one expression the compiler could take the
    // high half first.
    const quint32 lo = u16();
    const quint32 hi = u16();
    return lo | (hi << 16);
  }
  QByteArray bytes(qsizetype len) {
    align();
    if (len < 0 || !need(len)) return {};
    QByteArray out(reinterpret_cast<const char*>(d_ + pos_), len);
    pos_ += len;
    return out;
  }
  QByteArray rest() { return bytes(remaining()); }
  void skipString() {
    while (!bad_ && u8() != 0) {
    }
  }
  // A reader over the next len bytes; this one moves past them.
  Reader sub(qsizetype len) {
    // This reader moves past the whole block however little of it the new reader uses, which keeps
    // a sequence of blocks in step.
    align();
    if (len < 0 || !need(len)) return Reader(d_, 0).failed();
    Reader r(d_ + pos_, len);
    pos_ += len;
    return r;
  }
  // A reader over [from, to) of this reader's bytes, apart from its position.
  Reader range(qsizetype from, qsizetype to) const {
    // A range that runs backward or outside the data yields a reader that is bad from the start,
    // while this one stays usable.
    if (from < 0 || to < from || to > n_) return Reader(d_, 0).failed();
    return Reader(d_ + from, to - from);
  }

  quint32 ub(int count) {
    // A value wider than 32 bits would not fit the result, so such a count marks the reader bad.
    if (count < 0 || count > 32) {
      bad_ = true;
      return 0;
    }
    // Bits left over from a byte wait in byte_ for the next call. From the byte 0xA5, ub(3) gives
    // binary 101, or 5, and a following ub(5) gives 00101, also 5.
    quint32 v = 0;
    for (int i = 0; i < count; ++i) {
      if (bits_ == 0) {
        if (!need(1)) return 0;
        byte_ = d_[pos_++];
        bits_ = 8;
      }
      --bits_;
      v = (v << 1) | ((byte_ >> bits_) & 1u);
    }
    return v;
  }
  qint32 sb(int count) {
    // A width of zero stands for the value 0 and must not reach the shift by count - 1 below.
    if (count == 0) return 0;
    quint32 v = ub(count);
    // Copies the sign bit into the higher bits: the five bits 11110 become -2. At 32 bits the
    // value is already complete, and a shift by 32 would be undefined.
    if (count < 32 && (v & (1u << (count - 1)))) v |= ~0u << count;
    return qint32(v);
  }
  // Fixed point with 16 fraction bits: 98304 gives 1.5.
  double fb(int count) { return sb(count) / 65536.0; }

 private:
  Reader failed() {
    bad_ = true;
    return *this;
  }
  bool need(qsizetype len) {
    // Comparing with the bytes left, rather than adding len to pos_, can't overflow for a huge
    // len.
    if (bad_ || len > n_ - pos_) {
      bad_ = true;
      return false;
    }
    return true;
  }

  const uchar* d_;
  qsizetype n_;
  qsizetype pos_ = 0;
  quint8 byte_ = 0;
  int bits_ = 0;
  bool bad_ = false;
};

QRectF readRect(Reader& r) {
  r.align();
  const int n = int(r.ub(5));
  // The file holds both x values before both y values. Declarators in one declaration are
  // evaluated from left to right, so the reads keep that order.
  const int x0 = r.sb(n), x1 = r.sb(n), y0 = r.sb(n), y1 = r.sb(n);
  r.align();
  return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

QTransform readMatrix(Reader& r) {
  r.align();
  // Scale and rotation are each optional in the file; these defaults make an absent pair act as
  // identity.
  double sx = 1, sy = 1, r0 = 0, r1 = 0;
  if (r.ub(1)) {
    const int n = int(r.ub(5));
    sx = r.fb(n);
    sy = r.fb(n);
  }
  if (r.ub(1)) {
    const int n = int(r.ub(5));
    r0 = r.fb(n);
    r1 = r.fb(n);
  }
  const int n = int(r.ub(5));
  const int tx = r.sb(n), ty = r.sb(n);
  r.align();
  // In QTransform's order this gives x' = sx * x + r1 * y + tx and y' = r0 * x + sy * y + ty.
  return QTransform(sx, r0, r1, sy, tx, ty);
}

ColorTransform readColorTransform(Reader& r, bool withAlpha) {
  r.align();
  ColorTransform cx;
  // The flag for the added terms comes first, yet the multipliers come first among the values.
  // Without alpha, the fourth entries keep their defaults.
  const bool hasAdd = r.ub(1);
  const bool hasMult = r.ub(1);
  const int n = int(r.ub(4));
  const int channels = withAlpha ? 4 : 3;
  if (hasMult)
    for (int i = 0; i < channels; ++i) cx.mult[i] = r.sb(n);
  if (hasAdd)
    for (int i = 0; i < channels; ++i) cx.add[i] = r.sb(n);
  r.align();
  return cx;
}

QColor readRgb(Reader& r) {
  // The components are read into variables because the order in which call arguments are evaluated
  // is not fixed.
  const int red = r.u8(), green = r.u8(), blue = r.u8();
  return QColor(red, green, blue);
}

QColor readRgba(Reader& r) {
  const int red = r.u8(), green = r.u8(), blue = r.u8(), alpha = r.u8();
  return QColor(red, green, blue, alpha);
}

QColor readColor(Reader& r, bool withAlpha) { return withAlpha ? readRgba(r) : readRgb(r); }

// ---- shapes ---------------------------------------------------------------

// a += b; false (a unchanged) where the sum leaves the range of int: a
// file whose coordinates add up that far is damaged.
bool addChecked(int& a, int b) {
  int sum = 0;
  // The builtin reports the overflow without performing a signed overflow, which would be
  // undefined behaviour.
  if (__builtin_add_overflow(a, b, &sum)) return false;
  a = sum;
  return true;
}

// A directed line or quadratic curve in absolute shape coordinates. ctrl has meaning just where
// curve is set; a reversed curve keeps its control point and swaps its ends.
struct Edge {
  QPoint from, ctrl, to;
  bool curve = false;
  Edge reversed() const { return {to, ctrl, from, curve}; }
};

void appendEdge(QPainterPath& path, const Edge& e) {
  if (e.curve)
    path.quadTo(e.ctrl, e.to);
  else
    path.lineTo(e.to);
}

quint64 pointKey(const QPoint& p) {
  // The casts to 32 bits keep the sign of a negative y out of the half that holds x: (1, -1)
  // becomes 0x00000001FFFFFFFF. Different points thus get different keys.
  return (quint64(quint32(p.x())) << 32) | quint32(p.y());
}

// Joins the directed edges of one fill style into closed contours.
QPainterPath linkContours(const std::vector<Edge>& edges) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  std::unordered_map<quint64, std::vector<int>> byStart;
  // Filled from the last edge to the first, so that taking from the back of a list yields the
  // earliest edge in file order.
  for (int i = int(edges.size()) - 1; i >= 0; --i) byStart[pointKey(edges[i].from)].push_back(i);
  std::vector<bool> used(edges.size(), false);
  auto takeFrom = [&](const QPoint& p) -> int {
    auto it = byStart.find(pointKey(p));
    if (it == byStart.end()) return -1;
    auto& list = it->second;
    // An edge that began a contour is still listed under its start point, so used ones have to be
    // skipped here.
    while (!list.empty()) {
      const int i = list.back();
      list.pop_back();
      if (!used[i]) return i;
    }
    return -1;
  };
  // Each unused edge starts a contour, which is followed from end point to start point. With edges
  // A to B, C to A and B to C, the walk takes the first, third and second, then stops back at A.
  // Where no edge continues, closeSubpath draws a straight line home.
  for (size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    const QPoint start = edges[first].from;
    path.moveTo(start);
    int cur = int(first);
    while (cur >= 0) {
      used[cur] = true;
      appendEdge(path, edges[cur]);
      if (edges[cur].to == start) break;
      cur = takeFrom(edges[cur].to);
    }
    path.closeSubpath();
  }
  return path;
}

QPainterPath joinLines(const std::vector<Edge>& edges) {
  QPainterPath path;
  bool open = false;
  QPoint last;
  for (const Edge& e : edges) {
    // A new subpath starts only at a gap, so edges that touch are stroked as one line with joins
    // between them.
    if (!open || e.from != last) path.moveTo(e.from);
    appendEdge(path, e);
    last = e.to;
    open = true;
  }
  return path;
}

// Edges of one layer, sorted by the styles on their sides.
class LayerBuilder {
 public:
  // Sizes the edge lists to the new styles and drops the edges collected so far, so flush has to
  // come first if they are wanted.
  void reset(std::vector<FillStyle> fills, std::vector<LineStyle> lines) {
    fills_ = std::move(fills);
    lines_ = std::move(lines);
    fillEdges_.assign(fills_.size(), {});
    lineEdges_.assign(lines_.size(), {});
  }
  void add(const Edge& e, int fill0, int fill1, int line) {
    // Style numbers count from 1; 0 means none, and numbers past the table are ignored. The edge
    // is turned round for fill0 so that each style's edges run with the fill on the same side. An
    // edge with fill0 = 1 and fill1 = 2 is filed reversed under style 1 and as it is under style
    // 2.
    if (fill0 >= 1 && size_t(fill0) <= fills_.size()) fillEdges_[fill0 - 1].push_back(e.reversed());
    if (fill1 >= 1 && size_t(fill1) <= fills_.size()) fillEdges_[fill1 - 1].push_back(e);
    if (line >= 1 && size_t(line) <= lines_.size()) lineEdges_[line - 1].push_back(e);
  }
  void flush(std::vector<ShapeLayer>& layers) {
    ShapeLayer layer;
    // Paths are emitted in the order of their style numbers, which is also the order in which the
    // player paints them within the layer.
    for (size_t i = 0; i < fills_.size(); ++i)
      if (!fillEdges_[i].empty()) layer.fills.emplace_back(linkContours(fillEdges_[i]), fills_[i]);
    for (size_t i = 0; i < lines_.size(); ++i)
      if (!lineEdges_[i].empty()) layer.lines.emplace_back(joinLines(lineEdges_[i]), lines_[i]);
    if (!layer.fills.empty() || !layer.lines.empty()) layers.push_back(std::move(layer));
    for (auto& v : fillEdges_) v.clear();
    for (auto& v : lineEdges_) v.clear();
  }

 private:
  std::vector<FillStyle> fills_;
  std::vector<LineStyle> lines_;
  std::vector<std::vector<Edge>> fillEdges_;
  std::vector<std::vector<Edge>> lineEdges_;
};

void readGradient(Reader& r, int shapeVersion, FillStyle& f, bool focal) {
  f.spread = int(r.ub(2));
  r.ub(2);  // interpolation mode: colours are mixed in sRGB
  const int count = int(r.ub(4));
  for (int i = 0; i < count; ++i) {
    const int ratio = r.u8();
    f.stops.push_back({ratio / 255.0, readColor(r, shapeVersion >= 3)});
  }
  // The focus is fixed point with 8 fraction bits, so 128 is half the radius. The clamp keeps it
  // inside the circle, short of the rim.
  if (focal) f.focal = std::clamp(r.s16() / 256.0, -0.98, 0.98);
}

bool readFillStyle(Reader& r, int shapeVersion, FillStyle& f) {
  const int type = r.u8();
  switch (type) {
    case 0x00:
      f.kind = FillStyle::Kind::Solid;
      f.color = readColor(r, shapeVersion >= 3);
      return true;
    case 0x10:
    case 0x12:
    case 0x13:
      f.kind = type == 0x10 ? FillStyle::Kind::Linear : FillStyle::Kind::Radial;
      f.matrix = readMatrix(r);
      readGradient(r, shapeVersion, f, type == 0x13);
      return true;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      f.kind = FillStyle::Kind::Bitmap;
      f.bitmapId = r.u16();
      f.matrix = readMatrix(r);
      // The four bitmap types combine two choices: 0x40 repeats and smooths, 0x41 only smooths,
      // 0x42 only repeats, 0x43 does neither.
      f.repeat = type == 0x40 || type == 0x42;
      f.smooth = type == 0x40 || type == 0x41;
      return true;
    default:
      // The length of an unknown style can't be told, so nothing after it could be located and the
      // shape is given up.
      return false;
  }
}

int readStyleCount(Reader& r, int shapeVersion) {
  int count = r.u8();
  // 0xFF announces a 16-bit count from version 2 on; in version 1 it simply means 255 styles.
  if (count == 0xFF && shapeVersion >= 2) count = r.u16();
  return count;
}

bool readStyles(Reader& r, int shapeVersion, std::vector<FillStyle>& fills,
                std::vector<LineStyle>& lines) {
  fills.clear();
  lines.clear();
  const int fillCount = readStyleCount(r, shapeVersion);
  // A bad reader yields zeros, and a zero type is a valid solid fill. Without the check on bad, a
  // large count would go on adding made-up styles.
  for (int i = 0; i < fillCount && !r.bad(); ++i) {
    FillStyle f;
    if (!readFillStyle(r, shapeVersion, f)) return false;
    fills.push_back(std::move(f));
  }
  const int lineCount = readStyleCount(r, shapeVersion);
  for (int i = 0; i < lineCount && !r.bad(); ++i) {
    LineStyle l;
    l.width = r.u16();
    l.color = readColor(r, shapeVersion >= 3);
    lines.push_back(l);
  }
  return !r.bad();
}

// Reads shape records up to the end record into layers. Glyph outlines have
// no style arrays of their own: their one fill is style 1.
bool readShapeRecords(Reader& r, int shapeVersion, std::vector<FillStyle> fills,
                      std::vector<LineStyle> lines, std::vector<ShapeLayer>& layers) {
  LayerBuilder builder;
  builder.reset(std::move(fills), std::move(lines));
  // The widths in bits of the style numbers in the records that follow, until new styles bring new
  // widths.
  int fillBits = int(r.ub(4));
  int lineBits = int(r.ub(4));
  int x = 0, y = 0;
  int fill0 = 0, fill1 = 0, line = 0;
  int edges = 0;
  while (!r.bad()) {
    // A first bit of 0 starts a style change, 1 an edge. Five zero flags after the 0 end the
    // shape.
    if (r.ub(1) == 0) {
      const quint32 flags = r.ub(5);
      if (flags == 0) break;
      if (flags & 0x01) {
        const int n = int(r.ub(5));
        // A move sets the pen position outright, whereas edges add to it.
        x = r.sb(n);
        y = r.sb(n);
      }
      // These numbers are read with the old widths and stand before any new style tables, but they
      // refer to the new tables. They are held back until the tables are in place.
      std::optional<int> f0, f1, ln;
      if (flags & 0x02) f0 = int(r.ub(fillBits));
      if (flags & 0x04) f1 = int(r.ub(fillBits));
      if (flags & 0x08) ln = int(r.ub(lineBits));
      if (flags & 0x10) {
        // Edges so far belong to the old tables and must leave as a layer of their own before the
        // tables are replaced.
        builder.flush(layers);
        std::vector<FillStyle> newFills;
        std::vector<LineStyle> newLines;
        if (!readStyles(r, shapeVersion, newFills, newLines)) return false;
        builder.reset(std::move(newFills), std::move(newLines));
        fillBits = int(r.ub(4));
        lineBits = int(r.ub(4));
        // Numbers from the old tables mean nothing in the new ones, so sides not set by this
        // record start out as none.
        fill0 = fill1 = line = 0;
      }
      if (f0) fill0 = *f0;
      if (f1) fill1 = *f1;
      if (ln) line = *ln;
      continue;
    }
    if (++edges > kMaxShapeEdges) return false;
    Edge e;
    e.from = QPoint(x, y);
    const bool straight = r.ub(1);
    // The width is stored less two, so four bits cover 2 to 17.
    const int n = int(r.ub(4)) + 2;
    if (straight) {
      int dx = 0, dy = 0;
      // A set bit means both deltas follow. Otherwise one more bit picks a vertical line (1) or a
      // horizontal one (0), with a single delta.
      if (r.ub(1)) {
        dx = r.sb(n);
        dy = r.sb(n);
      } else if (r.ub(1)) {
        dy = r.sb(n);
      } else {
        dx = r.sb(n);
      }
      if (!addChecked(x, dx) || !addChecked(y, dy)) return false;
    } else {
      const int controlX = r.sb(n), controlY = r.sb(n), anchorX = r.sb(n), anchorY = r.sb(n);
      // The control point is relative to the start and the end point to the control point. From
      // (10, 10), deltas (5, 0) and (0, 5) give control (15, 10) and end (15, 15).
      int cx = x, cy = y;
      if (!addChecked(cx, controlX) || !addChecked(cy, controlY)) return false;
      x = cx;
      y = cy;
      if (!addChecked(x, anchorX) || !addChecked(y, anchorY)) return false;
      e.ctrl = QPoint(cx, cy);
      e.curve = true;
    }
    e.to = QPoint(x, y);
    builder.add(e, fill0, fill1, line);
  }
  // The loop also ends when the data runs out; that fails the shape instead of passing on a
  // partial last layer.
  if (r.bad()) return false;
  builder.flush(layers);
  return true;
}

bool readDefineShape(Reader& r, int shapeVersion, Shape& shape) {
  shape.bounds = readRect(r);
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  if (!readStyles(r, shapeVersion, fills, lines)) return false;
  return readShapeRecords(r, shapeVersion, std::move(fills), std::move(lines), shape.layers);
}

bool readGlyph(Reader r, QPainterPath& glyph) {
  // The colour is a filler to satisfy the record reader: only the outlines are kept, and the text
  // supplies the colour. The reader is taken by value, so the caller's position doesn't move.
  FillStyle solid;
  solid.color = Qt::black;
  std::vector<ShapeLayer> layers;
  if (!readShapeRecords(r, 1, {solid}, {}, layers)) return false;
  glyph = QPainterPath();
  glyph.setFillRule(Qt::OddEvenFill);
  for (const ShapeLayer& l : layers)
    for (const auto& f : l.fills) glyph.addPath(f.first);
  return true;
}

// ---- bitmaps --------------------------------------------------------------

// Rebuilds one clean JPEG stream from the tables and image parts: drops every
// start and end marker (files often hold a stray end/start pair between
// tables and image) and frames the segments with one start and one end.
QByteArray cleanJpeg(const QByteArray& parts) {
  const auto* s = reinterpret_cast<const uchar*>(parts.constData());
  const qsizetype n = parts.size();
  QByteArray out("\xFF\xD8", 2);
  qsizetype i = 0;
  while (i + 1 < n) {
    // Between segments a marker has to begin here; anything else makes the result empty, which
    // decodeImage takes as failure.
    if (s[i] != 0xFF) return {};
    const uchar m = s[i + 1];
    // Extra 0xFF bytes may pad the front of a marker, so step one byte and look again.
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m == 0xD8 || m == 0xD9) {
      i += 2;
      continue;
    }
    // These markers stand alone, without a length field to read.
    if ((m >= 0xD0 && m <= 0xD7) || m == 0x01) {
      out.append(reinterpret_cast<const char*>(s + i), 2);
      i += 2;
      continue;
    }
    if (i + 4 > n) return {};
    // The length is big-endian and counts its own two bytes but not the marker. FF E0 00 10 gives
    // 16, so 18 bytes are copied.
    const qsizetype len = (s[i + 2] << 8) | s[i + 3];
    if (len < 2 || i + 2 + len > n) return {};
    out.append(reinterpret_cast<const char*>(s + i), 2 + len);
    i += 2 + len;
    if (m == 0xDA) {  // entropy-coded data up to the next marker
      qsizetype j = i;
      // Within a scan, FF 00 is an escaped data byte and FF D0 to FF D7 are restart markers;
      // neither ends the scan.
      while (j + 1 < n && !(s[j] == 0xFF && s[j + 1] != 0 && !(s[j + 1] >= 0xD0 && s[j + 1] <= 0xD7)))
        ++j;
      // With no further marker the scan takes in the last byte too, which the pairwise search
      // can't reach.
      if (j + 1 >= n) j = n;
      out.append(reinterpret_cast<const char*>(s + i), j - i);
      i = j;
    }
  }
  out.append("\xFF\xD9", 2);
  return out;
}

bool isJpeg(const QByteArray& d) {
  // An end marker in front is accepted as well, since cleanJpeg removes stray ones.
  return d.size() >= 2 && uchar(d[0]) == 0xFF && (uchar(d[1]) == 0xD8 || uchar(d[1]) == 0xD9);
}

QImage decodeImage(const QByteArray& data) {
  QByteArray bytes = isJpeg(data) ? cleanJpeg(data) : data;
  if (bytes.isEmpty()) return {};
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // The size comes from the image header, so an oversized picture is turned down before its pixels
  // are decoded.
  const QSize size = reader.size();
  if (!size.isValid() || qint64(size.width()) * size.height() > kMaxBitmapPixels) return {};
  QImage image = reader.read();
  if (image.isNull()) return {};
  return image;
}

bool readJpeg3(Reader& r, QImage& image) {
  // The offset is also the length of the image data; the compressed alpha plane takes up the rest
  // of the tag.
  const quint32 alphaOffset = r.u32();
  const QByteArray jpeg = r.bytes(qsizetype(alphaOffset));
  const QByteArray alpha = r.rest();
  if (r.bad()) return false;
  image = decodeImage(jpeg);
  if (image.isNull()) return false;
  // Alpha is merged into JPEG data alone; an image in another format is returned as decoded.
  if (!isJpeg(jpeg) || alpha.isEmpty()) return true;
  QByteArray a;
  // The plane holds one byte per pixel, row after row without padding, which is why src simply
  // runs on across rows below.
  if (!inflateExact(alpha, qsizetype(image.width()) * image.height(), a)) return false;
  image = image.convertToFormat(QImage::Format_ARGB32);
  const auto* src = reinterpret_cast<const uchar*>(a.constData());
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), *src++);
    }
  }
  return true;
}

bool readLossless(Reader& r, bool withAlpha, QImage& image) {
  const int format = r.u8();
  const int w = r.u16(), h = r.u16();
  // The table size is stored less one, so a byte can express 1 to 256 colours.
  const int tableSize = format == 3 ? r.u8() + 1 : 0;
  const QByteArray z = r.rest();
  if (r.bad() || w == 0 || h == 0 || qint64(w) * h > kMaxBitmapPixels) return false;
  qsizetype rowBytes = 0, tableBytes = 0;
  switch (format) {
    case 3:
      // Rows are padded to a multiple of four bytes: 5 pixels take 8 bytes here, and 3 pixels of
      // two bytes each also take 8 in format 4.
      rowBytes = (w + 3) & ~3;
      tableBytes = qsizetype(tableSize) * (withAlpha ? 4 : 3);
      break;
    case 4:
      if (withAlpha) return false;
      rowBytes = (qsizetype(w) * 2 + 3) & ~3;
      break;
    case 5:
      rowBytes = qsizetype(w) * 4;
      break;
    default:
      return false;
  }
  QByteArray raw;
  if (!inflateExact(z, tableBytes + rowBytes * h, raw)) return false;
  const auto* d = reinterpret_cast<const uchar*>(raw.constData());
  if (format == 3) {
    // The table has 256 entries whatever the file declares, so a pixel index past the declared
    // colours gives transparent black rather than a read outside it.
    std::vector<QRgb> table(256, qRgba(0, 0, 0, 0));
    for (int i = 0; i < tableSize; ++i) {
      const uchar* c = d + i * (withAlpha ? 4 : 3);
      table[i] = qRgba(c[0], c[1], c[2], withAlpha ? c[3] : 255);
    }
    image = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
      const uchar* src = d + tableBytes + y * rowBytes;
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < w; ++x) row[x] = table[src[x]];
    }
  } else if (format == 4) {
    image = QImage(w, h, QImage::Format_RGB32);
    // Repeating the top bits in the low ones spreads 0 to 31 over the full range: 31 becomes 255
    // and 16 becomes 132.
    auto five = [](int v) { return (v << 3) | (v >> 2); };
    for (int y = 0; y < h; ++y) {
      const uchar* src = d + y * rowBytes;
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < w; ++x) {
        // Pixels are big-endian, unlike the integers that Reader decodes.
        const int v = (src[2 * x] << 8) | src[2 * x + 1];
        row[x] = qRgb(five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31));
      }
    }
  } else {
    image = QImage(w, h, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
      const uchar* src = d + y * rowBytes;
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < w; ++x, src += 4) {
        if (withAlpha) {
          const int a = src[0];
          // Alpha comes first and the colours are premultiplied. Capping them at alpha keeps the
          // rule of the premultiplied format: red 120 with alpha 100 is stored as 100.
          row[x] = qRgba(std::min<int>(src[1], a), std::min<int>(src[2], a), std::min<int>(src[3], a), a);
        } else {
          row[x] = qRgb(src[1], src[2], src[3]);
        }
      }
    }
  }
  return true;
}

// ---- fonts and text -------------------------------------------------------

// Glyph i lies from offsets[i] to offsets[i + 1], counted from base.
bool readGlyphs(const Reader& r, qsizetype base, const std::vector<qsizetype>& offsets, Font& font) {
  if (r.bad()) return false;
  // There is one more offset than there are glyphs. One unreadable glyph fails the whole font, so
  // the indices used by texts can't shift.
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    QPainterPath glyph;
    if (!readGlyph(r.range(base + offsets[i], base + offsets[i + 1]), glyph)) return false;
    font.glyphs.push_back(glyph);
  }
  return true;
}

bool readDefineFont(Reader& r, Font& font) {
  const qsizetype base = r.pos();
  const int first = r.u16();
  // The offset table comes before the glyphs, so the first offset is also the table's size in
  // bytes. A first offset of 6 means three glyphs, two further offsets to read, and the end of the
  // data as the last limit.
  const int count = first / 2;
  std::vector<qsizetype> offsets{first};
  for (int i = 1; i < count; ++i) offsets.push_back(r.u16());
  offsets.push_back(r.size() - base);
  return readGlyphs(r, base, offsets, font);
}

bool readDefineFont2(Reader& r, double emSize, Font& font) {
  font.emSize = emSize;
  const int flags = r.u8();
  r.u8();  // language
  r.bytes(r.u8());  // name
  const int count = r.u16();
  const bool wide = flags & 0x08;
  // Offsets count from the start of the offset table itself, so the position is taken before
  // reading it.
  const qsizetype base = r.pos();
  std::vector<qsizetype> offsets;
  // The last offset is that of the code table, which ends the last glyph.
  for (int i = 0; i <= count; ++i) offsets.push_back(wide ? qsizetype(r.u32()) : qsizetype(r.u16()));
  return readGlyphs(r, base, offsets, font);
}

bool readDefineText(Reader& r, bool withAlpha, const Movie& movie, Text& text) {
  // The bounds aren't kept, but they have to be read to reach the matrix.
  readRect(r);
  text.matrix = readMatrix(r);
  const int glyphBits = r.u8();
  const int advanceBits = r.u8();
  if (glyphBits > 32 || advanceBits > 32) return false;
  // Font, colour, position and height carry over from one record to the next unless the record
  // sets them.
  const Font* font = nullptr;
  QColor color = Qt::black;
  int x = 0, y = 0, height = 0;
  while (!r.bad()) {
    const int flags = r.u8();
    if (flags == 0) break;
    // One flag announces both font and height, but colour and position lie between them in the
    // file, hence the second test below. The font must have been defined earlier in the stream to
    // be found.
    if (flags & 0x08) font = movie.character<Font>(r.u16());
    if (flags & 0x04) color = readColor(r, withAlpha);
    if (flags & 0x01) x = r.s16();
    if (flags & 0x02) y = r.s16();
    if (flags & 0x08) height = r.u16();
    const int count = r.u8();
    for (int i = 0; i < count && !r.bad(); ++i) {
      const quint32 index = r.ub(glyphBits);
      const int advance = r.sb(advanceBits);
      if (text.glyphs.size() >= size_t(kMaxTextGlyphs)) return false;
      // A missing font or glyph draws nothing, yet its advance still moves x, so the glyphs after
      // it keep their places.
      if (font && index < font->glyphs.size()) {
        // Scales glyph units to the text height: height 240 with an em of 1024 gives about 0.234.
        const double s = height / font->emSize;
        text.glyphs.emplace_back(QTransform(s, 0, 0, s, x, y).map(font->glyphs[index]), color);
      }
      if (!addChecked(x, advance)) return false;
    }
  }
  return !r.bad();
}

// ---- display list ---------------------------------------------------------

DisplayOp readPlaceObject(Reader& r) {
  DisplayOp op;
  op.characterId = r.u16();
  op.depth = r.u16();
  op.matrix = readMatrix(r);
  // The colour transform is optional and has no flag; it is there if bytes remain after the
  // matrix.
  if (r.remaining() > 0) op.colorTransform = readColorTransform(r, false);
  return op;
}

DisplayOp readPlaceObject2(Reader& r) {
  DisplayOp op;
  const int flags = r.u8();
  op.depth = r.u16();
  op.move = flags & 0x01;
  // Fields follow in the order of their flag bits. One that is absent stays unset, which tells
  // Player::apply to keep the old value in a move or use the default in a placement.
  if (flags & 0x02) op.characterId = r.u16();
  if (flags & 0x04) op.matrix = readMatrix(r);
  if (flags & 0x08) op.colorTransform = readColorTransform(r, true);
  if (flags & 0x10) op.ratio = r.u16();
  // The string isn't kept, but the clip depth comes after it.
  if (flags & 0x20) r.skipString();
  if (flags & 0x40) op.clipDepth = r.u16();
  return op;
}

// Splits the stream into tags and fills the movie. A tag whose content can't be read is left out
// and parsing goes on; a tag that doesn't fit in the stream fails the run. Definitions go straight
// into the dictionary, while display operations gather in a frame until a show-frame tag closes
// it.
class Parser {
 public:
  explicit Parser(Movie& movie) : movie_(movie) {}

  // False when the tag stream itself is damaged.
  bool run(Reader& r) {
    Frame frame;
    while (r.remaining() > 0) {
      const quint16 header = r.u16();
      // The upper ten bits are the code and the lower six the length: 0x0243 is code 9 with 3
      // bytes. A length field of 0x3F means that the real length follows in 32 bits.
      const int code = header >> 6;
      qsizetype length = header & 0x3F;
      if (length == 0x3F) length = qsizetype(r.u32());
      if (r.bad() || length > r.remaining()) return false;
      // The tag gets its own reader, so errors or unread bytes inside it don't disturb the stream.
      Reader t = r.sub(length);
      // Operations gathered since the last show-frame tag are dropped here.
      if (code == kEnd) break;
      if (code == kShowFrame) {
        if (movie_.frames.size() >= size_t(kMaxFrames)) return false;
        movie_.frames.push_back(std::move(frame));
        frame = Frame();
        continue;
      }
      tag(code, t, frame);
    }
    return !r.bad();
  }

 private:
  // The first good definition of an id stays; later ones with the same id are ignored. Bitmaps
  // take the overload below instead, which is the better match for them.
  template <class T>
  void define(int id, T&& value, bool ok) {
    if (ok && !movie_.dictionary.count(id)) movie_.dictionary.emplace(id, std::forward<T>(value));
  }
  // Bitmaps count against the movie's budget of pixels; past it they are left out.
  void define(int id, Bitmap&& b, bool ok) {
    if (!ok || movie_.dictionary.count(id)) return;
    // The count also grows for a bitmap that is then left out, so once the budget is passed, the
    // later ones are left out as well.
    pixels_ += qint64(b.image.width()) * b.image.height();
    if (pixels_ <= kMaxMoviePixels) movie_.dictionary.emplace(id, std::move(b));
  }

  void tag(int code, Reader& t, Frame& frame) {
    switch (code) {
      case kSetBackgroundColor: {
        const QColor c = readRgb(t);
        if (!t.bad() && !backgroundSet_) {
          movie_.background = c;
          backgroundSet_ = true;
        }
        break;
      }
      case kDefineShape:
      case kDefineShape2:
      case kDefineShape3: {
        const int id = t.u16();
        // The version decides the details of the format: long style counts from 2 on, colours with
        // alpha from 3 on.
        const int version = code == kDefineShape ? 1 : code == kDefineShape2 ? 2 : 3;
        Shape shape;
        const bool ok = readDefineShape(t, version, shape);
        define(id, std::move(shape), ok);
        break;
      }
      case kJpegTables:
        // Kept for the kDefineBits tags that follow, whose images lack these tables; a later tag
        // of this kind replaces them.
        jpegTables_ = t.rest();
        break;
      case kDefineBits: {
        const int id = t.u16();
        const QByteArray data = t.rest();
        Bitmap b{decodeImage(jpegTables_ + data)};
        // std::move only makes a reference here, so b.image is still intact when the last argument
        // tests it.
        define(id, std::move(b), !t.bad() && !b.image.isNull());
        break;
      }
      case kDefineBitsJpeg2: {
        const int id = t.u16();
        const QByteArray data = t.rest();
        Bitmap b{decodeImage(data)};
        define(id, std::move(b), !t.bad() && !b.image.isNull());
        break;
      }
      case kDefineBitsJpeg3: {
        const int id = t.u16();
        Bitmap b;
        const bool ok = readJpeg3(t, b.image);
        define(id, std::move(b), ok);
        break;
      }
      case kDefineBitsLossless:
      case kDefineBitsLossless2: {
        const int id = t.u16();
        Bitmap b;
        const bool ok = readLossless(t, code == kDefineBitsLossless2, b.image);
        define(id, std::move(b), ok);
        break;
      }
      case kDefineFont: {
        const int id = t.u16();
        Reader body = t.range(t.pos(), t.size());
        Font f;
        const bool ok = readDefineFont(body, f);
        define(id, std::move(f), ok);
        break;
      }
      case kDefineFont2:
      case kDefineFont3: {
        const int id = t.u16();
        Font f;
        // The glyph units per em: kDefineFont3 outlines are twenty times finer than those of
        // kDefineFont2.
        const bool ok = readDefineFont2(t, code == kDefineFont2 ? 1024 : 20480, f);
        define(id, std::move(f), ok);
        break;
      }
      case kDefineText:
      case kDefineText2: {
        const int id = t.u16();
        Text text;
        const bool ok = readDefineText(t, code == kDefineText2, movie_, text);
        define(id, std::move(text), ok);
        break;
      }
      case kPlaceObject:
      case kPlaceObject2: {
        DisplayOp op = code == kPlaceObject ? readPlaceObject(t) : readPlaceObject2(t);
        if (!t.bad()) frame.ops.push_back(std::move(op));
        break;
      }
      case kRemoveObject:
      case kRemoveObject2: {
        DisplayOp op;
        op.kind = DisplayOp::Kind::Remove;
        // This older form puts the character's id before the depth; the depth alone tells what to
        // remove.
        if (code == kRemoveObject) t.u16();
        op.depth = t.u16();
        if (!t.bad()) frame.ops.push_back(op);
        break;
      }
      default:
        break;  // not drawn by this player, scripts included
    }
  }

  Movie& movie_;
  QByteArray jpegTables_;
  bool backgroundSet_ = false;
  qint64 pixels_ = 0;
};

}  // namespace

std::unique_ptr<Movie> readMovie(const QByteArray& file) {
  if (file.size() < 8) return nullptr;
  const QByteArray signature = file.left(3);
  Reader header(reinterpret_cast<const uchar*>(file.constData()), 8);
  header.bytes(3);
  const int version = header.u8();
  // The length is that of the unpacked file with its 8 header bytes, hence length - 8 for the body
  // in both branches.
  const qint64 length = header.u32();
  if (length < 8 || length > kMaxMovieBytes) return nullptr;

  auto movie = std::make_unique<Movie>();
  movie->version = version;
  QByteArray body;
  if (signature == "FWS") {
    if (file.size() < length) return nullptr;
    body = file.mid(8, length - 8);
  } else if (signature == "CWS") {
    movie->compressed = true;
    // The header itself is not compressed; the zlib data starts right after it.
    if (!inflateExact(file.mid(8), length - 8, body)) return nullptr;
  } else {
    return nullptr;
  }

  // The reader points into body, which therefore has to stay alive and unchanged until parsing is
  // done.
  Reader r(reinterpret_cast<const uchar*>(body.constData()), body.size());
  movie->stage = readRect(r);
  // Fixed point with 8 fraction bits: 0x0C00 is 12 frames per second.
  movie->frameRate = r.u16() / 256.0;
  r.u16();  // frame count: the frames are counted as they are read
  // An empty stage is refused because Player divides by its width and height.
  if (r.bad() || movie->stage.width() <= 0 || movie->stage.height() <= 0) return nullptr;
  Parser parser(*movie);
  if (!parser.run(r)) return nullptr;
  return movie;
}

std::unique_ptr<Movie> readMovieFile(const QString& path) {
  QFile f(path);
  // The size is checked before reading, so an oversized file isn't loaded into memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxMovieBytes) return nullptr;
  return readMovie(f.readAll());
}

}  // namespace pf16::swf
