#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

namespace pf16 {

// DataBackup1 of the backup window: backs up the database file 16pf.mdb of
// the program's folder and restores it from a backup. It needs nothing from
// its window; what it asks and tells goes through the program's dialogs and
// message boxes.
class BackupPanel : public QWidget {
  Q_OBJECT
 public:
  explicit BackupPanel(QWidget* parent = nullptr);

  void backUp();
  void restore();

 private:
  QPushButton* backupButton_;
  QPushButton* restoreButton_;
};

}  // namespace pf16
