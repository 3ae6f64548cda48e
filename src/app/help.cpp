/*
 * Catches F1 for the whole program with one event filter on the application object and passes the
 * help file's name to the viewer process. The name is asked for again at each press, so a changed
 * one takes effect at the next F1. showHelp posts a key press of its own, which takes the same way
 * through the filter.
 */
#include "app/help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "app/helpprocess.h"

namespace pf16::app {

namespace {

class HelpKey : public QObject {
 public:
  explicit HelpKey(QObject* parent) : QObject(parent) {}
  std::function<QString()> helpFile;

  // F1 itself: opens the help file, when there is one.
  bool handle() {
    const QString file = helpFile ? helpFile() : QString();
    if (file.isEmpty()) return false;
    HelpProcess::instance().show(file);
    return true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
      return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is masked out first, so F1 with that flag alone still counts as plain, while
    // Shift+F1 or Ctrl+F1 goes on to the widget.
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    // A held F1 keeps sending presses; the repeats are swallowed so that one long press asks for
    // help once.
    if (key->isAutoRepeat()) return true;
    return handle();
  }
};

HelpKey*& helpKey() {
  static HelpKey* k = nullptr;
  return k;
}

}  // namespace

void installHelpKey(std::function<QString()> helpFile) {
  if (!helpKey()) {
    helpKey() = new HelpKey(qApp);
    qApp->installEventFilter(helpKey());
  }
  helpKey()->helpFile = std::move(helpFile);
}

void showHelp() {
  QWidget* target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
  if (!target) {
    // No window of the program has the keyboard: the key goes to the program.
    QTimer::singleShot(0, qApp, [] {
      if (helpKey()) helpKey()->handle();
    });
    return;
  }
  // The event queue takes ownership of posted events and deletes them, so they must come from new.
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
  QCoreApplication::postEvent(target,
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
}

}  // namespace pf16::app
