/*
 * Compares colour transforms and applies them to single colours and whole images, both through one
 * formula per channel. An identity transform hands its input back untouched, which spares an image
 * the conversion and the pixel loop.
 */
#include "media/swf/swfmovie.h"

#include <algorithm>

namespace pf16::swf {

namespace {
// A factor of 256 means one: 200 with mult 128 and add 10 gives 110, while 200 with 256 and 100
// gives 300, clamped to 255.
int channel(int c, int mult, int add) { return std::clamp(c * mult / 256 + add, 0, 255); }
}  // namespace

bool ColorTransform::isIdentity() const {
  return std::all_of(std::begin(mult), std::end(mult), [](int m) { return m == 256; }) &&
         std::all_of(std::begin(add), std::end(add), [](int a) { return a == 0; });
}

bool ColorTransform::operator==(const ColorTransform& o) const {
  return std::equal(std::begin(mult), std::end(mult), std::begin(o.mult)) &&
         std::equal(std::begin(add), std::end(add), std::begin(o.add));
}

QColor ColorTransform::apply(const QColor& c) const {
  if (isIdentity()) return c;
  return QColor(channel(c.red(), mult[0], add[0]), channel(c.green(), mult[1], add[1]),
                channel(c.blue(), mult[2], add[2]), channel(c.alpha(), mult[3], add[3]));
}

QImage ColorTransform::apply(const QImage& image) const {
  if (isIdentity()) return image;
  // The loop needs 32-bit pixels whose colours are not premultiplied by alpha, so that each
  // channel can change by itself.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(channel(qRed(p), mult[0], add[0]), channel(qGreen(p), mult[1], add[1]),
                     channel(qBlue(p), mult[2], add[2]), channel(qAlpha(p), mult[3], add[3]));
    }
  }
  return out;
}

}  // namespace pf16::swf
