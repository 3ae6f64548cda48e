/*
 * Keeps the help file's path in one function-local static that both functions share.
 */
#include "app/helpfile.h"

namespace pf16::app {

namespace {
QString& storedHelpFile() {
  static QString path;
  return path;
}
}  // namespace

QString helpFile() { return storedHelpFile(); }
void setHelpFile(const QString& path) { storedHelpFile() = path; }

}  // namespace pf16::app
