// The backup window: backing up and restoring 16pf.mdb while other
// connections hold it open, refusing files that are no backup, and the
// safety copy taken before a restore.
#include <sqlite3.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include "app/mainwindow.h"
#include "common/database.h"
#include "common/types.h"
#include "common/units.h"
#include "records/backup.h"
#include "records/backuppanel.h"
#include "records/backupwindow.h"
#include "records/recordbrowser.h"
#include "records_support.h"
#include "testenv.h"

using namespace pf16;

namespace {

// Appends n records whose fields hold "<field><tag><row>".
void addRecords(const QString& path, int n, const QString& tag,
                const QStringList& fields = testRecordFields()) {
  // A QVERIFY that fails in a helper returns from the helper alone: the running test is marked as
  // failed, but its next line is still executed.
  db::Connection c(path);
  QVERIFY2(c.ok(), qPrintable(c.error()));
  QStringList marks;
  // One placeholder per field, so three fields give "?, ?, ?". The field names have to be pasted
  // into the SQL text, because SQL can bind values but not column names.
  for (int i = 0; i < fields.size(); ++i) marks << "?";
  const QString sql = QString("INSERT INTO 用户信息 (%1) VALUES (%2)")
                          .arg(fields.join(", "), marks.join(", "));
  QVERIFY(c.transaction([&] {
    for (int r = 0; r < n; ++r) {
      QVariantList v;
      // Field 姓名 with tag "a" gives "姓名a0" in row 0 and "姓名a29" in row 29. Tests rely on this to
      // tell which batch a record came from, so a different tag per batch is needed.
      for (const QString& f : fields) v << f + tag + QString::number(r);
      if (!c.exec(sql, v)) return false;
    }
    return true;
  }));
}

// Every record and item of a database file, one text per row, in table order.
QStringList dump(const QString& path) {
  db::Connection c(path);
  // A failure comes back as a one-entry list holding the reason. Compared with the dump of a
  // readable file it differs, and the comparison prints why.
  if (!c.ok()) return {"cannot open " + c.error()};
  QStringList rows;
  // The record table comes first, then the item table. restoreTakesOnlyTheRecords slices the list
  // by position and depends on this order.
  for (const QString& table : {kRecordTable, kItemTable}) {
    const QStringList fields = table == kRecordTable ? testRecordFields() : testItemFields();
    // The fields are named instead of using SELECT *, so an extra column in a prepared file does
    // not show up and its dump can equal that of the restored database. Ordering by rowid makes
    // two dumps comparable entry by entry.
    auto q = c.exec(QString("SELECT %1 FROM %2 ORDER BY rowid").arg(fields.join(", "), table));
    if (!q) return {"cannot read " + table};
    while (q->next()) {
      QStringList v;
      for (int i = 0; i < q->record().count(); ++i) v << q->value(i).toString();
      rows << table + ":" + v.join("|");
    }
  }
  return rows;
}

// What makes up a database file besides its rows: every table, field,
// index, view and trigger as its SQL, and the page size.
QStringList schemaOf(const QString& path) {
  db::Connection c(path);
  if (!c.ok()) return {"cannot open " + c.error()};
  QStringList out;
  // Sorting by type and name makes the result independent of the order in which the objects were
  // created. The SQL is compared as text, so even a difference in spacing between two definitions
  // counts.
  auto q = c.exec("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
  if (!q) return {"cannot read the schema"};
  while (q->next())
    out << QStringList{q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                       q->value(3).toString()}
               .join(" | ");
  // The page size is not part of sqlite_master and has to be asked for separately. The "other page
  // size" row of restoreTakesOnlyTheRecords depends on it.
  out << "page_size " + c.scalar("PRAGMA page_size").value_or(QVariant()).toString();
  return out;
}

int recordCount(const QString& path) {
  db::Connection c(path);
  // A count that cannot be read gives -1, which keeps a failed query apart from an empty table,
  // whose count is 0.
  return c.scalar("SELECT count(*) FROM 用户信息").value_or(-1).toInt();
}

// The journal mode written in a database file's header (1 rollback, 2 WAL).
int headerVersion(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  // The header is read as plain bytes, without SQLite, so the check itself cannot create side
  // files or alter the journal mode. A file shorter than 20 bytes gives -1, like one that cannot
  // be opened.
  const QByteArray h = f.read(20);
  return h.size() == 20 ? int(h.at(18)) : -1;
}

QStringList filesIn(const QString& dir) {
  // Hidden files are included so that leftovers under a dot name are noticed too. The list is
  // sorted by name, and a folder that does not exist gives an empty list.
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList allFiles(const QString& root) {
  QStringList out;
  // Collects names, not contents: the entries directly in the root, folders included, plus the
  // files in backup/. If "backup" is itself a file, as in restoreFailureChangesNothing, it is
  // listed as an entry and contributes nothing further.
  const QDir d(root);
  for (const QString& f : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
    out << f;
  if (d.exists("backup"))
    for (const QString& f : filesIn(d.filePath("backup"))) out << "backup/" + f;
  return out;
}

// Raw SQL on a new or existing SQLite file, for the fixtures.
bool runSql(const QString& path, const QString& sql) {
  // sqlite3_exec runs a whole script of statements separated by semicolons, and an empty script
  // succeeds without doing anything. The handle is closed on both paths, because sqlite3_open can
  // hand one out even when it fails.
  sqlite3* h = nullptr;
  const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &h) == SQLITE_OK &&
                  sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(h);
  return ok;
}

QString dataSql(const QString& name) {
  QFile f(test::dataDir() + "/" + name);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
QString schemaSql() { return dataSql("schema.sql"); }

// Overwrites `length` bytes of a file at `offset` with a pattern.
bool damage(const QString& path, qint64 offset, qint64 length) {
  // ReadWrite keeps the bytes around the damaged range. WriteOnly would cut the file to zero
  // length on opening, and the test would then meet a different kind of broken file.
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite) || !f.seek(offset)) return false;
  return f.write(QByteArray(int(length), char(0x5a))) == length;
}

// Matches "16pf-", eight digits, a dash, six digits and ".mdb". It is anchored at both ends, so
// filtering a folder listing with it picks out the safety copies and passes over names such as
// "saved.mdb".
const QRegularExpression kProposedName("^16pf-\\d{8}-\\d{6}\\.mdb$");

// The window with its panel, shown as the main window shows it.
BackupWindow* showWindow() {
  BackupWindow* w = Forms::get<BackupWindow>();
  Forms::showModeless(w);
  return w;
}

// Answers the file dialogs and records what they were asked.
// A dialog with no answer queued is cancelled, unless `answer` is set.
struct FileDialogs {
  // Holds the requests in the order the dialogs came up. A request is recorded before it is
  // answered, so cancelled dialogs are in the list too.
  QList<dialogs::FileRequest> asked;
  std::deque<std::optional<QString>> answers;
  std::function<std::optional<QString>(const dialogs::FileRequest&)> answer;
  FileDialogs() {
    dialogs::setFileResponder([this](const dialogs::FileRequest& r) -> std::optional<QString> {
      asked << r;
      // The callback takes precedence over the queue. It is meant for answers that depend on the
      // request or need files put in place while the dialog is open; fixed paths go into `answers`
      // before the click.
      if (answer) return answer(r);
      if (answers.empty()) return std::nullopt;
      auto a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  // The installed responder captures `this`, so it has to be removed before the object is gone.
  // Otherwise a later dialog would call into a destroyed object.
  ~FileDialogs() { dialogs::setFileResponder(nullptr); }
};

}  // namespace

// The tests share no state: each slot sets up its own ProgramFolder, and those that meet dialogs
// also their own MessageBoxes and FileDialogs. Answers have to be queued before the click, because
// the results are checked straight after it. Dumps and file lists taken before and after then show
// what the click changed.
class TestBackup : public QObject {
  Q_OBJECT
 private slots:
  void windowDesign() {
    test::ProgramFolder folder;
    BackupWindow* w = showWindow();
    QCOMPARE(w->objectName(), QString("formzyl15"));
    QCOMPARE(w->windowTitle(), QString("数据备份"));
    QCOMPARE(w->size(), pxSize(6315, 4230));
    // Equal minimum and maximum sizes mean that the window cannot be resized, which the fixed
    // positions checked below depend on.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    auto* panel = test::ctl<BackupPanel>(w, "DataBackup1");
    QVERIFY(panel);
    QCOMPARE(panel->geometry(), pxRect(120, 240, 5985, 3360));
    auto* exit = test::ctl<QPushButton>(w, "Command1");
    QVERIFY(exit);
    QCOMPARE(exit->text(), QString("退   出"));
    QCOMPARE(exit->geometry(), pxRect(4920, 3600, 1095, 375));
    QCOMPARE(test::ctl<QPushButton>(panel, "BackupButton")->text(), QString("备份数据"));
    QCOMPARE(test::ctl<QPushButton>(panel, "RestoreButton")->text(), QString("恢复数据"));
    QCOMPARE(test::ctl<QLabel>(panel, "DatabaseLabel")->text(),
             QDir::toNativeSeparators(folder.databasePath()));
    // Everything of the panel lies inside its area.
    for (QWidget* c : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      QVERIFY2(panel->rect().contains(c->geometry()), qPrintable(c->objectName()));
    // Without the variable PF16_PNG the test writes no picture; with it, the window is saved to
    // the path the variable holds.
    if (qEnvironmentVariableIsSet("PF16_PNG")) test::savePng(w, qEnvironmentVariable("PF16_PNG"));
  }

  void singleInstanceAndExit_data() {
    QTest::addColumn<bool>("byCloseBox");
    QTest::newRow("退   出") << false;
    QTest::newRow("close box") << true;
  }
  void singleInstanceAndExit() {
    QFETCH(bool, byCloseBox);
    test::ProgramFolder folder;
    BackupWindow* w = showWindow();
    QPointer<BackupPanel> panel = w->dataBackup();
    // The dynamic property tags this one panel object. Comparing addresses would not be enough to
    // recognise a new panel, because a new object can be placed at the address of a deleted one.
    panel->setProperty("mark", 1);
    w->hide();
    // Shown again while loaded: the same window with the same panel.
    QCOMPARE(showWindow(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->dataBackup()->property("mark").toInt(), 1);

    if (byCloseBox)
      w->close();
    else
      test::click(w, "Command1");
    QVERIFY(!Forms::isLoaded<BackupWindow>());
    // The form counts as unloaded right after the close, while the panel's deletion is checked
    // only once pending work has settled. The QPointer turns null by itself when the panel is
    // destroyed.
    test::settle();
    QVERIFY(panel.isNull());
    // The next showing loads it anew, with a new panel.
    BackupWindow* again = showWindow();
    QVERIFY(!again->dataBackup()->property("mark").isValid());
  }

  // "数据备份" and "数据恢复" of the main window show the same window,
  // modeless; the second brings forward the window as it is.
  void menuItemsShowSameWindow_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("备份 then 恢复") << "backup" << "restore";
    QTest::newRow("恢复 then 备份") << "restore" << "backup";
  }
  void menuItemsShowSameWindow() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    test::ProgramFolder folder;
    auto* m = Forms::get<app::MainWindow>();
    Forms::showModeless(m);
    // The data columns hold the object names of the two menu actions. Both orders are run, because
    // either action may be the one that first loads the window.
    auto* a = m->findChild<QAction*>(first);
    auto* b = m->findChild<QAction*>(second);
    QVERIFY(a && b);
    a->trigger();
    BackupWindow* w = Forms::peek<BackupWindow>();
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->isModal());
    QVERIFY(!w->parentWidget());
    QCOMPARE(Forms::modalDepth(), 0);
    w->dataBackup()->setProperty("mark", 1);
    // With the window hidden, the second action has to show it again for the test to pass. The
    // unchanged mark then proves that it did not load a fresh panel.
    w->hide();
    b->trigger();
    QCOMPARE(Forms::peek<BackupWindow>(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->dataBackup()->property("mark").toInt(), 1);
    QVERIFY(m->isVisible() && m->isEnabled());
  }

  // A backup taken while another connection is in the middle of a read holds
  // exactly the saved records, as one file of its own in the backup folder.
  void backupWhileFileIsHeldOpen_data() {
    QTest::addColumn<QString>("answer");  // "" takes the proposed file
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("existing");   // a file is there already
    QTest::newRow("proposed") << "" << "" << false;
    QTest::newRow("no suffix") << "mine" << "mine.mdb" << false;
    QTest::newRow("replaces file") << "old.mdb" << "old.mdb" << true;
  }
  void backupWhileFileIsHeldOpen() {
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QFETCH(bool, existing);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    addRecords(folder.databasePath(), 40, "a");
    const QStringList saved = dump(folder.databasePath());
    const QString backups = folder.file("backup");
    QVERIFY(!QDir(backups).exists());

    db::Connection holder;
    // Fetching one row and stopping leaves the SELECT unfinished, so the holder's read is still
    // under way while the backup runs.
    auto reading = holder.exec("SELECT * FROM 用户信息");
    QVERIFY(reading && reading->next());

    // A callback is needed here instead of a queued path: the first row returns whatever file the
    // request proposes, and the last one must place its old file after the click has created the
    // folder.
    files.answer = [&](const dialogs::FileRequest& r) -> std::optional<QString> {
      if (answer.isEmpty()) return r.directory;
      // The folder is there once the dialog opens.
      if (existing) {
        QFile f(QDir(backups).filePath(expected));
        if (!f.open(QIODevice::WriteOnly) || f.write("old content") <= 0) return std::nullopt;
        // SQLite looks for a "-wal" file beside a database by its name. The old file therefore
        // gets one, and the folder listing after the backup shows that it went together with the
        // file it belonged to.
        QFile wal(f.fileName() + "-wal");
        if (!wal.open(QIODevice::WriteOnly)) return std::nullopt;
      }
      // For "mine" the dialog's answer has no suffix, yet the copy is expected at "mine.mdb":
      // adding the suffix is left to the program, not to the dialog.
      return QDir(backups).filePath(answer);
    };
    test::click(showWindow()->dataBackup(), "BackupButton");

    QCOMPARE(files.asked.size(), 1);
    const dialogs::FileRequest& asked = files.asked.constFirst();
    QCOMPARE(asked.kind, dialogs::FileRequest::Kind::Save);
    // For a save request `directory` holds the full proposed file path. For the open request in
    // cancelledDialogsDoNothing it holds just the folder.
    const QFileInfo proposed(asked.directory);
    QCOMPARE(proposed.absolutePath(), QFileInfo(backups).absoluteFilePath());
    QVERIFY2(kProposedName.match(proposed.fileName()).hasMatch(), qPrintable(asked.directory));
    // The folder did not exist before the click, as checked above, so the backup command has
    // created it.
    QVERIFY(QFileInfo(backups).isDir());

    const QString copy =
        QDir(backups).filePath(expected.isEmpty() ? proposed.fileName() : expected);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QString("信息"));
    QCOMPARE(boxes.shown().at(0).text, "数据已备份到：\n" + QDir::toNativeSeparators(copy));
    // One file, no side files, no leftovers of the work.
    QCOMPARE(filesIn(backups), QStringList{QFileInfo(copy).fileName()});
    // Version 1 means that the copy is in rollback-journal mode and can be read without a "-wal"
    // file, which makes the single file complete in itself.
    QCOMPARE(headerVersion(copy), 1);
    QCOMPARE(backup::checkBackupFile(copy), QString());
    QCOMPARE(dump(copy), saved);
    // The reader went on undisturbed.
    int rest = 1;
    while (reading->next()) ++rest;
    // The count starts at 1 for the row fetched before the click, so 39 more rows have to follow.
    // Fewer would mean that the backup cut the open read short.
    QCOMPARE(rest, 40);
  }

  void backupFailureLeavesNoFile_data() {
    QTest::addColumn<QString>("target");  // relative to the program folder
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing folder") << "nowhere/x.mdb" << true << "不存在";
    QTest::newRow("a folder") << "backup/dir.mdb" << true << "是一个文件夹";
    QTest::newRow("the database itself") << "16pf.mdb" << true << "正在使用的数据库文件本身";
    QTest::newRow("no database") << "backup/x.mdb" << false << "16pf.mdb";
  }
  void backupFailureLeavesNoFile() {
    QFETCH(QString, target);
    QFETCH(bool, withDatabase);
    QFETCH(QString, message);
    test::ProgramFolder folder(withDatabase);
    test::MessageBoxes boxes;
    FileDialogs files;
    // Creates a folder whose name looks like a backup file, for the "a folder" row. It also makes
    // the backup folder exist before the file list is taken; if the click created it, the lists
    // would differ in every row.
    QVERIFY(QDir().mkpath(folder.file("backup/dir.mdb")));
    const QStringList before = allFiles(folder.path());
    const QStringList saved = withDatabase ? dump(folder.databasePath()) : QStringList();
    files.answers.push_back(folder.file(target));
    test::click(showWindow()->dataBackup(), "BackupButton");
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().at(0).title, QString("出错信息"));
    QCOMPARE(boxes.shown().at(0).icon, msgbox::Icon::Critical);
    QVERIFY2(boxes.shown().at(0).text.startsWith("数据备份失败，没有生成备份文件。\n"),
             qPrintable(boxes.shown().at(0).text));
    QVERIFY2(boxes.shown().at(0).text.contains(message), qPrintable(boxes.shown().at(0).text));
    // Comparing the names before and after catches a half-written target as well as temporary
    // files left beside it. For the row that names the database itself, the dump below shows that
    // its rows survived.
    QCOMPARE(allFiles(folder.path()), before);
    if (withDatabase) QCOMPARE(dump(folder.databasePath()), saved);
  }

  void cancelledDialogsDoNothing() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    addRecords(folder.databasePath(), 3, "a");
    const QStringList saved = dump(folder.databasePath());
    BackupPanel* panel = showWindow()->dataBackup();
    // No answer is queued, so the responder returns nothing and both dialogs count as cancelled.
    test::click(panel, "BackupButton");
    test::click(panel, "RestoreButton");
    QCOMPARE(files.asked.size(), 2);
    QCOMPARE(files.asked.at(1).kind, dialogs::FileRequest::Kind::Open);
    QCOMPARE(QFileInfo(files.asked.at(1).directory).absoluteFilePath(),
             QFileInfo(folder.file("backup")).absoluteFilePath());
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(filesIn(folder.file("backup")), QStringList());
    QCOMPARE(dump(folder.databasePath()), saved);
  }

  // Backup, change, restore, all while other connections hold the file with
  // unfinished reads: the restore brings back exactly the saved records, the
  // data as it was before goes to a safety copy, each reader keeps its view
  // until its read ends and then sees the restored data.
  void restoreRoundTripWhileFileIsHeldOpen_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
  }
  // Both readers' queries go out of scope before the restore is clicked, while their connections
  // stay open. The restore thus has to replace the data under open connections, one opened before
  // the backup and one after the later changes, and both must then see the result.
  void restoreRoundTripWhileFileIsHeldOpen() {
    QFETCH(bool, confirm);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    const QString live = folder.databasePath();
    addRecords(live, 30, "a");
    const QStringList saved = dump(live);

    // Connections of other windows stay open; their reads have ended.
    db::Connection holder;
    {
      auto early = holder.exec("SELECT * FROM 用户信息");
      QVERIFY(early && early->next());
    }

    const QString copy = folder.file("backup/saved.mdb");
    files.answers.push_back(copy);
    BackupPanel* panel = showWindow()->dataBackup();
    test::click(panel, "BackupButton");
    QCOMPARE(boxes.texts(), QStringList{"数据已备份到：\n" + QDir::toNativeSeparators(copy)});
    // Clearing makes the indexes below start at the restore's own boxes: 0 is the question, 1 the
    // result.
    boxes.clear();

    // The records change after the backup: some deleted, more added.
    {
      db::Connection c;
      QVERIFY(c.exec("DELETE FROM 用户信息 WHERE rowid <= 10"));
    }
    addRecords(live, 25, "b");
    const QStringList changed = dump(live);
    // 30 saved records minus the 10 deleted plus 25 new ones make 45. The count differs from the
    // backup's 30, so a restore that merged or skipped rows would be noticed.
    QCOMPARE(recordCount(live), 45);
    db::Connection other;
    {
      auto late = other.exec("SELECT 姓名 FROM 用户信息 ORDER BY rowid");
      QVERIFY(late && late->next());
    }

    files.answers.push_back(copy);
    // Only the cancelled row queues an answer. In the confirmed row the question is answered by
    // the test boxes' default, which lets the restore go ahead.
    if (!confirm) boxes.answer(msgbox::Result::Cancel);
    test::click(panel, "RestoreButton");
    QCOMPARE(files.asked.last().kind, dialogs::FileRequest::Kind::Open);

    QVERIFY(boxes.shown().size() >= 1);
    const msgbox::Request ask = boxes.shown().at(0);
    QCOMPARE(ask.title, QString("询问"));
    QCOMPARE(ask.buttons, msgbox::Buttons::OkCancel);
    QVERIFY(ask.text.contains(QDir::toNativeSeparators(copy)));
    if (!confirm) {
      QCOMPARE(boxes.shown().size(), 1);
      QCOMPARE(dump(live), changed);
      // The safety copy belongs to a confirmed restore: after a cancel, the folder holds nothing
      // but the backup made earlier.
      QCOMPARE(filesIn(folder.file("backup")), QStringList{"saved.mdb"});
      return;
    }

    QCOMPARE(boxes.shown().size(), 2);
    // The safety copy's name is not known in advance, so it is found by its pattern; "saved.mdb"
    // does not match.
    const QStringList safety = filesIn(folder.file("backup")).filter(kProposedName);
    QCOMPARE(safety.size(), 1);
    const QString safetyPath = folder.file("backup/" + safety.constFirst());
    QCOMPARE(boxes.shown().at(1).title, QString("信息"));
    QCOMPARE(boxes.shown().at(1).text, "数据已恢复。共恢复 30 条记录。\n恢复前的数据另存为：\n" +
                                           QDir::toNativeSeparators(safetyPath));
    QCOMPARE(filesIn(folder.file("backup")), (QStringList{safety.constFirst(), "saved.mdb"}));
    QCOMPARE(dump(safetyPath), changed);
    QCOMPARE(dump(live), saved);
    QCOMPARE(dump(copy), saved);

    // The open connections' next reads see the restored records.
    QCOMPARE(holder.scalar("SELECT count(*) FROM 用户信息")->toInt(), 30);
    QCOMPARE(other.scalar("SELECT count(*) FROM 用户信息")->toInt(), 30);
    // The records a0 to a9 were deleted after the backup, so the smallest name before the restore
    // was "姓名a10". Reading "姓名a0" proves that this connection sees restored rows and not an
    // earlier view.
    QCOMPARE(holder.scalar("SELECT min(姓名) FROM 用户信息")->toString(), QString("姓名a0"));
    // The file stays a rollback-journal database that new connections can write.
    QCOMPARE(holder.scalar("PRAGMA journal_mode")->toString(), QString("delete"));
    addRecords(live, 1, "c");
    QCOMPARE(recordCount(live), 31);
  }

  // A copy of 16pf.mdb taken by hand (a file of the rollback journal, as is
  // one left in WAL mode by an earlier version) restores too, and is left as
  // it was.
  void restoresFromCopyOfDatabaseFile_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("rollback journal") << 1;
    QTest::newRow("WAL") << 2;
  }
  void restoresFromCopyOfDatabaseFile() {
    QFETCH(int, version);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    const QString live = folder.databasePath();
    addRecords(live, 12, "a");
    const QStringList saved = dump(live);
    const QString copy = folder.file("copy.mdb");
    QVERIFY(QFile::copy(live, copy));
    if (version == 2) {
      // Setting WAL mode through SQLite writes version 2 into the copy's header. Closing the last
      // connection then folds the log back into the file and removes it, so the copy is again a
      // single file.
      sqlite3* h = nullptr;
      QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &h), SQLITE_OK);
      QCOMPARE(sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(h);
    }
    QCOMPARE(headerVersion(copy), version);
    // The exact bytes are kept, because comparing rows would miss a changed header, such as a WAL
    // copy switched to the rollback journal by the restore.
    const QByteArray bytes = [&] {
      QFile f(copy);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    addRecords(live, 3, "b");
    files.answers.push_back(copy);
    test::click(showWindow()->dataBackup(), "RestoreButton");
    QCOMPARE(boxes.shown().size(), 2);
    QVERIFY2(boxes.shown().at(1).text.startsWith("数据已恢复。"), qPrintable(boxes.texts().join('/')));
    QCOMPARE(dump(live), saved);
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);
    // Reading a database in WAL mode normally creates "-wal" and "-shm" files beside it. The
    // filter on "copy" would catch them if they were left behind.
    QCOMPARE(allFiles(folder.path()).filter("copy"), QStringList{"copy.mdb"});
  }

  // A file that is no backup is refused before anything is asked or copied.
  void refusesFileThatIsNoBackup_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text file") << "text" << "这不是数据库文件";
    // SQLite takes a file of zero length for an empty database, so the refusal names a missing
    // table and does not say that this is no database.
    QTest::newRow("empty file") << "empty" << "缺少数据表 个性因素";
    QTest::newRow("damaged page") << "damaged" << "文件已损坏";
    QTest::newRow("cut short") << "truncated" << "文件已损坏";
    QTest::newRow("other tables") << "other" << "缺少数据表 个性因素";
    QTest::newRow("items only") << "items" << "缺少数据表 用户信息";
    // Both missing fields are named in one message, joined by "、", so the check may not stop at
    // the first one it misses.
    QTest::newRow("field missing") << "field" << "数据表 用户信息 缺少字段 测试日期、编号";
    QTest::newRow("item field missing") << "itemfield" << "数据表 个性因素 缺少字段 题型";
    // The view offers the record fields under their right names, and a SELECT on it would work. It
    // must be refused all the same, because only a real table counts.
    QTest::newRow("view, not table") << "view" << "缺少数据表 用户信息";
    QTest::newRow("missing file") << "missing" << "文件不存在";
    QTest::newRow("the database itself") << "live" << "这是正在使用的数据库文件本身";
  }
  void refusesFileThatIsNoBackup() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    const QString live = folder.databasePath();
    addRecords(live, 60, "a");

    QString file = folder.file("chosen.mdb");
    const QString items =
        "CREATE TABLE 个性因素 (题号 INTEGER, 题目 TEXT, 答案一 TEXT, 答案二 TEXT, 答案三 TEXT, "
        "答案 TEXT, 题型 INTEGER);";
    if (kind == "text") {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QString("姓名,性别\n张三,男\n").repeated(200).toUtf8());
    } else if (kind == "empty") {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == "damaged" || kind == "truncated") {
      QString error;
      // The fixture is made by calling the backup function directly. Going through the window
      // would add a message box, and the test expects to see exactly one.
      QVERIFY2(backup::backupDatabase(file, &error), qPrintable(error));
      QCOMPARE(backup::checkBackupFile(file), QString());
      const qint64 size = QFileInfo(file).size();
      // Makes sure that the file reaches well beyond the range damaged below and that cutting it
      // in half removes real pages.
      QVERIFY(size > 8 * 4096);
      // Both kinds leave the first 4096 bytes alone, so the file still begins like a proper
      // database and the damage has to be found further in.
      if (kind == "damaged")
        QVERIFY(damage(file, 4096, 4096));  // the root page of the item bank
      else
        QVERIFY(QFile::resize(file, size / 2));
    } else if (kind == "other") {
      QVERIFY(runSql(file, "CREATE TABLE 记录 (x TEXT); INSERT INTO 记录 VALUES ('1');"));
    } else if (kind == "items") {
      QVERIFY(runSql(file, items));
    } else if (kind == "field") {
      QString schema = schemaSql();
      schema.remove(QRegularExpression("\\s+(测试日期|编号) TEXT,"));
      QVERIFY(runSql(file, schema));
    } else if (kind == "itemfield") {
      QString schema = schemaSql();
      // remove() does nothing when the pattern is not found. Without this check, a changed schema
      // file would turn the case into a test of a complete database.
      QVERIFY(schema.contains(QRegularExpression(",\\s+题型 INTEGER")));
      schema.remove(QRegularExpression(",\\s+题型 INTEGER"));
      QVERIFY(runSql(file, schema));
    } else if (kind == "view") {
      QStringList columns;
      for (const QString& f : testRecordFields()) columns << "'' AS " + f;
      QVERIFY(runSql(file, items + "CREATE VIEW 用户信息 AS SELECT " + columns.join(", ") + ";"));
    } else if (kind == "missing") {
      file = folder.file("gone.mdb");
    } else if (kind == "live") {
      file = live;
    }
    // Taken after the fixture file is in place, so the later comparisons show just what the
    // refused restore did.
    const QStringList saved = dump(live);
    const QStringList before = allFiles(folder.path());

    files.answers.push_back(file);
    test::click(showWindow()->dataBackup(), "RestoreButton");
    QCOMPARE(boxes.shown().size(), 1);
    const msgbox::Request r = boxes.shown().at(0);
    QCOMPARE(r.title, QString("警告"));
    QCOMPARE(r.icon, msgbox::Icon::Warning);
    QCOMPARE(r.text, QDir::toNativeSeparators(file) + "\n不是可用的数据备份文件：" + reason +
                         "。\n当前数据没有改动。");
    QCOMPARE(dump(live), saved);
    QCOMPARE(allFiles(folder.path()), before);
  }

  // A restore that cannot go through leaves the data as it was.
  void restoreFailureChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no safety copy") << "blocked" << "无法建立备份文件夹";
  }
  void restoreFailureChangesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    const QString live = folder.databasePath();
    addRecords(live, 20, "a");
    const QString source = folder.file("source.mdb");
    QString error;
    QVERIFY2(backup::backupDatabase(source, &error), qPrintable(error));
    if (kind == "blocked") {
      // A file where the backup folder should be.
      QFile f(folder.file("backup"));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The source passes the check, so the failure below comes from the blocked safety copy and not
    // from a refused file.
    QCOMPARE(backup::checkBackupFile(source), QString());
    // Gives the database 25 records against the 20 in the source. A restore that went on without
    // its safety copy would show in the dump.
    addRecords(live, 5, "b");
    const QStringList saved = dump(live);
    const QStringList before = allFiles(folder.path());

    files.answers.push_back(source);
    test::click(showWindow()->dataBackup(), "RestoreButton");
    QCOMPARE(boxes.shown().size(), 2);  // the question, then the failure
    const msgbox::Request r = boxes.shown().at(1);
    QCOMPARE(r.title, QString("出错信息"));
    QVERIFY2(r.text.startsWith("数据恢复失败，当前数据没有改动。\n"), qPrintable(r.text));
    QVERIFY2(r.text.contains(message), qPrintable(r.text));
    QCOMPARE(dump(live), saved);
    QCOMPARE(allFiles(folder.path()), before);
  }

  // A backup prepared elsewhere that carries things of its own: the restore
  // brings back its items and records and nothing else, the file ends with
  // the schema the build writes, and the next saved test adds its one row.
  void restoreTakesOnlyTheRecords_data() {
    QTest::addColumn<QString>("before");  // SQL ahead of the schema
    QTest::addColumn<QString>("field");   // a field of 用户信息 beyond ours
    QTest::addColumn<QString>("after");   // SQL once the rows are in
    QTest::newRow("trigger") << "" << ""
                             << "CREATE TRIGGER 只留一条 AFTER INSERT ON 用户信息 BEGIN "
                                "DELETE FROM 用户信息 WHERE rowid <> new.rowid; END;";
    QTest::newRow("view") << "" << ""
                          << "CREATE VIEW 男性 AS SELECT * FROM 用户信息 WHERE 性别 = '男';";
    QTest::newRow("extra NOT NULL field") << "" << "备注 TEXT NOT NULL" << "";
    QTest::newRow("extra table") << "" << ""
                                 << "CREATE TABLE 记录 (x TEXT); INSERT INTO 记录 VALUES ('1');";
    // Record 3 gets the name 张三, the same one the test saved at the end carries. If the unique
    // index came along with the restore, that save would be rejected.
    QTest::newRow("unique index") << "" << ""
                                  << "UPDATE 用户信息 SET 姓名 = '张三' WHERE rowid = 3;"
                                     "CREATE UNIQUE INDEX 一人一条 ON 用户信息 (姓名);";
    // The page size has to be set ahead of the schema, because it takes effect on a database that
    // has no content yet.
    QTest::newRow("other page size") << "PRAGMA page_size=1024;" << "" << "";
    QTest::newRow("former statistics index") << "" << "" << test::formerStatisticsIndexScript();
  }
  void restoreTakesOnlyTheRecords() {
    QFETCH(QString, before);
    QFETCH(QString, field);
    QFETCH(QString, after);
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    const QString live = folder.databasePath();
    addRecords(live, 4, "live");

    const QString file = folder.file("prepared.mdb");
    QString schema = schemaSql();
    QStringList fields = testRecordFields();
    if (!field.isEmpty()) {
      const QString last = fields.constLast() + " TEXT";
      // The text must occur exactly once, since replace() changes every match and would otherwise
      // add the new field in several places.
      QCOMPARE(schema.count(last), 1);
      schema.replace(last, last + ",\n  " + field);
      // Takes the first word of the definition, "备注" from "备注 TEXT NOT NULL", so that addRecords
      // fills this column too. Without a value, the NOT NULL rule would reject the rows.
      fields << field.section(' ', 0, 0);
    }
    // The suffix added to each item's text sets the file's items apart from those already in the
    // live database, so the dump shows whether the items were restored as well.
    QVERIFY(runSql(file, before + schema + dataSql("items.sql") +
                             "UPDATE 个性因素 SET 题目 = 题目 || '（备份）';"));
    addRecords(file, 7, "k", fields);
    // Runs after the rows are in. The trigger, for one, deletes the other records on each insert
    // and would leave one of the seven if it existed earlier.
    QVERIFY(runSql(file, after));
    const QStringList restored = dump(file);
    QCOMPARE(restored.filter(QRegularExpression("^用户信息:")).size(), 7);
    QVERIFY(restored.last().contains("（备份）"));

    files.answers.push_back(file);
    test::click(showWindow()->dataBackup(), "RestoreButton");
    QCOMPARE(boxes.shown().size(), 2);
    QCOMPARE(dump(live), restored);
    // A freshly built database serves as the reference for the schema, so the expected SQL is not
    // repeated in the test.
    const QString built = folder.file("built.mdb");
    QVERIFY(test::makeDatabase(built));
    QCOMPARE(schemaOf(live), schemaOf(built));
    const QStringList safety = filesIn(folder.file("backup")).filter(kProposedName);
    QCOMPARE(safety.size(), 1);
    QCOMPARE(boxes.shown().at(1).title, QString("信息"));
    QCOMPARE(boxes.shown().at(1).text,
             "数据已恢复。共恢复 7 条记录。\n恢复前的数据另存为：\n" +
                 QDir::toNativeSeparators(folder.file("backup/" + safety.constFirst())));

    QVERIFY(test::saveThroughReport(test::Intake{}, test::repeated("10", kFactorCount)));
    const QStringList now = dump(live);
    QCOMPARE(now.size(), restored.size() + 1);
    // Entries 0 to 6 are the seven restored records, the new one follows at 7 in rowid order, and
    // the items that began at 7 now begin at 8. A trigger carried over by the restore would have
    // removed the first seven here.
    QCOMPARE(now.mid(0, 7), restored.mid(0, 7));
    QVERIFY2(now.at(7).startsWith("用户信息:张三|男|30|"), qPrintable(now.at(7)));
    QCOMPARE(now.mid(8), restored.mid(7));
    QCOMPARE(schemaOf(live), schemaOf(built));
  }

  // The record browser stays open through a restore: its shown record is
  // no longer in the file, and "删除记录" removes no restored record in
  // its place; after a move it shows and deletes the restored records.
  void browserOpenDuringRestore() {
    test::ProgramFolder folder;
    test::MessageBoxes boxes;
    FileDialogs files;
    const QString live = folder.databasePath();
    addRecords(live, 2, "old");
    const QString copy = folder.file("backup/old.mdb");
    // The backup function is called without the window here, so the folder, which the backup
    // command otherwise creates, has to be made first.
    QVERIFY(backup::makeFolder());
    QString error;
    QVERIFY2(backup::backupDatabase(copy, &error), qPrintable(error));
    {
      db::Connection c;
      QVERIFY(c.exec("DELETE FROM 用户信息"));
    }
    addRecords(live, 3, "new");
    RecordBrowser* browser = test::showBrowser();
    // Moves the browser to the second record, "姓名new1". The restored data has no such record,
    // though it does have two rows of its own that must not be deleted in its place.
    test::click(browser, "Command7");
    QCOMPARE(test::caption(browser, kPersonalDataLabelFirst), QString("姓名new1"));

    files.answers.push_back(copy);
    test::click(showWindow()->dataBackup(), "RestoreButton");
    QVERIFY2(boxes.texts().last().startsWith("数据已恢复。"), qPrintable(boxes.texts().join('/')));
    QCOMPARE(test::storedValues("姓名"), (QStringList{"姓名old0", "姓名old1"}));

    boxes.clear();
    test::click(browser, "Command6");
    QCOMPARE(boxes.shown().size(), 2);  // the question, then the refusal
    QCOMPARE(boxes.shown().last().title, QString("出错信息"));
    QVERIFY2(boxes.texts().last().startsWith("这条记录没有删除。"), qPrintable(boxes.texts().last()));
    QCOMPARE(test::storedValues("姓名"), (QStringList{"姓名old0", "姓名old1"}));

    // Moving loads a record from the restored file, so the deletion that follows applies to
    // "姓名old0", which exists, and leaves "姓名old1".
    test::click(browser, "Command1");
    QCOMPARE(test::caption(browser, kPersonalDataLabelFirst), QString("姓名old0"));
    test::click(browser, "Command6");
    QCOMPARE(test::storedValues("姓名"), QStringList{"姓名old1"});
  }
};

// The test class is declared in this source file, so the moc output has to be included after it.
// Without that, the meta-object code behind Q_OBJECT and the test slots would be missing at link
// time.
PF16_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
