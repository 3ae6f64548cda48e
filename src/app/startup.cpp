#include "app/startup.h"

namespace pf16::app {

void startProgram() {
  // The start-up windows come with the main window.
}

}  // namespace pf16::app
