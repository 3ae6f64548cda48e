#pragma once
#include <functional>

#include "common/form.h"

class QMenu;
class QMenuBar;
class QTimer;

namespace pf16::media {
class BackgroundMusic;
class Mp3Panel;
}  // namespace pf16::media

namespace pf16::app {

// The main window: a launcher for the test, the records, statistics, help,
// links and media, and the program's home for the whole run.
class MainWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"formzylmain"};
  MainWindow();
  void load() override;
  void unloadHandler() override;
  // The size of its picture ("Image2").
  static QSize profilePictureSize();

  // StartTest: shows the test instructions window, modeless.
  void startTest();

  QMenuBar* menuBar() const { return menuBar_; }
  // The music state and operations, and the MP3 panel.
  media::BackgroundMusic* music() const { return music_; }
  media::Mp3Panel* mp3Panel() const { return mp3Panel_; }

  // Shows the single instance of window T modeless: loaded first if it is
  // not loaded, else brought forward as it is.
  template <class T>
  static void showWindow() {
    Forms::showModeless(Forms::get<T>());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildTopRow();
  void buildIntroduction();
  void buildControlCentre();
  void buildMenus();

  // Runs fn when the button, menu item or clickable label of that name is used.
  void onCommand(const QString& name, std::function<void()> fn);

  // The commands, one block per area of the program.
  void connectTestCommands();
  void connectRecordCommands();
  void connectStatisticsCommands();
  void connectHelpCommands();
  void connectMediaCommands();

  // The exits.
  void exitAtOnce();
  void exitFromMenu();
  // Closes the background music's device.
  void closeBackgroundMusic();

  QMenuBar* menuBar_;
  QWidget* client_;  // the client area below the menu bar
  QTimer* musicTimer_;
  media::BackgroundMusic* music_ = nullptr;
  media::Mp3Panel* mp3Panel_ = nullptr;
};

}  // namespace pf16::app
