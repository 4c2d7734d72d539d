#include "play_surface.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QApplication>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace kxplay {

namespace {

bool haveWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

template <typename F>
void runOnGui(F &&work)
{
    if (!haveWidgets())
        return;
    if (onGuiThread())
        work();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<F>(work), Qt::QueuedConnection);
}

// The bars of `area` beside a picture shown at `picture` (empty when the picture fills it).
QRegion barsBeside(const QRect &area, const QRect &picture)
{
    return picture == area ? QRegion() : QRegion(area).subtracted(QRegion(picture));
}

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

const QEvent::Type kRepaintEvent = QEvent::Type(QEvent::registerEventType());

// Shortest time between two repaints of the surfaces: about a display's refresh. Each
// repaint costs a paint cycle of every window touched and a round trip to the X server; pictures
// of many streams arriving a few milliseconds apart share one cycle, and a picture still
// reaches the screen well before the next picture of its stream (40 ms at 25 frames a second).
constexpr int kRepaintIntervalMs = 15;

// Receives the repaint requests on the GUI thread.
class RepaintPump : public QObject {
public:
    explicit RepaintPump(QObject *parent) : QObject(parent)
    {
        m_delay.setSingleShot(true);
        m_delay.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_delay, &QTimer::timeout, this, &RepaintPump::repaint);
        m_sinceRepaint.start();
    }
    ~RepaintPump() override;
    bool event(QEvent *e) override
    {
        if (e->type() != kRepaintEvent)
            return QObject::event(e);
        const qint64 since = m_sinceRepaint.elapsed();
        if (since >= kRepaintIntervalMs)
            repaint();
        else if (!m_delay.isActive())
            m_delay.start(int(kRepaintIntervalMs - since));
        return true;
    }

private:
    void repaint()
    {
        m_sinceRepaint.restart();
        PlaySurface::repaintQueued();
    }

    QTimer m_delay;
    QElapsedTimer m_sinceRepaint;
};

struct RepaintQueue {
    std::mutex mutex;
    std::vector<std::weak_ptr<RenderSink>> sinks;
    bool posted = false;
    RepaintPump *pump = nullptr;  // made on the GUI thread with the first surface
};

RepaintQueue &repaintQueue()
{
    static RepaintQueue q;
    return q;
}

RepaintPump::~RepaintPump()
{
    std::lock_guard<std::mutex> lock(repaintQueue().mutex);
    repaintQueue().pump = nullptr;
    repaintQueue().posted = false;
}

void makeRepaintPump()
{
    RepaintQueue &q = repaintQueue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.pump)
        q.pump = new RepaintPump(QCoreApplication::instance());
}

}  // namespace

// The surfaces with a new picture repaint; each takes the newest picture when it paints, so
// that the player converts the next one only once this one is on the screen.
void PlaySurface::repaintQueued()
{
    RepaintQueue &q = repaintQueue();
    std::vector<std::weak_ptr<RenderSink>> sinks;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        sinks.swap(q.sinks);
        q.posted = false;
    }
    DirectPut *put = nullptr;
    for (const auto &weak : sinks) {
        auto sink = weak.lock();
        if (!sink)
            continue;
        sink->updatePending = false;
        PlaySurface *surface = sink->surface.data();
        if (!surface || sink->hidden)
            continue;
        if (!surface->m_put)
            surface->update();
        else if (!surface->m_putStopped && surface->putNewest())
            put = surface->m_put;
    }
    if (put)
        put->flush();
}

QRect proportionRect(const QRect &area, QSize picture, int proportion)
{
    QSize aspect;
    if (proportion == 1)
        aspect = picture;
    else if (proportion == 2)
        aspect = QSize(4, 3);
    else if (proportion == 3)
        aspect = QSize(16, 9);
    if (aspect.isEmpty() || area.isEmpty())
        return area;
    const QSize fitted = aspect.scaled(area.size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), fitted);
    r.moveCenter(area.center());
    return r;
}

RenderSink::RenderSink()
    : picture(av_frame_alloc()),
      retired(av_frame_alloc()),
      m_handover(av_frame_alloc()),
      m_released(av_frame_alloc())
{
}

RenderSink::~RenderSink()
{
    av_frame_free(&picture);
    av_frame_free(&retired);
    av_frame_free(&m_handover);
    av_frame_free(&m_released);
}

RenderSink::Handover RenderSink::prepareHandover(const AVFrame *pic, QRect viewArea, bool plain, QSize *size,
                                                 QImage *buffer)
{
    DirectPut *put = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        m_putTarget = QRect();
        if (hidden)
            return Handover::Skip;
        const bool straight = plain && window && directPut && fisheyeMode == 0;
        // The surface has not taken the picture handed over before (unless it is on the screen).
        if (picture->data[0] && !(straight && pictureOnScreen))
            return converted.isNull() ? Handover::Raw : Handover::Skip;
        // A dewarped picture is made on the GUI thread, where the surface converts it.
        if (area.isEmpty() || fisheyeMode != 0)
            return Handover::Raw;
        const QSize pictureSize = viewArea.isNull() ? QSize(pic->width, pic->height) : viewArea.size();
        const QRect target = proportionRect(QRect(QPoint(0, 0), area), pictureSize, proportion);
        *size = target.size();
        if (size->isEmpty())
            return Handover::Raw;
        buffer->swap(spare);
        put = directPut;
        if (put && (buffer->size() != *size || !put->isShared(*buffer)))
            *buffer = put->makeImage(*size);
        if (straight)
            m_putTarget = target;
    }
    // A buffer put before is written again only once the server has read it.
    if (put)
        put->awaitRead(*buffer);
    return Handover::Convert;
}

bool RenderSink::setPicture(const AVFrame *pic, QRect viewArea, std::vector<OverlayOp> ops, QImage image)
{
    // Referenced before and released after the lock, which the GUI thread takes on every paint.
    if (av_frame_ref(m_handover, pic) < 0)
        return false;
    if (!image.isNull())
        ++playerConversions;
    bool onScreen = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Put while the lock keeps the window: the surface lets go of it under the lock.
        DirectPut *put = directPut;
        if (!m_putTarget.isNull() && !image.isNull() && put && window && !hidden &&
            m_putTarget.size() == image.size() && put->put(window, image, m_putTarget.topLeft())) {
            put->fill(window, barsBeside(QRect(QPoint(0, 0), area), m_putTarget));
            put->flush();
            onScreen = true;
            ++putStraight;
        }
        m_putTarget = QRect();
        std::swap(picture, m_handover);
        std::swap(retired, m_released);
        ++serial;
        view = viewArea;
        overlays.swap(ops);
        pictureOnScreen = onScreen;
        // A conversion of a picture superseded untaken is kept as the next buffer.
        converted.swap(image);
        if (spare.isNull())
            spare.swap(image);
    }
    av_frame_unref(m_handover);  // a picture the surface did not take in time
    av_frame_unref(m_released);  // the picture the surface showed before
    return onScreen;
}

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
    if (m_put) {
        std::lock_guard<std::mutex> lock(m_sink->mutex);
        m_sink->directPut = nullptr;
        m_sink->window = 0;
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
    std::lock_guard<std::mutex> lock(m_sink->mutex);
    m_sink->directPut = nullptr;
    m_sink->window = 0;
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
            if (!sink || !target || !self || sink->surface != self)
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

void attachSurface(const std::shared_ptr<RenderSink> &sink, uintptr_t windowId)
{
    std::weak_ptr<RenderSink> weak = sink;
    runOnGui([weak, windowId] {
        auto s = weak.lock();
        if (!s)
            return;
        delete s->surface.data();
        s->surface = nullptr;
        if (!windowId)
            return;
        makeRepaintPump();
        QWidget *target = QWidget::find(WId(windowId));
        if (!target)
            return;
        s->surface = new PlaySurface(target, s);
    });
}

void detachSurface(const std::shared_ptr<RenderSink> &sink)
{
    // The surface keeps the sink alive until the GUI thread deletes it.
    std::shared_ptr<RenderSink> keep = sink;
    runOnGui([keep] {
        delete keep->surface.data();
        keep->surface = nullptr;
    });
}

void requestRepaint(const std::shared_ptr<RenderSink> &sink)
{
    if (!sink || sink->hidden || sink->updatePending.exchange(true))
        return;
    // One event for every repaint asked for until the GUI thread gets to it, at the low
    // priority of Qt's own paint requests: an event per picture would keep the paints waiting.
    RepaintQueue &q = repaintQueue();
    RepaintPump *pump = nullptr;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.pump) {
            sink->updatePending = false;  // no surface yet: its first paint shows the picture
            return;
        }
        q.sinks.push_back(sink);
        if (!q.posted)
            pump = q.pump;
        q.posted = true;
    }
    if (pump)
        QCoreApplication::postEvent(pump, new QEvent(kRepaintEvent), Qt::LowEventPriority);
}

}  // namespace kxplay
