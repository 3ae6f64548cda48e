#include "common/appinfo.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>

#include "common/fonts.h"
#include "common/keyboard.h"
#include "common/language.h"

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
  // Qt Multimedia's FFmpeg backend plays the video and drives the audio
  // output; it is chosen before the first media object exists. It and FFmpeg
  // report their inner steps on the console; the program prints nothing
  // (FFmpeg's log is silenced where FFmpeg is loaded, media/ffmpeg.h).
  qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
  QCoreApplication::setApplicationName(kAppTitle);
  QGuiApplication::setApplicationDisplayName(QString());
  // The program decides itself when it ends (see Forms::checkProgramEnd).
  QGuiApplication::setQuitOnLastWindowClosed(false);
  language::install();
  keyboard::installButtonKeys();
  installFontSubstitutions();
  // The default font of the windows.
  QApplication::setFont(designFont(QStringLiteral("宋体"), 9));
  QApplication::setStyle(QStringLiteral("Fusion"));
}

}  // namespace pf16
