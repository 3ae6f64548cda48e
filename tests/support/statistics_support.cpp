/*
 * Fills and empties 用户信息 for the statistics tests by two routes. addRecords and deleteRecords go
 * straight to the table by SQL, each call over a connection of its own. saveManualTest instead
 * drives the program's windows, queuing what each modal window must do before the click that
 * starts the chain.
 */
#include "statistics_support.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QLineEdit>

#include "app/mainwindow.h"
#include "assessment/instructionswindow.h"
#include "common/database.h"

namespace pf16::test {

ScoreRecord uniformRecord(const QString& sex, int score) {
  ScoreRecord r;
  r.sex = sex;
  r.scores.fill(score);
  return r;
}

bool addRecords(const QString& dbPath, const std::vector<ScoreRecord>& records) {
  db::Connection c(dbPath);
  if (!c.ok()) {
    qWarning("addRecords: %s", qPrintable(c.error()));
    return false;
  }
  QStringList fields = {QStringLiteral("姓名"), QStringLiteral("性别")};
  // Score i is the column at position 2 + i, which the binding below relies on.
  for (int i = 0; i < kFactorCount; ++i) fields << standardScoreField(i);
  QStringList marks;
  for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
  const QString sql = QStringLiteral("INSERT INTO 用户信息 (%1) VALUES (%2)")
                          .arg(fields.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  return c.transaction([&] {
    QSqlQuery q(c.sql());
    if (!q.prepare(sql)) return false;
    int n = 0;
    for (const ScoreRecord& r : records) {
      // The numbering restarts at 受测者1 in each call, so two calls store equal names.
      q.bindValue(0, QStringLiteral("受测者%1").arg(++n));
      q.bindValue(1, r.sex);
      for (int i = 0; i < kFactorCount; ++i) q.bindValue(2 + i, QString::number(r.scores[i]));
      if (!q.exec()) {
        qWarning("addRecords: %s", qPrintable(q.lastError().text()));
        return false;
      }
    }
    return true;
  });
}

bool deleteRecords(const QString& dbPath, const QString& sex) {
  db::Connection c(dbPath);
  if (sex.isEmpty()) return c.exec(QStringLiteral("DELETE FROM 用户信息")).has_value();
  return c.exec(QStringLiteral("DELETE FROM 用户信息 WHERE 性别=?"), {sex}).has_value();
}

void saveManualTest(app::MainWindow* main, const Intake& in, const QStringList& raw,
                    const std::function<void(Form*)>& onReport) {
  // The steps must be queued first: the modal windows run their own loops inside the clicks below,
  // which return only after those close.
  ModalDriver modal;
  queueIntake(modal, in, QStringLiteral("Option1"));
  modal.on(QStringLiteral("formzyl22"), [raw](Form* f) {
    for (int k = 0; k < kFactorCount; ++k) {
      const QString box = QStringLiteral("Text%1").arg(k + 1);
      f->control<QLineEdit>(box)->clear();  // a second entry shows the last scores
      // A list shorter than the factor count yields empty texts, so the remaining boxes stay
      // blank.
      type(f, box, raw.value(k));
    }
    click(f, QStringLiteral("Command1"));
  });
  modal.on(QStringLiteral("formzyl4"), [onReport](Form* r) {
    click(r, QStringLiteral("Command1"));
    click(r, QStringLiteral("Command5"));
    // Runs between saving and closing, so the callback still finds the report window open.
    if (onReport) onReport(r);
    click(r, QStringLiteral("Command3"));
  });
  if (!main->isVisible()) Forms::showModeless(main);
  click(main, QStringLiteral("Command18"));
  InstructionsWindow* instructions = Forms::get<InstructionsWindow>();
  click(instructions, QStringLiteral("Option1"));
  click(instructions, QStringLiteral("Command1"));
  if (modal.pending() != 0) qWarning("saveManualTest: %d steps did not run", modal.pending());
}

}  // namespace pf16::test
