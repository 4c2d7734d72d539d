/*
 * Turns mouse events on a pane's video surface into a zoom band, a capture band or fisheye
 * commands, and gives the drawing thread what it needs to outline the band. surfaceEvent picks one
 * handler by the mode flags; the handlers track the press and the current point, and the band is
 * applied on release by finishZoomBand or finishCaptureBand. The toggles end the other band mode
 * before they start their own. The working state belongs to the GUI thread: syncOverlay copies it
 * under the mutex, and drawOverlay works from that copy alone, so a changed band shows only after
 * a syncOverlay.
 */
#include "playback/playback_pane_mouse_modes.h"

#include "app/language_text_table.h"
#include "files/media_file_names.h"
#include "playback/playback_channel.h"
#include "playback/playback_hooks.h"
#include "playback/playback_ui.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_video.h"
#include "widgets/window_picture.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Works for a drag in any direction: press (50,40) and current (20,100) give left 20, top 40,
// width 30, height 60. Two equal points give a null rectangle, which drawOverlay takes as nothing
// to draw.
QRect band(const QPoint &a, const QPoint &b)
{
    return QRect(qMin(a.x(), b.x()), qMin(a.y(), b.y()), qAbs(a.x() - b.x()), qAbs(a.y() - b.y()));
}

}  // namespace

// Video, device, session, channel and the pressed flag are kept as references to the caller's
// variables, so a new stream or channel is seen here without a setter. Those variables must
// outlive this object, and a temporary must not be passed.
PlaybackPaneMouseModes::PlaybackPaneMouseModes(Model_MsgHelper &notices, QWidget *pane,
                                               Widget_Video *const &video, const QPointer<devBase> &device,
                                               const SessionId &session,
                                               const QPointer<kxChannelData> &channel, bool &pressed,
                                               std::function<void(bool)> pauseOrStartPreview)
    : m_notices(notices),
      m_pane(pane),
      m_video(video),
      m_device(device),
      m_session(session),
      m_channel(channel),
      m_pressed(pressed),
      m_pauseOrStartPreview(std::move(pauseOrStartPreview))
{
}

void PlaybackPaneMouseModes::surfaceEvent(QEvent *event)
{
    // The order is the priority when more than one flag is set: zoom, then capture, then fisheye.
    // The handlers' results are not used here.
    if (m_zoomMode)
        zoomEvent(event);
    else if (m_captureMode)
        captureEvent(event);
    else if (m_fisheyeMouse)
        fisheyeEvent(event);
    else if (event->type() == QEvent::MouseButtonDblClick)
        m_pressed = false;
    // The outline is drawn as fractions of the surface size, so the copied size has to follow a
    // resize in whatever mode.
    if (event->type() == QEvent::Resize)
        syncOverlay();
}

void PlaybackPaneMouseModes::forgetOverlaySession()
{
    // With session 0 drawOverlay returns early. The next syncOverlay copies the pane's session
    // again, so that one must be cleared too if the drawing is to stay off.
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.session = 0;
}

void PlaybackPaneMouseModes::clearOverlay()
{
    QMutexLocker lock(&m_overlayMutex);
    m_overlay = OverlayState();
}

void PlaybackPaneMouseModes::syncOverlay()
{
    // One lock covers all fields, so the renderer never pairs a new band with an old size or
    // session. The device is copied as a plain pointer, which does not become null by itself when
    // the object goes; it has to be replaced by another sync or by clearOverlay.
    QMutexLocker lock(&m_overlayMutex);
    m_overlay.device = m_device;
    m_overlay.session = m_session;
    m_overlay.zoomMode = m_zoomMode;
    m_overlay.captureMode = m_captureMode;
    m_overlay.zoomBand = m_zoomBand;
    m_overlay.captureBand = m_captureBand;
    m_overlay.surface = m_video->size();
}

// Runs on the player's rendering thread: it reads only the copy kept under the overlay lock.
void PlaybackPaneMouseModes::drawOverlay()
{
    OverlayState s;
    {
        // The lock is held for the copy only, so the GUI thread does not wait while the device
        // draws.
        QMutexLocker lock(&m_overlayMutex);
        s = m_overlay;
    }
    if (!s.device || !s.session)
        return;
    const float w = float(qMax(1, s.surface.width()));
    const float h = float(qMax(1, s.surface.height()));
    // Null means that width and height are both zero; a band that is flat in one direction is
    // still drawn.
    const QRect b = s.zoomMode ? s.zoomBand : (s.captureMode ? s.captureBand : QRect());
    if (b.isNull())
        return;
    // On a surface of 400 x 200 a band at (100,50) sized 200 x 100 becomes 0.25, 0.25, 0.7475,
    // 0.745, because QRect's right and bottom are the last pixel inside (299 and 149).
    s.device->drawRect(s.session, DevColor{1.0f, 0.0f, 0.0f},
                       DevShape{float(b.left()) / w, float(b.top()) / h, float(b.right()) / w,
                                float(b.bottom()) / h, nullptr},
                       1);
}

void PlaybackPaneMouseModes::endZoom()
{
    m_zoomMode = false;
    m_zoomPress = m_zoomCurrent = QPoint(0, 0);
    m_zoomBand = m_zoomRegion = QRect(0, 0, 0, 0);
    // Edges 0, 0, 1, 1 are the full surface, so the device shows the whole picture again.
    if (m_device && m_session)
        m_device->digitalZoom(m_session, DevShape{0.f, 0.f, 1.f, 1.f, nullptr});
    m_video->unsetCursor();
    syncOverlay();
}

// Does not resume the picture itself; the toggles call m_pauseOrStartPreview before they come
// here.
void PlaybackPaneMouseModes::endCapture()
{
    m_captureMode = false;
    m_capturePress = m_captureCurrent = QPoint(0, 0);
    m_captureBand = QRect(0, 0, 0, 0);
    m_capturePressed = false;
    m_video->unsetCursor();
    syncOverlay();
}

void PlaybackPaneMouseModes::toggleDigitalZoom()
{
    if (!m_session) {
        m_notices.showNoticeOf(Text::PlayTheChannelFirst);
        return;
    }
    if (m_zoomMode) {
        endZoom();
        return;
    }
    if (m_captureMode) {
        // True is what toggleAreaCapture also passes when it turns capture off, so both ways out
        // of the mode treat the picture alike.
        m_pauseOrStartPreview(true);
        endCapture();
    }
    m_zoomMode = true;
    m_fisheyeMouse = false;
    m_video->setCursor(pbui::centredCursor("preview/zoom_mouse_icon"));
    syncOverlay();
}

void PlaybackPaneMouseModes::toggleAreaCapture()
{
    if (!m_session) {
        m_notices.showNoticeOf(Text::PlayTheChannelFirst);
        return;
    }
    // Reads the flag before it changes: false when capture is being entered, true when it is being
    // left. It must stay ahead of endCapture, which clears the flag.
    m_pauseOrStartPreview(m_captureMode);
    if (m_captureMode) {
        endCapture();
        return;
    }
    // endZoom also removes the cursor, so it has to run before the capture cursor is set below.
    if (m_zoomMode)
        endZoom();
    m_captureMode = true;
    m_fisheyeMouse = false;
    m_video->setCursor(pbui::centredCursor("preview/Cut_mouse_icon"));
    syncOverlay();
}

void PlaybackPaneMouseModes::enableFisheyeMouse()
{
    m_zoomMode = false;
    m_fisheyeMouse = true;
    syncOverlay();
}

bool PlaybackPaneMouseModes::zoomEvent(QEvent *event)
{
    // The cast is made before the type is known; m may be read only in the cases that really get a
    // mouse event.
    auto *m = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_zoomPress = m_zoomCurrent = m->pos();
            m_pressed = true;
            return true;
        case QEvent::MouseMove:
            // A move without a press is no drag, so hovering leaves the band alone.
            if (!m_pressed)
                return false;
            m_zoomCurrent = m->pos();
            m_zoomBand = band(m_zoomPress, m_zoomCurrent);
            syncOverlay();
            return true;
        case QEvent::MouseButtonRelease:
            // A plain click shows the whole picture again but stays in zoom mode. A drag that
            // comes back to its starting point counts as a click.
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
void PlaybackPaneMouseModes::finishZoomBand()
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
    // With no region yet the whole picture is shown, so surface pixels serve as the region
    // directly.
    if (m_zoomRegion.isNull() || m_zoomRegion.isEmpty()) {
        m_zoomRegion = b;
    } else {
        // On a 400 x 200 surface with the region (100,50) of 200 x 100, both factors are 0.5. A
        // band at (40,20) of 100 x 60 then becomes the region (120,60) of 50 x 30.
        const double sx = double(m_zoomRegion.width()) / W;
        const double sy = double(m_zoomRegion.height()) / H;
        const QRect mapped(int(b.left() * sx) + m_zoomRegion.left(), int(b.top() * sy) + m_zoomRegion.top(),
                           int(b.width() * sx), int(b.height() * sy));
        // The mapped size counts, not the drawn one: at factor 0.5 a band 16 pixels wide maps to 8
        // and is refused. A first band does not pass this test.
        if (mapped.width() < 10 || mapped.height() < 10) {
            m_zoomRegion = previous;
            m_zoomBand = QRect(0, 0, 0, 0);
            syncOverlay();
            m_video->update();
            return;
        }
        m_zoomRegion = mapped;
    }
    // A drag can run past the right or bottom border; such an edge is cut to 1.
    const float l = qMin(1.f, float(m_zoomRegion.left()) / W);
    const float t = qMin(1.f, float(m_zoomRegion.top()) / H);
    const float r = qMin(1.f, float(m_zoomRegion.right()) / W);
    const float bo = qMin(1.f, float(m_zoomRegion.bottom()) / H);
    const bool nothing = (l <= 0 && t <= 0 && r <= 0 && bo <= 0) || (l == 1 && r == 1 && t == bo) ||
                         (t == 1 && bo == 1 && l == r);
    // Only the outline goes; m_zoomRegion stays as the base for the next band.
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

bool PlaybackPaneMouseModes::captureEvent(QEvent *event)
{
    auto *m = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_capturePress = m_captureCurrent = m->pos();
            m_capturePressed = true;
            return true;
        case QEvent::MouseMove:
            // Capture has a pressed flag of its own, so the one shared with the pane is not
            // touched.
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

// The band is grabbed from the pane's window once the red outline is gone from the picture (300 ms):
// the window's own pixels, not another program's window that lies over the band on the screen. The
// operator then decides in the viewer whether it is saved.
void PlaybackPaneMouseModes::finishCaptureBand()
{
    // Copied first, because the members are reset now and the grab runs later.
    const QRect b = m_captureBand;
    m_capturePress = m_captureCurrent = QPoint(0, 0);
    m_captureBand = QRect(0, 0, 0, 0);
    m_capturePressed = false;
    syncOverlay();
    // A plain click ends here as well, since its band is empty.
    if (b.width() < 10 || b.height() < 10) {
        m_video->update();
        return;
    }
    // The pane holds this part: while the pane lives, so does the part.
    QPointer<QWidget> self(m_pane);
    // The pane is the timer's context object, so Qt drops the call if the pane is destroyed first.
    // Capture mode stays on, and another band can be drawn.
    QTimer::singleShot(300, m_pane, [this, self, b] {
        if (!self)
            return;
        QWidget *window = m_video->window();
        // The grab is inset by 2 pixels on each side: a band at (100,50) of 60 x 40 is taken from
        // (102,52) at 56 x 36, mapped into window coordinates. With the 10 pixel minimum above,
        // the size asked for is never below 6 x 6.
        const QPoint at = m_video->mapTo(window, QPoint(b.x() + 2, b.y() + 2));
        const QPixmap picture = windowpicture::grab(m_video, QRect(at, QSize(b.width() - 4, b.height() - 4)));
        if (!pbhooks::showAreaCapture(picture, self))
            return;
        // The time is read after the viewer has answered, not when the picture was grabbed.
        const QString path = captureFileName(QDateTime::currentDateTime(), pbchannel::mediaChannel(m_channel),
                                             MediaKind::PlaybackCapture, false);
        // A null picture, an empty path and a failed write all end in the same notice.
        if (!picture.isNull() && !path.isEmpty() && picture.save(path))
            m_notices.showTypedMessage(path, 1, true, false, 3000, true);
        else
            m_notices.showNoticeOf(Text::ThePictureCouldNotBeSaved);
    });
}

// Release, double click and wheel report the last pressed or moved position, not their own.
bool PlaybackPaneMouseModes::fisheyeEvent(QEvent *event)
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
            // A double click of another button leaves the flag empty, and the message is still
            // sent.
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
            // Only wheel messages carry this key. Qt gives the angle in eighths of a degree,
            // usually 120 for one notch.
            o.insert("mouse delta", static_cast<QWheelEvent *>(event)->angleDelta().y());
            break;
        default:
            return false;
    }
    o.insert("mouse flag", flag);
    // Sent as a fraction of the surface: x = 100 on a width of 400 gives 0.25. The lower bound of
    // 1 avoids a division by zero.
    o.insert("mouse x", double(float(m_zoomCurrent.x()) / float(qMax(1, m_video->width()))));
    o.insert("mouse y", double(float(m_zoomCurrent.y()) / float(qMax(1, m_video->height()))));
    if (m_device && m_session)
        m_device->fishEyeMouseControl(m_session,
                                      QJsonDocument(o).toJson(QJsonDocument::Indented).constData());
    return true;
}
