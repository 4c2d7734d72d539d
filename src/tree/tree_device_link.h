#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVector>

struct DevChannelInfo;

class DeviceIteminfo;
class kxTreeModel;

// Keeps the tree in step with a configured device item: its channel rows (added, renamed and dropped
// when the device reports its channels; new rows grant their rights to the administrator only, other
// users get them through the rights dialog), the channels' and the device group's states, and its
// alarms, which go to the alarm distributors. Device management attaches every device it lists.
// GUI thread only.
class TreeDeviceLink : public QObject {
    Q_OBJECT
public:
    explicit TreeDeviceLink(kxTreeModel *model, QObject *parent = nullptr);

    // Follows the device until it is destroyed; a second call does nothing.
    void attach(DeviceIteminfo *device);
    // Stops following a device that leaves the configured devices; its cached alarms are dropped.
    void detach(DeviceIteminfo *device);
    // Brings the tree's channels of the device to the device item's channel list.
    void syncChannels(DeviceIteminfo *device);
    // The followed devices' channels that still carry made-up names take the names the tree stored
    // for them (at start-up the device items are listed before the tree's channels load).
    void takeStoredNames();
    // A stored device's channels (channels[n] is channel n) that carry made-up names take the names
    // the tree stored for them; the names share the tree's text.
    void nameStoredChannels(const DeviceIteminfo &device, QVector<DevChannelInfo> &channels) const;

signals:
    // The new channel rows of a device are stored (ok false when one failed) and in the tree.
    void channelsStored(DeviceIteminfo *device, bool ok);

private:
    void channelStatesChanged(DeviceIteminfo *device, int channel, bool loggedIn);

    QPointer<kxTreeModel> m_model;
    // The devices followed: their signals reach the link through DeviceItemSignals, one connection
    // for all of them.
    QSet<DeviceIteminfo *> m_linked;
};
