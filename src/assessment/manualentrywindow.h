#pragma once
// Manual raw-score entry: the counsellor types the 16 raw scores counted by
// hand with the scoring templates.
#include <QString>
#include <array>

#include "common/form.h"
#include "common/types.h"

class QLineEdit;

namespace pf16 {

class ManualEntryWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl22"};
  ManualEntryWindow();
  void load() override;

  // RawScoreLimits: the highest raw score each box accepts.
  static int rawScoreLimit(int factor);
  // The key filter's message for a box of this maximum.
  static QString keyFilterMessage(int maximum);
  // A box's text passes when it is one or more digits and not above the maximum.
  static bool passes(const QString& text, int maximum);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The characters typed into box i, replacing its selection: passes or warns.
  bool acceptTyped(int i, const QString& typed);
  void onOk();
  void onExit();

  std::array<QLineEdit*, kFactorCount> boxes_{};
};

}  // namespace pf16
