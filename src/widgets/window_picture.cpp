/*
 * Copies part of a top-level window into a pixmap, asking the X server directly and falling back
 * to Qt's screen grab when that yields nothing. The requested area is scaled to device pixels and
 * clipped before it goes to the server.
 */
#include "window_picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace windowpicture {

namespace {

// One connection of our own to the display the application shows on, made when first needed.
xcb_connection_t *connection()
{
    static QMutex mutex;
    static xcb_connection_t *made = nullptr;
    static bool tried = false;
    QMutexLocker lock(&mutex);
    // One attempt per process: a failure is remembered as null, and later calls go straight to the
    // fallback.
    if (!tried) {
        tried = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            made = xcb_connect(nullptr, nullptr);
            // xcb_connect returns an object even when it fails, and that object still has to be
            // released.
            if (xcb_connection_has_error(made)) {
                xcb_disconnect(made);
                made = nullptr;
            }
        }
    }
    return made;
}

// The window's pixels of the area from the server, or a null image (another depth, an error).
QImage serverPixels(xcb_window_t window, const QRect &area)
{
    xcb_connection_t *c = connection();
    if (!c || area.isEmpty())
        return QImage();
    // The server rejects an area reaching outside the window, so the caller clips it first.
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, qint16(area.x()), qint16(area.y()),
                      quint16(area.width()), quint16(area.height()), ~0u);
    xcb_generic_error_t *error = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(xcb_get_image_reply(c, cookie, &error),
                                                                       &std::free);
    std::free(error);
    if (!reply || (reply->depth != 24 && reply->depth != 32))
        return QImage();
    // 24- and 32-bit windows come as 32 bits a pixel, blue first, as QImage's RGB32.
    const int bytes = xcb_get_image_data_length(reply.get());
    // The copy below trusts this size: 100 by 50 pixels must come as exactly 20000 bytes.
    if (bytes != area.width() * area.height() * 4)
        return QImage();
    QImage image(area.size(), QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(reply.get());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(y), data + y * area.width() * 4, size_t(area.width()) * 4);
    return image;
}

}  // namespace

QPixmap grab(QWidget *w, const QRect &area)
{
    QWidget *top = w->window();
    QScreen *screen = top->screen();
    if (!screen)
        return QPixmap();
    const qreal ratio = top->devicePixelRatioF();
    // At a ratio of 1.5 the area (10, 10, 100, 100) becomes (15, 15, 150, 150); fractions are
    // rounded outwards.
    const QRect pixels =
        QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect() &
        QRect(QPoint(0, 0), (QSizeF(top->size()) * ratio).toSize());
    QImage image = serverPixels(xcb_window_t(top->winId()), pixels);
    if (!image.isNull()) {
        QPixmap picture = QPixmap::fromImage(image);
        // Keeps the picture's logical size equal to the area asked for, apart from rounding and
        // clipping.
        picture.setDevicePixelRatio(ratio);
        return picture;
    }
    // grabWindow takes logical coordinates, so the unscaled area is passed.
    return screen->grabWindow(top->winId(), area.x(), area.y(), area.width(), area.height());
}

}  // namespace windowpicture
