/*
 * Builds and adjusts the controls of the windows from positions and sizes in twips. The creating
 * functions give each control a parent, which owns it, and an object name, and place it through
 * place(). The setters cover what plain Qt calls do not: labels that follow their font, radio
 * buttons that can be cleared, and a length limit counted in visible characters.
 */
#include "common/controls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTextBoundaryFinder>
#include <QValidator>

#include "common/fonts.h"
#include "common/units.h"

namespace pf16::ui {

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
// Bits above the third byte are ignored.
QColor vbColor(quint32 bgr) {
  return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

namespace {
void place(QWidget* w, const QString& name, int x, int y, int wTw, int hTw) {
  w->setObjectName(name);
  w->move(pxPoint(x, y));
  // A negative width or height leaves the size alone, which is how label() asks for a size that
  // fits its text.
  if (wTw >= 0 && hTw >= 0) w->resize(pxSize(wTw, hTw));
}
}  // namespace

QLabel* label(QWidget* parent, const QString& name, const QString& caption, int x, int y,
              int wTw, int hTw) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setText(caption);
  // Remembered on the label itself, so that a later font change knows whether it may resize it.
  l->setProperty("pf16AutoSize", wTw < 0);
  place(l, name, x, y, wTw, hTw);
  if (wTw < 0)
    l->adjustSize();
  else
    l->setWordWrap(true);
  return l;
}

void autoSize(QLabel* l) {
  if (l->property("pf16AutoSize").toBool()) l->adjustSize();
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                    int wTw, int hTw) {
  auto* b = new QPushButton(caption, parent);
  // Otherwise a button in a dialog could become the one that Enter presses.
  b->setAutoDefault(false);
  place(b, name, x, y, wTw, hTw);
  return b;
}

QLineEdit* textBox(QWidget* parent, const QString& name, const QString& text, int x, int y,
                   int wTw, int hTw) {
  auto* t = new QLineEdit(text, parent);
  place(t, name, x, y, wTw, hTw);
  return t;
}

QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                     int wTw, int hTw) {
  auto* o = new QRadioButton(caption, parent);
  place(o, name, x, y, wTw, hTw);
  return o;
}

QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, int x, int y,
                 int wTw, int hTw) {
  auto* g = new QGroupBox(caption, parent);
  place(g, name, x, y, wTw, hTw);
  return g;
}

QComboBox* combo(QWidget* parent, const QString& name, int x, int y, int wTw, int hTw,
                 const QStringList& items, bool editable) {
  auto* c = new QComboBox(parent);
  c->setEditable(editable);
  // Text typed by the user stays in the edit field and is not added to the list.
  if (editable) c->setInsertPolicy(QComboBox::NoInsert);
  c->addItems(items);
  // Adding items selects the first one; this empties the field again.
  if (editable) c->setEditText(QString());
  place(c, name, x, y, wTw, hTw);
  return c;
}

void setFont(QWidget* w, const QString& family, double points, bool bold) {
  w->setFont(designFont(family, points, bold));
  // The size was worked out with the earlier font; labels of a fixed size are left as they are.
  if (auto* l = qobject_cast<QLabel*>(w)) autoSize(l);
}

void setForeColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  // Labels, text boxes and buttons draw their text with different palette roles, so all three are
  // set.
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}

void setBackColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Button, c);
  w->setPalette(p);
  // Plain widgets such as labels do not paint their background unless told to.
  w->setAutoFillBackground(true);
}

// Gives the start of each visible character plus the end of the text, so there is one entry more
// than characters: "ab" gives 0, 1, 2 and an empty text gives 0. A character made of two code
// units counts once.
QList<int> characterStarts(const QString& text) {
  QList<int> starts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = 0; at >= 0 && at <= text.size(); at = finder.toNextBoundary()) {
    starts << int(at);
    if (at == text.size()) break;
  }
  if (starts.isEmpty() || starts.constLast() != text.size()) starts << int(text.size());
  return starts;
}

namespace {
// A change that overfills the box loses the characters just before the
// cursor, which are the ones it brought in.
class CharLimit : public QValidator {
 public:
  CharLimit(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}
  int limit() const { return limit_; }
  // Always accepts, after cutting the text down itself, so the line edit keeps the shortened
  // change instead of refusing all of it. With a limit of 4, typing 5 behind "2024" gives "20245"
  // with the cursor at 5; one character too many, so the one at 4 goes and the cursor returns to
  // 4.
  State validate(QString& text, int& pos) const override {
    const QList<int> starts = characterStarts(text);
    const int count = int(starts.size()) - 1;
    if (count <= limit_) return Acceptable;
    const int excess = count - limit_;
    int k = 0;
    while (k < count && starts.at(k) < pos) ++k;
    // With too few characters before the cursor to cut, the excess is taken from the end of the
    // text.
    if (k < excess) k = count;  // the cursor is not behind the new text
    const int from = starts.at(k - excess);
    text.remove(from, starts.at(k) - from);
    pos = from;
    return Acceptable;
  }

 private:
  int limit_;
};
}  // namespace

void setCharLimit(QLineEdit* box, int characters) {
  // The box owns the validator as its parent. A line edit has just one validator, so this replaces
  // any other.
  box->setValidator(new CharLimit(characters, box));
}

int charLimit(const QLineEdit* box) {
  // The cast gives null for a missing or different validator, and the result is then 0, meaning no
  // limit.
  const auto* limit = dynamic_cast<const CharLimit*>(box->validator());
  return limit ? limit->limit() : 0;
}

void setOptionValue(QRadioButton* o, bool value) {
  if (o->isChecked() == value) return;
  if (value) {
    o->setChecked(true);  // clears the others of its group
    return;
  }
  const bool exclusive = o->autoExclusive();
  // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
  // lifted for the change and then restored.
  o->setAutoExclusive(false);
  o->setChecked(value);
  o->setAutoExclusive(exclusive);
}

QString comboText(const QComboBox* c) { return c->currentText(); }

void setComboText(QComboBox* c, const QString& text) {
  if (c->isEditable())
    c->setEditText(text);
  else
    c->setCurrentIndex(c->findText(text));
}

namespace {
QMenu* namedMenu(QWidget* parent, const QString& name, const QString& caption) {
  auto* m = new QMenu(caption, parent);
  m->setObjectName(name);
  // The menu's entry in its parent is a separate action object, so it gets the name as well.
  m->menuAction()->setObjectName(name);
  return m;
}
}  // namespace

QMenu* menu(QMenuBar* bar, const QString& name, const QString& caption) {
  QMenu* m = namedMenu(bar, name, caption);
  // addMenu() does not take ownership; the menu belongs to the bar through its parent.
  bar->addMenu(m);
  return m;
}

QMenu* menu(QMenu* parent, const QString& name, const QString& caption) {
  QMenu* m = namedMenu(parent, name, caption);
  parent->addMenu(m);
  return m;
}

QAction* menuItem(QMenu* menu, const QString& name, const QString& caption,
                  const QKeySequence& shortcut) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  return a;
}

}  // namespace pf16::ui
