// The playback pane's mouse and drops: selection, the surface's events handed to its mouse modes,
// the smart-search rectangle, and the drops of another pane or of tree channels and groups.
#include "playback/widget_playback_video.h"

#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "widgets/widget_video.h"

#include <QApplication>
#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QWindow>

namespace {

// The payload is twelve bytes: a four-byte marker, then the eight-byte serial of the dragged pane.
// readPaneDrag takes exactly this layout, so a change to one needs the same change in the other.
QByteArray paneDragBytes(quint64 serial)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint32(0x4B585056) << serial;
    return bytes;
}

// The size test turns away short and overlong data before anything is read. The marker and the
// non-zero serial are tested only after the stream has written *serial, so a caller may use
// *serial only when the result is true.
bool readPaneDrag(const QByteArray &bytes, quint64 *serial)
{
    if (bytes.size() != 12)
        return false;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    quint32 magic = 0;
    in >> magic >> *serial;
    return in.status() == QDataStream::Ok && magic == 0x4B585056 && *serial != 0;
}

}  // namespace

// ---- overlay -----------------------------------------------------------------------------------

void Widget_Playback_Video::drawOverlay(void *, void *user)
{
    // The user value is looked up rather than cast to a pane directly; when the lookup gives null,
    // nothing is drawn.
    if (auto *pane = static_cast<Widget_Playback_Video *>(devSessionContext(user)))
        pane->m_mouseModes.drawOverlay();
}

// ---- modes -------------------------------------------------------------------------------------

void Widget_Playback_Video::placeSmartRect()
{
    if (!m_smartMode)
        return;
    // The overlay is a window of its own: it stays above the window that holds the pane.
    if (m_smartRect->windowHandle() && window()->windowHandle())
        m_smartRect->windowHandle()->setTransientParent(window()->windowHandle());
    // The overlay is placed in screen coordinates, hence mapToGlobal. Its size and its area both
    // match the video widget, not the whole pane.
    m_smartRect->setFixedSize(m_video->size());
    m_smartRect->move(m_video->mapToGlobal(QPoint(0, 0)));
    m_smartRect->setAreaSize(m_video->size());
}

void Widget_Playback_Video::clearSmartRect(int how)
{
    if (how == 1)
        m_smartRect->clearRect();
}

const widget_playback_SmartRect::Region &Widget_Playback_Video::smartRegion() const
{
    return m_smartRect->region();
}

// ---- surface events ----------------------------------------------------------------------------

bool Widget_Playback_Video::eventFilter(QObject *watched, QEvent *event)
{
    // The mouse modes only see the event; the return value comes from the base class, so the
    // surface still gets its events whatever a mode does with them.
    if (watched == m_video)
        m_mouseModes.surfaceEvent(event);
    return QFrame::eventFilter(watched, event);
}

// ---- pane mouse --------------------------------------------------------------------------------

QPoint Widget_Playback_Video::smartPoint(const QPoint &panePos) const
{
    // Pane coordinates become overlay coordinates by taking off the title bar's height. With a
    // 30-pixel title bar, y 50 becomes 20, and y 12 becomes 0 rather than -18. The other edges are
    // not limited here.
    const int h = m_titleBar->height();
    return QPoint(panePos.x(), panePos.y() <= h ? 0 : panePos.y() - h);
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent *event)
{
    // This returns before the selection and before m_pressed is set, so drawing a smart rectangle
    // neither selects the pane nor turns into a pane drag.
    if (event->button() == Qt::LeftButton && m_smartMode && m_smartRect->isVisible()) {
        m_smartRect->mousePressAt(smartPoint(event->pos()));
        return;
    }
    setSelected(true);
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    m_dragPress = event->pos();
    m_pressed = true;
}

void Widget_Playback_Video::mouseMoveEvent(QMouseEvent *event)
{
    // A move event names no single button, so the buttons held down are tested instead.
    if (event->buttons() & Qt::LeftButton) {
        if (m_smartMode && m_smartRect->isVisible()) {
            m_smartRect->mouseMoveAt(smartPoint(event->pos()));
        } else if (m_pressed && !m_mouseModes.anyMode() &&
                   (event->pos() - m_dragPress).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, because exec() runs an event loop of its own until
            // the drop; one press starts at most one drag.
            m_pressed = false;
            startPaneDrag();
        }
    }
    event->ignore();
}

void Widget_Playback_Video::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_smartMode && m_smartRect->isVisible())
        m_smartRect->mouseReleaseAt();
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

void Widget_Playback_Video::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_smartMode)
        emit mouseDoubleClickSignal();
    QFrame::mouseDoubleClickEvent(event);
}

void Widget_Playback_Video::moveEvent(QMoveEvent *event)
{
    QFrame::moveEvent(event);
    // The overlay does not follow the pane by itself. Unlike placeSmartRect, this keeps it aligned
    // outside smart mode too.
    m_smartRect->setFixedSize(m_video->size());
    m_smartRect->move(m_video->mapToGlobal(QPoint(0, 0)));
    m_smartRect->setAreaSize(m_video->size());
}

// The overlay window goes and comes with its pane (another page, another layout, a minimised window).
void Widget_Playback_Video::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_smartRect->hide();
}

void Widget_Playback_Video::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The overlay comes back only for a pane that is playing in smart mode. It is placed first,
    // since the pane may have moved or changed size while hidden.
    if (m_smartMode && m_playing) {
        placeSmartRect();
        m_smartRect->show();
    }
}

void Widget_Playback_Video::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeSmartRect();
    m_mouseModes.syncOverlay();
}

// ---- drag and drop -----------------------------------------------------------------------------

void Widget_Playback_Video::startPaneDrag()
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDragMime), paneDragBytes(m_serial));
    // The drag object takes ownership of the mime data. The result of exec() is not used: the pane
    // that receives the drop announces the exchange, so the source has nothing to do afterwards.
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QPixmap picture(pngResourcePath(QStringLiteral("preview/ChannelTree")));
    if (!picture.isNull()) {
        drag->setPixmap(picture.scaledToHeight(30));
        drag->setHotSpot(QPoint(20, 13));
    }
    drag->exec(Qt::MoveAction);
}

void Widget_Playback_Video::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the format is tested while the drag hovers; the contents are checked once, in
    // dropEvent.
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QString::fromLatin1(kDragMime)) ||
        mime->hasFormat(QString::fromLatin1(treedrag::kMimeType))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->ignore();
}

void Widget_Playback_Video::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QString::fromLatin1(kDragMime)) ||
        mime->hasFormat(QString::fromLatin1(treedrag::kMimeType))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

// A pane drop is taken only from a pane of the same page, named by its serial; tree drops only
// from the registered tree views, carrying item ids.
void Widget_Playback_Video::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (mime->hasFormat(QString::fromLatin1(kDragMime))) {
        // The source is null for a drag from another application, so such a drop ends here even
        // with the right format. The serial must also lead back to that same source pane.
        auto *sourcePane = qobject_cast<Widget_Playback_Video *>(event->source());
        quint64 serial = 0;
        if (!sourcePane || !readPaneDrag(mime->data(QString::fromLatin1(kDragMime)), &serial) ||
            bySerial(serial) != sourcePane || sourcePane->m_holder != m_holder) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // A pane dropped on itself is accepted but changes nothing.
        if (sourcePane != this)
            emit changeFramPosition(sourcePane, this);
        return;
    }
    treedrag::Payload payload;
    if (!treedrag::readDrop(event, &payload)) {
        event->ignore();
        return;
    }
    // Accepted before the item is looked up, so an id the tree does not hold still ends as a
    // finished drop, without effect.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    kxTreeModel *model = m_context.tree();
    if (!model)
        return;
    if (payload.itemType == kxItemData::Channel) {
        kxChannelData *dropped = model->channelById(payload.itemId);
        if (!dropped)
            return;
        qDebug() << "Widget_Playback_Video::dropEvent" << 402 << "@@@CHN111";
        setSelected(true);
        // The old channel's mark is cleared before the dropped one is set. If both are the same
        // channel, this order leaves it at 2; the reverse would leave it at 0.
        if (m_channel)
            model->setData(model->indexOf(m_channel), 0, kxTreeModel::PlaybackCheckQuietRole);
        model->setData(model->indexOf(dropped), 2, kxTreeModel::PlaybackCheckQuietRole);
        emit searhRequest(dropped, this, true);
    } else if (payload.itemType == kxItemData::Group) {
        if (kxGroupData *group = model->groupById(payload.itemId))
            emit openDragDev(group);
    }
}
