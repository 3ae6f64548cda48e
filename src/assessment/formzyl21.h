#pragma once
#include "common/form.h"

class QPushButton;
class QRadioButton;

namespace pf16 {

// Mode choice: manual scoring (the raw-score entry) or computer scoring
// (the questionnaire).
class FormZyl21 : public Form {
  Q_OBJECT
 public:
  FormZyl21();
  void load() override;

 private:
  void updateOk();
  void onOk();
  void onExit();

  QRadioButton *option1_, *option2_;
  QPushButton* command1_;
};

}  // namespace pf16
