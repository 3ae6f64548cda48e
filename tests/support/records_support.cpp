/*
 * Fills databases with made-up test records, reads them back and drives the windows that work on
 * them. A Record maps field names to texts; insertMade binds it to the columns of one table, and
 * storedValues reads a single column of that table again. In both, an empty path means the
 * program's own database. saveThroughReport takes the other way in and stores a record through the
 * forms.
 */
#include "records_support.h"

#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <functional>

#include "assessment/instructionswindow.h"
#include "assessment/personaldatawindow.h"
#include "common/database.h"
#include "common/dates.h"
#include "common/types.h"
#include "records/classifiedquery.h"
#include "records/recordbrowser.h"
#include "report/reportwindow.h"

namespace pf16::test {

// The same n and day give the same record, so tests can work out the expected values. For n = 5:
// 女, age 25, one sibling, 编号 6. An invalid day means today.
Record sampleRecord(int n, const QDate& day) {
  const QDate d = day.isValid() ? day : dates::today();
  Record r;
  r.insert("姓名", QStringLiteral("受测者%1").arg(n));
  r.insert("性别", n % 2 ? QStringLiteral("女") : QStringLiteral("男"));
  r.insert("年龄", QString::number(20 + n % 40));
  r.insert("文化程度", QStringLiteral("本科"));
  r.insert("职业", QStringLiteral("学生"));
  r.insert("年", QString::number(d.year()));
  r.insert("月", QString::number(d.month()));
  r.insert("日", QString::number(d.day()));
  r.insert("兄弟姐妹", QString::number(n % 4));
  r.insert("父亲职业", QStringLiteral("工人"));
  r.insert("母亲职业", QStringLiteral("教师"));
  for (int k = 0; k < kFactorCount; ++k) {
    // Raw scores stay within 0 to 13 and standard scores within 1 to 10, for n from 0 up. For n =
    // 5 and k = 4 they are 17 % 14 = 3 and 1 + 9 % 10 = 10.
    r.insert(rawScoreField(k), QString::number((n + 3 * k) % 14));
    r.insert(standardScoreField(k), QString::number(1 + (n + k) % 10));
  }
  r.insert("测试日期", dates::isoText(d));
  r.insert("编号", QString::number(n + 1));
  // The composite at index 1 gets a decimal part, so that fractions are stored and shown too: n =
  // 5 gives "5.5" there and "5" at index 0.
  for (int c = 0; c < kCompositeCount; ++c)
    r.insert(kCompositeNames[c], c == 1 ? QStringLiteral("%1.5").arg(n % 10)
                                        : QString::number((n + c) % 10));
  return r;
}

namespace {

// Appends count records, the i-th made by make(i), in one transaction.
bool insertMade(int count, const std::function<Record(int)>& make, const QString& path) {
  db::Connection c(path.isEmpty() ? db::databasePath() : path);
  if (!c.ok()) {
    qWarning("insertRecords: %s", qPrintable(c.error()));
    return false;
  }
  const QStringList fields = testRecordFields();
  QStringList marks;
  // One mark per field, in the order of fields; the binding below relies on that order.
  for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO 用户信息 (%1) VALUES (%2)")
                          .arg(fields.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  const bool ok = c.transaction([&] {
    QSqlQuery q(c.sql());
    if (!q.prepare(sql)) return false;
    for (int n = 0; n < count; ++n) {
      const Record r = make(n);
      for (int i = 0; i < fields.size(); ++i) {
        // A field that the record lacks is bound as NULL explicitly. The query is reused for each
        // row, so skipping it would leave the previous row's value in place.
        const auto v = r.constFind(fields.at(i));
        q.bindValue(i, v == r.cend() ? QVariant() : QVariant(*v));
      }
      if (!q.exec()) return false;
    }
    return true;
  });
  if (!ok) qWarning("insertRecords: %s", qPrintable(c.error()));
  return ok;
}

}  // namespace

bool insertRecords(const QList<Record>& records, const QString& path) {
  return insertMade(int(records.size()), [&](int i) { return records.at(i); }, path);
}

bool insertSampleRecords(int n, const QString& path) {
  return insertMade(n, [](int i) { return sampleRecord(i); }, path);
}

// A list shorter than kFactorCount leaves the remaining standard scores empty. The raw scores keep
// their sample values and do not match the new ones.
Record withStandardScores(int n, const QStringList& scores) {
  Record r = sampleRecord(n);
  for (int k = 0; k < kFactorCount; ++k) r[standardScoreField(k)] = scores.value(k);
  return r;
}

QStringList repeated(const QString& text, int n) {
  QStringList l;
  for (int i = 0; i < n; ++i) l << text;
  return l;
}

template <class T>
static T* showWindow() {
  T* w = Forms::get<T>();
  Forms::showModeless(w);
  return w;
}
RecordBrowser* showBrowser() { return showWindow<RecordBrowser>(); }
ClassifiedQuery* showQuery() { return showWindow<ClassifiedQuery>(); }

// An empty result can mean a label without text or no label of that number.
QString caption(Form* w, int number) {
  const QLabel* l = ctl<QLabel>(w, labelName(number));
  return l ? l->text() : QString();
}

// To be called from a test's data function; the column is meant for the present argument of
// makeUnusableDatabase.
void unusableDatabaseCases() {
  QTest::addColumn<bool>("present");
  QTest::newRow("missing") << false;
  QTest::newRow("not a database") << true;
}

bool makeUnusableDatabase(const QString& path, bool present) {
  // The result is ignored, since there may be no file to remove.
  QFile::remove(path);
  if (!present) return true;
  QFile f(path);
  return f.open(QIODevice::WriteOnly) &&
         f.write("no database in here, only a line of text that is long enough.\n") > 0;
}

bool isDatabaseMessage(const msgbox::Request& box, const QString& path) {
  return box.text.contains(path) && box.title == QStringLiteral("出错信息") &&
         box.icon == msgbox::Icon::Critical;
}

// Success means that the table grew by exactly one row. A count that fails afterwards gives -1,
// which cannot equal before + 1.
bool saveThroughReport(const Intake& in, const QStringList& rawScores) {
  const qint64 before = db::countRecords().value_or(-1);
  {
    ModalDriver modal;
    loadIntake(in);
    // Registered before handOverToReport, as it would come too late for a form opened by that
    // call.
    modal.on(QStringLiteral("formzyl4"), [](Form* f) {
      click(f, QStringLiteral("Command1"));  // 计  算
      click(f, QStringLiteral("Command5"));  // 保  存
      f->hide();
    });
    std::array<QString, kFactorCount> scores;
    // Missing answers become empty texts.
    for (int i = 0; i < kFactorCount; ++i) scores[i] = rawScores.value(i);
    handOverToReport(scores);
  }
  Forms::unload<ReportWindow>();
  Forms::unload<PersonalDataWindow>();
  Forms::unload<InstructionsWindow>();
  return db::countRecords().value_or(-1) == before + 1;
}

// No order is asked for, so rows come as the database returns them. NULL becomes an empty text,
// and a failed query gives an empty list just as an empty table does.
QStringList storedValues(const QString& field, const QString& path) {
  db::Connection c(path.isEmpty() ? db::databasePath() : path);
  QStringList out;
  auto q = c.exec(QStringLiteral("SELECT \"%1\" FROM 用户信息").arg(field));
  if (!q) return out;
  while (q->next()) out << q->value(0).toString();
  return out;
}

}  // namespace pf16::test
