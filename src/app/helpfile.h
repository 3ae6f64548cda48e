#pragma once
#include <QString>

namespace pf16::app {

// The application's help file: set by the main window's load, asked for by F1
// in any window and by the help commands. Empty until it is set.
QString helpFile();
void setHelpFile(const QString& path);

}  // namespace pf16::app
