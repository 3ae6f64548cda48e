#pragma once
// The report sheets of the record archive: the record browser formzyl6 and
// print layout 2 ReprintLayout. Both carry the label numbers of the report sheet.
#include "report/reportsheet.h"

namespace pf16::records {

// The sheet of the record browser.
report::SheetDescription browserSheet();
// The sheet of print layout 2.
report::SheetDescription reprintSheet();

}  // namespace pf16::records
