/*
 * Collects the test taker's details and keeps them for the windows that follow. load() takes a
 * system number from the record count, fills in today's date and adds the list items; a click on a
 * sex option then unlocks the OK button if name and age are filled. onOk() checks the entries,
 * hides the window without unloading it and opens the mode choice. personalData() reads straight
 * from the controls, so they must stay alive until the test is over.
 */
#include "assessment/personaldatawindow.h"

#include "assessment/instructionswindow.h"
#include "assessment/modechoicewindow.h"
#include "common/controls.h"
#include "common/database.h"
#include "common/dates.h"
#include "common/msgbox.h"
#include "common/numbers.h"

namespace pf16 {

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The other two lists work the same way.
const QStringList& PersonalDataWindow::siblingList() {
  static const QStringList l = {"1", "2", "3", "4", "5"};
  return l;
}

const QStringList& PersonalDataWindow::educationList() {
  // "初中" stands twice, second and fifth.
  static const QStringList l = {"小学", "初中", "高中", "大学", "初中",
                                "专科", "本科", "硕士", "博士"};
  return l;
}

const QStringList& PersonalDataWindow::occupationList() {
  static const QStringList l = {"学生", "工人", "干部", "老师", "经理", "厂长", "医生", "教师",
                                "科技", "管理", "技术", "营销", "新闻", "电视", "工程", "其它"};
  return l;
}

namespace {
// A maxLength of 0 means no limit: no validator is set, and ui::charLimit() also reports 0 for
// such a box.
QLineEdit* entryBox(QWidget* parent, const QString& name, int x, int y, int w, int maxLength = 0) {
  QLineEdit* t = ui::textBox(parent, name, QString(), x, y, w, 330);
  ui::setFont(t, QStringLiteral("宋体"), 12);
  if (maxLength > 0) ui::setCharLimit(t, maxLength);
  return t;
}
// Without items the list starts empty; the sibling and education lists rely on this and get theirs
// in load().
QComboBox* entryCombo(QWidget* parent, const QString& name, int x, int y, int w,
                      const QStringList& items = {}) {
  QComboBox* c = ui::combo(parent, name, x, y, w, 330, items);
  ui::setFont(c, QStringLiteral("宋体"), 12);
  return c;
}
}  // namespace

PersonalDataWindow::PersonalDataWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("16PF个人资料"));
  setFrame(Border::FixedSingle, true, false);
  setClientSizeTwips(6960, 6120);
  setCentredOnScreen(true);

  QLabel* title = ui::label(this, QStringLiteral("Label1"), QStringLiteral("卡氏十六种个性因素测试"),
                            1800, 240);
  ui::setFont(title, QStringLiteral("宋体"), 14.25, true);
  ui::setForeColor(title, ui::rgb(128, 0, 128));

  QGroupBox* f = ui::frame(this, QStringLiteral("Frame1"), QStringLiteral("请输入你个人资料"), 360,
                           840, 6240, 4200);
  // Each entry has its caption label to its left.
  ui::label(f, QStringLiteral("Label2"), QStringLiteral("姓名:"), 240, 405);
  text1_ = entryBox(f, QStringLiteral("Text1"), 960, 360, 1695);
  ui::label(f, QStringLiteral("Label3"), QStringLiteral("年龄:"), 3240, 405);
  text2_ = entryBox(f, QStringLiteral("Text2"), 3960, 360, 735, 3);
  QLabel* digits = ui::label(f, QStringLiteral("Label4"), QStringLiteral("(数字)"), 4800, 405);
  ui::setForeColor(digits, ui::rgb(255, 0, 0));

  ui::label(f, QStringLiteral("Label5"), QStringLiteral("性    别:"), 240, 1005);
  // The two options need a parent of their own: Qt makes radio buttons exclusive among siblings,
  // and their coordinates count from this inner frame.
  QGroupBox* sex = ui::frame(f, QStringLiteral("Frame2"), QString(), 1320, 840, 2055, 495);
  option1_ = ui::option(sex, QStringLiteral("Option1"), QStringLiteral("男"), 240, 135, 735, 255);
  option2_ = ui::option(sex, QStringLiteral("Option2"), QStringLiteral("女"), 1200, 135, 735, 255);

  ui::label(f, QStringLiteral("Label6"), QStringLiteral("测试日期:"), 240, 1605);
  // The limits fit the date parts that load() writes: four characters for the year, two each for
  // month and day.
  text6_ = entryBox(f, QStringLiteral("Text6"), 1320, 1560, 855, 4);
  ui::label(f, QStringLiteral("Label7"), QStringLiteral("年"), 2220, 1605);
  text7_ = entryBox(f, QStringLiteral("Text7"), 2520, 1560, 495, 2);
  ui::label(f, QStringLiteral("Label8"), QStringLiteral("月"), 3060, 1605);
  text8_ = entryBox(f, QStringLiteral("Text8"), 3360, 1560, 495, 2);
  ui::label(f, QStringLiteral("Label9"), QStringLiteral("日"), 3900, 1605);

  ui::label(f, QStringLiteral("Label10"), QStringLiteral("兄弟姐妹共几人:"), 240, 2205);
  combo2_ = entryCombo(f, QStringLiteral("Combo2"), 1920, 2160, 975);
  ui::label(f, QStringLiteral("Label11"), QStringLiteral("文化程度:"), 3240, 2205);
  combo1_ = entryCombo(f, QStringLiteral("Combo1"), 4320, 2160, 1575);

  ui::label(f, QStringLiteral("Label12"), QStringLiteral("职   业:"), 240, 2805);
  combo3_ = entryCombo(f, QStringLiteral("Combo3"), 1320, 2760, 1575, occupationList());
  ui::label(f, QStringLiteral("Label13"), QStringLiteral("父亲职业:"), 3240, 2805);
  combo4_ = entryCombo(f, QStringLiteral("Combo4"), 4320, 2760, 1575, occupationList());

  ui::label(f, QStringLiteral("Label14"), QStringLiteral("母亲职业:"), 240, 3405);
  combo5_ = entryCombo(f, QStringLiteral("Combo5"), 1320, 3360, 1575, occupationList());
  ui::label(f, QStringLiteral("Label15"), QStringLiteral("系统编号"), 3240, 3405);
  text3_ = entryBox(f, QStringLiteral("Text3"), 4320, 3360, 1575);

  // Design texts of the two lists that the load fills.
  ui::setComboText(combo1_, QStringLiteral("高中"));
  ui::setComboText(combo2_, QStringLiteral("1"));

  command1_ = ui::button(this, QStringLiteral("Command1"), QStringLiteral("确  定"), 1680, 5400,
                         1215, 450);
  QPushButton* command2 = ui::button(this, QStringLiteral("Command2"), QStringLiteral("取  消"),
                                     3960, 5400, 1215, 450);

  // clicked, unlike toggled, is not emitted when code changes the state. onSexClicked() can
  // therefore clear the option again without calling itself.
  connect(option1_, &QRadioButton::clicked, this, [this] { onSexClicked(option1_); });
  connect(option2_, &QRadioButton::clicked, this, [this] { onSexClicked(option2_); });
  connect(command1_, &QPushButton::clicked, this, &PersonalDataWindow::onOk);
  connect(command2, &QPushButton::clicked, this, &PersonalDataWindow::onCancel);
}

void PersonalDataWindow::load() {
  QString error;
  // The test is for a value, not for a non-zero count: with 0 records the first number is 1, with
  // 12 records it is 13.
  if (const auto count = db::countRecords(&error)) {
    systemNumberTaken_ = true;
    text3_->setText(QString::number(*count + 1));
  } else {
    // After a failed count the number box stays empty and systemNumberTaken() stays false. The
    // rest of the load still runs, so the caller has to ask systemNumberTaken() before going on.
    msgbox::show(QStringLiteral("无法取得系统编号，测试不能继续。\n") + error,
                 msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
  }
  const QDate today = dates::today();
  text6_->setText(QString::number(today.year()));
  text7_->setText(QString::number(today.month()));
  text8_->setText(QString::number(today.day()));
  // From here only onSexClicked() enables the button, so a sex must be clicked after name and age
  // are typed.
  command1_->setEnabled(false);
  // Adding items must not replace the texts the lists came with.
  const QString siblings = ui::comboText(combo2_);
  // Qt makes the first item added to an empty list the current one, which would turn the education
  // text "高中" into "小学". Hence the text is read before the items go in and written back
  // afterwards.
  combo2_->addItems(siblingList());
  ui::setComboText(combo2_, siblings);
  const QString education = ui::comboText(combo1_);
  combo1_->addItems(educationList());
  ui::setComboText(combo1_, education);
}

// Runs after Qt has already checked the clicked option. With name or age empty the choice is taken
// back, so the user has to click again once both are filled, and that click enables the button.
void PersonalDataWindow::onSexClicked(QRadioButton* clicked) {
  if (!text1_->text().isEmpty() && !text2_->text().isEmpty()) {
    command1_->setEnabled(true);
    return;
  }
  ui::setOptionValue(clicked, false);
  msgbox::show(QStringLiteral("资料填写不全,请重新填写个人资料！"));
}

void PersonalDataWindow::onOk() {
  // Everything is checked again here because emptying a box after the sex was clicked does not
  // disable the button. Text that is no number gives no age and fails; 0 and 100 pass, 101 does
  // not.
  const auto age = readNumber(text2_->text());
  const bool valid = !text1_->text().isEmpty() &&
                     (option1_->isChecked() || option2_->isChecked()) && age && *age >= 0 &&
                     *age <= 100;
  if (!valid) {
    msgbox::show(QStringLiteral("你输入有错，请从新输入！"), msgbox::Icon::Information,
                 msgbox::Buttons::Ok, QStringLiteral("信息"));
    // Name and age are both cleared, whichever entry was wrong; the sex, the date and the lists
    // keep their values.
    text1_->clear();
    text2_->clear();
    return;
  }
  // Hidden, not unloaded: testchain::testTaker() later reads the details from this same window.
  hide();
  Forms::showModal(Forms::get<ModeChoiceWindow>());
}

void PersonalDataWindow::onCancel() {
  // No member is used after this call, since the window is being unloaded; the next line works on
  // another window through a static function.
  Forms::unload(this);
  Forms::unload<InstructionsWindow>();
}

PersonalData PersonalDataWindow::personalData() const {
  PersonalData d;
  d.name = text1_->text();
  // The sex is empty while neither option is checked, which is the state before the first valid
  // click.
  d.sex = option1_->isChecked() ? QStringLiteral("男")
          : option2_->isChecked() ? QStringLiteral("女")
                                  : QString();
  // Age, date and system number go over as the text in their boxes; no conversion takes place
  // here.
  d.age = text2_->text();
  d.education = ui::comboText(combo1_);
  d.occupation = ui::comboText(combo3_);
  d.year = text6_->text();
  d.month = text7_->text();
  d.day = text8_->text();
  d.siblings = ui::comboText(combo2_);
  d.fatherOccupation = ui::comboText(combo4_);
  d.motherOccupation = ui::comboText(combo5_);
  d.systemNumber = text3_->text();
  return d;
}

}  // namespace pf16
