#pragma once

namespace pf16::app {

// Loads the first window of the program.
void startProgram();

}  // namespace pf16::app
