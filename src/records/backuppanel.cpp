/*
 * Runs backup and restore from two buttons, doing the dialogs and messages here and leaving the
 * file work to the backup functions. Each run goes from a file dialog to a call under a wait
 * cursor and then to one message box with the outcome; a cancelled dialog ends it silently.
 * Restoring has two more stages in between: the chosen file is checked, and the user has to
 * confirm that the current data will be replaced. The panel keeps no state between runs, so either
 * action can be started at any time and in any order.
 */
#include "records/backuppanel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "common/appinfo.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/dialogs.h"
#include "common/msgbox.h"
#include "records/backup.h"

namespace pf16 {

namespace {

// The list is built on the first call and shared afterwards, so the save and the open dialog offer
// the same two filters.
const QStringList& fileFilters() {
  static const QStringList f = {QStringLiteral("数据备份文件 (*.mdb)"),
                                QStringLiteral("所有文件 (*)")};
  return f;
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The backup folder when it is there, else the program's folder.
QString startFolder() {
  return QFileInfo(backup::folder()).isDir() ? backup::folder() : programFolder();
}

// A wait cursor while the file is copied.
struct BusyCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to
  // a scope keeps it balanced on every way out of the block.
  BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

BackupPanel::BackupPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DataBackup1"));

  QGroupBox* frame = ui::frame(this, QStringLiteral("DatabaseFrame"),
                               QStringLiteral("数据库文件"), 0, 0, 5985, 1095);
  ui::label(frame, QStringLiteral("DatabaseLabel"), native(db::databasePath()), 240, 360, 5505,
            615);

  backupButton_ = ui::button(this, QStringLiteral("BackupButton"), QStringLiteral("备份数据"), 240,
                             1440, 1335, 495);
  ui::label(this, QStringLiteral("BackupNote"),
            QStringLiteral("把当前的全部数据另存为一个备份文件。"), 1800, 1590, 4065, 255);
  restoreButton_ = ui::button(this, QStringLiteral("RestoreButton"), QStringLiteral("恢复数据"),
                              240, 2400, 1335, 495);
  ui::label(this, QStringLiteral("RestoreNote"),
            QStringLiteral("用以前的备份文件替换当前的全部数据。恢复之前，当前数据会先自动备份。"),
            1800, 2460, 4065, 615);

  connect(backupButton_, &QPushButton::clicked, this, &BackupPanel::backUp);
  connect(restoreButton_, &QPushButton::clicked, this, &BackupPanel::restore);
}

void BackupPanel::backUp() {
  // The result is not needed: if the folder cannot be made, startFolder() falls back to the
  // program's folder and the dialog still opens.
  backup::makeFolder();
  dialogs::FileRequest request;
  request.title = QStringLiteral("备份数据");
  // Unlike in restore(), the path ends in a file name, for example backup/16pf-20240305-140709.mdb
  // for 5 March 2024, 14:07:09.
  request.directory =
      QDir(startFolder()).filePath(backup::proposedName(QDateTime::currentDateTime()));
  request.filters = fileFilters();
  const auto chosen = dialogs::saveFile(request);
  if (!chosen || chosen->isEmpty()) return;
  QString target = *chosen;
  // A name typed without an extension gets one: "data" becomes "data.mdb", while "data.bak" stays
  // as typed.
  if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".mdb");

  QString error;
  bool ok;
  {
    // The inner block ends before the message box opens, so the user answers it with the normal
    // cursor.
    BusyCursor busy;
    ok = backup::backupDatabase(target, &error);
  }
  if (ok)
    msgbox::show(QStringLiteral("数据已备份到：\n%1").arg(native(target)), msgbox::Icon::Information,
                 msgbox::Buttons::Ok, QStringLiteral("信息"));
  else
    msgbox::show(QStringLiteral("数据备份失败，没有生成备份文件。\n%1").arg(error),
                 msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
}

void BackupPanel::restore() {
  dialogs::FileRequest request;
  request.title = QStringLiteral("恢复数据");
  request.directory = startFolder();
  request.filters = fileFilters();
  const auto chosen = dialogs::openFile(request);
  if (!chosen || chosen->isEmpty()) return;
  const QString file = *chosen;

  // Shared by the check made before the question and by a Refused result of the restore itself, so
  // both read the same to the user.
  auto refuse = [&](const QString& why) {
    msgbox::show(
        QStringLiteral("%1\n不是可用的数据备份文件：%2。\n当前数据没有改动。").arg(native(file), why),
        msgbox::Icon::Warning, msgbox::Buttons::Ok, QStringLiteral("警告"));
  };
  QString why;
  {
    BusyCursor busy;
    // Checked before the question, so that nobody is asked to confirm a restore from an unusable
    // file. restoreDatabase() checks the file again, as it may have changed while the question was
    // open.
    why = backup::checkBackupFile(file);
  }
  if (!why.isEmpty()) {
    refuse(why);
    return;
  }
  if (msgbox::show(QStringLiteral("用备份文件\n%1\n恢复数据，当前的全部数据将被替换。\n"
                                  "恢复之前，当前数据会先另存为备份。\n是否继续？")
                       .arg(native(file)),
                   msgbox::Icon::Question, msgbox::Buttons::OkCancel,
                   QStringLiteral("询问")) != msgbox::Result::Ok)
    return;

  backup::RestoreResult r;
  {
    BusyCursor busy;
    r = backup::restoreDatabase(file);
  }
  // Refused means the file was rejected, Failed that the restore broke down; in both cases the
  // database is as it was, which is what the two messages promise.
  switch (r.status) {
    case backup::RestoreResult::Status::Restored:
      msgbox::show(QStringLiteral("数据已恢复。共恢复 %1 条记录。\n恢复前的数据另存为：\n%2")
                       .arg(QString::number(r.records), native(r.safetyCopy)),
                   msgbox::Icon::Information, msgbox::Buttons::Ok, QStringLiteral("信息"));
      break;
    case backup::RestoreResult::Status::Refused:
      refuse(r.detail);
      break;
    case backup::RestoreResult::Status::Failed:
      msgbox::show(QStringLiteral("数据恢复失败，当前数据没有改动。\n%1").arg(r.detail),
                   msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
      break;
  }
}

}  // namespace pf16
