// Idle-cost benchmark.
//
//   bench_idle [runs] [seconds]
//
// Starts the program `runs` times (default 5) as a process of its own in a
// copy of the build's program folder, and as often in a copy without the
// banner and music files (gg.swf, *.mid, *.rmi) and in one without the music
// alone; once the main window is
// shown, measures the CPU time of the whole process (every thread) over two
// spans of `seconds` (default 10) each: the first right after the main window
// shows (the banner's first loop), the second after it. Reports the medians
// in cores, the difference the banner and music (and the banner alone) make,
// and the medians of the processes' peak memory. The music plays into a sound server of the
// benchmark's own. Runs on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/startup.h"
#include "common/appinfo.h"
#include "common/form.h"
#include "media_support.h"
#include "programfolder.h"

using namespace pf16;

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

double seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- The program, as main() runs it, measured once its main window shows ----

class Meter : public QObject {
 public:
  explicit Meter(int span) : span_(span) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->objectName() == QLatin1String("formzylmain") && !started_) {
      started_ = true;
      marks_.push_back({seconds(), cpuSeconds()});
      for (int i = 1; i <= 2; ++i)
        QTimer::singleShot(span_ * 1000 * i, this, [this, i] {
          marks_.push_back({seconds(), cpuSeconds()});
          if (i == 2) report();
        });
    }
    return false;
  }

 private:
  void report() {
    auto load = [&](int i) {
      return (marks_[i + 1].second - marks_[i].second) / (marks_[i + 1].first - marks_[i].first);
    };
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%.4f %.4f %ld\n", load(0), load(1), u.ru_maxrss);
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }
  int span_;
  bool started_ = false;
  std::vector<std::pair<double, double>> marks_;
};

int runProgram(int argc, char** argv, const QString& folder, int span) {
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  setProgramFolderForTesting(folder);
  Meter meter(span);
  app.installEventFilter(&meter);
  app::startProgram();
  return app.exec();
}

// ---- The benchmark ----

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Result {
  std::vector<double> first, later, peakMiB;
};

bool runOnce(const QString& self, const QString& folder, int span, Result* r) {
  QProcess p;
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(self, {QStringLiteral("--program"), folder, QString::number(span)});
  if (!p.waitForFinished(span * 2000 + 60000) || p.exitCode() != 0) return false;
  const QList<QByteArray> t = p.readAllStandardOutput().trimmed().split(' ');
  if (t.size() != 3) return false;
  r->first.push_back(t[0].toDouble());
  r->later.push_back(t[1].toDouble());
  r->peakMiB.push_back(t[2].toDouble() / 1024.0);
  return true;
}

int runBenchmark(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  const int span = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  const QString self = QCoreApplication::applicationFilePath();
  test::SoundServer sound;
  if (!sound.running()) std::fprintf(stderr, "no sound server: %s\n", qPrintable(sound.error()));
  QTemporaryDir full, banner, bare;
  if (!bench::copyProgramFolder(full.path()) ||
      !bench::copyProgramFolder(banner.path(), bench::Files::NoMusic) ||
      !bench::copyProgramFolder(bare.path(), bench::Files::NoBannerOrMusic))
    return 1;
  Result withMedia, bannerOnly, without;
  // In turn, so that a change in the machine's load meets all alike.
  for (int i = 0; i < runs; ++i)
    for (auto [folder, r] : {std::pair{full.path(), &withMedia}, std::pair{banner.path(), &bannerOnly},
                             std::pair{bare.path(), &without}})
      if (!runOnce(self, folder, span, r)) {
        std::fprintf(stderr, "run failed\n");
        return 1;
      }
  std::printf("only the main window shown, median of %d runs of %d s each (platform %s)\n", runs,
              span, qPrintable(QGuiApplication::platformName()));
  std::printf("%-28s %14s %14s %14s\n", "program folder", "first, cores", "later, cores",
              "peak MiB");
  auto line = [](const char* name, const Result& r) {
    std::printf("%-28s %14.3f %14.3f %14.1f\n", name, median(r.first), median(r.later),
                median(r.peakMiB));
  };
  line("with banner and music", withMedia);
  line("with banner, no music", bannerOnly);
  line("without banner and music", without);
  auto difference = [](const char* name, const Result& a, const Result& b) {
    std::printf("%-28s %14.3f %14.3f %14.1f\n", name, median(a.first) - median(b.first),
                median(a.later) - median(b.later), median(a.peakMiB) - median(b.peakMiB));
  };
  difference("banner and music more", withMedia, without);
  difference("banner alone more", bannerOnly, without);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc >= 4 && qstrcmp(argv[1], "--program") == 0)
    return runProgram(argc, argv, QString::fromLocal8Bit(argv[2]), std::max(1, atoi(argv[3])));
  return runBenchmark(argc, argv);
}
