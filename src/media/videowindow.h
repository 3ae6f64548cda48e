#pragma once
// The video player window: a file or a typed address played in the media
// player, with the display-size and volume menus, a channel list that cannot
// be chosen, the note file and the program's end.
#include "common/form.h"

class QMenuBar;

namespace pf16::media {

class MediaPlayer;

class VideoWindow : public Form {
  Q_OBJECT
 public:
  static constexpr QLatin1String kDesignName{"Formtv1"};
  // The volume menus' steps and bounds (hundredths of a decibel).
  static constexpr int kVolumeUpStep = 200;
  static constexpr int kVolumeDownStep = 300;
  static constexpr int kVolumeCeiling = 0;
  static constexpr int kVolumeFloor = -2800;

  VideoWindow();

  MediaPlayer* mediaPlayer() const { return player_; }
  QMenuBar* menuBar() const { return menuBar_; }

  // The menu commands.
  void openVideoFile();
  void openAddress();
  void volumeUp();
  void volumeDown();
  void showNote();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();

  QMenuBar* menuBar_;
  QWidget* client_;
  MediaPlayer* player_;
};

}  // namespace pf16::media
