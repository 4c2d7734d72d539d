// Editing of the tree: groups and channels added, saved, moved and deleted, devices removed, and the
// commit of a device-list import. Every change of the database goes through the group tables.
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

LogChannel logChannel(const kxChannelData *channel)
{
    LogChannel log;
    log.id = qint64(channel->m_nId);
    log.groupId = qint64(channel->m_nGroupId);
    log.deviceId = qint64(channel->m_nDevId);
    log.name = channel->name();
    return log;
}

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

void logChannelChange(int operation, const kxChannelData *channel)
{
    KXLog *log = KXLog::instance();
    if (!log || !channel)
        return;
    const LogChannel entry = logChannel(channel);
    log->insertChannelLog(&entry, KXLog::Channel, operation);
}

}  // namespace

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

bool kxTreeModel::addGroup(kxGroupData *group, bool store)
{
    if (!group)
        return false;
    if (store) {
        KXGroupRecord record = groupRecord(group);
        if (!kxgroupTable().addGroup(record))
            return false;
        group->m_nId = quint64(record.id);
    }
    group->setTreeModel(this);
    m_groupMap.insert(group->m_nId, group);
    if (kxGroupData *parent = m_groupMap.value(group->m_nParentId))
        insertItem(parent, group);
    logGroup(KXLog::Added, group, group->m_nId);
    return true;
}

bool kxTreeModel::addChannel(kxChannelData *channel, bool store)
{
    if (!channel)
        return false;
    if (store) {
        KXGroupChannelRecord record = channelRecord(channel);
        if (!kxgroupChTable().addChannel(record))
            return false;
        channel->m_nId = quint64(record.id);
    }
    kxGroupData *group = m_groupMap.value(channel->m_nGroupId);
    if (!group)
        return false;
    insertItem(group, channel);
    putChannel(channel);
    logChannelChange(KXLog::Added, channel);
    return true;
}

bool kxTreeModel::addChannelsToGroups(const QList<kxChannelData *> &channels)
{
    bool placed = false;
    for (kxChannelData *channel : channels) {
        kxGroupData *group = channel ? m_groupMap.value(channel->m_nGroupId) : nullptr;
        placed = group != nullptr;
        if (!placed)
            continue;
        insertItem(group, channel);
        putChannel(channel);
        logChannelChange(KXLog::Added, channel);
    }
    return placed;
}

bool kxTreeModel::saveGroup(kxGroupData *group)
{
    if (!group || !kxgroupTable().updateGroup(groupRecord(group)))
        return false;
    logGroup(KXLog::Modified, group, group->m_nId);
    return true;
}

bool kxTreeModel::saveChannel(kxChannelData *channel)
{
    return channel && kxgroupChTable().updateChannel(channelRecord(channel));
}

void kxTreeModel::forgetChannel(kxChannelData *channel)
{
    // A destroyed channel must not stay reachable through any page's list.
    for (QList<kxChannelData *> *list :
         {&m_playbackSelection, &m_faceSearchSelection, &m_attendanceSelection, &m_repeatVisitorSelection,
          &m_faceStatisticsSelection, &m_channelsInUse, &m_localPlaybackSelection, &m_objectSearchSelection,
          &m_logSearchSelection, &m_addTreeChannels, &m_faceEntries})
        list->removeAll(channel);
    takeChannel(channel->m_nId, channel);
    m_dropTarget = QModelIndex();
    m_hoverIndex = QModelIndex();
}

void kxTreeModel::forgetGroup(quint64 id, kxItemData *item)
{
    auto it = m_groupMap.find(id);
    if (it != m_groupMap.end() && it.value() == item)
        m_groupMap.erase(it);
}

void kxTreeModel::forgetSubtree(kxItemData *item)
{
    for (kxItemData *child : item->children())
        forgetSubtree(child);
    if (auto *channel = qobject_cast<kxChannelData *>(item))
        forgetChannel(channel);
    else
        forgetGroup(item->m_nId, item);
}

void kxTreeModel::removeChannelItem(kxChannelData *channel)
{
    forgetChannel(channel);
    kxItemData *parent = channel->parentItem();
    const int row = parent ? parent->rowOfChild(channel) : -1;
    if (row < 0) {
        delete channel;
        return;
    }
    const bool announce = isAncestorOrSelf(m_root, parent);
    if (announce)
        beginRemoveRows(indexOf(parent), row, row);
    parent->deleteChildAt(row);
    if (announce) {
        endRemoveRows();
        refreshGroupLook(parent);
    }
}

bool kxTreeModel::deleteChannel(quint64 channelId)
{
    if (!kxgroupChTable().deleteChannel(qint64(channelId)))
        return false;
    emit deleteItemForhotSpotDeleted(0, int(channelId));
    kxChannelData *channel = m_channelMap.value(channelId);
    logChannelChange(KXLog::Deleted, channel);
    if (channel)
        removeChannelItem(channel);
    takeChannel(channelId);
    return true;
}

void kxTreeModel::deleteChannels(const QList<quint64> &channelIds, QObject *receiver)
{
    emit deleteItemForhotSpotDeleted(2, 1);
    QList<qint64> ids;
    for (quint64 id : channelIds)
        ids << qint64(id);
    kxgroupChTable().deleteChannels(ids, receiver);
    for (quint64 id : channelIds) {
        kxChannelData *channel = m_channelMap.value(id);
        logChannelChange(KXLog::Deleted, channel);
        if (channel)
            removeChannelItem(channel);
        takeChannel(id);
    }
}

void kxTreeModel::detachItem(kxItemData *item, bool destroy)
{
    kxItemData *parent = item ? item->parentItem() : nullptr;
    const int row = parent ? parent->rowOfChild(item) : -1;
    if (row < 0)
        return;
    const bool announce = isAncestorOrSelf(m_root, parent);
    if (announce)
        beginRemoveRows(indexOf(parent), row, row);
    m_dropTarget = QModelIndex();
    m_hoverIndex = QModelIndex();
    if (destroy) {
        forgetSubtree(item);
        parent->deleteChildAt(row);
    } else if (parent->removeChild(item)) {
        item->setParent(nullptr);
    } else if (Model_MsgHelper *helper = Model_MsgHelper::instance()) {
        helper->showNotice(textById(Text::TheItemCouldNotBeRemoved), NoticeKind::Error);
    }
    if (announce) {
        endRemoveRows();
        refreshGroupLook(parent);
    }
}

bool kxTreeModel::deleteGroup(quint64 groupId)
{
    if (!kxgroupTable().deleteGroup(qint64(groupId)))
        return false;
    removeGroupItem(groupId);
    return true;
}

void kxTreeModel::removeGroupItem(quint64 groupId)
{
    kxGroupData *group = m_groupMap.value(groupId);
    logGroup(KXLog::Deleted, group, groupId);
    if (!group)
        return;
    detachItem(group, false);
    forgetSubtree(group);
    delete group;
    m_groupMap.remove(groupId);
}

void kxTreeModel::removeDeviceChannels(quint64 deviceId, QList<quint64> &channelIds)
{
    for (kxChannelData *channel : channelsOfDevice(deviceId)) {
        TreeHooks::get()->removeRecordChannel(channel);
        channelIds << channel->m_nId;
        logChannelChange(KXLog::Deleted, channel);
        emit delDevByIDSig(qulonglong(deviceId));
        removeChannelItem(channel);
    }
    selectRecordPlan(m_currentRecordPlan);
}

void kxTreeModel::removeChannels(QList<quint64> &channelIds, const QList<quint64> &groupIds)
{
    const QSet<quint64> groups(groupIds.cbegin(), groupIds.cend());
    const QList<kxChannelData *> all = m_channelMap.values();
    for (kxChannelData *channel : all) {
        if (!groups.contains(channel->m_nGroupId))
            continue;
        TreeHooks::get()->removeRecordChannel(channel);
        channelIds << channel->m_nId;
        logChannelChange(KXLog::Deleted, channel);
        removeChannelItem(channel);
    }
    emit deleteItemForhotSpotDeleted(1, 1);
    selectRecordPlan(m_currentRecordPlan);
}

void kxTreeModel::removeDevice(quint64 deviceId)
{
    const QList<kxChannelData *> entries = m_addTreeChannels;
    for (kxChannelData *entry : entries) {
        if (entry->m_nDevId == deviceId)
            removeChannelItem(entry);
    }
    if (kxGroupData *node = m_addTreeDevices.take(deviceId)) {
        if (node->parentItem())
            detachItem(node, true);
        else
            delete node;
    }
}

QMap<qint64, bool> &kxTreeModel::pruneDeviceChannels(QMap<qint64, bool> &numbers, quint64 deviceId,
                                                     qint64 count)
{
    for (kxChannelData *channel : channelsOfDevice(deviceId)) {
        if (quint64(channel->m_nChNo) >= quint64(count))
            deleteChannel(channel->m_nId);
        else
            numbers.insert(channel->m_nChNo, true);
    }
    return numbers;
}

bool kxTreeModel::collectChannelsInUse(kxItemData *item)
{
    m_channelsInUse.clear();
    std::function<void(kxItemData *)> walk = [&](kxItemData *node) {
        for (kxItemData *child : node->children())
            walk(child);
        auto *channel = qobject_cast<kxChannelData *>(node);
        DeviceIteminfo *device = channel ? deviceOfChannel(channel) : nullptr;
        bool open = false;
        if (device && device->device())
            device->device()->hasStreamSession(open);
        if (open)
            m_channelsInUse << channel;
    };
    if (item)
        walk(item);
    return !m_channelsInUse.isEmpty();
}

void kxTreeModel::updatatoGroup(kxGroupData *group)
{
    if (!group)
        return;
    m_groupMap.insert(group->m_nId, group);
    if (kxGroupData *parent = m_groupMap.value(group->m_nParentId))
        insertItem(parent, group);
}

// ---- moves -----------------------------------------------------------------------------------------------

void kxTreeModel::moveItem(kxItemData *item, kxItemData *target, int position)
{
    kxItemData *from = item->parentItem();
    const int row = from ? from->rowOfChild(item) : -1;
    if (row < 0)
        return;
    if (from == target && (position == row || position == row + 1))
        return;
    const bool announce = isAncestorOrSelf(m_root, from) && isAncestorOrSelf(m_root, target);
    if (announce && !beginMoveRows(indexOf(from), row, row, indexOf(target), position))
        return;
    from->removeChildAt(row);
    target->insertChild(item, from == target && position > row ? position - 1 : position);
    if (announce)
        endMoveRows();
    if (item->itemType() == kxItemData::Channel) {
        refreshGroupLook(from);
        refreshGroupLook(target, static_cast<kxChannelData *>(item));
    }
}

// A group moved under another group, or a channel into another group, stored first; a refused update
// restores the item and moves nothing.
bool kxTreeModel::moveGroupOrChannel(kxItemData *source, kxItemData *target)
{
    if (isAncestorOrSelf(source, target))
        return false;
    if (auto *group = qobject_cast<kxGroupData *>(source)) {
        const quint64 old = group->m_nParentId;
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

void kxTreeModel::dragInModRes(const QModelIndex &dragged, const QModelIndex &target)
{
    kxItemData *s = itemFromIndex(dragged);
    kxItemData *t = itemFromIndex(target);
    if (!s || !t || t->itemType() == kxItemData::Channel)
        return;
    if (s->itemType() == kxItemData::Group || s->itemType() == kxItemData::Channel)
        moveGroupOrChannel(s, t);
}

void kxTreeModel::dragItemRes(const QModelIndex &dragged, const QModelIndex &target)
{
    kxItemData *s = itemFromIndex(dragged);
    kxItemData *t = itemFromIndex(target);
    if (!s || !t || isAncestorOrSelf(s, t))
        return;
    const int sType = s->itemType();
    const int tType = t->itemType();
    // Only the group tree's own items take a move (a node of another tree has no group ID).
    if (tType != kxItemData::TopGroup && tType != kxItemData::Group && tType != kxItemData::Channel)
        return;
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
        moveItem(channel, t, 0);
        return;
    }
    auto *targetChannel = qobject_cast<kxChannelData *>(t);
    kxItemData *targetParent = t->parentItem();
    if (!targetChannel || !targetParent)
        return;
    channel->m_nGroupId = targetChannel->m_nGroupId;
    if (!saveChannel(channel)) {
        channel->m_nGroupId = old;
        return;
    }
    moveItem(channel, targetParent, targetParent->rowOfChild(t) + 1);
}
