#pragma once
// F1 help for every window of the program.
#include <QString>
#include <functional>

namespace pf16::app {

// Makes F1 in any window of the program open the help file that helpFile
// names, at its default page. Installed once; a later call replaces the
// source of the help file. An empty name leaves F1 without effect.
void installHelpKey(std::function<QString()> helpFile);

// ShowHelp: puts a press of F1 into the keyboard input of the program's active
// window and returns at once; the key is handled after the caller returns.
void showHelp();

}  // namespace pf16::app
