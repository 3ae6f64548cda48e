/*
 * Offers the two scoring modes and opens the window for the chosen one. load() starts with no
 * choice and a disabled OK button, each toggle of an option runs updateOk(), and onOk() shows the
 * raw-score entry or the questionnaire modally. After the modal window returns this one hides,
 * except when the questionnaire has no usable item bank.
 */
#include "assessment/modechoicewindow.h"

#include "assessment/manualentrywindow.h"
#include "assessment/questionnairewindow.h"
#include "common/controls.h"

namespace pf16 {

ModeChoiceWindow::ModeChoiceWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("16PF人格测验"));
  setFrame(Border::FixedSingle, false, false);
  setClientSizeTwips(4320, 2880);
  setCentredOnScreen(true);

  QGroupBox* f = ui::frame(this, QStringLiteral("Frame1"), QStringLiteral("请选择测试模式"), 480,
                           240, 3360, 1620);
  option1_ = ui::option(f, QStringLiteral("Option1"), QStringLiteral("手工计分汇总法"), 600, 420,
                        2175, 375);
  option2_ = ui::option(f, QStringLiteral("Option2"), QStringLiteral("电脑计分分析法"), 600, 960,
                        2175, 375);
  command1_ = ui::button(this, QStringLiteral("Command1"), QStringLiteral("确 定"), 720, 2160,
                         1095, 375);
  QPushButton* command2 = ui::button(this, QStringLiteral("Command2"), QStringLiteral("退 出"),
                                     2520, 2160, 1095, 375);

  // "确 定" is enabled exactly while a mode is chosen.
  connect(option1_, &QRadioButton::toggled, this, &ModeChoiceWindow::updateOk);
  connect(option2_, &QRadioButton::toggled, this, &ModeChoiceWindow::updateOk);
  connect(command1_, &QPushButton::clicked, this, &ModeChoiceWindow::onOk);
  connect(command2, &QPushButton::clicked, this, &ModeChoiceWindow::onExit);
}

void ModeChoiceWindow::load() {
  command1_->setEnabled(false);
  // A plain setChecked(false) cannot clear the checked button of an exclusive pair, so the helper
  // does it.
  ui::setOptionValue(option1_, false);
  ui::setOptionValue(option2_, false);
}

void ModeChoiceWindow::updateOk() {
  // Changing from one option to the other toggles both; reading both states each time makes the
  // order of the two signals irrelevant.
  command1_->setEnabled(option1_->isChecked() || option2_->isChecked());
}

void ModeChoiceWindow::onOk() {
  // The button is enabled only with an option checked, so the else branch can take the second
  // option for granted.
  if (option1_->isChecked()) {
    Forms::showModal(Forms::get<ManualEntryWindow>());
  } else {
    QuestionnaireWindow* questionnaire = Forms::get<QuestionnaireWindow>();
    if (!questionnaire->opened()) {
      // The item bank cannot be used (the questionnaire said why): the mode
      // choice stays for another choice.
      Forms::unload(questionnaire);
      return;
    }
    Forms::showModal(questionnaire);
  }
  // Whatever way the shown window returned, the mode choice goes.
  hide();
}

void ModeChoiceWindow::onExit() { Forms::unload(this); }

}  // namespace pf16
