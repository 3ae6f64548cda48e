#pragma once
#include "common/form.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace pf16 {

// Instructions window: the first window of a test.
class InstructionsWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formZYl1"};
  InstructionsWindow();
  void load() override;

  // The rules text of Label1.
  static QString rulesText();

 private:
  void onUnderstood();
  void onOk();
  void onExit();

  QLabel* label1_;
  QRadioButton* option1_;
  QPushButton* command1_;
};

}  // namespace pf16
