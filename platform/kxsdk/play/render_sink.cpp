#include "render_sink.h"

#include "base/thread_handover.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace kxplay {

namespace {

SurfaceMaker &surfaceMaker()
{
    static SurfaceMaker maker;
    return maker;
}

bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Surfaces live on the GUI thread, and only where a maker was installed.
template <typename F>
void runOnGui(F &&work)
{
    if (!QCoreApplication::instance() || !surfaceMaker())
        return;
    if (onGuiThread()) {
        work();
        return;
    }
    // What the lambda captured is made here and used and destroyed on the GUI thread, handed over
    // through Qt's queue, which the thread checker cannot see (see base/thread_handover.h).
    QObject *receiver = QCoreApplication::instance();
    kxthreadcheck::handOverRelease(receiver);
    QMetaObject::invokeMethod(receiver, std::forward<F>(work), Qt::QueuedConnection);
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
        repaintQueuedSurfaces();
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

void setSurfaceMaker(SurfaceMaker maker)
{
    surfaceMaker() = std::move(maker);
}

bool haveSurfaceMaker()
{
    return bool(surfaceMaker());
}

QRegion barsBeside(const QRect &area, const QRect &picture)
{
    return picture == area ? QRegion() : QRegion(area).subtracted(QRegion(picture));
}

// The surfaces with a new picture repaint; each takes the newest picture when it paints, so
// that the player converts the next one only once this one is on the screen.
void repaintQueuedSurfaces()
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
        SurfaceView *surface = sink->surface;
        if (!surface || sink->hidden)
            continue;
        if (DirectPut *used = surface->showNewest())
            put = used;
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
        // The surface has not taken the picture handed over before (unless it is on the screen:
        // a picture put straight is never taken, and must not hold back the pictures after it
        // once they go through the surface, dewarped or with overlays).
        if (picture->data[0] && !pictureOnScreen)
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
            // Sent at once, or at the end of a pool worker's turn with the other streams' puts.
            put->flushSoon();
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

void attachSurface(const std::shared_ptr<RenderSink> &sink, uintptr_t windowId)
{
    std::weak_ptr<RenderSink> weak = sink;
    runOnGui([weak, windowId] {
        auto s = weak.lock();
        if (!s)
            return;
        delete s->surface;
        s->surface = nullptr;
        if (!windowId)
            return;
        makeRepaintPump();
        s->surface = surfaceMaker()(windowId, s);
    });
}

void detachSurface(const std::shared_ptr<RenderSink> &sink)
{
    // The surface keeps the sink alive until the GUI thread deletes it.
    std::shared_ptr<RenderSink> keep = sink;
    runOnGui([keep] {
        delete keep->surface;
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
