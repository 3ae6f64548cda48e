// Statistics benchmark.
//
//   bench_statistics [runs]
//
// For databases of 1,000 and 100,000 records, times opening the statistics
// window of all records (its load runs the 35 count, AVG and stdev queries,
// each reading one of the score indexes) and one query that computes the
// same 35 figures in a single pass over the table's rows, each `runs` times
// (default 5), and reports the medians and their ratio, and the size of the
// file. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/appinfo.h"
#include "common/database.h"
#include "common/form.h"
#include "records/statisticswindows.h"
#include "statistics_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The 35 figures of formzyl14 in one pass over the table's rows.
QString singlePassQuery() {
  QStringList cols = {QStringLiteral("count(*)"), QStringLiteral("sum(性别='男')"),
                      QStringLiteral("sum(性别='女')")};
  for (int i = 0; i < kFactorCount; ++i) cols << QStringLiteral("AVG(%1)").arg(standardScoreField(i));
  for (int i = 0; i < kFactorCount; ++i)
    cols << QStringLiteral("stdev(%1)").arg(standardScoreField(i));
  return QStringLiteral("SELECT %1 FROM 用户信息 NOT INDEXED;").arg(cols.join(QStringLiteral(", ")));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  initApplication();
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  std::printf("%-16s %14s %14s %8s %10s\n", "records", "formzyl14 ms", "one query ms", "ratio",
              "file MiB");
  for (int records : {1000, 100000}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("16pf.mdb"));
    if (!test::makeDatabase(path)) return 1;
    QRandomGenerator rng(16);
    std::vector<test::ScoreRecord> rows(records);
    for (test::ScoreRecord& r : rows) {
      r.sex = rng.bounded(2) ? QStringLiteral("男") : QStringLiteral("女");
      for (int& s : r.scores) s = 1 + int(rng.bounded(10));
    }
    if (!test::addRecords(path, rows)) return 1;
    setProgramFolderForTesting(dir.path());

    std::vector<double> window, single;
    for (int i = 0; i < runs; ++i) {
      QElapsedTimer t;
      t.start();
      auto* w = Forms::get<records::StatisticsWindowAll>();
      const bool ok = w->computed();
      window.push_back(t.nsecsElapsed() / 1e6);
      Forms::resetForTesting();
      if (!ok) return 1;

      t.start();
      {
        db::Connection c;
        auto q = c.exec(singlePassQuery());
        if (!q || !q->next()) return 1;
        for (int k = 0; k < 35; ++k) (void)q->value(k);
      }
      single.push_back(t.nsecsElapsed() / 1e6);
    }
    const double a = median(window), b = median(single);
    std::printf("%-16d %14.1f %14.1f %8.2f %10.1f\n", records, a, b, a / b,
                QFileInfo(path).size() / 1048576.0);
    setProgramFolderForTesting(QString());
  }
  return 0;
}
