#include "tree/kx_tree_model.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "logs/kx_log.h"
#include "tree/kx_item_data.h"
#include "tree/tree_drag.h"
#include "tree/tree_hooks.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <vector>

const QString kxTreeModel::kNoCheckBox = QStringLiteral("UnShowCheckBox");

kxTreeModel::kxTreeModel(QObject *parent)
    : QAbstractItemModel(parent),
      m_checks(std::make_unique<TreeChecks>(*this)),
      m_editing(std::make_unique<TreeEditing>(*this))
{
    m_root = new kxGroupData(this);
    m_root->setItemType(kxItemData::HiddenRoot);
    m_root->setTreeModel(this);
    connect(this, &kxTreeModel::impUpdateModel, this, &kxTreeModel::updatatoGroup);
    connect(this, &kxTreeModel::importDBEnd, this, &kxTreeModel::impModelData);
    QPointer<kxTreeModel> self(this);
    KXLog::setGroupNameLookup([self](qint64 id) {
        kxGroupData *group = self ? self->groupById(quint64(id)) : nullptr;
        return group ? group->name() : QString();
    });
}

kxTreeModel::~kxTreeModel()
{
    // Items that never entered the tree have no parent to delete them.
    QList<kxItemData *> loose;
    for (kxGroupData *group : qAsConst(m_groupMap)) {
        if (group && !group->parent())
            loose << group;
    }
    for (kxChannelData *channel : qAsConst(m_channelMap)) {
        if (channel && !channel->parent())
            loose << channel;
    }
    for (auto &list : m_childGroupsByParent) {
        for (kxGroupData *group : list) {
            if (!group->parent() && !loose.contains(group))
                loose << group;
        }
    }
    m_groupMap.clear();
    m_channelMap.clear();
    m_channelsByDevice.clear();
    m_childGroupsByParent.clear();
    for (kxItemData *item : qAsConst(loose))
        deleteLeavesFirst(item);
    deleteLeavesFirst(m_root);
    m_root = nullptr;
}

void kxTreeModel::deleteLeavesFirst(QObject *top)
{
    // Qt deletes an object's children recursively: a chain of tens of thousands of nested groups (an
    // imported list may hold one) would overflow the stack. Each item goes after its children, the
    // first of its parent's children first, so the parent finds it at the front of its list.
    std::vector<QObject *> path;
    if (top)
        path.push_back(top);
    while (!path.empty()) {
        QObject *node = path.back();
        const QObjectList &children = node->children();
        if (!children.isEmpty()) {
            path.push_back(children.first());
            continue;
        }
        path.pop_back();
        delete node;
    }
}

kxTreeModel *kxTreeModel::behind(const QAbstractItemModel *shown)
{
    const QAbstractItemModel *model = shown;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<kxTreeModel *>(const_cast<QAbstractItemModel *>(model));
}

kxTreeModel *kxTreeModel::instance()
{
    return Model_ServiceLocator::service<kxTreeModel>();
}

// ---- Qt model ---------------------------------------------------------------------------------------

QModelIndex kxTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    kxItemData *parentItem = parent.isValid() ? itemFromIndex(parent) : m_root;
    kxItemData *child = parentItem ? parentItem->child(row) : nullptr;
    if (!child)
        return QModelIndex();
    child->setCachedRow(row);
    return createIndex(row, 0, child);
}

QModelIndex kxTreeModel::parent(const QModelIndex &index) const
{
    kxItemData *item = itemFromIndex(index);
    kxItemData *parentItem = item ? item->parentItem() : nullptr;
    if (!parentItem || parentItem == m_root)
        return QModelIndex();
    return indexOf(parentItem);
}

int kxTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_root->childCount();
    kxItemData *item = itemFromIndex(parent);
    return item ? item->childCount() : 0;
}

int kxTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant kxTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags kxTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || m_itemsDisabled)
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
                                Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    // A channel is a leaf: a view that expands everything need not look below (nor keep it expanded).
    return qobject_cast<const kxChannelData *>(itemFromIndex(index)) ? flags | Qt::ItemNeverHasChildren
                                                                     : flags;
}

bool kxTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return m_checks->setData(index, value, role);
}

QStringList kxTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(treedrag::kMimeType)};
}

QMimeData *kxTreeModel::mimeData(const QModelIndexList &indexes) const
{
    kxItemData *item = indexes.isEmpty() ? nullptr : itemFromIndex(indexes.first());
    if (!item)
        return nullptr;
    treedrag::Payload payload;
    int level = 1;
    for (kxItemData *node = item->parentItem(); node && node != m_root; node = node->parentItem())
        ++level;
    payload.level = level;
    payload.itemType = item->itemType();
    payload.itemId = item->m_nId;
    std::function<void(const kxItemData *)> collect = [&](const kxItemData *node) {
        if (node->itemType() == kxItemData::Channel)
            payload.channelIds << node->m_nId;
        for (const kxItemData *child : node->children())
            collect(child);
    };
    collect(item);
    return treedrag::makeMimeData(payload);
}

QVariant kxTreeModel::data(const QModelIndex &index, int role) const
{
    kxItemData *item = itemFromIndex(index);
    if (!item || index.column() != 0)
        return QVariant();
    const int type = item->itemType();
    const bool channel = type == kxItemData::Channel || qobject_cast<kxChannelData *>(item);
    const bool top = type == kxItemData::TopGroup;
    switch (role) {
        case Qt::DisplayRole:
            return item->name();
        case Qt::DecorationRole:
        case PreviewIconRole:
        case RecordIconRole:
        case EmapIconRole:
            return item->icon(role);
        case Qt::ToolTipRole:
            return toolTip(item);
        case Qt::ForegroundRole:
            return item->textColor();
        case DropIndicatorRole:
            return m_dropTarget.isValid() && m_dropTarget == index ? QVariant(m_dropIndicator) : QVariant();
        case HoverTopGroupRole:
            return m_hoverIndex.isValid() && m_hoverIndex == index ? QVariant(m_hoverTopGroup) : QVariant();
        case PlaybackCheckRole:
        case LocalPlaybackCheckRole:
        case PicturePlaybackCheckRole:
        case HeatMapCheckRole:
            return channel ? QVariant(checkState(item, role)) : QVariant(kNoCheckBox);
        case FaceSearchCheckRole:
        case RightsCheckRole:
        case ObjectSearchCheckRole:
        case LogSearchCheckRole:
        case AttendanceCheckRole:
        case RepeatVisitorCheckRole:
        case FaceStatisticsCheckRole:
            return top ? QVariant(kNoCheckBox) : QVariant(checkState(item, role));
        case AlarmCopyCheckRole:
        case RecordPlanCheckRole:
            return checkState(item, role);
        default:
            return QVariant();
    }
}

QString kxTreeModel::toolTip(kxItemData *item) const
{
    QString text = item->name();
    if (item->itemType() != kxItemData::Group)
        return text;
    DeviceIteminfo *device = TreeHooks::deviceOfGroup(qint64(item->m_nId));
    if (!device)
        return text;
    text += QStringLiteral("\n") + textById(Text::LoginType) + QStringLiteral(": ") +
            textById(device->isP2PConnection() ? Text::P2PID_1294 : Text::IPDomain);
    text +=
        QStringLiteral("\n") + textById(Text::LoginStatus) + QStringLiteral(": ") + device->loginStateText();
    return text;
}

// ---- loading and structure ------------------------------------------------------------------------

void kxTreeModel::loadFromDatabase(QObject *receiver)
{
    QObject *target = receiver ? receiver : this;
    m_groupsArrived = m_channelsArrived = false;
    m_loadedGroups = std::make_shared<GroupRecordMap>();
    m_loadedChannels = std::make_shared<GroupChannelRecordMap>();
    kxgroupTable().loadGroups(m_loadedGroups, target, 0);
    kxgroupChTable().loadChannels(m_loadedChannels, target, 0);
}

void kxTreeModel::customEvent(QEvent *event)
{
    auto *result = dynamic_cast<QDataBaseEvent *>(event);
    if (!result || result->op != QDataBaseEvent::Select) {
        QAbstractItemModel::customEvent(event);
        return;
    }
    if (int(event->type()) == KxEventType::GroupTable) {
        onGroupsLoaded();
        m_groupsArrived = true;
    } else if (int(event->type()) == KxEventType::GroupChannelTable) {
        onChannelsLoaded();
        m_channelsArrived = true;
    }
    if (m_groupsArrived && m_channelsArrived) {
        m_groupsArrived = m_channelsArrived = false;
        emit databaseLoaded();
    }
}

void kxTreeModel::onGroupsLoaded()
{
    if (!m_loadedGroups)
        return;
    const GroupRecordMap rows = *m_loadedGroups;
    m_loadedGroups.reset();
    for (const KXGroupRecord &row : rows) {
        // A reload replaces what was read before; groups in the tree stay until the rebuild.
        kxGroupData *old = m_groupMap.value(quint64(row.id));
        if (old && !old->parent())
            delete old;
        auto *group = new kxGroupData;
        group->setTreeModel(this);
        group->m_nId = quint64(row.id);
        group->m_nParentId = quint64(row.parentId);
        group->setName(row.name);
        m_groupMap.insert(group->m_nId, group);
    }
    importGroups(m_groupMap);
}

void kxTreeModel::importGroups(QMap<quint64, kxGroupData *> &map)
{
    const QMap<quint64, kxGroupData *> taken = map;
    map.clear();
    QSet<quint64> parents;
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        kxGroupData *group = it.value();
        if (!group)
            continue;
        map.insert(group->m_nId, group);
        m_childGroupsByParent[group->m_nParentId].append(group);
        parents.insert(group->m_nParentId);
    }
    // Siblings by name; equal names keep the order they came in (the earlier first).
    for (quint64 parent : qAsConst(parents)) {
        QList<kxGroupData *> &siblings = m_childGroupsByParent[parent];
        std::stable_sort(siblings.begin(), siblings.end(),
                         [](const kxGroupData *a, const kxGroupData *b) { return a->name() < b->name(); });
    }
}

kxChannelData *kxTreeModel::newChannelFrom(const KXGroupChannelRecord &row)
{
    auto *channel = new kxChannelData;
    channel->setTreeModel(this);
    channel->m_nId = quint64(row.id);
    channel->m_nDevId = quint64(row.deviceId);
    channel->m_nGroupId = quint64(row.groupId);
    channel->m_nChNo = row.no;
    channel->setName(row.name);
    channel->m_nStreamType = row.streamType;
    channel->m_nDome = row.reserve2;
    return channel;
}

void kxTreeModel::onChannelsLoaded()
{
    if (!m_loadedChannels)
        return;
    // Each block of rows is freed once its items are made: a site's rows and items are not all held at
    // once.
    const std::shared_ptr<GroupChannelRecordMap> rows = std::move(m_loadedChannels);
    // The index takes the rows in ID order: room for all of them at once, none left over.
    m_channelMap.reserve(m_channelMap.size() + rows->size());
    rows->consume([this](const KXGroupChannelRecord &row) {
        kxChannelData *old = m_channelMap.value(quint64(row.id));
        takeChannel(quint64(row.id));
        if (old && !old->parent())
            delete old;
        putChannel(newChannelFrom(row));
    });
    // The lists by device grew a channel at a time: they keep no room they will not use.
    for (QVector<kxChannelData *> &list : m_channelsByDevice)
        list.squeeze();
    m_channelMap.squeeze();
}

kxGroupData *kxTreeModel::topGroup() const
{
    return qobject_cast<kxGroupData *>(m_root->child(0));
}

bool kxTreeModel::isPlacedGroup(quint64 id) const
{
    const kxGroupData *group = m_groupMap.value(id);
    return group && isAncestorOrSelf(m_root, group);
}

void kxTreeModel::rebuildTree()
{
    auto it = m_groupMap.lowerBound(1);
    if (it == m_groupMap.end() || it.key() != 1 || !it.value())
        return;
    kxGroupData *top = it.value();
    top->setItemType(kxItemData::TopGroup);
    top->m_nIconState = 0;
    top->m_bFaceDev = true;
    // One reset for the whole tree: the views take it in once instead of row by row.
    beginResetModel();
    m_resetting = true;
    if (m_root->childCount() == 0) {
        m_root->appendChild(top);
    } else if (m_root->childCount() == 1) {
        m_root->takeLastChild();
        m_root->appendChild(top);
    }
    attachGroups(m_groupMap, false);
    m_resetting = false;
    endResetModel();
    m_treePending = false;
}

void kxTreeModel::attachGroups(QMap<quint64, kxGroupData *> &map, bool fromStaging)
{
    // Channels are found by group through one array sorted by group (in channel-ID order within a
    // group), not by scanning the map for every group: one block instead of a list per group.
    QVector<kxChannelData *> byGroup;
    if (fromStaging) {
        byGroup.reserve(m_stagedChannels.size());
        for (kxChannelData *channel : qAsConst(m_stagedChannels))
            byGroup << channel;
    } else {
        byGroup.reserve(m_channelMap.size());
        for (kxChannelData *channel : m_channelMap)
            byGroup << channel;
    }
    const auto groupOrder = [](const kxChannelData *a, const kxChannelData *b) {
        return a->m_nGroupId != b->m_nGroupId ? a->m_nGroupId < b->m_nGroupId : a->m_nId < b->m_nId;
    };
    std::sort(byGroup.begin(), byGroup.end(), groupOrder);
    const auto channelsOf = [&byGroup](quint64 groupId) {
        const auto first =
            std::lower_bound(byGroup.cbegin(), byGroup.cend(), groupId,
                             [](const kxChannelData *c, quint64 id) { return c->m_nGroupId < id; });
        const auto last =
            std::upper_bound(first, byGroup.cend(), groupId,
                             [](quint64 id, const kxChannelData *c) { return id < c->m_nGroupId; });
        return std::make_pair(first, last);
    };
    m_attaching = true;
    m_attachedInTree.clear();
    QList<quint64> keys = map.keys();
    keys.removeOne(1);
    // The groups under the top group go in by name (equal names by ID), each placed after the last.
    QList<kxGroupData *> topLevel;
    for (quint64 key : qAsConst(keys)) {
        kxGroupData *group = map.value(key);
        if (!group)
            continue;
        m_groupMap.insert(key, group);
        if (group->m_nParentId == 1)
            topLevel << group;
    }
    std::stable_sort(topLevel.begin(), topLevel.end(),
                     [](const kxGroupData *a, const kxGroupData *b) { return a->name() < b->name(); });
    insertSortedItems(topGroup(), QList<kxItemData *>(topLevel.cbegin(), topLevel.cend()));
    for (kxGroupData *group : qAsConst(topLevel)) {
        const auto channels = channelsOf(group->m_nId);
        attachChannels(group, channels.first, channels.second, fromStaging);
    }
    // Imported groups whose parent is a stored group other than the top group go in below it, by
    // name as under the top group. (At a rebuild every group is in the map: a parent outside it is
    // none.)
    if (fromStaging) {
        for (auto it = m_childGroupsByParent.cbegin(); it != m_childGroupsByParent.cend(); ++it) {
            if (it.key() == 1 || map.contains(it.key()) || !isPlacedGroup(it.key()))
                continue;
            const QList<kxGroupData *> &children = it.value();
            insertSortedItems(m_groupMap.value(it.key()),
                              QList<kxItemData *>(children.cbegin(), children.cend()));
            for (kxGroupData *child : children) {
                const auto channels = channelsOf(child->m_nId);
                attachChannels(child, channels.first, channels.second, fromStaging);
            }
        }
    }
    for (quint64 key : qAsConst(keys)) {
        kxGroupData *group = map.value(key);
        if (!group)
            continue;
        const QList<kxGroupData *> children = m_childGroupsByParent.value(key);
        for (kxGroupData *child : children) {
            insertItem(group, child);
            const auto channels = channelsOf(child->m_nId);
            attachChannels(child, channels.first, channels.second, fromStaging);
        }
    }
    m_childGroupsByParent.clear();
    // The attached channels go into the index in ID order, each after the last: in the order of the
    // groups' names each would be put in the middle of the index and move all after it.
    std::sort(m_channelsToIndex.begin(), m_channelsToIndex.end(),
              [](const kxChannelData *a, const kxChannelData *b) { return a->m_nId < b->m_nId; });
    for (kxChannelData *channel : qAsConst(m_channelsToIndex))
        putChannel(channel);
    m_channelsToIndex.clear();
    m_channelsToIndex.squeeze();
    m_attaching = false;
    m_attachedInTree.clear();
}

void kxTreeModel::attachChannels(kxGroupData *group, ChannelSpan first, ChannelSpan last, bool fromStaging)
{
    // The channels are in channel-ID order. The group's list takes them all at once (grown a child at a
    // time, it would keep room for about twice as many).
    group->m_children.reserve(group->childCount() + int(last - first));
    for (; first != last; ++first) {
        kxChannelData *channel = *first;
        if (channel->parent())
            continue;
        insertItem(group, channel);
        if (fromStaging)
            m_channelsToIndex << channel;
    }
}

void kxTreeModel::insertItem(kxItemData *parent, kxItemData *item)
{
    if (!parent)
        parent = topGroup();
    if (!parent || !item || isAncestorOrSelf(item, parent))
        return;
    item->setTreeModel(this);
    // The rebuild adds children in their order: one that does not sort before the last goes last.
    const kxItemData *last = parent->childCount() > 0 ? parent->child(parent->childCount() - 1) : nullptr;
    const bool atEnd =
        m_resetting && last && last->itemType() == item->itemType() && !kxItemData::sortsBefore(item, last);
    const int row = atEnd ? parent->childCount() : parent->insertPosition(item);
    // Below a group that is not (yet) in the tree nothing is announced: the rows appear with it.
    const bool announce = !m_resetting && ((m_attaching && m_attachedInTree.contains(parent)) ||
                                           isAncestorOrSelf(m_root, parent));
    if (announce)
        beginInsertRows(indexOf(parent), row, row);
    parent->insertChild(item, row);
    if (announce)
        endInsertRows();
    if (m_attaching && announce)
        m_attachedInTree.insert(item);
    if (announce && item->itemType() == kxItemData::Channel)
        refreshGroupLook(parent, static_cast<kxChannelData *>(item));
}

void kxTreeModel::insertSortedItems(kxItemData *parent, const QList<kxItemData *> &items)
{
    if (!parent || items.isEmpty())
        return;
    const int type = items.first()->itemType();
    // The quick way needs what insertItem assumes of the children: those of the items' type first,
    // then the others; and the items themselves in order. Otherwise each goes in by itself.
    const QList<kxItemData *> existing = parent->children();
    int sameType = 0;
    while (sameType < existing.size() && existing.at(sameType)->itemType() == type)
        ++sameType;
    bool blocks = true;
    for (int row = sameType; row < existing.size() && blocks; ++row)
        blocks = existing.at(row)->itemType() != type;
    bool ordered = true;
    for (int i = 0; i < items.size() && ordered; ++i) {
        const kxItemData *item = items.at(i);
        ordered = item && item->itemType() == type && item->childCount() == 0 && !item->parent() &&
                  (i == 0 || !kxItemData::sortsBefore(item, items.at(i - 1)));
    }
    if (m_resetting || !blocks || !ordered) {
        for (kxItemData *item : items)
            insertItem(parent, item);
        return;
    }
    // Each item goes before the first child of its type that sorts after it (after the earlier items
    // of the batch, which never sort after it): the children it goes before only move on as the items
    // grow, so one walk finds them all. Items that land between the same two children are one run,
    // announced as one insertion.
    const bool announce =
        (m_attaching && m_attachedInTree.contains(parent)) || isAncestorOrSelf(m_root, parent);
    const QModelIndex parentIndex = announce ? indexOf(parent) : QModelIndex();
    QList<kxItemData *> children = existing;
    int cursor = 0;
    int inserted = 0;
    for (int first = 0; first < items.size();) {
        while (cursor < sameType && !kxItemData::sortsBefore(items.at(first), existing.at(cursor)))
            ++cursor;
        int last = first;
        while (last + 1 < items.size() &&
               (cursor == sameType || kxItemData::sortsBefore(items.at(last + 1), existing.at(cursor))))
            ++last;
        const int row = cursor + inserted;
        const int count = last - first + 1;
        for (int i = first; i <= last; ++i)
            items.at(i)->setTreeModel(this);
        if (announce)
            beginInsertRows(parentIndex, row, row + count - 1);
        children = children.mid(0, row) + items.mid(first, count) + children.mid(row);
        parent->setChildren(children);
        if (announce)
            endInsertRows();
        if (m_attaching && announce) {
            for (int i = first; i <= last; ++i)
                m_attachedInTree.insert(items.at(i));
        }
        inserted += count;
        first = last + 1;
    }
}

bool kxTreeModel::isAncestorOrSelf(const kxItemData *ancestor, const kxItemData *item)
{
    // An item without children is no one's ancestor: a new item placed under a deep chain of groups
    // costs no walk up the chain.
    if (ancestor && ancestor != item && ancestor->childCount() == 0)
        return false;
    for (const kxItemData *node = item; node; node = node->parentItem()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

void kxTreeModel::insertItems(const QList<kxItemData *> &items, kxItemData *parent)
{
    if (!parent)
        parent = m_root;
    if (items.isEmpty())
        return;
    for (kxItemData *item : items)
        item->setTreeModel(this);
    const bool announce = isAncestorOrSelf(m_root, parent);
    if (announce)
        beginInsertRows(indexOf(parent), 0, items.size() - 1);
    parent->setChildren(items);
    if (announce)
        endInsertRows();
}

void kxTreeModel::setRightsEditMode(bool disabled)
{
    m_itemsDisabled = disabled;
}

void kxTreeModel::refreshItem(kxItemData *item)
{
    const QModelIndex index = indexOf(item);
    if (!index.isValid())
        return;
    emit dataChanged(index, index);
    if (item->itemType() == kxItemData::Channel)
        refreshGroupLook(item->parentItem(), static_cast<kxChannelData *>(item));
}

// A channel that came, went or changed its state can change the look of the group that holds it; the
// group's row is repainted only when it does. A channel online makes the group look online and one
// offline cannot, so only a group that looked online is searched for another online channel.
void kxTreeModel::refreshGroupLook(kxItemData *item, const kxChannelData *changed)
{
    if (!item || item->itemType() != kxItemData::Group)
        return;
    auto *group = static_cast<kxGroupData *>(item);
    int shown = group->m_nIconState;
    if (shown == 1) {
        if (changed && changed->m_bOnline)
            shown = 0;
        else if (group->m_shownState != 0)
            shown = 1;
        else
            shown = group->holdsOnlineChannel() ? 0 : 1;
    }
    if (shown == group->m_shownState)
        return;
    group->m_shownState = shown;
    const QModelIndex index = indexOf(group);
    if (index.isValid())
        emit dataChanged(index, index);
}

void kxTreeModel::emitChanged(kxItemData *item)
{
    refreshItem(item);
}

// ---- lookups ------------------------------------------------------------------------------------------

void kxTreeModel::putChannel(kxChannelData *channel)
{
    if (const kxChannelData *present = m_channelMap.value(channel->m_nId)) {
        if (present == channel)
            return;
        takeChannel(channel->m_nId);
    }
    m_channelMap.insert(channel->m_nId, channel);
    QVector<kxChannelData *> &list = m_channelsByDevice[channel->m_nDevId];
    const auto at = std::lower_bound(list.begin(), list.end(), channel->m_nId,
                                     [](const kxChannelData *c, quint64 id) { return c->m_nId < id; });
    list.insert(at, channel);
}

void kxTreeModel::takeChannel(quint64 id, const kxChannelData *only)
{
    const kxChannelData *present = m_channelMap.value(id);
    if (!present || (only && present != only))
        return;
    kxChannelData *channel = m_channelMap.take(id);
    auto device = m_channelsByDevice.find(channel->m_nDevId);
    if (device == m_channelsByDevice.end())
        return;
    device->removeOne(channel);
    if (device->isEmpty())
        m_channelsByDevice.erase(device);
}

QList<kxChannelData *> kxTreeModel::channelsOfDevice(quint64 deviceId) const
{
    QList<kxChannelData *> list;
    findDeviceChannels(deviceId, list, -1);
    return list;
}

QList<kxChannelData *> kxTreeModel::channelsOfGroup(quint64 groupId) const
{
    QList<kxChannelData *> list;
    for (kxChannelData *channel : m_channelMap) {
        if (channel->m_nGroupId == groupId)
            list << channel;
    }
    return list;
}

void kxTreeModel::findDeviceChannels(quint64 deviceId, QList<kxChannelData *> &list,
                                     qint64 channelNumber) const
{
    const auto device = m_channelsByDevice.constFind(deviceId);
    if (device == m_channelsByDevice.cend())
        return;
    for (kxChannelData *channel : *device) {
        if (channelNumber == -1 || channel->m_nChNo == channelNumber)
            list << channel;
    }
}

QList<kxChannelData *> kxTreeModel::channelsUnder(kxItemData *item)
{
    QList<kxChannelData *> list;
    if (!item)
        return list;
    std::function<void(kxItemData *)> walk = [&](kxItemData *node) {
        for (kxItemData *child : node->children())
            walk(child);
        auto *channel = qobject_cast<kxChannelData *>(node);
        if (!channel || node->itemType() != kxItemData::Channel)
            return;
        kxGroupData *group = m_groupMap.value(channel->m_nGroupId);
        DeviceIteminfo *device = TreeHooks::get()->findDevice(qint64(channel->m_nDevId));
        if (!group || !device)
            return;
        channel->m_strGroupName = group->name();
        channel->m_strDevName = device->Name;
        list << channel;
    };
    walk(item);
    return list;
}

QMap<quint64, quint64> &kxTreeModel::collectSubGroups(quint64 groupId)
{
    m_subgroupIds.insert(groupId, groupId);
    for (kxGroupData *group : qAsConst(m_groupMap)) {
        if (group && group->m_nParentId == groupId && group->m_nId != groupId &&
            !m_subgroupIds.contains(group->m_nId))
            collectSubGroups(group->m_nId);
    }
    return m_subgroupIds;
}

QModelIndex kxTreeModel::indexOf(const kxItemData *item) const
{
    if (!item || item == m_root)
        return QModelIndex();
    kxItemData *parentItem = item->parentItem();
    if (!parentItem)
        return QModelIndex();
    // The row last found is used while it still names the item; a move or removal renews it.
    const int cached = item->cachedRow();
    if (cached >= 0 && parentItem->child(cached) == item)
        return createIndex(cached, 0, const_cast<kxItemData *>(item));
    const int row = parentItem->rowOfChild(item);
    if (row < 0)
        return QModelIndex();
    const_cast<kxItemData *>(item)->setCachedRow(row);
    return createIndex(row, 0, const_cast<kxItemData *>(item));
}

kxItemData *kxTreeModel::itemFromIndex(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<kxItemData *>(index.internalPointer());
}

int kxTreeModel::itemTypeAt(const QModelIndex &index) const
{
    kxItemData *item = itemFromIndex(index);
    return item ? item->itemType() : kxItemData::HiddenRoot;
}

// ---- device state ------------------------------------------------------------------------------------

void kxTreeModel::updateChannelStates(DeviceIteminfo *device, qint64 channelNumber, bool loggedIn, bool quiet)
{
    if (!device)
        return;
    QList<kxChannelData *> channels;
    findDeviceChannels(quint64(device->ID), channels, channelNumber);
    QList<kxItemData *> changedRows;
    for (kxChannelData *channel : channels) {
        KXDevParamWrap *capabilities = device->capabilities();
        const int status = capabilities ? capabilities->channelStatus(int(channel->m_nChNo)) : 0;
        int state = device->channelState;
        int previewEvent = device->channelState;
        if (loggedIn) {
            const int connect = device->channelConnectState(int(channel->m_nChNo));
            state = connect == 2 || connect == 6 ? 0 : 2;
            previewEvent = connect == 2 ? 0 : (connect == 6 ? 3 : 2);
        }
        const int previewBefore = channel->m_nPreviewStatus;
        const bool onlineBefore = channel->m_bOnline;
        const int statusBefore = channel->m_nChStatus;
        if (!quiet)
            channel->applyChannelState(previewEvent);
        channel->setOnline(state, status);
        // A row is repainted only when it shows something new: every view of the tree pays for each
        // change announced, and devices report their states every few seconds.
        const bool changed = channel->m_nPreviewStatus != previewBefore ||
                             channel->m_bOnline != onlineBefore || channel->m_nChStatus != statusBefore;
        if (!quiet && changed)
            changedRows << channel;
    }
    refreshItems(changedRows);
}

void kxTreeModel::refreshItems(const QList<kxItemData *> &items)
{
    // One announcement per parent, from its first changed row to its last.
    QHash<kxItemData *, QPair<int, int>> spans;
    QHash<kxItemData *, const kxChannelData *> online;
    for (kxItemData *item : items) {
        const QModelIndex index = indexOf(item);
        if (!index.isValid())
            continue;
        if (item->itemType() == kxItemData::Channel && static_cast<kxChannelData *>(item)->m_bOnline)
            online.insert(item->parentItem(), static_cast<kxChannelData *>(item));
        auto span = spans.find(item->parentItem());
        if (span == spans.end())
            spans.insert(item->parentItem(), {index.row(), index.row()});
        else
            *span = {qMin(span->first, index.row()), qMax(span->second, index.row())};
    }
    for (auto span = spans.cbegin(); span != spans.cend(); ++span) {
        const QModelIndex parent = indexOf(span.key());
        emit dataChanged(index(span->first, 0, parent), index(span->second, 0, parent));
        refreshGroupLook(span.key(), online.value(span.key()));
    }
}

void kxTreeModel::updateAddTreeChannelStates(DeviceIteminfo *device, qint64 channelNumber, bool loggedIn)
{
    if (!device)
        return;
    for (kxChannelData *entry : qAsConst(m_addTreeChannels)) {
        if (entry->m_nDevId != quint64(device->ID) ||
            (channelNumber != -1 && entry->m_nChNo != channelNumber))
            continue;
        KXDevParamWrap *capabilities = device->capabilities();
        const int status = capabilities ? capabilities->channelStatus(int(entry->m_nChNo)) : 0;
        int state = device->channelState;
        if (loggedIn)
            state = device->channelConnectState(int(entry->m_nChNo)) == 2 ? 0 : 2;
        entry->setOnline(state, status);
        refreshItem(entry);
    }
}

void kxTreeModel::updateDeviceGroupState(DeviceIteminfo *device)
{
    if (!device)
        return;
    kxGroupData *group = m_groupMap.value(quint64(device->GroupID));
    if (!group)
        return;
    const int iconState = device->loginState == DeviceIteminfo::Success ? 0 : 1;
    const bool faceDevice = device->SupportFaceOP;
    if (group->m_nIconState == iconState && group->m_bFaceDev == faceDevice)
        return;
    const bool faceChanged = group->m_bFaceDev != faceDevice;
    group->m_nIconState = iconState;
    group->m_bFaceDev = faceDevice;
    if (faceChanged) {
        group->m_shownState = group->shownState();
        refreshItem(group);
    } else {
        refreshGroupLook(group);
    }
}

void kxTreeModel::restartChannelPreviews(DeviceIteminfo *device)
{
    if (!device)
        return;
    for (kxChannelData *channel : channelsOfDevice(quint64(device->ID)))
        TreeHooks::get()->restartPreviews(channel);
}

void kxTreeModel::setDropTarget(const QModelIndex &index, bool above)
{
    m_dropTarget = index;
    m_dropIndicator = above;
}

void kxTreeModel::setHover(const QModelIndex &index, bool topGroup)
{
    m_hoverIndex = index;
    m_hoverTopGroup = topGroup;
}
