#pragma once
#include "common/form.h"

namespace pf16 {

class BackupPanel;

// The backup window: hosts the backup panel DataBackup1 and an exit button.
// Both menu items "数据备份" and "数据恢复" show it.
class BackupWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl15"};
  BackupWindow();

  BackupPanel* dataBackup() const { return dataBackup1_; }

 private:
  BackupPanel* dataBackup1_;
};

}  // namespace pf16
