/*
 * The constructor fixes the window and builds the contents from the reprint design; load then
 * draws on that finished sheet, so it has to run after construction.
 */
#include "records/reprintlayout.h"

#include "common/dates.h"
#include "records/browsersheets.h"

namespace pf16 {

ReprintLayout::ReprintLayout() : Form(kDesignName) {
  setCaption(QStringLiteral("16PF性格特质测试打印(2)"));
  setFrame(Border::FixedSingle, false, false);
  setClientSizeTwips(11040, 8205);
  setBackColor(Qt::white);
  setPersistentDrawing(true);
  sheet_.build(this, records::reprintSheet());
}

void ReprintLayout::load() {
  sheet_.drawMiddleScoreLine();
  sheet_.setText(1, dates::shortDateText(dates::today()));
}

}  // namespace pf16
