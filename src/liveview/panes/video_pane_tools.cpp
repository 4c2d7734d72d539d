// The pane's tools: talk, snapshot, clip recording, digital zoom and display proportion.
#include "liveview/panes/video_pane.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "files/media_file_names.h"
#include "liveview/panes/fisheye_widget.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_video_setting.h"
#include "widgets/dialog_base.h"
#include "widgets/model_msg_helper.h"
#include "device/vendor_switch.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>

namespace {

// The channel must not be null; capturePicture and toggleLocalRecord both test m_channel before
// they call this.
MediaChannel mediaChannel(const LiveChannel *channel)
{
    MediaChannel m;
    // Negative ids become 0 first, because a cast of -1 to an unsigned 64-bit number would give
    // 18446744073709551615.
    m.id = quint64(qMax<qint64>(0, channel->id()));
    m.name = channel->name();
    m.deviceKind = channel->deviceKind();
    return m;
}

}  // namespace

// Lowers the talk count that toggleTalk raised, so it must run once for each talk that started;
// both callers test m_talkOn for that reason. The handle goes to stopTalk before it is cleared,
// and the signals come last so that their receivers already find the talk off.
void PreviewVideo::closeTalk()
{
    if (m_device)
        m_device->stopTalk(m_talk);
    m_talk = 0;
    m_talkOn = false;
    --channelTalkCount();
    emit videoStatusChanged();
    if (deviceLoginMode())
        emit ChNStalkStatusChanged();
}

void PreviewVideo::toggleTalk()
{
    if (!m_channel || !m_device)
        return;
    if (m_talkOn && m_talk) {
        closeTalk();
        return;
    }
    // Without capabilities the mode stays -1, so neither start call below is made.
    int mode = -1;
    KXDevParamWrap *caps = m_deviceItem ? m_deviceItem->capabilities() : nullptr;
    // The device account's audio right decides, where the talk starts as where it is offered.
    if (caps && !caps->userSetRightBit9()) {
        m_context.notices().showNotice(textById(Text::YouDoNotHavePermissionFor), NoticeKind::Warning);
        return;
    }
    const QString modeName = caps ? caps->talkModeName(m_channelNo, &mode) : QString();
    QJsonObject request{{"talk mode", modeName}, {"sample rate", 8000}};
    // Modes 1, 2 and 4 carry the channel number, but only 1 and 2 use startChannelTalk. Mode 4
    // names the channel and still goes through startTalk, while modes 0 and 3 go there without
    // one.
    if (mode == 1 || mode == 2 || mode == 4)
        request.insert("channel", m_channelNo);
    // The request's json pointer looks into this array, so the array has to stay alive and
    // unchanged until the start call returns.
    const QByteArray json = compactJson(request);
    DeviceRequest r;
    r.receiver = this;
    r.context = this;
    r.json = json.constData();
    if (mode == 1 || mode == 2)
        m_talk = m_device->startChannelTalk(r);
    else if (mode == 0 || mode == 3 || mode == 4)
        m_talk = m_device->startTalk(r);
    if (m_talk) {
        m_talkOn = true;
        ++channelTalkCount();
        emit videoStatusChanged();
    } else {
        m_context.notices().showNotice(textById(Text::TalkCouldNotBeStartedThe), NoticeKind::Error);
        m_device->stopTalk(0);
        m_talkOn = false;
    }
    if (deviceLoginMode())
        emit ChNStalkStatusChanged();
}

// Both statuses end a running talk, and a busy device also brings the error notice. The m_talkOn
// test matters when a close report arrives after the user has already ended the talk: a second
// closeTalk would lower the shared count again.
void PreviewVideo::handleTalkStatus(const QString &status)
{
    const bool busy = status == QLatin1String("talk busy");
    if (!busy && status != QLatin1String("talk close"))
        return;
    if (busy)
        m_context.notices().showNotice(textById(Text::TalkCouldNotBeStartedThe), NoticeKind::Error);
    if (m_talkOn)
        closeTalk();
}

void PreviewVideo::capturePicture()
{
    if (!m_stream || !m_device || !m_channel)
        return;
    const QString file =
        captureFileName(QDateTime::currentDateTime(), mediaChannel(m_channel), MediaKind::LiveCapture, false);
    // The temporary array made by compactJson lives until the whole expression ends, so the
    // pointer stays valid during the call.
    const int result =
        m_device->capturePicture(m_stream, compactJson(QJsonObject{{"picture name", file}}).constData());
    if (file.isEmpty() || result < 0)
        m_context.notices().showNotice(textById(Text::TheSnapshotCouldNotBeSaved), NoticeKind::Error);
    else
        m_context.notices().showTypedMessage(file, 1, true, false, 3000, false);
}

// A clip whose stop fails is kept: what was written up to then is still the user's recording.
void PreviewVideo::toggleLocalRecord()
{
    if (!m_stream || !m_device)
        return;
    // The stop branch stands before the channel test, so a running recording can still be ended
    // when the pane no longer has a channel.
    if (m_recording) {
        const int result = m_device->stopLocalRecord(m_stream);
        m_recording = false;
        if (result < 0)
            qWarning() << "stop local record failed, clip kept:" << m_recordFile << result;
        m_context.notices().showTypedMessage(m_recordFile, 2, result >= 0, false, 3000, false);
        showRecordBadge(false);
        return;
    }
    if (!m_channel)
        return;
    const QString file =
        recordFileName(QDateTime::currentDateTime(), mediaChannel(m_channel), MediaKind::LiveRecord, false);
    if (file.isEmpty()) {
        m_context.notices().showNotice(textById(Text::RecordingCouldNotBeStarted), NoticeKind::Error);
        return;
    }
    // Kept in a member because the later stop call shows this name in its message.
    m_recordFile = file;
    // The setting holds the choice of the size list (1G, 2G, ...); the player wants megabytes.
    const QJsonObject request{
        {"picture name", QString()}, {"file name", file}, {"max single file size", maxRecordFileSizeMB()}};
    const QByteArray json = compactJson(request);
    qInfo().noquote() << "start local record:" << QString::fromUtf8(json);
    // The recording flag and the badge are set only after the player accepted the request. After a
    // refusal the pane still counts as not recording, and the next call tries a new start.
    if (m_device->startLocalRecord(m_stream, json.constData()) < 0) {
        m_context.notices().showNotice(textById(Text::RecordingCouldNotBeStarted), NoticeKind::Error);
        return;
    }
    m_context.notices().showNoticeOf(Text::RecordingStarted);
    m_recording = true;
    showRecordBadge(true);
}

// The edges are fractions of the picture, so 0, 0, 1, 1 shows all of it; the zoom reset uses
// exactly that.
void PreviewVideo::sendZoom(float l, float t, float r, float b)
{
    if (m_device && m_stream)
        m_device->digitalZoom(m_stream, DevShape{l, t, r, b, nullptr});
}

void PreviewVideo::switchDigitalZoom()
{
    if (!m_stream)
        return;
    if (m_zoomMode) {
        m_lastZoom = QRect();
        sendZoom(0.f, 0.f, 1.f, 1.f);
        m_surface->setCursor(Qt::ArrowCursor);
        m_zoomMode = false;
    } else {
        m_surface->startRendering();
        m_surface->unsetCursor();
        const QPixmap icon(
            pngResourcePath(QStringLiteral("preview/zoom_mouse_icon"), true, QStringLiteral(".svg")));
        // The hot spot is the middle of the icon, for example 16, 16 for a 32 x 32 picture. If the
        // icon can't be loaded, the cursor stays unset.
        if (!icon.isNull())
            m_surface->setCursor(QCursor(icon, icon.width() / 2, icon.height() / 2));
        m_zoomMode = true;
        m_lastZoom = QRect();
    }
    // drawOverlaysNow copies the overlay state on the player's thread under this mutex. Changing
    // the mode and clearing the selection under one lock keeps it from drawing an old rectangle in
    // the new mode.
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.zoomMode = m_zoomMode;
    m_overlay.zoomSelection = QRect();
}

void PreviewVideo::setRenderProportion(int proportion)
{
    if (!m_stream || !m_device)
        return;
    static const char *const kNames[] = {"full window", "picture proportion", "4:3 proportion",
                                         "16:9 proportion"};
    // The range test guards the array access. A number outside 0 to 3 is still sent, with an empty
    // name; 2 gives "4:3 proportion".
    const QString name =
        proportion >= 0 && proportion <= 3 ? QString::fromLatin1(kNames[proportion]) : QString();
    m_device->setRenderProportion(m_stream, compactJson(QJsonObject{{"proportion", name}}).constData());
}

// Resizes and moves of the surface refresh the sizes the draw callback divides by, and shift the
// badge, which is placed by surface coordinates. A mouse event is withheld from the surface only
// when zoomMouse returns true, which happens on a release that resets the zoom.
bool PreviewVideo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
            syncOverlayGeometry();
            placeRecordBadge();
        }
        if (event->type() == QEvent::MouseButtonPress)
            m_lastPress = static_cast<QMouseEvent *>(event)->pos();
        if (m_zoomMode && zoomMouse(event))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Digital zoom by a dragged rectangle; true when the event is consumed.
bool PreviewVideo::zoomMouse(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // The cast is valid only because the test above let nothing but mouse events through.
    auto *e = static_cast<QMouseEvent *>(event);
    switch (type) {
        case QEvent::MouseButtonPress:
            m_dragging = true;
            // Both points start out equal, so a release without a real move is recognised as a
            // click in finishZoomDrag.
            m_dragStart = m_dragCurrent = e->pos();
            return false;
        case QEvent::MouseMove: {
            // The pointer must be at least 4 pixels from the start on both axes. A move of 50 by 3
            // leaves the previous rectangle as it was, which also keeps a shaky click a click.
            if (!m_dragging || qAbs(m_dragStart.x() - e->pos().x()) < 4 ||
                qAbs(m_dragStart.y() - e->pos().y()) < 4)
                return false;
            m_dragCurrent = e->pos();
            // Taking the smaller coordinates as the corner lets the user drag in any direction:
            // from (100, 80) to (40, 20) gives left 40, top 20 and a size of 60 x 60.
            m_zoomSelection = QRect(
                QPoint(qMin(m_dragStart.x(), m_dragCurrent.x()), qMin(m_dragStart.y(), m_dragCurrent.y())),
                QSize(qAbs(m_dragStart.x() - m_dragCurrent.x()), qAbs(m_dragStart.y() - m_dragCurrent.y())));
            QMutexLocker lock(&m_overlayMutex);
            m_overlay.zoomSelection = m_zoomSelection;
            return false;
        }
        case QEvent::MouseButtonRelease:
            return finishZoomDrag(e);
        default:
            return false;
    }
}

bool PreviewVideo::finishZoomDrag(QMouseEvent *)
{
    // A second release within 300 ms makes the two points equal, so a double click takes the same
    // path as a single click and shows the whole picture again.
    if (m_lastRelease.isValid() && m_lastRelease.elapsed() < 300)
        m_dragStart = m_dragCurrent;
    m_lastRelease.start();
    // Used on every way out of the drag. The lambda's lock ends with it, so the mutex is free
    // again when sendZoom is called after it.
    auto endDrag = [this] {
        m_zoomSelection = QRect();
        m_dragging = false;
        QMutexLocker lock(&m_overlayMutex);
        m_overlay.zoomSelection = QRect();
    };
    if (m_dragStart == m_dragCurrent) {
        endDrag();
        m_lastZoom = QRect();
        sendZoom(0.f, 0.f, 1.f, 1.f);
        return true;
    }
    const QRect sel = m_zoomSelection.normalized();
    const int w = m_surface->width();
    const int h = m_surface->height();
    if (sel.isEmpty() || w <= 0 || h <= 0) {
        endDrag();
        return false;
    }
    QRect area = sel;
    // The selection is made on an already enlarged picture, so it is scaled back to whole-picture
    // coordinates. With a 400 x 300 surface and a last zoom of 200 x 150 at (100, 75), a selection
    // of 120 x 80 at (40, 60) becomes 60 x 40 at (120, 105).
    if (!m_lastZoom.isEmpty()) {
        const float sx = float(double(m_lastZoom.width()) / w);
        const float sy = float(double(m_lastZoom.height()) / h);
        area = QRect(m_lastZoom.left() + int(sel.left() * sx), m_lastZoom.top() + int(sel.top() * sy),
                     int(sel.width() * sx), int(sel.height() * sy));
    }
    // The limit applies after scaling: at a scale of 0.1, a 90-pixel selection shrinks to 9 and is
    // dropped, and the current zoom stays. This bounds how deep repeated zooming can go.
    if (area.width() < 10 || area.height() < 10) {
        qDebug() << "AAAAAAAAAAAAAAAAAAAA m_RectLastZoom" << area << "SSSSSSSSSSSSSSSSSSSSS m_RectLastZoom"
                 << m_lastZoom;
        endDrag();
        return false;
    }
    // Edges past the right or bottom of the surface are cut to 1. QRect::right() is left + width -
    // 1, so an area 60 wide at 120 on a 400-pixel surface runs from 0.3 to 179/400 = 0.4475.
    const float l = qMin(1.f, float(area.left()) / w);
    const float t = qMin(1.f, float(area.top()) / h);
    const float r = qMin(1.f, float(area.right()) / w);
    const float b = qMin(1.f, float(area.bottom()) / h);
    // Areas that collapse at an edge are not sent, for example all four values at 1 or none above
    // 0. The previous zoom then stays in force.
    const bool refused = (l == 1.f && r == 1.f && (t == b || (t < 0 && b < 0))) ||
                         (t == 1.f && b == 1.f && (l == r || (l < 0 && r < 0))) ||
                         (l <= 0 && t <= 0 && r <= 0 && b <= 0);
    if (!refused) {
        // Stored in whole-picture coordinates, which the scaling of the next drag relies on.
        m_lastZoom = area;
        sendZoom(l, t, r, b);
    }
    endDrag();
    return false;
}

// The channel plays its main stream in the fisheye window while the pane's own stream rests; the
// window's selector choices stay with the pane for the next opening.
void PreviewVideo::openChannelSettings()
{
    if (!m_channel)
        return;
    // Read before the stream is closed, because the sound is opened again afterwards from this
    // copy alone.
    const bool soundWasOn = m_soundOn;
    closeStream(true);
    {
        auto *body = new PreviewVideoSetting(m_context);
        Dialog_Base dialog(body, textById(Text::ImageSettings));
        body->setChannel(m_channel);
        dialog.activateWindow();
        dialog.raise();
        // Blocks until the dialog closes. The inner braces then destroy the dialog before the pane
        // starts its own stream again.
        dialog.exec();
    }
    startPreview();
    if (soundWasOn)
        openSound();
}

void PreviewVideo::openFisheyeDialog()
{
    if (!m_channel)
        return;
    // Tested before anything is changed, so a refusal leaves the pane's stream playing.
    if (!vendorCapabilities(m_channel->deviceKind()).fisheye) {
        m_context.notices().showNotice(textById(Text::ThisFunctionIsNotOfferedFor), NoticeKind::Warning);
        return;
    }
    const bool soundWasOn = m_soundOn;
    m_channel->setStreamChoice(0);
    auto *body = new FisheyeWidget(m_context.notices(), m_channel);
    body->restoreModeState(m_fisheye);
    closeStream(true);
    {
        Dialog_Base dialog(body, textById(Text::Fisheye));
        dialog.setMaxButtonVisible(true);
        dialog.activateWindow();
        dialog.raise();
        dialog.exec();
        // The window's stream ends before the pane's starts again, and the mode state is read
        // while the dialog still exists; both have to stay inside the braces.
        body->closeStream();
        body->saveModeState(m_fisheye);
    }
    startPreview();
    if (soundWasOn)
        openSound();
}
