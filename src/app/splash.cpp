#include "app/splash.h"

#include <QPainter>
#include <QProgressBar>
#include <QTimer>

#include "app/artwork.h"
#include "app/mainwindow.h"
#include "common/units.h"

namespace pf16::app {

namespace {
constexpr int kClientW = 5655, kClientH = 3390;
constexpr int kProgressMax = 200, kProgressStep = 2;
}  // namespace

Splash::Splash() : Form(kDesignName) {
  setCaption(QStringLiteral("                       进   度"));
  setFrame(Border::None, false, false, false);
  // A splash window: no frame, not in the task bar.
  setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::SplashScreen);
  setClientSizeTwips(kClientW, kClientH);
  setCentredOnScreen(true);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(10);
  connect(timer_, &QTimer::timeout, this, &Splash::tick);

  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setGeometry(pxRect(960, 1920, 3945, 255));
  progress_->setRange(0, kProgressMax);
  progress_->setValue(0);
  progress_->setVisible(false);
}

QSize Splash::pictureSize() { return pxSize(kClientW, kClientH); }

void Splash::load() {
  // The timer runs from the splash's load: the main window's load below takes
  // longer than one interval, so the first tick comes as soon as the event
  // loop runs; later ticks come one interval apart, none is made up.
  timer_->start();
  Forms::get<MainWindow>();
  // Drawn while the main window loaded, where the program's start began it.
  picture_ = splashPicture(pictureSize());
}

void Splash::tick() {
  // Steps of 2 reach 200 after 100 ticks, and the 101st tick finds the bar full.
  if (progress_->value() >= kProgressMax) {
    // Shown before the splash goes, so that there is no gap without a window.
    Forms::showModeless(Forms::get<MainWindow>());
    timer_->stop();
    Forms::unload(this);
    return;
  }
  progress_->setValue(progress_->value() + kProgressStep);
}

void Splash::paintEvent(QPaintEvent* event) {
  Form::paintEvent(event);
  QPainter p(this);
  p.drawPixmap(0, 0, picture_);
}

}  // namespace pf16::app
