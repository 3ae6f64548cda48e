#pragma once
#include "common/form.h"
#include "report/reportsheet.h"

namespace pf16 {

// Print layout 2: the record browser's sheet on paper. Never shown; each
// print loads it anew, so nothing of an earlier print is on it.
class ReprintLayout : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"Formzyl7"};
  ReprintLayout();
  // Draws the middle line and writes today's date as the report date.
  void load() override;

  report::ReportSheet& sheet() { return sheet_; }

 private:
  report::ReportSheet sheet_;
};

}  // namespace pf16
