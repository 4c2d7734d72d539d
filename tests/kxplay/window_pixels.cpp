/*
 * Reads the pixels a widget shows back from the X server, over a display connection of its own.
 * `keep` has to come before `of` for a window that others may cover, because it gives the window
 * off-screen storage. With no connection, `keep` does nothing and `of` returns a null image.
 */
#include "window_pixels.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace kxplaytest {

namespace {
Display *display(void *d)
{
    return static_cast<Display *>(d);
}

// The position of a colour's bits in a pixel of the image.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    // The test for zero ends the loop on an empty mask, which has no set bit to find. A mask of
    // 0xff0000 gives 16.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
}  // namespace

WindowPixels::WindowPixels()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    Display *d = XOpenDisplay(nullptr);
    int event = 0, error = 0;
    // Without the Composite extension a redirect is impossible, so the connection is dropped and
    // the object acts as if there were no display.
    if (d && !XCompositeQueryExtension(d, &event, &error)) {
        XCloseDisplay(d);
        d = nullptr;
    }
    m_display = d;
}

WindowPixels::~WindowPixels()
{
    if (m_display)
        XCloseDisplay(display(m_display));
}

void WindowPixels::keep(QWidget &w)
{
    if (!m_display)
        return;
    // Redirects the top-level window, not the widget itself; in automatic mode the server still
    // paints it on screen.
    XCompositeRedirectWindow(display(m_display), Window(w.window()->winId()), CompositeRedirectAutomatic);
    // Waits until the server has handled the redirect, as Xlib otherwise only queues the request.
    XSync(display(m_display), False);
}

QImage WindowPixels::of(QWidget &w) const
{
    if (!m_display)
        return QImage();
    XImage *image = XGetImage(display(m_display), Window(w.winId()), 0, 0, unsigned(w.width()),
                              unsigned(w.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    const int red = shiftOf(image->red_mask), green = shiftOf(image->green_mask),
              blue = shiftOf(image->blue_mask);
    QImage out(image->width, image->height, QImage::Format_RGB32);
    for (int y = 0; y < image->height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // With a red mask of 0xff0000, pixel 0x336699 gives (0x330000 >> 16) = 0x33.
            line[x] = qRgb(int((p & image->red_mask) >> red), int((p & image->green_mask) >> green),
                           int((p & image->blue_mask) >> blue));
        }
    }
    // Frees the pixel data along with the structure; `out` holds its own copy by now.
    XDestroyImage(image);
    return out;
}

}  // namespace kxplaytest
