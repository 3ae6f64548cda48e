#pragma once
// The questionnaire: the items of the item bank one at a time, each answer
// scored at once by the item's type and its letter written back.
#include <QSet>

#include "assessment/scoring.h"
#include "common/form.h"

class QLabel;
class QPushButton;
class QStatusBar;

namespace pf16 {

namespace db {
class DataControl;
}

class QuestionnaireWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzyl3"};
  QuestionnaireWindow();
  void load() override;

  // False when the item bank could not be opened or holds no item (the load
  // said why); the window is then not to be shown.
  bool opened() const { return opened_; }
  const scoring::AnswerScores& answerScores() const { return scores_; }
  db::DataControl* data() const { return data_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void answer(QChar letter);
  void back();
  void endTest();
  void showState();

  db::DataControl* data_;
  QLabel *label3_, *label4_, *label8_, *label9_, *label10_;
  QLabel *panel1_, *panel2_;
  QStatusBar* status_;
  QPushButton* back_;
  scoring::AnswerScores scores_{};
  QSet<int> answered_;  // rows answered in this test
  bool opened_ = false;
};

}  // namespace pf16
