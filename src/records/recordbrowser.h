#pragma once
#include <QString>

#include "common/form.h"
#include "report/reportsheet.h"

class QPushButton;

namespace pf16::db {
class DataControl;
}

namespace pf16 {

// The record browser: the stored test records one at a time as report
// sheets, with navigation, the profile, deletion and the reprint.
class RecordBrowser : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl6"};
  RecordBrowser();
  ~RecordBrowser() override;
  // Points Data1 at 16pf.mdb and opens the table at its first row.
  void load() override;

  report::ReportSheet& sheet() { return sheet_; }
  db::DataControl* data() const { return data1_; }

  // The four moves, each after the record-count check.
  void moveFirst();
  void movePrevious();
  void moveNext();
  void moveLast();
  // "删除记录": the shown row, after the question.
  void deleteRecord();
  // "画   图": the profile of the shown row and the middle line.
  void drawProfile();
  // PrintReportSheet: the shown sheet through print layout 2.
  void printReport();

 private:
  // The first steps of a move: the record count of the file, false (after
  // its message) when it is below 1 or the file cannot be read; a browsed
  // set that has no row while the table has is read again; a curve drawn
  // for the row shown goes.
  bool beginMove();
  void setButtons(QPushButton* a, QPushButton* b, bool enabled);
  // "<<<<" or ">>>>".
  void step(bool forward);
  void showOpenError();

  report::ReportSheet sheet_;
  db::DataControl* data1_;
  QPushButton* first_;     // Command1 首  条
  QPushButton* previous_;  // Command5 <<<<
  QPushButton* next_;      // Command7 >>>>
  QPushButton* last_;      // Command8 末  条
};

}  // namespace pf16
