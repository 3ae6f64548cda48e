#include "statistics_support.h"

#include <QSqlError>
#include <QSqlQuery>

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

}  // namespace pf16::test
