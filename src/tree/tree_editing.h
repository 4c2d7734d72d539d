// The editing of the channel tree (kxTreeModel): groups and channels added, saved, moved (by a drag)
// and deleted, and a device's channels removed, each in step with the group tables of the database
// and the operation log. It works on the model's items and maps (a friend of the model, which owns it
// and forwards its public calls); GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>

class QObject;
class kxChannelData;
class kxGroupData;
class kxItemData;
class kxTreeModel;

class TreeEditing {
public:
    explicit TreeEditing(kxTreeModel &tree) : m_tree(tree) {}

    bool addGroup(kxGroupData *group, bool store);
    bool addChannel(kxChannelData *channel, bool store);
    bool addChannelsToGroups(const QList<kxChannelData *> &channels);
    bool saveGroup(kxGroupData *group);
    bool saveChannel(kxChannelData *channel);
    // False (and nothing changes) when the row could not be deleted.
    bool deleteChannel(quint64 channelId);
    void deleteChannels(const QList<quint64> &channelIds, QObject *receiver);
    bool deleteGroup(quint64 groupId);
    void removeGroupItem(quint64 groupId);
    void removeDeviceChannels(quint64 deviceId, QList<quint64> &channelIds);
    void removeChannels(QList<quint64> &channelIds, const QList<quint64> &groupIds);
    void removeDevice(quint64 deviceId);
    QMap<qint64, bool> &pruneDeviceChannels(QMap<qint64, bool> &numbers, quint64 deviceId, qint64 count);
    bool collectChannelsInUse(kxItemData *item);
    void updatatoGroup(kxGroupData *group);
    void dragInModRes(const QModelIndex &dragged, const QModelIndex &target);
    void dragItemRes(const QModelIndex &dragged, const QModelIndex &target);

private:
    void moveItem(kxItemData *item, kxItemData *target, int position);
    bool moveGroupOrChannel(kxItemData *source, kxItemData *target);

    kxTreeModel &m_tree;
};
