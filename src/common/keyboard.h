#pragma once
// Keys as on Windows: Enter on a focused button presses it, as Space does.

namespace pf16::keyboard {

// Installs the rule for every window of the application.
void installButtonKeys();

}  // namespace pf16::keyboard
