// Writes the banner movie gg.swf from its description (data/banner/gg.banner).
//
// The description is a list of lines; "#" starts a comment.
//   stage W H | rate FPS | frames N | background RRGGBB | compress on|off
//   font NAME ID pen WIDTH            glyphs drawn as strokes on a 1000-unit
//     glyph CHAR ADVANCE              cell (y down, baseline at 880)
//       s X,Y X,Y ...                 straight strokes through the points
//       k X,Y X,Y ...                 a smooth stroke guided by the points
//       o CX,CY RX RY                 an ellipse stroke
//   end
//   shape ID                          a shape; each figure takes the current
//     fill solid RRGGBBAA | linear ANGLE STOP... | radial STOP... | none
//     line WIDTH RRGGBBAA | line none (STOP is RATIO:RRGGBB[AA])
//     rect X Y W H | ellipse CX CY RX RY | poly X,Y X,Y ...
//   end
//   text ID FONT HEIGHT TRACKING      static text, one line
//     run RRGGBBAA STRING             letters in one colour, after the last
//   end
//   place DEPTH ID [from=F] [to=F] [clip=DEPTH]
//     key F x=.. y=.. sx=.. sy=.. rot=.. alpha=..   (linear between keys)
//     wave PROPERTY BASE AMPLITUDE CYCLES PHASE      (over the whole loop)
//   end
#include <QFile>
#include <QHash>
#include <QPainterPathStroker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <stdexcept>

#include "media/swf/swfwriter.h"

using namespace pf16::swf;

namespace {

// The one exception type that main() reports. Parsing helpers throw it without a position, and
// Banner::read adds the line number.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr double kCell = 1000;      // description glyph cell
constexpr double kBaseline = 880;   // baseline in the cell
constexpr double kEm = 1024;        // font em square

// The whole word must be a number, so "12x" is an error rather than 12.
double number(const QString& s) {
  bool ok = false;
  const double v = s.toDouble(&ok);
  if (!ok) throw Error("not a number: " + s.toStdString());
  return v;
}

QPointF point(const QString& s) {
  const QStringList xy = s.split(',');
  if (xy.size() != 2) throw Error("not a point: " + s.toStdString());
  return {number(xy[0]), number(xy[1])};
}

// Alpha comes last in the eight-digit form, unlike Qt's own #AARRGGBB: "FF000080" is red with
// alpha 128. Six digits give an opaque colour.
QColor color(const QString& s) {
  if (s.size() != 6 && s.size() != 8) throw Error("not a colour: " + s.toStdString());
  bool ok = false;
  const uint v = s.toUInt(&ok, 16);
  if (!ok) throw Error("not a colour: " + s.toStdString());
  if (s.size() == 6) return QColor((v >> 16) & 255, (v >> 8) & 255, v & 255);
  return QColor((v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255);
}

struct Glyph {
  QChar code;
  double advance = kCell;
  QPainterPath strokes;
};

// The position of a glyph in the list is its index in the movie's font. Text records store that
// index, so write() must hand over the outlines in the same order.
struct FontDef {
  int id = 0;
  double pen = 90;
  std::vector<Glyph> glyphs;
  int index(QChar c) const {
    for (size_t i = 0; i < glyphs.size(); ++i)
      if (glyphs[i].code == c) return int(i);
    return -1;
  }
};

// Holds just the properties named on its line, so x and alpha can have their keys at different
// frames.
struct Key {
  int frame;
  std::map<QString, double> values;
};

// The phase counts in turns, not radians: 0.25 starts the wave at its peak.
struct Wave {
  double base, amplitude, cycles, phase;
};

// Both from and to are inclusive. A negative to stands for the movie's last frame, which is
// resolved in write() because the frames statement may come later; clip 0 means no clipping.
struct Placement {
  int depth = 0, id = 0, from = 0, to = -1, clip = 0;
  std::vector<Key> keys;
  std::map<QString, Wave> waves;

  // A wave takes precedence over keys for the same property. Otherwise the value is interpolated
  // between the neighbouring keys and held constant outside them: with x=100 at frame 10 and x=200
  // at frame 20, frame 15 gives 150, frame 5 gives 100 and frame 30 gives 200. The fallback serves
  // properties with neither.
  double value(const QString& prop, int frame, int frames, double fallback) const {
    if (auto w = waves.find(prop); w != waves.end()) {
      const Wave& v = w->second;
      // With base 10, amplitude 5, one cycle, phase 0 and 80 frames, frame 20 gives 15. A whole
      // number of cycles makes the last frame lead smoothly back into the first.
      return v.base + v.amplitude * std::sin(2 * std::numbers::pi * (v.cycles * frame / frames + v.phase));
    }
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const Key& k : keys) {
      if (!k.values.count(prop)) continue;
      // The last listed key at or before the frame wins here, but the first one at or after it
      // below, so the keys must be listed in rising frame order.
      if (k.frame <= frame) before = &k;
      if (k.frame >= frame && !after) after = &k;
    }
    if (!before && !after) return fallback;
    if (!before) return after->values.at(prop);
    // On a key's own frame both pointers meet, and interpolating would divide zero by zero.
    if (!after || after == before) return before->values.at(prop);
    const double t = double(frame - before->frame) / (after->frame - before->frame);
    return before->values.at(prop) + t * (after->values.at(prop) - before->values.at(prop));
  }
};

// A smooth path guided by the points: through the first and last, and
// through the midpoints between the inner ones.
QPainterPath smooth(const std::vector<QPointF>& p) {
  // Needs at least one point; the glyph lines guarantee two. Two points give a straight line.
  QPainterPath path(p.front());
  if (p.size() < 3) {
    for (size_t i = 1; i < p.size(); ++i) path.lineTo(p[i]);
    return path;
  }
  // For points A B C D this draws one curve from A, guided by B, to the midpoint of B and C; the
  // final curve is guided by C and ends at D. Neighbouring curves share a tangent at each
  // midpoint, so no corner shows. Writing i + 2 on the left avoids unsigned wrap-around.
  for (size_t i = 1; i + 2 < p.size(); ++i) path.quadTo(p[i], (p[i] + p[i + 1]) / 2);
  path.quadTo(p[p.size() - 2], p.back());
  return path;
}

// Stroke outlines merged into one glyph outline, in em units (baseline y = 0).
QPainterPath glyphOutline(const Glyph& g, double pen) {
  QPainterPathStroker stroker;
  stroker.setWidth(pen);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  QPainterPath outline = stroker.createStroke(g.strokes);
  // Set before simplified(), so that crossing strokes unite; under the odd-even rule their
  // overlaps would become holes.
  outline.setFillRule(Qt::WindingFill);
  const double s = kEm / kCell;
  // Scales by 1.024 and moves the baseline to zero: a point at y 880 lands on 0, the top of the
  // cell on -901.12.
  return QTransform(s, 0, 0, s, 0, -kBaseline * s).map(outline.simplified());
}

// Takes the whole fill line, keyword included, so t[1] is the kind and a linear fill has its angle
// before the stops. The matrix fits the gradient to the box of the figure being filled.
FillStyle gradientFor(const QStringList& t, const QRectF& box) {
  FillStyle f;
  const bool linear = t[1] == "linear";
  f.kind = linear ? FillStyle::Kind::Linear : FillStyle::Kind::Radial;
  const int first = linear ? 3 : 2;
  for (int i = first; i < t.size(); ++i) {
    const QStringList rc = t[i].split(':');
    if (rc.size() != 2) throw Error("not a gradient stop: " + t[i].toStdString());
    // Ratios are written from 0 to 255 and stored from 0 to 1.
    f.stops.push_back({number(rc[0]) / 255.0, color(rc[1])});
  }
  const QPointF c = box.center();
  if (linear) {
    const double a = number(t[2]) * std::numbers::pi / 180;
    // The extent of the box along the gradient's direction, so the stops reach its outermost
    // corners. A box of 200 by 100 gives 200 at 0 degrees and 100 at 90.
    const double length = std::abs(box.width() * std::cos(a)) + std::abs(box.height() * std::sin(a));
    // SWF defines a gradient on a square 32768 units wide around the origin. It is scaled first,
    // then turned, then moved to the box's centre; another order would turn or scale the offset
    // too.
    f.matrix = QTransform::fromScale(length / 32768, length / 32768) *
               QTransform().rotateRadians(a) * QTransform::fromTranslate(c.x(), c.y());
  } else {
    // Width and height scale separately, so the outermost ring is an ellipse touching the box's
    // sides.
    f.matrix = QTransform::fromScale(box.width() / 32768, box.height() / 32768) *
               QTransform::fromTranslate(c.x(), c.y());
  }
  return f;
}

// Parses the description into fonts, shapes, texts and placements, then writes them as a movie.
// While reading, block_ decides how a line is understood, and font_, shape_ or the last list entry
// is what the line adds to. write() changes nothing and expects a read() that ended without an
// error.
class Banner {
 public:
  void read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) throw Error("cannot read " + path.toStdString());
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    while (!in.atEnd()) {
      QString line = in.readLine();
      ++lineNo;
      // A "#" counts anywhere in the line, so colours are written without one and a text run
      // cannot contain it.
      const int hash = line.indexOf('#');
      if (hash >= 0) line.truncate(hash);
      line = line.trimmed();
      if (line.isEmpty()) continue;
      try {
        statement(line);
      } catch (const Error& e) {
        throw Error("line " + std::to_string(lineNo) + ": " + e.what());
      }
    }
    // A block still open at the end of the file has no line to blame, so this error carries no
    // number.
    if (block_ != Block::None) throw Error("missing end");
  }

  // Definitions come before the frames because placements refer to them by id, and fonts before
  // the texts that use them. Each frame then carries just the differences from the one before.
  QByteArray write() const {
    MovieWriter w(QRectF(0, 0, width_, height_), rate_, 8);
    w.setBackground(background_);
    for (const auto& [name, font] : fonts_) {
      std::vector<QPainterPath> outlines;
      QString codes;
      for (const Glyph& g : font.glyphs) {
        outlines.push_back(glyphOutline(g, font.pen));
        codes += g.code;
      }
      w.defineFont2(font.id, name, outlines, codes);
    }
    for (const auto& [id, shape] : shapes_) w.defineShape(3, id, shape);
    for (const auto& [id, text] : texts_)
      w.defineText(2, id, QRectF(0, -text.height, text.x, text.height * 1.2), {}, text.records);
    for (int f = 0; f < frames_; ++f) {
      for (const Placement& p : placements_) {
        const int last = p.to < 0 ? frames_ - 1 : p.to;
        // Removal falls on the frame after the last one. When a depth is used again from that
        // frame, the later placement must also be listed later: with 0..9 and then 10 onwards,
        // frame 10 removes the old object and then places the new one.
        if (f == last + 1) w.removeObject2(p.depth);
        if (f < p.from || f > last) continue;
        DisplayOp op;
        op.depth = p.depth;
        op.matrix = matrix(p, f);
        op.colorTransform = fade(p, f);
        if (f == p.from) {
          op.characterId = p.id;
          if (p.clip) op.clipDepth = p.clip;
        } else {
          // The object is already on stage, so a part left out keeps its present value. Nothing is
          // written when neither part has changed.
          op.move = true;
          if (*op.matrix == matrix(p, f - 1)) op.matrix.reset();
          if (*op.colorTransform == fade(p, f - 1)) op.colorTransform.reset();
          if (!op.matrix && !op.colorTransform) continue;
        }
        // A new object starts without a colour change, so an identity can be left out here. On
        // later frames it must be written, or an object that has faded in would keep its previous
        // alpha.
        if (op.colorTransform && op.colorTransform->isIdentity() && f == p.from) op.colorTransform.reset();
        w.placeObject2(op);
      }
      w.showFrame();
    }
    return w.finish(compress_);
  }

 private:
  enum class Block { None, Font, Shape, Place, Text };
  // One text block, whose runs become separate records along a single line.
  struct TextDef {
    QString font;
    double height, tracking;
    std::vector<TextRecord> records;
    double x;  // pen position after the runs so far
  };

  // Scales, then rotates, then moves, so x and y are not affected by the other properties.
  QTransform matrix(const Placement& p, int f) const {
    const double sx = p.value("sx", f, frames_, 1), sy = p.value("sy", f, frames_, 1);
    const double rot = p.value("rot", f, frames_, 0);
    const double x = p.value("x", f, frames_, 0), y = p.value("y", f, frames_, 0);
    QTransform m = QTransform::fromScale(sx, sy) * QTransform().rotate(rot) * QTransform::fromTranslate(x, y);
    // Written as the file holds it: 16.16 scale, whole twips.
    auto fx = [](double v) { return std::round(v * 65536) / 65536; };
    // Rounding here also lets write() compare frames exactly: an x of 0 and then 0.3 both become
    // 0, and the second frame needs no new matrix.
    return QTransform(fx(m.m11()), fx(m.m12()), fx(m.m21()), fx(m.m22()), std::round(m.dx()), std::round(m.dy()));
  }

  ColorTransform fade(const Placement& p, int f) const {
    ColorTransform cx;
    // 256 stands for full opacity and 0.5 gives 128. The clamp catches waves that swing past 0 or
    // 1.
    cx.mult[3] = int(std::lround(std::clamp(p.value("alpha", f, frames_, 1), 0.0, 1.0) * 256));
    return cx;
  }

  // Handles one line that is already trimmed and not empty, so t[0] exists. "end" is tested before
  // the block's own lines because it closes every kind of block; the top-level statements are
  // reached only outside a block.
  void statement(const QString& line) {
    const QStringList t = line.split(' ', Qt::SkipEmptyParts);
    const QString& k = t[0];
    // The count includes the keyword: "stage W H" needs 3.
    auto need = [&](int n) {
      if (t.size() < n) throw Error("too few values for " + k.toStdString());
    };
    if (k == "end") {
      if (block_ == Block::None) throw Error("end without a block");
      block_ = Block::None;
      return;
    }
    switch (block_) {
      case Block::Font:
        return fontLine(t, need);
      case Block::Shape:
        return shapeLine(t, need);
      case Block::Place:
        return placeLine(t, need);
      case Block::Text:
        return runLine(t, line, need);
      case Block::None:
        break;
    }
    if (k == "stage") {
      need(3);
      width_ = number(t[1]);
      height_ = number(t[2]);
    } else if (k == "rate") {
      need(2);
      rate_ = number(t[1]);
    } else if (k == "frames") {
      need(2);
      frames_ = int(number(t[1]));
    } else if (k == "background") {
      need(2);
      background_ = color(t[1]);
    } else if (k == "compress") {
      need(2);
      compress_ = t[1] == "on";
    } else if (k == "font") {
      need(5);
      FontDef& f = fonts_[t[1]];
      f.id = int(number(t[2]));
      f.pen = number(t[4]);
      // Elements of a std::map do not move when others are added, so this pointer and shape_ stay
      // valid.
      font_ = &f;
      block_ = Block::Font;
    } else if (k == "shape") {
      need(2);
      shape_ = &shapes_[int(number(t[1]))];
      // Fill and line settings do not carry over from the previous shape.
      fillSpec_.clear();
      lineStyle_ = 0;
      block_ = Block::Shape;
    } else if (k == "text") {
      need(5);
      // The font must come earlier in the description, because runs look up their glyphs while
      // being read.
      if (!fonts_.count(t[2])) throw Error("unknown font " + t[2].toStdString());
      texts_.emplace_back(int(number(t[1])), TextDef{t[2], number(t[3]), number(t[4]), {}, 0});
      block_ = Block::Text;
    } else if (k == "place") {
      need(3);
      Placement p;
      p.depth = int(number(t[1]));
      p.id = int(number(t[2]));
      for (int i = 3; i < t.size(); ++i) {
        const QStringList kv = t[i].split('=');
        if (kv.size() != 2) throw Error("not a setting: " + t[i].toStdString());
        const int v = int(number(kv[1]));
        if (kv[0] == "from")
          p.from = v;
        else if (kv[0] == "to")
          p.to = v;
        else if (kv[0] == "clip")
          p.clip = v;
        else
          throw Error("unknown setting " + kv[0].toStdString());
      }
      placements_.push_back(p);
      block_ = Block::Place;
    } else {
      throw Error("unknown statement " + k.toStdString());
    }
  }

  template <class Need>
  void fontLine(const QStringList& t, Need need) {
    if (t[0] == "glyph") {
      need(3);
      // The glyph is added without strokes; the stroke lines that follow append to the last one in
      // the list.
      font_->glyphs.push_back({t[1].at(0), number(t[2]), {}});
      return;
    }
    if (font_->glyphs.empty()) throw Error("stroke before any glyph");
    QPainterPath& strokes = font_->glyphs.back().strokes;
    if (t[0] == "s" || t[0] == "k") {
      need(3);
      std::vector<QPointF> pts;
      for (int i = 1; i < t.size(); ++i) pts.push_back(point(t[i]));
      if (t[0] == "s") {
        strokes.moveTo(pts[0]);
        for (size_t i = 1; i < pts.size(); ++i) strokes.lineTo(pts[i]);
      } else {
        strokes.addPath(smooth(pts));
      }
    } else if (t[0] == "o") {
      need(4);
      strokes.addEllipse(point(t[1]), number(t[2]), number(t[3]));
    } else {
      throw Error("unknown glyph stroke " + t[0].toStdString());
    }
  }

  template <class Need>
  void shapeLine(const QStringList& t, Need need) {
    const QString& k = t[0];
    if (k == "fill") {
      need(2);
      // Kept as words until a figure arrives, since a gradient depends on that figure's box. A bad
      // colour or stop is therefore reported at the figure's line.
      fillSpec_ = t;
      return;
    }
    if (k == "line") {
      need(2);
      if (t[1] == "none") {
        lineStyle_ = 0;
        return;
      }
      need(3);
      shape_->lines.push_back({int(number(t[1])), color(t[2])});
      // Style numbers start at 1, with 0 for no line, so the size after adding is the new style's
      // number. Earlier figures keep theirs.
      lineStyle_ = int(shape_->lines.size());
      return;
    }
    QPainterPath path;
    if (k == "rect") {
      need(5);
      path.addRect(number(t[1]), number(t[2]), number(t[3]), number(t[4]));
    } else if (k == "ellipse") {
      need(5);
      path.addEllipse(QPointF(number(t[1]), number(t[2])), number(t[3]), number(t[4]));
    } else if (k == "poly") {
      need(4);
      path.moveTo(point(t[1]));
      for (int i = 2; i < t.size(); ++i) path.lineTo(point(t[i]));
      path.closeSubpath();
    } else {
      throw Error("unknown figure " + k.toStdString());
    }
    int fill = 0;
    if (!fillSpec_.isEmpty() && fillSpec_[1] != "none") {
      FillStyle f;
      if (fillSpec_[1] == "solid") {
        if (fillSpec_.size() < 3) throw Error("solid fill without a colour");
        f.color = color(fillSpec_[2]);
      } else if (fillSpec_[1] == "linear" || fillSpec_[1] == "radial") {
        f = gradientFor(fillSpec_, path.boundingRect());
      } else {
        throw Error("unknown fill " + fillSpec_[1].toStdString());
      }
      // Each filled figure gets its own entry, even for an unchanged fill, because a gradient's
      // matrix differs from figure to figure.
      shape_->fills.push_back(f);
      fill = int(shape_->fills.size());
    }
    shape_->paths.push_back({path, fill, lineStyle_});
  }

  template <class Need>
  void placeLine(const QStringList& t, Need need) {
    Placement& p = placements_.back();
    if (t[0] == "key") {
      need(3);
      Key key{int(number(t[1])), {}};
      for (int i = 2; i < t.size(); ++i) {
        const QStringList kv = t[i].split('=');
        if (kv.size() != 2) throw Error("not a setting: " + t[i].toStdString());
        // A property repeated on one line keeps its last value.
        key.values[kv[0]] = number(kv[1]);
      }
      p.keys.push_back(key);
    } else if (t[0] == "wave") {
      need(6);
      p.waves[t[1]] = {number(t[2]), number(t[3]), number(t[4]), number(t[5])};
    } else {
      throw Error("unknown placement line " + t[0].toStdString());
    }
  }

  template <class Need>
  void runLine(const QStringList& t, const QString& line, Need need) {
    if (t[0] != "run") throw Error("unknown text line " + t[0].toStdString());
    need(3);
    TextDef& def = texts_.back().second;
    const FontDef& font = fonts_.at(def.font);
    // The string is the rest of the line after the colour.
    static const QRegularExpression words(QStringLiteral("^\\S+\\s+\\S+\\s+(.*)$"));
    // Taken from the line itself, since the split list has lost the number of spaces between
    // words. Spaces before the string go to the pattern and those after it were trimmed, so only
    // inner ones count.
    const QString letters = words.match(line).captured(1);
    TextRecord r;
    r.fontId = font.id;
    r.height = int(def.height);
    r.color = color(t[1]);
    r.x = int(std::lround(def.x));
    for (QChar c : letters) {
      if (c == ' ') {
        // A space needs no glyph: it widens the advance of the letter before it, at height 400 by
        // 140.
        const int gap = int(std::lround(def.height * 0.35));
        def.x += gap;
        if (!r.glyphs.empty())
          r.glyphs.back().second += gap;
        else
          r.x += gap;
        continue;
      }
      const int index = font.index(c);
      if (index < 0) throw Error("no glyph for " + QString(c).toStdString());
      // At height 400, an advance of 1000 with tracking 20 gives 420. The record and the pen
      // position both use this rounded value, so they do not drift apart.
      const int advance = int(std::lround(font.glyphs[index].advance * def.height / kCell + def.tracking));
      r.glyphs.emplace_back(index, advance);
      def.x += advance;
    }
    // The pen position stays in def.x, so the next run continues where this one ended.
    def.records.push_back(r);
  }

  // These values apply when the description leaves out the statement that sets them.
  double width_ = 7935, height_ = 1095, rate_ = 20;
  int frames_ = 1;
  QColor background_ = Qt::white;
  bool compress_ = true;
  std::map<QString, FontDef> fonts_;
  std::map<int, ShapeDescription> shapes_;
  std::vector<std::pair<int, TextDef>> texts_;
  std::vector<Placement> placements_;
  Block block_ = Block::None;
  FontDef* font_ = nullptr;
  ShapeDescription* shape_ = nullptr;
  QStringList fillSpec_;
  int lineStyle_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pf16-swfbanner <description> <movie.swf>\n");
    return 2;
  }
  try {
    Banner banner;
    banner.read(QString::fromLocal8Bit(argv[1]));
    const QByteArray movie = banner.write();
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier movie as
    // it was. A faulty description ends before the file is even opened.
    if (!out.open(QIODevice::WriteOnly) || out.write(movie) != movie.size() || !out.commit())
      throw Error(std::string("cannot write ") + argv[2]);
  } catch (const Error& e) {
    std::fprintf(stderr, "pf16-swfbanner: %s\n", e.what());
    return 1;
  }
  return 0;
}
