#pragma once

// What the X server holds for a test's own window, whatever other windows lie over it on the screen.
//
// QScreen::grabWindow() reads the screen: where the windows of other programs on the same display
// (other test executables run beside this one under one virtual X server) cover the window, it
// returns their pixels. A window redirected by the Composite extension has pictures of its own,
// children included (the native windows players draw into too), which the server still shows on the
// screen, and reading the window reads them. The test main keeps every top-level window of the
// process so from the moment it is made, before anything is drawn into it, the client's own windows
// included.

#include <QImage>

class QWidget;

namespace kxtest {

// Gives every top-level window the process makes from now on pictures of its own (the server still
// shows it on the screen as before). Does nothing where the display is not X or has no Composite
// extension. Called once by the test main, after the application object is made.
void keepWindowPixels();

// True where the windows' own pictures are read (an X display with the Composite extension).
bool windowPixelsKept();

// The widget's area of its top-level window as the server holds it, children included, even where
// other windows cover it. Where windows are not kept (another platform, a window made before the
// keeping began), what the screen shows there.
QImage windowPixels(QWidget *w);

// What the screen shows of the widget for a picture of it (the docs' pictures): its window's pixels
// while its window is shown; a grab of a widget no window shows (nothing of it is on the screen).
QImage shownPixels(QWidget *w);

}  // namespace kxtest
