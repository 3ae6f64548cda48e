#pragma once
// Test support: each test case gets its own program folder with a fresh
// database file; message boxes, dialogs and modal windows are answered here.
#include <QApplication>
#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>

#include "common/appinfo.h"
#include "common/dialogs.h"
#include "common/form.h"
#include "common/msgbox.h"

namespace pf16::test {

// Counts the paint events an object receives from its construction on.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == QEvent::Paint;
    return false;
  }
};

// Source and build folders of the project.
QString sourceDir();
QString dataDir();
QString binDir();

// Creates a database file from the project's SQL (schema and placeholder items).
bool makeDatabase(const QString& path);

// SQL that turns a file of today's schema into one written before the score
// indexes of the statistics: their single former index instead of them.
QString formerStatisticsIndexScript();

// A temporary program folder holding 16pf.mdb; it becomes the program's
// folder for the life of this object. The destructor unloads every window and
// resets the test hooks.
class ProgramFolder {
 public:
  explicit ProgramFolder(bool withDatabase = true);
  ~ProgramFolder();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  QString databasePath() const { return file(QStringLiteral("16pf.mdb")); }

 private:
  QTemporaryDir dir_;
};

// Records every message box and answers it: from the queue of answers first,
// then with OK.
class MessageBoxes {
 public:
  MessageBoxes();
  ~MessageBoxes();
  void answer(msgbox::Result r) { answers_.push_back(r); }
  const QList<msgbox::Request>& shown() const { return shown_; }
  QStringList texts() const;
  void clear() { shown_.clear(); }
  // Runs when a box is shown, before it is answered (e.g. to inspect windows).
  std::function<void(const msgbox::Request&)> onShown;

 private:
  QList<msgbox::Request> shown_;
  std::deque<msgbox::Result> answers_;
};

// Drives modal windows: each time a window is shown modally, the first queued
// step for that window runs inside its modal loop. Steps may open further
// modal windows; their own steps then run nested.
class ModalDriver {
 public:
  ModalDriver();
  ~ModalDriver();
  void on(const QString& formName, std::function<void(Form*)> step);
  int pending() const { return int(steps_.size()); }
  // Windows shown modally so far, by design name.
  const QStringList& shownModal() const { return shown_; }

 private:
  struct Step {
    QString form;
    std::function<void(Form*)> fn;
  };
  std::deque<Step> steps_;
  QStringList shown_;
};

// Records the ends of the program instead of ending the test process.
class ProgramEnd {
 public:
  ProgramEnd();
  ~ProgramEnd();
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// Finds a control by design name anywhere below root; fails the test if absent.
template <class T = QWidget>
T* ctl(QObject* root, const QString& name) {
  T* w = root ? root->findChild<T*>(name) : nullptr;
  if (!w) qWarning("control %s not found", qPrintable(name));
  return w;
}

// Clicks a button or option by design name, as the user does.
void click(QObject* root, const QString& name);
// Types text into a line edit (or the edit of a combo box) key by key.
void type(QObject* root, const QString& name, const QString& text);
// Lets queued events and timers run.
void settle(int ms = 0);

// Renders a window to a PNG file for looking at it.
bool savePng(QWidget* w, const QString& path);

}  // namespace pf16::test

// main() of a test program: the application set up as the program's own.
#define PF16_TEST_MAIN(TestClass)                                \
  int main(int argc, char** argv) {                              \
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);       \
    QApplication app(argc, argv);                                \
    pf16::initApplication();                                     \
    TestClass tc;                                                \
    QTEST_SET_MAIN_SOURCE_PATH                                   \
    return QTest::qExec(&tc, argc, argv);                        \
  }
