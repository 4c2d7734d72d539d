// The playback pane's mouse and drops: selection, digital zoom, area capture, fisheye mouse control,
// the smart-search rectangle, the red band drawn inside the picture, and the drops of another pane
// or of tree channels and groups.
#include "playback/playback_hooks.h"
#include "playback/playback_ui.h"
#include "playback/widget_playback_video.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "files/media_file_names.h"
#include "playback/playback_channel.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_video.h"

#include <QApplication>
#include <QDataStream>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {

QRect band(const QPoint &a, const QPoint &b)
{
    return QRect(qMin(a.x(), b.x()), qMin(a.y(), b.y()), qAbs(a.x() - b.x()), qAbs(a.y() - b.y()));
}

QByteArray paneDragBytes(quint64 serial)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint32(0x4B585056) << serial;
    return bytes;
}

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

void Widget_Playback_Video::syncOverlay()
{
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.device = m_device;
    m_overlay.session = m_session;
    m_overlay.zoomMode = m_zoomMode;
    m_overlay.captureMode = m_captureMode;
    m_overlay.zoomBand = m_zoomBand;
    m_overlay.captureBand = m_captureBand;
    m_overlay.surface = m_video->size();
}

void Widget_Playback_Video::drawOverlay(void *, void *user)
{
    if (auto *pane = static_cast<Widget_Playback_Video *>(devSessionContext(user)))
        pane->drawOverlayNow();
}

// Runs on the player's rendering thread: it reads only the copy kept under the overlay lock.
void Widget_Playback_Video::drawOverlayNow()
{
    OverlayState s;
    {
        QMutexLocker lock(&m_overlayMutex);
        s = m_overlay;
    }
    if (!s.device || !s.session)
        return;
    const float w = float(qMax(1, s.surface.width()));
    const float h = float(qMax(1, s.surface.height()));
    const QRect b = s.zoomMode ? s.zoomBand : (s.captureMode ? s.captureBand : QRect());
    if (b.isNull())
        return;
    s.device->drawRect(s.session, DevColor{1.0f, 0.0f, 0.0f},
                       DevShape{float(b.left()) / w, float(b.top()) / h, float(b.right()) / w,
                                float(b.bottom()) / h, nullptr},
                       1);
}

// ---- modes -------------------------------------------------------------------------------------

void Widget_Playback_Video::endZoom()
{
    m_zoomMode = false;
    m_zoomPress = m_zoomCurrent = QPoint(0, 0);
    m_zoomBand = m_zoomRegion = QRect(0, 0, 0, 0);
    if (m_device && m_session)
        m_device->digitalZoom(m_session, DevShape{0.f, 0.f, 1.f, 1.f, nullptr});
    m_video->unsetCursor();
    syncOverlay();
}

void Widget_Playback_Video::endCapture()
{
    m_captureMode = false;
    m_capturePress = m_captureCurrent = QPoint(0, 0);
    m_captureBand = QRect(0, 0, 0, 0);
    m_capturePressed = false;
    m_video->unsetCursor();
    syncOverlay();
}

void Widget_Playback_Video::toggleDigitalZoom()
{
    if (!m_session) {
        Model_MsgHelper::instance()->showNoticeOf(Text::PlayTheChannelFirst);
        return;
    }
    if (m_zoomMode) {
        endZoom();
        return;
    }
    if (m_captureMode) {
        emit pauseOrStartPreview(true);
        endCapture();
    }
    m_zoomMode = true;
    m_fisheyeMouse = false;
    m_video->setCursor(pbui::centredCursor("preview/zoom_mouse_icon"));
    syncOverlay();
}

void Widget_Playback_Video::toggleAreaCapture()
{
    if (!m_session) {
        Model_MsgHelper::instance()->showNoticeOf(Text::PlayTheChannelFirst);
        return;
    }
    emit pauseOrStartPreview(m_captureMode);
    if (m_captureMode) {
        endCapture();
        return;
    }
    if (m_zoomMode)
        endZoom();
    m_captureMode = true;
    m_fisheyeMouse = false;
    m_video->setCursor(pbui::centredCursor("preview/Cut_mouse_icon"));
    syncOverlay();
}

void Widget_Playback_Video::enableFisheyeMouse()
{
    m_zoomMode = false;
    m_fisheyeMouse = true;
    syncOverlay();
}

void Widget_Playback_Video::placeSmartRect()
{
    if (!m_smartMode)
        return;
    // The overlay is a window of its own: it stays above the window that holds the pane.
    if (m_smartRect->windowHandle() && window()->windowHandle())
        m_smartRect->windowHandle()->setTransientParent(window()->windowHandle());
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
    if (watched == m_video) {
        if (m_zoomMode)
            zoomEvent(event);
        else if (m_captureMode)
            captureEvent(event);
        else if (m_fisheyeMouse)
            fisheyeEvent(event);
        else if (event->type() == QEvent::MouseButtonDblClick)
            m_pressed = false;
        if (event->type() == QEvent::Resize)
            syncOverlay();
    }
    return QFrame::eventFilter(watched, event);
}

bool Widget_Playback_Video::zoomEvent(QEvent *event)
{
    auto *m = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_zoomPress = m_zoomCurrent = m->pos();
            m_pressed = true;
            return true;
        case QEvent::MouseMove:
            if (!m_pressed)
                return false;
            m_zoomCurrent = m->pos();
            m_zoomBand = band(m_zoomPress, m_zoomCurrent);
            syncOverlay();
            return true;
        case QEvent::MouseButtonRelease:
            if (m_zoomCurrent == m_zoomPress) {
                m_pressed = false;
                m_zoomBand = m_zoomRegion = QRect(0, 0, 0, 0);
                if (m_device && m_session)
                    m_device->digitalZoom(m_session, DevShape{0.f, 0.f, 1.f, 1.f, nullptr});
                syncOverlay();
                return true;
            }
            finishZoomBand();
            return true;
        default:
            return false;
    }
}

// A band drawn inside a zoomed picture zooms further, relative to the shown region; a region of
// less than 10 pixels either way is refused and the picture stays as it was.
void Widget_Playback_Video::finishZoomBand()
{
    m_pressed = false;
    const QRect b = m_zoomBand.normalized();
    const int W = qMax(1, m_video->width());
    const int H = qMax(1, m_video->height());
    if (b.width() == 0 && b.height() == 0) {
        m_zoomRegion = QRect(0, 0, 0, 0);
        return;
    }
    const QRect previous = m_zoomRegion;
    if (m_zoomRegion.isNull() || m_zoomRegion.isEmpty()) {
        m_zoomRegion = b;
    } else {
        const double sx = double(m_zoomRegion.width()) / W;
        const double sy = double(m_zoomRegion.height()) / H;
        const QRect mapped(int(b.left() * sx) + m_zoomRegion.left(), int(b.top() * sy) + m_zoomRegion.top(),
                           int(b.width() * sx), int(b.height() * sy));
        if (mapped.width() < 10 || mapped.height() < 10) {
            m_zoomRegion = previous;
            m_zoomBand = QRect(0, 0, 0, 0);
            syncOverlay();
            m_video->update();
            return;
        }
        m_zoomRegion = mapped;
    }
    const float l = qMin(1.f, float(m_zoomRegion.left()) / W);
    const float t = qMin(1.f, float(m_zoomRegion.top()) / H);
    const float r = qMin(1.f, float(m_zoomRegion.right()) / W);
    const float bo = qMin(1.f, float(m_zoomRegion.bottom()) / H);
    const bool nothing = (l <= 0 && t <= 0 && r <= 0 && bo <= 0) || (l == 1 && r == 1 && t == bo) ||
                         (t == 1 && bo == 1 && l == r);
    m_zoomBand = QRect(0, 0, 0, 0);
    if (nothing) {
        m_zoomRegion = b;
        syncOverlay();
        m_video->update();
        return;
    }
    if (m_device && m_session)
        m_device->digitalZoom(m_session, DevShape{l, t, r, bo, nullptr});
    syncOverlay();
}

bool Widget_Playback_Video::captureEvent(QEvent *event)
{
    auto *m = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_capturePress = m_captureCurrent = m->pos();
            m_capturePressed = true;
            return true;
        case QEvent::MouseMove:
            if (!m_capturePressed)
                return false;
            m_captureCurrent = m->pos();
            m_captureBand = band(m_capturePress, m_captureCurrent);
            syncOverlay();
            return true;
        case QEvent::MouseButtonRelease:
            finishCaptureBand();
            return true;
        default:
            return false;
    }
}

// The band is grabbed from the screen once the red outline is gone from the picture (300 ms); the
// operator then decides in the viewer whether it is saved.
void Widget_Playback_Video::finishCaptureBand()
{
    const QRect b = m_captureBand;
    m_capturePress = m_captureCurrent = QPoint(0, 0);
    m_captureBand = QRect(0, 0, 0, 0);
    m_capturePressed = false;
    syncOverlay();
    if (b.width() < 10 || b.height() < 10) {
        m_video->update();
        return;
    }
    QPointer<Widget_Playback_Video> self(this);
    QTimer::singleShot(300, this, [self, b] {
        if (!self)
            return;
        QScreen *screen = self->m_video->screen();
        const QPoint at = self->m_video->mapToGlobal(QPoint(b.x() + 2, b.y() + 2));
        const QPixmap picture =
            screen ? screen->grabWindow(0, at.x() - screen->geometry().x(), at.y() - screen->geometry().y(),
                                        b.width() - 4, b.height() - 4)
                   : QPixmap();
        if (!pbhooks::showAreaCapture(picture, self))
            return;
        const QString path =
            captureFileName(QDateTime::currentDateTime(), pbchannel::mediaChannel(self->m_channel),
                            MediaKind::PlaybackCapture, false);
        if (!picture.isNull() && !path.isEmpty() && picture.save(path))
            Model_MsgHelper::instance()->showTypedMessage(path, 1, true, false, 3000, true);
        else
            Model_MsgHelper::instance()->showNoticeOf(Text::ThePictureCouldNotBeSaved);
    });
}

// Release, double click and wheel report the last pressed or moved position, not their own.
bool Widget_Playback_Video::fisheyeEvent(QEvent *event)
{
    QString flag;
    QJsonObject o;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_zoomPress = m_zoomCurrent = static_cast<QMouseEvent *>(event)->pos();
            flag = QStringLiteral("mouse lbutton down");
            break;
        case QEvent::MouseButtonRelease:
            flag = QStringLiteral("mouse lbutton upe");
            break;
        case QEvent::MouseButtonDblClick: {
            const Qt::MouseButton b = static_cast<QMouseEvent *>(event)->button();
            flag = b == Qt::LeftButton    ? QStringLiteral("mouse lbutton dbclick")
                   : b == Qt::RightButton ? QStringLiteral("mouse rbutton dbclick")
                                          : QString();
            break;
        }
        case QEvent::MouseMove:
            m_zoomCurrent = static_cast<QMouseEvent *>(event)->pos();
            flag = QStringLiteral("mouse move");
            break;
        case QEvent::Wheel:
            flag = QStringLiteral("mouse wheel");
            o.insert("mouse delta", static_cast<QWheelEvent *>(event)->angleDelta().y());
            break;
        default:
            return false;
    }
    o.insert("mouse flag", flag);
    o.insert("mouse x", double(float(m_zoomCurrent.x()) / float(qMax(1, m_video->width()))));
    o.insert("mouse y", double(float(m_zoomCurrent.y()) / float(qMax(1, m_video->height()))));
    if (m_device && m_session)
        m_device->fishEyeMouseControl(m_session,
                                      QJsonDocument(o).toJson(QJsonDocument::Indented).constData());
    return true;
}

// ---- pane mouse --------------------------------------------------------------------------------

QPoint Widget_Playback_Video::smartPoint(const QPoint &panePos) const
{
    const int h = m_titleBar->height();
    return QPoint(panePos.x(), panePos.y() <= h ? 0 : panePos.y() - h);
}

void Widget_Playback_Video::mousePressEvent(QMouseEvent *event)
{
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
    if (event->buttons() & Qt::LeftButton) {
        if (m_smartMode && m_smartRect->isVisible()) {
            m_smartRect->mouseMoveAt(smartPoint(event->pos()));
        } else if (m_pressed && !m_zoomMode && !m_captureMode && !m_fisheyeMouse &&
                   (event->pos() - m_dragPress).manhattanLength() >= QApplication::startDragDistance()) {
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
    if (m_smartMode && m_playing) {
        placeSmartRect();
        m_smartRect->show();
    }
}

void Widget_Playback_Video::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeSmartRect();
    syncOverlay();
}

// ---- drag and drop -----------------------------------------------------------------------------

void Widget_Playback_Video::startPaneDrag()
{
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDragMime), paneDragBytes(m_serial));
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
        auto *sourcePane = qobject_cast<Widget_Playback_Video *>(event->source());
        quint64 serial = 0;
        if (!sourcePane || !readPaneDrag(mime->data(QString::fromLatin1(kDragMime)), &serial) ||
            bySerial(serial) != sourcePane || sourcePane->m_holder != m_holder) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        if (sourcePane != this)
            emit changeFramPosition(sourcePane, this);
        return;
    }
    treedrag::Payload payload;
    if (!treedrag::readDrop(event, &payload)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    kxTreeModel *model = kxTreeModel::instance();
    if (!model)
        return;
    if (payload.itemType == kxItemData::Channel) {
        kxChannelData *dropped = model->channelById(payload.itemId);
        if (!dropped)
            return;
        qDebug() << "Widget_Playback_Video::dropEvent" << 402 << "@@@CHN111";
        setSelected(true);
        if (m_channel)
            model->setData(model->indexOf(m_channel), 0, kxTreeModel::PlaybackCheckQuietRole);
        model->setData(model->indexOf(dropped), 2, kxTreeModel::PlaybackCheckQuietRole);
        emit searhRequest(dropped, this, true);
    } else if (payload.itemType == kxItemData::Group) {
        if (kxGroupData *group = model->groupById(payload.itemId))
            emit openDragDev(group);
    }
}
