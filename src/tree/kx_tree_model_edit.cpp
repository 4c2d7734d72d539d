// The tree's own bookkeeping when items leave it: a channel or group forgotten by every index and
// page list, an item detached from its parent (the editing itself is TreeEditing's).
#include "tree/kx_tree_model.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "logs/kx_log.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "widgets/model_msg_helper.h"

#include <QSet>

// Needs a live channel, since its ID is read here, so it must run before the item is deleted. It
// does not delete the channel or take it out of its parent.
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
    // Erases the entry only if it points to this very item. Another group may be registered under
    // the same ID and must stay findable.
    if (it != m_groupMap.end() && it.value() == item)
        m_groupMap.erase(it);
}

// Clears the indexes and page lists for the item and everything below it but deletes nothing;
// detachItem calls it while the whole subtree is still alive.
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
    // A channel that is in no parent's child list has no row to remove, so it is deleted directly.
    if (row < 0) {
        delete channel;
        return;
    }
    // Views know only what hangs below the root. Removing a row from a detached branch must not be
    // announced, as its parent has no place in the model.
    const bool announce = isAncestorOrSelf(m_root, parent);
    if (announce)
        beginRemoveRows(indexOf(parent), row, row);
    parent->deleteChildAt(row);
    if (announce) {
        endRemoveRows();
        refreshGroupLook(parent);
    }
}

// With destroy the subtree is forgotten and deleted. Without it the item lives on without a parent
// and stays in the indexes and page lists.
void kxTreeModel::detachItem(kxItemData *item, bool destroy)
{
    kxItemData *parent = item ? item->parentItem() : nullptr;
    const int row = parent ? parent->rowOfChild(item) : -1;
    if (row < 0)
        return;
    const bool announce = isAncestorOrSelf(m_root, parent);
    if (announce)
        beginRemoveRows(indexOf(parent), row, row);
    // Plain model indexes do not survive a row removal, so the remembered ones are dropped first.
    m_dropTarget = QModelIndex();
    m_hoverIndex = QModelIndex();
    if (destroy) {
        forgetSubtree(item);
        parent->deleteChildAt(row);
    } else if (parent->removeChild(item)) {
        item->setParent(nullptr);
    } else if (Model_MsgHelper *helper = m_notices) {
        helper->showNotice(textById(Text::TheItemCouldNotBeRemoved), NoticeKind::Error);
    }
    if (announce) {
        endRemoveRows();
        refreshGroupLook(parent);
    }
}

void kxTreeModel::setNotices(Model_MsgHelper *notices)
{
    m_notices = notices;
}

Model_MsgHelper *kxTreeModel::notices() const
{
    return m_notices;
}
