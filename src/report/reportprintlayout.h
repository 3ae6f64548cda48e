#pragma once
// Print layout 1: the report sheet of the report window as it goes on paper.
// Loaded by the first print of a run, never shown, kept until the program
// ends; every print gives it all its values and its curve anew.
#include "common/form.h"
#include "report/reportsheet.h"

namespace pf16 {

class ReportWindow;

namespace report {
// The description of print layout 1.
SheetDescription reportPrintSheet();
}  // namespace report

class ReportPrintLayout : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"Formzyl5"};
  ReportPrintLayout();
  // Draws the middle line, counts the records into the hidden number and
  // writes today's date as the report date.
  void load() override;

  report::ReportSheet& sheet() { return sheet_; }
  // false when the load could not count the records; *error says why.
  bool loaded(QString* error = nullptr) const;

 private:
  report::ReportSheet sheet_;
  QString dataPath_;  // the database file of the layout's data control
  QString loadError_;
};

// PrintReportSheet: copies the report window's result onto print layout 1,
// draws its curve there and prints it on the default printer. A print that
// cannot happen is reported by the common print message; the report window
// stays as it was.
bool printReportSheet(ReportWindow* report);

}  // namespace pf16
