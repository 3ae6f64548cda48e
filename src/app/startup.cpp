#include "app/startup.h"

#include "app/formzylmain.h"
#include "app/frmzylsplash.h"
#include "common/form.h"

namespace pf16::app {

void startProgram() {
  Forms::setMainWindow<FormZylMain>();
  Forms::showModeless(Forms::get<FrmZylSplash>());
}

}  // namespace pf16::app
