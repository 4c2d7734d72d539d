#include "play_surface.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QThread>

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

PlaySurface::PlaySurface(QWidget *target, std::shared_ptr<RenderSink> sink)
    : QWidget(target), m_sink(std::move(sink))
{
    setObjectName(QStringLiteral("kxPlaySurface"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    setGeometry(target->rect());
    {
        std::lock_guard<std::mutex> lock(m_sink->mutex);
        m_sink->surfaceSize = size();
    }
    show();
    // Below any child the window widget has of its own (its controls stay visible).
    lower();
}

PlaySurface::~PlaySurface()
{
    std::lock_guard<std::mutex> lock(m_sink->mutex);
    m_sink->surfaceSize = QSize();
}

void PlaySurface::paintEvent(QPaintEvent *)
{
    QImage image, loading;
    QSize pictureSize;
    std::vector<OverlayOp> overlays;
    int proportion = 0;
    {
        std::lock_guard<std::mutex> lock(m_sink->mutex);
        image = m_sink->image;
        loading = m_sink->loadingPicture;
        pictureSize = m_sink->pictureSize;
        overlays = m_sink->overlays;
        proportion = m_sink->proportion;
    }
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (image.isNull()) {
        if (!loading.isNull())
            p.drawImage(rect(), loading);
        return;
    }
    const QRect target = proportionRect(rect(), pictureSize, proportion);
    p.drawImage(target, image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const OverlayOp &op : overlays)
        paintOverlay(p, target, op);
}

void PlaySurface::resizeEvent(QResizeEvent *)
{
    std::lock_guard<std::mutex> lock(m_sink->mutex);
    m_sink->surfaceSize = size();
}

bool PlaySurface::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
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
    if (!sink || sink->updatePending.exchange(true))
        return;
    std::weak_ptr<RenderSink> weak = sink;
    runOnGui([weak] {
        auto s = weak.lock();
        if (!s)
            return;
        s->updatePending = false;
        if (s->surface)
            s->surface->update();
    });
}

}  // namespace kxplay
