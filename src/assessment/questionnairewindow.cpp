/*
 * Runs the computer-scored test over the rows of the item table. The data control holds the
 * current row and feeds the bound labels; answer() stores the letter in the row, turns it into
 * points and moves on, while back() returns to earlier rows. Points are kept by item number in
 * scores_, apart from the letters in the table. Once the rows are used up, one more click on a
 * letter runs endTest(), which passes the raw scores to the report. showState() must follow each
 * move, because it alone matches the captions and the status bar to the position.
 */
#include "assessment/questionnairewindow.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <cmath>

#include "common/controls.h"
#include "common/database.h"
#include "common/datacontrol.h"
#include "common/fonts.h"
#include "common/msgbox.h"
#include "common/numbers.h"
#include "common/types.h"
#include "report/reportwindow.h"

namespace pf16 {

namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kPurple(128, 0, 128);

// A field read as a whole number; no value for anything else.
std::optional<int> wholeNumber(const QVariant& v) {
  const std::optional<double> n = readNumber(v.toString());
  // NaN fails the comparison with its floor, and the bound of 1e9 turns away infinity and anything
  // too large for an int. So 3.0 gives 3, while 3.5 gives no value.
  if (!n || *n != std::floor(*n) || std::abs(*n) > 1e9) return std::nullopt;
  return int(*n);
}

}  // namespace

QuestionnaireWindow::QuestionnaireWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("Lumatra系列软件之16PF性格特质测试 VER 2.8   "));
  setFrame(Border::Sizable, true, false);
  setClientSizeTwips(7710, 4890);
  setCentredOnScreen(true);
  setFont(designFont(QStringLiteral("宋体"), 10.5));

  data_ = new db::DataControl(this);
  data_->setObjectName(QStringLiteral("Data1"));

  QLabel* title = ui::label(this, QStringLiteral("Label2"), QStringLiteral("16PF性格特质测试"), 2400, 120);
  ui::setFont(title, QStringLiteral("楷体_GB2312"), 18);
  ui::setForeColor(title, kPurple);

  label3_ = ui::label(this, QStringLiteral("Label3"), QStringLiteral("题目："), 480, 840);
  ui::setForeColor(label3_, kRed);
  QLabel* number = ui::label(this, QStringLiteral("Label12"), QString(), 1200, 840, 900, 255);
  QLabel* text = ui::label(this, QStringLiteral("Label1"), QString(), 720, 1140, 6270, 615);
  ui::setFont(text, QStringLiteral("楷体_GB2312"), 15);
  ui::setForeColor(text, kBlue);
  // Takes the same place as the item text above; showState() shows it only when the rows are used
  // up.
  label8_ = ui::label(this, QStringLiteral("Label8"),
                      QStringLiteral("    单击A，B，C任何一按钮，查看结果"), 720, 1140, 6270, 615);
  ui::setFont(label8_, QStringLiteral("宋体"), 15.75, true);
  ui::setForeColor(label8_, kBlue);

  label4_ = ui::label(this, QStringLiteral("Label4"), QStringLiteral("答案："), 480, 1860);
  ui::setForeColor(label4_, kRed);
  QLabel* rows[3];
  for (int i = 0; i < 3; ++i) {
    rows[i] = ui::label(this, QStringLiteral("Label%1").arg(5 + i), QString(), 1200, 1860 + 330 * i,
                        6000, 300);
    ui::setForeColor(rows[i], kBlue);
  }
  label9_ = ui::label(this, QStringLiteral("Label9"), QStringLiteral("这一题您的答案是:"), 480, 2940);
  label10_ = ui::label(this, QStringLiteral("Label10"), QString(), 2520, 2940, 600, 255);
  ui::setForeColor(label10_, kRed);
  QLabel* type = ui::label(this, QStringLiteral("Label13"), QString(), 6600, 2940, 600, 255);
  // Never shown: the label only carries the item type of the current row, and answer() reads that
  // type from the data control.
  type->setVisible(false);

  ui::label(this, QStringLiteral("Label11"), QStringLiteral("请选择:>>"), 480, 3600);
  back_ = ui::button(this, QStringLiteral("Command1"), QStringLiteral("上一题"), 1680, 3540, 1095, 375);
  const char* letters[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    auto* b = ui::button(this, QStringLiteral("Command%1").arg(2 + i), QString::fromLatin1(letters[i]),
                         3120 + 1200 * i, 3540, 975, 375);
    const QChar letter = QLatin1Char(letters[i][0]);
    // The letter is captured by value because the array it comes from is gone when the constructor
    // returns.
    connect(b, &QPushButton::clicked, this, [this, letter] { answer(letter); });
  }
  connect(back_, &QPushButton::clicked, this, &QuestionnaireWindow::back);

  auto* status = status_ = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->setSizeGripEnabled(false);
  panel1_ = new QLabel(status);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel2_ = new QLabel(status);
  panel2_->setObjectName(QStringLiteral("Panel2"));
  panel1_->setContentsMargins(6, 0, 0, 0);
  status->addWidget(panel1_, 1);
  status->addWidget(panel2_, 1);
  // These are pixels, unlike the twips of the controls above; resizeEvent() later keeps the bar's
  // height and moves it to the new bottom edge.
  status->setGeometry(0, height() - 22, width(), 22);

  // Binding comes before load() opens the table, so the first refresh already has its labels to
  // fill.
  data_->bind(number, QStringLiteral("题号"));
  data_->bind(text, QStringLiteral("题目"));
  data_->bind(rows[0], QStringLiteral("答案二"));
  data_->bind(rows[1], QStringLiteral("答案一"));
  data_->bind(rows[2], QStringLiteral("答案三"));
  data_->bind(label10_, QStringLiteral("答案"));
  data_->bind(type, QStringLiteral("题型"));
}

void QuestionnaireWindow::resizeEvent(QResizeEvent* event) {
  Form::resizeEvent(event);
  // The status bar runs along the bottom edge.
  status_->setGeometry(0, height() - status_->height(), width(), status_->height());
}

void QuestionnaireWindow::load() {
  // Database and table have to be set before refresh() can open them. The window counts as opened
  // only when the refresh succeeds and finds at least one row; in both other cases opened_ stays
  // false and the caller must not show the window.
  data_->setDatabaseName(db::databasePath());
  data_->setRecordSource(kItemTable);
  label8_->setVisible(false);
  label9_->setVisible(false);
  label10_->setVisible(false);
  back_->setEnabled(false);
  // The data source opens the item bank at its first row once loaded.
  if (!data_->refresh()) {
    msgbox::show(QStringLiteral("无法打开题库，不能进行电脑计分测试。\n") + data_->error(),
                 msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
  } else if (data_->recordCount() == 0) {
    msgbox::show(QStringLiteral("题库中没有题目，不能进行电脑计分测试。\n") +
                     db::fileErrorMessage(data_->databaseName(),
                                          QStringLiteral("表“%1”是空的").arg(kItemTable)),
                 msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
  } else {
    opened_ = true;
  }
  showState();
}

// Handles all three letter buttons. Storing, scoring, marking the row as answered and moving on
// happen in this order, since the first three need the row that moveNext() leaves.
void QuestionnaireWindow::answer(QChar letter) {
  label9_->setVisible(false);
  label10_->setText(letter);
  label10_->setVisible(false);
  // Past the last row a letter only asks for the results: it is neither stored nor scored.
  if (data_->eof()) {
    endTest();
    return;
  }
  // The letter goes into the item's row first: an answer that is not stored
  // is not taken.
  if (!data_->setValue(QStringLiteral("答案"), QString(letter))) {
    msgbox::show(QStringLiteral("这一题的答案没有保存，请重新选择。\n") + data_->error(),
                 msgbox::Icon::Critical, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
    // The label already shows the new letter, so the stored one is put back. The position, the
    // points and the answered count have not changed.
    label10_->setText(data_->text(QStringLiteral("答案")));
    showState();
    return;
  }
  const auto itemType = wholeNumber(data_->value(QStringLiteral("题型")));
  const auto itemNo = wholeNumber(data_->value(QStringLiteral("题号")));
  // Points are assigned, not added, so a changed answer replaces the old one: on an item of type
  // 1, going back from A to C turns 2 points into 0. The range check keeps the number inside the
  // array. When no points can be worked out, the slot keeps what it had.
  if (itemType && itemNo && *itemNo >= 1 && *itemNo <= kItemCount)
    if (const auto points = scoring::itemPoints(*itemType, letter)) scores_[*itemNo] = qint16(*points);
  // A set of row positions, so answering the same row twice counts once in the status bar.
  answered_.insert(data_->position());
  back_->setEnabled(true);
  data_->moveNext();
  showState();
}

void QuestionnaireWindow::endTest() {
  data_->refresh();
  back_->setEnabled(false);
  // Has to run before scores_ is cleared below, or the report would get 16 zeros.
  scoring::sumRawScores(scores_);
  hide();
  // The next test starts from no points.
  scores_.fill(0);
  answered_.clear();
  showState();
  // Comes last because testchain::unloadEarlierWindows() can unload this window for the report; no
  // member is used after the call.
  handOverToReport();
}

void QuestionnaireWindow::back() {
  if (data_->bof()) {
    data_->moveFirst();
    back_->setEnabled(false);
  } else {
    // After the last item this leaves the end state, and showState() brings the item captions
    // back.
    data_->movePrevious();
  }
  // Compares the number in the row, not the row's position: at item 1 there is nothing to go back
  // to.
  if (data_->text(QStringLiteral("题号")) == QStringLiteral("1")) back_->setEnabled(false);
  label9_->setVisible(true);
  // The label is bound to the stored letter, so after the move it shows the answer of the row gone
  // back to. answer() hides it again.
  label10_->setVisible(true);
  showState();
}

void QuestionnaireWindow::showState() {
  // An empty or unopened table must not count as a finished test, hence the check for at least one
  // record.
  const bool end = data_->eof() && data_->recordCount() > 0;
  label8_->setVisible(end);
  label3_->setVisible(!end);
  label4_->setVisible(!end);
  const int total = data_->recordCount();
  if (data_->hasCurrent())
    panel1_->setText(QStringLiteral("第 %1 题 / 共 %2 题").arg(data_->position() + 1).arg(total));
  else if (end)
    panel1_->setText(QStringLiteral("已答完 / 共 %1 题").arg(total));
  else
    panel1_->setText(QString());
  panel2_->setText(QStringLiteral("已答 %1 题").arg(answered_.size()));
}

}  // namespace pf16
