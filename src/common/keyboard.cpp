#include "common/keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace pf16::keyboard {

namespace {

// Key events reach a button only while it has the focus; Qt presses it on
// Enter only where it is a dialog's default button.
class ButtonKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    if (!qobject_cast<QPushButton*>(watched) && !qobject_cast<QToolButton*>(watched)) return false;
    auto* button = static_cast<QAbstractButton*>(watched);
    if (!button->isEnabled()) return false;
    // A held key presses once.
    if (!key->isAutoRepeat()) button->click();
    return true;
  }
};

}  // namespace

void installButtonKeys() {
  static ButtonKeys* filter = nullptr;
  if (filter) return;
  filter = new ButtonKeys(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace pf16::keyboard
