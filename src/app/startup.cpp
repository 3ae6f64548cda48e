#include "app/startup.h"

#include <QCoreApplication>

#include "app/formzylmain.h"
#include "app/frmzylsplash.h"
#include "common/form.h"

namespace pf16::app {

void startProgram() {
  // Whichever way the program ends, the windows it still holds go, and with
  // them every connection to the database file.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { Forms::destroyAll(); });
  Forms::setMainWindow<FormZylMain>();
  Forms::showModeless(Forms::get<FrmZylSplash>());
}

}  // namespace pf16::app
