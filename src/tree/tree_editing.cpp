// Editing of the channel tree: groups and channels added, saved, moved and deleted, devices removed.
// Every change of the database goes through the group tables.
#include "tree/tree_editing.h"

#include "tree/kx_tree_model.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "logs/kx_log.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "widgets/model_msg_helper.h"

#include <QSet>

namespace {

KXGroupRecord groupRecord(const kxGroupData *group)
{
    KXGroupRecord record;
    record.id = qint64(group->m_nId);
    record.name = group->name();
    record.parentId = qint64(group->m_nParentId);
    return record;
}

// Takes the ID separately because a deleted group may be absent from the tree; the entry then has
// that ID and an empty name.
void logGroup(int operation, const kxGroupData *group, quint64 id)
{
    KXLog *log = KXLog::instance();
    if (!log)
        return;
    LogGroup entry;
    entry.id = qint64(group ? group->m_nId : id);
    entry.name = group ? group->name() : QString();
    log->insertGroupLog(entry, KXLog::Group, operation);
}

// Reads the entry from the live item, so a deletion has to be logged before the item is removed. A
// null channel writes nothing.
void logChannelChange(int operation, const kxChannelData *channel)
{
    KXLog *log = KXLog::instance();
    if (!log || !channel)
        return;
    const LogChannel entry = logChannelOf(channel);
    log->insertChannelLog(&entry, KXLog::Channel, operation);
}

}  // namespace

// Copies the fields that the channel table stores. The sort number and the row in the tree are not
// among them, so a changed order within a group is not saved through this record.
KXGroupChannelRecord channelRecord(const kxChannelData *channel)
{
    KXGroupChannelRecord record;
    record.id = qint64(channel->m_nId);
    record.name = channel->name();
    record.groupId = qint64(channel->m_nGroupId);
    record.deviceId = qint64(channel->m_nDevId);
    record.no = channel->m_nChNo;
    record.streamType = channel->m_nStreamType;
    record.reserve2 = channel->m_nDome;
    return record;
}

bool TreeEditing::addGroup(kxGroupData *group, bool store)
{
    if (!group)
        return false;
    if (store) {
        KXGroupRecord record = groupRecord(group);
        if (!kxgroupTable().addGroup(record))
            return false;
        // The table writes the new row's ID into the record. It must reach the group before the
        // map insert below, which uses it as the key.
        group->m_nId = quint64(record.id);
    }
    group->setTreeModel(&m_tree);
    m_tree.m_groupMap.insert(group->m_nId, group);
    // Under a parent that is not in the map the group gets no row, but it can still be found by
    // its ID.
    if (kxGroupData *parent = m_tree.m_groupMap.value(group->m_nParentId))
        m_tree.insertItem(parent, group);
    logGroup(KXLog::Added, group, group->m_nId);
    return true;
}

bool TreeEditing::addChannel(kxChannelData *channel, bool store)
{
    if (!channel)
        return false;
    if (store) {
        KXGroupChannelRecord record = channelRecord(channel);
        if (!kxgroupChTable().addChannel(record))
            return false;
        channel->m_nId = quint64(record.id);
    }
    // With store false, an unknown group means that nothing has changed and the channel stays with
    // the caller; the device link relies on this to delete channels that found no place.
    kxGroupData *group = m_tree.m_groupMap.value(channel->m_nGroupId);
    if (!group)
        return false;
    m_tree.insertItem(group, channel);
    m_tree.putChannel(channel);
    logChannelChange(KXLog::Added, channel);
    return true;
}

bool TreeEditing::addChannelsToGroups(const QList<kxChannelData *> &channels)
{
    bool placed = false;
    for (kxChannelData *channel : channels) {
        // Null entries and channels of unknown groups are passed over, and the rest are still
        // placed. Nothing is stored here, so the channels must already carry their IDs.
        kxGroupData *group = channel ? m_tree.m_groupMap.value(channel->m_nGroupId) : nullptr;
        placed = group != nullptr;
        if (!placed)
            continue;
        m_tree.insertItem(group, channel);
        m_tree.putChannel(channel);
        logChannelChange(KXLog::Added, channel);
    }
    return placed;
}

bool TreeEditing::saveGroup(kxGroupData *group)
{
    // Logged only once the database has accepted the change. Moving a group comes through here too
    // and so leaves a Modified entry, while saveChannel writes no log.
    if (!group || !kxgroupTable().updateGroup(groupRecord(group)))
        return false;
    logGroup(KXLog::Modified, group, group->m_nId);
    return true;
}

bool TreeEditing::saveChannel(kxChannelData *channel)
{
    return channel && kxgroupChTable().updateChannel(channelRecord(channel));
}

bool TreeEditing::deleteChannel(quint64 channelId)
{
    // The row goes first, so a refusal leaves the tree, the log and the listeners untouched.
    if (!kxgroupChTable().deleteChannel(qint64(channelId)))
        return false;
    emit m_tree.deleteItemForhotSpotDeleted(0, int(channelId));
    // The item is looked up and logged while it still exists. After its removal only the ID is
    // used.
    kxChannelData *channel = m_tree.m_channelMap.value(channelId);
    logChannelChange(KXLog::Deleted, channel);
    if (channel)
        m_tree.removeChannelItem(channel);
    m_tree.takeChannel(channelId);
    return true;
}

void TreeEditing::deleteChannels(const QList<quint64> &channelIds, QObject *receiver)
{
    emit m_tree.deleteItemForhotSpotDeleted(2, 1);
    QList<qint64> ids;
    for (quint64 id : channelIds)
        ids << qint64(id);
    // The rows go to the table as one batch, with the receiver passed along. The items below leave
    // the tree at once, without waiting for a result.
    kxgroupChTable().deleteChannels(ids, receiver);
    for (quint64 id : channelIds) {
        kxChannelData *channel = m_tree.m_channelMap.value(id);
        logChannelChange(KXLog::Deleted, channel);
        if (channel)
            m_tree.removeChannelItem(channel);
        m_tree.takeChannel(id);
    }
}

bool TreeEditing::deleteGroup(quint64 groupId)
{
    if (!kxgroupTable().deleteGroup(qint64(groupId)))
        return false;
    removeGroupItem(groupId);
    return true;
}

// The tree's half of a group deletion; it does not touch the database. The deletion is logged even
// when the group is not in the tree.
void TreeEditing::removeGroupItem(quint64 groupId)
{
    kxGroupData *group = m_tree.m_groupMap.value(groupId);
    logGroup(KXLog::Deleted, group, groupId);
    if (!group)
        return;
    // Detached with false because the group is still needed: forgetSubtree walks it before it is
    // deleted. The map entry is then removed by ID, since the pointer is no longer valid.
    m_tree.detachItem(group, false);
    m_tree.forgetSubtree(group);
    delete group;
    m_tree.m_groupMap.remove(groupId);
}

// Removes the items of a device and adds their IDs to the caller's list without touching the
// channel table. The hook, the ID and the log entry all need the item, so they come before its
// removal.
void TreeEditing::removeDeviceChannels(quint64 deviceId, QList<quint64> &channelIds)
{
    for (kxChannelData *channel : m_tree.channelsOfDevice(deviceId)) {
        TreeHooks::get()->removeRecordChannel(channel);
        channelIds << channel->m_nId;
        logChannelChange(KXLog::Deleted, channel);
        emit m_tree.delDevByIDSig(qulonglong(deviceId));
        m_tree.removeChannelItem(channel);
    }
    m_tree.selectRecordPlan(m_tree.m_currentRecordPlan);
}

void TreeEditing::removeChannels(QList<quint64> &channelIds, const QList<quint64> &groupIds)
{
    // Only channels directly in a listed group go. With group 3 listed and group 4 below it, the
    // channels of group 4 stay unless 4 is listed as well.
    const QSet<quint64> groups(groupIds.cbegin(), groupIds.cend());
    // A copy of the values, so the loop does not depend on the map while items are being removed.
    const QList<kxChannelData *> all = m_tree.m_channelMap.values();
    for (kxChannelData *channel : all) {
        if (!groups.contains(channel->m_nGroupId))
            continue;
        TreeHooks::get()->removeRecordChannel(channel);
        channelIds << channel->m_nId;
        logChannelChange(KXLog::Deleted, channel);
        m_tree.removeChannelItem(channel);
    }
    emit m_tree.deleteItemForhotSpotDeleted(1, 1);
    m_tree.selectRecordPlan(m_tree.m_currentRecordPlan);
}

// Clears the device from the add tree only, that is, its channel entries and its node; the group
// tree is left as it is. The entries are copied first because removing items may change the member
// list.
void TreeEditing::removeDevice(quint64 deviceId)
{
    const QList<kxChannelData *> entries = m_tree.m_addTreeChannels;
    for (kxChannelData *entry : entries) {
        if (entry->m_nDevId == deviceId)
            m_tree.removeChannelItem(entry);
    }
    // The node leaves the map in either case. One with a parent is detached, with true where
    // removeGroupItem passes false and deletes the item itself; one that was never placed is
    // deleted directly.
    if (kxGroupData *node = m_tree.m_addTreeDevices.take(deviceId)) {
        if (node->parentItem())
            m_tree.detachItem(node, true);
        else
            delete node;
    }
}

QMap<qint64, bool> &TreeEditing::pruneDeviceChannels(QMap<qint64, bool> &numbers, quint64 deviceId,
                                                     qint64 count)
{
    for (kxChannelData *channel : m_tree.channelsOfDevice(deviceId)) {
        // The unsigned comparison catches both ends of the range: with a count of 4, channels 0 to
        // 3 stay, 4 is deleted, and so is -1, which turns into a huge number.
        if (quint64(channel->m_nChNo) >= quint64(count))
            deleteChannel(channel->m_nId);
        else
            numbers.insert(channel->m_nChNo, true);
    }
    return numbers;
}

bool TreeEditing::collectChannelsInUse(kxItemData *item)
{
    // The list is a member of the model, so the result of an earlier call is dropped first. A null
    // item therefore gives an empty list and false.
    m_tree.m_channelsInUse.clear();
    // Held in a std::function because the lambda has to call itself. Children are visited before
    // their parent.
    std::function<void(kxItemData *)> walk = [&](kxItemData *node) {
        for (kxItemData *child : node->children())
            walk(child);
        auto *channel = qobject_cast<kxChannelData *>(node);
        DeviceIteminfo *device = channel ? deviceOfChannel(channel) : nullptr;
        if (device && device->isInUse())
            m_tree.m_channelsInUse << channel;
    };
    if (item)
        walk(item);
    return !m_tree.m_channelsInUse.isEmpty();
}

// Enters the group in the map and the tree as addGroup does, but without storing or logging it.
void TreeEditing::updatatoGroup(kxGroupData *group)
{
    if (!group)
        return;
    m_tree.m_groupMap.insert(group->m_nId, group);
    if (kxGroupData *parent = m_tree.m_groupMap.value(group->m_nParentId))
        m_tree.insertItem(parent, group);
}

// ---- moves -----------------------------------------------------------------------------------------------

void TreeEditing::moveItem(kxItemData *item, kxItemData *target, int position)
{
    // The position counts rows as they are before the move, as beginMoveRows expects. An item
    // without a parent is not moved.
    kxItemData *from = item->parentItem();
    const int row = from ? from->rowOfChild(item) : -1;
    if (row < 0)
        return;
    // An item at row 2 stays where it is for both position 2 and position 3, and beginMoveRows
    // does not accept such a move.
    if (from == target && (position == row || position == row + 1))
        return;
    // The views know only items below the root, so the move is announced only when both ends are
    // there. A refused announcement returns before any item is touched.
    const bool announce =
        m_tree.isAncestorOrSelf(m_tree.m_root, from) && m_tree.isAncestorOrSelf(m_tree.m_root, target);
    if (announce && !m_tree.beginMoveRows(m_tree.indexOf(from), row, row, m_tree.indexOf(target), position))
        return;
    from->removeChildAt(row);
    // Taking the item out shifts the later rows of the same parent up by one. From row 1 to
    // position 4 it is therefore inserted at 3; under another parent the position holds as given.
    target->insertChild(item, from == target && position > row ? position - 1 : position);
    if (announce)
        m_tree.endMoveRows();
    // Both groups are refreshed, because one has lost a channel and the other has gained it.
    if (item->itemType() == kxItemData::Channel) {
        m_tree.refreshGroupLook(from);
        m_tree.refreshGroupLook(target, static_cast<kxChannelData *>(item));
    }
}

// A group moved under another group, or a channel into another group, stored first; a refused update
// restores the item and moves nothing.
bool TreeEditing::moveGroupOrChannel(kxItemData *source, kxItemData *target)
{
    // Moving an item into itself or its own subtree would cut that branch off from the tree.
    if (m_tree.isAncestorOrSelf(source, target))
        return false;
    if (auto *group = qobject_cast<kxGroupData *>(source)) {
        const quint64 old = group->m_nParentId;
        // The record is built from the item's fields, so the new parent must be set before saving
        // and put back if the save fails.
        group->m_nParentId = target->m_nId;
        if (!saveGroup(group)) {
            group->m_nParentId = old;
            return false;
        }
    } else if (auto *channel = qobject_cast<kxChannelData *>(source)) {
        const quint64 old = channel->m_nGroupId;
        channel->m_nGroupId = target->m_nId;
        if (!saveChannel(channel)) {
            channel->m_nGroupId = old;
            return false;
        }
    } else {
        return false;
    }
    moveItem(source, target, target->insertPosition(source));
    return true;
}

void TreeEditing::dragInModRes(const QModelIndex &dragged, const QModelIndex &target)
{
    kxItemData *s = m_tree.itemFromIndex(dragged);
    kxItemData *t = m_tree.itemFromIndex(target);
    // Here a channel is not accepted as a target; dragItemRes takes one and places the dragged
    // channel next to it.
    if (!s || !t || t->itemType() == kxItemData::Channel)
        return;
    if (s->itemType() == kxItemData::Group || s->itemType() == kxItemData::Channel)
        moveGroupOrChannel(s, t);
}

void TreeEditing::dragItemRes(const QModelIndex &dragged, const QModelIndex &target)
{
    kxItemData *s = m_tree.itemFromIndex(dragged);
    kxItemData *t = m_tree.itemFromIndex(target);
    if (!s || !t || m_tree.isAncestorOrSelf(s, t))
        return;
    const int sType = s->itemType();
    const int tType = t->itemType();
    // Only the group tree's own items take a move (a node of another tree has no group ID).
    if (tType != kxItemData::TopGroup && tType != kxItemData::Group && tType != kxItemData::Channel)
        return;
    // A group dropped on a channel falls through to the cast below, which gives null, and nothing
    // moves.
    if (sType == kxItemData::Group && tType != kxItemData::Channel) {
        moveGroupOrChannel(s, t);
        return;
    }
    auto *channel = qobject_cast<kxChannelData *>(s);
    if (!channel || sType != kxItemData::Channel)
        return;
    const quint64 old = channel->m_nGroupId;
    if (tType != kxItemData::Channel) {
        channel->m_nGroupId = t->m_nId;
        if (!saveChannel(channel)) {
            channel->m_nGroupId = old;
            return;
        }
        // A channel dropped on a group becomes its first row, while moveGroupOrChannel asks the
        // target for the position.
        moveItem(channel, t, 0);
        return;
    }
    auto *targetChannel = qobject_cast<kxChannelData *>(t);
    kxItemData *targetParent = t->parentItem();
    if (!targetChannel || !targetParent)
        return;
    // Dropped on another channel, it joins that channel's group, which may be the one it is
    // already in.
    channel->m_nGroupId = targetChannel->m_nGroupId;
    if (!saveChannel(channel)) {
        channel->m_nGroupId = old;
        return;
    }
    // Goes directly below the target. If the target is at row 2 and the channel comes from row 0
    // of the same parent, position 3 becomes row 2 in moveItem, just after the target, which has
    // moved up to row 1.
    moveItem(channel, targetParent, targetParent->rowOfChild(t) + 1);
}
