/*
 * Plays random pieces from the program folder through mci command strings. ScanMusicFolder() fills
 * the list and has to run before a piece can be chosen. PlayBackgroundMusic() stores the chosen
 * name and device id, which pausing, closing and the timer tick then use; the tick picks another
 * piece once the last is over. The toggle button's caption also serves as the record of whether
 * music is playing.
 */
#include "media/backgroundmusic.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QTime>
#include <QTimer>
#include <cmath>
#include <random>

#include "common/appinfo.h"
#include "common/form.h"
#include "media/mci.h"

namespace pf16::media {

namespace {
// The caption names the present state, not the next action: kPlayCaption stands while music plays.
// It is compared exactly, blanks included.
const QString kPlayCaption = QStringLiteral("播  放");
const QString kPausedCaption = QStringLiteral("暂  停");

std::function<double()>& randomSource() {
  static std::function<double()> f;
  return f;
}

double drawRandom() {
  if (randomSource()) return randomSource()();
  return musicRandom(quint32(QTime::currentTime().msecsSinceStartOfDay()));
}
}  // namespace

bool isMusicFileName(const QString& name) {
  const QString end = name.right(3);
  return name.size() >= 3 &&
         (end == QLatin1String("MID") || end == QLatin1String("mid") ||
          end == QLatin1String("RMI") || end == QLatin1String("rmi"));
}

// For count 5, r = 0.5 gives floor(2.5) + 1 = 3, and r below 1 keeps the result within 1 to 5. A
// count of 0 gives 1.
int musicIndex(int count, double r) { return qint32(std::floor(count * r)) + 1; }

double musicRandom(quint32 seed) {
  // A new generator for each call, so equal seeds give equal numbers. The largest draw,
  // 4294967295, still divides to less than 1.
  std::mt19937 gen(seed);
  return double(gen()) / 4294967296.0;  // 0 <= r < 1
}

BackgroundMusic::BackgroundMusic(Form* mainWindow, QTimer* musicTimer)
    : QObject(mainWindow), main_(mainWindow), timer_(musicTimer) {
  setObjectName(QStringLiteral("BackgroundMusic"));
  // Makes 201 empty entries, 0 to kMaxPieces, so that the scan can assign by index.
  for (int i = 0; i <= kMaxPieces; ++i) MusicFiles << QString();
  toggle_ = main_->findChild<QAbstractButton*>(QStringLiteral("Command1"));
  if (toggle_) connect(toggle_, &QAbstractButton::clicked, this, &BackgroundMusic::toggle);
  if (auto* b = main_->findChild<QAbstractButton*>(QStringLiteral("Command20")))
    connect(b, &QAbstractButton::clicked, this, &BackgroundMusic::PlayBackgroundMusic);
  if (auto* a = main_->findChild<QAction*>(QStringLiteral("bgplay")))
    connect(a, &QAction::triggered, this, &BackgroundMusic::PlayBackgroundMusic);
  if (auto* a = main_->findChild<QAction*>(QStringLiteral("pause")))
    connect(a, &QAction::triggered, this, &BackgroundMusic::pauseItem);
  if (timer_) connect(timer_, &QTimer::timeout, this, &BackgroundMusic::timerTick);
}

void BackgroundMusic::ScanMusicFolder() {
  QString folder = programFolder();
  // File names are appended directly to the folder below, so it must end in a separator.
  if (!folder.endsWith(QDir::separator()) && !folder.endsWith(QLatin1Char('/')))
    folder += QDir::separator();
  const QString shortFolder = mci::shortPathName(folder);
  // Ordinary files only (no folders, hidden or system files), in name order.
  const QStringList names = QDir(shortFolder).entryList(
      QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    MusicFile = name;
    if (!isMusicFileName(name) || MusicCount >= kMaxPieces) continue;
    ++MusicCount;
    MusicFiles[MusicCount] = shortFolder + name;
  }
  // The loop leaves the last listed name here; clearing it keeps MusicFile from naming a file that
  // was not chosen.
  MusicFile.clear();
}

void BackgroundMusic::PlayBackgroundMusic() {
  const int i = musicIndex(MusicCount, drawRandom());
  // With no pieces the index is 1, an unused entry, so the name is empty.
  MusicFile = MusicFiles.value(i);
  // The timer runs only after an accepted command; a failed one stops it, so ticks do not keep
  // retrying.
  if (mci::sendString(QStringLiteral("play ") + MusicFile) == mci::kOk) {
    MusicDeviceId = qint32(mci::deviceId(MusicFile));
    if (timer_) timer_->start();
  } else if (timer_) {
    timer_->stop();
  }
}

void BackgroundMusic::PauseBackgroundMusic() {
  mci::sendString(QStringLiteral("pause ") + MusicFile);
}

void BackgroundMusic::CloseBackgroundMusic() {
  mci::sendString(QStringLiteral("close ") + MusicFile);
}

// Command1: pauses, or starts a new random piece (never a resumption).
void BackgroundMusic::toggle() {
  if (toggle_->text() == kPlayCaption) {
    toggle_->setText(kPausedCaption);
    PauseBackgroundMusic();
  } else {
    toggle_->setText(kPlayCaption);
    PlayBackgroundMusic();
  }
}

void BackgroundMusic::pauseItem() {
  // Works one way only: when the caption already says paused nothing happens, whereas the button
  // would start a new piece.
  if (!toggle_ || toggle_->text() != kPlayCaption) return;
  if (timer_) timer_->stop();
  toggle_->setText(kPausedCaption);
  PauseBackgroundMusic();
}

// Continuous music: once the piece has played to its end, another one. A
// piece the synthesiser refused leaves the choice for as long as the window
// lives; when no audio output could be started, the music stays silent.
void BackgroundMusic::timerTick() {
  switch (mci::deviceFate(quint32(MusicDeviceId))) {
    case mci::Fate::Open:
      return;
    case mci::Fate::Refused:
      // Must come before PlayBackgroundMusic(), which overwrites MusicFile with the next choice.
      dropPiece(MusicFile);
      break;
    case mci::Fate::Failed:
      if (timer_) timer_->stop();
      return;
    case mci::Fate::Ended:
    case mci::Fate::Closed:
      break;
  }
  PlayBackgroundMusic();
}

void BackgroundMusic::dropPiece(const QString& file) {
  // The search skips entry 0; an empty name would match an unused entry, hence the checks that
  // follow.
  const qsizetype i = MusicFiles.indexOf(file, 1);
  if (file.isEmpty() || i < 1 || i > MusicCount) return;
  // Dropping entry 2 of 5 moves entries 3 to 5 to 2 to 4 and leaves a count of 4; the empty entry
  // appended keeps the list at its full length.
  MusicFiles.removeAt(i);
  MusicFiles.append(QString());
  --MusicCount;
}

// Shared by the whole process; an empty function brings the time-seeded numbers back.
void BackgroundMusic::setRandomSourceForTesting(std::function<double()> source) {
  randomSource() = std::move(source);
}

}  // namespace pf16::media
