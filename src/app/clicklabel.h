#pragma once
#include <QLabel>
#include <QMouseEvent>

namespace pf16::app {

// A label or picture that answers a click (pressed and released over it).
class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) pressed_ = true;
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->pos());
    pressed_ = false;
    if (click) emit clicked();
  }

 private:
  bool pressed_ = false;
};

}  // namespace pf16::app
