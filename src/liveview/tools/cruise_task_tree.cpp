/*
 * Offers a stream menu on a right click in the channel tree, for group items whose icon state is
 * not 1. The click is resolved through the proxy to a tree item, both entries are enabled to suit
 * the channels under it, and only then does the menu open. The two actions have no handler here;
 * the owner connects them.
 */
#include "liveview/tools/cruise_task_tree.h"

#include "app/language_text_table.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSortFilterProxyModel>

CruiseTaskTree::CruiseTaskTree(kxTreeModel *model, QWidget *parent) : PreviewTree(model, parent)
{
    m_menu = new QMenu(this);
    m_actions = new QActionGroup(this);
    mainStreamAllAction = m_menu->addAction(textById(Text::MainStreamForAll));
    subStreamAllAction = m_menu->addAction(textById(Text::SubStreamForAll));
    m_actions->addAction(mainStreamAllAction);
    m_actions->addAction(subStreamAllAction);
}

kxItemData *CruiseTaskTree::itemOf(const QModelIndex &index) const
{
    kxTreeModel *model = treeModel();
    if (!model || !index.isValid())
        return nullptr;
    // With a proxy set, view indexes are the proxy's and mean nothing to the model until mapped.
    return model->itemFromIndex(proxyModel() ? proxyModel()->mapToSource(index) : index);
}

bool CruiseTaskTree::prepareMenu(kxItemData *item)
{
    // The type is tested before the cast, which is valid only for group items.
    if (!item || item->itemType() != kxItemData::Group || static_cast<kxGroupData *>(item)->m_nIconState == 1)
        return false;
    kxTreeModel *model = item->treeModel();
    if (!model)
        return false;
    bool mainEnabled = true;
    bool subEnabled = true;
    streamAllEntries(model->channelsUnder(item), &mainEnabled, &subEnabled);
    mainStreamAllAction->setEnabled(mainEnabled);
    subStreamAllAction->setEnabled(subEnabled);
    return true;
}

void CruiseTaskTree::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!prepareMenu(itemOf(index)))
        return;
    // The entries act on the current row.
    setCurrentIndex(index);
    m_menu->popup(event->globalPos());
}
