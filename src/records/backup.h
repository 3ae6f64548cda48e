#pragma once
// Backup and restore of the database file 16pf.mdb, through SQLite's online
// backup so that both work while other windows hold the file open.
#include <QDateTime>
#include <QString>

namespace pf16::backup {

// The backup folder beside the program: <program folder>/backup.
QString folder();
// Creates the backup folder when it is missing; false when it cannot be made.
bool makeFolder();
// The proposed file name of a backup taken at `when`: 16pf-YYYYMMDD-HHMMSS.mdb.
QString proposedName(const QDateTime& when);

// Copies the database into `target`, replacing a file there. The copy is one
// consistent state of the database, a single file of its own. On failure
// nothing new is left behind (a file that was at target stays as it was) and
// *error says why.
bool backupDatabase(const QString& target, QString* error);

// Why the file at `path` is not a usable backup of the database, or an empty
// text when it is: a SQLite database that passes the integrity check and
// holds 个性因素 and 用户信息 with all their fields.
QString checkBackupFile(const QString& path);

struct RestoreResult {
  enum class Status { Restored, Refused, Failed };
  Status status = Status::Failed;
  QString detail;      // why the file was refused or the restore failed
  QString safetyCopy;  // where the data as it was before the restore went
  qint64 records = 0;  // the test records brought back
};

// Replaces the content of the database by the records of the backup at
// `path`: the file is checked; new data is built from the program's own
// schema and given the rows of 个性因素 and 用户信息 of the backup, field by
// field (nothing else of the backup is taken: no trigger, view, index, table
// or field of its own); the current data is copied into the backup folder;
// then the new data replaces the database in one transaction. Unless the
// result is Restored, the database is as it was.
RestoreResult restoreDatabase(const QString& path);

}  // namespace pf16::backup
