/*
 * Connects the device list to the channel tree through hooks, so that neither side calls the other
 * directly. Adding a device runs in two stages: prepareInsert builds the channel rows and stages
 * them under the device pointer, the insert job stores them and fills in their IDs, then
 * deviceStored takes the staged rows and builds tree items from them. Removal goes the other way,
 * taking items out of the tree and collecting the IDs for the delete job. wireDevicesToTree
 * installs all of this. The staged list and the device link are function-level statics, so they
 * outlast a single wiring.
 */
#include "startup/device_tree_wiring.h"

#include "alarms/kx_channel_alarm_config.h"
#include "app/model_app_config.h"
#include "database/kx_data_base.h"
#include "database/kx_group_table.h"
#include "device/device_iteminfo.h"
#include "devicemgmt/device_tree_hooks.h"
#include "devicemgmt/device_roster.h"
#include "devicemgmt/widget_device_table.h"
#include "emap/kx_emaps_model.h"
#include "liveview/panes/live_pane_hooks.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "shell/main_window.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_device_link.h"
#include "users/kx_channel_right.h"

#include <QPair>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

namespace kxstartup {

namespace {

using ChannelRecords = std::shared_ptr<QList<KXGroupChannelRecord>>;

// The QPointer turns null when the link is destroyed, so callers test it before use, even after a
// wiring.
QPointer<TreeDeviceLink> &link()
{
    static QPointer<TreeDeviceLink> shared;
    return shared;
}

// The channel rows stored with a staged device, until the page hands the stored device over.
QList<QPair<QPointer<DeviceIteminfo>, ChannelRecords>> &stagedChannels()
{
    static QList<QPair<QPointer<DeviceIteminfo>, ChannelRecords>> staged;
    return staged;
}

// Hands over the rows staged for the device and drops entries whose device has been destroyed.
// Null when nothing was staged. The walk runs backwards so that removeAt() does not shift entries
// still to be visited: with [A, destroyed, B] and a request for B, indexes 2 and 1 go and A stays
// at 0.
ChannelRecords takeStagedChannels(DeviceIteminfo *device)
{
    ChannelRecords found;
    auto &staged = stagedChannels();
    for (int i = staged.size() - 1; i >= 0; --i) {
        if (!staged.at(i).first || staged.at(i).first == device) {
            if (staged.at(i).first == device)
                found = staged.at(i).second;
            staged.removeAt(i);
        }
    }
    return found;
}

// The administrators' IDs, read on the SQL thread's connection inside the running transaction.
QList<qint64> administratorsOn(kxDataBase &connection)
{
    QList<qint64> ids;
    if (connection.exec(SqlStatement(QStringLiteral("SELECT ID FROM TUser WHERE Type = ?"), {0}))) {
        while (connection.query().next())
            ids << connection.query().value(0).toLongLong();
    }
    // A failed query gives an empty list, just as a table without such users does.
    return ids;
}

// The device's own group under the top group and its first channel rows, stored in the device's
// insert. New channels grant their rights to the administrators only.
void prepareInsert(PendingDevice &pending, const DeviceIteminfo &device)
{
    // The name is copied because the insert steps run later on the SQL thread; they hold no
    // pointer to the device item.
    const QString name = device.Name;
    pending.insertGroup = [name](kxDataBase &connection) -> qint64 {
        KXGroupRecord group;
        group.name = name;
        group.parentId = 1;
        // 0 tells the caller that no group was stored.
        return kxgroupTable::insertGroup(group, &connection) ? group.id : 0;
    };
    // Shared between the insert step, which fills in the IDs, and the staged entry, from which
    // deviceStored reads them. No lock guards the list, so it must not be read before the insert
    // has ended.
    auto records = std::make_shared<QList<KXGroupChannelRecord>>();
    // Setting 1 gives stream type 1; any other value, such as 0 or 2, gives 0.
    const int streamType =
        Model_AppConfig::instance().readIntSetting(AppSetting::LiveDefaultStream) == 1 ? 1 : 0;
    // Channel numbers count from 0: a device with 4 channels gets rows 0 to 3.
    for (int i = 0; i < device.ChannelNum; ++i) {
        KXGroupChannelRecord channel;
        channel.name = stagedChannelName(i, device.AnalogNum, name);
        channel.no = i;
        channel.streamType = streamType;
        *records << channel;
    }
    pending.insertChannels = [records](kxDataBase &connection, const KXDeviceRecord &stored) {
        // A device without channels is a success with nothing to store, not a failure.
        if (records->isEmpty())
            return true;
        if (!kxgroupChTable::insertChannelsOn(stored.id, stored.groupId, &connection, *records))
            return false;
        // The IDs exist only after insertChannelsOn() has run, so they are gathered here and not
        // while the rows are built.
        QList<qint64> ids;
        for (const KXGroupChannelRecord &channel : qAsConst(*records))
            ids << channel.id;
        KXChannelRightTable::addFullRightsForChannels(administratorsOn(connection), ids, &connection);
        // Each new channel starts with its five linkage rows (nothing linked), in the same job.
        return KXChannelAlarmConfigTable::insertDefaultConfigs(connection, ids);
    };
    // The device pointer serves as the key that takeStagedChannels compares; the cast is needed
    // because the QPointer holds a non-const type.
    stagedChannels().append({QPointer<DeviceIteminfo>(const_cast<DeviceIteminfo *>(&device)), records});
}

// The stored device's group and channels join the tree (they are in the database already).
void deviceStored(kxTreeModel *tree, DeviceIteminfo *device)
{
    // Taken before the early return, so the staged entry goes even when there is no tree to fill.
    const ChannelRecords records = takeStagedChannels(device);
    if (!tree || device->GroupID <= 1)
        return;
    auto *group = new kxGroupData;
    group->m_nId = quint64(device->GroupID);
    group->m_nParentId = 1;
    group->setName(device->Name);
    // A group the tree did not accept still belongs to this function and is deleted here.
    if (!tree->addGroup(group, false)) {
        delete group;
        return;
    }
    QList<kxChannelData *> channels;
    for (const KXGroupChannelRecord &record : records ? *records : QList<KXGroupChannelRecord>()) {
        // A row without a positive ID did not get one from the database, so it gets no tree item.
        if (record.id <= 0)
            continue;
        channels << tree->newChannelFrom(record);
    }
    tree->addChannelsToGroups(channels);
    for (kxChannelData *channel : qAsConst(channels)) {
        // A channel without a parent was not placed in the tree, so nothing else owns it.
        if (!channel->parent())
            delete channel;
    }
    tree->updateDeviceGroupState(device);
}

// A deleted device takes its channels (wherever they were placed), its group with the groups below
// it and the channels placed there along; the IDs go to the device's delete job.
void deviceRemoved(kxTreeModel *tree, DeviceIteminfo *device, QList<qint64> &groupIds,
                   QList<qint64> &channelIds)
{
    // The link lets go of the device first, while its tree items still exist.
    if (TreeDeviceLink *shared = link())
        shared->detach(device);
    takeStagedChannels(device);
    if (!tree)
        return;
    QList<quint64> groups;
    // The top group is never a device's own group.
    if (device->GroupID > 1) {
        tree->subgroupIds().clear();
        // keys() makes a list of its own, so the result survives the clear() that follows. For
        // group 12 with group 15 below it, the list holds 12 and 15.
        groups = tree->collectSubGroups(quint64(device->GroupID)).keys();
        tree->subgroupIds().clear();
    }
    QList<quint64> channels;
    // Order matters: the device's own channels are collected first, then removeChannels works with
    // that list and the groups, and the group items go last, once their channels are out.
    tree->removeDeviceChannels(quint64(device->ID), channels);
    tree->removeChannels(channels, groups);
    tree->removeDevice(quint64(device->ID));
    for (quint64 id : qAsConst(groups))
        tree->removeGroupItem(id);
    for (quint64 id : qAsConst(channels)) {
        // The caller's list may already hold IDs, so each one is added once.
        if (!channelIds.contains(qint64(id)))
            channelIds << qint64(id);
    }
    for (quint64 id : qAsConst(groups)) {
        if (!groupIds.contains(qint64(id)))
            groupIds << qint64(id);
    }
}

// The device's group carries its name; a changed name is stored.
void deviceModified(kxTreeModel *tree, DeviceIteminfo *device, bool nameChanged)
{
    kxGroupData *group = tree ? tree->groupById(quint64(device->GroupID)) : nullptr;
    if (!group || device->GroupID <= 1)
        return;
    // The tree item is renamed and redrawn on every modification; the database is written only
    // when the name changed.
    group->setName(device->Name);
    tree->refreshItem(group);
    if (nameChanged)
        tree->saveGroup(group);
}

}  // namespace

ClientTreeHooks::ClientTreeHooks(DeviceRoster *devices) : m_devices(devices) {}

DeviceIteminfo *ClientTreeHooks::findDevice(qint64 deviceId) const
{
    return m_devices ? m_devices->findDevice(deviceId) : nullptr;
}

QList<DeviceIteminfo *> ClientTreeHooks::devices() const
{
    if (!m_devices)
        return {};
    QList<DeviceIteminfo *> byId = m_devices->devices();
    // Sorts a copy by ID, which leaves the roster's own order alone.
    std::stable_sort(byId.begin(), byId.end(),
                     [](const DeviceIteminfo *a, const DeviceIteminfo *b) { return a->ID < b->ID; });
    return byId;
}

void ClientTreeHooks::setVideoLost(qint64 deviceId, qint64 channelNo, bool lost)
{
    livepanes::setVideoLost(deviceId, channelNo, lost);
}

void ClientTreeHooks::setPaneAlarmState(kxChannelData *channel, int type, int state)
{
    livepanes::setAlarmState(channel, type, state);
}

void ClientTreeHooks::setDevChannelAlarmState(qint64 deviceId, int channelNo, int type, int state)
{
    livepanes::setDevChannelAlarmState(deviceId, channelNo, type, state);
}

void ClientTreeHooks::restartPreviews(kxChannelData *channel)
{
    livepanes::restartPreviews(channel);
}

void ClientTreeHooks::addImportedDevices(const QList<DeviceIteminfo *> &devices)
{
    if (m_devices)
        m_devices->addDevices(devices);
}

bool ClientTreeHooks::startupFinished() const
{
    MainWindow *window = MainWindow::firstMainWindow();
    // Without a main window there is no start-up to wait for, so the answer is true.
    return !window || window->isStartupFinished();
}

void ClientTreeHooks::addRecordChannel(kxChannelData *channel, int mode)
{
    KXLocalRecordOperator::instance()->addRecordChannel(channel, mode);
}

void ClientTreeHooks::removeRecordChannel(kxChannelData *channel)
{
    KXLocalRecordOperator::instance()->removeRecordChannel(channel);
}

void wireDevicesToTree(DeviceRoster *devices, kxTreeModel *tree)
{
    // Guards against wiring the same roster twice, which would double the connections. Being a
    // QPointer, it turns null with the roster, so a later roster is wired even if it gets the same
    // address.
    static QPointer<DeviceRoster> wired;
    if (!devices || !tree || wired == devices)
        return;
    wired = devices;
    // The hooks live as long as the model; a later model installs its own.
    auto *hooks = new ClientTreeHooks(devices);
    TreeHooks::install(hooks);
    QObject::connect(devices, &QObject::destroyed, [hooks] {
        // Uninstalled only if still the current hooks, so those of a later wiring stay in place;
        // this comes before the delete, so no dangling pointer remains installed.
        if (TreeHooks::get() == hooks)
            TreeHooks::install(nullptr);
        delete hooks;
    });
    link() = new TreeDeviceLink(tree, devices);
    // The hooks below can outlive the tree, so they capture this guarded pointer; with the tree
    // gone they pass null on or do nothing.
    QPointer<kxTreeModel> treeModel(tree);
    DeviceTreeHooks &deviceHooks = deviceTreeHooks();
    deviceHooks.prepareInsert = &prepareInsert;
    deviceHooks.deviceStored = [treeModel](DeviceIteminfo *device) { deviceStored(treeModel, device); };
    deviceHooks.deviceRemoved = [treeModel](DeviceIteminfo *device, QList<qint64> &groupIds,
                                            QList<qint64> &channelIds) {
        deviceRemoved(treeModel, device, groupIds, channelIds);
    };
    deviceHooks.deviceModified = [treeModel](DeviceIteminfo *device, bool nameChanged) {
        deviceModified(treeModel, device, nameChanged);
    };
    deviceHooks.configChanged = [treeModel] {
        if (treeModel)
            emit treeModel->UpdataConfig();
    };
    // The e-map model marks the channels placed on a map in this tree.
    KXEMapsModel::setChannelMarker([treeModel](const QList<qint64> &channels, bool marked) {
        if (!treeModel)
            return;
        if (marked) {
            treeModel->markEmapChannels(channels);
        } else {
            for (qint64 id : channels) {
                if (kxChannelData *channel = treeModel->channelById(quint64(id)))
                    channel->m_bOnEmap = false;
            }
        }
        // Both cases end in a redraw; IDs the tree does not know are skipped.
        for (qint64 id : channels) {
            if (kxChannelData *channel = treeModel->channelById(quint64(id)))
                treeModel->refreshItem(channel);
        }
    });
    // A stored device's channel list, made when a page first reads it, takes the tree's names.
    DeviceIteminfo::storedChannelNames() = [](const DeviceIteminfo &device,
                                              QVector<DevChannelInfo> &channels) {
        // The link is looked up at each call and not captured, so a later wiring's link is used.
        if (TreeDeviceLink *shared = link())
            shared->nameStoredChannels(device, channels);
    };
    // Devices already listed are attached by hand, since deviceItemAdded reports just the later
    // ones.
    for (DeviceIteminfo *device : devices->devices())
        link()->attach(device);
    QObject::connect(devices, &DeviceRoster::deviceItemAdded, link(), &TreeDeviceLink::attach);
    // A device that logged in (again) restarts the panes that show its channels.
    QPointer<DeviceRoster> model(devices);
    // The tree is the context object, so the connection ends with it. The device is looked up
    // again by ID because it may have left the roster, and states other than Success restart
    // nothing.
    QObject::connect(devices, &DeviceRoster::devConnectStatusChange, tree, [model, treeModel](qulonglong id) {
        DeviceIteminfo *device = model ? model->findDevice(qint64(id)) : nullptr;
        if (device && treeModel && device->loginState == DeviceIteminfo::Success)
            treeModel->restartChannelPreviews(device);
    });
}

TreeDeviceLink *deviceTreeLink()
{
    return link();
}

}  // namespace kxstartup
