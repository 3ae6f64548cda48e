/*
 * Shows the test rules and lets the user go on only after confirming them. The option button
 * enables the OK button, and OK hides this window and opens the personal data window, provided
 * that window obtained its system number. Hidden is not unloaded: the window stays loaded during
 * the test until some step unloads it.
 */
#include "assessment/instructionswindow.h"

#include "assessment/personaldatawindow.h"
#include "common/controls.h"

namespace pf16 {

QString InstructionsWindow::rulesText() {
  const QChar q('"');
  // One string without line breaks: runs of 27, 23 and 34 spaces separate the rules, so a change
  // of wording, font or label width shifts where each rule starts.
  return QString(4, ' ') +
         QStringLiteral("1:务必请真实表达自己的兴趣和态度,没有必要费时去推敲题目,应当根据你个人的真实"
                        "情况进行选答,通常每分钟可答三至四题,全部测试在一个小时内即可完成.") +
         QString(27, ' ') + QStringLiteral("2:务必请回答每一个测题,不要有遗漏.") + QString(23, ' ') +
         QStringLiteral("3:每一题只能选一个答案.") + QString(34, ' ') +
         QStringLiteral("4:要尽量少选择中性答案,即") + q + QStringLiteral("介于A,C之间") + q +
         QStringLiteral("或") + q + QStringLiteral("不确定") + q + QStringLiteral("等答案.");
}

InstructionsWindow::InstructionsWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("卡特尔性格特质测试须知  "));
  setFrame(Border::FixedSingle, true, false);
  setClientSizeTwips(5760, 3840);
  setCentredOnScreen(true);
  setBackColor(ui::vbColor(0x00E0E0E0));

  QLabel* title = ui::label(this, QStringLiteral("Label2"), QStringLiteral("卡氏16PF性格特质测评"),
                            1440, 180);
  ui::setFont(title, QStringLiteral("楷体_GB2312"), 15.75, true);
  ui::setForeColor(title, ui::rgb(0, 0, 128));

  QGroupBox* frame = ui::frame(this, QStringLiteral("Frame1"), QStringLiteral("注意:"), 240, 720,
                               5280, 2280);
  label1_ = ui::label(frame, QStringLiteral("Label1"), rulesText(), 105, 300, 5070, 1455);
  option1_ = ui::option(frame, QStringLiteral("Option1"), QStringLiteral("我知道了"), 3840, 1860,
                        1215, 300);

  command1_ = ui::button(this, QStringLiteral("Command1"), QStringLiteral("确  定"), 1200, 3240,
                         1095, 375);
  QPushButton* command2 = ui::button(this, QStringLiteral("Command2"), QStringLiteral("退  出"),
                                     3360, 3240, 1095, 375);

  // Qt emits clicked for a user's press and not for setChecked(), so resetting the option by code
  // does not enable OK.
  connect(option1_, &QRadioButton::clicked, this, &InstructionsWindow::onUnderstood);
  connect(command1_, &QPushButton::clicked, this, &InstructionsWindow::onOk);
  connect(command2, &QPushButton::clicked, this, &InstructionsWindow::onExit);
}

// The reset belongs here and not in the constructor, so that each load asks for the confirmation
// again.
void InstructionsWindow::load() {
  command1_->setEnabled(false);
  ui::setOptionValue(option1_, false);
}

void InstructionsWindow::onUnderstood() { command1_->setEnabled(true); }

void InstructionsWindow::onOk() {
  hide();
  // Getting the window comes before showing it, so a failed count can end the test without the
  // form appearing.
  PersonalDataWindow* data = Forms::get<PersonalDataWindow>();
  if (!data->systemNumberTaken()) {
    // The record count could not be taken (the window said why): the test ends.
    Forms::unload(data);
    Forms::unload(this);
    return;
  }
  Forms::showModal(data);
}

void InstructionsWindow::onExit() { Forms::unload(this); }

}  // namespace pf16
