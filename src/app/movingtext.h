#pragma once
#include <QString>
#include <QTimer>
#include <QWidget>

namespace pf16::app {

// A line of text that scrolls from right to left across the control and
// starts again once it has left it. Colours come from the palette
// (WindowText on Window), the font from the widget. It moves only while shown.
class MovingText : public QWidget {
  Q_OBJECT
 public:
  explicit MovingText(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }

  // The text's left edge in pixels from the control's left edge.
  int textOffset() const { return offset_; }
  // One step of the scroll (the timer's tick).
  void step();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The text's width in pixels, measured once for each text and font.
  int textWidth();

  QString text_;
  int textWidth_ = -1;
  int offset_ = 0;
  QTimer timer_;
};

}  // namespace pf16::app
