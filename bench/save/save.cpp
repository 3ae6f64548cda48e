// Saving benchmark.
//
//   bench_save [runs]
//
// In one run on the same disk (the program folder of the run), each `runs`
// times (default 21), reports the medians of:
// - one save: "保  存" on a filled report window, against a bare insert and
//   commit of the same row on the same file with the same journal mode and
//   synchronous setting, and their ratio;
// - one answered questionnaire item: a click on "A" of the questionnaire,
//   against the same click on a button of a trivial window.
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "assessment/questionnairewindow.h"
#include "common/appinfo.h"
#include "common/database.h"
#include "common/form.h"
#include "records_support.h"
#include "report/reportwindow.h"
#include "testenv.h"

using namespace pf16;

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

const QStringList kRaw = {"10", "6", "12", "13", "14", "10", "13", "10", "10",
                          "13", "10", "13", "10", "10", "10", "13"};

// A window with one button whose click changes a caption.
class TrivialWindow : public Form {
 public:
  TrivialWindow() : Form(QStringLiteral("trivial")) {
    auto* b = new QPushButton(QStringLiteral("A"), this);
    b->setObjectName(QStringLiteral("Command2"));
    b->setGeometry(10, 10, 60, 25);
    connect(b, &QPushButton::clicked, this, [this] { setWindowTitle(QString::number(++n_)); });
    resize(200, 100);
  }

 private:
  int n_ = 0;
};

// The journal mode and synchronous setting of the program's connections.
QString settingsOf(db::Connection& c) {
  return c.scalar(QStringLiteral("PRAGMA journal_mode"))->toString() + QStringLiteral(", synchronous=") +
         c.scalar(QStringLiteral("PRAGMA synchronous"))->toString();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  test::ProgramFolder folder;
  test::MessageBoxes boxes;

  // The bare writer: one open handle, the program's settings, one prepared
  // insert of all fields.
  QString settings;
  {
    db::Connection c;
    settings = settingsOf(c);
  }
  sqlite3* bare = nullptr;
  sqlite3_open_v2(QFile::encodeName(folder.databasePath()).constData(), &bare, SQLITE_OPEN_READWRITE,
                  nullptr);
  sqlite3_exec(bare, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  const QStringList fields = testRecordFields();
  QStringList marks;
  for (int i = 0; i < fields.size(); ++i) marks << QStringLiteral("?");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(bare,
                     QStringLiteral("INSERT INTO 用户信息 VALUES (%1)").arg(marks.join(',')).toUtf8().constData(),
                     -1, &insert, nullptr);

  std::vector<double> save, raw;
  for (int run = 0; run < runs; ++run) {
    double ms = -1;
    {
      test::ModalDriver modal;
      test::loadIntake({});
      modal.on(QStringLiteral("formzyl4"), [&](Form* f) {
        test::click(f, QStringLiteral("Command1"));  // 计  算
        QElapsedTimer t;
        t.start();
        test::click(f, QStringLiteral("Command5"));  // 保  存
        ms = msSince(t);
        f->hide();
      });
      std::array<QString, kFactorCount> scores;
      for (int i = 0; i < kFactorCount; ++i) scores[i] = kRaw.value(i);
      handOverToReport(scores);
    }
    Forms::unload<ReportWindow>();
    test::settle();
    save.push_back(ms);

    // The same row again, bare.
    const QStringList last = test::storedRecords().constLast();
    for (int i = 0; i < last.size(); ++i) {
      const QByteArray v = last[i].toUtf8();
      sqlite3_bind_text(insert, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    QElapsedTimer t;
    t.start();
    int rc = sqlite3_exec(bare, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    sqlite3_reset(insert);
    if (rc == SQLITE_OK) rc = sqlite3_exec(bare, "COMMIT", nullptr, nullptr, nullptr);
    raw.push_back(msSince(t));
    if (rc != SQLITE_OK) {
      std::fprintf(stderr, "the bare insert failed: %s\n", sqlite3_errmsg(bare));
      return 1;
    }
  }
  sqlite3_finalize(insert);
  sqlite3_close(bare);
  if (db::countRecords().value_or(0) != 2 * runs) {
    std::fprintf(stderr, "not every save was stored\n");
    return 1;
  }

  // Answered items against the same click on a trivial window.
  std::vector<double> item, trivial;
  auto* q = Forms::get<QuestionnaireWindow>();
  Forms::showModeless(q);
  auto* w = Forms::get<TrivialWindow>();
  Forms::showModeless(w);
  const int clicks = std::min(runs * 4, kItemCount - 1);
  for (int i = 0; i < clicks; ++i) {
    QElapsedTimer t;
    t.start();
    test::click(q, QStringLiteral("Command2"));
    QCoreApplication::processEvents();
    item.push_back(msSince(t));
    t.restart();
    test::click(w, QStringLiteral("Command2"));
    QCoreApplication::processEvents();
    trivial.push_back(msSince(t));
  }
  if (!boxes.shown().isEmpty()) {
    std::fprintf(stderr, "a message was shown: %s\n", qPrintable(boxes.texts().join(' ')));
    return 1;
  }
  std::printf("saving (%s), median of %d runs:\n", qPrintable(settings), runs);
  std::printf("  保  存 on the report window   %8.2f ms\n", median(save));
  std::printf("  bare insert and commit        %8.2f ms\n", median(raw));
  std::printf("  ratio                         %8.2f\n", median(save) / median(raw));
  std::printf("questionnaire, median of %d clicks:\n", clicks);
  std::printf("  an answered item              %8.2f ms\n", median(item));
  std::printf("  the same click, trivial window%8.2f ms\n", median(trivial));
  return 0;
}
