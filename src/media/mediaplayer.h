#pragma once
// The media player of the video window, over Qt Multimedia: the picture,
// its own control bar (play, pause, stop, a position tracker that seeks,
// volume and mute) and a status bar with the play state and the time. It has
// no context menu.
#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

#include "media/mediaprobe.h"

class QAudioOutput;
class QFile;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class QVideoWidget;

namespace pf16::media {

class MediaPlayer : public QWidget {
  Q_OBJECT
 public:
  // Display sizes.
  static constexpr int kHalfSize = 1;
  static constexpr int kFullScreen = 3;
  static constexpr int kFitted = 4;
  // Volume: hundredths of a decibel, 0 full volume; the quietest setting.
  static constexpr int kMinVolume = -10000;

  explicit MediaPlayer(QWidget* parent = nullptr);
  ~MediaPlayer() override;

  // A file path or a network address: writing it replaces what was open and
  // plays the new one at once, once, at normal speed.
  QString FileName() const { return fileName_; }
  void setFileName(const QString& fileName);

  // 1 half the video's own size (centred), 3 full screen (Esc leaves it),
  // 4 fitted to the player's area. Other values are ignored.
  int DisplaySize() const { return displaySize_; }
  void setDisplaySize(int size);

  // Hundredths of a decibel: the gain is 10^(volume / 2000).
  int Volume() const { return volume_; }
  void setVolume(int volume);
  static double gainOf(int volume);

  QMediaPlayer* player() const { return player_; }
  QVideoWidget* videoWidget() const { return video_; }
  // The area the picture is shown in (above the control bar).
  QRect pictureArea() const;
  QString statusText() const;
  // The time shown: the picture's own time where there is one, never past
  // the length.
  qint64 shownPosition() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layoutPicture();
  void leaveFullScreen();
  void updateStatus();
  void updateTracker();
  void attachAudioOutput();
  void startPlaying();
  void watchFirstPicture();
  void watchClock(qint64 position);
  void restartClockWatch();
  void giveSoundBack();
  void reloadWithSound();
  void stopProbe();
  void probed(quint64 generation, const QUrl& url, const ProbeResult& result);
  void openChecked(const QUrl& url);

  QMediaPlayer* player_;
  QAudioOutput* audio_ = nullptr;
  QVideoWidget* video_;
  QWidget* picture_;
  QWidget* controlBar_;
  QToolButton* play_;
  QToolButton* pause_;
  QToolButton* stop_;
  QSlider* tracker_;
  QToolButton* mute_;
  QSlider* volumeSlider_;
  QLabel* status_;
  QString fileName_;
  QFile* file_ = nullptr;  // the open local file the player reads
  int displaySize_ = kFitted;
  int sizeBeforeFullScreen_ = kFitted;
  int volume_ = -600;
  // The watch on the playing clock (see watchClock).
  QElapsedTimer clockSeen_;       // wall time since the last position looked at
  qint64 clockPosition_ = 0;      // that position
  bool clockRan_ = false;         // it moved at its own pace since play or seek
  int clockCrept_ = 0;            // positions since then that came creeping
  qint64 soundEnd_ = -1;          // where the sound ended and its output was
                                  // taken off; -1 while the output is on
  // The watch for the first picture of a play from rest (see startPlaying).
  QTimer* pictureWatch_;
  std::atomic<int> pictures_{0};  // pictures the video output has had
  int picturesBefore_ = 0;        // of them, before this play
  int pictureNudges_ = 0;
  qint64 positionBefore_ = 0;     // the position at the start of this play
  // The look at a new source before the player gets it (see setFileName).
  std::thread probe_;
  std::shared_ptr<std::atomic<bool>> probeCancel_;
  quint64 probeGeneration_ = 0;
  bool opening_ = false;          // the source is being looked at
  bool failed_ = false;           // refused, or the player reported an error
  qint64 startMs_ = 0;            // the source's start time
  std::atomic<qint64> frameTime_{-1};  // start of the last picture (µs), -1 none
  QTimer* clockTimer_;            // refreshes the time shown while playing
};

}  // namespace pf16::media
