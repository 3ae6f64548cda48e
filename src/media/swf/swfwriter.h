#pragma once
// Writer of movie files: the tags the player reads, in the order they are
// given. Used by the banner generator and by the tests.
#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <optional>
#include <utility>
#include <vector>

#include "media/swf/swfmovie.h"

namespace pf16::swf {

class BitWriter {
 public:
  void ub(quint32 value, int bits);
  void sb(qint32 value, int bits) { ub(quint32(value), bits); }
  void align();
  void u8(int v);
  void u16(int v);
  void u32(quint32 v);
  void bytes(const QByteArray& b);
  void rect(const QRectF& r);
  void matrix(const QTransform& m);
  void colorTransform(const ColorTransform& cx, bool withAlpha);
  void color(const QColor& c, bool withAlpha);
  QByteArray data();

  // Bits that hold the value as unsigned / signed (two's complement).
  static int unsignedBits(quint32 v);
  static int signedBits(qint32 v);

 private:
  QByteArray data_;
  quint8 byte_ = 0;
  int used_ = 0;
};

// A path of a shape with its fill and line style (1-based; 0 for none).
struct ShapePath {
  QPainterPath path;
  int fill = 0;
  int line = 0;
};

struct ShapeDescription {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<ShapePath> paths;
};

struct TextRecord {
  int fontId = 0;
  int height = 240;  // twips
  QColor color = Qt::black;
  int x = 0, y = 0;  // baseline start
  std::vector<std::pair<int, int>> glyphs;  // glyph index, advance (twips)
};

class MovieWriter {
 public:
  explicit MovieWriter(const QRectF& stage, double frameRate = 12, int version = 8);

  void setBackground(const QColor& c);
  // DefineShape, DefineShape2 or DefineShape3.
  void defineShape(int shapeVersion, int id, const ShapeDescription& shape);
  void jpegTables(const QByteArray& tables);
  void defineBits(int id, const QByteArray& jpegWithoutTables);
  void defineBitsJpeg2(int id, const QByteArray& jpeg);
  // alpha: one byte per pixel, or empty.
  void defineBitsJpeg3(int id, const QByteArray& jpeg, const QByteArray& alpha);
  // format 3 (colour table, at most 256 colours), 4 (15-bit, not with
  // alpha) or 5 (32-bit); withAlpha writes DefineBitsLossless2.
  bool defineBitsLossless(int id, const QImage& image, int format, bool withAlpha);
  // Glyph outlines on an em square of 1024 units, baseline at y = 0.
  void defineFont(int id, const std::vector<QPainterPath>& glyphs);
  void defineFont2(int id, const QString& name, const std::vector<QPainterPath>& glyphs,
                   const QString& codes);
  // DefineText (1) or DefineText2 (2).
  void defineText(int textVersion, int id, const QRectF& bounds, const QTransform& matrix,
                  const std::vector<TextRecord>& records);
  void placeObject(int id, int depth, const QTransform& matrix,
                   const std::optional<ColorTransform>& cx = std::nullopt);
  void placeObject2(const DisplayOp& op);
  void removeObject(int id, int depth);
  void removeObject2(int depth);
  void showFrame();
  // Any tag with the given body.
  void tag(int code, const QByteArray& body);

  int frameCount() const { return frames_; }
  // The whole file: header, tags and the end tag; zlib-compressed ("CWS")
  // or plain ("FWS").
  QByteArray finish(bool compressed) const;

 private:
  QRectF stage_;
  double rate_;
  int version_;
  int frames_ = 0;
  QByteArray tags_;
};

// Splits a JPEG file into the tables (quantisation and Huffman tables) and
// the image, each with its own start and end marker, as JPEGTables and
// DefineBits hold them.
std::pair<QByteArray, QByteArray> splitJpegTables(const QByteArray& jpeg);

}  // namespace pf16::swf
