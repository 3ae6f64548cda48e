#include "app/startup.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <future>

#include "app/artwork.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "common/form.h"

namespace pf16::app {

namespace {
// Qt reads the style's standard icons (the menu bar's among them) through its
// image format plugins, and loads every one of them with the first image it
// reads: here, on a thread of their own, while the first windows are built.
void loadImageFormatsInBackground() {
  static std::future<void> loading = std::async(std::launch::async, [] {
    QBuffer nothing;
    QImageReader(&nothing, "png").canRead();
  });
}
}  // namespace

void startProgram() {
  // Whichever way the program ends, the windows it still holds go, and with
  // them every connection to the database file.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { Forms::destroyAll(); });
  loadImageFormatsInBackground();
  drawPicturesInBackground(Splash::pictureSize(), MainWindow::profilePictureSize());
  Forms::setMainWindow<MainWindow>();
  Forms::showModeless(Forms::get<Splash>());
}

}  // namespace pf16::app
