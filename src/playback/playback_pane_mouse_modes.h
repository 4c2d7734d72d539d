// The mouse modes of a playback pane's video surface: digital zoom (a band drawn on the picture
// zooms into it, further bands zoom further), area capture (a band is grabbed from the screen and
// offered in the picture viewer) and fisheye mouse control (the mouse is handed to the stream's
// fisheye view), with the red band the player draws inside the picture. Held by value by the pane
// (`Widget_Playback_Video`), which forwards its surface's mouse events here; it is handed the notices, the
// pane, the pane's video surface, stream and channel, the pane's "pressed" flag (shared with the pane's drag)
// and what tells the page to pause or resume the picture around a capture.
//
// GUI thread only, except drawOverlay, which the player calls on its rendering thread and which
// reads only the overlay state kept under the overlay lock.
#pragma once

#include "device/dev_base.h"

#include <QMutex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class Model_MsgHelper;
class QEvent;
class QWidget;
class Widget_Video;
class kxChannelData;

class PlaybackPaneMouseModes {
public:
    PlaybackPaneMouseModes(Model_MsgHelper &notices, QWidget *pane, Widget_Video *const &video,
                           const QPointer<devBase> &device, const SessionId &session,
                           const QPointer<kxChannelData> &channel, bool &pressed,
                           std::function<void(bool)> pauseOrStartPreview);
    PlaybackPaneMouseModes(const PlaybackPaneMouseModes &) = delete;
    PlaybackPaneMouseModes &operator=(const PlaybackPaneMouseModes &) = delete;

    void toggleDigitalZoom();
    void toggleAreaCapture();
    void enableFisheyeMouse();
    void setFisheyeMouse(bool on) { m_fisheyeMouse = on; }
    bool isZoomMode() const { return m_zoomMode; }
    bool isAreaCaptureMode() const { return m_captureMode; }
    bool isFisheyeMouseMode() const { return m_fisheyeMouse; }
    bool anyMode() const { return m_zoomMode || m_captureMode || m_fisheyeMouse; }
    QRect zoomRegion() const { return m_zoomRegion; }

    // An event of the video surface: handled by the mode that is on.
    void surfaceEvent(QEvent *event);

    // ---- the band the player draws ---------------------------------------------------------------
    // Copies the stream and the bands for the rendering thread.
    void syncOverlay();
    // The stream stopped: the draw callback no longer names its session.
    void forgetOverlaySession();
    void clearOverlay();
    // Runs on the player's rendering thread.
    void drawOverlay();

private:
    struct OverlayState {
        devBase *device = nullptr;
        SessionId session = 0;
        bool zoomMode = false;
        bool captureMode = false;
        QRect zoomBand;
        QRect captureBand;
        QSize surface;
    };

    void endZoom();
    void endCapture();
    bool zoomEvent(QEvent *event);
    bool captureEvent(QEvent *event);
    bool fisheyeEvent(QEvent *event);
    void finishZoomBand();
    void finishCaptureBand();

    Model_MsgHelper &m_notices;
    QWidget *m_pane;
    Widget_Video *const &m_video;
    const QPointer<devBase> &m_device;
    const SessionId &m_session;
    const QPointer<kxChannelData> &m_channel;
    bool &m_pressed;
    std::function<void(bool)> m_pauseOrStartPreview;

    bool m_zoomMode = false;
    bool m_captureMode = false;
    bool m_fisheyeMouse = false;
    QPoint m_zoomPress;
    QPoint m_zoomCurrent;
    QRect m_zoomBand;
    QRect m_zoomRegion;
    bool m_capturePressed = false;
    QPoint m_capturePress;
    QPoint m_captureCurrent;
    QRect m_captureBand;

    QMutex m_overlayMutex;
    OverlayState m_overlay;
};
