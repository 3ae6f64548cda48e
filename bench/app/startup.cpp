// Start-up benchmark.
//
//   bench_startup [runs]
//
// In a copy of the build's program folder (the database, help, banner,
// music and note files), with an empty database and with one of 100,000
// records, starts the program `runs` times (default 5) as a process of its
// own (bench_startup_program: the program's start-up with its moments noted,
// linked as the program is) and reports, from the process's launch: main() entered, the splash's
// first paint (the main window's load runs before it), the main window
// shown (after the splash's 101 ticks) and painted. "without ticks" is the
// whole time less the splash's stay; "to ticks" is the time to the main
// window painted against the splash's 101 ticks of 10 ms alone (1010 ms).
// Then times the main window's load alone, in this process. The music plays
// into a sound server of the benchmark's own. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/mainwindow.h"
#include "common/appinfo.h"
#include "common/database.h"
#include "common/form.h"
#include "common/types.h"
#include "media_support.h"
#include "programfolder.h"

using namespace pf16;

namespace {

// Monotonic clock in microseconds, the same in every process of the machine.
qint64 nowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- The benchmark ----

bool makeDatabase(const QString& path, int records) {
  QString error;
  if (!db::createDatabaseFile(path, {QStringLiteral(PF16_DATA_DIR "/schema.sql"),
                                     QStringLiteral(PF16_DATA_DIR "/items.sql")},
                              &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
  }
  if (records == 0) return true;
  db::Connection c(path);
  const QStringList fields = testRecordFields();
  QStringList marks;
  for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
  const bool written = c.transaction([&] {
    QSqlQuery q(c.sql());
    if (!q.prepare(QStringLiteral("INSERT INTO 用户信息 (%1) VALUES (%2)")
                       .arg(fields.join(','), marks.join(','))))
      return false;
    for (int r = 0; r < records; ++r) {
      for (int i = 0; i < fields.size(); ++i) {
        const QString& f = fields[i];
        QString v = QString::number(1 + (r * 7 + i * 3) % 10);
        if (f == QStringLiteral("姓名"))
          v = QStringLiteral("受测者%1").arg(r + 1);
        else if (f == QStringLiteral("性别"))
          v = r % 2 ? QStringLiteral("女") : QStringLiteral("男");
        else if (f == QStringLiteral("年龄"))
          v = QString::number(18 + r % 43);
        else if (f == QStringLiteral("测试日期"))
          v = QStringLiteral("2024-%1-%2")
                  .arg(1 + r % 12, 2, 10, QChar('0'))
                  .arg(1 + r % 28, 2, 10, QChar('0'));
        else if (f == QStringLiteral("编号"))
          v = QString::number(r + 1);
        q.bindValue(i, v);
      }
      if (!q.exec()) return false;
    }
    return true;
  });
  const auto count = c.scalar(QStringLiteral("SELECT count(*) FROM 用户信息"));
  if (!written || !count || count->toInt() != records) {
    std::fprintf(stderr, "could not write %d records: %s\n", records, qPrintable(c.error()));
    return false;
  }
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
  double entry, splash, mainShown, mainPainted, withoutTicks;
};

bool runOnce(const QString& program, const QString& folder, Run* run) {
  QProcess p;
  p.setStandardErrorFile(QProcess::nullDevice());
  const qint64 launch = nowUs();
  p.start(program, {folder});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return false;
  const QList<QByteArray> t = p.readAllStandardOutput().trimmed().split(' ');
  if (t.size() != 4) return false;
  auto ms = [&](int i) { return (t[i].toLongLong() - launch) / 1000.0; };
  run->entry = ms(0);
  run->splash = ms(1);
  run->mainShown = ms(2);
  run->mainPainted = ms(3);
  run->withoutTicks = run->mainPainted - (run->mainShown - run->splash);
  return true;
}

// The main window's load alone: create, load, unload; median of `n`.
double mainWindowLoadMs(const QString& folder, int n) {
  setProgramFolderForTesting(folder);
  std::vector<double> times;
  for (int i = 0; i < n; ++i) {
    QElapsedTimer t;
    t.start();
    Forms::get<app::MainWindow>();
    times.push_back(t.nsecsElapsed() / 1e6);
    Forms::unload<app::MainWindow>();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return median(times);
}

int runBenchmark(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const QString program =
      QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_program");
  test::SoundServer sound;
  if (!sound.running()) std::fprintf(stderr, "no sound server: %s\n", qPrintable(sound.error()));

  std::printf("start-up, median of %d runs, ms from the process's launch (platform %s)\n", runs,
              qPrintable(QGuiApplication::platformName()));
  std::printf("%-16s %8s %14s %12s %13s %14s %9s %10s\n", "database", "main()", "splash shown",
              "main shown", "main painted", "without ticks", "to ticks", "main load");
  for (int records : {0, 100000}) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString database = QDir(folder).filePath(QStringLiteral("16pf.mdb"));
    if (!bench::copyProgramFolder(folder) || !QFile::remove(database) ||
        !makeDatabase(database, records))
      return 1;
    std::vector<double> entry, splash, shown, painted, without;
    for (int i = 0; i < runs; ++i) {
      Run r;
      if (!runOnce(program, folder, &r)) {
        std::fprintf(stderr, "run failed\n");
        return 1;
      }
      entry.push_back(r.entry);
      splash.push_back(r.splash);
      shown.push_back(r.mainShown);
      painted.push_back(r.mainPainted);
      without.push_back(r.withoutTicks);
    }
    const double load = mainWindowLoadMs(folder, 20);
    std::printf("%-16s %8.1f %14.1f %12.1f %13.1f %14.1f %9.3f %10.2f\n",
                records ? "100,000 records" : "empty", median(entry), median(splash),
                median(shown), median(painted), median(without), median(painted) / 1010.0,
                load);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return runBenchmark(argc, argv);
}
