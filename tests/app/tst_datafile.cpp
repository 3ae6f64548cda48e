// 16pf.mdb alone holds the data: after every exit of the program, after a
// kill right after a save, and after a burst of saves killed midway; the
// program in a read-only folder; writes while reading windows stay open.
//
// The program runs in a child process: this test program started again with
// "--child <scenario> <program folder> [argument]".
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "assessment/personaldatawindow.h"
#include "assessment/questionnairewindow.h"
#include "common/database.h"
#include "common/datagrid.h"
#include "media/videowindow.h"
#include "records/backup.h"
#include "records/classifiedquery.h"
#include "records/recordbrowser.h"
#include "records/statistics.h"
#include "records/statisticswindows.h"
#include "records_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

constexpr uid_t kNobody = 65534;

const QStringList kRaw = {"10", "6", "12", "13", "14", "10", "13", "10", "10",
                          "13", "10", "13", "10", "10", "10", "13"};

test::Intake intakeNamed(const QString& name) {
  test::Intake in;
  in.name = name;
  return in;
}

// The files of a folder, hidden ones included.
QStringList filesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens a database file on its own (with what is beside it) and runs a query.
struct Lone {
  explicit Lone(const QString& path) {
    sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  }
  ~Lone() { sqlite3_close(h); }
  QStringList rows(const char* sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) return {"error"};
    while (sqlite3_step(st) == SQLITE_ROW) {
      QStringList cols;
      for (int i = 0; i < sqlite3_column_count(st); ++i)
        cols << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      out << cols.join('|');
    }
    sqlite3_finalize(st);
    return out;
  }
  sqlite3* h = nullptr;
};

// A copy of 16pf.mdb alone, without whatever lies beside it.
QStringList loneCopyRows(const QString& folder, const char* sql, QTemporaryDir& other) {
  const QString copy = other.filePath("16pf.mdb");
  QFile::remove(copy);
  if (!QFile::copy(QDir(folder).filePath("16pf.mdb"), copy)) return {"no copy"};
  return Lone(copy).rows(sql);
}

// ---- The child ----

void say(const QString& line) {
  std::fprintf(stdout, "%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Runs fn once the event loop runs.
void later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

// Runs fn again and again, `ms` apart, until it returns false.
void repeat(int ms, std::function<bool()> fn) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(ms);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, fn = std::move(fn)] {
    timer->stop();  // fn may run modal loops of its own
    if (fn())
      timer->start();
    else
      timer->deleteLater();
  });
  timer->start();
}

// An answered item of the questionnaire, which stays loaded and hidden.
bool answerFirstItem() {
  QuestionnaireWindow* q = Forms::get<QuestionnaireWindow>();
  if (!q->opened()) return false;
  Forms::showModeless(q);
  test::click(q, "Command3");  // B
  q->hide();
  return true;
}

// The program's own start, a saved test and an answered item, then one of
// the program's exits.
void exitScenario(const QString& exit) {
  app::startProgram();
  repeat(50, [exit] {
    auto* main = Forms::peek<app::MainWindow>();
    if (!main || !main->isVisible()) return true;
    if (!answerFirstItem() || !test::saveThroughReport(intakeNamed("出口"), kRaw)) {
      say("not saved");
      QCoreApplication::exit(3);
      return false;
    }
    say("saved");
    if (exit == "button") {
      test::click(main, "Command6");
    } else if (exit == "menu") {
      main->findChild<QAction*>("mnuexit")->trigger();
    } else if (exit == "closebox") {
      main->close();
    } else if (exit == "video") {
      auto* tv = Forms::get<media::VideoWindow>();
      Forms::showModeless(tv);
      tv->findChild<QAction*>("MnuIteamclose")->trigger();
    }
    return false;
  });
}

// Saves and says so, then waits to be killed.
void killScenario() {
  // The questionnaire stays loaded, as after a test, with its connection.
  later([] {
    say(answerFirstItem() && test::saveThroughReport(intakeNamed("保存后"), kRaw) ? "saved"
                                                                                 : "not saved");
  });
}

// Saves one test after another, each said when it is done.
void burstScenario(int first) {
  repeat(0, [n = first, first]() mutable {
    if ((n == first && !answerFirstItem()) ||
        !test::saveThroughReport(intakeNamed(QStringLiteral("连续%1").arg(n)), kRaw)) {
      say("not saved");
      return false;
    }
    say(QStringLiteral("saved %1").arg(n++));
    return true;
  });
}

// Everything that only reads works; every write is refused with a message
// that the file cannot be written. Says "ok <what>" or "fail <what>: why".
void readOnlyScenario(test::MessageBoxes* boxes, const QString& elsewhere) {
  later([boxes, elsewhere] {
    auto check = [&](const QString& what, bool ok, const QString& why = {}) {
      say((ok ? "ok " : "fail ") + what + (ok ? QString() : ": " + why + " / " + boxes->texts().join(" / ")));
      boxes->clear();
    };
    RecordBrowser* browser = test::showBrowser();
    check("browse", boxes->shown().isEmpty() && test::caption(browser, 86) == "受测者0");
    test::click(browser, "Command7");
    check("browse next", boxes->shown().isEmpty() && test::caption(browser, 86) == "受测者1");
    ClassifiedQuery* query = test::showQuery();
    check("query", boxes->shown().isEmpty() && query->grid()->rowCount() == 3);
    auto* statistics = Forms::get<records::StatisticsWindowAll>();
    Forms::showModeless(statistics);
    check("statistics", boxes->shown().isEmpty() && Forms::isLoaded<records::StatisticsWindowAll>() &&
                            test::caption(statistics, records::kTotalCountLabel) == "3");
    PersonalDataWindow* intake = test::loadIntake({});
    check("start a test", boxes->shown().isEmpty() &&
                              intake->control<QLineEdit>("Text3")->text() == "4");
    Forms::unload(intake);
    QString error;
    const QString copy = QDir(elsewhere).filePath("copy.mdb");
    check("backup", backup::backupDatabase(copy, &error), error);

    auto saysReadOnly = [&] {
      for (const QString& t : boxes->texts())
        if (t.contains("只读") && t.contains("不能写入")) return true;
      return false;
    };
    check("save refused", !test::saveThroughReport({}, kRaw) && saysReadOnly());
    test::click(browser, "Command6");  // 删除记录, confirmed
    check("delete refused", saysReadOnly());
    const backup::RestoreResult r = backup::restoreDatabase(copy);
    check("restore refused", r.status == backup::RestoreResult::Status::Failed &&
                                 r.detail.contains("只读") && r.detail.contains("不能写入"),
          r.detail);
    say("done");
    QCoreApplication::exit(0);
  });
}

int childMain(int argc, char** argv) {
  const QString scenario = QString::fromLocal8Bit(argv[2]);
  const QString folder = QString::fromLocal8Bit(argv[3]);
  const QString arg = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
  // Root writes whatever the permissions say: the read-only cases run as
  // nobody.
  if (scenario == "readonly" && geteuid() == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return 4;
    prctl(PR_SET_DUMPABLE, 1);  // the leak checker of the sanitizer build traces the process
  }
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  setProgramFolderForTesting(folder);
  test::MessageBoxes boxes;
  if (scenario == "exit")
    exitScenario(arg);
  else if (scenario == "kill")
    killScenario();
  else if (scenario == "burst")
    burstScenario(arg.toInt());
  else if (scenario == "readonly")
    readOnlyScenario(&boxes, arg);
  else
    return 2;
  return app.exec();
}

// ---- The parent ----

struct Child {
  QProcess p;
  QStringList lines;
  explicit Child(const QStringList& args) {
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + args);
  }
  ~Child() {
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(30000);
    }
  }
  // Waits for a line that starts with `prefix`; the lines read so far.
  bool waitFor(const QString& prefix, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      while (p.canReadLine()) {
        lines << QString::fromUtf8(p.readLine()).trimmed();
        if (lines.last().startsWith(prefix)) return true;
      }
      if (p.state() == QProcess::NotRunning && !p.canReadLine()) return false;
      p.waitForReadyRead(200);
    }
    return false;
  }
  // The lines of a child that has ended.
  void drain() {
    while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
  }
  void killNow() {
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(30000);
    while (p.canReadLine()) lines << QString::fromUtf8(p.readLine()).trimmed();
  }
};

}  // namespace

class TestDataFile : public QObject {
  Q_OBJECT
 private slots:
  // Each exit of the program leaves 16pf.mdb alone, and the file alone holds
  // the saved test and the answered item.
  void everyExitLeavesTheFileAlone_data() {
    QTest::addColumn<QString>("exit");
    QTest::newRow("退  出") << "button";
    QTest::newRow("退    出") << "menu";
    QTest::newRow("close box") << "closebox";
    QTest::newRow("video player 关闭") << "video";
  }
  void everyExitLeavesTheFileAlone() {
    QFETCH(QString, exit);
    test::ProgramFolder folder;
    Child child({"exit", folder.path(), exit});
    QVERIFY2(child.p.waitForFinished(180000), "the program did not end");
    child.drain();
    QCOMPARE(child.lines, QStringList{"saved"});
    QCOMPARE(child.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.p.exitCode(), 0);
    QCOMPARE(filesIn(folder.path()), QStringList{"16pf.mdb"});
    QTemporaryDir other;
    QCOMPARE(loneCopyRows(folder.path(), "SELECT 姓名 FROM 用户信息", other), QStringList{"出口"});
    QCOMPARE(loneCopyRows(folder.path(), "SELECT 答案 FROM 个性因素 WHERE 题号 = 1", other),
             QStringList{"B"});
  }

  // A kill right after a save was reported: a lone copy of the file holds it.
  void killAfterSaveKeepsTheRow() {
    test::ProgramFolder folder;
    Child child({"kill", folder.path()});
    QVERIFY(child.waitFor("saved"));
    QCOMPARE(child.lines.last(), QString("saved"));
    child.killNow();
    QTemporaryDir other;
    QCOMPARE(loneCopyRows(folder.path(), "SELECT 姓名 FROM 用户信息", other), QStringList{"保存后"});
    QCOMPARE(loneCopyRows(folder.path(), "PRAGMA integrity_check", other), QStringList{"ok"});
  }

  // Saves killed at random moments: the file stays whole, holds every save
  // that was reported and no part of a row.
  void burstOfSavesKilledMidway() {
    test::ProgramFolder folder;
    int reported = 0;
    for (int round = 0; round < 4; ++round) {
      Child child({"burst", folder.path(), QString::number(reported)});
      QVERIFY(child.waitFor("saved"));
      QTest::qWait(QRandomGenerator::global()->bounded(50, 800));
      child.killNow();
      for (const QString& l : child.lines)
        if (l.startsWith("saved ")) reported = l.mid(6).toInt() + 1;
      Lone file(folder.databasePath());  // a journal left beside it is rolled back
      QCOMPARE(file.rows("PRAGMA integrity_check"), QStringList{"ok"});
      const QStringList names = file.rows("SELECT 姓名 FROM 用户信息 ORDER BY rowid");
      QVERIFY2(names.size() == reported || names.size() == reported + 1,
               qPrintable(QString("%1 rows, %2 reported").arg(names.size()).arg(reported)));
      for (int i = 0; i < names.size(); ++i) QCOMPARE(names[i], QStringLiteral("连续%1").arg(i));
      // Whole rows: the last field written is there in every row.
      QCOMPARE(file.rows("SELECT count(*) FROM 用户信息 WHERE 成长能力人格因素 IS NULL OR "
                         "成长能力人格因素 = '' OR 姓名 IS NULL"),
               QStringList{"0"});
      reported = names.size();
    }
    QVERIFY(reported > 0);
  }

  // A read-only program folder or file: reading works, writes are refused
  // with a message that the file cannot be written, and nothing changes,
  // not even in a file written before the statistics indexes.
  void readOnlyFolderOrFile_data() {
    QTest::addColumn<bool>("folderReadOnly");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("read-only file") << false;
  }
  void readOnlyFolderOrFile() {
    QFETCH(bool, folderReadOnly);
    test::ProgramFolder folder;
    QVERIFY(test::insertSampleRecords(3));
    QTemporaryDir elsewhere;
    const QString db = folder.databasePath();
    {
      Lone older(db);
      QCOMPARE(sqlite3_exec(older.h, test::formerStatisticsIndexScript().toUtf8().constData(), nullptr,
                            nullptr, nullptr),
               SQLITE_OK);
    }
    const bool root = geteuid() == 0;
    // The folders are open to the child; the one that is not to be written is
    // closed to it, by its permissions (as nobody when the test runs as root).
    QVERIFY(chmod(QFile::encodeName(elsewhere.path()).constData(), 0777) == 0);
    if (folderReadOnly) {
      if (root) QVERIFY(chown(QFile::encodeName(db).constData(), kNobody, gid_t(-1)) == 0);
      QVERIFY(chmod(QFile::encodeName(db).constData(), 0644) == 0);
      QVERIFY(chmod(QFile::encodeName(folder.path()).constData(), 0555) == 0);
    } else {
      QVERIFY(chmod(QFile::encodeName(db).constData(), 0444) == 0);
      QVERIFY(chmod(QFile::encodeName(folder.path()).constData(), root ? 0777 : 0755) == 0);
    }
    const QByteArray before = bytesOf(db);
    const QStringList filesBefore = filesIn(folder.path());
    {
      Child child({"readonly", folder.path(), elsewhere.path()});
      QVERIFY(child.p.waitForFinished(180000));
      child.drain();
      QCOMPARE(child.p.exitCode(), 0);
      QCOMPARE(child.lines, (QStringList{"ok browse", "ok browse next", "ok query", "ok statistics",
                                         "ok start a test", "ok backup", "ok save refused",
                                         "ok delete refused", "ok restore refused", "done"}));
    }
    chmod(QFile::encodeName(folder.path()).constData(), 0700);
    QVERIFY(bytesOf(db) == before);
    QCOMPARE(filesIn(folder.path()), filesBefore);
    QVERIFY(!QFileInfo::exists(folder.file("backup")));
    QCOMPARE(test::storedValues("姓名", QDir(elsewhere.path()).filePath("copy.mdb")),
             (QStringList{"受测者0", "受测者1", "受测者2"}));
  }

  // With the query grid scrolled part way, the record browser, a statistics
  // window and the questionnaire open, writes go through at once: no open
  // window holds the file's lock.
  void writesWhileReadingWindowsAreOpen() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    QVERIFY(test::insertSampleRecords(1000));
    ClassifiedQuery* query = test::showQuery();
    ui::DataGrid* grid = query->grid();
    QVERIFY(grid->model()->canFetchMore(QModelIndex()));
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    test::settle();
    const int shown = grid->model()->rowCount();
    QVERIFY(shown > 0 && shown < 1000);
    RecordBrowser* browser = test::showBrowser();
    test::click(browser, "Command7");
    Forms::showModeless(Forms::get<records::StatisticsWindowAll>());
    QVERIFY(Forms::isLoaded<records::StatisticsWindowAll>());
    QVERIFY(answerFirstItem());
    QVERIFY(boxes.shown().isEmpty());

    // No lock is held: a writer that does not wait at all gets through.
    {
      Lone other(folder.databasePath());
      QCOMPARE(sqlite3_exec(other.h,
                            "BEGIN IMMEDIATE; UPDATE 个性因素 SET 答案 = 'C' WHERE 题号 = 2; COMMIT",
                            nullptr, nullptr, nullptr),
               SQLITE_OK);
    }
    QVERIFY(test::saveThroughReport(intakeNamed("并行"), kRaw));
    test::click(browser, "Command6");  // 删除记录, confirmed
    QVERIFY2(boxes.texts().filter("没有删除").isEmpty(), qPrintable(boxes.texts().join('/')));
    QCOMPARE(test::storedValues("姓名").size(), 1000);
    QString error;
    const QString copy = folder.file("copy.mdb");
    QVERIFY2(backup::backupDatabase(copy, &error), qPrintable(error));
    QCOMPARE(backup::restoreDatabase(copy).status, backup::RestoreResult::Status::Restored);
    // The grid goes on with the result it took.
    QCOMPARE(grid->rowCount(), 1000);
    QCOMPARE(grid->cell(999, 0), QString("受测者999"));
    QVERIFY(boxes.texts().filter("出错").isEmpty());
  }

  // A file that is not the program's database: refused with the damaged
  // file's message by every reader, never changed, and not backed up.
  void fileThatIsNoProgramDatabase_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("backupReason");
    QTest::newRow("zero bytes") << QByteArray("empty") << db::notProgramDatabaseCause();
    QTest::newRow("no tables") << QByteArray("tableless") << db::notProgramDatabaseCause();
    QTest::newRow("text") << QByteArray("text") << db::notProgramDatabaseCause();
    QTest::newRow("records table missing") << QByteArray("items") << QString("缺少数据表 用户信息");
  }
  void fileThatIsNoProgramDatabase() {
    QFETCH(QByteArray, kind);
    QFETCH(QString, backupReason);
    test::ProgramFolder folder;
    const QString path = folder.databasePath();
    if (kind == "items") {
      QVERIFY(Lone(path).rows("DROP TABLE 用户信息") == QStringList());
    } else {
      QVERIFY(QFile::remove(path));
      {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == "text") f.write("no database in here, only a line of text that is long enough.\n");
      }
      if (kind == "tableless") Lone(path).rows("PRAGMA user_version = 7");
    }
    const QByteArray before = bytesOf(path);
    test::MessageBoxes boxes;
    if (kind != "items") {
      db::Connection c;
      QVERIFY(!c.ok());
      QVERIFY2(c.error().startsWith("无法使用数据库文件 " + path + "：" + db::notProgramDatabaseCause()),
               qPrintable(c.error()));
      test::showBrowser();
      QVERIFY(!boxes.shown().isEmpty());
      QVERIFY2(boxes.shown().first().text.contains(db::notProgramDatabaseCause()),
               qPrintable(boxes.texts().join('/')));
      boxes.clear();
    }
    test::showQuery();
    Forms::get<QuestionnaireWindow>();
    QVERIFY(!test::saveThroughReport({}, kRaw));
    QVERIFY(!boxes.shown().isEmpty());

    QString error;
    const QString target = folder.file("copy.mdb");
    QVERIFY(!backup::backupDatabase(target, &error));
    QVERIFY2(error.contains(backupReason), qPrintable(error));
    QVERIFY(!QFileInfo::exists(target));
    Forms::resetForTesting();
    QVERIFY(bytesOf(path) == before);
    QCOMPARE(filesIn(folder.path()), QStringList{"16pf.mdb"});
  }

  // What a backup or restore killed midway left in the backup folder goes
  // with the next backup or restore.
  void staleTemporaryFilesGo_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("backup") << false;
    QTest::newRow("restore") << true;
  }
  void staleTemporaryFilesGo() {
    QFETCH(bool, restore);
    test::ProgramFolder folder;
    QVERIFY(backup::makeFolder());
    const QString kept = folder.file("backup/16pf-20260101-080000.mdb");
    QString error;
    QVERIFY2(backup::backupDatabase(kept, &error), qPrintable(error));
    for (const char* name : {".16pf-Ab12Cd.part", ".16pf-Ab12Cd.part-journal", ".16pf-x9Y8z7.part"}) {
      QFile f(folder.file("backup/") + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("left over");
    }
    QFile other(folder.file("backup/notes.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    if (restore) {
      QCOMPARE(backup::restoreDatabase(kept).status, backup::RestoreResult::Status::Restored);
    } else {
      QVERIFY2(backup::backupDatabase(folder.file("backup/again.mdb"), &error), qPrintable(error));
    }
    const QStringList left = filesIn(folder.file("backup"));
    QVERIFY2(left.filter(".part").isEmpty(), qPrintable(left.join(' ')));
    QVERIFY(left.contains("notes.txt") && left.contains("16pf-20260101-080000.mdb"));
  }
};

int main(int argc, char** argv) {
  if (argc > 3 && qstrcmp(argv[1], "--child") == 0) return childMain(argc, argv);
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
  QApplication app(argc, argv);
  initApplication();
  TestDataFile tc;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&tc, argc, argv);
}

#include "tst_datafile.moc"
