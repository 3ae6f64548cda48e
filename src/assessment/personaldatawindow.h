#pragma once
#include "common/form.h"
#include "common/types.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pf16 {

// Personal-data window: the one store of the personal data for a test. It
// stays loaded, hidden, until the test chain unloads it; later windows read
// its controls.
class PersonalDataWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl2"};
  PersonalDataWindow();
  void load() override;

  static const QStringList& siblingList();
  static const QStringList& educationList();
  static const QStringList& occupationList();

  // False when the record count could not be taken at load (a message said why).
  bool systemNumberTaken() const { return systemNumberTaken_; }

  // The values as the controls hold them: sex "男", "女" or empty.
  PersonalData personalData() const;

 private:
  void onSexClicked(QRadioButton* clicked);
  void onOk();
  void onCancel();

  QLineEdit *text1_, *text2_, *text3_, *text6_, *text7_, *text8_;
  QRadioButton *option1_, *option2_;
  QComboBox *combo1_, *combo2_, *combo3_, *combo4_, *combo5_;
  QPushButton* command1_;
  bool systemNumberTaken_ = false;
};

}  // namespace pf16
