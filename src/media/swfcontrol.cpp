#include "media/swfcontrol.h"

#include <QPainter>

#include "media/swf/swfplayer.h"

namespace pf16::media {

ShockwaveFlash::ShockwaveFlash(QWidget* parent) : QWidget(parent) {
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &ShockwaveFlash::nextFrame);
}

ShockwaveFlash::~ShockwaveFlash() = default;

void ShockwaveFlash::setMovie(const QString& path) {
  path_ = path;
  player_.reset();
  if (auto movie = swf::readMovieFile(path)) player_ = std::make_unique<swf::Player>(std::move(movie));
  updateTimer();
  update();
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
  update();
}

int ShockwaveFlash::currentFrame() const { return player_ ? player_->currentFrame() : -1; }

int ShockwaveFlash::totalFrames() const { return player_ ? player_->frameCount() : 0; }

void ShockwaveFlash::gotoFrame(int frame) {
  if (!player_) return;
  player_->gotoFrame(frame);
  update();
}

void ShockwaveFlash::nextFrame() {
  if (!player_) return;
  if (player_->nextFrame(loop_))
    update();
  else
    timer_.stop();  // the last frame of a movie that does not loop
}

void ShockwaveFlash::updateTimer() {
  if (player_ && playing_ && player_->frameCount() > 1) {
    timer_.setInterval(player_->frameInterval());
    timer_.start();
  } else {
    timer_.stop();
  }
}

void ShockwaveFlash::paintEvent(QPaintEvent*) {
  if (!player_) return;
  QPainter p(this);
  player_->render(p, rect(), quality_ == Quality::High);
}

}  // namespace pf16::media
