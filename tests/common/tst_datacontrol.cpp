// The data source of a window: navigation, bound labels, write-back,
// deletion, queries with bound values, and files or tables that are missing.
#include <QLabel>
#include <QTest>

#include "common/database.h"
#include "common/datacontrol.h"
#include "records_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

// Rows of 用户信息 with the given names (性别 alternates 男, 女).
void addNames(const QStringList& names) {
  db::Connection c;
  for (int i = 0; i < names.size(); ++i)
    QVERIFY(c.exec("INSERT INTO 用户信息 (姓名, 性别, 年龄) VALUES (?, ?, ?)",
                   {names[i], i % 2 ? "女" : "男", QVariant()}));
}

void openTable(db::DataControl& d, const QString& table = "用户信息") {
  d.setDatabaseName(db::databasePath());
  d.setRecordSource(table);
  QVERIFY2(d.refresh(), qPrintable(d.error()));
}

QString state(const db::DataControl& d) {
  return QString("%1%2 %3").arg(d.bof() ? "B" : "-", d.eof() ? "E" : "-", d.text("姓名"));
}

}  // namespace

class TestDataControl : public QObject {
  Q_OBJECT
 private slots:
  void navigation() {
    test::ProgramFolder folder;
    addNames({"甲", "乙", "丙"});
    db::DataControl d;
    openTable(d);
    QCOMPARE(d.recordCount(), 3);
    QCOMPARE(state(d), QString("-- 甲"));
    d.movePrevious();
    QCOMPARE(state(d), QString("B- "));
    d.movePrevious();  // stays before the first row
    QCOMPARE(state(d), QString("B- "));
    d.moveNext();
    QCOMPARE(state(d), QString("-- 甲"));
    d.moveLast();
    QCOMPARE(state(d), QString("-- 丙"));
    d.moveNext();
    QCOMPARE(state(d), QString("-E "));
    d.moveNext();
    QCOMPARE(state(d), QString("-E "));
    d.movePrevious();
    QCOMPARE(state(d), QString("-- 丙"));
    d.moveFirst();
    QCOMPARE(state(d), QString("-- 甲"));
    // Field names without regard to letter case; a NULL reads as empty text.
    QCOMPARE(d.fieldNames().size(), 53);
    QCOMPARE(d.text("a原"), QString());
    QVERIFY(d.value("年龄").isNull());
    QVERIFY(!d.value("no such field").isValid());
    QCOMPARE(d.valueAt(1, "姓名").toString(), QString("乙"));
  }

  void emptyTable() {
    test::ProgramFolder folder;
    db::DataControl d;
    openTable(d);
    QLabel label("design");
    d.bind(&label, "姓名");
    QCOMPARE(d.recordCount(), 0);
    QVERIFY(d.bof() && d.eof() && !d.hasCurrent());
    QCOMPARE(label.text(), QString());
    for (auto move : {&db::DataControl::moveFirst, &db::DataControl::moveNext,
                      &db::DataControl::movePrevious, &db::DataControl::moveLast}) {
      (d.*move)();
      QVERIFY(d.bof() && d.eof());
    }
    QVERIFY(!d.deleteCurrent());
    QVERIFY(!d.setValue("姓名", "x"));
  }

  void boundLabelsFollowTheCurrentRow() {
    test::ProgramFolder folder;
    addNames({"甲", "乙"});
    db::DataControl d;
    QLabel name("Label86"), sex("Label87");
    openTable(d);
    d.bind(&name, "姓名");
    d.bind(&sex, "性别");
    QCOMPARE(name.text() + sex.text(), QString("甲男"));
    d.moveNext();
    QCOMPARE(name.text() + sex.text(), QString("乙女"));
    d.moveNext();
    QCOMPARE(name.text() + sex.text(), QString());
    {
      QLabel gone;
      d.bind(&gone, "姓名");
    }
    d.moveFirst();  // a destroyed label is left alone
    QCOMPARE(name.text(), QString("甲"));
  }

  // A move reads the row from the file, so changes made through another
  // connection since the set was opened show.
  void movesReadFreshRows() {
    test::ProgramFolder folder;
    addNames({"甲", "乙"});
    db::DataControl d;
    openTable(d);
    QCOMPARE(d.text("姓名"), QString("甲"));
    {
      db::Connection other;
      QVERIFY(other.exec("UPDATE 用户信息 SET 姓名 = '丁' WHERE 姓名 = '甲'"));
    }
    d.moveNext();
    d.movePrevious();
    QCOMPARE(d.text("姓名"), QString("丁"));
    // Rows added elsewhere join the set at the next Refresh.
    addNames({"戊"});
    QCOMPARE(d.recordCount(), 2);
    QVERIFY(d.refresh());
    QCOMPARE(d.recordCount(), 3);
    QCOMPARE(d.text("姓名"), QString("丁"));
  }

  // The set is the rows up to the highest row id it had when it opened: a
  // row saved later stays out until the next Refresh, even one that takes
  // the row id of a deleted last row; a row removed elsewhere is passed over.
  void setAsOpened() {
    test::ProgramFolder folder;
    addNames({"甲", "乙", "丙", "丁"});
    db::DataControl d;
    openTable(d);
    addNames({"戊"});
    d.moveLast();
    QCOMPARE(state(d), QString("-- 丁"));
    QVERIFY(d.deleteCurrent());
    {
      db::Connection other;
      QVERIFY(other.exec("DELETE FROM 用户信息 WHERE 姓名 = '戊'"));
      QVERIFY(other.exec("DELETE FROM 用户信息 WHERE 姓名 = '乙'"));
    }
    addNames({"己"});  // takes the row id that 丁 had
    d.moveLast();
    QCOMPARE(state(d), QString("-- 丙"));
    d.moveNext();
    QVERIFY(d.eof());
    d.moveFirst();
    QCOMPARE(state(d), QString("-- 甲"));
    d.moveNext();
    QCOMPARE(state(d), QString("-- 丙"));
    d.movePrevious();
    QCOMPARE(state(d), QString("-- 甲"));
    d.movePrevious();
    QVERIFY(d.bof());
    QVERIFY(d.refresh());
    QCOMPARE(d.recordCount(), 3);
    d.moveLast();
    QCOMPARE(state(d), QString("-- 己"));
  }

  void writeBack() {
    test::ProgramFolder folder;
    addNames({"甲", "乙"});
    db::DataControl d;
    QLabel label;
    openTable(d);
    d.bind(&label, "姓名");
    d.moveNext();
    QVERIFY2(d.setValue("姓名", "己"), qPrintable(d.error()));
    QCOMPARE(label.text(), QString("己"));
    db::Connection other;
    QCOMPARE(other.scalar("SELECT group_concat(姓名, ',') FROM 用户信息")->toString(),
             QString("甲,己"));

    // A refused write changes nothing and says why.
    QVERIFY(other.exec("CREATE TRIGGER refuse BEFORE UPDATE ON 用户信息 "
                       "BEGIN SELECT RAISE(ABORT, 'read-only medium'); END"));
    QVERIFY(!d.setValue("姓名", "庚"));
    QVERIFY(d.error().contains("read-only medium"));
    QCOMPARE(d.text("姓名"), QString("己"));
    QVERIFY(other.exec("DROP TRIGGER refuse"));

    // The row was deleted elsewhere: the write fails rather than vanishing.
    QVERIFY(other.exec("DELETE FROM 用户信息 WHERE 姓名 = '己'"));
    QVERIFY(!d.setValue("姓名", "辛"));
    QVERIFY(!d.error().isEmpty());
    QCOMPARE(other.scalar("SELECT count(*) FROM 用户信息")->toInt(), 1);
    QVERIFY(!d.setValue("no such field", "x"));
  }

  void deletion() {
    test::ProgramFolder folder;
    addNames({"甲", "乙", "丙"});
    db::DataControl d;
    QLabel label;
    openTable(d);
    d.bind(&label, "姓名");
    d.moveNext();
    QVERIFY(d.deleteCurrent());
    QCOMPARE(db::countRecords(), std::optional<qint64>(2));  // at once, in the file
    QVERIFY(!d.hasCurrent());
    QCOMPARE(label.text(), QString());
    QCOMPARE(d.recordCount(), 2);
    d.moveNext();  // the row that followed the deleted one
    QCOMPARE(state(d), QString("-- 丙"));
    QVERIFY(d.deleteCurrent());  // the last row
    d.moveNext();
    QVERIFY(d.eof());
    d.moveFirst();
    QCOMPARE(state(d), QString("-- 甲"));
    QVERIFY(d.deleteCurrent());
    d.moveFirst();
    QVERIFY(d.bof() && d.eof());
    QCOMPARE(db::countRecords(), std::optional<qint64>(0));
  }

  void deletionFailureKeepsTheRow() {
    test::ProgramFolder folder;
    addNames({"甲"});
    db::DataControl d;
    openTable(d);
    {
      db::Connection other;
      QVERIFY(other.exec("CREATE TRIGGER refuse BEFORE DELETE ON 用户信息 "
                         "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    }
    QVERIFY(!d.deleteCurrent());
    QVERIFY(d.error().contains("locked"));
    QCOMPARE(state(d), QString("-- 甲"));
    QCOMPARE(db::countRecords(), std::optional<qint64>(1));
  }

  // The shown row was replaced or removed through another connection (a
  // restore of the file does both): Delete removes nothing it has not shown,
  // says so, and keeps the row in the set.
  void deletionOfARowReplacedElsewhere_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("replaced") << "UPDATE 用户信息 SET 姓名 = '丁' WHERE 姓名 = '乙'"
                              << QStringList{"甲", "丁", "丙"};
    QTest::newRow("emptied and filled anew")
        << "DELETE FROM 用户信息; INSERT INTO 用户信息 (姓名) VALUES ('戊'), ('己')"
        << QStringList{"戊", "己"};
    QTest::newRow("gone") << "DELETE FROM 用户信息 WHERE 姓名 = '乙'" << QStringList{"甲", "丙"};
  }
  void deletionOfARowReplacedElsewhere() {
    QFETCH(QString, change);
    QFETCH(QStringList, left);
    test::ProgramFolder folder;
    addNames({"甲", "乙", "丙"});
    db::DataControl d;
    QLabel label;
    openTable(d);
    d.bind(&label, "姓名");
    d.moveNext();
    QCOMPARE(label.text(), QString("乙"));
    {
      db::Connection other;
      for (const QString& s : change.split("; ")) QVERIFY(other.exec(s));
    }
    QVERIFY(!d.deleteCurrent());
    QVERIFY(!d.error().isEmpty());
    QCOMPARE(test::storedValues("姓名"), left);
    QVERIFY(d.hasCurrent());
    QCOMPARE(d.recordCount(), 3);
    QCOMPARE(label.text(), QString("乙"));
  }

  // A query with bound values: its rows are read, a value never becomes SQL,
  // and the result cannot be written.
  void query() {
    test::ProgramFolder folder;
    addNames({"甲", "乙", "丙", "丁"});
    db::DataControl d;
    d.setDatabaseName(db::databasePath());
    d.setRecordSource("SELECT 姓名 AS name, 性别 FROM 用户信息 WHERE 性别 = ?", {"男"});
    QVERIFY2(d.refresh(), qPrintable(d.error()));
    QCOMPARE(d.fieldNames(), QStringList({"name", "性别"}));
    QCOMPARE(d.recordCount(), 2);
    QCOMPARE(d.text("NAME"), QString("甲"));
    QCOMPARE(d.valueAt(1, "name").toString(), QString("丙"));
    QVERIFY(!d.setValue("name", "x"));
    QVERIFY(!d.deleteCurrent());
    d.setRecordSource("SELECT 姓名 FROM 用户信息 WHERE 姓名 = ?", {"' OR '1'='1"});
    QVERIFY(d.refresh());
    QCOMPARE(d.recordCount(), 0);
    d.setRecordSource("SELECT nonsense FROM", {});
    QVERIFY(!d.refresh());
    QVERIFY(!d.error().isEmpty());
  }

  void missingFileOrTable_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("named");
    QTest::newRow("no file") << false << "个性因素" << "16pf.mdb";
    QTest::newRow("no table") << true << "无此表" << "无此表";
  }
  void missingFileOrTable() {
    QFETCH(bool, withFile);
    QFETCH(QString, table);
    QFETCH(QString, named);
    test::ProgramFolder folder(withFile);
    db::DataControl d;
    QLabel label("design");
    d.bind(&label, "题目");
    d.setDatabaseName(db::databasePath());
    d.setRecordSource(table);
    QVERIFY(!d.refresh());
    QVERIFY2(d.error().contains(named), qPrintable(d.error()));
    QVERIFY(!d.isOpen());
    QVERIFY(d.bof() && d.eof());
    QCOMPARE(label.text(), QString());
    QVERIFY(!QFile::exists(folder.databasePath()) || withFile);
  }
};

PF16_TEST_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
