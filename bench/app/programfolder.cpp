/*
 * Expands a list of file name patterns, chosen by the Files value, against the build's folder and
 * copies each match, stopping at the first pattern without a match or the first failed copy and
 * leaving what was already copied in place.
 */
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace pf16::bench {

bool copyProgramFolder(const QString& folder, Files files) {
  const QDir bin(QStringLiteral(PF16_BIN_DIR));
  QStringList patterns{QStringLiteral("16pf.mdb"), QStringLiteral("tarvo.chm"),
                       QStringLiteral("vopeupdate.txt")};
  if (files != Files::NoBannerOrMusic) patterns << QStringLiteral("gg.swf");
  if (files == Files::All) patterns << QStringLiteral("*.mid") << QStringLiteral("*.rmi");
  for (const QString& pattern : patterns) {
    const QStringList names = bin.entryList({pattern}, QDir::Files);
    if (names.isEmpty()) {
      std::fprintf(stderr, "%s has no %s\n", qPrintable(bin.path()), qPrintable(pattern));
      return false;
    }
    for (const QString& name : names) {
      const QString target = QDir(folder).filePath(name);
      // QFile::copy does not overwrite, so a file left from an earlier copy must go first.
      QFile::remove(target);
      if (!QFile::copy(bin.filePath(name), target)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(name));
        return false;
      }
      // The copy takes over the source's permissions; without this a read-only build file would
      // give a read-only copy.
      QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
    }
  }
  return true;
}

}  // namespace pf16::bench
