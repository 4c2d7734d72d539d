// Joins the added-device model and the channel tree of account mode: a new device's group and
// channels are stored with it and shown in the tree, a deleted device takes them along, a renamed one
// renames its group, and every listed device item is followed by the tree's device link (channel
// rows, names, states and alarms). Also answers the tree's questions about the configured devices.
#pragma once

#include "tree/tree_hooks.h"

#include <QPointer>

class DeviceRoster;
class TreeDeviceLink;
class kxTreeModel;

namespace kxstartup {

// What the tree asks of the areas above it, answered from the added-device model, the live panes
// (through their registry) and the main window.
class ClientTreeHooks : public TreeHooks {
public:
    explicit ClientTreeHooks(DeviceRoster *devices);

    DeviceIteminfo *findDevice(qint64 deviceId) const override;
    QList<DeviceIteminfo *> devices() const override;
    void setVideoLost(qint64 deviceId, qint64 channelNo, bool lost) override;
    void setPaneAlarmState(kxChannelData *channel, int type, int state) override;
    void setDevChannelAlarmState(qint64 deviceId, int channelNo, int type, int state) override;
    void restartPreviews(kxChannelData *channel) override;
    void addImportedDevices(const QList<DeviceIteminfo *> &devices) override;
    bool startupFinished() const override;
    void addRecordChannel(kxChannelData *channel, int mode) override;
    void removeRecordChannel(kxChannelData *channel) override;

private:
    QPointer<DeviceRoster> m_devices;
};

// Installs the device-management tree hooks and the tree hooks and attaches the tree's device link to
// every item the model lists now or later; a device that logs in again restarts the panes of its
// channels. Once per model; GUI thread only.
void wireDevicesToTree(DeviceRoster *devices, kxTreeModel *tree);

// The link that follows the devices (null before the wiring).
TreeDeviceLink *deviceTreeLink();

}  // namespace kxstartup
