#pragma once
#include <QPixmap>

#include "common/form.h"

class QProgressBar;
class QTimer;

namespace pf16::app {

// The start window: loads the main window, stays up for 101 ticks of its
// 10 ms timer, then shows the main window and goes.
class Splash : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"frmzylsplash"};
  Splash();
  void load() override;
  // The size of its picture, which fills it.
  static QSize pictureSize();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void tick();

  QTimer* timer_;
  QProgressBar* progress_;  // the hidden tick counter
  QPixmap picture_;
};

}  // namespace pf16::app
