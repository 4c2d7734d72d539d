// What the added-device model needs of the channel tree, which is built beside it: the tree stores a
// new device's group and channels inside the device's insert, takes a stored device in, and drops a
// deleted device's channels and groups. Until the tree installs its hooks a device has no group and
// no channels, and a delete removes only the device's row.
#pragma once

#include "database/kx_equipment_table.h"

#include <QList>

#include <functional>

class DeviceIteminfo;

struct DeviceTreeHooks {
    // Fills the group and channel inserts of a device about to be stored.
    std::function<void(PendingDevice &pending, const DeviceIteminfo &device)> prepareInsert;
    // The device is stored (it has its ID and group): the tree shows its group and channels.
    std::function<void(DeviceIteminfo *device)> deviceStored;
    // The device is being deleted: the tree forgets it and adds the groups and channels whose rows
    // go with it.
    std::function<void(DeviceIteminfo *device, QList<qint64> &groupIds, QList<qint64> &channelIds)>
        deviceRemoved;
    // The device's settings were changed (its name too when nameChanged).
    std::function<void(DeviceIteminfo *device, bool nameChanged)> deviceModified;
    // Devices were deleted: pages that show channel settings read them again.
    std::function<void()> configChanged;
};

DeviceTreeHooks &deviceTreeHooks();
