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

// Starts drawing the splash's picture, the main window's picture and the
// icon, at these sizes, each on a thread of its own, while the windows are
// built; the functions above then hand them over, waiting for them where need
// be. Pictures not started here, or asked for at another size, are drawn
// when they are asked for.
void drawPicturesInBackground(QSize splash, QSize profile);

}  // namespace pf16::app
