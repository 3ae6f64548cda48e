#pragma once
// The report window: the report sheet of one test, its conversion to
// standard scores, the composite scores, the save and the end of the test.
#include <QString>
#include <array>
#include <optional>

#include "common/form.h"
#include "report/norms.h"
#include "report/reportsheet.h"

class QLineEdit;
class QPushButton;

namespace pf16 {

void handOverToReport(const std::optional<std::array<QString, kFactorCount>>& rawScores);

class ReportWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl4"};
  ReportWindow();
  void load() override;
  bool queryClose() override;

  report::ReportSheet& sheet() { return sheet_; }

  // The norm procedure of a group on this window's raw-score and
  // standard-score labels. Stops at a raw-score caption that is not a number
  // and gives its factor in *failedFactor; the factors before it stay
  // converted.
  bool applyNormTable(norms::NormGroup group, int* failedFactor = nullptr);
  // SelectNormGroup: the group of the test taker on formzyl2.
  norms::NormGroup selectNormGroup() const;
  // ComputeCompositeScores: the composites from the standard-score labels.
  bool computeCompositeScores();
  // SaveTestRecord: appends the shown result as one row of 用户信息.
  bool saveTestRecord();
  // CloseTestChain, after its question.
  void closeTestChain();

 private:
  friend void handOverToReport(const std::optional<std::array<QString, kFactorCount>>&);
  void calculate();
  void drawProfile();
  void printReport();
  bool askEndTest();

  report::ReportSheet sheet_;
  QLineEdit* testDate_ = nullptr;      // Text44, TestDateText
  QLineEdit* systemNumber_ = nullptr;  // Text46, SystemNumberText
  QPushButton* calc_ = nullptr;        // Command1 计  算
  QPushButton* draw_ = nullptr;        // Command2 画  图
  QPushButton* end_ = nullptr;         // Command3 结  束
  QPushButton* print_ = nullptr;       // Command4 打印报告
  QPushButton* save_ = nullptr;        // Command5 保  存
  QString dataPath_;                   // the database file of Data1
  bool saved_ = false;
};

// HandOverToReport: the personal data of formzyl2 and today's date go into
// the report window (loading it at the first write), then the manual entry's
// raw scores when given, and the window is shown modally. Returns when it has
// gone.
void handOverToReport(const std::optional<std::array<QString, kFactorCount>>& rawScores =
                          std::nullopt);

}  // namespace pf16
