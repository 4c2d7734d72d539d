#pragma once

// What the X server holds for one window, whatever other windows lie over it on the screen.
//
// QScreen::grabWindow() reads the screen: where the windows of other programs on the same
// display (other test executables run beside this one under one virtual X server) cover the
// window, it returns their pixels. A window kept off the screen by the Composite extension has
// pictures of its own, children included, and reading the window reads them.

#include <QImage>

class QWidget;

namespace kxplaytest {

class WindowPixels {
public:
    WindowPixels();
    ~WindowPixels();  // the windows it kept go back to the screen
    WindowPixels(const WindowPixels &) = delete;
    WindowPixels &operator=(const WindowPixels &) = delete;

    // False where the display is not X or has no Composite extension.
    bool usable() const { return m_display != nullptr; }

    // Gives the top-level window of `w` pictures of its own. Called before the window is shown,
    // so that everything drawn into it is kept.
    void keep(QWidget &w);

    // The pixels of the widget's native window as the server holds them, children included (a
    // null image when they cannot be read).
    QImage of(QWidget &w) const;

private:
    void *m_display = nullptr;
};

}  // namespace kxplaytest
