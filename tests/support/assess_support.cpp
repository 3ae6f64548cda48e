/*
 * Fills the intake windows for tests, writes report scores and reads saved records back.
 * fillIntake does the typing for both routes: loadIntake shows the personal-data window modelessly
 * and hides it once filled, while queueIntake registers handlers that fill and confirm the windows
 * when the modal driver calls them.
 */
#include "assess_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlRecord>

#include "assessment/instructionswindow.h"
#include "assessment/personaldatawindow.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/types.h"
#include "report/reportwindow.h"

namespace pf16::test {

InstructionsWindow* startTest() {
  InstructionsWindow* f = Forms::get<InstructionsWindow>();
  Forms::showModeless(f);
  return f;
}

void fillIntake(Form* w, const Intake& in) {
  w->control<QLineEdit>(QStringLiteral("Text1"))->clear();
  w->control<QLineEdit>(QStringLiteral("Text2"))->clear();
  type(w, QStringLiteral("Text1"), in.name);
  type(w, QStringLiteral("Text2"), in.age);
  // Any other text, such as an empty one, clicks neither button and leaves the window's present
  // choice as it is.
  if (in.sex == QStringLiteral("男")) click(w, QStringLiteral("Option1"));
  if (in.sex == QStringLiteral("女")) click(w, QStringLiteral("Option2"));
  // The combo numbers don't follow the order of the Intake fields: occupation belongs to Combo3
  // and siblings to Combo2.
  const std::pair<const char*, QString> combos[] = {{"Combo1", in.education},
                                                    {"Combo3", in.occupation},
                                                    {"Combo2", in.siblings},
                                                    {"Combo4", in.father},
                                                    {"Combo5", in.mother}};
  for (const auto& [name, value] : combos) {
    auto* c = w->control<QComboBox>(QString::fromLatin1(name));
    // lineEdit() is null for a combo box that isn't editable, so all five must be editable.
    c->lineEdit()->clear();
    type(w, QString::fromLatin1(name), value);
  }
}

PersonalDataWindow* loadIntake(const Intake& in) {
  PersonalDataWindow* w = Forms::get<PersonalDataWindow>();
  Forms::showModeless(w);
  fillIntake(w, in);
  w->hide();
  return w;
}

void queueIntake(ModalDriver& modal, const Intake& in, const QString& mode) {
  // Captured by value, so the handler keeps its own copy and can run after this function has
  // returned.
  modal.on(QStringLiteral("formzyl2"), [in](Form* f) {
    fillIntake(f, in);
    click(f, QStringLiteral("Command1"));
  });
  modal.on(QStringLiteral("formzyl21"), [mode](Form* f) {
    click(f, mode);
    click(f, QStringLiteral("Command1"));
  });
}

void setRawScores(ReportWindow* report, const QStringList& raw) {
  // value(i) gives an empty string past the end of the list, so a short list blanks the remaining
  // captions.
  for (int i = 0; i < kFactorCount; ++i)
    report->sheet().setText(kRawScoreLabelFirst + i, raw.value(i));
}

QList<QStringList> storedRecords() {
  QList<QStringList> rows;
  db::Connection c;
  const QStringList fields = testRecordFields();
  QStringList quoted;
  // Double quotes make SQL take each field name as an identifier: the fields a and b give SELECT
  // "a","b".
  for (const QString& f : fields) quoted << QLatin1Char('"') + f + QLatin1Char('"');
  auto q = c.exec(QStringLiteral("SELECT %1 FROM 用户信息 ORDER BY rowid").arg(quoted.join(',')));
  // A failed query returns an empty list, just as a table without rows does.
  if (!q) return rows;
  while (q->next()) {
    QStringList row;
    for (int i = 0; i < fields.size(); ++i) row << q->value(i).toString();
    rows << row;
  }
  return rows;
}

}  // namespace pf16::test
