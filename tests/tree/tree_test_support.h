// Fixture of the tree tests: a database built from the shipped schema, a tree model loaded from it,
// configured devices that tests create and log in by hand, and hooks that record what the tree asks
// of the live panes and local recording.
#pragma once

#include "store_test_fixture.h"

#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_hooks.h"

#include <QSignalSpy>

#include <map>
#include <memory>

namespace treetest {

class FakeHooks : public TreeHooks {
public:
    FakeHooks() { TreeHooks::install(this); }
    ~FakeHooks() override { TreeHooks::install(nullptr); }

    DeviceIteminfo *findDevice(qint64 id) const override
    {
        auto it = devicesById.find(id);
        return it == devicesById.end() ? nullptr : it->second.get();
    }
    QList<DeviceIteminfo *> devices() const override
    {
        QList<DeviceIteminfo *> list;
        for (const auto &entry : devicesById)
            list << entry.second.get();
        return list;
    }
    void setVideoLost(qint64 device, qint64 channel, bool lost) override
    {
        videoLost << QString("%1/%2/%3").arg(device).arg(channel).arg(lost);
    }
    void setPaneAlarmState(kxChannelData *channel, int type, int state) override
    {
        paneAlarms << QString("%1/%2/%3").arg(channel->m_nId).arg(type).arg(state);
    }
    void addImportedDevices(const QList<DeviceIteminfo *> &devices) override
    {
        for (const DeviceIteminfo *device : devices)
            imported << device->Name;
    }
    bool startupFinished() const override { return started; }

    // A configured device (not connected) with its own group.
    DeviceIteminfo *addDevice(qint64 id, const QString &name, qint64 groupId, int channels = 0)
    {
        auto device = std::make_unique<DeviceIteminfo>(false);
        device->ID = id;
        device->Name = name;
        device->GroupID = groupId;
        device->ChannelNum = channels;
        device->deviceType = DeviceType::Ipc;
        DeviceIteminfo *raw = device.get();
        devicesById[id] = std::move(device);
        return raw;
    }
    // The device as it is after a successful login (an IPC: every channel online).
    static void logIn(DeviceIteminfo *device)
    {
        device->loggedIn = true;
        device->loginState = DeviceIteminfo::Success;
        device->channelState = 0;
    }
    static void logOut(DeviceIteminfo *device)
    {
        device->loggedIn = false;
        device->loginState = DeviceIteminfo::Closed;
        device->channelState = 2;
    }

    std::map<qint64, std::unique_ptr<DeviceIteminfo>> devicesById;
    QStringList videoLost;
    QStringList paneAlarms;
    QStringList imported;
    bool started = true;
};

// Rows for the database: groups (ID, name, parent) and channels (ID, name, group, device, number).
struct GroupRow {
    qint64 id;
    QString name;
    qint64 parent;
};
struct ChannelRow {
    qint64 id;
    QString name;
    qint64 group;
    qint64 device;
    qint64 number;
};

inline bool insertRows(storetest::TempStore &store, const QList<GroupRow> &groups,
                       const QList<ChannelRow> &channels)
{
    QStringList statements;
    for (const GroupRow &g : groups)
        statements << QString("INSERT INTO TGroup(ID, Name, parentID) VALUES(%1, '%2', %3)")
                          .arg(g.id)
                          .arg(g.name)
                          .arg(g.parent);
    for (const ChannelRow &c : channels)
        statements << QString(
                          "INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) VALUES(%1, '%2', %3, "
                          "%4, %5)")
                          .arg(c.id)
                          .arg(c.name)
                          .arg(c.group)
                          .arg(c.device)
                          .arg(c.number);
    return statements.isEmpty() || store.exec(statements);
}

// Loads the model from the store and builds the tree, as start-up does.
inline bool loadTree(kxTreeModel &model)
{
    QSignalSpy loaded(&model, &kxTreeModel::databaseLoaded);
    model.loadFromDatabase();
    if (!loaded.wait(10000))
        return false;
    model.rebuildTree();
    return true;
}

// The names of an index's children in row order, "|"-joined.
inline QString childNames(const QAbstractItemModel &model, const QModelIndex &parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names.join('|');
}

// The index of the item with that display text, searched depth first.
inline QModelIndex findRow(const QAbstractItemModel &model, const QString &name,
                           const QModelIndex &parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
        const QModelIndex inner = findRow(model, name, index);
        if (inner.isValid())
            return inner;
    }
    return QModelIndex();
}

}  // namespace treetest
