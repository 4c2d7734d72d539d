#include "tree/kx_tree_view.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "device/device_iteminfo.h"
#include "tree/hidden_column_hold.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"

#include <QActionGroup>
#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {

void collectChannelIds(const kxItemData *item, QList<quint64> &ids)
{
    if (item->itemType() == kxItemData::Channel) {
        ids << item->m_nId;
        return;
    }
    for (const kxItemData *child : item->children())
        collectChannelIds(child, ids);
}

}  // namespace

KxTreeView::KxTreeView(QWidget *parent) : QTreeView(parent)
{
    setAnimated(true);
    header()->hide();
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treecolumns::measureWhenShown(this);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row is one icon and one line: the view need not measure rows one by one.
    setUniformRowHeights(true);
    m_menu = new QMenu(this);
    m_treeActions = new QActionGroup(this);
    m_treeActions->setExclusive(true);
    QAction *expand = m_treeActions->addAction(textById(Text::Expand));
    QAction *collapse = m_treeActions->addAction(textById(Text::Collapse));
    expand->setCheckable(true);
    collapse->setCheckable(true);
    m_menu->addActions(m_treeActions->actions());
    connect(expand, &QAction::triggered, this, &KxTreeView::expandGroup);
    connect(collapse, &QAction::triggered, this, &KxTreeView::collapseGroup);
    treedrag::registerSource(this);
}

KxTreeView::~KxTreeView()
{
    releasePending();
}

void KxTreeView::releasePending()
{
    // Items a page has since put into the tree belong to it.
    for (kxChannelData *channel : qAsConst(m_pending)) {
        if (!channel->parent())
            delete channel;
    }
    m_pending.clear();
}

kxTreeModel *KxTreeView::treeModel() const
{
    return m_treeModel ? m_treeModel : kxTreeModel::behind(model());
}

kxItemData *KxTreeView::sourceItem(const QModelIndex &viewIndex) const
{
    const QModelIndex source = m_proxy ? m_proxy->mapToSource(viewIndex) : viewIndex;
    kxTreeModel *model = treeModel();
    return model ? model->itemFromIndex(source) : nullptr;
}

void KxTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    QTreeView::mousePressEvent(event);
}

bool KxTreeView::dragPayloadAt(const QPoint &pos, treedrag::Payload *payload) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return false;
    const int level = !index.parent().isValid() ? 1 : (!index.parent().parent().isValid() ? 2 : 3);
    if (!((level == 2 && m_level2Draggable) || (level == 3 && m_level3Draggable)))
        return false;
    kxItemData *item = sourceItem(index);
    if (!item)
        return false;
    payload->level = level;
    payload->itemType = item->itemType();
    payload->itemId = item->m_nId;
    payload->channelIds.clear();
    collectChannelIds(item, payload->channelIds);
    return true;
}

void KxTreeView::mouseMoveEvent(QMouseEvent *event)
{
    treedrag::Payload payload;
    if (treedrag::dragStarted(event, m_pressPos) && dragPayloadAt(m_pressPos, &payload)) {
        QPixmap picture = QPixmap(pngResourcePath(QStringLiteral("model/ch_online"))).scaledToWidth(20);
        if (payload.level == 3 && !picture.isNull())
            picture = picture.scaled(16, 16, Qt::IgnoreAspectRatio);
        treedrag::execDrag(this, treedrag::makeMimeData(payload), picture);
    }
    QTreeView::mouseMoveEvent(event);
}

void KxTreeView::contextMenuEvent(QContextMenuEvent *event)
{
    // The page decides on a menu.
    event->ignore();
}

void KxTreeView::setChildrenExpanded(bool expanded)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    setExpanded(current, expanded);
    for (int row = 0;; ++row) {
        const QModelIndex child = model()->index(row, 0, current);
        if (!child.isValid())
            break;
        setExpanded(child, expanded);
    }
}

void KxTreeView::expandGroup()
{
    setChildrenExpanded(true);
}

void KxTreeView::collapseGroup()
{
    setChildrenExpanded(false);
}

void KxTreeView::addChildChannels(QObject *recvObj)
{
    kxTreeModel *model = treeModel();
    kxItemData *current = m_proxy ? sourceItem(currentIndex()) : nullptr;
    if (!model || !current || current->itemType() == kxItemData::Channel)
        return;
    QList<const kxChannelData *> present;
    for (kxItemData *child : current->children()) {
        if (child->itemType() == kxItemData::Channel)
            present << static_cast<kxChannelData *>(child);
    }
    releasePending();
    // The walk reads the index in place: clearing a channel's tick changes the channel, not the index.
    const ChannelIndex &channels = model->channelMap();
    for (kxChannelData *channel : channels) {
        const bool inGroup = std::any_of(present.cbegin(), present.cend(), [channel](const kxChannelData *c) {
            return c->m_nDevId == channel->m_nDevId && c->m_nChNo == channel->m_nChNo;
        });
        if (channel->m_nPlaybackCheck == Qt::Checked && !inGroup) {
            auto *added = new kxChannelData;
            added->m_nPlaybackCheck = channel->m_nPlaybackCheck;
            added->m_nDevId = channel->m_nDevId;
            added->m_nChNo = channel->m_nChNo;
            added->m_strDevName = channel->m_strDevName;
            added->m_nGroupId = current->m_nId;
            added->m_strGroupName = current->name();
            DeviceIteminfo *device = deviceOfChannel(channel);
            const QString base = defaultChannelName(int(channel->m_nChNo), device ? device->AnalogNum : 0);
            added->setName(QStringLiteral("%1_%2").arg(base, channel->m_strDevName));
            m_pending << added;
        }
        model->setData(model->indexOf(channel), 0, kxTreeModel::PlaybackCheckRole);
    }
    if (m_pending.isEmpty())
        return;
    m_pendingRecords = std::make_shared<QList<KXGroupChannelRecord>>();
    for (const kxChannelData *added : qAsConst(m_pending))
        *m_pendingRecords << channelRecord(added);
    kxgroupChTable().addChannels(m_pendingRecords, recvObj);
    emit StartWaitForDialg();
}

QList<kxChannelData *> KxTreeView::pendingChannels() const
{
    for (int i = 0; m_pendingRecords && i < m_pending.size() && i < m_pendingRecords->size(); ++i)
        m_pending[i]->m_nId = quint64(m_pendingRecords->at(i).id);
    return m_pending;
}

// Hidden (another tab or page is shown), the view keeps its column widths: see hidden_column_hold.h.
int KxTreeView::sizeHintForColumn(int column) const
{
    const int held = treecolumns::heldWidth(this, column);
    return held >= 0 ? held : QTreeView::sizeHintForColumn(column);
}
