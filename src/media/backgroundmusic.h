#pragma once
// Background music of the main window: the MIDI pieces of the program's
// folder, played at random through the multimedia command layer. The state
// and the operations live on the main window, as a child object of it.
#include <QObject>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QTimer;

namespace pf16 {
class Form;
}

namespace pf16::media {

// Whether a listed file name counts as a piece: its last three characters
// are exactly "MID", "mid", "RMI" or "rmi".
bool isMusicFileName(const QString& name);
// The index i = Int(count * r) + 1 that a random number 0 <= r < 1 chooses.
int musicIndex(int count, double r);
// The random number after reseeding the generator with a seed; the program
// seeds it from the time of day, in milliseconds since midnight.
double musicRandom(quint32 seed);

class BackgroundMusic : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxPieces = 200;

  // Connects the music commands of the main window (Command1, Command20, the
  // menu items bgplay and pause) and its music timer.
  BackgroundMusic(Form* mainWindow, QTimer* musicTimer);

  // The pieces found, in entries 1 to MusicCount; entry 0 is never used.
  QStringList MusicFiles;
  qint16 MusicCount = 0;
  // The piece last chosen: the device name of every command.
  QString MusicFile;
  qint32 MusicDeviceId = 0;

  void ScanMusicFolder();
  void PlayBackgroundMusic();
  void PauseBackgroundMusic();
  void CloseBackgroundMusic();

  // Tests: the random numbers drawn instead of the time-seeded generator.
  static void setRandomSourceForTesting(std::function<double()> source);

 private:
  void toggle();
  void pauseItem();
  void timerTick();
  // Takes a piece out of MusicFiles; the later ones move up.
  void dropPiece(const QString& file);

  Form* main_;
  QTimer* timer_;
  QAbstractButton* toggle_;
};

}  // namespace pf16::media
