// The channel item a live pane binds: one channel of a configured device as the live view sees it
// (ids, name, stream choice, preview status, active alarm types). It follows its device item's
// channel states and says when the channel goes offline or comes back (videoState). Owners (the
// device tree, a pop-up's caller, tests) create one per channel; GUI thread only.
#pragma once

#include "device/device_iteminfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct RightsChannel;

namespace PreviewStatus {
constexpr int Offline = 0;
constexpr int Online = 1;
constexpr int Playing = 2;
constexpr int OfflineKept = 3;
constexpr int Asleep = 6;
// 0 and 3 count as offline everywhere in the live view.
inline bool isOffline(int status)
{
    return status == Offline || status == OfflineKept;
}
}  // namespace PreviewStatus

namespace StreamChoice {
constexpr int Main = 0;
constexpr int Sub = 1;
constexpr int Mobile = 2;
}  // namespace StreamChoice

class LiveChannel : public QObject {
    Q_OBJECT
public:
    // The channel `channelNo` of the device item; `id` is its group-channel id.
    LiveChannel(DeviceIteminfo *device, int channelNo, qint64 id, QObject *parent = nullptr);

    qint64 id() const { return m_id; }
    // The device's id, -1 once the device item is gone.
    qint64 deviceId() const;
    int channelNo() const { return m_channelNo; }
    QString name() const;
    void setName(const QString &name) { m_name = name; }
    DeviceIteminfo *device() const { return m_device; }
    // 0 our own SDK, 1..3 the vendor adapters, 4 without a device.
    int deviceKind() const;

    qint64 streamChoice() const { return m_streamChoice; }
    void setStreamChoice(qint64 choice) { m_streamChoice = choice; }
    int previewStatus() const { return m_previewStatus; }
    // With refresh, listeners (tree icons, lists) hear of it.
    void setPreviewStatus(int status, bool refresh = true);
    // Whether the device item reports the channel online now.
    bool isOnline() const;
    // The channel's status code from the device's status records (0 while offline).
    int statusCode() const;

    QList<int> activeAlarmTypes;

    // How the rights name this channel.
    RightsChannel rightsChannel() const;

signals:
    // True when the channel went offline, false when it came back.
    void videoState(bool offline);
    void switchAlarmStatus();
    void startWirelessPreview();
    void previewStatusChanged(int status);

private:
    void followStates(DeviceIteminfo *item, int channel, bool loggedIn);

    QPointer<DeviceIteminfo> m_device;
    int m_channelNo;
    qint64 m_id;
    QString m_name;
    qint64 m_streamChoice = StreamChoice::Sub;
    int m_previewStatus = PreviewStatus::Offline;
};
