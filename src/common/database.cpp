/*
 * Opens the SQLite file through Qt, checks that it holds tables, brings its statistics indexes up
 * to date, and runs queries, transactions and scripts on it. A Connection becomes usable at the
 * very end of its constructor; after a failed opening step its query methods return nothing or
 * false and error_ keeps the cause. Qt's queries and the raw sqlite3 handle work on the same
 * connection, the handle serving the stdev function, the error codes and the scripts. Creating a
 * new file goes apart from this, with a handle of its own and a temporary name.
 */
#include "common/database.h"

#include <sqlite3.h>

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <cmath>

#include "common/appinfo.h"
#include "common/msgbox.h"
#include "common/types.h"

namespace pf16::db {

namespace {

// Qt keys connections by name, and adding a name already in use replaces the earlier connection,
// so every call gives a new number, also across threads.
QString nextConnectionName() {
  static QAtomicInteger<quint64> n = 0;
  return QStringLiteral("pf16-%1").arg(++n);
}

// Sample standard deviation (divisor n - 1) by Welford's method. NULL and
// empty values are skipped; fewer than two values give NULL.
struct StdevState {
  qint64 n;
  double mean;
  double m2;
};

void stdevStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  const int t = sqlite3_value_type(v);
  if (t == SQLITE_NULL) return;
  if (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0) return;
  // SQLite returns the same block for each row of a group and zero-fills it the first time, so n,
  // mean and m2 need no set-up.
  auto* s = static_cast<StdevState*>(sqlite3_aggregate_context(ctx, sizeof(StdevState)));
  if (!s) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  const double x = sqlite3_value_double(v);
  ++s->n;
  // The second factor of m2 uses the mean already updated, so the order matters. For 2, 4, 6 the
  // mean goes 2, 3, 4 and m2 goes 0, 2, 8; the result is sqrt(8 / 2) = 2.
  const double d = x - s->mean;
  s->mean += d / double(s->n);
  s->m2 += d * (x - s->mean);
}

void stdevFinal(sqlite3_context* ctx) {
  // Size 0 asks for the existing block without making one, so a group with no counted value
  // arrives here as null.
  auto* s = static_cast<StdevState*>(sqlite3_aggregate_context(ctx, 0));
  if (!s || s->n < 2) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_double(ctx, std::sqrt(s->m2 / double(s->n - 1)));
}

sqlite3* handleOf(QSqlDatabase& db) {
  QVariant v = db.driver()->handle();
  // The type name is checked before the cast because the variant's data is read as a raw pointer.
  // The handle stays owned by Qt's driver; callers must not close it.
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3**>(v.data());
}

}  // namespace

QString statisticsIndexName(int factor) {
  return QStringLiteral("用户信息_统计_") + standardScoreField(factor);
}

// With both columns in the index, a query that uses only this score and 性别 can be answered without
// reading the table's rows.
QString statisticsIndexSql(int factor) {
  return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON 用户信息 (%2, 性别);")
      .arg(statisticsIndexName(factor), standardScoreField(factor));
}

QString databasePath() { return programFile(QStringLiteral("16pf.mdb")); }

// Doubles inner quotes, so a"b becomes "a""b" and stays one identifier.
QString quotedName(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

QString fileErrorMessage(const QString& path, const QString& detail) {
  QString m = QStringLiteral("无法使用数据库文件 %1").arg(path);
  if (!detail.isEmpty()) m += QStringLiteral("：") + detail;
  return m;
}

QString notProgramDatabaseCause() {
  return QStringLiteral("这不是本程序的数据库文件，或文件已损坏");
}

QString engineCause(int code) {
  // Compared before the masking below, which would reduce this code to SQLITE_READONLY and blame
  // the file instead of its folder.
  if (code == SQLITE_READONLY_DIRECTORY)
    return QStringLiteral("文件所在的文件夹是只读的，文件不能写入");
  // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE, 778, gives 10,
  // SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_FULL:
      return QStringLiteral("磁盘已满，文件不能写入");
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return QStringLiteral("文件是只读的，不能写入");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return QStringLiteral("文件被另一个程序锁定");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return notProgramDatabaseCause();
    case SQLITE_IOERR:
      return QStringLiteral("读写文件时出错");
    case SQLITE_CANTOPEN:
      return QStringLiteral("文件无法打开");
    default:
      return QStringLiteral("数据库引擎报告了错误");
  }
}

QString engineErrorDetail(int code, const QString& engineText) {
  return msgbox::withDetail(engineCause(code) + QStringLiteral("。"), QStringLiteral("数据库引擎"),
                            engineText);
}

QString engineErrorMessage(const QString& path, int code, const QString& engineText) {
  return fileErrorMessage(path, engineErrorDetail(code, engineText));
}

void registerFunctions(QSqlDatabase& db) {
  if (sqlite3* h = handleOf(db))
    sqlite3_create_function_v2(h, "stdev", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, stdevStep, stdevFinal, nullptr);
}

Connection::Connection(const QString& path) : name_(nextConnectionName()), path_(path) {
  const QFileInfo fi(path);
  if (!fi.exists()) {
    error_ = fileErrorMessage(path, QStringLiteral("文件不存在"));
    return;
  }
  if (!fi.isFile() || !fi.isReadable()) {
    error_ = fileErrorMessage(path, QStringLiteral("文件无法读取"));
    return;
  }
  db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
  // mode=rw: opening never creates the file.
  QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
  url.setQuery(QStringLiteral("mode=rw"));
  // Full encoding keeps a ?, # or % in the path from being read as URI syntax.
  db_.setDatabaseName(url.toString(QUrl::FullyEncoded));
  db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
  if (!db_.open()) {
    error_ = engineError(db_.lastError());
    return;
  }
  QSqlQuery q(db_);
  // The first statement reads the file header: a file that is not a
  // database fails here. A file left in WAL mode goes back to the rollback
  // journal. Neither writes anything to a file in rollback mode, so a
  // read-only file opens for reading.
  if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) ||
      !q.exec(QStringLiteral("PRAGMA synchronous=FULL"))) {
    error_ = engineError(q.lastError());
    return;
  }
  // One read of the schema: an empty file reads as a database without
  // tables, and is refused as a damaged file is, never written to; a file
  // written before the statistics indexes gets them below where it can be
  // written, and loses the former index they replace. A file that cannot
  // (read-only, or not our tables) is used as it is.
  if (!q.exec(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'index')"))) {
    error_ = engineError(q.lastError());
    return;
  }
  bool tables = false;
  QSet<QString> indexes;
  while (q.next()) {
    if (q.value(0).toString() == QLatin1String("table"))
      tables = true;
    else
      indexes.insert(q.value(1).toString());
  }
  // next() returns false at the end of the rows and on an error alike; only lastError tells them
  // apart.
  if (q.lastError().isValid()) {
    error_ = engineError(q.lastError());
    return;
  }
  // Ends the read of the schema first, since a statement still open can make DROP INDEX fail as
  // locked.
  q.finish();
  if (!tables) {
    error_ = fileErrorMessage(path, notProgramDatabaseCause() + QStringLiteral("。"));
    return;
  }
  QString script;
  if (indexes.contains(QString::fromUtf8(kFormerStatisticsIndex)))
    script += QStringLiteral("DROP INDEX %1;\n").arg(quotedName(QString::fromUtf8(kFormerStatisticsIndex)));
  for (int i = 0; i < kFactorCount; ++i)
    if (!indexes.contains(statisticsIndexName(i))) script += statisticsIndexSql(i) + QLatin1Char('\n');
  sqlite3* h = handleOf(db_);
  // The script's result is ignored: indexes affect speed, not results, and a failed script is
  // rolled back, so opening goes on.
  if (!script.isEmpty() && fi.isWritable() && h && sqlite3_db_readonly(h, "main") == 0)
    runScript(h, script, nullptr);
  registerFunctions(db_);
  ok_ = true;
}

QString Connection::engineError(const QSqlError& e) {
  int code = e.nativeErrorCode().toInt();
  // The handle describes only its latest call, so this must run before any further statement, a
  // rollback included.
  if (sqlite3* h = db_.isOpen() ? handleOf(db_) : nullptr)
    if (sqlite3_errcode(h) != SQLITE_OK) code = sqlite3_extended_errcode(h);
  const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  return engineErrorMessage(path_, code, text);
}

bool Connection::checkWritable() {
  if (!ok_) return false;
  QSqlQuery q(db_);
  // Setting the schema's user version to what it is writes the file's
  // first page, so the journal is made as for any write.
  bool written = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
  if (written) {
    written = q.exec(QStringLiteral("PRAGMA user_version")) && q.next();
    const int version = written ? q.value(0).toInt() : 0;
    q.finish();
    written = written && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
  }
  if (!written) error_ = engineError(q.lastError());
  // Undoes the trial write whether it worked or not, after the error has been taken. If BEGIN
  // failed there is no transaction, and this statement's own failure is ignored.
  QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
  return written;
}

sqlite3* Connection::handle() { return db_.isOpen() ? handleOf(db_) : nullptr; }

Connection::~Connection() {
  if (db_.isValid()) {
    db_.close();
    // Qt wants no QSqlDatabase copy or query left on a connection when it is removed, so the
    // member is cleared first. Queries returned by exec must be gone by then too.
    db_ = QSqlDatabase();
  }
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

std::optional<QSqlQuery> Connection::exec(const QString& sql, const QVariantList& binds) {
  if (!ok_) return std::nullopt;
  QSqlQuery q(db_);
  q.setForwardOnly(true);
  if (!q.prepare(sql)) {
    error_ = engineError(q.lastError());
    return std::nullopt;
  }
  // Values are bound by position, the first to the first placeholder.
  for (int i = 0; i < binds.size(); ++i) q.bindValue(i, binds.at(i));
  if (!q.exec()) {
    error_ = engineError(q.lastError());
    return std::nullopt;
  }
  return q;
}

std::optional<QVariant> Connection::scalar(const QString& sql, const QVariantList& binds) {
  auto q = exec(sql, binds);
  if (!q) return std::nullopt;
  // No row gives an invalid QVariant, while a failed statement gives nullopt, so callers can tell
  // the two apart.
  if (!q->next()) return QVariant();
  return q->value(0);
}

bool Connection::transaction(const std::function<bool()>& fn) {
  if (!ok_) return false;
  if (!db_.transaction()) {
    error_ = engineError(db_.lastError());
    return false;
  }
  // When fn returns false its work is rolled back and error_ stays as fn's statements left it; fn
  // must therefore use this same connection.
  if (!fn()) {
    db_.rollback();
    return false;
  }
  if (!db_.commit()) {
    error_ = engineError(db_.lastError());
    db_.rollback();
    return false;
  }
  return true;
}

std::optional<qint64> countRecords(QString* error) {
  Connection c;
  auto v = c.scalar(QStringLiteral("SELECT count(*) AS [mz1] FROM 用户信息;"));
  if (!v) {
    if (error) *error = c.error();
    return std::nullopt;
  }
  // count(*) yields a row even for an empty table, so 0 means no records and nullopt means
  // failure.
  return v->toLongLong();
}

QString schemaScript() {
  QFile f(QStringLiteral(":/data/schema.sql"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool runScript(sqlite3* h, const QString& script, QString* error) {
  char* msg = nullptr;
  // The wrapping makes the script all or nothing, so it must not hold a BEGIN or COMMIT of its
  // own. The line break before COMMIT ends a trailing -- comment.
  const QByteArray all = ("BEGIN;\n" + script + "\nCOMMIT;").toUtf8();
  const int rc = sqlite3_exec(h, all.constData(), nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    if (error)
      *error = engineErrorDetail(sqlite3_extended_errcode(h),
                                 msg ? QString::fromUtf8(msg) : QString::fromUtf8(sqlite3_errstr(rc)));
    // A failing statement can leave the transaction open, or SQLite may have rolled it back
    // itself; autocommit being off shows that it is still open.
    if (!sqlite3_get_autocommit(h)) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

bool createDatabaseFile(const QString& path, const QStringList& sqlFiles, QString* error) {
  auto fail = [&](const QString& m) {
    if (error) *error = m;
    return false;
  };
  if (QFileInfo::exists(path)) return fail(QStringLiteral("%1 exists").arg(path));
  QString script;
  for (const QString& f : sqlFiles) {
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(f));
    script += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
  }
  // Built under another name, so the final path never shows a half-made database; a leftover from
  // an interrupted run is removed first.
  const QString tmp = path + QStringLiteral(".part");
  QFile::remove(tmp);
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(tmp).constData(), &h,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // A failed open usually still gives a handle, which must be closed, and the message is copied
    // before that.
    const QString m = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_close(h);
    return fail(m);
  }
  QString m;
  const bool ok = runScript(h, script, &m);
  // Closed before the removal or renaming below, which Windows refuses for an open file.
  sqlite3_close(h);
  if (!ok) {
    QFile::remove(tmp);
    return fail(m);
  }
  // QFile::rename does not overwrite, so a file that has appeared at the path meanwhile is kept.
  if (!QFile::rename(tmp, path)) {
    QFile::remove(tmp);
    return fail(QStringLiteral("cannot create %1").arg(path));
  }
  return true;
}

}  // namespace pf16::db
