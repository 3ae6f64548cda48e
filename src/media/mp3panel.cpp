/*
 * Joins the main window's MP3 controls to a player object. Clicks go to the player, whose result
 * codes appear in the status box; its position reports come back to fill the two text boxes and
 * move the scroll bar. The scroll bar works both ways, so a shared flag tells the panel's own
 * moves from the user's, and only the latter reach the player as seeks.
 */
#include "media/mp3panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "common/dialogs.h"
#include "common/form.h"
#include "media/mp3play.h"

namespace pf16::media {

QString mp3SecondsText(float frameMilliseconds, int frame) {
  // nearbyint rounds halves to the even neighbour in the default mode.
  const double whole = std::nearbyint(double(frameMilliseconds) * double(frame));
  // At 25 ms per frame, frame 39 gives 975 and shows "0 sec", frame 40 gives 1000 and shows "1
  // sec".
  return QString::number(qint64(whole) / 1000) + QStringLiteral(" sec");
}

Mp3Panel::Mp3Panel(Form* mainWindow) : QObject(mainWindow) {
  setObjectName(QStringLiteral("Mp3Panel"));
  player_ = new Mp3Play(mainWindow);
  player_->setObjectName(QStringLiteral("Mp3Play1"));
  // The widgets are found by object name and may be null, so each use below checks first.
  status_ = mainWindow->findChild<QLineEdit*>(QStringLiteral("Text1"));
  frameBox_ = mainWindow->findChild<QLineEdit*>(QStringLiteral("Text2"));
  secondsBox_ = mainWindow->findChild<QLineEdit*>(QStringLiteral("Text3"));
  scroll_ = mainWindow->findChild<QScrollBar*>(QStringLiteral("HScroll1"));

  // A button that is not on the window is skipped without a message, so these names must match the
  // form's.
  auto onClick = [&](const char* name, void (Mp3Panel::*fn)()) {
    if (auto* b = mainWindow->findChild<QAbstractButton*>(QString::fromLatin1(name)))
      connect(b, &QAbstractButton::clicked, this, fn);
  };
  onClick("Command15", &Mp3Panel::OpenMp3File);
  onClick("Command21", &Mp3Panel::OpenMp3File);
  onClick("Command16", &Mp3Panel::play);
  onClick("Command13", &Mp3Panel::pause);
  onClick("Command14", &Mp3Panel::stop);
  if (auto* a = mainWindow->findChild<QAction*>(QStringLiteral("mp3play")))
    connect(a, &QAction::triggered, this, &Mp3Panel::OpenMp3File);
  if (scroll_) {
    // A drag seeks once, where the thumb is let go.
    scroll_->setTracking(false);
    connect(scroll_, &QScrollBar::valueChanged, this, &Mp3Panel::scrollChanged);
  }
  connect(player_, &Mp3Play::PositionChange, this, &Mp3Panel::positionChange);
  connect(player_, &Mp3Play::ThreadEnd, this, &Mp3Panel::threadEnd);
}

void Mp3Panel::OpenMp3File() {
  dialogs::FileRequest request;
  request.filters = {QStringLiteral("MP3 Files") + QStringLiteral("(*.mp3)")};
  const std::optional<QString> file = dialogs::openFile(request);
  // A cancelled dialog leaves the open piece and the status text as they were.
  if (!file || file->isEmpty()) return;
  const int rc = player_->OpenTrack(*file, QString());
  if (status_) status_->setText(QStringLiteral("Open return: ") + QString::number(rc));
}

void Mp3Panel::play() {
  const int rc = player_->PlayTrack();
  if (status_) status_->setText(QStringLiteral("Play return: ") + QString::number(rc));
  // The range is set here, not on opening, and the thumb keeps its place unless the new piece is
  // shorter. With no piece open the frame count is 0 and so is the maximum.
  if (scroll_) setScroll(player_->TrackFrames(), scroll_->value());
}

void Mp3Panel::pause() {
  const int rc = player_->PauseTrack();
  if (status_) status_->setText(QStringLiteral("Pause return: ") + QString::number(rc));
}

void Mp3Panel::stop() {
  const int rc = player_->StopTrack();
  if (status_) status_->setText(QStringLiteral("Stop return: ") + QString::number(rc));
}

void Mp3Panel::positionChange(int frame) {
  if (frameBox_)
    frameBox_->setText(QString::number(frame) + QStringLiteral(" of ") +
                       QString::number(player_->TrackFrames()));
  if (secondsBox_) secondsBox_->setText(mp3SecondsText(player_->FrameMilliseconds(), frame));
  // The display moves the scroll bar without seeking; not under the user's hand.
  if (scroll_ && !scroll_->isSliderDown()) setScroll(scroll_->maximum(), frame);
}

void Mp3Panel::threadEnd() {
  if (status_) status_->setText(QStringLiteral("Thread ended"));
}

// Only a move by the user seeks.
void Mp3Panel::scrollChanged(int value) {
  if (settingScroll_) return;
  player_->SeekFrame(value, value);
}

// A piece longer than the scroll bar's range caps the maximum, and a frame
// beyond the maximum shows the thumb at the maximum.
void Mp3Panel::setScroll(int max, int value) {
  // Both calls below can emit valueChanged at once, the first when a lower maximum pulls the thumb
  // in; the flag must cover both or playback would jump. The maximum goes first because the value
  // is clamped to it: 40000 frames give a maximum of 32767. Callers check that scroll_ is not
  // null.
  settingScroll_ = true;
  scroll_->setMaximum(std::clamp(max, 0, kScrollMax));
  scroll_->setValue(std::clamp(value, 0, scroll_->maximum()));
  settingScroll_ = false;
}

}  // namespace pf16::media
