#pragma once
#include "common/form.h"

class QPushButton;
class QRadioButton;

namespace pf16 {

// Mode choice: manual scoring (the raw-score entry) or computer scoring
// (the questionnaire).
class ModeChoiceWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl21"};
  ModeChoiceWindow();
  void load() override;

 private:
  void updateOk();
  void onOk();
  void onExit();

  QRadioButton *option1_, *option2_;
  QPushButton* command1_;
};

}  // namespace pf16
