#include "devicemgmt/device_list_import.h"

#include "app/language_text_table.h"
#include "base/device_kind.h"
#include "widgets/input_checks.h"

#include <QHash>
#include <QSet>

namespace {

constexpr int kMaxNameLength = 64;
constexpr int kMaxChannelCount = 256;
constexpr qint64 kRootGroup = 1;

// A device's address: devices behind one address and port differ in their service path.
QString addressKey(const QString &address, int port, const QString &servicePath)
{
    return address + QLatin1Char('\n') + QString::number(port) + QLatin1Char('\n') + servicePath;
}

// Names in use and, per name asked for, the number its "(n)" search last reached. The free
// number of a name only grows as names are taken, so each search goes on from the last one: a
// file of thousands of entries of one name costs one step per entry, not one per earlier entry.
class NameSet {
public:
    void insert(const QString &name) { m_taken.insert(name); }
    // The name, or "<name>(n)" with the first n that no name of the set holds; the result joins it.
    QString take(const QString &name)
    {
        QString result = name;
        if (m_taken.contains(result)) {
            int &n = m_lastNumber[name];
            do
                result = QStringLiteral("%1(%2)").arg(name).arg(++n);
            while (m_taken.contains(result));
        }
        m_taken.insert(result);
        return result;
    }

private:
    QSet<QString> m_taken;
    QHash<QString, int> m_lastNumber;
};

// IDs for entries the file gives none (or whose own group another device took): the smallest ones
// above the root that the file does not use. The file's IDs are only links between its entries, so
// any unused ID serves, and none is computed from the file's largest one, which may be the largest
// a 64-bit number holds.
class FreeIds {
public:
    void use(qint64 id) { m_used.insert(id); }
    qint64 next()
    {
        while (m_used.contains(m_next))
            ++m_next;
        m_used.insert(m_next);
        return m_next++;
    }

private:
    QSet<qint64> m_used;
    qint64 m_next = kRootGroup + 1;
};

}  // namespace

Text::Id deviceListRefusal(const DeviceListDevice &device)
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
        return Text::NoText;
    }
    if (!inputcheck::isHostAddress(device.address))
        return Text::NoUsableAddress;
    if (device.port < 1 || device.port > 65535)
        return Text::ThePortIsNot1To;
    return Text::NoText;
}

DeviceListImportPlan planDeviceListImport(const DeviceList &file, const QList<ImportedDeviceKey> &stored,
                                          const QStringList &groupNames,
                                          const std::function<int(const QString &, int &)> &p2pType)
{
    DeviceListImportPlan plan;
    QSet<QString> storedAddresses;
    QSet<QString> storedP2pIds;
    NameSet deviceNames;
    for (const ImportedDeviceKey &key : stored) {
        if (!key.address.isEmpty())
            storedAddresses.insert(addressKey(key.address, key.port, key.servicePath));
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
    FreeIds freeIds;
    for (const DeviceListGroup &group : file.groups) {
        fileGroupIds.insert(group.id);
        freeIds.use(group.id);
    }
    for (const DeviceListDevice &device : file.devices) {
        freeIds.use(device.id);
        freeIds.use(device.groupId);
    }

    for (DeviceListDevice device : file.devices) {
        const QString shown =
            device.name.trimmed().isEmpty() ? QStringLiteral("-") : device.name.left(kMaxNameLength);
        device.address = device.address.trimmed();
        device.p2pId = device.p2pId.trimmed();
        if (device.alternative) {
            // The alternative layout has no IDs and no groups: each entry gets its own.
            device.id = freeIds.next();
            device.groupId = freeIds.next();
            if (!device.p2pId.isEmpty() && p2pType)
                device.loginType = p2pType(device.p2pId, device.port);
        }
        Text::Id refusal = deviceListRefusal(device);
        const bool byId = device.loginType != 0;
        // An ONVIF device without a path of its own has its service at the usual one.
        const QString servicePath = device.protocol != int(DeviceKind::Onvif) ? QString()
                                    : device.servicePath.isEmpty() ? QStringLiteral("/onvif/device_service")
                                                                   : device.servicePath;
        const QString key = addressKey(device.address, device.port, servicePath);
        if (refusal == Text::NoText && ((!device.address.isEmpty() && storedAddresses.contains(key)) ||
                                        (byId && storedP2pIds.contains(device.p2pId)))) {
            plan.present << device.name;
            droppedGroups.insert(device.groupId);
            continue;
        }
        if (refusal == Text::NoText &&
            (fileIds.contains(device.id) || (!device.address.isEmpty() && fileAddresses.contains(key)) ||
             (byId && fileP2pIds.contains(device.p2pId))))
            refusal = Text::ListedTwiceInTheFile;
        if (refusal != Text::NoText) {
            plan.refused << QStringLiteral("%1 (%2)").arg(shown, textById(refusal));
            droppedGroups.insert(device.groupId);
            continue;
        }
        fileIds.insert(device.id);
        if (!device.address.isEmpty())
            fileAddresses.insert(key);
        if (byId)
            fileP2pIds.insert(device.p2pId);
        device.name = deviceNames.take(device.name.trimmed());
        if (device.groupId <= kRootGroup || !fileGroupIds.contains(device.groupId) ||
            deviceGroups.contains(device.groupId)) {
            // No own group in the file (or one another device took): the device gets a new one.
            device.groupId = freeIds.next();
            plan.add.groups << DeviceListGroup{device.name, device.groupId, kRootGroup};
        }
        deviceGroups.insert(device.groupId, device.name);
        plan.add.devices << device;
    }

    // Groups: the root and the groups of devices not imported are dropped; a device's own group takes
    // the device's final name, any other one a free name.
    NameSet takenGroupNames;
    for (const QString &name : groupNames)
        takenGroupNames.insert(name);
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
            group.name = takenGroupNames.take(group.name.trimmed());
        }
        groups.insert(group.id, group);
        order << group.id;
    }
    // A group is kept when its parent chain reaches the root through kept groups. A group that is
    // not, but holds a device, moves under the root; the others are dropped. Kept groups are found
    // from the root down, each once, whatever order the file lists them in.
    QHash<qint64, QList<qint64>> children;
    for (qint64 id : qAsConst(order))
        children[groups.value(id).parentId].append(id);
    QSet<qint64> kept;
    const auto keepBelow = [&](QList<qint64> pending) {
        while (!pending.isEmpty()) {
            const qint64 id = pending.takeLast();
            if (kept.contains(id))
                continue;
            kept.insert(id);
            pending.append(children.value(id));
        }
    };
    keepBelow(children.value(kRootGroup));
    // Every group holding a device that is still not kept moves under the root at once, and so do
    // the groups below it.
    QList<qint64> moved;
    for (qint64 id : qAsConst(order)) {
        if (!kept.contains(id) && deviceGroups.contains(id)) {
            groups[id].parentId = kRootGroup;
            moved << id;
        }
    }
    keepBelow(moved);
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
