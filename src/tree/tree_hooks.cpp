#include "tree/tree_hooks.h"

#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "users/device_login_items.h"

DeviceIteminfo *TreeHooks::findDevice(qint64) const
{
    return nullptr;
}

QList<DeviceIteminfo *> TreeHooks::devices() const
{
    return {};
}

// After a device login the channels belong to the one device the login dialog logged in.
DeviceIteminfo *TreeHooks::loginDevice() const
{
    return deviceLoginMode() != 0 ? devicelogin::loginDeviceItem() : nullptr;
}

void TreeHooks::setVideoLost(qint64, qint64, bool) {}

void TreeHooks::setPaneAlarmState(kxChannelData *, int, int) {}

void TreeHooks::setDevChannelAlarmState(qint64, int, int, int) {}

void TreeHooks::restartPreviews(kxChannelData *) {}

void TreeHooks::addRecordChannel(kxChannelData *, int) {}

void TreeHooks::removeRecordChannel(kxChannelData *) {}

void TreeHooks::addImportedDevices(const QList<DeviceIteminfo *> &) {}

bool TreeHooks::startupFinished() const
{
    return true;
}

namespace {

TreeHooks *&installedHooks()
{
    static TreeHooks *hooks = nullptr;
    return hooks;
}

}  // namespace

TreeHooks *TreeHooks::get()
{
    static TreeHooks defaults;
    TreeHooks *hooks = installedHooks();
    return hooks ? hooks : &defaults;
}

void TreeHooks::install(TreeHooks *hooks)
{
    installedHooks() = hooks;
}

DeviceIteminfo *TreeHooks::deviceOfGroup(qint64 groupId)
{
    for (DeviceIteminfo *device : get()->devices()) {
        if (device && device->GroupID == groupId)
            return device;
    }
    return nullptr;
}
