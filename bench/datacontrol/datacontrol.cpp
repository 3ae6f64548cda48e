// Data source benchmark.
//
//   bench_datacontrol [rows] [runs]
//
// On a database of `rows` records (default 100,000) times, each `runs` times
// (default 5), and reports the medians of: opening the data source over
// 用户信息 (Refresh at the first row), MoveLast with a read of the row, 1,000
// MoveNext with a bound label, and writing one field back.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/appinfo.h"
#include "common/database.h"
#include "common/datacontrol.h"
#include "common/types.h"
#include "testenv.h"

using namespace pf16;

namespace {

// Sorts its own copy, so the caller's order stays. An even count gives the upper middle value, not
// the mean: 4, 1, 3, 2 gives 3.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool fill(const QString& path, int rows) {
  db::Connection c(path);
  const QStringList fields = testRecordFields();
  QStringList marks;
  for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
  // The statement names no columns, so testRecordFields() must match the table's columns in number
  // and order.
  const QString sql = QStringLiteral("INSERT INTO 用户信息 VALUES (%1)").arg(marks.join(','));
  // One transaction spans all the rows, which spares a commit for each insert.
  return c.transaction([&] {
    for (int r = 0; r < rows; ++r) {
      QVariantList v;
      // Digits that vary by row and column: row 12, field 3 gives 15 % 11 = 4.
      for (int i = 0; i < fields.size(); ++i) v << QString::number((r + i) % 11);
      // Replaces field 0 with a name unique to the row, by which main() recognises the last
      // record.
      v[0] = QStringLiteral("姓名%1").arg(r);
      if (!c.exec(sql, v)) return false;
    }
    return true;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  initApplication();
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("16pf.mdb"));
  if (!test::makeDatabase(path) || !fill(path, rows)) {
    std::fprintf(stderr, "cannot make the database\n");
    return 1;
  }
  std::vector<double> open, last, next, write;
  for (int run = 0; run < runs; ++run) {
    // A new data source for each run, so that every run times an opening from scratch.
    db::DataControl d;
    QLabel name;
    d.bind(&name, QStringLiteral("姓名"));
    d.setDatabaseName(path);
    d.setRecordSource(kRecordTable);
    QElapsedTimer t;
    t.start();
    if (!d.refresh()) return 1;
    open.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    d.moveLast();
    // Reading the bound label inside the timed span makes the figure include delivery of the row
    // to it.
    const QString lastName = name.text();
    last.push_back(t.nsecsElapsed() / 1e6);
    // Rows count from 0, so 100,000 rows must end at 姓名99999; another name ends the benchmark
    // without figures.
    if (lastName != QStringLiteral("姓名%1").arg(rows - 1)) return 1;
    d.moveFirst();
    t.restart();
    // Starting at row 0, the last move reaches row 1000, so every step lands on a record only with
    // at least 1,001 rows.
    for (int i = 0; i < 1000; ++i) d.moveNext();
    next.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    if (!d.setValue(QStringLiteral("职业"), QStringLiteral("教师"))) return 1;
    write.push_back(t.nsecsElapsed() / 1e6);
  }
  std::printf("data source over %d records, median of %d runs:\n", rows, runs);
  std::printf("  open (Refresh)      %8.1f ms\n", median(open));
  std::printf("  MoveLast and read   %8.3f ms\n", median(last));
  std::printf("  1,000 MoveNext      %8.1f ms\n", median(next));
  std::printf("  write one field     %8.1f ms\n", median(write));
  return 0;
}
