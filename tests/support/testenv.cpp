/*
 * Backs the test helpers with process-wide hooks. ProgramFolder points the program at a temporary
 * folder, while MessageBoxes, ModalDriver and ProgramEnd each install a callback that captures
 * `this` and remove it in their destructor. Those destructors set null and do not put an earlier
 * callback back, so keep one object of each kind alive at a time. The free functions then send
 * input to controls found by name and let Qt's queued work finish.
 */
#include "testenv.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>

#include "app/helpprocess.h"
#include "common/appinfo.h"
#include "common/database.h"
#include "common/types.h"

namespace pf16::test {

QString sourceDir() { return QStringLiteral(PF16_SOURCE_DIR); }
QString dataDir() { return sourceDir() + QStringLiteral("/data"); }
QString binDir() { return QStringLiteral(PF16_BIN_DIR); }

bool makeDatabase(const QString& path) {
  QString error;
  const bool ok = db::createDatabaseFile(
      path, {dataDir() + QStringLiteral("/schema.sql"), dataDir() + QStringLiteral("/items.sql")},
      &error);
  if (!ok) qWarning("makeDatabase: %s", qPrintable(error));
  return ok;
}

// Every score column brings its own trailing ", ", so 性别 can follow directly: columns a and b give
// "(a, b, 性别)".
QString formerStatisticsIndexScript() {
  QString drop, columns;
  for (int i = 0; i < kFactorCount; ++i) {
    drop += QStringLiteral("DROP INDEX %1;\n").arg(db::statisticsIndexName(i));
    columns += standardScoreField(i) + QStringLiteral(", ");
  }
  return drop + QStringLiteral("CREATE INDEX %1 ON 用户信息 (%2性别);\n")
                    .arg(QString::fromUtf8(db::kFormerStatisticsIndex), columns);
}

ProgramFolder::ProgramFolder(bool withDatabase) {
  Forms::resetForTesting();
  app::HelpProcess::setProgramForTesting(binDir() + QStringLiteral("/pf16-helpviewer"));
  if (withDatabase) makeDatabase(databasePath());
  setProgramFolderForTesting(dir_.path());
}

// This body runs before `dir_` is destroyed, so windows are unloaded and pending deletions handled
// while the folder still exists.
ProgramFolder::~ProgramFolder() {
  app::HelpProcess::instance().end();
  Forms::resetForTesting();
  settle();
  setProgramFolderForTesting(QString());
}

MessageBoxes::MessageBoxes() {
  msgbox::setResponder([this](const msgbox::Request& r) {
    shown_.append(r);
    // Answers are looked up after `onShown`, so one queued from inside that callback already
    // applies to this box.
    if (onShown) onShown(r);
    if (answers_.empty()) return msgbox::Result::Ok;
    const msgbox::Result a = answers_.front();
    answers_.pop_front();
    return a;
  });
}

MessageBoxes::~MessageBoxes() { msgbox::setResponder(nullptr); }

QStringList MessageBoxes::texts() const {
  QStringList t;
  for (const auto& r : shown_) t << r.text;
  return t;
}

ModalDriver::ModalDriver() {
  Forms::setModalShownHook([this](Form* f) {
    shown_ << f->objectName();
    for (auto it = steps_.begin(); it != steps_.end(); ++it) {
      if (it->form == f->objectName()) {
        // The step is moved out and erased before it runs, because it may open another modal
        // window and re-enter this hook. Returning right after also avoids the invalidated
        // iterator.
        auto fn = std::move(it->fn);
        steps_.erase(it);
        fn(f);
        return;
      }
    }
  });
}

ModalDriver::~ModalDriver() { Forms::setModalShownHook(nullptr); }

void ModalDriver::on(const QString& formName, std::function<void(Form*)> step) {
  steps_.push_back({formName, std::move(step)});
}

ProgramEnd::ProgramEnd() {
  Forms::setEndProgramHandler([this] { ++count_; });
}

ProgramEnd::~ProgramEnd() { Forms::setEndProgramHandler(nullptr); }

void click(QObject* root, const QString& name) {
  auto* w = ctl<QWidget>(root, name);
  if (!w) return;
  if (!w->isVisible()) qWarning("click on hidden control %s", qPrintable(name));
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

void type(QObject* root, const QString& name, const QString& text) {
  QWidget* w = ctl<QWidget>(root, name);
  if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
  if (!w) return;
  for (const QChar ch : text) {
    // Space to "~" go as real key presses.
    if (ch.unicode() < 0x7f && ch.isPrint())
      QTest::keyClick(w, char(ch.unicode()));
    else  // keys beyond ASCII carry their text only, as an input method sends them
      QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

void settle(int ms) {
  QCoreApplication::processEvents();
  if (ms > 0) QTest::qWait(ms);
  // Objects given to deleteLater() at this loop level are not freed by processEvents() alone, so
  // their deletion is forced here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

bool savePng(QWidget* w, const QString& path) { return w->grab().save(path, "PNG"); }

}  // namespace pf16::test
