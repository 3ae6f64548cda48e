#include "records/backup.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>

#include "common/appinfo.h"
#include "common/database.h"
#include "common/types.h"

namespace pf16::backup {

namespace {

// A lock held by another process is waited for this many times 100 ms.
constexpr int kBusyRetries = 50;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// What the engine said, its cause in Chinese first.
QString engineMessage(sqlite3* h, int rc) {
  if (h && sqlite3_errcode(h) != SQLITE_OK)
    return db::engineErrorDetail(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
  return db::engineErrorDetail(rc, QString::fromUtf8(sqlite3_errstr(rc)));
}

bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

bool sameFile(const QFileInfo& a, const QString& b) {
  const QFileInfo fb(b);
  if (QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath())) return true;
  return a.exists() && fb.exists() && a.canonicalFilePath() == fb.canonicalFilePath();
}

void removeWithSideFiles(const QString& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    QFile::remove(path + QLatin1String(suffix));
}

int exec(sqlite3* h, const char* sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }

// The first column of every row of a query, with an optional bound text.
int texts(sqlite3* h, const char* sql, const QString& bind, QStringList* out) {
  out->clear();
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  if (!bind.isNull()) {
    const QByteArray b = bind.toUtf8();
    sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
  }
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    out->append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Copies the whole of database `from` into `to` in one step of the online
// backup: `to` ends as a copy of one consistent state of `from`, or, on
// failure, is left as it was (its transaction is rolled back).
int copyAll(sqlite3* from, sqlite3* to, QString* error) {
  sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
  if (!b) {
    *error = engineMessage(to, sqlite3_errcode(to));
    return sqlite3_errcode(to);
  }
  int rc = SQLITE_OK;
  for (int tries = 0;; ++tries) {
    rc = sqlite3_backup_step(b, -1);
    if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < kBusyRetries) {
      sqlite3_sleep(100);
      continue;
    }
    break;
  }
  const int finished = sqlite3_backup_finish(b);
  if (rc == SQLITE_DONE) rc = finished;
  if (rc != SQLITE_OK) *error = engineMessage(to, rc);
  return rc;
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Statement prepare(sqlite3* h, const QString& sql, int* rc) {
  sqlite3_stmt* st = nullptr;
  *rc = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
  return Statement(st, &sqlite3_finalize);
}

// Copies the rows of `table` from the backup `from` into the same table of
// `to`, in the backup's order, field by field by name. The fields are those
// of the table in `to`, which our own schema made; nothing of the backup's
// SQL runs. The number of rows copied, or -1 with *error set.
qint64 copyRows(sqlite3* from, sqlite3* to, const QString& table, QString* error) {
  QStringList fields;
  int rc = texts(to, "SELECT name FROM pragma_table_info(?1)", table, &fields);
  if (rc != SQLITE_OK || fields.isEmpty()) {
    *error = QStringLiteral("数据表 %1 无法建立").arg(table);
    return -1;
  }
  QStringList names, marks;
  for (int i = 0; i < fields.size(); ++i) {
    names << db::quotedName(fields.at(i));
    marks << QStringLiteral("?%1").arg(i + 1);
  }
  const QString list = names.join(QStringLiteral(", "));
  // NOT INDEXED: the rows in table order, whatever indexes the backup has.
  const Statement read = prepare(
      from, QStringLiteral("SELECT %1 FROM %2 NOT INDEXED").arg(list, db::quotedName(table)), &rc);
  if (rc != SQLITE_OK) {
    *error = engineMessage(from, rc);
    return -1;
  }
  const Statement write =
      prepare(to,
              QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                  .arg(db::quotedName(table), list, marks.join(QStringLiteral(", "))),
              &rc);
  if (rc != SQLITE_OK) {
    *error = engineMessage(to, rc);
    return -1;
  }
  qint64 rows = 0;
  while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
    for (int i = 0; i < int(fields.size()); ++i)
      sqlite3_bind_value(write.get(), i + 1, sqlite3_column_value(read.get(), i));
    if ((rc = sqlite3_step(write.get())) != SQLITE_DONE) {
      *error = engineMessage(to, rc);
      return -1;
    }
    sqlite3_reset(write.get());
    ++rows;
  }
  if (rc != SQLITE_DONE) {
    *error = engineMessage(from, rc);
    return -1;
  }
  return rows;
}

// The data a restore puts in place: the program's own tables, new, in
// memory, holding the rows of the backup. Its page size is that of the
// database it replaces, as the online backup copies pages as they are.
class RebuiltData {
 public:
  RebuiltData() = default;
  RebuiltData(const RebuiltData&) = delete;
  RebuiltData& operator=(const RebuiltData&) = delete;
  ~RebuiltData() { sqlite3_close_v2(h_); }
  // Builds it from the open backup; false with *error set on failure.
  bool build(sqlite3* backup, int pageSize, QString* error);
  sqlite3* handle() const { return h_; }
  qint64 records() const { return records_; }

 private:
  sqlite3* h_ = nullptr;
  qint64 records_ = 0;
};

bool RebuiltData::build(sqlite3* backup, int pageSize, QString* error) {
  int rc = sqlite3_open_v2(":memory:", &h_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK)
    rc = exec(h_, QStringLiteral("PRAGMA page_size=%1").arg(pageSize).toUtf8().constData());
  if (rc != SQLITE_OK) return fail(error, engineMessage(h_, rc));
  const QString schema = db::schemaScript();
  if (schema.isEmpty()) return fail(error, QStringLiteral("程序中缺少数据库的表结构"));
  if (!db::runScript(h_, schema, error)) return false;
  // The schema's indexes are made again once the rows are in: built from
  // all the rows at once, far quicker than entry by entry as rows arrive.
  const char* kIndexes = "FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name";
  QStringList names, statements;
  rc = texts(h_, QByteArray("SELECT name ").append(kIndexes).constData(), QString(), &names);
  if (rc == SQLITE_OK)
    rc = texts(h_, QByteArray("SELECT sql ").append(kIndexes).constData(), QString(), &statements);
  if (rc == SQLITE_OK) rc = exec(h_, "BEGIN");
  for (const QString& name : names)
    if (rc == SQLITE_OK) rc = exec(h_, ("DROP INDEX " + db::quotedName(name)).toUtf8().constData());
  if (rc != SQLITE_OK) return fail(error, engineMessage(h_, rc));
  const qint64 items = copyRows(backup, h_, kItemTable, error);
  records_ = items < 0 ? -1 : copyRows(backup, h_, kRecordTable, error);
  if (records_ < 0) return false;
  for (const QString& statement : statements)
    if (rc == SQLITE_OK) rc = exec(h_, statement.toUtf8().constData());
  if (rc == SQLITE_OK) rc = exec(h_, "COMMIT");
  if (rc != SQLITE_OK) return fail(error, engineMessage(h_, rc));
  return true;
}

// Copies the open database `live` into the file `target`: written under a
// temporary name in the target's folder and renamed into place when whole.
// With `replace` off an existing target is never touched.
bool copyToFile(db::Connection& live, const QString& target, bool replace, QString* error) {
  const QFileInfo t(target);
  if (sameFile(t, live.path()))
    return fail(error, QStringLiteral("不能备份到正在使用的数据库文件本身"));
  if (t.isDir()) return fail(error, QStringLiteral("%1 是一个文件夹").arg(native(target)));
  const QString dir = t.absolutePath();
  if (!QFileInfo(dir).isDir())
    return fail(error, QStringLiteral("文件夹 %1 不存在").arg(native(dir)));

  QTemporaryFile tmp(QDir(dir).filePath(QStringLiteral(".16pf-XXXXXX.part")));
  tmp.setAutoRemove(false);
  if (!tmp.open()) return fail(error, QStringLiteral("无法在文件夹 %1 中写入文件").arg(native(dir)));
  const QString part = tmp.fileName();
  tmp.close();
  bool placed = false;
  const auto cleanup = qScopeGuard([&] {
    if (!placed) removeWithSideFiles(part);
  });

  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(encoded(part).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr);
  QString detail;
  if (rc == SQLITE_OK) rc = exec(dest, "PRAGMA synchronous=FULL");
  if (rc == SQLITE_OK) {
    rc = copyAll(live.handle(), dest, &detail);
  } else {
    detail = engineMessage(dest, rc);
  }
  // A backup is a single file that needs no side files, whatever the mode
  // of the database it was taken from.
  if (rc == SQLITE_OK && (rc = exec(dest, "PRAGMA journal_mode=DELETE")) != SQLITE_OK)
    detail = engineMessage(dest, rc);
  const int closed = sqlite3_close_v2(dest);
  if (rc == SQLITE_OK && closed != SQLITE_OK) {
    rc = closed;
    detail = engineMessage(nullptr, closed);
  }
  if (rc != SQLITE_OK)
    return fail(error, QStringLiteral("无法写入备份文件 %1：%2").arg(native(target), detail));

  const bool existed = t.exists();
  const bool renamed = replace ? std::rename(encoded(part).constData(),
                                             encoded(t.absoluteFilePath()).constData()) == 0
                               : QFile::rename(part, t.absoluteFilePath());
  if (!renamed) return fail(error, QStringLiteral("无法写入备份文件 %1").arg(native(target)));
  placed = true;
  // Side files of a database that was replaced belong to the old content.
  if (existed)
    for (const char* suffix : {"-journal", "-wal", "-shm"})
      QFile::remove(t.absoluteFilePath() + QLatin1String(suffix));
  return true;
}

QString checkContent(sqlite3* h);
QString checkTable(sqlite3* h, const QString& table, const QStringList& fields);

// Temporary files of a backup or restore that was stopped midway: the
// copies under a temporary name in the backup folder, with their journals.
void removeStaleTemporaryFiles() {
  const QDir dir(folder());
  const QStringList stale = dir.entryList({QStringLiteral(".16pf-*.part*")},
                                          QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : stale) QFile::remove(dir.filePath(name));
}

// A chosen backup file, opened read-only and held in one read transaction
// from the check to the copy, so that what is copied is what was checked.
class BackupFile {
 public:
  BackupFile() = default;
  BackupFile(const BackupFile&) = delete;
  BackupFile& operator=(const BackupFile&) = delete;
  ~BackupFile() {
    if (!h_) return;
    exec(h_, "ROLLBACK");
    sqlite3_close_v2(h_);
    // A read-only look at a WAL file leaves an empty -wal and its -shm
    // behind; those that were not there before go again.
    const QString wal = path_ + QStringLiteral("-wal");
    if (!hadWal_ && QFileInfo(wal).size() == 0 && QFile::remove(wal) && !hadShm_)
      QFile::remove(path_ + QStringLiteral("-shm"));
  }
  // Opens and checks the file: an empty text, or why it is not a backup.
  QString open(const QString& path);
  sqlite3* handle() const { return h_; }

 private:
  sqlite3* h_ = nullptr;
  QString path_;
  bool hadWal_ = false;
  bool hadShm_ = false;
};

QString BackupFile::open(const QString& path) {
  const QFileInfo fi(path);
  if (!fi.exists()) return QStringLiteral("文件不存在");
  if (!fi.isFile()) return QStringLiteral("这不是一个文件");
  if (!fi.isReadable()) return QStringLiteral("文件无法读取");
  if (sameFile(fi, db::databasePath())) return QStringLiteral("这是正在使用的数据库文件本身");
  path_ = fi.absoluteFilePath();
  hadWal_ = QFileInfo::exists(path_ + QStringLiteral("-wal"));
  hadShm_ = QFileInfo::exists(path_ + QStringLiteral("-shm"));
  int rc = sqlite3_open_v2(encoded(path_).constData(), &h_, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) return QStringLiteral("文件无法打开：") + engineMessage(h_, rc);
  // The file comes from outside: its schema may call no function with side
  // effects while it is read.
  sqlite3_db_config(h_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  if ((rc = exec(h_, "BEGIN")) != SQLITE_OK)
    return QStringLiteral("文件无法读取：") + engineMessage(h_, rc);
  return checkContent(h_);
}

// Why the open database is not whole data of the program: not a database,
// damaged, or without the program's tables and fields; empty when it is.
QString checkContent(sqlite3* h) {
  QStringList rows;
  // The first read looks at the file header: a file of another kind fails here.
  int rc = texts(h, "SELECT name FROM sqlite_master", QString(), &rows);
  if (rc == SQLITE_NOTADB) return QStringLiteral("这不是数据库文件");
  if (rc == SQLITE_CORRUPT) return QStringLiteral("文件已损坏");
  if (rc != SQLITE_OK) return QStringLiteral("文件无法读取：") + engineMessage(h, rc);
  rc = texts(h, "PRAGMA integrity_check", QString(), &rows);
  if (rc != SQLITE_OK || rows != QStringList{QStringLiteral("ok")})
    return QStringLiteral("文件已损坏");
  QString why = checkTable(h, kItemTable, testItemFields());
  if (why.isEmpty()) why = checkTable(h, kRecordTable, testRecordFields());
  return why;
}

QString checkTable(sqlite3* h, const QString& table, const QStringList& fields) {
  QStringList rows;
  int rc = texts(h, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1", table,
                 &rows);
  if (rc == SQLITE_OK && rows.isEmpty()) return QStringLiteral("缺少数据表 %1").arg(table);
  if (rc == SQLITE_OK) rc = texts(h, "SELECT name FROM pragma_table_info(?1)", table, &rows);
  if (rc != SQLITE_OK) return QStringLiteral("文件无法读取：") + engineMessage(h, rc);
  QSet<QString> present;
  for (const QString& r : std::as_const(rows)) present.insert(r.toLower());
  QStringList missing;
  for (const QString& f : fields)
    if (!present.contains(f.toLower())) missing << f;
  if (!missing.isEmpty())
    return QStringLiteral("数据表 %1 缺少字段 %2").arg(table, missing.join(QStringLiteral("、")));
  return {};
}

// A name in the backup folder that no file has yet.
QString freeBackupName() {
  const QString base = QDir(folder()).filePath(proposedName(QDateTime::currentDateTime()));
  if (!QFileInfo::exists(base)) return base;
  const QString stem = base.chopped(4);  // without ".mdb"
  for (int n = 2;; ++n) {
    const QString p = QStringLiteral("%1-%2.mdb").arg(stem).arg(n);
    if (!QFileInfo::exists(p)) return p;
  }
}

}  // namespace

QString folder() { return programFile(QStringLiteral("backup")); }

bool makeFolder() { return QDir().mkpath(folder()) && QFileInfo(folder()).isDir(); }

QString proposedName(const QDateTime& when) {
  return QStringLiteral("16pf-%1.mdb").arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

bool backupDatabase(const QString& target, QString* error) {
  removeStaleTemporaryFiles();
  db::Connection live;
  if (!live.ok()) return fail(error, live.error());
  // What a restore would refuse is not backed up either.
  const QString why = checkContent(live.handle());
  if (!why.isEmpty())
    return fail(error, QStringLiteral("数据库文件 %1 不能用作备份：%2").arg(native(live.path()), why));
  return copyToFile(live, target, true, error);
}

QString checkBackupFile(const QString& path) {
  BackupFile file;
  return file.open(path);
}

RestoreResult restoreDatabase(const QString& path) {
  removeStaleTemporaryFiles();
  RestoreResult r;
  BackupFile source;
  r.detail = source.open(path);
  if (!r.detail.isEmpty()) {
    r.status = RestoreResult::Status::Refused;
    return r;
  }
  db::Connection live;
  if (!live.ok() || !live.checkWritable()) {
    r.detail = live.error();
    return r;
  }
  const auto livePage = live.scalar(QStringLiteral("PRAGMA page_size"));
  if (!livePage) {
    r.detail = live.error();
    return r;
  }
  RebuiltData data;
  QString error;
  if (!data.build(source.handle(), livePage->toInt(), &error)) {
    r.detail = QStringLiteral("无法读出备份文件中的数据：") + error;
    return r;
  }
  if (!makeFolder()) {
    r.detail = QStringLiteral("无法建立备份文件夹 %1").arg(native(folder()));
    return r;
  }
  const QString safety = freeBackupName();
  if (!copyToFile(live, safety, false, &error)) {
    r.detail = QStringLiteral("当前数据无法先行备份。") + error;
    return r;
  }
  r.safetyCopy = safety;
  if (copyAll(data.handle(), live.handle(), &error) != SQLITE_OK) {
    r.detail = db::fileErrorMessage(live.path(), error);
    return r;
  }
  r.status = RestoreResult::Status::Restored;
  r.records = data.records();
  return r;
}

}  // namespace pf16::backup
