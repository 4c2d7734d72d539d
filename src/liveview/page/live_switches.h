// The device switches of the live page's control bar: the light, red-and-blue light and buzzer of
// the selected pane's channel (device parameter page 715), the device talk of a device item, and the
// alarm easy-mode button that hides the panes' status overlays. The page owns one, puts its buttons
// into its control bar and hands it the answers that reach the page as events. GUI thread only.
#pragma once

#include "app/app_context.h"
#include "device/device_iteminfo.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

class KXDevParamWrap;
class KXVideoScreen;
class LiveChannel;
class QAbstractButton;
class QEvent;
class QWidget;
class SSToolButton;

class LiveSwitches : public QObject {
    Q_OBJECT
public:
    // The buttons go into a holder under parent; receiver is the object the device layer answers
    // (the page), which passes those answers to answerEvent.
    LiveSwitches(const AppContext &context, KXVideoScreen *grid, QObject *receiver, QWidget *parent);
    // A talk started here has no page left to end it: it stops.
    ~LiveSwitches() override;

    QWidget *holder() const { return m_holder; }
    SSToolButton *talkButton() const { return m_talk; }
    bool alarmEasyMode() const { return m_alarmEasyMode; }

    // The light and buzzer buttons follow the selected pane's channel; without one they hide.
    void followSelection(const LiveChannel *channel, KXDevParamWrap *caps);
    void toggleDeviceTalk(DeviceIteminfo *device);
    void queryLightState();
    void sendLightState(const QJsonObject &parameters);
    // A light or buzzer button was clicked (it has already toggled).
    void lightOrBuzzerClicked(QAbstractButton *button);
    void redBlueLightClicked();
    // The device reported its light and buzzer switches of a channel.
    void updateFloodLight(const QJsonObject &obj);
    // Parameter answers of page 715 and the talk status; false for other events.
    bool answerEvent(QEvent *event);

    // Device parameter page of the light and buzzer switches.
    static constexpr int kLightPage = 715;

private:
    void onLightReply(const QJsonObject &reply);
    void onLightSetResult(int result);
    // The talk has ended: the device item forgets it and the talk button shows it off.
    void endDeviceTalk(DeviceIteminfo *device);
    // The channel of the selected pane, or null.
    LiveChannel *selectedChannel() const;

    AppContext m_context;
    KXVideoScreen *m_grid;
    QObject *m_receiver;
    QWidget *m_holder = nullptr;
    SSToolButton *m_light = nullptr;
    SSToolButton *m_rbLight = nullptr;
    SSToolButton *m_buzzer = nullptr;
    SSToolButton *m_talk = nullptr;
    SSToolButton *m_easyMode = nullptr;
    bool m_lightChangePending = false;
    bool m_rbLightChangePending = false;
    // The light query and set whose answers count (the relay's numbers): an answer of an earlier
    // one (another pane's) is dropped.
    quint64 m_lightQuery = 0;
    quint64 m_lightSet = 0;
    bool m_alarmEasyMode = false;
    // The device item whose talk this page started.
    QPointer<DeviceIteminfo> m_talkDevice;
};
