#include "app/startup.h"

#include <QCoreApplication>

#include "app/mainwindow.h"
#include "app/splash.h"
#include "common/form.h"

namespace pf16::app {

void startProgram() {
  // Whichever way the program ends, the windows it still holds go, and with
  // them every connection to the database file.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { Forms::destroyAll(); });
  Forms::setMainWindow<MainWindow>();
  Forms::showModeless(Forms::get<Splash>());
}

}  // namespace pf16::app
