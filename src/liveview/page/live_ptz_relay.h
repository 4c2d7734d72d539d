// The PTZ side of the live page: the PTZ panel's and the lens panel's requests become PTZ commands
// and lens-mode requests for the channel of the selected pane, the client-side preset cruise of a
// camera calls its presets one after the other, and the panel that serves the selected pane (PTZ or
// lens) is chosen. A camera's lens modes travel as parameter page 714 through the message relay; a
// recorder's as the "getAfocusInfo" and "setAfocusInfo" messages, whose answer hooks run on a
// device-layer thread: they parse, then post to the page by its receiver id, and the page hands the
// answers here. The relay keeps every request handle and stops them when it goes. The page owns one;
// GUI thread only (the hooks excepted).
#pragma once

#include "app/app_context.h"
#include "device/device_iteminfo.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>

class KXVideoScreen;
class LiveChannel;
class PTZControlWidget;
class PreviewVideo;
class PreviewVideoFrame;
class QEvent;
class QTimer;
class previewPTZ;

class LivePtzRelay : public QObject {
    Q_OBJECT
public:
    // receiver is the object the device layer answers (the page), which passes those answers to
    // answerEvent.
    // The log records each command; refusals go to the notices; the edition says whether lens modes exist.
    LivePtzRelay(const AppContext &context, KXVideoScreen *grid, PTZControlWidget *ptz, previewPTZ *lens,
                 QObject *receiver);
    ~LivePtzRelay() override;

    QTimer *cruiseTimer() const { return m_cruiseTimer; }

    // The PTZ or the lens panel follows the selected pane, with the lens modes of its channel; a
    // cruise of the camera selected before stops.
    void followSelection(PreviewVideoFrame *frame);
    void normalCommand(int type, bool flag, int speed);
    void presetCommand(int row, int type, int time);
    void cruiseCommand(int intervals, bool flag, int speed);
    void cruiseTimeOut();
    void stopPresetCruise();
    // Lens modes to the selected pane's channel: a camera's page 714 text, a recorder's modes.
    void setLensParamText(const QString &param);
    void setLensModes(int afMode, int powerMode, int tdnaf);
    // The lens modes of a recorder's channels: the lens pane's entry goes to both lens panels.
    void applyLensParams(const QJsonObject &reply);
    // Parameter answers of page 714 and the posted answers of the lens-mode hooks; false for other
    // events.
    bool answerEvent(QEvent *event);

    // Answer hooks of the lens-mode messages; user names the page by its receiver id.
    static void queryAnswerHook(const char *data, int length, void *user);
    static void setAnswerHook(uint32_t handle, const char *data, int length, void *user);

    // Device parameter page of a camera's lens modes.
    static constexpr int kLensPage = 714;

signals:
    // The lens modes of a recorder's channels arrived; a lens-mode set was answered.
    void lensModesArrived(const QJsonObject &modes);
    void lensModesSet(bool ok);

private:
    // The channel of the selected pane when the user may steer it; a notice when not.
    LiveChannel *ptzTarget();
    LiveChannel *selectedChannel() const;
    void choosePanel(PreviewVideoFrame *frame);
    // Lens-mode requests of the lens pane's channel.
    void queryAfocusInfo(PreviewVideo *pane);
    void stopAfocusQuery();
    // Sends a lens-mode message to the device and keeps its handle.
    void startLensMessage(DeviceIteminfo *device, const QJsonObject &message, bool query);
    void stopLensRequests();

    AppContext m_context;
    KXVideoScreen *m_grid;
    PTZControlWidget *m_ptz;
    previewPTZ *m_lens;
    QObject *m_receiver;
    QTimer *m_cruiseTimer = nullptr;
    int m_cruisePosition = 0;
    QPointer<LiveChannel> m_ptzChannel;
    // The pane whose lens modes were asked for last.
    QPointer<PreviewVideo> m_lensPane;
    // The lens page query whose answer counts (the relay's number): the answer of the pane before
    // is dropped.
    quint64 m_lensQuery = 0;
    struct LensRequest {
        QPointer<DeviceIteminfo> device;
        uint32_t handle = 0;
        bool query = false;
    };
    QList<LensRequest> m_lensRequests;
};
