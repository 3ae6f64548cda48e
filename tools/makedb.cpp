// Writes 16pf.mdb from the SQL scripts of data/ unless the file exists.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "common/database.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: pf16-makedb <database> <script.sql>...\n");
    return 2;
  }
  const QString path = args.at(1);
  if (QFileInfo::exists(path)) return 0;  // never overwritten
  QString error;
  if (!pf16::db::createDatabaseFile(path, args.mid(2), &error)) {
    std::fprintf(stderr, "pf16-makedb: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
