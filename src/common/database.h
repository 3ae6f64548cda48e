#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

struct sqlite3;

namespace pf16::db {

// 16pf.mdb in the program's folder.
QString databasePath();

// The indexes of 用户信息 that the statistics read, one per standard score
// (factor 0 .. 15) on that score and the sex, and the statement that creates
// one where it is missing.
QString statisticsIndexName(int factor);
QString statisticsIndexSql(int factor);
// The single index of all 16 scores and the sex that files had before; it is
// dropped where the indexes above are added.
inline constexpr char kFormerStatisticsIndex[] = "用户信息_统计";

// One connection to a database file, as each window's data source and each
// handler's queries open their own. The file must exist (the program never
// creates it) and hold the program's tables. Every connection uses the
// rollback journal (DELETE), so a commit is in the file itself when it
// returns and no side file outlives it, with synchronous=FULL and a busy
// timeout, and has the stdev aggregate registered. Closed when destroyed.
class Connection {
 public:
  // Opens the file; on failure ok() is false and error() names the file.
  explicit Connection(const QString& path = databasePath());
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ok() const { return ok_; }
  const QString& error() const { return error_; }
  QSqlDatabase& sql() { return db_; }
  const QString& path() const { return path_; }
  // The SQLite handle under the connection (for the engine's own APIs, such
  // as the online backup); nullptr when it did not open.
  sqlite3* handle();

  // Runs a query with bound values; nullopt (and error()) on failure.
  std::optional<QSqlQuery> exec(const QString& sql, const QVariantList& binds = {});
  // The first column of the first row of a query, or nullopt on failure.
  // An empty result or NULL gives an invalid QVariant.
  std::optional<QVariant> scalar(const QString& sql, const QVariantList& binds = {});

  // Runs fn inside one transaction: committed when fn returns true, rolled
  // back otherwise or when the commit fails.
  bool transaction(const std::function<bool()>& fn);

  // Whether the file can be written: a write is tried and rolled back.
  // False (and error()) when it cannot.
  bool checkWritable();

 private:
  QString engineError(const class QSqlError& e);

  QString name_;
  QString path_;
  QSqlDatabase db_;
  bool ok_ = false;
  QString error_;
};

// A table or field name quoted for SQL text.
QString quotedName(const QString& name);

// The message shown when the database file cannot be used.
QString fileErrorMessage(const QString& path, const QString& detail);

// The cause of an engine error (an SQLite result code, extended or not) in
// Chinese: disk full, read-only, locked by another program, not this
// program's database file, a read or write failure, a file that cannot be
// opened; a general cause for the rest.
QString engineCause(int code);
// An engine error as the detail of a message: the cause in Chinese first,
// then the engine's own text; the engine's text alone when the cause is none
// of those.
QString engineErrorDetail(int code, const QString& engineText);
// The message of an engine error about a database file: it names the file,
// then gives engineErrorDetail.
QString engineErrorMessage(const QString& path, int code, const QString& engineText);
// The cause given for a file that is not this program's database file (empty,
// damaged, or without the program's tables).
QString notProgramDatabaseCause();

// CountRecords: "SELECT count(*) AS [mz1] FROM 用户信息;" on a connection of
// its own. nullopt when the file cannot be opened or the query fails; the
// reason goes to *error.
std::optional<qint64> countRecords(QString* error = nullptr);

// Registers the program's SQL functions (stdev) on a raw SQLite handle.
void registerFunctions(QSqlDatabase& db);

// The SQL that creates the tables of 16pf.mdb: data/schema.sql, built into
// the program.
QString schemaScript();

// Runs an SQL script on a raw SQLite handle as one transaction; on failure
// nothing of it stays and *error says why.
bool runScript(sqlite3* h, const QString& script, QString* error);

// Creates a new database file from SQL scripts (the build and tests use it).
// Refuses to touch an existing file. Written to a temporary name first, so a
// failure leaves no file behind.
bool createDatabaseFile(const QString& path, const QStringList& sqlFiles, QString* error);

}  // namespace pf16::db
