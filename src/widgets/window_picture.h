// A part of a top-level window as the X server holds it for the window: its own pixels and those of
// its native children (a player's video surface), not whatever another program's window shows over
// it on the screen where the windows are composited (a composited desktop keeps every window's
// pictures). Qt's QScreen::grabWindow reads the screen instead.
#pragma once

#include <QPixmap>
#include <QRect>

class QWidget;

namespace windowpicture {

// The area (in the window's logical coordinates) of w's top-level window. Where the window is not
// on an X display or the server does not give the picture, what the screen shows there.
QPixmap grab(QWidget *w, const QRect &area);

}  // namespace windowpicture
