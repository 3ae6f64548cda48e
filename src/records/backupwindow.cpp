/*
 * Builds a fixed-size window around the backup panel, which does all the work, and adds an exit
 * button that unloads the window.
 */
#include "records/backupwindow.h"

#include <QPushButton>

#include "common/controls.h"
#include "common/units.h"
#include "records/backuppanel.h"

namespace pf16 {

BackupWindow::BackupWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("数据备份"));
  setFrame(Border::FixedSingle, false, false);
  setClientSizeTwips(6315, 4230);
  setCentredOnScreen(true);

  dataBackup1_ = new BackupPanel(this);
  // The panel ends at 240 + 3360 = 3600 twips, exactly where the exit button begins.
  dataBackup1_->setGeometry(pxRect(120, 240, 5985, 3360));

  QPushButton* command1 = ui::button(this, QStringLiteral("Command1"), QStringLiteral("退   出"),
                                     4920, 3600, 1095, 375);
  connect(command1, &QPushButton::clicked, this, [this] { Forms::unload(this); });
}

}  // namespace pf16
