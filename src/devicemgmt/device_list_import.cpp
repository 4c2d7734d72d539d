#include "devicemgmt/device_list_import.h"

#include "app/language_text_table.h"
#include "widgets/input_checks.h"

#include <QHash>
#include <QSet>

namespace {

constexpr int kMaxNameLength = 64;
constexpr int kMaxChannelCount = 256;
constexpr qint64 kRootGroup = 1;

QString addressKey(const QString &address, int port)
{
    return address + QLatin1Char('\n') + QString::number(port);
}

// The name, or "<name>(n)" with the first n that no name of the set holds; the result joins the set.
QString freeName(const QString &name, QSet<QString> &taken)
{
    QString result = name;
    for (int n = 1; taken.contains(result); ++n)
        result = QStringLiteral("%1(%2)").arg(name).arg(n);
    taken.insert(result);
    return result;
}

}  // namespace

int deviceListRefusal(const DeviceListDevice &device)
{
    if (!inputcheck::isUsableName(device.name) || device.name.size() > kMaxNameLength)
        return Text::NoUsableName;
    if (device.name.contains(QLatin1Char('\'')))
        return Text::TheDeviceNameMustNotContain;
    if (device.protocol < 0 || device.protocol > 3)
        return Text::UnknownProtocol;
    if (device.channelCount < 0 || device.channelCount > kMaxChannelCount)
        return Text::TheChannelCountIsNot0;
    const bool byId = device.loginType != 0 || (device.alternative && !device.p2pId.isEmpty());
    if (byId) {
        if (device.p2pId.trimmed().isEmpty() || device.loginType < 0)
            return Text::NoP2PID;
        // A P2P device keeps the address it may have besides its identifier; the port may be 0.
        if (device.port < 0 || device.port > 65535)
            return Text::ThePortIsNot1To;
        return 0;
    }
    if (!inputcheck::isHostAddress(device.address))
        return Text::NoUsableAddress;
    if (device.port < 1 || device.port > 65535)
        return Text::ThePortIsNot1To;
    return 0;
}

DeviceListImportPlan planDeviceListImport(const DeviceList &file, const QList<ImportedDeviceKey> &stored,
                                          const QStringList &groupNames,
                                          const std::function<int(const QString &, int &)> &p2pType)
{
    DeviceListImportPlan plan;
    QSet<QString> storedAddresses;
    QSet<QString> storedP2pIds;
    QSet<QString> deviceNames;
    for (const ImportedDeviceKey &key : stored) {
        if (!key.address.isEmpty())
            storedAddresses.insert(addressKey(key.address, key.port));
        if (!key.p2pId.isEmpty())
            storedP2pIds.insert(key.p2pId);
        deviceNames.insert(key.name);
    }
    QSet<QString> fileAddresses;
    QSet<QString> fileP2pIds;
    QSet<qint64> fileIds;
    // Groups of devices that are not imported: dropped with their channels.
    QSet<qint64> droppedGroups;
    // Group ID -> the final name of the device it belongs to.
    QHash<qint64, QString> deviceGroups;
    QSet<qint64> fileGroupIds;
    qint64 nextId = 1;
    for (const DeviceListGroup &group : file.groups) {
        fileGroupIds.insert(group.id);
        nextId = qMax(nextId, group.id + 1);
    }
    for (const DeviceListDevice &device : file.devices)
        nextId = qMax(nextId, qMax(device.id, device.groupId) + 1);

    for (DeviceListDevice device : file.devices) {
        const QString shown =
            device.name.trimmed().isEmpty() ? QStringLiteral("-") : device.name.left(kMaxNameLength);
        device.address = device.address.trimmed();
        device.p2pId = device.p2pId.trimmed();
        if (device.alternative) {
            // The alternative layout has no IDs and no groups: each entry gets its own.
            device.id = nextId++;
            device.groupId = nextId++;
            if (!device.p2pId.isEmpty() && p2pType)
                device.loginType = p2pType(device.p2pId, device.port);
        }
        int refusal = deviceListRefusal(device);
        const bool byId = device.loginType != 0;
        const QString key = addressKey(device.address, device.port);
        if (refusal == 0 && ((!device.address.isEmpty() && storedAddresses.contains(key)) ||
                             (byId && storedP2pIds.contains(device.p2pId)))) {
            plan.present << device.name;
            droppedGroups.insert(device.groupId);
            continue;
        }
        if (refusal == 0 &&
            (fileIds.contains(device.id) || (!device.address.isEmpty() && fileAddresses.contains(key)) ||
             (byId && fileP2pIds.contains(device.p2pId))))
            refusal = Text::ListedTwiceInTheFile;
        if (refusal != 0) {
            plan.refused << QStringLiteral("%1 (%2)").arg(shown, textById(refusal));
            droppedGroups.insert(device.groupId);
            continue;
        }
        fileIds.insert(device.id);
        if (!device.address.isEmpty())
            fileAddresses.insert(key);
        if (byId)
            fileP2pIds.insert(device.p2pId);
        device.name = freeName(device.name.trimmed(), deviceNames);
        if (device.groupId <= kRootGroup || !fileGroupIds.contains(device.groupId) ||
            deviceGroups.contains(device.groupId)) {
            // No own group in the file (or one another device took): the device gets a new one.
            device.groupId = nextId++;
            plan.add.groups << DeviceListGroup{device.name, device.groupId, kRootGroup};
        }
        deviceGroups.insert(device.groupId, device.name);
        plan.add.devices << device;
    }

    // Groups: the root and the groups of devices not imported are dropped; a device's own group takes
    // the device's final name, any other one a free name.
    QSet<QString> takenGroupNames(groupNames.cbegin(), groupNames.cend());
    for (const DeviceListGroup &group : qAsConst(plan.add.groups))
        takenGroupNames.insert(group.name);
    QHash<qint64, DeviceListGroup> groups;
    QList<qint64> order;
    for (DeviceListGroup group : file.groups) {
        const auto own = deviceGroups.constFind(group.id);
        // A group of a device not imported goes, unless an imported device belongs to it too.
        if (group.id <= kRootGroup || (droppedGroups.contains(group.id) && own == deviceGroups.cend()) ||
            groups.contains(group.id))
            continue;
        if (own != deviceGroups.cend()) {
            group.name = *own;
            takenGroupNames.insert(group.name);
        } else {
            if (!inputcheck::isUsableName(group.name))
                group.name = textById(Text::Group);
            group.name = freeName(group.name.trimmed(), takenGroupNames);
        }
        groups.insert(group.id, group);
        order << group.id;
    }
    // A group is kept when its parent chain reaches the root through kept groups. A group that is
    // not, but holds a device, moves under the root; the others are dropped.
    QSet<qint64> kept;
    for (bool again = true; again;) {
        again = false;
        for (qint64 id : qAsConst(order)) {
            DeviceListGroup &group = groups[id];
            if (kept.contains(id))
                continue;
            if (group.parentId == kRootGroup || kept.contains(group.parentId)) {
                kept.insert(id);
                again = true;
            }
        }
        if (again)
            continue;
        for (qint64 id : qAsConst(order)) {
            if (!kept.contains(id) && deviceGroups.contains(id)) {
                groups[id].parentId = kRootGroup;
                again = true;
            }
        }
    }
    for (qint64 id : qAsConst(order))
        if (kept.contains(id))
            plan.add.groups << groups.value(id);

    QSet<qint64> importedDevices;
    for (const DeviceListDevice &device : qAsConst(plan.add.devices))
        importedDevices.insert(device.id);
    QHash<qint64, int> channelAt;
    for (const DeviceListChannel &channel : file.channels) {
        if (!importedDevices.contains(channel.deviceId) || !kept.contains(channel.groupId) ||
            !inputcheck::isUsableName(channel.name) || channel.number < 0 ||
            channel.number >= kMaxChannelCount)
            continue;
        // A later channel of the same ID replaces the earlier one.
        const auto at = channelAt.constFind(channel.id);
        if (at != channelAt.cend()) {
            plan.add.channels[*at] = channel;
            continue;
        }
        channelAt.insert(channel.id, plan.add.channels.size());
        plan.add.channels << channel;
    }
    return plan;
}
