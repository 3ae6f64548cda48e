#pragma once
// Counts, means and sample standard deviations of the stored standard
// scores of one scope, computed by the database engine and written as texts
// into the labels of a statistics window.
#include <QString>
#include <QVariant>
#include <array>

#include "common/types.h"

namespace pf16 {
class Form;
}

namespace pf16::records {

// The records one pair of statistics windows summarises.
enum class StatisticsScope { All, Men, Women };

// Count labels: the total, the men, the women.
constexpr int kTotalCountLabel = 3;
constexpr int kMenCountLabel = 6;
constexpr int kWomenCountLabel = 9;

// Label numbers of the means and deviations, in factor order.
const std::array<int, kFactorCount>& meanLabels();
const std::array<int, kFactorCount>& deviationLabels();

// The figure of a value cut to its first n characters, never rounded: a
// whole number without a point, otherwise up to 15 significant digits with
// no trailing zeros. A value the engine could not give shows empty.
QString figureText(const QVariant& value, int n);

// The query texts of a scope, in the order they run: counts, then means,
// then deviations. Each yields one row with one aliased column.
struct StatisticsQuery {
  QString sql;
  int label;   // the label that receives the figure
  int length;  // characters of its figure
};
std::vector<StatisticsQuery> statisticsQueries(StatisticsScope scope);

// ComputeStatistics: runs the scope's queries on one connection to 16pf.mdb
// and writes each figure into the window's label. false, with a message that
// names the problem in *error, when the file cannot be used or a query fails.
bool computeStatistics(Form* window, StatisticsScope scope, QString* error);

// The message of a statistics computation or check that could not run.
QString statisticsFailureMessage(const QString& detail);

}  // namespace pf16::records
