#pragma once
// Test support of the record archive: stored test records written straight
// into 用户信息, and read back.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QList>

#include "assess_support.h"

namespace pf16 {
class Form;
class RecordBrowser;
class ClassifiedQuery;
namespace msgbox {
struct Request;
}
}  // namespace pf16

namespace pf16::test {

// One row of 用户信息 by field name; every field of the table has a value.
using Record = QMap<QString, QString>;

// A record as the report window saves one: a distinct name "受测者<n>",
// standard scores that differ from row to row, the test date `day` (today
// when invalid) stored as an ISO date.
Record sampleRecord(int n, const QDate& day = QDate());

// Appends the records to 用户信息 of the database file (the program's own
// when empty), all in one transaction, in the order given.
bool insertRecords(const QList<Record>& records, const QString& path = QString());
inline bool insertRecord(const Record& r, const QString& path = QString()) {
  return insertRecords({r}, path);
}
// n sample records 0 .. n-1.
bool insertSampleRecords(int n, const QString& path = QString());

// Saves one test record as a counsellor does: the personal data and the raw
// scores handed over to the report window, "计  算" and "保  存"; the windows
// of the test are unloaded afterwards. False when the record was not saved.
bool saveThroughReport(const Intake& in, const QStringList& rawScores);

// A sample record with the given standard scores.
Record withStandardScores(int n, const QStringList& scores);
// n copies of a text.
QStringList repeated(const QString& text, int n);

// The record browser and the classified query, shown as the main window
// shows them.
RecordBrowser* showBrowser();
ClassifiedQuery* showQuery();
// The caption of a window's label by number.
QString caption(Form* w, int number);

// The database file of the program's folder made unusable: absent, or a
// file of text that is no database. Rows of a data table "present".
void unusableDatabaseCases();
bool makeUnusableDatabase(const QString& path, bool present);
// A message that the database file cannot be used: it names the file.
bool isDatabaseMessage(const msgbox::Request& box, const QString& path);

// One field of every row, in table order.
QStringList storedValues(const QString& field, const QString& path = QString());

}  // namespace pf16::test
