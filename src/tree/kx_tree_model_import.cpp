// The commit of a device-list import: the staged groups, devices and channels still carry the IDs of
// the imported file. One job on the SQL worker stores them in one transaction and maps the old IDs to
// the new ones; the GUI thread then puts what was stored into the tree and drops what was not.
#include "tree/kx_tree_model.h"

#include "alarms/kx_channel_alarm_config.h"
#include "database/data_base_transaction.h"
#include "database/data_base_wrap.h"
#include "database/kx_equipment_table.h"
#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "users/kx_channel_right.h"

#include <QHash>
#include <QSet>
#include <QPointer>
#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

// What the worker reads and writes: copies of the staged items, never the items themselves.
struct ImportState {
    QList<KXGroupRecord> groups;
    QList<KXDeviceRecord> devices;
    QList<KXGroupChannelRecord> channels;
    QVector<bool> groupStored;
    QVector<bool> deviceStored;
    QVector<bool> channelStored;
    // Old group ID -> (new group ID, new device ID; 0 until a device of the group was stored).
    QMap<qint64, QPair<qint64, qint64>> idMap;
    // Old device ID -> new device ID, for channels that sit in another group than their device's.
    QMap<qint64, qint64> deviceIds;
    // The stored groups (the top group among them) that staged groups name as their parent: the new
    // groups go in below them, those whose row is still there when the job runs.
    QVector<qint64> storedParents;
};

namespace {

KXDeviceRecord deviceRecordOf(const DeviceIteminfo *device)
{
    KXDeviceRecord record;
    record.id = device->ID;
    record.name = device->Name;
    record.address = device->Address;
    record.deviceId = device->DeviceID;
    record.idType = device->IDType;
    record.port = device->Port;
    record.user = device->User;
    record.password = device->Password;
    record.channelNum = quint32(qMax(0, device->ChannelNum));
    record.isVirtual = device->IsVirtualDevice;
    record.factoryType = device->FactoryType;
    record.encode = device->encode;
    record.agreementType = device->AgreementType;
    record.equipmentType = device->EquipmentType;
    record.loginType = device->LoginType;
    record.p2pId = device->P2PID;
    record.hasP2pId = !device->P2PID.isEmpty();
    record.groupId = device->GroupID;
    record.supportFaceOp = device->SupportFaceOP;
    record.analogNum = quint32(qMax(0, device->AnalogNum));
    return record;
}

// Inserts rows of one table through one prepared statement: an import of tens of thousands of rows
// is not parsed again for each row. Failures are logged as every statement's are (text only).
class RowInserter {
public:
    explicit RowInserter(kxDataBase *connection) : m_query(*connection) {}
    // The new row's ID, or 0 when it was not stored.
    qint64 insert(const SqlStatement &statement)
    {
        if (statement.text.isEmpty())
            return 0;
        if (statement.text != m_prepared) {
            m_prepared.clear();
            if (!m_query.prepare(statement.text)) {
                qDebug() << "sql errno:" << m_query.lastError().text() << "sql :" << statement.text;
                return 0;
            }
            m_prepared = statement.text;
        }
        for (const QVariant &value : statement.values)
            m_query.addBindValue(value);
        if (!m_query.exec()) {
            qDebug() << "sql errno:" << m_query.lastError().text() << "sql :" << statement.text;
            return 0;
        }
        return m_query.lastInsertId().toLongLong();
    }

private:
    QSqlQuery m_query;
    QString m_prepared;
};

bool groupIsStored(qint64 id, kxDataBase *connection)
{
    return connection->exec(SqlStatement(QStringLiteral("SELECT 1 FROM TGroup WHERE ID = ?"), {id})) &&
           connection->query().next();
}

// Stores the groups below the stored parents, each once, parents before their children (depth
// first, in list order among siblings). An explicit stack and an index by parent: a chain of tens of
// thousands of nested groups costs one step per group and no deep recursion on the SQL thread.
void storeGroups(ImportState &state, kxDataBase *connection)
{
    RowInserter inserter(connection);
    QHash<qint64, QVector<int>> byParent;
    for (int i = 0; i < state.groups.size(); ++i)
        byParent[state.groups.at(i).parentId].append(i);
    struct Level {
        QVector<int> children;
        int next;
        qint64 newParent;
    };
    std::vector<Level> stack;
    // The last pushed is stored first: the stored parents are taken in the order they were named.
    for (auto parent = state.storedParents.crbegin(); parent != state.storedParents.crend(); ++parent) {
        if (*parent == 1 || groupIsStored(*parent, connection))
            stack.push_back({byParent.value(*parent), 0, *parent});
    }
    while (!stack.empty()) {
        Level &level = stack.back();
        if (level.next >= level.children.size()) {
            stack.pop_back();
            continue;
        }
        const int i = level.children.at(level.next++);
        KXGroupRecord &group = state.groups[i];
        if (state.groupStored[i])
            continue;
        const qint64 oldId = group.id;
        KXGroupRecord stored = group;
        stored.parentId = level.newParent;
        stored.id = inserter.insert(kxgroupTable::insertSql(stored));
        if (stored.id == 0)
            continue;
        group = stored;
        state.groupStored[i] = true;
        state.idMap.insert(oldId, qMakePair(stored.id, qint64(0)));
        // `level` is not used past this point: the push may move it.
        stack.push_back({byParent.value(oldId), 0, stored.id});
    }
}

// New channels grant their rights to the administrators only, as every other way of adding them
// does; another user gets them when an administrator ticks them for him.
QList<qint64> administratorIds(kxDataBase *connection)
{
    QList<qint64> ids;
    if (connection->exec(SqlStatement(QStringLiteral("SELECT ID FROM TUser WHERE Type = ?"), {0}))) {
        while (connection->query().next())
            ids << connection->query().value(0).toLongLong();
    }
    return ids;
}

void storeImport(ImportState &state, kxDataBase *connection)
{
    storeGroups(state, connection);
    RowInserter devices(connection);
    RowInserter channels(connection);
    for (int i = 0; i < state.devices.size(); ++i) {
        KXDeviceRecord &device = state.devices[i];
        auto group = state.idMap.find(device.groupId);
        if (group == state.idMap.end())
            continue;
        device.groupId = group->first;
        const qint64 oldId = device.id;
        device.id = devices.insert(KXEquipmentTable::insertSql(device));
        if (device.id > 0) {
            state.deviceStored[i] = true;
            group->second = device.id;
            if (oldId > 0)
                state.deviceIds.insert(oldId, device.id);
        }
    }
    QList<qint64> storedChannels;
    for (int i = 0; i < state.channels.size(); ++i) {
        KXGroupChannelRecord &channel = state.channels[i];
        const auto group = state.idMap.constFind(channel.groupId);
        // The channel's own device, else the device of its group. A channel whose device was not
        // stored would name no device: it is not written.
        const qint64 deviceId = channel.deviceId > 0 ? state.deviceIds.value(channel.deviceId)
                                                     : (group == state.idMap.cend() ? 0 : group->second);
        if (group == state.idMap.cend() || deviceId == 0)
            continue;
        channel.groupId = group->first;
        channel.deviceId = deviceId;
        channel.id = channels.insert(kxgroupChTable::insertSql(channel));
        if (channel.id > 0) {
            state.channelStored[i] = true;
            storedChannels << channel.id;
        }
    }
    if (!storedChannels.isEmpty()) {
        KXChannelRightTable::addFullRightsForChannels(administratorIds(connection), storedChannels,
                                                      connection);
        KXChannelAlarmConfigTable::insertDefaultConfigs(*connection, storedChannels);
    }
}

}  // namespace

void kxTreeModel::stageImportGroup(kxGroupData *group)
{
    group->setTreeModel(this);
    m_stagedGroups.insert(group->m_nId, group);
}

void kxTreeModel::stageImportChannel(kxChannelData *channel)
{
    channel->setTreeModel(this);
    m_stagedChannels.insert(channel->m_nId, channel);
}

void kxTreeModel::stageImportDevice(DeviceIteminfo *device)
{
    device->setParent(this);
    m_stagedDevices.insert(quint64(device->ID), device);
}

void kxTreeModel::commitStagedImport()
{
    if (m_import)
        return;
    auto state = std::make_shared<ImportState>();
    QSet<quint64> parents;
    for (kxGroupData *group : qAsConst(m_stagedGroups)) {
        KXGroupRecord record;
        record.id = qint64(group->m_nId);
        record.name = group->name();
        record.parentId = qint64(group->m_nParentId);
        state->groups << record;
        // A parent among the staged groups is a link of the file; any other one must be the top
        // group or a group of the tree.
        if (!m_stagedGroups.contains(group->m_nParentId) && !parents.contains(group->m_nParentId) &&
            (group->m_nParentId == 1 || isPlacedGroup(group->m_nParentId))) {
            parents.insert(group->m_nParentId);
            state->storedParents << qint64(group->m_nParentId);
        }
    }
    for (DeviceIteminfo *device : qAsConst(m_stagedDevices))
        state->devices << deviceRecordOf(device);
    for (kxChannelData *channel : qAsConst(m_stagedChannels))
        state->channels << channelRecord(channel);
    state->groupStored.fill(false, state->groups.size());
    state->deviceStored.fill(false, state->devices.size());
    state->channelStored.fill(false, state->channels.size());
    m_import = state;
    QPointer<kxTreeModel> target(this);
    auto work = [state, target](QSqlQuery *, bool) {
        {
            DataBaseTransaction transaction;
            storeImport(*state, &transaction.dataBase());
        }
        if (kxTreeModel *model = target.data())
            QMetaObject::invokeMethod(
                model, [model] { emit model->importDBEnd(); }, Qt::QueuedConnection);
    };
    if (DataBaseWrap *wrap = DataBaseWrap::instance())
        wrap->postCallback(work);
}

void kxTreeModel::impModelData()
{
    const std::shared_ptr<ImportState> state = std::move(m_import);
    if (!state)
        return;
    // The staged lists are in the order the state was built from.
    const QList<kxGroupData *> groups = m_stagedGroups.values();
    const QList<DeviceIteminfo *> devices = m_stagedDevices.values();
    const QList<kxChannelData *> channels = m_stagedChannels.values();
    m_stagedGroups.clear();
    m_stagedDevices.clear();
    m_stagedChannels.clear();
    m_lastImportGroupsStored = 0;
    for (int i = 0; i < groups.size(); ++i) {
        if (!state->groupStored.value(i)) {
            delete groups[i];
            continue;
        }
        ++m_lastImportGroupsStored;
        groups[i]->m_nId = quint64(state->groups[i].id);
        groups[i]->m_nParentId = quint64(state->groups[i].parentId);
        m_stagedGroups.insert(groups[i]->m_nId, groups[i]);
    }
    for (int i = 0; i < channels.size(); ++i) {
        if (!state->channelStored.value(i)) {
            delete channels[i];
            continue;
        }
        const KXGroupChannelRecord &record = state->channels[i];
        channels[i]->m_nId = quint64(record.id);
        channels[i]->m_nGroupId = quint64(record.groupId);
        channels[i]->m_nDevId = quint64(record.deviceId);
        m_stagedChannels.insert(channels[i]->m_nId, channels[i]);
    }
    importGroups(m_stagedGroups);
    attachGroups(m_stagedGroups, true);
    QList<DeviceIteminfo *> stored;
    for (int i = 0; i < devices.size(); ++i) {
        if (!state->deviceStored.value(i)) {
            delete devices[i];
            continue;
        }
        devices[i]->ID = state->devices[i].id;
        devices[i]->GroupID = state->devices[i].groupId;
        stored << devices[i];
    }
    TreeHooks::get()->addImportedDevices(stored);
    m_importIdMap.clear();
    m_stagedGroups.clear();
    m_stagedChannels.clear();
}
