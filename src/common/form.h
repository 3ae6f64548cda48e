#pragma once
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <typeindex>
#include <vector>

namespace pf16 {

// A line in twips on a window's surface.
struct TwipLine {
  int x1, y1, x2, y2;
  QColor color;
  int widthPx = 1;             // pen width in logical pixels
  Qt::PenStyle style = Qt::SolidLine;
};

// Base of every window. A window has one instance, created by Forms on first
// access (its load() runs then), shown modeless or modal, hidden, and unloaded
// (destroyed; the next access loads it anew).
class Form : public QWidget {
  Q_OBJECT
 public:
  enum class Border { Sizable, FixedSingle, None };

  explicit Form(const QString& designName, QWidget* parent = nullptr);
  ~Form() override;

  // Load handler: runs once, right after the instance is created.
  virtual void load() {}
  // Unload handler: runs when the window is unloaded (not when the program
  // ends at once).
  virtual void unloadHandler() {}
  // The close box: true lets the window unload; the default unloads it alone.
  virtual bool queryClose() { return true; }

  // Design settings.
  void setCaption(const QString& caption) { setWindowTitle(caption); }
  void setClientSizeTwips(int wTw, int hTw);
  void setFrame(Border border, bool minButton, bool maxButton, bool controlBox = true);
  void setCentredOnScreen(bool centred) { centred_ = centred; }
  void setScreenPositionTwips(int xTw, int yTw);
  void setBackColor(const QColor& c);
  QColor backColor() const { return backColor_; }

  // Design lines of the layout, painted under the controls.
  void addDesignLine(const TwipLine& line);
  const std::vector<TwipLine>& designLines() const { return designLines_; }

  // The window's drawing. With persistent drawing on, what is drawn stays in
  // the window's image; with it off, a line shows only until it is cleared
  // or the window is next repainted by the system (shown again, resized,
  // minimised and restored).
  void setPersistentDrawing(bool on) { persistent_ = on; }
  bool persistentDrawing() const { return persistent_; }
  void drawLine(int x1, int y1, int x2, int y2, const QColor& color);
  void clearDrawing();
  const std::vector<TwipLine>& drawnLines() const { return drawn_; }

  // A child control by its design name.
  template <class T = QWidget>
  T* control(const QString& name) const {
    return findChild<T*>(name);
  }

  // Show steps used by Forms: first show centres or places the window.
  void showWindow();

  void setVisible(bool visible) override;

 signals:
  // Emitted whenever the window is hidden, and when it is unloaded.
  void hiddenOrUnloaded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  bool centred_ = false;
  bool fixed_ = false;
  bool placed_ = false;
  bool hasScreenPos_ = false;
  QPoint screenPos_;
  bool persistent_ = true;
  QColor backColor_;
  std::vector<TwipLine> designLines_;
  std::vector<TwipLine> drawn_;
};

// Paints a list of twip lines with the painter in pixel coordinates.
void paintTwipLines(class QPainter& p, const std::vector<TwipLine>& lines);

// The single instances of the program's windows.
class Forms {
 public:
  // The window of type T, loaded now if it is not loaded.
  template <class T>
  static T* get() {
    const std::type_index key(typeid(T));
    if (Form* f = instances().value(key)) return static_cast<T*>(f);
    T* f = new T();
    registerForm(key, f);
    f->load();
    return f;
  }
  // The window of type T if it is loaded, else nullptr; never loads.
  template <class T>
  static T* peek() {
    return static_cast<T*>(instances().value(std::type_index(typeid(T))));
  }
  template <class T>
  static bool isLoaded() {
    return peek<T>() != nullptr;
  }
  template <class T>
  static void unload() {
    if (T* f = peek<T>()) unload(f);
  }

  // Loaded window by design name, or nullptr.
  static Form* find(const QString& designName);
  static QList<Form*> loaded();

  static void showModeless(Form* f);
  // Shows f modally and returns when f is hidden or unloaded.
  static void showModal(Form* f);
  static int modalDepth();
  // Runs the unload handler, destroys the window; the next access loads anew.
  static void unload(Form* f);
  // Unloads every window (with unload handlers), e.g. at the end of a test.
  static void unloadAll();
  // Ends the program at once: every window goes without its unload handler.
  static void endProgram();
  static bool programEnded();
  // Runs as the program ends, whichever way it ends (also under a test's end
  // handler), e.g. to end a helper program it started.
  static void atProgramEnd(std::function<void()> action);
  // Destroys every window still held, loaded or unloaded, without unload
  // handlers, and with them their database connections: the program's end,
  // once its event loop has stopped.
  static void destroyAll();

  // The main window's type: while it is not loaded and no window is shown,
  // the program ends (checked after each hide and unload).
  template <class T>
  static void setMainWindow() {
    mainKey() = std::type_index(typeid(T));
    hasMainKey() = true;
  }

  // Destroys unloaded windows once no modal loop is running.
  static void collectGarbage();

  // Test hooks.
  static void setModalShownHook(std::function<void(Form*)> hook);
  static void setEndProgramHandler(std::function<void()> handler);
  static void resetForTesting();

 private:
  friend class Form;
  static QHash<std::type_index, Form*>& instances();
  static void registerForm(std::type_index key, Form* f);
  static std::type_index& mainKey();
  static bool& hasMainKey();
  static void scheduleEndCheck();
};

}  // namespace pf16
