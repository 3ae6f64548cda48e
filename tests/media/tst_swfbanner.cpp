// The shipped banner gg.swf, as the build writes it beside the executable.
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTest>

#include "app/mainwindow.h"
#include "common/units.h"
#include "media/swf/swfplayer.h"
#include "media/swfcontrol.h"
#include "testenv.h"

using namespace pf16;

namespace {

QString bannerPath() { return QDir(test::binDir()).filePath("gg.swf"); }

// The banner as the main window shows it: 7935 x 1095 twips.
const QSize kBannerPx(529, 73);

QImage grabArea(QWidget* w, const QRect& area) {
  QImage image(w->size(), QImage::Format_ARGB32);
  w->render(&image);
  return image.copy(area);
}

QImage frameImage(media::ShockwaveFlash& flash, int frame) {
  flash.gotoFrame(frame);
  QImage image(flash.size(), QImage::Format_ARGB32);
  image.fill(Qt::black);
  flash.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

}  // namespace

class TestSwfBanner : public QObject {
  Q_OBJECT

 private slots:
  void bannerIsAMovingLoop();
  void keptFramesLookAsDrawn_data();
  void keptFramesLookAsDrawn();
  void mainWindowPlaysTheBanner_data();
  void mainWindowPlaysTheBanner();
  void screenShowsEachFrame();
};

void TestSwfBanner::bannerIsAMovingLoop() {
  auto movie = swf::readMovieFile(bannerPath());
  QVERIFY2(movie, qPrintable(bannerPath()));
  QVERIFY(movie->compressed);
  QCOMPARE(movie->stage, QRectF(0, 0, 7935, 1095));
  QVERIFY(movie->frames.size() > 20);
  QVERIFY(movie->frameRate >= 10);

  media::ShockwaveFlash flash;
  flash.resize(kBannerPx);
  flash.setMovie(bannerPath());
  QVERIFY(flash.hasMovie());
  const int frames = flash.totalFrames();
  const QImage first = frameImage(flash, 0);
  const QImage middle = frameImage(flash, frames / 2);
  const QImage last = frameImage(flash, frames - 1);
  QVERIFY(first != middle);
  QVERIFY(middle != last);
  // Back at the start after the last frame.
  flash.gotoFrame(frames - 1);
  flash.nextFrame();
  QCOMPARE(flash.currentFrame(), 0);
  QImage again(flash.size(), QImage::Format_ARGB32);
  again.fill(Qt::black);
  flash.render(&again, QPoint(), QRegion(), QWidget::DrawChildren);
  QCOMPARE(again, first);
  // The name stands out from the ground in the middle of the loop: many
  // light pixels where it is written.
  int light = 0;
  for (int y = 15; y < 60; ++y)
    for (int x = 20; x < 360; ++x) light += qGray(middle.pixel(x, y)) > 200;
  QVERIFY2(light > 1500, qPrintable(QString::number(light)));

  // For looking at the banner: PF16_PNG_DIR=folder, frames at twice the size.
  if (const QString dir = qEnvironmentVariable("PF16_PNG_DIR"); !dir.isEmpty()) {
    flash.resize(kBannerPx * 2);
    for (int f : {0, 10, 40, 60, frames / 2, 120, frames - 1})
      frameImage(flash, f).save(QDir(dir).filePath(QString("banner-%1.png").arg(f)));
  }
}

// The control keeps the frames it has drawn and shows them from memory
// afterwards: each is the same, pixel for pixel, as the movie drawn anew
// from its shapes (without the layers the player keeps of unchanged
// objects), in the first loop and in the next.
void TestSwfBanner::keptFramesLookAsDrawn_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<bool>("high");
  QTest::newRow("premultiplied, high quality") << int(QImage::Format_ARGB32_Premultiplied) << true;
  QTest::newRow("ARGB, high quality") << int(QImage::Format_ARGB32) << true;
  QTest::newRow("RGB, high quality") << int(QImage::Format_RGB32) << true;
  QTest::newRow("premultiplied, low quality") << int(QImage::Format_ARGB32_Premultiplied) << false;
}

void TestSwfBanner::keptFramesLookAsDrawn() {
  QFETCH(int, format);
  QFETCH(bool, high);
  swf::Player drawn(swf::readMovieFile(bannerPath()));
  drawn.setKeepLayers(false);
  media::ShockwaveFlash flash;
  flash.resize(kBannerPx);
  flash.setPlaying(false);
  flash.setMovie(bannerPath());
  flash.setQuality(high ? media::ShockwaveFlash::Quality::High : media::ShockwaveFlash::Quality::Low);
  QVERIFY(flash.hasMovie());
  const int frames = flash.totalFrames();
  QCOMPARE(frames, 160);
  auto image = [&] {
    QImage i(kBannerPx, QImage::Format(format));
    i.fill(Qt::black);
    return i;
  };
  int different = 0;
  for (int loop = 0; loop < 2; ++loop) {
    for (int f = 0; f < frames; ++f) {
      QCOMPARE(flash.currentFrame(), f);
      QImage shown = image();
      flash.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
      drawn.gotoFrame(f);
      QImage fresh = image();
      {
        QPainter p(&fresh);
        drawn.render(p, QRectF(fresh.rect()), high);
      }
      if (shown != fresh) ++different;
      // At an offset inside a larger picture too.
      if (f % 40 == 0) {
        QImage big(kBannerPx + QSize(20, 10), QImage::Format(format));
        big.fill(Qt::black);
        flash.render(&big, QPoint(7, 3), QRegion(), QWidget::DrawChildren);
        QCOMPARE(big.copy(QRect(QPoint(7, 3), kBannerPx)), fresh);
      }
      flash.nextFrame();
    }
  }
  QCOMPARE(different, 0);
}

void TestSwfBanner::mainWindowPlaysTheBanner_data() {
  QTest::addColumn<QString>("file");  // what lies in the program's folder as gg.swf
  QTest::newRow("the banner") << "banner";
  QTest::newRow("no banner file") << "none";
  QTest::newRow("a damaged banner file") << "damaged";
}

void TestSwfBanner::mainWindowPlaysTheBanner() {
  QFETCH(QString, file);
  test::ProgramFolder folder;
  const QString target = folder.file("gg.swf");
  if (file == "banner") QVERIFY(QFile::copy(bannerPath(), target));
  if (file == "damaged") {
    QFile in(bannerPath()), out(target);
    QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    out.write(in.read(in.size() / 2));
  }
  auto* main = Forms::get<app::MainWindow>();
  auto* banner = test::ctl<media::ShockwaveFlash>(main, "ShockwaveFlash1");
  QVERIFY(banner);
  QCOMPARE(banner->movie(), programFile("gg.swf"));
  QCOMPARE(banner->geometry(), pxRect(0, 3720, 7935, 1095));
  QVERIFY(banner->isPlaying());
  QVERIFY(banner->loop());
  QCOMPARE(banner->quality(), media::ShockwaveFlash::Quality::High);
  // The file is read off the interface thread.
  QTRY_VERIFY_WITH_TIMEOUT(!banner->isReading(), 30000);
  QCOMPARE(banner->hasMovie(), file == "banner");

  main->resize(pxSize(11880, 8190));
  Forms::showModeless(main);
  const QRect area(banner->mapTo(main, QPoint(0, 0)), banner->size());
  if (file != "banner") {
    // Empty: the window's own background shows through.
    const QImage img = grabArea(main, area);
    for (QPoint p : {QPoint(5, 5), QPoint(260, 36), QPoint(520, 68)})
      QCOMPARE(img.pixelColor(p), QColor(192, 255, 255));
    return;
  }
  // Played by the event loop: the frame moves on and the picture with it.
  const QImage before = grabArea(main, area);
  const int frame = banner->currentFrame();
  QTRY_VERIFY(banner->currentFrame() != frame);
  QTRY_VERIFY(grabArea(main, area) != before);
  if (const QString dir = qEnvironmentVariable("PF16_PNG_DIR"); !dir.isEmpty()) {
    banner->gotoFrame(60);
    test::savePng(main, QDir(dir).filePath("mainwindow.png"));
  }
}

// Each frame is painted only where it differs from the one before: what the
// screen shows is still the whole frame, as the window and the movie drawn
// anew show it, and the control centre, whose frame the banner's last column
// overlaps, is painted again only when that column changes.
void TestSwfBanner::screenShowsEachFrame() {
  test::ProgramFolder folder;
  QVERIFY(QFile::copy(bannerPath(), folder.file("gg.swf")));
  auto* main = Forms::get<app::MainWindow>();
  auto* banner = test::ctl<media::ShockwaveFlash>(main, "ShockwaveFlash1");
  QTRY_VERIFY_WITH_TIMEOUT(banner->hasMovie(), 30000);
  banner->setPlaying(false);
  // The moving text overlaps the control centre too: out of the way.
  test::ctl<QWidget>(main, "MovingText1")->hide();
  main->resize(pxSize(11880, 8190));
  Forms::showModeless(main);
  QVERIFY(QTest::qWaitForWindowExposed(main));

  QWidget* centre = test::ctl<QWidget>(main, "Frame1");
  test::PaintCounter centrePaints(centre);

  swf::Player drawn(swf::readMovieFile(bannerPath()));
  drawn.setKeepLayers(false);
  auto drawAnew = [&](int f) {
    drawn.gotoFrame(f);
    QImage i(banner->size(), QImage::Format_RGB32);
    QPainter p(&i);
    drawn.render(p, QRectF(i.rect()), true);
    return i;
  };
  const QRect area(banner->mapTo(main, QPoint(0, 0)), banner->size());
  // The columns the control centre leaves free.
  const QRect own(0, 0, centre->geometry().left() - area.left(), area.height());
  QVERIFY(own.width() < area.width());
  const QRect lastColumn(area.width() - 1, 0, 1, area.height());
  auto screen = [&] {
    return main->screen()->grabWindow(main->winId()).toImage().convertToFormat(
        QImage::Format_RGB32).copy(area);
  };

  banner->gotoFrame(0);
  QTest::qWait(50);
  QImage before = drawAnew(0);
  int unchangedColumn = 0, changedColumn = 0;
  for (int step = 1; step < 2 * banner->totalFrames(); ++step) {
    centrePaints.count = 0;
    banner->nextFrame();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const int f = banner->currentFrame();
    const QImage now = screen();
    const QImage fresh = drawAnew(f);
    QCOMPARE(now.copy(own), fresh.copy(own));
    if (fresh.copy(lastColumn) == before.copy(lastColumn)) {
      ++unchangedColumn;
      QCOMPARE(centrePaints.count, 0);
    } else {
      ++changedColumn;
    }
    // The window drawn anew, the control centre over the banner too.
    if (step % 20 == 0) {
      QImage window(main->size(), QImage::Format_RGB32);
      main->render(&window);
      QCOMPARE(now, window.copy(area));
    }
    before = fresh;
  }
  // Most steps leave that column as it was.
  QVERIFY2(unchangedColumn > changedColumn && changedColumn > 0,
           qPrintable(QString("%1 %2").arg(unchangedColumn).arg(changedColumn)));
}

PF16_TEST_MAIN(TestSwfBanner)
#include "tst_swfbanner.moc"
