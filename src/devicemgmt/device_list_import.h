// What a device list import adds, decided before anything is stored. A device already added (same
// address and port, or same P2P identifier) is skipped with its own group and its channels; an entry
// that could not be added by hand (no usable name, no address, a bad port or protocol) or that
// repeats an earlier entry of the file is refused and named. A name in use gets the first free
// "(n)" after it; so does a group name. Groups whose parent is not imported are dropped, unless a
// device belongs to them: they then move under the root group.
#pragma once

#include "app/text_ids.h"
#include "devicemgmt/device_list_file.h"

#include <QStringList>

#include <functional>

struct ImportedDeviceKey {
    QString name;
    QString address;
    int port = 0;
    QString p2pId;
    QString servicePath = QString();  // ONVIF: DeviceIteminfo::onvifServicePath(); others: empty
};

struct DeviceListImportPlan {
    // What is handed to the tree's import job, with the file's IDs.
    DeviceList add;
    // Entries skipped because the device is already added.
    QStringList present;
    // Refused entries: the name as in the file (or a placeholder when it has none) and the reason.
    QStringList refused;
};

// The text ID of the reason an entry is refused; Text::NoText when it is acceptable on its own.
Text::Id deviceListRefusal(const DeviceListDevice &device);

// p2pType classifies the P2P identifier of an alternative-layout entry (its P2P type; the port
// may be changed).
DeviceListImportPlan planDeviceListImport(const DeviceList &file, const QList<ImportedDeviceKey> &stored,
                                          const QStringList &groupNames,
                                          const std::function<int(const QString &, int &)> &p2pType);
