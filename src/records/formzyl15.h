#pragma once
#include "common/form.h"

namespace pf16 {

class BackupPanel;

// The backup window: hosts the backup panel DataBackup1 and an exit button.
// Both menu items "数据备份" and "数据恢复" show it.
class FormZyl15 : public Form {
  Q_OBJECT
 public:
  FormZyl15();

  BackupPanel* dataBackup() const { return dataBackup1_; }

 private:
  BackupPanel* dataBackup1_;
};

}  // namespace pf16
