#include <sqlite3.h>

// The database file: its tables and fields, connections, CountRecords, stdev.
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/database.h"
#include "common/types.h"
#include "records/statistics.h"
#include "testenv.h"

using namespace pf16;

namespace {
// Appends n records whose fields hold "<field><row>" texts, with the given
// standard score of A.
void addRecords(db::Connection& c, int n, const QString& aStandard = "5") {
  // The same list gives the column names, the number of placeholders and the order of the bound
  // values, so the three stay in step when a field is added.
  const QStringList fields = testRecordFields();
  QStringList marks;
  for (int i = 0; i < fields.size(); ++i) marks << "?";
  const QString sql = QString("INSERT INTO 用户信息 (%1) VALUES (%2)")
                          .arg(fields.join(", "), marks.join(", "));
  for (int r = 0; r < n; ++r) {
    QVariantList v;
    for (const QString& f : fields) v << (f == "A标" ? aStandard : f + QString::number(r));
    // A failed QVERIFY returns from this helper only; the calling test carries on with fewer rows.
    QVERIFY(c.exec(sql, v));
  }
}
}  // namespace

class TestDatabase : public QObject {
  Q_OBJECT
 private slots:
  void schemaHasFieldsInDesignOrder() {
    test::ProgramFolder folder;
    db::Connection c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const QSqlRecord rec = c.sql().record("用户信息");
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
    QCOMPARE(names, testRecordFields());
    // The comparison above would still pass if the table and testRecordFields() lost the same
    // field; the fixed count would not.
    QCOMPARE(names.size(), 53);
    const QSqlRecord items = c.sql().record("个性因素");
    QStringList itemNames;
    for (int i = 0; i < items.count(); ++i) itemNames << items.fieldName(i);
    QCOMPARE(itemNames, testItemFields());
  }

  void placeholderBankHas187Items() {
    test::ProgramFolder folder;
    db::Connection c;
    QCOMPARE(c.scalar("SELECT count(*) FROM 个性因素")->toInt(), 187);
    // This also shows that the numbers compare as numbers: as texts, the highest of 1 to 187 would
    // be 99.
    QCOMPARE(c.scalar("SELECT min(题号) || '-' || max(题号) FROM 个性因素")->toString(),
             QString("1-187"));
    // Items outside the key give nothing; the items of factor B one point at most.
    QCOMPARE(c.scalar("SELECT group_concat(题型) FROM 个性因素 WHERE 题号 IN (1, 2, 187)")
                 ->toString(),
             QString("6,6,6"));
    // Thirteen numbers are listed, so with one row for each, a missing item or one of another type
    // brings the count down to 12.
    QCOMPARE(c.scalar("SELECT count(*) FROM 个性因素 WHERE 题号 IN (28, 53, 54, 77, 78, 102, "
                      "103, 127, 128, 152, 153, 177, 178) AND 题型 IN (3, 4, 5)")
                 ->toInt(),
             13);
    QCOMPARE(c.scalar("SELECT count(*) FROM 个性因素 WHERE 题目 LIKE '%占位%'")->toInt(), 187);
  }

  // An empty table has to give a count of 0, which differs from the empty result that stands for a
  // failure.
  void countRecords_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("empty") << 0;
    QTest::newRow("41") << 41;
  }
  void countRecords() {
    QFETCH(int, rows);
    test::ProgramFolder folder;
    {
      // The writing connection ends with this block, so the count rests on what reached the file.
      db::Connection c;
      addRecords(c, rows);
    }
    QString error;
    const auto n = db::countRecords(&error);
    QVERIFY2(n.has_value(), qPrintable(error));
    QCOMPARE(*n, qint64(rows));
  }

  void missingOrBrokenFileIsReportedAndNotCreated() {
    test::ProgramFolder folder(false);
    QString error;
    QVERIFY(!db::countRecords(&error));
    QVERIFY(error.contains(folder.databasePath()));
    QVERIFY(!QFile::exists(folder.databasePath()));  // opening never creates it

    QFile f(folder.databasePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The text lacks the SQLite header, so the file exists but cannot be read as a database, a
    // different failure from the missing file above.
    f.write("this is not a database file at all, just some text....");
    f.close();
    // Cleared so that the path found below comes from this second failure and is not left over
    // from the first.
    error.clear();
    QVERIFY(!db::countRecords(&error));
    QVERIFY(error.contains(folder.databasePath()));
  }

  void textsReadBackAsWrittenAndScoresAggregate() {
    test::ProgramFolder folder;
    db::Connection c;
    const QStringList fields = testRecordFields();
    QStringList marks;
    QVariantList v;
    for (const QString& f : fields) {
      marks << "?";
      v << (f == "A原" ? QString("07") : f == "A标" ? QString("3") : QString(" x "));
    }
    QVERIFY(c.exec(QString("INSERT INTO 用户信息 (%1) VALUES (%2)")
                       .arg(fields.join(", "), marks.join(", ")),
                   v));
    // Only A标 differs between the two rows, so the single-value reads below give the same text
    // whichever row comes first.
    v[fields.indexOf("A标")] = "7";
    QVERIFY(c.exec(QString("INSERT INTO 用户信息 (%1) VALUES (%2)")
                       .arg(fields.join(", "), marks.join(", ")),
                   v));
    QCOMPARE(c.scalar("SELECT A原 FROM 用户信息")->toString(), QString("07"));
    QCOMPARE(c.scalar("SELECT 姓名 FROM 用户信息")->toString(), QString(" x "));
    // The scores are bound as texts yet aggregate as numbers: (3 + 7) / 2 = 5. The deviations -2
    // and 2 have squares adding up to 8, and 8 / (2 - 1) makes the stdev below the root of 8.
    QCOMPARE(c.scalar("SELECT AVG(A标) AS [a1] FROM 用户信息;")->toDouble(), 5.0);
    // Column names match without regard to case; stdev has divisor n - 1.
    QCOMPARE(c.scalar("SELECT stdev(a标) AS [as1] FROM 用户信息;")->toDouble(),
             std::sqrt(8.0));
  }

  // Fewer than two values give NULL, not 0. For 1 and 2 the mean is 1.5 and the squares add up to
  // 0.5, divided by 1. A NULL must not count towards n: 3 and 7 give 8 / 1, where n = 3 would give
  // 8 / 2.
  void stdevNeedsTwoValues_data() {
    QTest::addColumn<QString>("values");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("none") << "" << QVariant();
    QTest::newRow("one") << "5" << QVariant();
    QTest::newRow("1,2") << "1,2" << QVariant(std::sqrt(0.5));
    QTest::newRow("all 5") << "5,5,5" << QVariant(0.0);
    QTest::newRow("null skipped") << "3,NULL,7" << QVariant(std::sqrt(8.0));
  }
  void stdevNeedsTwoValues() {
    QFETCH(QString, values);
    QFETCH(QVariant, expected);
    test::ProgramFolder folder;
    db::Connection c;
    // A temporary table belongs to this connection alone, so the same connection must fill and
    // query it, and the file's own tables stay as they were.
    QVERIFY(c.exec("CREATE TEMP TABLE t (v)"));
    // Without SkipEmptyParts the "none" case would insert one empty text instead of no row. Values
    // other than NULL are quoted, so stdev receives texts.
    for (const QString& s : values.split(',', Qt::SkipEmptyParts))
      QVERIFY(c.exec("INSERT INTO t VALUES (" + (s == "NULL" ? s : "'" + s + "'") + ")"));
    const QVariant got = *c.scalar("SELECT stdev(v) FROM t");
    QCOMPARE(got.isNull(), expected.isNull());
    if (!expected.isNull()) QVERIFY(qAbs(got.toDouble() - expected.toDouble()) < 1e-12);
  }

  // Connections coexist on the rollback journal: a commit is in the file
  // itself, and no side file stays beside it.
  void connectionsCoexistInTheFileItself() {
    test::ProgramFolder folder;
    db::Connection a, b;
    QVERIFY(a.ok() && b.ok());
    QCOMPARE(a.scalar("PRAGMA journal_mode")->toString(), QString("delete"));
    QCOMPARE(a.scalar("PRAGMA synchronous")->toInt(), 2);  // FULL
    {
      // Leaving the block destroys the query. A read still open on b could keep a shared lock on
      // the file and hold up the commit by a.
      auto q = b.exec("SELECT * FROM 个性因素");  // a read that has ended
      QVERIFY(q && q->next());
    }
    QVERIFY(a.transaction([&] { return bool(a.exec("UPDATE 个性因素 SET 答案='A' WHERE 题号=1")); }));
    QCOMPARE(b.scalar("SELECT 答案 FROM 个性因素 WHERE 题号=1")->toString(), QString("A"));
    // A journal, WAL or shared-memory file left behind would appear here as a second entry.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"16pf.mdb"});
    // A lone copy of the file holds the write.
    QTemporaryDir other;
    // Only the main file is copied. In WAL mode a commit may still sit in the side file, and such
    // a copy would lack it.
    const QString copy = other.filePath("16pf.mdb");
    QVERIFY(QFile::copy(folder.databasePath(), copy));
    db::Connection c(copy);
    QCOMPARE(c.scalar("SELECT 答案 FROM 个性因素 WHERE 题号=1")->toString(), QString("A"));
  }

  // A file left in WAL mode by an earlier version goes back to the rollback
  // journal when it is opened.
  void walFileGoesBackToRollbackJournal() {
    test::ProgramFolder folder;
    {
      // WAL mode is recorded in the file and outlives this connection. The block closes it because
      // SQLite can leave WAL mode only when no other connection has the file open.
      db::Connection a;
      QCOMPARE(a.scalar("PRAGMA journal_mode=WAL")->toString(), QString("wal"));
    }
    db::Connection b;
    QVERIFY(b.ok());
    QCOMPARE(b.scalar("PRAGMA journal_mode")->toString(), QString("delete"));
    QVERIFY(b.transaction([&] { return bool(b.exec("UPDATE 个性因素 SET 答案='B' WHERE 题号=1")); }));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"16pf.mdb"});
  }

  // Engine errors say their cause in Chinese first, then the engine's text.
  void engineErrorsSayTheirCause_data() {
    // Extended codes carry their primary code in the low byte. The read-only folder needs its full
    // code to be told from a read-only file, while SQLITE_IOERR_WRITE gets the general
    // input/output text.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");
    QTest::newRow("disk full") << SQLITE_FULL << "磁盘已满";
    QTest::newRow("read-only file") << SQLITE_READONLY << "文件是只读的";
    QTest::newRow("read-only folder") << SQLITE_READONLY_DIRECTORY << "文件所在的文件夹是只读的";
    QTest::newRow("locked") << SQLITE_BUSY << "文件被另一个程序锁定";
    QTest::newRow("locked in this process") << SQLITE_LOCKED << "文件被另一个程序锁定";
    QTest::newRow("not a database") << SQLITE_NOTADB << "这不是本程序的数据库文件";
    QTest::newRow("damaged") << SQLITE_CORRUPT << "这不是本程序的数据库文件";
    QTest::newRow("input/output") << SQLITE_IOERR_WRITE << "读写文件时出错";
    QTest::newRow("cannot open") << SQLITE_CANTOPEN << "文件无法打开";
    QTest::newRow("other") << SQLITE_ERROR << "数据库引擎报告了错误";
  }
  void engineErrorsSayTheirCause() {
    QFETCH(int, code);
    QFETCH(QString, cause);
    const QString m = db::engineErrorMessage("/p/16pf.mdb", code, "engine words");
    QVERIFY2(m.startsWith("无法使用数据库文件 /p/16pf.mdb：" + cause), qPrintable(m));
    // If the engine's text were missing, indexOf would give -1 and the comparison would fail, so
    // this checks presence as well as order.
    QVERIFY2(m.indexOf("engine words") > m.indexOf(cause), qPrintable(m));
    QVERIFY(db::engineCause(code).startsWith(cause));
    // The same shape without the file, for messages that name it otherwise.
    QVERIFY(m.endsWith(db::engineErrorDetail(code, "engine words")));
    QVERIFY(db::engineErrorDetail(code, "engine words").startsWith(cause));
  }

  void failedTransactionLeavesNothing() {
    test::ProgramFolder folder;
    db::Connection c;
    const bool ok = c.transaction([&] {
      // This update succeeds by itself; the failing insert makes the function return false, and
      // the empty answer read at the end shows that the update was undone with it.
      c.exec("UPDATE 个性因素 SET 答案='B' WHERE 题号=2");
      return bool(c.exec("INSERT INTO no_such_table VALUES (1)"));
    });
    QVERIFY(!ok);
    QVERIFY(!c.error().isEmpty());
    QCOMPARE(c.scalar("SELECT 答案 FROM 个性因素 WHERE 题号=2")->toString(), QString(""));
  }

  // The statistics read each standard score with the sex from an index of
  // its own: in every new file, added to a file opened without them (which
  // loses the former single index), and left out where a file's table
  // cannot take them.
  void statisticsIndexes() {
    test::ProgramFolder folder;
    const QString former = QString::fromUtf8(db::kFormerStatisticsIndex);
    auto columns = [](db::Connection& c, const QString& index) {
      QStringList out;
      auto q = c.exec("SELECT name FROM pragma_index_info(?)", {index});
      while (q && q->next()) out << q->value(0).toString();
      return out;
    };
    auto hasIndexes = [&](db::Connection& c) {
      for (int i = 0; i < kFactorCount; ++i)
        if (columns(c, db::statisticsIndexName(i)) != QStringList{standardScoreField(i), "性别"})
          return false;
      return true;
    };
    QStringList wide;
    for (int i = 0; i < kFactorCount; ++i) wide << standardScoreField(i);
    wide << "性别";
    {
      db::Connection c;
      QVERIFY(hasIndexes(c));
      QVERIFY(columns(c, former).isEmpty());
      // Every statistics query reads one of the indexes, and none the table.
      for (auto scope : {records::StatisticsScope::All, records::StatisticsScope::Men,
                         records::StatisticsScope::Women})
        for (const records::StatisticsQuery& s : records::statisticsQueries(scope)) {
          auto plan = c.exec("EXPLAIN QUERY PLAN " + s.sql);
          QStringList steps;
          while (plan && plan->next()) steps << plan->value(3).toString();
          QVERIFY2(steps.size() == 1 && steps[0].contains("COVERING INDEX 用户信息_统计_"),
                   qPrintable(s.sql + ": " + steps.join("; ")));
        }
      // An older file: the former index instead of these.
      QString error;
      QVERIFY2(db::runScript(c.handle(), test::formerStatisticsIndexScript(), &error), qPrintable(error));
      QCOMPARE(columns(c, former), wide);
      QVERIFY(columns(c, db::statisticsIndexName(0)).isEmpty());
    }
    {
      db::Connection c;  // the indexes are added when it opens, the former one goes
      QVERIFY(hasIndexes(c));
      QVERIFY(columns(c, former).isEmpty());
    }
    // A file whose table lacks the fields still opens, without the indexes.
    {
      db::Connection c;
      QVERIFY(c.exec("DROP TABLE 用户信息"));
      QVERIFY(c.exec("CREATE TABLE 用户信息 (姓名 TEXT)"));
    }
    db::Connection c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(columns(c, db::statisticsIndexName(0)).isEmpty());
  }

  void buildWritesDatabaseAndNeverOverwrites() {
    const QString built = test::binDir() + "/16pf.mdb";
    QVERIFY(QFile::exists(built));
    test::ProgramFolder folder;
    QString error;
    // The target already exists in the program folder, so creation must return false; the count of
    // 187 below shows that the item bank is still there.
    QVERIFY(!db::createDatabaseFile(folder.databasePath(), {test::dataDir() + "/schema.sql"},
                                    &error));
    db::Connection c;
    QCOMPARE(c.scalar("SELECT count(*) FROM 个性因素")->toInt(), 187);
  }
};

PF16_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
