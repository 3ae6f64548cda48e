#pragma once
// Controls of the window designs, placed in twips relative to their parent
// (a window or a frame) and named by their design names.
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;

namespace pf16::ui {

// A design colour written &H00BBGGRR&.
QColor vbColor(quint32 bgr);
inline QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// A label: plain text, top-left aligned, transparent unless given a back
// colour. Without a size (w < 0) it sizes itself to its caption; with a width
// it breaks its caption into lines at that width.
QLabel* label(QWidget* parent, const QString& name, const QString& caption, int xTw, int yTw,
              int wTw = -1, int hTw = -1);
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int xTw,
                    int yTw, int wTw, int hTw);
QLineEdit* textBox(QWidget* parent, const QString& name, const QString& text, int xTw, int yTw,
                   int wTw, int hTw);
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, int xTw,
                     int yTw, int wTw, int hTw);
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption, int xTw, int yTw,
                 int wTw, int hTw);
// A drop-down combo box; editable ones take typed text as well.
QComboBox* combo(QWidget* parent, const QString& name, int xTw, int yTw, int wTw, int hTw,
                 const QStringList& items = {}, bool editable = true);

void setFont(QWidget* w, const QString& family, double points, bool bold = false);
void setForeColor(QWidget* w, const QColor& c);
void setBackColor(QWidget* w, const QColor& c);
// Re-sizes a self-sizing label to its caption (after the caption changed).
void autoSize(QLabel* l);

// A text box that holds at most that many characters, each counted whole
// (an emoji or an accented letter is one, never split): typed or pasted text
// beyond the limit is left out, as a maximum length does.
void setCharLimit(QLineEdit* box, int characters);
// The box's character limit, 0 for none.
int charLimit(const QLineEdit* box);
// Where the text's characters (as setCharLimit counts them) begin, with the
// text's end last.
QList<int> characterStarts(const QString& text);

// An option button's value can be cleared by code, as the designs do.
void setOptionValue(QRadioButton* o, bool value);

// A menu of a menu bar, or a submenu of a menu: the menu and its action carry
// the design name.
QMenu* menu(QMenuBar* bar, const QString& name, const QString& caption);
QMenu* menu(QMenu* parent, const QString& name, const QString& caption);
// A menu item with its design name and an optional shortcut.
QAction* menuItem(QMenu* menu, const QString& name, const QString& caption,
                  const QKeySequence& shortcut = QKeySequence());

// The text of a combo box (typed or chosen).
QString comboText(const QComboBox* c);
void setComboText(QComboBox* c, const QString& text);

}  // namespace pf16::ui
