#pragma once
// Test support of a test's road: the intake windows, the report window and
// the records it saves.
#include <QList>
#include <QString>
#include <QStringList>

#include "testenv.h"

namespace pf16 {
class InstructionsWindow;
class PersonalDataWindow;
class ReportWindow;
}  // namespace pf16

namespace pf16::test {

// What a test taker enters on the personal-data window.
struct Intake {
  QString name = QStringLiteral("张三");
  QString age = QStringLiteral("30");
  QString sex = QStringLiteral("男");  // "男", "女" or empty for none
  QString education = QStringLiteral("高中");
  QString occupation = QStringLiteral("教师");
  QString siblings = QStringLiteral("2");
  QString father = QStringLiteral("工人");
  QString mother = QStringLiteral("医生");
  bool operator==(const Intake&) const = default;
};

// Shows the instructions window as the main window's StartTest does.
InstructionsWindow* startTest();
// Types the entries into a loaded personal-data window (without "确  定").
void fillIntake(Form* personalData, const Intake& in);
// The personal-data window loaded, hidden, with these entries.
PersonalDataWindow* loadIntake(const Intake& in);
// Queues the steps of the personal data and the mode choice ("Option1"
// manual, "Option2" questionnaire): the chain goes on past both windows.
void queueIntake(ModalDriver& modal, const Intake& in, const QString& mode);

// The 16 raw-score captions written into a loaded report window.
void setRawScores(ReportWindow* report, const QStringList& raw);

// Every row of 用户信息 in table order, each field as its text, in field order.
QList<QStringList> storedRecords();

}  // namespace pf16::test
