/*
 * Paints the splash, the profile sheet and the window icon with QPainter, either ahead of time on
 * background threads or on demand. One shared Drawings object pairs each draw function with the
 * size last started and the future of its result. drawPicturesInBackground fills the futures; the
 * three picture functions take from them and convert to pixmaps or an icon. No lock guards that
 * object, so starting and taking belong on one thread.
 */
#include "app/artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <future>

#include "common/fonts.h"
#include "common/types.h"

namespace pf16::app {

namespace {

// Standard scores of the sample profile drawn on the pictures (A .. Q4).
constexpr int kSampleProfile[kFactorCount] = {6, 7, 5, 4, 6, 7, 5, 3, 4, 6, 8, 5, 6, 4, 7, 5};

// Scores run across and factors run down. The width is cut into 11 steps so that scores 1 to 10
// keep one step of margin on both sides: in an area 110 wide, score 6 lies 60 from the left. The
// first and last factors lie exactly on the top and bottom edges.
void drawProfile(QPainter& p, const QRectF& area, const QColor& grid, const QColor& curve,
                 bool letters) {
  const double stepX = area.width() / 11.0;
  const double stepY = area.height() / (kFactorCount - 1);
  p.setPen(QPen(grid, 1));
  for (int s = 1; s <= 10; ++s) {
    const double x = area.left() + stepX * s;
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
  }
  QPen mid(grid, 2, Qt::DashLine);
  p.setPen(mid);
  // 5.5 is midway between scores 1 and 10, and 5.5 of 11 steps is also the centre of the area.
  p.drawLine(QPointF(area.left() + stepX * 5.5, area.top()),
             QPointF(area.left() + stepX * 5.5, area.bottom()));
  QPolygonF line;
  for (int k = 0; k < kFactorCount; ++k)
    line << QPointF(area.left() + stepX * kSampleProfile[k], area.top() + stepY * k);
  p.setPen(QPen(curve, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(line);
  p.setBrush(curve);
  for (const QPointF& pt : line) p.drawEllipse(pt, 2.5, 2.5);
  if (!letters) return;
  QFont f = p.font();
  f.setPixelSize(qMax(7, int(stepY * 0.8)));
  p.setFont(f);
  p.setPen(grid.darker(160));
  for (int k = 0; k < kFactorCount; ++k) {
    // The cell ends 0.2 of a step left of the area, so a caller that asks for letters must leave
    // about 1.2 steps free there.
    const QRectF cell(area.left() - stepX * 1.2, area.top() + stepY * k - stepY / 2, stepX,
                      stepY);
    p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, kFactorCodes[k]);
  }
}

// Fills r with a gradient from its top-left corner towards `to`.
void fillGround(QPainter& p, const QRectF& r, QPointF to,
                std::initializer_list<std::pair<double, QColor>> stops) {
  QLinearGradient ground(r.topLeft(), to);
  for (const auto& [at, color] : stops) ground.setColorAt(at, color);
  p.fillRect(r, ground);
}

// The pictures are drawn into images, which a thread of their own may draw;
// the interface thread makes them pixmaps.
QImage drawSplash(QSize size) {
  // A new QImage has uninitialised pixels; the ground has to cover the whole rectangle before
  // anything else is drawn.
  QImage pm(size, QImage::Format_RGB32);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  fillGround(p, r, r.bottomLeft(),
             {{0.0, QColor(10, 40, 130)}, {0.55, QColor(25, 85, 190)}, {1.0, QColor(8, 30, 105)}});

  // A faint profile across the right half.
  const QRectF chart(r.width() * 0.62, r.height() * 0.10, r.width() * 0.33, r.height() * 0.80);
  drawProfile(p, chart, QColor(120, 160, 230, 110), QColor(255, 210, 90, 170), false);

  struct Line {
    // Fractions of the picture's height: at 300 high, 0.16 and 0.22 give a band from 48 to 114.
    // The point size does not follow the picture's size.
    double top, height;
    const char* family;
    double points;
    bool bold;
    QColor color;
    const char* text;
  };
  const Line lines[] = {
      {0.16, 0.22, "黑体", 30, true, QColor(255, 255, 255), "16PF"},
      {0.38, 0.18, "楷体_GB2312", 22, true, QColor(255, 255, 255), "性格特质测试"},
      {0.58, 0.10, "宋体", 12, true, QColor(255, 210, 90), "VER 3.3"},
      {0.80, 0.10, "宋体", 9, false, QColor(190, 210, 245), "卡特尔十六种人格因素问卷"},
  };
  for (const Line& l : lines) {
    p.setPen(l.color);
    p.setFont(designFont(QString::fromUtf8(l.family), l.points, l.bold));
    p.drawText(QRectF(r.width() * 0.07, r.height() * l.top, r.width() * 0.9, r.height() * l.height),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(l.text));
  }
  p.end();
  return pm;
}

QImage drawProfileSheet(QSize size) {
  QImage pm(size, QImage::Format_RGB32);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  fillGround(p, r, r.bottomRight(), {{0.0, QColor(255, 255, 245)}, {1.0, QColor(225, 240, 255)}});
  p.setPen(QPen(QColor(90, 120, 170), 1));
  // The half-pixel inset centres the 1-wide pen on the outermost pixels; without it half the line
  // would fall outside the image.
  p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));

  p.setPen(QColor(40, 60, 120));
  p.setFont(designFont(QStringLiteral("楷体_GB2312"), 11, true));
  const QRectF title(0, 4, r.width(), r.height() * 0.14);
  p.drawText(title, Qt::AlignCenter, QStringLiteral("十六种人格因素剖面图"));

  const QRectF chart(r.width() * 0.16, r.height() * 0.22, r.width() * 0.72, r.height() * 0.70);
  drawProfile(p, chart, QColor(150, 175, 215), QColor(220, 40, 40), true);
  p.end();
  return pm;
}

// The size is ignored and is there only to fit Drawing's function type.
QList<QImage> drawIcon(QSize) {
  QList<QImage> sides;
  for (int side : {16, 32, 48}) {
    QImage pm(side, side, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(side * 0.35, side * 0.3), side * 0.8);
    g.setColorAt(0.0, QColor(70, 140, 240));
    g.setColorAt(1.0, QColor(10, 40, 130));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, side, side), side * 0.18, side * 0.18);
    QFont f = designFont(QStringLiteral("黑体"), 9, true);
    // Replaces the 9 points given above, so the digits grow with the icon: 8, 17 and 26 pixels for
    // sides 16, 32 and 48.
    f.setPixelSize(int(side * 0.55));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, QStringLiteral("16"));
    p.end();
    sides << pm;
  }
  return sides;
}

// A picture of one size, drawn on a thread of its own once started.
template <typename Picture>
class Drawing {
 public:
  using Draw = Picture (*)(QSize);
  explicit Drawing(Draw draw) : draw_(draw) {}
  void start(QSize size) {
    size_ = size;
    // The thread gets copies of the function pointer and the size, so it touches no member.
    // Starting again while a drawing is still running blocks here until that one ends.
    future_ = std::async(std::launch::async, draw_, size);
  }
  // The picture started at that size, else one drawn now.
  Picture take(QSize size) {
    // get() waits for the thread and empties the future, so a second take at the same size draws
    // anew. A take at another size leaves the started picture in place.
    if (future_.valid() && size == size_) return future_.get();
    return draw_(size);
  }

 private:
  Draw draw_;
  QSize size_;
  std::future<Picture> future_;
};

struct Drawings {
  Drawing<QImage> splash{drawSplash};
  Drawing<QImage> profile{drawProfileSheet};
  Drawing<QList<QImage>> icon{drawIcon};
};

Drawings& drawings() {
  // Built on first use and destroyed at exit, which waits for any drawing still running.
  static Drawings d;
  return d;
}

}  // namespace

QPixmap splashPicture(QSize size) { return QPixmap::fromImage(drawings().splash.take(size)); }

QPixmap profilePicture(QSize size) { return QPixmap::fromImage(drawings().profile.take(size)); }

QIcon programIcon() {
  QIcon icon;
  for (const QImage& side : drawings().icon.take(QSize())) icon.addPixmap(QPixmap::fromImage(side));
  return icon;
}

void drawPicturesInBackground(QSize splash, QSize profile) {
  drawings().splash.start(splash);
  drawings().profile.start(profile);
  // Must be the same empty size that programIcon asks for, or the started icon would never be
  // used.
  drawings().icon.start(QSize());
}

}  // namespace pf16::app
