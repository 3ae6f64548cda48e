/*
 * Turns a scope into a list of aggregate queries and runs them in order, writing each result as
 * text into a label. statisticsQueries pairs the SQL with a label number and a length, figureText
 * makes the text, and computeStatistics joins the two over one connection. The labels must already
 * exist on the window under the names labelName gives.
 */
#include "records/statistics.h"

#include <QLabel>
#include <cmath>

#include "common/database.h"
#include "common/form.h"

namespace pf16::records {

namespace {

// Column and alias of each factor as the queries name them: the engine
// matches column names without regard to case.
struct FactorColumns {
  const char* meanColumn;
  const char* meanAlias;
  const char* deviationColumn;
  const char* deviationAlias;
};
// Entry i must describe the same factor as entry i of meanLabels and deviationLabels, since one
// index picks from them together.
constexpr std::array<FactorColumns, kFactorCount> kColumns = {{
    {"A标", "a1", "a标", "as1"},     {"b标", "b1", "b标", "bs1"},
    {"C标", "c1", "c标", "cs1"},     {"e标", "e1", "e标", "es1"},
    {"f标", "f1", "f标", "fs1"},     {"g标", "g1", "g标", "gs1"},
    {"h标", "h1", "h标", "hs1"},     {"i标", "i1", "i标", "is1"},
    {"l标", "l1", "l标", "ls1"},     {"m标", "m1", "m标", "ms1"},
    {"n标", "n1", "n标", "ns1"},     {"o标", "o1", "o标", "os1"},
    {"q1标", "q11", "q1标", "q1s1"}, {"q2标", "q21", "q2标", "q2s1"},
    {"q3标", "q31", "q3标", "q3s1"}, {"q4标", "q41", "q4标", "q4s1"},
}};

// Lengths count characters, the point included: a mean of 10.4567 shows as 10.45.
constexpr int kCountLength = 5;
constexpr int kMeanLength = 5;
constexpr int kDeviationLength = 6;

}  // namespace

const std::array<int, kFactorCount>& meanLabels() {
  static const std::array<int, kFactorCount> l = {17, 19, 21, 23, 38, 40, 42, 44,
                                                  46, 48, 50, 52, 54, 56, 58, 60};
  return l;
}

const std::array<int, kFactorCount>& deviationLabels() {
  static const std::array<int, kFactorCount> l = {18, 20, 22, 24, 39, 41, 43, 45,
                                                  47, 49, 51, 53, 55, 57, 59, 61};
  return l;
}

// Null covers an average over no rows. With n = 5, 5.4375 becomes "5.437", because the text is cut
// after formatting.
QString figureText(const QVariant& value, int n) {
  if (!value.isValid() || value.isNull()) return QString();
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return QString();
  QString s;
  // The bound keeps the cast to qint64 in range; larger whole numbers take the other branch.
  if (d == std::floor(d) && std::fabs(d) < 1e15) {
    s = QString::number(qint64(d));
  } else {
    s = QString::number(d, 'g', 15);
    // The g format turns to an exponent below 0.0001, and cutting "1.234e-05" to a few characters
    // would show a wrong size.
    if (s.contains(QLatin1Char('e'))) {
      // Ordinary decimal form, never an exponent.
      s = QString::number(d, 'f', 15);
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
  }
  return s.left(n);
}

std::vector<StatisticsQuery> statisticsQueries(StatisticsScope scope) {
  std::vector<StatisticsQuery> q;
  const QString total = QStringLiteral("SELECT count(*) AS [mz1] FROM 用户信息;");
  const QString men = QStringLiteral("SELECT count(*) AS [mnan1] FROM 用户信息 where 性别='男';");
  const QString women = QStringLiteral("SELECT count(*) AS [mnu1] FROM 用户信息 where 性别='女';");
  // Stays empty for All, so the %3 in the queries below vanishes.
  QString filter;
  switch (scope) {
    case StatisticsScope::All:
      // The total has no condition on 性别, so a row with neither value counts here but in neither
      // of the other two.
      q.push_back({total, kTotalCountLabel, kCountLength});
      q.push_back({men, kMenCountLabel, kCountLength});
      q.push_back({women, kWomenCountLabel, kCountLength});
      break;
    case StatisticsScope::Men:
      q.push_back({men, kMenCountLabel, kCountLength});
      filter = QStringLiteral(" where 性别='男'");
      break;
    case StatisticsScope::Women:
      q.push_back({women, kWomenCountLabel, kCountLength});
      filter = QStringLiteral(" where 性别='女'");
      break;
  }
  for (int i = 0; i < kFactorCount; ++i)
    q.push_back({QStringLiteral("SELECT AVG(%1) AS [%2] FROM 用户信息%3;")
                     .arg(QString::fromUtf8(kColumns[i].meanColumn),
                          QString::fromUtf8(kColumns[i].meanAlias), filter),
                 meanLabels()[i], kMeanLength});
  for (int i = 0; i < kFactorCount; ++i)
    q.push_back({QStringLiteral("SELECT stdev(%1) AS [%2] FROM 用户信息%3;")
                     .arg(QString::fromUtf8(kColumns[i].deviationColumn),
                          QString::fromUtf8(kColumns[i].deviationAlias), filter),
                 deviationLabels()[i], kDeviationLength});
  return q;
}

bool computeStatistics(Form* window, StatisticsScope scope, QString* error) {
  db::Connection c;
  if (!c.ok()) {
    if (error) *error = c.error();
    return false;
  }
  // A failure stops the loop at once; labels written before it keep their new figures, so the
  // caller must heed the result.
  for (const StatisticsQuery& q : statisticsQueries(scope)) {
    const std::optional<QVariant> v = c.scalar(q.sql);
    // An empty optional is a failed query, while a null value inside it is a valid result that
    // shows as empty text.
    if (!v) {
      if (error) *error = c.error();
      return false;
    }
    if (auto* l = window->control<QLabel>(labelName(q.label))) l->setText(figureText(*v, q.length));
  }
  return true;
}

QString statisticsFailureMessage(const QString& detail) {
  return QStringLiteral("无法进行统计分析：%1").arg(detail);
}

}  // namespace pf16::records
