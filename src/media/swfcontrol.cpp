#include "media/swfcontrol.h"

#include <QPaintEngine>
#include <QPainter>
#include <QThreadPool>
#include <cmath>
#include <cstring>

#include "media/swf/swfplayer.h"

namespace pf16::media {

ShockwaveFlash::ShockwaveFlash(QWidget* parent) : QWidget(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ShockwaveFlash::nextFrame);
}

namespace {
// Memory for kept frames: the shipped banner's 160 frames at the main
// window's size take about 18 MiB.
constexpr qint64 kFrameCacheBytes = qint64(24) << 20;

// Qt's raster engine cuts each large fill into pieces for the global thread
// pool and waits for them. For a picture the size of the banner, waking many
// threads costs more than the fill: while a frame is drawn, the pool runs the
// pieces on one thread. The pieces are the same, and so is every pixel.
class OnePoolThread {
 public:
  OnePoolThread() : before_(QThreadPool::globalInstance()->maxThreadCount()) {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
  }
  ~OnePoolThread() { QThreadPool::globalInstance()->setMaxThreadCount(before_); }
  OnePoolThread(const OnePoolThread&) = delete;
  OnePoolThread& operator=(const OnePoolThread&) = delete;

 private:
  int before_;
};
}  // namespace

ShockwaveFlash::~ShockwaveFlash() { stopReading(); }

void ShockwaveFlash::stopReading() {
  if (!reader_) return;
  reader_->disconnect(this);
  reader_->wait();
  delete reader_;
  reader_ = nullptr;
  read_.reset();
}

void ShockwaveFlash::play(std::unique_ptr<swf::Movie> movie) {
  player_.reset();
  clearCache();
  if (movie) player_ = std::make_unique<swf::Player>(std::move(movie));
  // A movie covers the whole area with its ground: what lies under the
  // control need not be painted with it.
  setAttribute(Qt::WA_OpaquePaintEvent, player_ != nullptr);
  updateTimer();
  update();
}

void ShockwaveFlash::setMovie(const QString& path) {
  stopReading();
  path_ = path;
  play(swf::readMovieFile(path));
}

void ShockwaveFlash::setMovieInBackground(const QString& path) {
  stopReading();
  path_ = path;
  play(nullptr);
  reader_ = QThread::create([this, path] { read_ = swf::readMovieFile(path); });
  connect(reader_, &QThread::finished, this, [this] {
    reader_->wait();
    delete reader_;
    reader_ = nullptr;
    play(std::move(read_));
  });
  reader_->start();
}

void ShockwaveFlash::setPlaying(bool on) {
  playing_ = on;
  updateTimer();
}

void ShockwaveFlash::setLoop(bool on) {
  loop_ = on;
  updateTimer();
}

void ShockwaveFlash::setQuality(Quality q) {
  quality_ = q;
  clearCache();
  update();
}

int ShockwaveFlash::currentFrame() const { return player_ ? player_->currentFrame() : -1; }

int ShockwaveFlash::totalFrames() const { return player_ ? player_->frameCount() : 0; }

void ShockwaveFlash::gotoFrame(int frame) {
  if (!player_) return;
  player_->gotoFrame(frame);
  showFrame();
}

void ShockwaveFlash::nextFrame() {
  if (!player_) return;
  if (!player_->nextFrame(loop_)) {
    timer_.stop();  // the last frame of a movie that does not loop
    return;
  }
  if (player_->changed()) {
    showFrame();
    return;
  }
  // The same picture as the frame before: nothing to draw, and the kept
  // image serves both frames.
  const size_t n = size_t(player_->currentFrame());
  if (n > 0 && n < cache_.frames.size() && cache_.frames[n].isNull())
    cache_.frames[n] = cache_.frames[n - 1];
}

void ShockwaveFlash::updateTimer() {
  if (player_ && playing_ && player_->frameCount() > 1) {
    timer_.setInterval(player_->frameInterval());
    timer_.start();
  } else {
    timer_.stop();
  }
}

void ShockwaveFlash::clearCache() {
  cache_ = FrameCache();
  shown_ = QImage();
}

namespace {
// The smallest rectangle holding every pixel in which two pictures of one
// size and format differ; empty when they are the same.
QRect changedRect(const QImage& a, const QImage& b) {
  const int bytesPerPixel = a.depth() / 8;
  const int rowBytes = a.width() * bytesPerPixel;
  int top = -1, bottom = -1, left = a.width(), right = -1;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* ra = a.constScanLine(y);
    const uchar* rb = b.constScanLine(y);
    if (std::memcmp(ra, rb, size_t(rowBytes)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    int first = 0, last = rowBytes - 1;
    while (ra[first] == rb[first]) ++first;
    while (ra[last] == rb[last]) --last;
    left = std::min(left, first / bytesPerPixel);
    right = std::max(right, last / bytesPerPixel);
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}
}  // namespace

void ShockwaveFlash::showFrame() {
  const QImage next = keptFrame();
  if (next.isNull() || shown_.isNull() || next.size() != shown_.size() ||
      next.format() != shown_.format() || next.devicePixelRatio() != shown_.devicePixelRatio()) {
    shown_ = next;
    update();
    return;
  }
  const QRect changed = changedRect(shown_, next);
  shown_ = next;
  if (changed.isEmpty()) return;
  // In the control's pixels, rounded outwards.
  const qreal ratio = next.devicePixelRatio();
  const QPoint topLeft(int(std::floor(changed.left() / ratio)),
                       int(std::floor(changed.top() / ratio)));
  const QPoint end(int(std::ceil((changed.right() + 1) / ratio)),
                   int(std::ceil((changed.bottom() + 1) / ratio)));
  update(QRect(topLeft, end - QPoint(1, 1)));
}

QImage ShockwaveFlash::cachedFrame(const QPainter& p) {
  // Kept frames are shown pixel for pixel: only where the painter moves by
  // whole pixels, onto a picture of the formats that blend as they do.
  const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
  if (!target) return {};
  if (target->devType() == QInternal::Image) {
    const QImage::Format f = static_cast<const QImage*>(target)->format();
    if (f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_RGB32) return {};
  } else if (target->devType() != QInternal::Pixmap) {
    return {};
  }
  const QTransform t = p.deviceTransform();
  const qreal ratio = p.device()->devicePixelRatio();
  if (t.type() > QTransform::TxScale || t.m11() != ratio || t.m22() != ratio ||
      t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
    return {};
  const QSize size(qRound(width() * ratio), qRound(height() * ratio));
  const bool high = quality_ == Quality::High;
  if (size != cache_.size || ratio != cache_.ratio || high != cache_.high) {
    clearCache();
    cache_.size = size;
    cache_.ratio = ratio;
    cache_.high = high;
  }
  return keptFrame();
}

QImage ShockwaveFlash::keptFrame() {
  const QSize size = cache_.size;
  const qreal ratio = cache_.ratio;
  const bool high = cache_.high;
  if (size.isEmpty() || size != QSize(qRound(width() * ratio), qRound(height() * ratio)) ||
      high != (quality_ == Quality::High))
    return {};
  cache_.frames.resize(size_t(player_->frameCount()));
  QImage& kept = cache_.frames[size_t(player_->currentFrame())];
  if (!kept.isNull()) return kept;
  const qint64 bytes = qint64(size.width()) * size.height() * 3;
  if (cache_.bytes + bytes > kFrameCacheBytes) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  {
    const OnePoolThread onePoolThread;
    QPainter ip(&image);
    player_->render(ip, QRectF(rect()), high);
  }
  // The picture is opaque (the stage's ground fills it): three bytes a
  // pixel keep it exactly.
  kept = image.convertToFormat(QImage::Format_RGB888);
  cache_.bytes += bytes;
  return kept;
}

void ShockwaveFlash::paintEvent(QPaintEvent*) {
  if (!player_) return;
  QPainter p(this);
  const QImage frame = cachedFrame(p);
  shown_ = frame;
  if (frame.isNull())
    player_->render(p, rect(), quality_ == Quality::High);
  else
    p.drawImage(QPointF(0, 0), frame);
}

}  // namespace pf16::media
