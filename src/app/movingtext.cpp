/*
 * Draws one line of text at a horizontal offset that a 30 ms timer lowers by one pixel per tick.
 * The timer runs from the show event to the hide event, and the text width, measured on demand,
 * decides when the line has left and starts again at the right edge.
 */
#include "app/movingtext.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace pf16::app {

namespace {
constexpr int kStepMs = 30;
constexpr int kStepPx = 1;
}  // namespace

MovingText::MovingText(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  timer_.setInterval(kStepMs);
  connect(&timer_, &QTimer::timeout, this, &MovingText::step);
}

void MovingText::setText(const QString& text) {
  text_ = text;
  textWidth_ = -1;
  offset_ = width();
  update();
}

int MovingText::textWidth() {
  if (textWidth_ < 0) textWidth_ = fontMetrics().horizontalAdvance(text_);
  return textWidth_;
}

void MovingText::step() {
  offset_ -= kStepPx;
  // With a control 300 pixels wide and a text of 120, the offset falls from 300 to -120; at -121
  // it returns to 300.
  if (offset_ + textWidth() < 0) offset_ = width();
  update();
}

void MovingText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  const QRect r(offset_, 0, textWidth() + 1, height());
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void MovingText::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) textWidth_ = -1;
  QWidget::changeEvent(event);
}

void MovingText::showEvent(QShowEvent*) { timer_.start(); }

void MovingText::hideEvent(QHideEvent*) { timer_.stop(); }

void MovingText::resizeEvent(QResizeEvent*) {
  if (offset_ > width()) offset_ = width();
}

}  // namespace pf16::app
