// The channel item a live pane binds. It is the live view's face of one channel record of the tree
// (kxChannelData): ids, number, name, stream choice, preview status and alarm types are read from and
// written to that record, never copied. There is one per record (LiveChannel::of), a child of the
// record, so it goes when the record goes. It follows its device item's channel states and says
// when the channel goes offline or comes back (videoState). GUI thread only.
#pragma once

#include "base/device_kind.h"
#include "device/device_iteminfo.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class kxChannelData;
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
    // The one live channel of a tree record, made on first use. `device` names the record's device
    // item when the caller holds it (device-login lists); otherwise the device is the one the tree
    // finds for the record (deviceOfChannel). Null for a null record.
    static LiveChannel *of(kxChannelData *record, DeviceIteminfo *device = nullptr);

    kxChannelData *record() const { return m_record; }
    // The group-channel id.
    qint64 id() const;
    // The device's id, -1 without a device item.
    qint64 deviceId() const;
    int channelNo() const;
    QString name() const;
    DeviceIteminfo *device() const { return m_device; }
    // 0 our own SDK, 1..3 the vendor adapters, 4 without a device.
    DeviceKind deviceKind() const;

    qint64 streamChoice() const;
    void setStreamChoice(qint64 choice);
    int previewStatus() const;
    // With refresh, listeners (tree icons, lists) hear of it.
    void setPreviewStatus(int status, bool refresh = true);
    // Whether the device item reports the channel online now.
    bool isOnline() const;
    // The channel's status code from the device's status records (0 while offline).
    int statusCode() const;
    // The alarm types raised on the channel, oldest first.
    QList<int> activeAlarmTypes() const;

    // How the rights name this channel.
    RightsChannel rightsChannel() const;

signals:
    // True when the channel went offline, false when it came back.
    void videoState(bool offline);
    void switchAlarmStatus();
    void startWirelessPreview();
    void previewStatusChanged(int status);

private:
    LiveChannel(kxChannelData *record, DeviceIteminfo *device);
    void followStates(DeviceIteminfo *item, int channel, bool loggedIn);

    kxChannelData *m_record;  // the parent
    QPointer<DeviceIteminfo> m_device;
    bool m_online = false;
};
