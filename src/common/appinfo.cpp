#include "common/appinfo.h"

#include <QApplication>
#include <QDir>

#include "common/fonts.h"

namespace pf16 {

namespace {
QString& folderOverride() {
  static QString f;
  return f;
}
}  // namespace

QString programFolder() {
  if (!folderOverride().isEmpty()) return folderOverride();
  return QCoreApplication::applicationDirPath();
}

QString programFile(const QString& name) {
  QString folder = QDir::toNativeSeparators(programFolder());
  if (!folder.endsWith(QDir::separator())) folder += QDir::separator();
  return folder + name;
}

void setProgramFolderForTesting(const QString& folder) { folderOverride() = folder; }

void initApplication() {
  QCoreApplication::setApplicationName(kAppTitle);
  QGuiApplication::setApplicationDisplayName(QString());
  // The program decides itself when it ends (see Forms::checkProgramEnd).
  QGuiApplication::setQuitOnLastWindowClosed(false);
  installFontSubstitutions();
  // The default font of the windows.
  QApplication::setFont(designFont(QStringLiteral("宋体"), 9));
  QApplication::setStyle(QStringLiteral("Fusion"));
}

}  // namespace pf16
