#pragma once
// The parsed form of a movie file: stage, frame rate, the characters of its
// dictionary and, for each frame, the changes it makes to the display list.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace pf16::swf {

// Colour transform: each channel becomes channel * mult / 256 + add, clamped.
struct ColorTransform {
  int mult[4] = {256, 256, 256, 256};  // r, g, b, a
  int add[4] = {0, 0, 0, 0};
  bool isIdentity() const;
  QColor apply(const QColor& c) const;
  QImage apply(const QImage& image) const;
  bool operator==(const ColorTransform& o) const;
};

struct GradientStop {
  double position;  // 0..1
  QColor color;
};

struct FillStyle {
  enum class Kind { Solid, Linear, Radial, Bitmap };
  Kind kind = Kind::Solid;
  QColor color;                  // solid
  QTransform matrix;             // gradient square or bitmap pixels -> shape
  std::vector<GradientStop> stops;
  int spread = 0;                // 0 pad, 1 reflect, 2 repeat
  double focal = 0;              // radial: focal point, -1..1 along x
  int bitmapId = 0;
  bool repeat = true;            // bitmap: tiled or clipped
  bool smooth = true;            // bitmap: smoothed when scaled
};

struct LineStyle {
  int width = 20;  // twips; 0 is a hairline
  QColor color;
};

// A shape's edges gathered into paths, one per style. A new-styles record
// starts a new layer, drawn over the earlier ones; in a layer the fills are
// drawn first, then the lines.
struct ShapeLayer {
  std::vector<std::pair<QPainterPath, FillStyle>> fills;
  std::vector<std::pair<QPainterPath, LineStyle>> lines;
};

struct Shape {
  QRectF bounds;
  std::vector<ShapeLayer> layers;
};

struct Font {
  double emSize = 1024;  // glyph units per text height
  std::vector<QPainterPath> glyphs;
};

// Static text resolved into glyph outlines in the text's own space.
struct Text {
  QTransform matrix;
  std::vector<std::pair<QPainterPath, QColor>> glyphs;
};

struct Bitmap {
  QImage image;
};

using Character = std::variant<Shape, Text, Bitmap, Font>;

// One change of the display list, as PlaceObject/RemoveObject tags give it.
struct DisplayOp {
  enum class Kind { Place, Remove };
  Kind kind = Kind::Place;
  int depth = 0;
  bool move = false;             // modifies what stands at the depth
  std::optional<int> characterId;
  std::optional<QTransform> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<int> ratio;
  std::optional<int> clipDepth;
};

struct Frame {
  std::vector<DisplayOp> ops;
};

struct Movie {
  int version = 0;
  bool compressed = false;
  QRectF stage;                  // twips
  double frameRate = 12;
  QColor background = Qt::white;
  std::map<int, Character> dictionary;
  std::vector<Frame> frames;

  template <class T>
  const T* character(int id) const {
    auto it = dictionary.find(id);
    return it == dictionary.end() ? nullptr : std::get_if<T>(&it->second);
  }
};

// Reads a movie from the bytes of a file. Returns nothing for a file that is
// not a movie or is damaged (bad header, truncated, lengths that run past the
// end); a single definition whose contents are bad is left out.
std::unique_ptr<Movie> readMovie(const QByteArray& file);
std::unique_ptr<Movie> readMovieFile(const QString& path);

// Largest file or uncompressed movie accepted.
constexpr qint64 kMaxMovieBytes = 64 * 1024 * 1024;
// Largest bitmap accepted, and all bitmaps of a movie together, in pixels.
constexpr qint64 kMaxBitmapPixels = 16 * 1024 * 1024;
constexpr qint64 kMaxMoviePixels = 64 * 1024 * 1024;
// Most frames of a movie; most edges of a shape; most letters of a text.
constexpr int kMaxFrames = 16000;
constexpr int kMaxShapeEdges = 1 << 20;
constexpr int kMaxTextGlyphs = 1 << 16;

}  // namespace pf16::swf
