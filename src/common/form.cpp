/*
 * Runs the life of the program's windows: a registry holds one instance per type, and Form reports
 * hiding and closing back to Forms. Unloading takes a window out of the registry, hides it and
 * emits hiddenOrUnloaded, which ends a modal loop waiting on it. The object itself waits in a
 * graveyard until no modal loop runs, because code further up the stack may still use it. Hides
 * and unloads also queue a check that ends the program once the main window is gone and nothing is
 * visible.
 */
#include "common/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "common/units.h"

namespace pf16 {

namespace {
struct RuntimeState {
  // Unloaded windows awaiting deletion; a QPointer turns null if one is destroyed by other means.
  QList<QPointer<Form>> graveyard;
  int modalDepth = 0;
  bool ended = false;
  // Keeps the end check idle until the main window has been loaded once.
  bool mainWasLoaded = false;
  bool endCheckScheduled = false;
  bool collectScheduled = false;
  std::function<void(Form*)> modalHook;
  std::function<void()> endHandler;
  std::vector<std::function<void()>> endActions;
};
RuntimeState& rt() {
  static RuntimeState s;
  return s;
}
void scheduleCollect() {
  if (rt().collectScheduled) return;
  rt().collectScheduled = true;
  QTimer::singleShot(0, [] {
    // Cleared before collecting, so a later request can queue a new timer.
    rt().collectScheduled = false;
    Forms::collectGarbage();
  });
}
void runEndHandler() {
  // Set before the actions run, so a window they hide queues no further end check.
  rt().ended = true;
  for (const auto& action : rt().endActions) action();
  if (rt().endHandler)
    rt().endHandler();
  else
    QCoreApplication::exit(0);
}
}  // namespace

// ---- Form ----

Form::Form(const QString& designName, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(designName);
  setAttribute(Qt::WA_DeleteOnClose, false);
  backColor_ = palette().color(QPalette::Window);
}

Form::~Form() = default;

void Form::setClientSizeTwips(int wTw, int hTw) {
  if (fixed_)
    setFixedSize(pxSize(wTw, hTw));
  else
    resize(pxSize(wTw, hTw));
}

void Form::setFrame(Border border, bool minButton, bool maxButton, bool controlBox) {
  Qt::WindowFlags f = Qt::Window;
  if (border == Border::None) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controlBox) {
      f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (minButton) f |= Qt::WindowMinimizeButtonHint;
      if (maxButton) f |= Qt::WindowMaximizeButtonHint;
    }
  }
  // Qt hides a visible window when its flags change, so the frame is set before showing.
  setWindowFlags(f);
  fixed_ = border != Border::Sizable;
  // Pins the size reached so far; setClientSizeTwips may therefore come before or after this call.
  if (fixed_) setFixedSize(size());
}

void Form::setScreenPositionTwips(int xTw, int yTw) {
  screenPos_ = pxPoint(xTw, yTw);
  hasScreenPos_ = true;
}

void Form::setBackColor(const QColor& c) {
  backColor_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, c);
  setPalette(pal);
  update();
}

void Form::addDesignLine(const TwipLine& line) {
  designLines_.push_back(line);
  update();
}

void Form::drawLine(int x1, int y1, int x2, int y2, const QColor& color) {
  drawn_.push_back(TwipLine{x1, y1, x2, y2, color});
  update();
}

void Form::clearDrawing() {
  drawn_.clear();
  update();
}

void Form::showWindow() {
  // Only the first show places the window; later ones leave it where the user moved it. A set
  // position wins over centring.
  if (!placed_) {
    placed_ = true;
    if (hasScreenPos_) {
      // The place is that of the client area; the frame goes round it.
      setGeometry(QRect(screenPos_, size()));
    } else if (centred_) {
      if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        QRect r = frameGeometry();
        r.moveCenter(avail.center());
        move(r.topLeft());
      }
    }
  }
  show();
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
  activateWindow();
}

void Form::setVisible(bool visible) {
  // Only a change from visible to hidden is reported; hiding a hidden window emits nothing.
  const bool wasVisible = isVisible();
  QWidget::setVisible(visible);
  if (!visible && wasVisible) {
    emit hiddenOrUnloaded();
    Forms::scheduleEndCheck();
  }
}

void paintTwipLines(QPainter& p, const std::vector<TwipLine>& lines) {
  for (const TwipLine& l : lines) {
    QPen pen(l.color);
    pen.setStyle(l.style);
    // Twip coordinates on a painter scaled 1/15: the width is in twips too.
    pen.setWidthF(l.widthPx * double(kTwipsPerPixel));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
  }
}

void Form::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Filled before scaling, since rect() is in pixels.
  p.fillRect(rect(), backColor_);
  p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
  paintTwipLines(p, designLines_);
  paintTwipLines(p, drawn_);
}

bool Form::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      // A window that keeps no image loses what was drawn when it is painted anew.
      if (!persistent_ && !drawn_.empty()) clearDrawing();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void Form::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from hiding the window itself; unload does that, or the window
  // stays when queryClose refuses.
  event->ignore();
  if (queryClose()) Forms::unload(this);
}

// ---- Forms ----

QHash<std::type_index, Form*>& Forms::instances() {
  static QHash<std::type_index, Form*> h;
  return h;
}

std::type_index& Forms::mainKey() {
  // A type_index has no empty state, so void holds the place until setMainWindow, and hasMainKey
  // tells the two apart.
  static std::type_index k(typeid(void));
  return k;
}

bool& Forms::hasMainKey() {
  static bool b = false;
  return b;
}

void Forms::registerForm(std::type_index key, Form* f) {
  instances().insert(key, f);
  // Counts only if setMainWindow ran before the main window was loaded.
  if (hasMainKey() && key == mainKey()) rt().mainWasLoaded = true;
}

Form* Forms::find(const QString& designName) {
  for (Form* f : std::as_const(instances()))
    if (f->objectName() == designName) return f;
  return nullptr;
}

QList<Form*> Forms::loaded() { return instances().values(); }

void Forms::showModeless(Form* f) { f->showWindow(); }

void Forms::showModal(Form* f) {
  if (!f) return;
  QPointer<Form> guard(f);
  f->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  // Connected before showing, but a quit sent before exec has no effect, so visibility is tested
  // again before the loop starts.
  QObject::connect(f, &Form::hiddenOrUnloaded, &loop, &QEventLoop::quit);
  f->showWindow();
  ++rt().modalDepth;
  if (rt().modalHook) {
    // Tied to the loop object, so the hook runs from inside the modal loop and is dropped if the
    // loop is already gone.
    QTimer::singleShot(0, &loop, [guard] {
      if (guard && guard->isVisible() && rt().modalHook) rt().modalHook(guard);
    });
  }
  if (guard && guard->isVisible() && !rt().ended) loop.exec();
  --rt().modalDepth;
  if (guard) {
    QObject::disconnect(guard, &Form::hiddenOrUnloaded, &loop, nullptr);
    if (!guard->isVisible()) guard->setWindowModality(Qt::NonModal);
  }
  // Only the outermost modal call collects: going from depth 2 to 1 leaves the graveyard alone.
  if (rt().modalDepth == 0) scheduleCollect();
}

int Forms::modalDepth() { return rt().modalDepth; }

void Forms::unload(Form* f) {
  if (!f) return;
  const std::type_index* key = nullptr;
  for (auto it = instances().cbegin(); it != instances().cend(); ++it)
    if (it.value() == f) key = &it.key();
  if (!key) return;  // not loaded
  // Copied because the handler may load or unload windows, which can leave the pointer into the
  // hash dangling.
  const std::type_index k = *key;
  // Runs while the window is still registered, so Forms::get inside the handler finds this
  // instance and loads no second one.
  f->unloadHandler();
  instances().remove(k);
  const bool wasVisible = f->isVisible();
  // Goes past Form::setVisible so that the signal is emitted once here, even for a window that was
  // already hidden.
  f->QWidget::setVisible(false);
  emit f->hiddenOrUnloaded();
  Q_UNUSED(wasVisible);
  rt().graveyard.append(f);
  scheduleCollect();
  scheduleEndCheck();
}

void Forms::unloadAll() {
  // Unload until nothing is left: an unload handler may load another window.
  for (int guard = 0; guard < 100 && !instances().isEmpty(); ++guard) {
    const QList<Form*> all = instances().values();
    for (Form* f : all) unload(f);
  }
}

void Forms::endProgram() {
  const QList<Form*> all = instances().values();
  // Emptied first, so code woken by the signals below finds no window loaded.
  instances().clear();
  for (Form* f : all) {
    f->QWidget::setVisible(false);
    emit f->hiddenOrUnloaded();
    rt().graveyard.append(f);
  }
  scheduleCollect();
  runEndHandler();
}

bool Forms::programEnded() { return rt().ended; }

void Forms::atProgramEnd(std::function<void()> action) {
  rt().endActions.push_back(std::move(action));
}

void Forms::scheduleEndCheck() {
  if (!rt().mainWasLoaded || rt().endCheckScheduled || rt().ended) return;
  rt().endCheckScheduled = true;
  // Waiting for the event loop lets a handler hide one window and show the next without ending the
  // program between them.
  QTimer::singleShot(0, [] {
    rt().endCheckScheduled = false;
    if (rt().ended || !rt().mainWasLoaded) return;
    if (hasMainKey() && instances().contains(mainKey())) return;
    for (Form* f : std::as_const(instances()))
      if (f->isVisible()) return;
    // No window is shown and the main window is gone: windows only loaded and
    // hidden go with it, and the program ends.
    unloadAll();
    runEndHandler();
  });
}

void Forms::collectGarbage() {
  // Nothing is lost by returning: showModal queues another collection when the last modal loop
  // ends.
  if (rt().modalDepth > 0) return;
  const auto dead = rt().graveyard;
  rt().graveyard.clear();
  for (const QPointer<Form>& f : dead)
    if (f) f->deleteLater();
}

void Forms::setModalShownHook(std::function<void(Form*)> hook) { rt().modalHook = std::move(hook); }

void Forms::setEndProgramHandler(std::function<void()> handler) {
  rt().endHandler = std::move(handler);
}

void Forms::destroyAll() {
  const QList<Form*> all = instances().values();
  instances().clear();
  for (Form* f : all) {
    f->QWidget::setVisible(false);
    rt().graveyard.append(f);
  }
  const auto dead = rt().graveyard;
  rt().graveyard.clear();
  // Deleted directly, because deleteLater needs a running event loop.
  for (const QPointer<Form>& f : dead)
    if (f) delete f.data();
}

// The hooks, end actions and main window type stay set.
void Forms::resetForTesting() {
  destroyAll();
  rt().ended = false;
  rt().mainWasLoaded = false;
  rt().endCheckScheduled = false;
}

}  // namespace pf16
