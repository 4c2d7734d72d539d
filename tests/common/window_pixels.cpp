#include "window_pixels.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QSet>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>

#include <cstring>

// Xlib's macros (None, Bool, Status, ...) come after every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace kxtest {

namespace {

Display *g_display = nullptr;  // the keeper's own connection
bool g_failed = false;         // a request on it failed since this was last cleared
XErrorHandler g_previousHandler = nullptr;

// Errors on the keeper's connection (a window gone before it was kept or read) are noted, not
// fatal; those of other connections go where they went before.
int onError(Display *d, XErrorEvent *e)
{
    if (d == g_display) {
        g_failed = true;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

// The requests Qt made on its own connection may still wait in its buffer. A round trip there
// (reading the pointer's place) has the server handle them all, the window's making and what was
// drawn into it, before this connection names the window.
void settleQtRequests(QScreen *screen)
{
    (void)QCursor::pos(screen ? screen : QGuiApplication::primaryScreen());
}

// The position of a colour's bits in a pixel of the image.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

QImage toImage(XImage *image)
{
    QImage out(image->width, image->height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const bool asQt = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                      image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                      image->blue_mask == 0xff && QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    const int red = shiftOf(image->red_mask), green = shiftOf(image->green_mask),
              blue = shiftOf(image->blue_mask);
    for (int y = 0; y < image->height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        if (asQt) {
            std::memcpy(line, image->data + qsizetype(y) * image->bytes_per_line, size_t(image->width) * 4);
            for (int x = 0; x < image->width; ++x)
                line[x] |= 0xff000000u;  // an alpha byte of a window with one is no part of the picture
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            line[x] = qRgb(int((p & image->red_mask) >> red), int((p & image->green_mask) >> green),
                           int((p & image->blue_mask) >> blue));
        }
    }
    return out;
}

class Keeper : public QObject {
public:
    explicit Keeper(Display *display) : QObject(qApp)
    {
        g_display = display;
        g_previousHandler = XSetErrorHandler(&onError);
    }
    ~Keeper() override
    {
        XCloseDisplay(g_display);
        g_display = nullptr;
    }

    bool isKept(WId id) const { return id && m_kept.contains(id); }

    void keep(QWindow *window)
    {
        // Children of a kept window draw into its pictures; the desktop and other programs'
        // windows are not the process's to keep.
        if (window->parent() || window->type() == Qt::Desktop || window->type() == Qt::ForeignWindow)
            return;
        const WId id = window->winId();
        if (m_kept.contains(id))
            return;
        settleQtRequests(window->screen());
        g_failed = false;
        XCompositeRedirectWindow(g_display, Window(id), CompositeRedirectAutomatic);
        XSync(g_display, False);
        if (g_failed)
            qWarning() << "window" << window
                       << "is not kept off the screen: its pictures are read from the screen";
        else
            m_kept.insert(id);
    }

    // Reads the area (in the window's pixels) of a kept window.
    QImage read(WId id, const QRect &area) const
    {
        g_failed = false;
        XImage *image = XGetImage(g_display, Window(id), area.x(), area.y(), unsigned(area.width()),
                                  unsigned(area.height()), AllPlanes, ZPixmap);
        if (!image)
            return QImage();
        QImage out = g_failed ? QImage() : toImage(image);
        XDestroyImage(image);
        return out;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::PlatformSurface) {
            auto *window = qobject_cast<QWindow *>(o);
            const auto kind = static_cast<QPlatformSurfaceEvent *>(e)->surfaceEventType();
            if (window && kind == QPlatformSurfaceEvent::SurfaceCreated)
                keep(window);
            else if (window && kind == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                m_kept.remove(window->winId());  // the server lets go of the window with it
        }
        return QObject::eventFilter(o, e);
    }

private:
    QSet<WId> m_kept;
};

Keeper *g_keeper = nullptr;

}  // namespace

void keepWindowPixels()
{
    if (g_keeper || !qApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    int event = 0, error = 0;
    if (!XCompositeQueryExtension(display, &event, &error)) {
        XCloseDisplay(display);
        return;
    }
    g_keeper = new Keeper(display);
    QObject::connect(g_keeper, &QObject::destroyed, [] { g_keeper = nullptr; });
    qApp->installEventFilter(g_keeper);
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->handle())
            g_keeper->keep(window);
    }
}

bool windowPixelsKept()
{
    return g_keeper != nullptr;
}

QImage windowPixels(QWidget *w)
{
    QWidget *top = w->window();
    const QRect area(w->mapTo(top, QPoint(0, 0)), w->size());
    if (g_keeper && g_keeper->isKept(top->internalWinId()) && top->isVisible()) {
        const qreal ratio = top->devicePixelRatioF();
        const QRect pixels =
            QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect() &
            QRect(QPoint(0, 0), (QSizeF(top->size()) * ratio).toSize());
        if (pixels.isEmpty())
            return QImage();
        settleQtRequests(top->screen());
        QImage image = g_keeper->read(top->internalWinId(), pixels);
        if (!image.isNull()) {
            image.setDevicePixelRatio(ratio);
            return image;
        }
    }
    return w->screen()
        ->grabWindow(top->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QImage shownPixels(QWidget *w)
{
    if (w->isVisible() && w->window()->isVisible() && !w->window()->isMinimized()) {
        const QImage shown = windowPixels(w);
        if (!shown.isNull())
            return shown;
    }
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace kxtest
