#pragma once
// The MP3 panel of the main window: the buttons of Frame3, the status box
// Text1, the position boxes Text2 and Text3 and the scroll bar HScroll1, over
// the invisible player component Mp3Play1.
#include <QObject>
#include <QString>

class QLineEdit;
class QScrollBar;

namespace pf16 {
class Form;
}

namespace pf16::media {

class Mp3Play;

// The elapsed seconds shown for frame f: FrameMilliseconds times f in double
// precision, rounded to the nearest whole number (halves to even), divided by
// 1000 with the remainder dropped, followed by " sec".
QString mp3SecondsText(float frameMilliseconds, int frame);

class Mp3Panel : public QObject {
  Q_OBJECT
 public:
  // The scroll bar's limit (a 16-bit value).
  static constexpr int kScrollMax = 32767;

  // Creates Mp3Play1 on the main window and connects the panel's commands
  // (Command13 to Command16, Command21, the menu item mp3play, HScroll1).
  explicit Mp3Panel(Form* mainWindow);

  Mp3Play* player() const { return player_; }

  // The file dialog, then the chosen file opened; a cancel ends it silently.
  void OpenMp3File();

 private:
  void play();
  void pause();
  void stop();
  void positionChange(int frame);
  void threadEnd();
  void scrollChanged(int value);
  void setScroll(int max, int value);

  Mp3Play* player_;
  QLineEdit* status_;
  QLineEdit* frameBox_;
  QLineEdit* secondsBox_;
  QScrollBar* scroll_;
  bool settingScroll_ = false;
};

}  // namespace pf16::media
