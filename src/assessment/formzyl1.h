#pragma once
#include "common/form.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace pf16 {

// Instructions window: the first window of a test.
class FormZYl1 : public Form {
  Q_OBJECT
 public:
  FormZYl1();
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
