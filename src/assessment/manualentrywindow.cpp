/*
 * Lets the user type the raw score of each factor and passes the scores on to the report. Input is
 * checked twice: eventFilter() tests each typed character or input method text through
 * acceptTyped() before the box receives it, and onOk() tests the whole content of each box again,
 * which also covers pasted text and boxes left empty. Both checks use the factor's own limit from
 * rawScoreLimit().
 */
#include "assessment/manualentrywindow.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "assessment/instructionswindow.h"
#include "assessment/personaldatawindow.h"
#include "common/controls.h"
#include "common/msgbox.h"
#include "report/norms.h"
#include "report/reportwindow.h"

namespace pf16 {

namespace {

const QColor kBlue(0, 0, 255);

// The value of a text of digits, without running past the largest maximum.
int digitsValue(const QString& digits) {
  QString s = digits;
  while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
  // "007" gives 7 and "0000" gives 0. More than three digits left give 1000 without conversion, so
  // a long text cannot overflow the int.
  return s.size() > 3 ? 1000 : s.toInt();
}

// Accepts only the ASCII digits, so full-width digits fail. An empty text counts as all digits,
// which is why passes() tests for it separately.
bool allDigits(const QString& s) {
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// Keys that edit or move without adding a character.
bool isEditingKey(int key) {
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return true;
    default:
      return false;
  }
}

}  // namespace

ManualEntryWindow::ManualEntryWindow() : Form(kDesignName) {
  setCaption(QStringLiteral("16PF人格测验人工计分模式"));
  setFrame(Border::FixedSingle, false, false);
  setClientSizeTwips(4590, 7365);
  setCentredOnScreen(true);

  QLabel* heading = ui::label(this, QStringLiteral("Label1"), QStringLiteral("16PF人格测验模板人工计分法"),
                              720, 360, 3135, 255);
  ui::setFont(heading, QStringLiteral("宋体"), 12);

  for (int k = 0; k < kFactorCount; ++k) {
    // Rows are 360 units apart: k = 1 gives Label39 and Text2 at 1320.
    const int top = 960 + 360 * k;
    QLabel* l = ui::label(this, QStringLiteral("Label%1").arg(38 + k),
                          kFactorCodes[k] + QStringLiteral("粗分"), 1215, top);
    ui::setFont(l, QStringLiteral("宋体"), k < 12 ? 12 : 10.5);
    QLineEdit* box = ui::textBox(this, QStringLiteral("Text%1").arg(k + 1),
                                 QStringLiteral("Text%1").arg(k + 1), 2040, top, 1215, 270);
    box->setAlignment(Qt::AlignCenter);
    if (k % 2 == 1) {
      ui::setForeColor(l, kBlue);
      ui::setForeColor(box, kBlue);
    }
    // Sends the box's events through eventFilter() first, which recognises the box by its place in
    // boxes_.
    box->installEventFilter(this);
    boxes_[k] = box;
  }

  auto* ok = ui::button(this, QStringLiteral("Command1"), QStringLiteral("确  定"), 1080, 6840, 975, 375);
  auto* exit = ui::button(this, QStringLiteral("Command2"), QStringLiteral("退 出"), 2520, 6840, 1095, 375);
  connect(ok, &QPushButton::clicked, this, &ManualEntryWindow::onOk);
  connect(exit, &QPushButton::clicked, this, &ManualEntryWindow::onExit);
}

void ManualEntryWindow::load() {
  for (QLineEdit* b : boxes_) b->clear();
}

int ManualEntryWindow::rawScoreLimit(int factor) {
  // The highest raw score of the factor: G and I have 10 items like A, so at
  // most 20 points, which is also where their norm tables stop.
  return norms::rawScoreMaximum(factor);
}

QString ManualEntryWindow::keyFilterMessage(int maximum) {
  return QStringLiteral("你输入的方法有误，请重新输入各量表原始份（1-%1）！").arg(maximum);
}

bool ManualEntryWindow::passes(const QString& text, int maximum) {
  // The digit test has to come before the value, because toInt() turns a text such as "x" into 0,
  // which would pass the limit.
  return !text.isEmpty() && allDigits(text) && digitsValue(text) <= maximum;
}

// Works out what the box would hold after the input, with a selection replaced or the text
// inserted at the cursor. With a limit of 20, typing 5 after "2" gives 25 and is refused, while
// typing it over a selected "2" gives 5 and is accepted. The box is not filled here; true lets it
// do the insertion itself.
bool ManualEntryWindow::acceptTyped(int i, const QString& typed) {
  QLineEdit* box = boxes_[i];
  QString next = box->text();
  if (box->hasSelectedText())
    next.replace(box->selectionStart(), box->selectedText().size(), typed);
  else
    next.insert(box->cursorPosition(), typed);
  const int max = rawScoreLimit(i);
  if (allDigits(typed) && digitsValue(next) <= max) return true;
  msgbox::show(keyFilterMessage(max), msgbox::Icon::None, msgbox::Buttons::Ok,
               QStringLiteral("出错信息"));
  // A refusal empties the whole box, not just the last character.
  box->clear();
  return false;
}

bool ManualEntryWindow::eventFilter(QObject* watched, QEvent* event) {
  const int i = int(std::find(boxes_.begin(), boxes_.end(), watched) - boxes_.begin());
  if (i >= kFactorCount) return Form::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (isEditingKey(key->key())) return false;
    // Shortcuts (copy, paste, select all) are the box's own business.
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    // Keys that add no character (shortcuts, function keys) are left alone.
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    // True from an event filter swallows the event, hence the negation: a refused character never
    // reaches the box.
    return !acceptTyped(i, typed);
  }
  if (event->type() == QEvent::InputMethod) {
    // Input methods deliver text without a key press. While a word is still being composed the
    // commit string is empty, and the event goes on to the box.
    const QString typed = static_cast<QInputMethodEvent*>(event)->commitString();
    if (!typed.isEmpty()) return !acceptTyped(i, typed);
  }
  return Form::eventFilter(watched, event);
}

void ManualEntryWindow::onOk() {
  std::array<QString, kFactorCount> raw;
  for (int k = 0; k < kFactorCount; ++k) {
    raw[k] = boxes_[k]->text();
    // The first box that fails ends the attempt, so the report receives either a full set of valid
    // scores or nothing.
    if (!passes(raw[k], rawScoreLimit(k))) {
      msgbox::show(QStringLiteral("你输入的原始分有误，请重新检查一遍各量表初始值！"),
                   msgbox::Icon::None, msgbox::Buttons::Ok, QStringLiteral("出错信息"));
      return;
    }
  }
  handOverToReport(raw);
  hide();
}

void ManualEntryWindow::onExit() {
  // The instructions window was only hidden by its own OK step, so leaving the test here has to
  // unload it as well. The calls after this one use no member of this window.
  Forms::unload(this);
  Forms::unload<PersonalDataWindow>();
  Forms::unload<InstructionsWindow>();
}

}  // namespace pf16
