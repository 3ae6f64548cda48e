/*
 * Builds a movie file in memory, from single bits up to whole tags. BitWriter packs numbers into
 * bytes, EdgeWriter turns painter paths into shape records on top of it, and the MovieWriter calls
 * fill a tag body in a BitWriter of their own and pass it to tag(), which appends it to tags_. The
 * order of calls is the order in the file, so define a character before placing it, and call
 * showFrame after the changes that belong to the frame. finish() adds the header, which needs the
 * final frame count and length.
 */
#include "media/swf/swfwriter.h"

#include <QBuffer>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>

#include "media/swf/swfzlib.h"

namespace pf16::swf {

// ---- bits -----------------------------------------------------------------

void BitWriter::ub(quint32 value, int bits) {
  // Highest bit first. Bits of value above the given width are dropped, which is what lets sb()
  // pass negative numbers through here. Between calls used_ stays within 0 to 7, as a full byte
  // moves to data_ at once.
  for (int i = bits - 1; i >= 0; --i) {
    byte_ = quint8((byte_ << 1) | ((value >> i) & 1u));
    if (++used_ == 8) {
      data_.append(char(byte_));
      byte_ = 0;
      used_ = 0;
    }
  }
}

// Fills the rest of a started byte with zero bits; on a byte boundary it adds nothing, so calling
// it twice does no harm.
void BitWriter::align() {
  if (used_ > 0) ub(0, 8 - used_);
}

void BitWriter::u8(int v) {
  align();
  data_.append(char(v & 0xFF));
}

// Low byte first. Only the low 16 bits are kept, so a negative v goes out as two's complement: -2
// becomes FE FF.
void BitWriter::u16(int v) {
  u8(v);
  u8(v >> 8);
}

void BitWriter::u32(quint32 v) {
  u16(int(v & 0xFFFF));
  u16(int(v >> 16));
}

void BitWriter::bytes(const QByteArray& b) {
  align();
  data_.append(b);
}

int BitWriter::unsignedBits(quint32 v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

// One bit more than the magnitude, for the sign. Inverting a negative value gives the magnitude
// its two's complement needs: -4 inverts to 3, two bits, so three in all, while +4 takes four.
// Zero takes no bits.
int BitWriter::signedBits(qint32 v) {
  if (v == 0) return 0;
  return unsignedBits(quint32(v < 0 ? ~v : v)) + 1;
}

void BitWriter::rect(const QRectF& r) {
  align();
  // The format's order is left, right, top, bottom, not the left, top, right, bottom of Qt. All
  // four share one width: for 0, 100, 0, 200 it is 9 bits, so 5 + 36 bits, padded to 6 bytes.
  const qint32 v[4] = {qint32(std::lround(r.left())), qint32(std::lround(r.right())),
                       qint32(std::lround(r.top())), qint32(std::lround(r.bottom()))};
  int n = 0;
  for (qint32 x : v) n = std::max(n, signedBits(x));
  ub(quint32(n), 5);
  for (qint32 x : v) sb(x, n);
  align();
}

void BitWriter::matrix(const QTransform& m) {
  align();
  // 16.16 fixed point: 1.5 becomes 98304. Translation does not go through this, as it is stored in
  // whole units.
  auto fixed = [](double d) { return qint32(std::lround(d * 65536.0)); };
  // A flag, then the two values in as many bits as the larger needs.
  auto pair = [this](std::optional<std::pair<qint32, qint32>> v) {
    if (!v) return;
    const int n = std::max(signedBits(v->first), signedBits(v->second));
    ub(quint32(n), 5);
    sb(v->first, n);
    sb(v->second, n);
  };
  const bool scale = m.m11() != 1 || m.m22() != 1;
  ub(scale, 1);
  if (scale) pair(std::pair(fixed(m.m11()), fixed(m.m22())));
  const bool rotate = m.m12() != 0 || m.m21() != 0;
  ub(rotate, 1);
  if (rotate) pair(std::pair(fixed(m.m12()), fixed(m.m21())));
  // The translation has no flag and is written even when zero. An identity matrix is thus two zero
  // flags and a 5-bit zero width, padded to one byte.
  pair(std::pair(qint32(std::lround(m.dx())), qint32(std::lround(m.dy()))));
  align();
}

void BitWriter::colorTransform(const ColorTransform& cx, bool withAlpha) {
  align();
  const int channels = withAlpha ? 4 : 3;
  bool hasMult = false, hasAdd = false;
  int n = 1;
  for (int i = 0; i < channels; ++i) {
    // A multiplier of 256 stands for 1.0, so it counts as unchanged. Without alpha the fourth
    // channel is not looked at, neither for the flags nor for the width.
    hasMult |= cx.mult[i] != 256;
    hasAdd |= cx.add[i] != 0;
  }
  for (int i = 0; i < channels; ++i) {
    if (hasMult) n = std::max(n, signedBits(cx.mult[i]));
    if (hasAdd) n = std::max(n, signedBits(cx.add[i]));
  }
  // The add flag comes before the multiply flag, but the multipliers come before the addends
  // below. A reader depends on both orders.
  ub(hasAdd, 1);
  ub(hasMult, 1);
  ub(quint32(n), 4);
  if (hasMult)
    for (int i = 0; i < channels; ++i) sb(cx.mult[i], n);
  if (hasAdd)
    for (int i = 0; i < channels; ++i) sb(cx.add[i], n);
  align();
}

void BitWriter::color(const QColor& c, bool withAlpha) {
  u8(c.red());
  u8(c.green());
  u8(c.blue());
  if (withAlpha) u8(c.alpha());
}

// Pads the last byte, so this is not a pure getter: anything written afterwards starts on a new
// byte.
QByteArray BitWriter::data() {
  align();
  return data_;
}

// ---- shapes ---------------------------------------------------------------

namespace {

void writeStyleCount(BitWriter& w, int count, int shapeVersion) {
  // 0xFF is an escape that announces a 16-bit count, so a count of exactly 255 needs it too. 300
  // is written as FF 2C 01. Version 1 has no escape and is held to one byte.
  if (count >= 0xFF && shapeVersion >= 2) {
    w.u8(0xFF);
    w.u16(count);
  } else {
    w.u8(std::min(count, 0xFF));
  }
}

void writeFillStyle(BitWriter& w, const FillStyle& f, int shapeVersion) {
  const bool alpha = shapeVersion >= 3;
  switch (f.kind) {
    case FillStyle::Kind::Solid:
      w.u8(0x00);
      w.color(f.color, alpha);
      return;
    case FillStyle::Kind::Linear:
    case FillStyle::Kind::Radial: {
      // Only a focal point off the centre needs the focal type, which carries an extra number
      // after the stops. With focal at 0 the plain radial type says the same.
      const bool focal = f.kind == FillStyle::Kind::Radial && f.focal != 0;
      w.u8(f.kind == FillStyle::Kind::Linear ? 0x10 : focal ? 0x13 : 0x12);
      w.matrix(f.matrix);
      // The stop count has a field of 4 bits, so stops after the fifteenth are left out. It shares
      // a byte with the spread and two zero bits: spread 1 with 3 stops gives 0x43.
      const int count = int(std::min<size_t>(f.stops.size(), 15));
      w.ub(quint32(f.spread), 2);
      w.ub(0, 2);
      w.ub(quint32(count), 4);
      for (int i = 0; i < count; ++i) {
        w.u8(int(std::lround(f.stops[i].position * 255)));
        w.color(f.stops[i].color, alpha);
      }
      // Signed 8.8 fixed point: 0.5 becomes 0x0080 and -0.5 becomes 0xFF80.
      if (focal) w.u16(int(std::lround(f.focal * 256)) & 0xFFFF);
      return;
    }
    case FillStyle::Kind::Bitmap:
      w.u8(f.repeat ? (f.smooth ? 0x40 : 0x42) : (f.smooth ? 0x41 : 0x43));
      w.u16(f.bitmapId);
      w.matrix(f.matrix);
      return;
  }
}

// Edges of shape records, from rounded absolute positions so that rounding
// never drifts.
class EdgeWriter {
 public:
  EdgeWriter(BitWriter& w, int fillBits, int lineBits) : w_(w), fillBits_(fillBits), lineBits_(lineBits) {}

  // Starts a subpath: moves the pen and selects the styles in one record. The flags go from new
  // styles down to move, but the fields follow in the order move, fill 0, fill 1, line. The fill
  // goes on side 1 alone, side 0 being set to none. The index widths must be those written in the
  // shape's header, or the reader loses its place in the bits.
  void styleChange(QPoint to, int fill, int line) {
    w_.ub(0, 1);
    const bool lineFlag = lineBits_ > 0;
    w_.ub(0, 1);  // new styles
    w_.ub(lineFlag, 1);
    w_.ub(1, 1);  // fill style 1
    w_.ub(1, 1);  // fill style 0
    w_.ub(1, 1);  // move to
    const int n = std::max(BitWriter::signedBits(to.x()), BitWriter::signedBits(to.y()));
    w_.ub(quint32(n), 5);
    w_.sb(to.x(), n);
    w_.sb(to.y(), n);
    w_.ub(0, fillBits_);
    w_.ub(quint32(fill), fillBits_);
    if (lineFlag) w_.ub(quint32(line), lineBits_);
    pos_ = to;
  }

  void line(QPoint to) {
    const int dx = to.x() - pos_.x(), dy = to.y() - pos_.y();
    if (dx == 0 && dy == 0) return;
    // The record stores the width less 2 in 4 bits, so widths run from 2 to 17 and a delta reaches
    // 65535 either way.
    const int n = std::max({2, BitWriter::signedBits(dx), BitWriter::signedBits(dy)});
    if (n > 17) {  // too long for one record
      // Halving repeats until the parts fit. A dx of 100000 needs 18 bits and becomes two lines of
      // 50000 at 17 bits. The second call measures from the pos_ the first one left, so nothing is
      // lost when an odd distance is halved.
      const QPoint mid = pos_ + QPoint(dx / 2, dy / 2);
      line(mid);
      line(to);
      return;
    }
    w_.ub(1, 1);
    w_.ub(1, 1);
    w_.ub(quint32(n - 2), 4);
    // A slanted line stores both deltas. A horizontal or vertical one stores a flag for its
    // direction, set for vertical, and the single delta that is not zero.
    if (dx != 0 && dy != 0) {
      w_.ub(1, 1);
      w_.sb(dx, n);
      w_.sb(dy, n);
    } else {
      w_.ub(0, 1);
      w_.ub(dx == 0, 1);
      w_.sb(dx == 0 ? dy : dx, n);
    }
    pos_ = to;
  }

  // Writes a quadratic curve from pos_. The control point is stored relative to the pen and the
  // end point relative to the control point, both after rounding. A curve whose deltas do not fit
  // in 17 bits is cut in half at its middle, down to eight levels.
  void curve(QPointF ctrl, QPointF to, int depth = 0) {
    const QPoint c = ctrl.toPoint(), a = to.toPoint();
    const int cdx = c.x() - pos_.x(), cdy = c.y() - pos_.y();
    const int adx = a.x() - c.x(), ady = a.y() - c.y();
    const int n = std::max({2, BitWriter::signedBits(cdx), BitWriter::signedBits(cdy),
                            BitWriter::signedBits(adx), BitWriter::signedBits(ady)});
    if (n > 17 && depth < 8) {
      const QPointF p0 = pos_;
      const QPointF m0 = (p0 + ctrl) / 2, m1 = (ctrl + to) / 2, mid = (m0 + m1) / 2;
      curve(m0, mid, depth + 1);
      curve(m1, to, depth + 1);
      return;
    }
    // With the control point on either end the curve is straight, so a line record draws the same
    // thing. The line also serves a curve still too large at the last level, since line() can
    // split without limit of depth.
    if (n > 17 || (cdx == 0 && cdy == 0) || (adx == 0 && ady == 0)) {
      line(a);
      return;
    }
    w_.ub(1, 1);
    w_.ub(0, 1);
    w_.ub(quint32(n - 2), 4);
    w_.sb(cdx, n);
    w_.sb(cdy, n);
    w_.sb(adx, n);
    w_.sb(ady, n);
    pos_ = a;
  }

  // A cubic segment as four quadratic ones.
  void cubic(QPointF c1, QPointF c2, QPointF to) {
    // Two levels of halving give the four pieces. The subdivision runs on unrounded points while
    // curve() measures from the rounded pen, so the error of one piece is not carried into the
    // next.
    std::function<void(QPointF, QPointF, QPointF, QPointF, int)> split =
        [&](QPointF p0, QPointF a, QPointF b, QPointF p3, int level) {
          if (level == 0) {
            // The control point of the quadratic nearest to this piece. It is exact when the cubic
            // is a quadratic in disguise: for 0, 2, 4, 6 along one axis it gives (3 * 6 - 6) / 4 =
            // 3.
            curve((3.0 * (a + b) - (p0 + p3)) / 4.0, p3);
            return;
          }
          const QPointF ab = (p0 + a) / 2, bc = (a + b) / 2, cd = (b + p3) / 2;
          const QPointF abc = (ab + bc) / 2, bcd = (bc + cd) / 2, mid = (abc + bcd) / 2;
          split(p0, ab, abc, mid, level - 1);
          split(mid, bcd, cd, p3, level - 1);
        };
    split(QPointF(pos_), c1, c2, to, 2);
  }

  // A style change record with all five flags clear marks the end of the records. Call it once,
  // after the last path.
  void end() {
    w_.ub(0, 1);
    w_.ub(0, 5);
    w_.align();
  }

  void writePath(const ShapePath& sp) {
    const QPainterPath& path = sp.path;
    QPoint start;
    bool open = false;
    // A filled outline has to end where it began, so a missing last edge is added before the next
    // move and at the end of the path. Unfilled paths stay open, otherwise their stroke would gain
    // an edge.
    auto closeFill = [&] {
      if (open && sp.fill > 0 && pos_ != start) line(start);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      const QPointF p(e.x, e.y);
      switch (e.type) {
        case QPainterPath::MoveToElement:
          closeFill();
          start = p.toPoint();
          styleChange(start, sp.fill, sp.line);
          open = true;
          break;
        case QPainterPath::LineToElement:
          line(p.toPoint());
          break;
        case QPainterPath::CurveToElement: {
          // Qt stores a cubic as three elements: the first control point here, then the second and
          // the end point as data elements. All three are used up together, and a curve lacking
          // its last two is skipped.
          if (i + 2 >= path.elementCount()) break;
          const QPainterPath::Element c2 = path.elementAt(i + 1), to = path.elementAt(i + 2);
          cubic(p, QPointF(c2.x, c2.y), QPointF(to.x, to.y));
          i += 2;
          break;
        }
        case QPainterPath::CurveToDataElement:
          break;
      }
    }
    closeFill();
  }

 private:
  BitWriter& w_;
  int fillBits_, lineBits_;
  QPoint pos_;
};

// A glyph has no style lists, just the two widths and the records. Fill index 1 in one bit means
// inside the outline. An empty glyph, such as a space, still yields two bytes, 10 00.
QByteArray glyphShape(const QPainterPath& glyph) {
  BitWriter w;
  w.ub(1, 4);  // fill bits
  w.ub(0, 4);  // line bits
  EdgeWriter edges(w, 1, 0);
  edges.writePath({glyph, 1, 0});
  edges.end();
  return w.data();
}

}  // namespace

MovieWriter::MovieWriter(const QRectF& stage, double frameRate, int version)
    : stage_(stage), rate_(frameRate), version_(version) {}

void MovieWriter::tag(int code, const QByteArray& body) {
  BitWriter w;
  // The code sits above a 6-bit length. The length 0x3F is reserved to say that a 32-bit length
  // follows, so a body of exactly 63 bytes already takes the long form. A background tag, code 9
  // with 3 bytes, starts with 43 02.
  if (body.size() < 0x3F) {
    w.u16((code << 6) | int(body.size()));
  } else {
    w.u16((code << 6) | 0x3F);
    w.u32(quint32(body.size()));
  }
  w.bytes(body);
  tags_.append(w.data());
}

void MovieWriter::setBackground(const QColor& c) {
  BitWriter w;
  w.color(c, false);
  tag(9, w.data());
}

void MovieWriter::defineShape(int shapeVersion, int id, const ShapeDescription& shape) {
  BitWriter w;
  w.u16(id);
  QRectF bounds;
  for (const ShapePath& p : shape.paths) {
    int width = 0;
    // Line numbers are 1-based. Half the stroke lies outside the path, so the bounds grow by half
    // the width on each side; a path without a valid line style adds its bare outline.
    if (p.line > 0 && size_t(p.line) <= shape.lines.size()) width = shape.lines[p.line - 1].width;
    bounds |= p.path.boundingRect().adjusted(-width / 2.0, -width / 2.0, width / 2.0, width / 2.0);
  }
  w.rect(bounds);
  writeStyleCount(w, int(shape.fills.size()), shapeVersion);
  for (const FillStyle& f : shape.fills) writeFillStyle(w, f, shapeVersion);
  writeStyleCount(w, int(shape.lines.size()), shapeVersion);
  for (const LineStyle& l : shape.lines) {
    w.u16(l.width);
    w.color(l.color, shapeVersion >= 3);
  }
  // Index 0 means no style, so the width must hold the count itself and not count - 1: three fills
  // take 2 bits, four take 3. The same widths go to the header and to the EdgeWriter.
  const int fillBits = BitWriter::unsignedBits(quint32(shape.fills.size()));
  const int lineBits = BitWriter::unsignedBits(quint32(shape.lines.size()));
  w.ub(quint32(fillBits), 4);
  w.ub(quint32(lineBits), 4);
  EdgeWriter edges(w, fillBits, lineBits);
  for (const ShapePath& p : shape.paths) edges.writePath(p);
  edges.end();
  tag(shapeVersion == 1 ? 2 : shapeVersion == 2 ? 22 : 32, w.data());
}

void MovieWriter::jpegTables(const QByteArray& tables) { tag(8, tables); }

void MovieWriter::defineBits(int id, const QByteArray& jpeg) {
  BitWriter w;
  w.u16(id);
  w.bytes(jpeg);
  tag(6, w.data());
}

void MovieWriter::defineBitsJpeg2(int id, const QByteArray& jpeg) {
  BitWriter w;
  w.u16(id);
  w.bytes(jpeg);
  tag(21, w.data());
}

void MovieWriter::defineBitsJpeg3(int id, const QByteArray& jpeg, const QByteArray& alpha) {
  BitWriter w;
  w.u16(id);
  // The length of the JPEG data tells the reader where the compressed alpha begins.
  w.u32(quint32(jpeg.size()));
  w.bytes(jpeg);
  if (!alpha.isEmpty()) w.bytes(deflateBytes(alpha));
  tag(35, w.data());
}

// Returns false and adds no tag when the image has more than 256 colours for format 3, when format
// 4 is asked for with alpha, or when the format is another number.
bool MovieWriter::defineBitsLossless(int id, const QImage& source, int format, bool withAlpha) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width(), h = image.height();
  QByteArray raw;
  int tableSize = 0;
  if (format == 3) {
    QHash<QRgb, int> index;
    std::vector<QRgb> table;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb p = image.pixel(x, y);
        if (!index.contains(p)) {
          // Indexes are single bytes, and the table size is written less one, so 256 entries is
          // the most that fits. Colours count as different when their alpha alone differs.
          if (table.size() == 256) return false;
          index.insert(p, int(table.size()));
          table.push_back(p);
        }
      }
    tableSize = int(table.size());
    for (QRgb c : table) {
      raw.append(char(qRed(c)));
      raw.append(char(qGreen(c)));
      raw.append(char(qBlue(c)));
      if (withAlpha) raw.append(char(qAlpha(c)));
    }
    // Rows are padded to a multiple of four bytes: 5 pixels take 8 bytes. Format 4 below does the
    // same with two bytes a pixel, so 3 pixels also take 8.
    const int rowBytes = (w + 3) & ~3;
    for (int y = 0; y < h; ++y) {
      QByteArray row(rowBytes, '\0');
      for (int x = 0; x < w; ++x) row[x] = char(index.value(image.pixel(x, y)));
      raw.append(row);
    }
  } else if (format == 4 && !withAlpha) {
    const int rowBytes = (w * 2 + 3) & ~3;
    for (int y = 0; y < h; ++y) {
      QByteArray row(rowBytes, '\0');
      for (int x = 0; x < w; ++x) {
        const QRgb p = image.pixel(x, y);
        const int v = ((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3);
        // High byte first, unlike the numbers written with u16(): pure red, 0x7C00, goes out as 7C
        // 00.
        row[2 * x] = char(v >> 8);
        row[2 * x + 1] = char(v & 0xFF);
      }
      raw.append(row);
    }
  } else if (format == 5) {
    // With alpha, the colours are stored already multiplied by it: pure red at alpha 128 becomes
    // 80 80 00 00. Rows need no padding here, as each pixel is four bytes.
    const QImage pre = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const QRgb p = withAlpha ? pre.pixel(x, y) : image.pixel(x, y);
        raw.append(char(withAlpha ? qAlpha(p) : 0xFF));
        raw.append(char(qRed(p)));
        raw.append(char(qGreen(p)));
        raw.append(char(qBlue(p)));
      }
  } else {
    return false;
  }
  BitWriter bw;
  bw.u16(id);
  bw.u8(format);
  bw.u16(w);
  bw.u16(h);
  if (format == 3) bw.u8(tableSize - 1);
  bw.bytes(deflateBytes(raw));
  tag(withAlpha ? 36 : 20, bw.data());
  return true;
}

void MovieWriter::defineFont(int id, const std::vector<QPainterPath>& glyphs) {
  std::vector<QByteArray> shapes;
  for (const QPainterPath& g : glyphs) shapes.push_back(glyphShape(g));
  BitWriter w;
  w.u16(id);
  // Offsets count from the start of the offset table, so the first one equals the table's own
  // size. Two glyphs, the first of 10 bytes, give offsets 4 and 14.
  int offset = int(shapes.size()) * 2;
  for (const QByteArray& s : shapes) {
    w.u16(offset);
    offset += int(s.size());
  }
  for (const QByteArray& s : shapes) w.bytes(s);
  tag(10, w.data());
}

void MovieWriter::defineFont2(int id, const QString& name, const std::vector<QPainterPath>& glyphs,
                              const QString& codes) {
  std::vector<QByteArray> shapes;
  qsizetype total = 0;
  for (const QPainterPath& g : glyphs) {
    shapes.push_back(glyphShape(g));
    total += shapes.back().size();
  }
  const int count = int(shapes.size());
  // Offsets take 32 bits when the glyphs and a table of 16-bit offsets together pass 65535 bytes.
  // The table has one entry more than there are glyphs; the last points to the code table behind
  // the outlines. Glyphs of 10 and 12 bytes give 6, 16 and 28.
  const bool wide = total + (count + 1) * 2 > 0xFFFF;
  const QByteArray utf8 = name.toUtf8().left(255);
  BitWriter w;
  w.u16(id);
  w.u8(0x04 | (wide ? 0x08 : 0));  // wide codes
  w.u8(0);
  w.u8(int(utf8.size()));
  w.bytes(utf8);
  w.u16(count);
  qsizetype offset = (count + 1) * (wide ? 4 : 2);
  for (int i = 0; i <= count; ++i) {
    if (wide)
      w.u32(quint32(offset));
    else
      w.u16(int(offset));
    if (i < count) offset += shapes[i].size();
  }
  for (const QByteArray& s : shapes) w.bytes(s);
  // Codes are matched to glyphs by position; glyphs beyond the end of the string get code 0.
  for (int i = 0; i < count; ++i) w.u16(i < codes.size() ? codes.at(i).unicode() : 0);
  tag(48, w.data());
}

void MovieWriter::defineText(int textVersion, int id, const QRectF& bounds, const QTransform& matrix,
                             const std::vector<TextRecord>& records) {
  int maxIndex = 0, maxAdvance = 0;
  for (const TextRecord& r : records)
    for (const auto& [index, advance] : r.glyphs) {
      maxIndex = std::max(maxIndex, index);
      maxAdvance = std::max(maxAdvance, std::abs(advance));
    }
  // One pair of widths serves the whole tag, so the largest index and advance over all records
  // decide. Using the absolute advance leaves room for either sign: 240 takes 9 bits, enough for
  // -240 too.
  const int glyphBits = std::max(1, BitWriter::unsignedBits(quint32(maxIndex)));
  const int advanceBits = std::max(2, BitWriter::signedBits(maxAdvance));
  BitWriter w;
  w.u16(id);
  w.rect(bounds);
  w.matrix(matrix);
  w.u8(glyphBits);
  w.u8(advanceBits);
  for (const TextRecord& r : records) {
    size_t done = 0;
    int x = r.x;
    do {  // at most 255 glyphs to a record
      const size_t n = std::min<size_t>(255, r.glyphs.size() - done);
      // Each record sets font, colour and both offsets anew, so none relies on the one before it.
      w.u8(0x80 | 0x08 | 0x04 | 0x02 | 0x01);
      w.u16(r.fontId);
      w.color(r.color, textVersion >= 2);
      w.u16(x & 0xFFFF);
      w.u16(r.y & 0xFFFF);
      w.u16(r.height);
      w.u8(int(n));
      for (size_t i = done; i < done + n; ++i) {
        w.ub(quint32(r.glyphs[i].first), glyphBits);
        w.sb(r.glyphs[i].second, advanceBits);
        // Keeps the pen position, so that the next part of a long run starts where this one ends.
        // 300 glyphs of advance 100 from x = 0 become records of 255 and 45, the second at 25500.
        x += r.glyphs[i].second;
      }
      w.align();
      done += n;
    } while (done < r.glyphs.size());
  }
  // A zero byte in place of a record's flags ends the list.
  w.u8(0);
  tag(textVersion >= 2 ? 33 : 11, w.data());
}

void MovieWriter::placeObject(int id, int depth, const QTransform& matrix,
                              const std::optional<ColorTransform>& cx) {
  BitWriter w;
  w.u16(id);
  w.u16(depth);
  w.matrix(matrix);
  // No flag announces the colour transform, so a reader can tell it is there only from the length
  // of the tag.
  if (cx) w.colorTransform(*cx, false);
  tag(4, w.data());
}

void MovieWriter::placeObject2(const DisplayOp& op) {
  BitWriter w;
  // The flags tell the reader which fields follow, so each test here must match one below, and the
  // fields keep the order of the writes. Moving an object with a new matrix alone gives 0x05.
  int flags = op.move ? 0x01 : 0;
  if (op.characterId) flags |= 0x02;
  if (op.matrix) flags |= 0x04;
  if (op.colorTransform) flags |= 0x08;
  if (op.ratio) flags |= 0x10;
  if (op.clipDepth) flags |= 0x40;
  w.u8(flags);
  w.u16(op.depth);
  if (op.characterId) w.u16(*op.characterId);
  if (op.matrix) w.matrix(*op.matrix);
  if (op.colorTransform) w.colorTransform(*op.colorTransform, true);
  if (op.ratio) w.u16(*op.ratio);
  if (op.clipDepth) w.u16(*op.clipDepth);
  tag(26, w.data());
}

void MovieWriter::removeObject(int id, int depth) {
  BitWriter w;
  w.u16(id);
  w.u16(depth);
  tag(5, w.data());
}

void MovieWriter::removeObject2(int depth) {
  BitWriter w;
  w.u16(depth);
  tag(28, w.data());
}

void MovieWriter::showFrame() {
  tag(1, {});
  // Goes into the header as the frame count. A frame tag written directly through tag() would not
  // be counted.
  ++frames_;
}

QByteArray MovieWriter::finish(bool compressed) const {
  BitWriter body;
  body.rect(stage_);
  // 8.8 fixed point, low byte first: 12 frames a second is 3072, written 00 0C.
  body.u16(int(std::lround(rate_ * 256)));
  body.u16(frames_);
  body.bytes(tags_);
  body.u16(0);  // end tag
  const QByteArray b = body.data();
  BitWriter file;
  file.bytes(compressed ? "CWS" : "FWS");
  file.u8(version_);
  // The length covers the uncompressed file, including the 8 bytes of signature, version and
  // length, which themselves stay uncompressed in both forms.
  file.u32(quint32(b.size() + 8));
  file.bytes(compressed ? deflateBytes(b) : b);
  return file.data();
}

std::pair<QByteArray, QByteArray> splitJpegTables(const QByteArray& jpeg) {
  const auto* s = reinterpret_cast<const uchar*>(jpeg.constData());
  const qsizetype n = jpeg.size();
  QByteArray tables("\xFF\xD8", 2), image("\xFF\xD8", 2);
  // Skips the start marker of the input, since both results already have one.
  qsizetype i = 2;
  while (i + 4 <= n && s[i] == 0xFF) {
    const uchar m = s[i + 1];
    if (m == 0xD9) break;
    // The length is high byte first and counts its own two bytes but not the marker, hence the 2
    // added wherever a whole segment is measured. A segment running past the end stops the split,
    // keeping what was gathered.
    const qsizetype len = (s[i + 2] << 8) | s[i + 3];
    if (i + 2 + len > n) break;
    const QByteArray segment = jpeg.mid(i, 2 + len);
    if (m == 0xDA) {  // the scan runs to the end of the file
      image.append(jpeg.mid(i));
      break;
    }
    (m == 0xDB || m == 0xC4 ? tables : image).append(segment);
    i += 2 + len;
  }
  tables.append("\xFF\xD9", 2);
  // The copied scan normally brings the end marker along, so it is added only when missing.
  if (!image.endsWith("\xFF\xD9")) image.append("\xFF\xD9", 2);
  return {tables, image};
}

}  // namespace pf16::swf
