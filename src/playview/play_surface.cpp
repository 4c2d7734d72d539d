#include "play_surface.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>

#include <algorithm>

namespace kxplay {

namespace {

QPointF toPoint(const QRect &r, qreal fx, qreal fy)
{
    return QPointF(r.left() + fx * r.width(), r.top() + fy * r.height());
}

void paintOverlay(QPainter &p, const QRect &r, const OverlayOp &op)
{
    QColor c = op.color;
    switch (op.kind) {
        case OverlayOp::Rect:
            p.setPen(QPen(c, std::max(1, op.width)));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(toPoint(r, op.rect.left(), op.rect.top()),
                              toPoint(r, op.rect.right(), op.rect.bottom())));
            break;
        case OverlayOp::Line:
            p.setPen(QPen(c, std::max(1, op.width)));
            p.drawLine(toPoint(r, op.rect.left(), op.rect.top()),
                       toPoint(r, op.rect.right(), op.rect.bottom()));
            break;
        case OverlayOp::SolidRect:
            c.setAlpha(qBound(0, op.alpha, 255));
            p.fillRect(QRectF(toPoint(r, op.rect.left(), op.rect.top()),
                              toPoint(r, op.rect.right(), op.rect.bottom())),
                       c);
            break;
        case OverlayOp::Circle: {
            p.setPen(QPen(c, std::max(1, op.width)));
            p.setBrush(Qt::NoBrush);
            const qreal radius = op.radius * r.width();
            p.drawEllipse(toPoint(r, op.rect.left(), op.rect.top()), radius, radius);
            break;
        }
        case OverlayOp::Text: {
            p.setPen(c);
            QFont f = p.font();
            f.setPixelSize(std::max(6, op.width));
            p.setFont(f);
            p.drawText(toPoint(r, op.rect.left(), op.rect.top()), op.text);
            break;
        }
        case OverlayOp::Picture:
            p.setOpacity(qBound(0.0, op.alpha / 255.0, 1.0));
            p.drawImage(QRectF(toPoint(r, op.rect.left(), op.rect.top()),
                               toPoint(r, op.rect.right(), op.rect.bottom())),
                        op.picture);
            p.setOpacity(1.0);
            break;
    }
}

}  // namespace

PlaySurface::PlaySurface(QWidget *target, std::shared_ptr<RenderSink> sink, bool direct)
    : QWidget(target), m_sink(std::move(sink)), m_picture(av_frame_alloc()), m_incoming(av_frame_alloc())
{
    setObjectName(QStringLiteral("kxPlaySurface"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    // A native window of its own covers the window widget's other children, so the pictures
    // go straight only while it has none.
    DirectPut *put = direct ? DirectPut::instance() : nullptr;
    const auto children = target->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (put && children.size() == 1) {
        setAttribute(Qt::WA_NativeWindow);
        if (put->accepts(uintptr_t(winId()))) {
            setAttribute(Qt::WA_PaintOnScreen);
            setAttribute(Qt::WA_NoSystemBackground);
            m_put = put;
            std::lock_guard<std::mutex> lock(m_sink->mutex);
            m_sink->directPut = put;
            m_sink->window = uintptr_t(winId());
        }
    }
    target->installEventFilter(this);
    if (target->window() != target)
        target->window()->installEventFilter(this);
    show();
    // Below any child the window widget has of its own (its controls stay visible).
    lower();
    updateHidden();
}

PlaySurface::~PlaySurface()
{
    if (m_sink->surface == this)
        m_sink->surface = nullptr;  // closed with its window, before the player let go of it
    if (m_put) {
        {
            std::lock_guard<std::mutex> lock(m_sink->mutex);
            m_sink->directPut = nullptr;
            m_sink->window = 0;
        }
        // A put a pool worker queued for its turn reaches the server before the window goes.
        m_put->flush();
    }
    av_frame_free(&m_picture);
    av_frame_free(&m_incoming);
}

QPaintEngine *PlaySurface::paintEngine() const
{
    // Painted on the screen by putting images; painters come only through a grab.
    return m_put ? nullptr : QWidget::paintEngine();
}

void PlaySurface::takeNewest()
{
    std::unique_lock<std::mutex> lock(m_sink->mutex);
    m_loading = m_sink->loadingPicture;
    m_proportion = m_sink->proportion;
    if (!m_sink->picture->data[0])
        return;
    // Only pointers change hands here. The picture shown so far goes back to the player
    // thread, which releases it: releasing a picture may wait on the decoder's buffer pool.
    AVFrame *old = m_picture;
    m_picture = m_sink->picture;
    if (!m_sink->retired->data[0]) {
        m_sink->picture = m_sink->retired;
        m_sink->retired = old;
        old = nullptr;
    } else {
        m_sink->picture = m_incoming;
        m_incoming = nullptr;
    }
    m_view = m_sink->view;
    m_overlays.swap(m_sink->overlays);
    m_sink->overlays.clear();
    ++m_pictureSerial;
    if (!m_sink->converted.isNull()) {
        // Converted by the player thread: the buffer shown so far becomes its next buffer.
        m_buffer.swap(m_sink->converted);
        if (m_sink->spare.isNull())
            m_sink->spare.swap(m_sink->converted);
        m_sink->converted = QImage();
        m_bufferSize = m_buffer.size();
        m_bufferView = m_view;
        m_bufferSerial = m_pictureSerial;
        m_bufferValid = true;
        if (m_sink->pictureOnScreen)
            m_paintedSerial = m_bufferSerial;  // counted when it was put
    }
    m_sink->pictureOnScreen = false;
    lock.unlock();
    if (old) {
        av_frame_unref(old);
        m_incoming = old;
    }
}

QRect PlaySurface::targetRect() const
{
    if (!m_picture->data[0])
        return rect();
    const QSize pictureSize = m_view.isNull() ? QSize(m_picture->width, m_picture->height) : m_view.size();
    return proportionRect(rect(), pictureSize, m_proportion);
}

void PlaySurface::convertTaken(QSize size)
{
    if (!m_picture->data[0] || size.isEmpty())
        return;
    const int mode = m_sink->fisheyeMode;
    if (m_bufferSerial == m_pictureSerial && m_bufferSize == size && m_bufferView == m_view &&
        m_bufferMode == mode)
        return;
    if (m_put && (m_buffer.size() != size || !m_put->isShared(m_buffer)))
        m_buffer = m_put->makeImage(size);
    m_bufferValid = m_scaler.convert(m_picture, m_view, size, m_buffer);
    if (m_bufferValid)
        m_fisheye.apply(m_buffer, mode);
    m_bufferMode = mode;
    m_bufferSize = size;
    m_bufferView = m_view;
    m_bufferSerial = m_pictureSerial;
    ++m_conversions;
}

void PlaySurface::paintEvent(QPaintEvent *)
{
    // A window exposed again, or a surface shown: put what it shows.
    if (m_put && !redirected(nullptr) && !sharedPainter()) {
        if (!m_putStopped && putNewest())
            m_put->flush();
        return;
    }
    // Usually converted by the player thread already; a picture handed over unconverted, a
    // grab or an exposure of a resized surface converts here.
    takeNewest();
    convertTaken(targetRect().size());
    QPainter p(this);
    paintPicture(p);
}

void PlaySurface::paintPicture(QPainter &p)
{
    if (!m_picture->data[0]) {
        p.fillRect(rect(), Qt::black);
        if (!m_loading.isNull())
            p.drawImage(rect(), m_loading);
        return;
    }
    const QRect target = targetRect();
    countShown();
    // Only the bars beside the picture are filled: the picture covers the rest.
    for (const QRect &bar : barsBeside(rect(), target))
        p.fillRect(bar, Qt::black);
    if (m_bufferValid)
        p.drawImage(target.topLeft(), m_buffer);
    else
        p.fillRect(target, Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    for (const OverlayOp &op : m_overlays)
        paintOverlay(p, target, op);
}

void PlaySurface::countShown()
{
    if (m_paintedSerial != m_bufferSerial) {
        m_paintedSerial = m_bufferSerial;
        ++m_picturesShown;
    }
}

bool PlaySurface::putNewest()
{
    if (size().isEmpty())
        return false;
    takeNewest();
    const QRect target = targetRect();
    convertTaken(target.size());
    const auto window = uintptr_t(winId());
    if (m_picture->data[0] && m_bufferValid && m_overlays.empty() && m_put->isShared(m_buffer)) {
        countShown();
        m_put->fill(window, barsBeside(rect(), target));
        return m_put->put(window, m_buffer, target.topLeft());
    }
    // What a painter draws (overlays, the loading picture, a dewarped picture) goes through
    // a shared canvas of the surface's size.
    if (m_canvas.size() != size() || !m_put->isShared(m_canvas))
        m_canvas = m_put->makeImage(size());
    {
        QPainter p(&m_canvas);
        paintPicture(p);
    }
    return m_put->put(window, m_canvas, QPoint(0, 0));
}

void PlaySurface::showEvent(QShowEvent *)
{
    // Made a native window by Qt beside native siblings, it is stacked on top when it is
    // created: it goes back under them.
    if (internalWinId())
        lower();
    updateHidden();
}

void PlaySurface::hideEvent(QHideEvent *)
{
    m_sink->hidden = true;
}

void PlaySurface::resizeEvent(QResizeEvent *)
{
    std::lock_guard<std::mutex> lock(m_sink->mutex);
    m_sink->area = size();
}

void PlaySurface::updateHidden()
{
    const bool hidden = !isVisible() || window()->isMinimized();
    if (m_sink->hidden.exchange(hidden) && !hidden)
        update();  // shown again: the next picture handed over repaints
}

bool PlaySurface::eventFilter(QObject *watched, QEvent *event)
{
    if (m_put && watched == parent() && event->type() == QEvent::ChildAdded &&
        static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
        stopPutting();
        replaceLater();
    }
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        setGeometry(parentWidget()->rect());
    if (event->type() == QEvent::WindowStateChange && watched == window())
        updateHidden();
    return QWidget::eventFilter(watched, event);
}

void PlaySurface::stopPutting()
{
    m_putStopped = true;
    // Waits for a put the player thread has begun; none begins after.
    {
        std::lock_guard<std::mutex> lock(m_sink->mutex);
        m_sink->directPut = nullptr;
        m_sink->window = 0;
    }
    // One queued for a pool worker's turn is sent now, before the window changes.
    if (m_put)
        m_put->flush();
}

void PlaySurface::replaceLater()
{
    std::weak_ptr<RenderSink> weak = m_sink;
    QPointer<QWidget> target = parentWidget();
    QPointer<PlaySurface> self = this;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, target, self] {
            auto sink = weak.lock();
            if (!sink || !target || !self || sink->surface != static_cast<SurfaceView *>(self.data()))
                return;
            // Painted by Qt from now on, under the new child like any other.
            self->hide();
            self->deleteLater();
            auto *next = new PlaySurface(target, sink, false);
            next->takeOver(*self);
            sink->surface = next;
        },
        Qt::QueuedConnection);
}

void PlaySurface::takeOver(PlaySurface &old)
{
    std::swap(m_picture, old.m_picture);
    m_pictureSerial = old.m_pictureSerial;
    m_view = old.m_view;
    m_overlays = old.m_overlays;
    m_buffer = old.m_buffer;
    m_bufferMode = old.m_bufferMode;
    m_bufferSize = old.m_bufferSize;
    m_bufferView = old.m_bufferView;
    m_bufferValid = old.m_bufferValid;
    m_bufferSerial = old.m_bufferSerial;
    m_paintedSerial = old.m_paintedSerial;
    m_conversions = old.m_conversions;
    m_picturesShown = old.m_picturesShown;
    update();
}

DirectPut *PlaySurface::showNewest()
{
    if (!m_put) {
        update();
        return nullptr;
    }
    if (!m_putStopped && putNewest())
        return m_put;
    return nullptr;
}

void installPlaySurfaces()
{
    setSurfaceMaker([](uintptr_t windowId, const std::shared_ptr<RenderSink> &sink) -> SurfaceView * {
        QWidget *target = QWidget::find(WId(windowId));
        return target ? new PlaySurface(target, sink) : nullptr;
    });
}

}  // namespace kxplay
