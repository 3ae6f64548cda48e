// Record archive benchmark.
//
//   bench_records [rows] [runs]
//
// On a database of `rows` records (default 100,000), each `runs` times
// (default 5), reports the medians of: opening the record browser (load,
// data source at the first row, shown), beside its two references: a plain
// Qt window over the same table (a table view of a table model), and
// the row count alone ("SELECT count(*)" on a connection of its own);
// "末  条", ">>>>" and "画   图" on it; opening the classified query (the
// grid over the whole table, shown), a query by sex (half the table) and by
// today's date, and scrolling the grid to its last row. The grid's
// scrolling is left out past 100,000 records.
#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSqlTableModel>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "common/appinfo.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/datagrid.h"
#include "records/classifiedquery.h"
#include "records/recordbrowser.h"
#include "records_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds that fn takes, with the events it queues handled.
double timed(const std::function<void()>& fn) {
  QElapsedTimer t;
  t.start();
  fn();
  QCoreApplication::processEvents();
  return t.nsecsElapsed() / 1e6;
}

// The reference window: a plain Qt table view over the same table, on a
// connection of its own, shown.
void plainWindow(const QString& path) {
  db::Connection c(path);
  QSqlTableModel model(nullptr, c.sql());
  model.setTable(QStringLiteral("用户信息"));
  model.select();
  QTableView view;
  view.setModel(&model);
  view.resize(716, 504);
  view.show();
  QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  test::ProgramFolder folder;
  if (!test::insertSampleRecords(rows)) {
    std::fprintf(stderr, "cannot fill the database\n");
    return 1;
  }
  test::MessageBoxes boxes;
  const QString lastName = test::sampleRecord(rows - 1).value(QStringLiteral("姓名"));

  std::vector<double> open, plain, count, last, next, draw, query, bySex, byDate, scroll;
  for (int run = 0; run < runs; ++run) {
    plain.push_back(timed([&] { plainWindow(db::databasePath()); }));
    count.push_back(timed([&] { (void)db::countRecords(); }));
    RecordBrowser* browser = nullptr;
    open.push_back(timed([&] {
      browser = Forms::get<RecordBrowser>();
      Forms::showModeless(browser);
    }));
    last.push_back(timed([&] { test::click(browser, QStringLiteral("Command8")); }));
    if (browser->sheet().text(86) != lastName) {
      std::fprintf(stderr, "末  条 did not show the last record\n");
      return 1;
    }
    test::click(browser, QStringLiteral("Command1"));
    next.push_back(timed([&] { test::click(browser, QStringLiteral("Command7")); }));
    draw.push_back(timed([&] { test::click(browser, QStringLiteral("Command2")); }));
    Forms::unload(browser);

    ClassifiedQuery* q = nullptr;
    query.push_back(timed([&] {
      q = Forms::get<ClassifiedQuery>();
      Forms::showModeless(q);
    }));
    test::click(q, QStringLiteral("Option2"));
    ui::setComboText(q->control<QComboBox>(QStringLiteral("Combo1")), QStringLiteral("女"));
    bySex.push_back(timed([&] { test::click(q, QStringLiteral("Command2")); }));
    test::click(q, QStringLiteral("Option5"));
    byDate.push_back(timed([&] { test::click(q, QStringLiteral("Command5")); }));
    if (rows > 100000) {
      Forms::unload(q);
      test::settle();
      continue;
    }
    scroll.push_back(timed([&] {
      QScrollBar* bar = q->grid()->verticalScrollBar();
      // The grid reads rows as the view comes near its end, until all are in.
      while (q->grid()->model()->canFetchMore(QModelIndex())) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
      }
    }));
    if (q->grid()->model()->rowCount() != rows) {
      std::fprintf(stderr, "the grid holds %d rows\n", q->grid()->model()->rowCount());
      return 1;
    }
    Forms::unload(q);
    test::settle();
  }
  if (!boxes.shown().isEmpty()) {
    std::fprintf(stderr, "a message was shown: %s\n", qPrintable(boxes.texts().join(' ')));
    return 1;
  }
  std::printf("record archive over %d records, median of %d runs:\n", rows, runs);
  std::printf("  open the browser        %8.1f ms\n", median(open));
  std::printf("    a plain Qt window     %8.1f ms  (ratio %.2f)\n", median(plain),
              median(open) / median(plain));
  std::printf("    the row count alone   %8.1f ms  (ratio %.2f)\n", median(count),
              median(open) / median(count));
  std::printf("  末  条                  %8.1f ms\n", median(last));
  std::printf("  >>>>                    %8.1f ms\n", median(next));
  std::printf("  画   图                 %8.1f ms\n", median(draw));
  std::printf("  open the query grid     %8.1f ms\n", median(query));
  std::printf("  query by sex            %8.1f ms\n", median(bySex));
  std::printf("  query by today's date   %8.1f ms\n", median(byDate));
  if (!scroll.empty()) std::printf("  scroll the grid to end  %8.1f ms\n", median(scroll));
  return 0;
}
