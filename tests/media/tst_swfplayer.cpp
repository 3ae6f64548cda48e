// The banner movie player: small movies written by the tests are played in
// the real control and its frames rendered to images whose pixels are read.
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

#include "media/swfcontrol.h"
#include "media/swf/swfplayer.h"
#include "media/swf/swfwriter.h"
#include "testenv.h"

using namespace pf16;
using namespace pf16::swf;

namespace {

// 100 x 50 pixels when drawn at 1:1 (20 twips to the pixel).
const QRectF kStage(0, 0, 2000, 1000);
const QSize kStagePx(100, 50);
// Fills an image before the control draws into it, so a pixel that still has this colour was not
// painted. An empty control must leave the whole image in it.
const QColor kSentinel(1, 2, 3);

// Sets the colour alone and leaves the kind at FillStyle's default; the gradient and bitmap fills
// in these tests set the kind themselves.
FillStyle solid(const QColor& c) {
  FillStyle f;
  f.color = c;
  return f;
}

// The unit depends on the use: twips for shapes, and for glyphs a grid of 1024 to the letter
// height, with y negative above the baseline.
QPainterPath rectPath(const QRectF& r) {
  QPainterPath p;
  p.addRect(r);
  return p;
}

// A shape of one rectangle in one fill, with an optional outline.
ShapeDescription rectShape(const QRectF& r, const FillStyle& fill,
                           std::optional<LineStyle> line = std::nullopt) {
  // Fill and line numbers in a path count from 1, and 0 means none. The 1 below therefore names
  // fills[0], and a shape given no outline passes 0 for its line.
  ShapeDescription s;
  s.fills.push_back(fill);
  if (line) s.lines.push_back(*line);
  s.paths.push_back({rectPath(r), 1, line ? 1 : 0});
  return s;
}

// Puts a character at a depth. The depth, not the character, identifies the object afterwards, so
// one character can stand at several depths at once.
DisplayOp place(int id, int depth, const QTransform& m = {}) {
  DisplayOp op;
  op.characterId = id;
  op.depth = depth;
  op.matrix = m;
  return op;
}

// Changes the object already standing at this depth. No character is named: the move flag makes
// the operation keep the one that is there, so a place() at the same depth has to come first.
DisplayOp moveTo(int depth, const QTransform& m) {
  DisplayOp op;
  op.depth = depth;
  op.move = true;
  op.matrix = m;
  return op;
}

QTransform at(double x, double y) { return QTransform::fromTranslate(x, y); }

// A movie of one frame: a shape placed at the origin on a white stage.
QByteArray oneShapeMovie(int shapeVersion, const ShapeDescription& shape, bool compressed = false) {
  // The order matters: the shape is defined before it is placed, and showFrame() closes the frame
  // with what has been placed so far. Without it the movie would have no frame to show.
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  w.defineShape(shapeVersion, 1, shape);
  w.placeObject2(place(1, 1));
  w.showFrame();
  return w.finish(compressed);
}

// Compares channel by channel and ignores alpha. With a tolerance of 12, a wanted red of 255
// accepts 243 to 255, while green and blue must each stay at 12 or below.
bool near(QRgb got, const QColor& want, int tolerance = 8) {
  return std::abs(qRed(got) - want.red()) <= tolerance &&
         std::abs(qGreen(got) - want.green()) <= tolerance &&
         std::abs(qBlue(got) - want.blue()) <= tolerance;
}

QString describe(QRgb c) {
  return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// A macro and not a function, because QVERIFY2 has to return from the test itself on failure and
// report its line. The arguments appear several times in the expansion, so an expression such as
// fx.render() may run more than once and must give the same picture each time.
#define PIXEL_NEAR(image, x, y, color, tol)                                                  \
  QVERIFY2(near((image).pixel((x), (y)), (color), (tol)),                                   \
           qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(describe((image).pixel((x), (y))))))

// The control playing a movie file, as the main window holds it.
class Fixture {
 public:
  Fixture() { flash.setObjectName("ShockwaveFlash1"); }
  // Returns an empty path when the file cannot be opened. The local QFile closes on return, so the
  // bytes are on disk before the caller hands the path to the control.
  QString write(const QByteArray& bytes, const QString& name = "movie.swf") {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return path;
  }
  // Each load writes to the same name, so a second load gives the control an unchanged path with
  // new contents. The damage tests need the file to be read again in that case. Tests also ask
  // hasMovie() straight afterwards, without waiting.
  void load(const QByteArray& bytes) { flash.setMovie(write(bytes)); }
  QImage render(QSize size = kStagePx) {
    // The control scales the stage to its own size, so the size is set before drawing. With
    // DrawChildren alone Qt does not paint the widget's background, which leaves the sentinel
    // colour wherever the control itself draws nothing.
    flash.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(kSentinel);
    flash.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  }
  // Declared before the control, so it is destroyed after it: the folder stays on disk for as long
  // as the control exists.
  QTemporaryDir dir;
  media::ShockwaveFlash flash;
};

// The left colour covers x below w / 2. For a width of 32 that is columns 0 to 15, and the right
// colour takes 16 to 31.
QImage twoColourImage(int w, int h, QColor left, QColor right) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, x < w / 2 ? left : right);
  return image;
}

// JPEG has no alpha channel, so alpha is dropped here and travels separately through alphaBytes().
// Quality 100 keeps the colours near the source, but not exact, which is why the JPEG rows allow a
// tolerance.
QByteArray jpegBytes(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 100);
  return out;
}

// One byte per pixel, row after row from the top without padding: a 16 x 8 image gives 128 bytes.
// The order must match the pixels of the JPEG it accompanies.
QByteArray alphaBytes(const QImage& image) {
  QByteArray out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.append(char(qAlpha(image.pixel(x, y))));
  return out;
}

// A movie with every kind of tag the player reads, for the damage tests.
QByteArray everythingMovie(bool compressed) {
  // The damage tests count what is built here: characters 1 to 9 and three frames. Adding a
  // character or a frame means changing those counts in everyTruncationIsRefused().
  MovieWriter w(kStage, 24);
  w.setBackground(QColor(10, 20, 30));
  FillStyle grad;
  grad.kind = FillStyle::Kind::Linear;
  // QTransform products apply the left factor first, so the gradient is scaled and then moved, and
  // the offset stays 500 twips. The 32768 wide gradient square becomes about 1638 twips, wider
  // than the 1000 twip shape it fills.
  grad.matrix = QTransform::fromScale(0.05, 0.05) * at(500, 500);
  grad.stops = {{0, Qt::red}, {1, Qt::blue}};
  w.defineShape(3, 1, rectShape(QRectF(0, 0, 1000, 1000), grad, LineStyle{40, Qt::black}));
  const QImage img = twoColourImage(16, 8, Qt::red, QColor(0, 0, 255, 0));
  // The same picture is stored once as 32-bit with alpha and once through a colour table without
  // alpha, so both pixel layouts take part in the damage tests.
  w.defineBitsLossless(2, img, 5, true);
  w.defineBitsLossless(3, img, 3, false);
  w.defineBitsJpeg3(4, jpegBytes(img), alphaBytes(img));
  // The JPEG is cut into its tables and its picture data. The tables go into their own tag,
  // written ahead of the image that depends on them.
  const auto [tables, image] = splitJpegTables(jpegBytes(img));
  w.jpegTables(tables);
  w.defineBits(5, image);
  FillStyle bmp;
  bmp.kind = FillStyle::Kind::Bitmap;
  bmp.bitmapId = 2;
  // Bitmap pixels become twips: at 20 twips to the pixel the 16 x 8 image covers 320 x 160,
  // exactly the rectangle it fills below.
  bmp.matrix = QTransform::fromScale(20, 20);
  w.defineShape(2, 6, rectShape(QRectF(0, 0, 320, 160), bmp));
  QPainterPath glyph = rectPath(QRectF(0, -1024, 512, 1024));
  w.defineFont(7, {glyph});
  // The string gives one character code for each glyph, in order, so its length has to match the
  // number of glyphs. The text below uses this font; font 7 is only defined.
  w.defineFont2(8, "f", {glyph, glyph}, "ab");
  TextRecord rec;
  rec.fontId = 8;
  rec.height = 400;
  rec.color = Qt::yellow;
  rec.y = 800;
  // Each pair is a glyph index in the font and the advance to the next letter in twips.
  rec.glyphs = {{0, 300}, {1, 300}};
  w.defineText(2, 9, QRectF(0, 0, 600, 800), {}, {rec});
  // The first frame fills depths 1 to 3, mixing the older and newer placing tags. The second moves
  // depth 1 and empties depth 3, and the third empties depth 2, so that only the gradient shape is
  // left at the end.
  w.placeObject(1, 1, at(100, 100), ColorTransform{});
  w.placeObject2(place(6, 2, at(800, 0)));
  w.placeObject2(place(9, 3));
  w.tag(12, QByteArray("\x96\x02\x00\x00", 4));
  w.showFrame();
  w.placeObject2(moveTo(1, at(300, 300)));
  w.removeObject2(3);
  w.showFrame();
  w.removeObject(6, 2);
  w.showFrame();
  return w.finish(compressed);
}

}  // namespace

// The class has no fields: movies and controls are locals of the test that uses them, so tests
// don't depend on their order. Qt Test calls a slot ending in _data first and then runs its
// partner once for each row.
class TestSwfPlayer : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // Damaged pictures are expected here; the image reader's notes about them are not.
    QLoggingCategory::setFilterRules("qt.gui.imageio.jpeg=false");
  }
  void storedSettings();
  void shapeMovesAcrossFrames_data();
  void shapeMovesAcrossFrames();
  void fills_data();
  void fills();
  void bitmaps_data();
  void bitmaps();
  void compressedFile();
  void unknownTagsSkipped();
  void staticText_data();
  void staticText();
  void colorTransforms_data();
  void colorTransforms();
  void clipDepthMasks();
  void showAll_data();
  void showAll();
  void loopsBackToFirstFrame();
  void timerPlaysAtFrameRate();
  void unchangedFrameDrawsNothing();
  void damagedFileLeavesBannerEmpty_data();
  void damagedFileLeavesBannerEmpty();
  void everyTruncationIsRefused();
  void limits();
  void coordinatesPastTheIntegerRange_data();
  void coordinatesPastTheIntegerRange();
  void corruptedBytesNeverCrash();
};

void TestSwfPlayer::storedSettings() {
  media::ShockwaveFlash flash;
  // Playing and looping are settings of the control and are on before there is a movie to play.
  QVERIFY(flash.isPlaying());
  QVERIFY(flash.loop());
  QCOMPARE(flash.quality(), media::ShockwaveFlash::Quality::High);
  QVERIFY(!flash.hasMovie());
  QCOMPARE(flash.totalFrames(), 0);
}

void TestSwfPlayer::shapeMovesAcrossFrames_data() {
  QTest::addColumn<int>("frame");
  // The offsets of the movie divided by 20: frame 1 puts the square at 100 + 500 = 600 twips,
  // which is pixel 30, and frame 3 at 1600 twips, pixel 80.
  QTest::addColumn<int>("left");  // pixels
  QTest::newRow("first") << 0 << 5;
  QTest::newRow("second") << 1 << 30;
  QTest::newRow("third") << 2 << 55;
  QTest::newRow("last") << 3 << 80;
}

void TestSwfPlayer::shapeMovesAcrossFrames() {
  QFETCH(int, frame);
  QFETCH(int, left);
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  w.defineShape(1, 1, rectShape(QRectF(0, 0, 200, 200), solid(Qt::red)));
  w.placeObject2(place(1, 1, at(100, 400)));
  w.showFrame();
  for (int f = 1; f <= 3; ++f) {
    // The matrix of a move replaces the old one and is not added to it, so each frame states the
    // full position.
    w.placeObject2(moveTo(1, at(100 + 500 * f, 400)));
    w.showFrame();
  }
  Fixture fx;
  fx.load(w.finish(false));
  QVERIFY(fx.flash.hasMovie());
  QCOMPARE(fx.flash.totalFrames(), 4);
  // Stops the timer, so that only the nextFrame() calls below change the frame.
  fx.flash.setPlaying(false);
  // Steps through the frames instead of jumping, so each move is applied on top of the state the
  // previous frame left.
  for (int i = 0; i < frame; ++i) fx.flash.nextFrame();
  QCOMPARE(fx.flash.currentFrame(), frame);
  const QImage img = fx.render();
  // The square is 10 pixels wide: left + 5 is its middle, while left - 2 and left + 12 lie just
  // outside. The last check, at left - 20, falls inside the place of the frame before, 25 pixels
  // further left.
  PIXEL_NEAR(img, left + 5, 25, Qt::red, 0);
  PIXEL_NEAR(img, left - 2, 25, Qt::white, 0);
  PIXEL_NEAR(img, left + 12, 25, Qt::white, 0);
  if (frame > 0) PIXEL_NEAR(img, left - 20, 25, Qt::white, 0);  // nothing left behind
}

void TestSwfPlayer::fills_data() {
  QTest::addColumn<int>("shapeVersion");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QColor>("expected");
  QTest::newRow("solid, shape 1") << 1 << "solid" << QPoint(50, 25) << QColor(0, 128, 0);
  QTest::newRow("solid, shape 2") << 2 << "solid" << QPoint(50, 25) << QColor(0, 128, 0);
  // Red at alpha 128 over white keeps 127/255 of the white, so green and blue come out at 127
  // while red stays 255.
  QTest::newRow("half-transparent, shape 3") << 3 << "alpha" << QPoint(50, 25) << QColor(255, 127, 127);
  // The sample points lie slightly inside the ends. Pixel 11 is about 1.5 of 80 pixels along, so
  // red has already dropped to about 250, well within the tolerance of 12.
  QTest::newRow("linear gradient, left end") << 2 << "linear" << QPoint(11, 25) << QColor(255, 0, 0);
  QTest::newRow("linear gradient, right end") << 2 << "linear" << QPoint(88, 25) << QColor(0, 0, 255);
  QTest::newRow("linear gradient, middle") << 3 << "linear" << QPoint(50, 25) << QColor(128, 0, 127);
  QTest::newRow("radial gradient, centre") << 3 << "radial" << QPoint(50, 25) << QColor(255, 255, 0);
  QTest::newRow("radial gradient, rim") << 3 << "radial" << QPoint(11, 25) << QColor(0, 0, 0);
  // The outline is 100 twips, 5 pixels, wide and centred on the edge at x = 10. It covers 7.5 to
  // 12.5, so pixel 10 is wholly line.
  QTest::newRow("line over the fill") << 2 << "line" << QPoint(10, 25) << QColor(0, 0, 255);
  QTest::newRow("fill inside the line") << 2 << "line" << QPoint(50, 25) << QColor(0, 128, 0);
  // The inner rectangle runs from 600 to 1400 twips, pixels 30 to 70, so x = 50 is in the hole and
  // x = 15 in the ring.
  QTest::newRow("hole of a ring") << 3 << "ring" << QPoint(50, 25) << QColor(255, 255, 255);
  QTest::newRow("ring around the hole") << 3 << "ring" << QPoint(15, 25) << QColor(0, 128, 0);
}

void TestSwfPlayer::fills() {
  QFETCH(int, shapeVersion);
  QFETCH(QString, kind);
  QFETCH(QPoint, at);
  QFETCH(QColor, expected);
  // The shape covers 10..90 x 5..45 pixels of the stage.
  const QRectF area(200, 100, 1600, 800);
  ShapeDescription s = rectShape(area, solid(QColor(0, 128, 0)));
  if (kind == "alpha") s.fills[0] = solid(QColor(255, 0, 0, 128));
  if (kind == "linear" || kind == "radial") {
    FillStyle g;
    g.kind = kind == "linear" ? FillStyle::Kind::Linear : FillStyle::Kind::Radial;
    // Gradient square (32768 wide) onto the shape's width.
    g.matrix = QTransform::fromScale(1600.0 / 32768, 1600.0 / 32768) * QTransform::fromTranslate(1000, 500);
    // Stop 0 is the left end of a linear gradient but the centre of a radial one, so the radial
    // fill goes from yellow in the middle to black at the rim.
    g.stops = kind == "linear" ? std::vector<GradientStop>{{0, Qt::red}, {1, Qt::blue}}
                               : std::vector<GradientStop>{{0, Qt::yellow}, {1, Qt::black}};
    s.fills[0] = g;
  }
  if (kind == "line") {
    s.lines.push_back({100, Qt::blue});
    s.paths[0].line = 1;
  }
  if (kind == "ring") {
    QPainterPath ring = rectPath(area);
    // Both rectangles are in one path with one fill, and the area inside the inner one has to stay
    // unpainted, letting the white stage show.
    ring.addRect(QRectF(600, 300, 800, 400));
    s.paths[0].path = ring;
  }
  Fixture fx;
  fx.load(oneShapeMovie(shapeVersion, s));
  QVERIFY(fx.flash.hasMovie());
  const QImage img = fx.render();
  PIXEL_NEAR(img, at.x(), at.y(), expected, 12);
  // A corner outside the shape in each case: even the outline reaches no further left than x =
  // 7.5.
  PIXEL_NEAR(img, 3, 2, Qt::white, 0);
}

void TestSwfPlayer::bitmaps_data() {
  QTest::addColumn<QString>("tag");
  QTest::addColumn<int>("format");
  QTest::addColumn<bool>("transparentRight");
  // Lossless data must come back exactly, except in the 15-bit form: five bits a channel can turn
  // 255 into 248, hence 8. JPEG is lossy and gets 24.
  QTest::addColumn<int>("tolerance");
  QTest::newRow("lossless, colour table") << "lossless" << 3 << false << 0;
  QTest::newRow("lossless, 15-bit") << "lossless" << 4 << false << 8;
  QTest::newRow("lossless, 24-bit") << "lossless" << 5 << false << 0;
  QTest::newRow("lossless2, colour table with alpha") << "lossless2" << 3 << true << 0;
  QTest::newRow("lossless2, 32-bit with alpha") << "lossless2" << 5 << true << 0;
  QTest::newRow("JPEG with its tables") << "jpeg2" << 0 << false << 24;
  QTest::newRow("JPEG with alpha") << "jpeg3" << 0 << true << 24;
  QTest::newRow("JPEG with shared tables") << "bits" << 0 << false << 24;
  QTest::newRow("JPEG, shared tables with stray end and start markers") << "bits-stray" << 0 << false << 24;
}

void TestSwfPlayer::bitmaps() {
  QFETCH(QString, tag);
  QFETCH(int, format);
  QFETCH(bool, transparentRight);
  QFETCH(int, tolerance);
  // At alpha 0 the blue must not show at all, and the white stage is expected in its place.
  const QColor right = transparentRight ? QColor(0, 0, 255, 0) : QColor(0, 0, 255);
  const QImage image = twoColourImage(32, 16, Qt::red, right);
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  if (tag.startsWith("lossless")) {
    // Both lossless kinds come here; the last argument chooses the one with alpha. The result is
    // checked because the writer can report that it did not write the image.
    QVERIFY(w.defineBitsLossless(7, image, format, tag == "lossless2"));
  } else if (tag == "jpeg2") {
    w.defineBitsJpeg2(7, jpegBytes(image));
  } else if (tag == "jpeg3") {
    w.defineBitsJpeg3(7, jpegBytes(image), alphaBytes(image));
  } else {
    auto [tables, data] = splitJpegTables(jpegBytes(image));
    // The four bytes are an end marker and a start marker in front of the picture data. The reader
    // has to get past them and still join the data to the shared tables.
    if (tag == "bits-stray") data.prepend("\xFF\xD9\xFF\xD8", 4);
    w.jpegTables(tables);
    w.defineBits(7, data);
  }
  // The bitmap fills a shape at 1:1, its top-left at pixel (20, 10).
  FillStyle f;
  f.kind = FillStyle::Kind::Bitmap;
  f.bitmapId = 7;
  // Off for one row only, so both the repeating and the non-repeating bitmap fill are exercised.
  // The shape is exactly as large as the bitmap, so the expected pixels are the same either way.
  f.repeat = tag != "jpeg3";
  f.matrix = QTransform::fromScale(20, 20);
  w.defineShape(3, 1, rectShape(QRectF(0, 0, 640, 320), f));
  w.placeObject2(place(1, 1, at(400, 200)));
  w.showFrame();
  Fixture fx;
  fx.load(w.finish(false));
  QVERIFY(fx.flash.hasMovie());
  const QImage img = fx.render();
  // The bitmap starts at pixel (20, 10), so x = 24 is its column 4, in the left half, and x = 46
  // is column 26, in the right. Both keep well away from the colour change at 36, where JPEG
  // blurs. The shape ends at 52.
  PIXEL_NEAR(img, 24, 18, Qt::red, tolerance);
  PIXEL_NEAR(img, 46, 18, transparentRight ? QColor(Qt::white) : QColor(Qt::blue), tolerance);
  PIXEL_NEAR(img, 60, 18, Qt::white, 0);  // past the shape
}

void TestSwfPlayer::compressedFile() {
  const ShapeDescription s = rectShape(QRectF(200, 100, 800, 400), solid(Qt::magenta));
  const QByteArray plain = oneShapeMovie(3, s, false);
  const QByteArray packed = oneShapeMovie(3, s, true);
  QCOMPARE(packed.left(3), QByteArray("CWS"));
  // The first 8 bytes, with the signature and the length, are never compressed, so only what
  // follows can show that the contents were packed.
  QVERIFY(packed.mid(8) != plain.mid(8));
  Fixture a, b;
  a.load(plain);
  b.load(packed);
  QVERIFY(b.flash.hasMovie());
  const QImage img = b.render();
  QCOMPARE(img, a.render());
  PIXEL_NEAR(img, 30, 15, Qt::magenta, 0);
  // LZMA-compressed movies are refused.
  QByteArray lzma = packed;
  // Only the first letter of the signature changes, which makes CWS into ZWS; the body is left as
  // it was.
  lzma[0] = 'Z';
  Fixture c;
  c.load(lzma);
  QVERIFY(!c.flash.hasMovie());
}

void TestSwfPlayer::unknownTagsSkipped() {
  auto movie = [](bool extra) {
    MovieWriter w(kStage);
    // A tag of 63 bytes or more stores its length in a separate 32-bit field, and 100 bytes force
    // that form. Skipping it with the short length would lose the position of the tags after it.
    if (extra) w.tag(1000, QByteArray(100, '\x7F'));  // long form, unknown
    w.setBackground(Qt::white);
    if (extra) {
      w.tag(12, QByteArray("\x07\x00", 2));           // a script: not run
      w.tag(39, QByteArray("\x09\x00\x01\x00", 4));   // a sprite: not drawn
      // A tag without contents: the reader must go on directly with the next tag header.
      w.tag(777, {});
    }
    w.defineShape(1, 1, rectShape(QRectF(200, 100, 800, 400), solid(Qt::red)));
    w.placeObject2(place(1, 1));
    w.showFrame();
    // The length is passed explicitly so that the closing zero byte of the label is written too.
    if (extra) w.tag(43, QByteArray("label\0", 6));
    w.placeObject2(moveTo(1, at(600, 0)));
    w.showFrame();
    return w.finish(false);
  };
  Fixture plain, extra;
  plain.load(movie(false));
  extra.load(movie(true));
  QVERIFY(extra.flash.hasMovie());
  QCOMPARE(extra.flash.totalFrames(), 2);
  // The extra tags must neither change a picture nor add a frame, so the plain movie serves as the
  // reference for both frames.
  QCOMPARE(extra.render(), plain.render());
  extra.flash.nextFrame();
  plain.flash.nextFrame();
  const QImage img = extra.render();
  QCOMPARE(img, plain.render());
  PIXEL_NEAR(img, 45, 15, Qt::red, 0);
}

void TestSwfPlayer::staticText_data() {
  QTest::addColumn<int>("version");
  QTest::newRow("DefineFont and DefineText") << 1;
  QTest::newRow("DefineFont2 and DefineText2") << 2;
}

void TestSwfPlayer::staticText() {
  QFETCH(int, version);
  // Glyph 0: a full square; glyph 1: a square frame with a hole.
  const QPainterPath block = rectPath(QRectF(0, -1024, 1024, 1024));
  QPainterPath frame = block;
  // In glyph units of 1024 to the letter, the hole takes the middle half. At a height of 400 twips
  // that is 100 to 300 twips, or 5 to 15 pixels from the letter's left edge.
  frame.addRect(QRectF(256, -768, 512, 512));
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  // The first font tag stores outlines only; the second also takes a name and a character code for
  // each glyph.
  if (version == 1)
    w.defineFont(3, {block, frame});
  else
    w.defineFont2(3, "blocks", {block, frame}, "AB");
  // Letters 400 twips (20 px) high on a baseline at y = 800 twips, 500 apart.
  TextRecord first;
  first.fontId = 3;
  first.height = 400;
  // Only the second text tag stores alpha. Half-transparent blue over white gives (127, 127, 255),
  // the colour checked below.
  first.color = version == 1 ? QColor(Qt::blue) : QColor(0, 0, 255, 128);
  first.x = 200;
  first.y = 800;
  // An advance of 500 twips puts the second letter at 200 + 500 = 700 twips, pixel 35. Its hole
  // then spans x 40 to 50 and y 25 to 35, around the sample at (45, 30).
  first.glyphs = {{0, 500}, {1, 500}};
  // Copies font, height and baseline, then changes what differs. The new x is an absolute start
  // and doesn't continue from the advances of the first record.
  TextRecord second = first;
  second.color = Qt::red;
  second.x = 1200;
  second.glyphs = {{0, 500}};
  w.defineText(version, 4, QRectF(0, 0, 2000, 1000), {}, {first, second});
  w.placeObject2(place(4, 1, at(0, 0)));
  w.showFrame();
  Fixture fx;
  fx.load(w.finish(false));
  QVERIFY(fx.flash.hasMovie());
  const QImage img = fx.render();
  const QColor blue = version == 1 ? QColor(0, 0, 255) : QColor(127, 127, 255);
  PIXEL_NEAR(img, 20, 30, blue, 4);         // glyph 0 at x 10..30, y 20..40
  PIXEL_NEAR(img, 37, 22, blue, 4);         // rim of glyph 1 at x 35..55
  PIXEL_NEAR(img, 45, 30, Qt::white, 0);    // its hole
  PIXEL_NEAR(img, 70, 30, Qt::red, 0);      // the second record at x 60..80
  PIXEL_NEAR(img, 20, 15, Qt::white, 0);    // above the letters
}

void TestSwfPlayer::colorTransforms_data() {
  QTest::addColumn<int>("placeVersion");
  QTest::addColumn<QList<int>>("mult");
  QTest::addColumn<QList<int>>("add");
  // A factor of 256 means 1, and the sum is added after multiplying: 200 * 128 / 256 + 0 = 100.
  QTest::addColumn<QColor>("expected");
  // Fill colour (200, 100, 50) on white.
  QTest::newRow("PlaceObject, halved") << 1 << QList<int>{128, 128, 128, 256} << QList<int>{0, 0, 0, 0}
                                       << QColor(100, 50, 25);
  // Red 200 + 100 = 300 is held at 255 and green 100 - 200 at 0. Letting them wrap round would
  // give quite different colours.
  QTest::newRow("PlaceObject2, added and clamped") << 2 << QList<int>{256, 256, 256, 256}
                                                   << QList<int>{100, -200, 0, 0} << QColor(255, 0, 50);
  // Half alpha mixes each channel evenly with the white stage: (200 + 255) / 2 gives 227, and
  // likewise 177 and 152.
  QTest::newRow("PlaceObject2, half alpha") << 2 << QList<int>{256, 256, 256, 128} << QList<int>{0, 0, 0, 0}
                                            << QColor(227, 177, 152);
}

void TestSwfPlayer::colorTransforms() {
  QFETCH(int, placeVersion);
  QFETCH(QList<int>, mult);
  QFETCH(QList<int>, add);
  QFETCH(QColor, expected);
  ColorTransform cx;
  for (int i = 0; i < 4; ++i) {
    cx.mult[i] = mult[i];
    cx.add[i] = add[i];
  }
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  w.defineShape(3, 1, rectShape(QRectF(200, 100, 800, 400), solid(QColor(200, 100, 50))));
  if (placeVersion == 1) {
    // The older tag has no alpha in its colour transform, so its row leaves the alpha factor at
    // the neutral 256.
    w.placeObject(1, 1, {}, cx);
  } else {
    DisplayOp op = place(1, 1);
    op.colorTransform = cx;
    w.placeObject2(op);
  }
  w.showFrame();
  Fixture fx;
  fx.load(w.finish(false));
  PIXEL_NEAR(fx.render(), 30, 15, expected, 2);
}

void TestSwfPlayer::clipDepthMasks() {
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  w.defineShape(1, 1, rectShape(QRectF(0, 0, 1000, 1000), solid(Qt::black)));  // the mask
  w.defineShape(1, 2, rectShape(kStage, solid(Qt::green)));
  DisplayOp mask = place(1, 1);
  // The clip depth is the last depth the mask applies to. Here that is depth 2 alone, so depth 3
  // is drawn unclipped.
  mask.clipDepth = 2;
  w.placeObject2(mask);
  w.placeObject2(place(2, 2));
  w.placeObject2(place(2, 3, at(0, 800)));  // above the mask's depths
  w.showFrame();
  Fixture fx;
  fx.load(w.finish(false));
  const QImage img = fx.render();
  // The mask covers pixels 0 to 50 across, the first green object the whole stage. At x = 70 the
  // clipped object is cut away, and green returns only from y = 40, where the unclipped copy
  // starts.
  PIXEL_NEAR(img, 20, 20, Qt::green, 0);  // masked object, inside the mask
  PIXEL_NEAR(img, 70, 20, Qt::white, 0);  // outside it; the mask itself is not drawn
  PIXEL_NEAR(img, 70, 45, Qt::green, 0);  // unmasked object
}

void TestSwfPlayer::showAll_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("stage");  // where the stage lies, in pixels
  QTest::newRow("same proportion") << QSize(100, 50) << QRect(0, 0, 100, 50);
  QTest::newRow("twice the size") << QSize(200, 100) << QRect(0, 0, 200, 100);
  QTest::newRow("wider: bars left and right") << QSize(200, 50) << QRect(50, 0, 100, 50);
  QTest::newRow("taller: bars above and below") << QSize(100, 100) << QRect(0, 25, 100, 50);
  // The smaller of the two ratios decides: 50 / 100 = 0.5 against 60 / 50 = 1.2. The stage becomes
  // 50 x 25, and the 35 rows left over are split into 17.5 above and below, hence 18.
  QTest::newRow("smaller and taller") << QSize(50, 60) << QRect(0, 18, 50, 25);
}

void TestSwfPlayer::showAll() {
  QFETCH(QSize, size);
  QFETCH(QRect, stage);
  const QColor background(0, 160, 0);
  MovieWriter w(kStage);
  w.setBackground(background);
  // A red square in each corner of the stage, and one that lies off the stage.
  w.defineShape(1, 1, rectShape(QRectF(0, 0, 200, 200), solid(Qt::red)));
  w.placeObject2(place(1, 1, at(0, 0)));
  w.placeObject2(place(1, 2, at(1800, 800)));
  w.placeObject2(place(1, 3, at(-400, -400)));
  w.placeObject2(place(1, 4, at(2100, 1100)));
  w.showFrame();
  Fixture fx;
  fx.load(w.finish(false));
  const QImage img = fx.render(size);
  // Pixels on the control for each pixel of the unscaled stage. A corner square is 10 * s wide, so
  // 5 * s reaches its middle; at half size that is 2 after rounding down.
  const double s = stage.width() / 100.0;
  const int corner = int(5 * s);  // half a square
  PIXEL_NEAR(img, stage.left() + corner, stage.top() + corner, Qt::red, 0);
  // QRect::right() and bottom() are the last pixel inside the rectangle, so for a 100 wide stage
  // this samples x = 99 - 5 = 94, inside the square at 90 to 100.
  PIXEL_NEAR(img, stage.right() - corner, stage.bottom() - corner, Qt::red, 0);
  PIXEL_NEAR(img, stage.center().x(), stage.center().y(), background, 0);
  // The bars are in the background colour, nothing drawn into them.
  if (stage.left() > 0) {
    PIXEL_NEAR(img, stage.left() - 2, stage.top() + 2, background, 0);
    PIXEL_NEAR(img, stage.right() + 2, stage.bottom() - 2, background, 0);
    PIXEL_NEAR(img, 0, 0, background, 0);
  }
  if (stage.top() > 0) {
    // Two pixels away from the edge, because the stage may begin on half a pixel, as with 17.5,
    // and the row it cuts through is a mixture of colours.
    PIXEL_NEAR(img, stage.left() + 2, stage.top() - 2, background, 0);
    PIXEL_NEAR(img, stage.right() - 2, stage.bottom() + 2, background, 0);
    PIXEL_NEAR(img, size.width() - 1, size.height() - 1, background, 0);
  }
}

void TestSwfPlayer::loopsBackToFirstFrame() {
  // Frame 1 places A, frame 2 places B, frame 3 removes A.
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  w.defineShape(1, 1, rectShape(QRectF(0, 0, 400, 400), solid(Qt::red)));
  w.defineShape(1, 2, rectShape(QRectF(0, 0, 400, 400), solid(Qt::blue)));
  w.placeObject2(place(1, 1, at(200, 300)));
  w.showFrame();
  w.placeObject2(place(2, 2, at(1200, 300)));
  w.showFrame();
  w.removeObject(1, 1);
  w.showFrame();
  Fixture fx;
  fx.load(w.finish(true));
  fx.flash.setPlaying(false);
  // Reduces a picture to two letters, A for red at x = 20 and B for blue at x = 70, with a dash
  // where the shape is absent.
  auto state = [&] {
    const QImage img = fx.render();
    QString s;
    s += near(img.pixel(20, 25), Qt::red) ? "A" : "-";
    s += near(img.pixel(70, 25), Qt::blue) ? "B" : "-";
    return s;
  };
  // Five steps through a loop of three frames. Returning to the first frame has to take B away and
  // bring A back, though no tag in the movie does either; a display list carried over would show
  // "-B" or "AB" there.
  const QStringList expected{"A-", "AB", "-B", "A-", "AB"};
  for (int i = 0; i < expected.size(); ++i) {
    QCOMPARE(fx.flash.currentFrame(), i % 3);
    QCOMPARE(state(), expected[i]);
    fx.flash.nextFrame();
  }
  // Without looping it stays on the last frame.
  fx.flash.setLoop(false);
  // Starts from the last frame explicitly, so the nextFrame() that follows is the step that would
  // otherwise go round to frame 0.
  fx.flash.gotoFrame(2);
  fx.flash.nextFrame();
  QCOMPARE(fx.flash.currentFrame(), 2);
  QCOMPARE(state(), QString("-B"));
}

void TestSwfPlayer::timerPlaysAtFrameRate() {
  MovieWriter w(kStage, 50);
  w.setBackground(Qt::white);
  w.defineShape(1, 1, rectShape(QRectF(0, 0, 200, 200), solid(Qt::red)));
  for (int f = 0; f < 3; ++f) {
    w.placeObject2(f == 0 ? place(1, 1) : moveTo(1, at(200 * f, 0)));
    w.showFrame();
  }
  Fixture fx;
  fx.load(w.finish(false));
  // 1000 ms divided by 50 frames a second.
  QCOMPARE(fx.flash.frameInterval(), 20);
  fx.flash.resize(kStagePx);
  fx.flash.show();
  // Played by the event loop alone: every frame is reached, then frame 0 again.
  QList<int> seen;
  QElapsedTimer clock;
  clock.start();
  // The shortest full pass is 0, 1, 2, 0, four entries. The time limit ends the wait if the frames
  // never move on, and the check after the loop then reports how many were seen.
  while (clock.elapsed() < 5000 && !(seen.size() > 3 && seen.last() == 0)) {
    QTest::qWait(5);
    // Notes a frame only when it differs from the last one noted, since several polls fall within
    // one 20 ms frame.
    if (seen.isEmpty() || seen.last() != fx.flash.currentFrame()) seen << fx.flash.currentFrame();
  }
  QVERIFY2(seen.size() > 3 && seen.contains(1) && seen.contains(2) && seen.last() == 0,
           qPrintable(QString("frames seen: %1").arg(seen.size())));
  fx.flash.setPlaying(false);
  const int stopped = fx.flash.currentFrame();
  QTest::qWait(60);
  QCOMPARE(fx.flash.currentFrame(), stopped);
}

// A frame that places, moves and removes nothing (or moves a shape to where
// it stands) looks as the one before: the control is not painted for it.
void TestSwfPlayer::unchangedFrameDrawsNothing() {
  MovieWriter w(kStage);
  w.setBackground(Qt::white);
  w.defineShape(1, 1, rectShape(QRectF(0, 0, 200, 200), solid(Qt::red)));
  w.placeObject2(place(1, 1));
  w.showFrame();
  w.showFrame();  // 1: nothing
  w.placeObject2(moveTo(1, {}));
  w.showFrame();  // 2: moved to where it is
  w.placeObject2(moveTo(1, at(400, 0)));
  w.showFrame();  // 3: moved
  Fixture fx;
  fx.load(w.finish(false));
  // With the timer off, a repaint during the test can only be due to nextFrame() or to the window
  // system.
  fx.flash.setPlaying(false);
  fx.flash.resize(kStagePx);
  fx.flash.show();
  // Painting needs a window on the screen. Counting starts only once it is exposed, and the short
  // wait below lets remaining first paints finish before the first count is taken.
  QVERIFY(QTest::qWaitForWindowExposed(&fx.flash));
  test::PaintCounter paints(&fx.flash);
  QTest::qWait(50);
  for (int frame : {1, 2, 3}) {
    const int before = paints.count;
    fx.flash.nextFrame();
    QCOMPARE(fx.flash.currentFrame(), frame);
    if (frame < 3) {
      // Absence can't be waited for, so the event loop gets 100 ms in which a requested paint
      // would arrive. For the moved shape the test waits only until the paint comes.
      QTest::qWait(100);
      QCOMPARE(paints.count, before);
    } else {
      QTRY_VERIFY(paints.count > before);
    }
  }
  PIXEL_NEAR(fx.render(), 25, 5, Qt::red, 0);
}

void TestSwfPlayer::damagedFileLeavesBannerEmpty_data() {
  QTest::addColumn<QByteArray>("bytes");
  const QByteArray good = oneShapeMovie(1, rectShape(QRectF(0, 0, 2000, 1000), solid(Qt::red)));
  const QByteArray packed = oneShapeMovie(1, rectShape(QRectF(0, 0, 2000, 1000), solid(Qt::red)), true);
  // Writes the file length in bytes 4 to 7, lowest byte first. This lets a row carry a length that
  // agrees with its cut data, so the length check passes and the reader gets as far as the damage.
  auto withLength = [](QByteArray b, quint32 len) {
    for (int i = 0; i < 4; ++i) b[4 + i] = char((len >> (8 * i)) & 0xFF);
    return b;
  };
  QTest::newRow("empty file") << QByteArray();
  QTest::newRow("signature only") << QByteArray("FWS");
  QTest::newRow("not a movie") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 18);
  QTest::newRow("header only") << good.left(8);
  // Ten bytes that also claim to be ten: the header is sound, and reading must fail inside the
  // stage rectangle.
  QTest::newRow("cut in the stage size") << withLength(good.left(10), 10);
  QTest::newRow("truncated by one byte") << good.left(good.size() - 1);
  QTest::newRow("truncated in the middle") << good.left(good.size() / 2);
  QTest::newRow("length beyond the file") << withLength(good, quint32(good.size() + 100));
  QTest::newRow("length below the header") << withLength(good, 4);
  // Close to the top of 32 bits, where a signed or added-up length would turn negative or wrap to
  // a small number.
  QTest::newRow("huge length") << withLength(good, 0xFFFFFFF0u);
  // The low six bits of a tag's first byte hold its length, and the value 63 announces a separate
  // 32-bit length. Changing 0x43 to 0x7F turns 3 into 63 while the tag code stays 9, so the bytes
  // FF FF FF become part of a huge length.
  QByteArray badTag = good;
  // The background tag (code 9, 3 bytes) made long: its length is then read
  // from the colour and what follows.
  badTag[badTag.indexOf(QByteArray("\x43\x02\xFF\xFF\xFF", 5))] = char(0x7F);
  QTest::newRow("tag length past the end") << badTag;
  QTest::newRow("compressed, truncated") << packed.left(packed.size() - 6);
  QByteArray garbage = packed;
  // The header and the first two bytes of the compressed stream are kept, so the damage is met
  // while unpacking and not at the signature.
  for (int i = 10; i < garbage.size(); ++i) garbage[i] = char(i * 37);
  QTest::newRow("compressed, damaged stream") << garbage;
  QTest::newRow("compressed, nothing after the header") << packed.left(8);
  // The file is well formed, but a stage without width or height has nothing to scale to the
  // control, so it is refused like a damaged one.
  MovieWriter zero(QRectF(0, 0, 0, 0));
  zero.showFrame();
  QTest::newRow("stage of no size") << zero.finish(false);
}

void TestSwfPlayer::damagedFileLeavesBannerEmpty() {
  QFETCH(QByteArray, bytes);
  Fixture fx;
  // A movie plays first; the damaged one then replaces it with nothing.
  fx.load(oneShapeMovie(1, rectShape(kStage, solid(Qt::red))));
  QVERIFY(fx.flash.hasMovie());
  // The old movie must not survive a failed load: frame count, current frame and picture are all
  // checked for traces of it.
  fx.load(bytes);
  QVERIFY(!fx.flash.hasMovie());
  QCOMPARE(fx.flash.totalFrames(), 0);
  QCOMPARE(fx.flash.currentFrame(), -1);
  // Moving through frames without a movie must do nothing; the picture compared below is taken
  // after both calls.
  fx.flash.nextFrame();
  fx.flash.gotoFrame(3);
  QImage blank(kStagePx, QImage::Format_ARGB32);
  blank.fill(kSentinel);
  QCOMPARE(fx.render(), blank);
}

void TestSwfPlayer::everyTruncationIsRefused() {
  for (bool compressed : {false, true}) {
    const QByteArray full = everythingMovie(compressed);
    auto movie = readMovie(full);
    QVERIFY(movie);
    QCOMPARE(int(movie->frames.size()), 3);
    // One entry for each character defined in everythingMovie(); fonts, bitmaps and text count as
    // well as shapes.
    QCOMPARE(int(movie->dictionary.size()), 9);
    // Tries each shorter length, from the empty file to one byte less than the whole, so that a
    // cut within any tag is covered.
    for (qsizetype n = 0; n < full.size(); ++n)
      QVERIFY2(!readMovie(full.left(n)), qPrintable(QString("accepted %1 of %2 bytes").arg(n).arg(full.size())));
  }
  // Missing file.
  Fixture fx;
  fx.flash.setMovie(fx.dir.filePath("gg.swf"));
  QVERIFY(!fx.flash.hasMovie());
}

void TestSwfPlayer::limits() {
  auto frames = [](int n) {
    MovieWriter w(kStage);
    for (int i = 0; i < n; ++i) w.showFrame();
    return w.finish(false);
  };
  // The limit itself is still accepted and one frame more is refused, which pins down the
  // comparison.
  QVERIFY(readMovie(frames(kMaxFrames)));
  QVERIFY(!readMovie(frames(kMaxFrames + 1)));

  // Letters of no bits each: a few bytes hold thousands of them; a text of
  // too many is left out.
  auto text = [](int records) {
    MovieWriter w(kStage);
    w.defineFont(1, {rectPath(QRectF(0, -1024, 1024, 1024))});
    BitWriter t;
    t.u16(2);
    t.rect(kStage);
    t.matrix({});
    t.u8(0);  // glyph bits
    t.u8(0);  // advance bits
    for (int i = 0; i < records; ++i) {
      // 0x80 starts a text record, and 0x08 adds that a font follows. Only the first record names
      // font 1 and height 20; later ones carry on with them, so each costs just two bytes.
      t.u8(i == 0 ? 0x88 : 0x80);
      if (i == 0) {
        t.u16(1);
        t.u16(20);
      }
      // The letter count of the record. With zero bits for both index and advance the 255 letters
      // take no further data.
      t.u8(255);
    }
    // A zero byte in place of a record ends the text.
    t.u8(0);
    w.tag(11, t.data());
    w.showFrame();
    return readMovie(w.finish(false));
  };
  // Rounded down to whole records of 255 letters, so this many stay within the limit and one
  // record more goes past it.
  const int fits = kMaxTextGlyphs / 255;
  auto small = text(fits);
  QVERIFY(small && small->character<Text>(2));
  QCOMPARE(int(small->character<Text>(2)->glyphs.size()), fits * 255);
  auto big = text(fits + 1);
  // Only the text is left out; the movie around it is still read.
  QVERIFY(big && !big->character<Text>(2));
}

// Edges that add up past the range of int: the shape (or text) is refused
// as damaged rather than its coordinates wrapped round; one step short of
// the range still reads.
void TestSwfPlayer::coordinatesPastTheIntegerRange_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<int>("steps");
  QTest::addColumn<bool>("read");
  // Shape: from x = 2^30 - 1, straight edges of 65535 (17 bits) each.
  QTest::newRow("shape up to the range") << "line" << 16384 << true;
  // 16384 edges of 65535 add 1073725440 to the start, giving 2147467263, just below the int limit
  // of 2147483647. One more edge gives 2147532798, which is past it.
  QTest::newRow("shape past the range") << "line" << 16385 << false;
  // Curves add their control and anchor steps: 2 x 65535 an edge.
  QTest::newRow("curves up to the range") << "curve" << 8192 << true;
  // An edge advances 131070 in total, so half as many edges reach the same sums as the straight
  // ones.
  QTest::newRow("curves past the range") << "curve" << 8193 << false;
  // Text: letters advancing by 2^31 - 1 each.
  QTest::newRow("text up to the range") << "text" << 1 << true;
  // One advance lands exactly on the largest int; the second would double it.
  QTest::newRow("text past the range") << "text" << 2 << false;
}

void TestSwfPlayer::coordinatesPastTheIntegerRange() {
  QFETCH(QString, kind);
  QFETCH(int, steps);
  QFETCH(bool, read);
  MovieWriter w(kStage);
  BitWriter t;
  if (kind == "text") {
    w.defineFont(1, {rectPath(QRectF(0, -1024, 1024, 1024))});
    t.u16(2);
    t.rect(kStage);
    t.matrix({});
    t.u8(1);   // glyph bits
    // The full 32 bits are needed to store the largest advance in a single signed number.
    t.u8(32);  // advance bits
    t.u8(0x88);
    t.u16(1);
    t.u16(20);
    t.u8(steps);
    for (int i = 0; i < steps; ++i) {
      t.ub(0, 1);
      t.sb(std::numeric_limits<qint32>::max(), 32);
    }
    // The letters are bit fields, while the closing zero must begin on a byte boundary.
    t.align();
    t.u8(0);
    w.tag(11, t.data());
  } else {
    t.u16(2);
    t.rect(kStage);
    t.u8(1);  // one solid fill
    t.u8(0x00);
    t.color(Qt::red, false);
    t.u8(0);  // no lines
    // Widths in bits of the fill and line numbers used in the records below: one bit for fills,
    // none for lines.
    t.ub(1, 4);
    t.ub(0, 4);
    // Move to (2^30 - 1, 0), fill 1 on the right.
    t.ub(0, 1);
    // The five flags announce a move and a new fill on the right side; the values must follow in
    // that order.
    t.ub(0x05, 5);
    t.ub(31, 5);
    // The largest value 31 signed bits can hold, which is the furthest start a move can give.
    t.sb((1 << 30) - 1, 31);
    t.sb(0, 31);
    t.ub(1, 1);
    for (int i = 0; i < steps; ++i) {
      t.ub(1, 1);
      if (kind == "line") {
        t.ub(1, 1);  // straight
        // The width is stored less two, so 15 means 17 bits, the most a step can have. That makes
        // 65535 the largest step.
        t.ub(15, 4);
        t.ub(1, 1);  // both deltas
        t.sb(65535, 17);
        t.sb(0, 17);
      } else {
        t.ub(0, 1);  // curved
        t.ub(15, 4);
        // Four steps: x and y to the control point, then x and y from there to the anchor.
        for (int d : {65535, 0, 65535, 0}) t.sb(d, 17);
      }
    }
    // Six zero bits, a record type and five empty flags, end the shape.
    t.ub(0, 1);
    t.ub(0, 5);
    w.tag(2, t.data());
  }
  // Places the character whether or not it was read, so the refused rows also check that drawing
  // copes with a placed character missing from the dictionary.
  w.placeObject2(place(2, 1));
  w.showFrame();
  auto movie = readMovie(w.finish(false));
  QVERIFY(movie);
  // Looked up before the movie is moved into the player below, after which the pointer is empty.
  const bool found = kind == "text" ? movie->character<Text>(2) != nullptr
                                    : movie->character<Shape>(2) != nullptr;
  QCOMPARE(found, read);
  // What was read plays.
  Player player(std::move(movie));
  QImage canvas(QSize(60, 30), QImage::Format_ARGB32);
  QPainter p(&canvas);
  player.render(p, canvas.rect(), true);
}

void TestSwfPlayer::corruptedBytesNeverCrash() {
  // Damaged contents within sound lengths: whatever is read must play.
  const QByteArray full = everythingMovie(false);
  // A fixed seed makes the same damage on each run, so a failing round can be repeated.
  QRandomGenerator rng(1234);
  QImage canvas(QSize(60, 30), QImage::Format_ARGB32);
  int played = 0;
  for (int round = 0; round < 400; ++round) {
    QByteArray b = full;
    const int flips = 1 + int(rng.bounded(6));
    // Positions start at 8 to keep the header and its length intact; otherwise most rounds would
    // end at the first checks. The uncompressed form is used so the changed bytes land in the tags
    // themselves.
    for (int i = 0; i < flips; ++i) b[8 + int(rng.bounded(int(b.size() - 8)))] = char(rng.bounded(256));
    auto movie = readMovie(b);
    // Refusing a damaged movie is a valid outcome. What counts is that an accepted one can be
    // drawn.
    if (!movie) continue;
    ++played;
    Player player(std::move(movie));
    // One round more than there are frames, so the state after stepping past the last frame is
    // drawn too.
    for (int f = 0; f < player.frameCount() + 1; ++f) {
      QPainter p(&canvas);
      player.render(p, canvas.rect(), true);
      // Ends painting on the canvas before the player moves on; the next round opens a new painter
      // on the same image.
      p.end();
      player.nextFrame(true);
    }
  }
  // Guards against a test that checks nothing: if each round were refused, no damaged movie would
  // ever have been drawn.
  QVERIFY(played > 0);
}

PF16_TEST_MAIN(TestSwfPlayer)
#include "tst_swfplayer.moc"
