#pragma once
// The program's own pictures, drawn at the size they are shown at.
#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace pf16::app {

// The splash: the program's title and version on a blue ground.
QPixmap splashPicture(QSize size);
// The main window's picture: a profile sheet of the sixteen factors.
QPixmap profilePicture(QSize size);
// The window icon.
QIcon programIcon();

}  // namespace pf16::app
