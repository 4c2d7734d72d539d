#pragma once

#include <QList>
#include <QString>

#include <functional>

class DeviceIteminfo;
class kxChannelData;

// What the tree needs of the areas above or beside it: the configured devices (device management),
// the live panes, local recording and the main window. Each installs its part at start-up; until then
// the defaults answer "nothing": no device, no pane, start-up finished. Tests install fakes.
class TreeHooks {
public:
    virtual ~TreeHooks() = default;

    // The configured device with this ID, or null.
    virtual DeviceIteminfo *findDevice(qint64 deviceId) const;
    // Every configured device in ID order.
    virtual QList<DeviceIteminfo *> devices() const;
    // The device item of a device-login session, or null.
    virtual DeviceIteminfo *loginDevice() const;

    // Live panes: video lost or back on a channel, the alarm state of a shown channel, and a restart
    // of the panes that show a channel after its device logged in again.
    virtual void setVideoLost(qint64 deviceId, qint64 channelNo, bool lost);
    virtual void setPaneAlarmState(kxChannelData *channel, int type, int state);
    // The same for the panes of a device's channel by its number (device-login mode has no tree).
    virtual void setDevChannelAlarmState(qint64 deviceId, int channelNo, int type, int state);
    virtual void restartPreviews(kxChannelData *channel);

    // Local recording of a channel by its plan (mode 10), or its end.
    virtual void addRecordChannel(kxChannelData *channel, int mode);
    virtual void removeRecordChannel(kxChannelData *channel);

    // The devices stored by a device-list import, all at once: device management lists them and logs
    // them in. Until then the tree model is their parent.
    virtual void addImportedDevices(const QList<DeviceIteminfo *> &devices);

    // Whether the main window has finished starting up (alarm sounds wait for it).
    virtual bool startupFinished() const;

    // The hooks in use (the defaults when none were installed). The installer keeps ownership.
    static TreeHooks *get();
    static void install(TreeHooks *hooks);

    // The configured device whose own group has this ID, or null.
    static DeviceIteminfo *deviceOfGroup(qint64 groupId);
};
