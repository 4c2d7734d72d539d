/*
 * Shows the tree of groups and channels, publishes the channels under the clicked item, and turns
 * drags into move requests. The view may sit on a proxy, so view indexes pass through toSource
 * before they reach the tree model. During a drag, evaluateDrag decides whether a drop is allowed
 * and leaves a marker in the model, which the line delegate paints. performDrop relies on that
 * last decision and emits dragInModReq; it moves nothing itself. The pressed flag tells a drag
 * begun in this view from one that comes from another widget.
 */
#include "tree/kx_dev_tree_view.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "tree/hidden_column_hold.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_delegates.h"
#include "tree/kx_tree_model.h"
#include "tree/tree_drag.h"
#include "widgets/dialog_base.h"
#include "widgets/kx_modify_name_dialog.h"
#include "widgets/model_msg_helper.h"
#include "widgets/widget_confirm_box.h"

#include <QDebug>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QToolButton>

#include <algorithm>

kxDevTreeView::kxDevTreeView(QWidget *parent) : QTreeView(parent)
{
    setAnimated(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treecolumns::measureWhenShown(this);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row is one icon and one line: the view need not measure rows one by one.
    setUniformRowHeights(true);
    connect(this, &QTreeView::clicked, this, &kxDevTreeView::clickTreeitem);
    treedrag::registerSource(this);
}

kxTreeModel *kxDevTreeView::treeModel() const
{
    // A model set explicitly wins; otherwise it is looked up behind whatever model the view shows.
    // The result can be null, which callers check.
    return m_treeModel ? m_treeModel : kxTreeModel::behind(model());
}

QModelIndex kxDevTreeView::toSource(const QModelIndex &viewIndex) const
{
    return m_pProxy ? m_pProxy->mapToSource(viewIndex) : viewIndex;
}

kxItemData *kxDevTreeView::itemOf(const QModelIndex &sourceIndex) const
{
    kxTreeModel *model = treeModel();
    return model ? model->itemFromIndex(sourceIndex) : nullptr;
}

// The argument is ignored and the current index is read instead, so deletion and drop can call
// this with an empty index to refresh the list. Without a model or current item, an empty list is
// emitted, which clears what was shown.
void kxDevTreeView::clickTreeitem(const QModelIndex &)
{
    kxTreeModel *model = treeModel();
    kxItemData *item = itemOf(toSource(currentIndex()));
    m_shownChannels = model && item ? model->channelsUnder(item) : QList<kxChannelData *>();
    emit showAllchannel(m_shownChannels);
}

bool kxDevTreeView::askName(QString &name)
{
    if (m_namePrompt)
        return m_namePrompt(name);
    auto *body = new KXModifyNameDialog;
    body->setNames(QStringList(), textById(Text::NewGroup));
    // The dialog adds a group: its confirm button says so.
    body->okButton()->setText(textById(Text::Add));
    Dialog_Base dialog(body, textById(Text::AddGroup_516), this);
    dialog.activateWindow();
    dialog.raise();
    body->nameEdit()->setFocus();
    // On any other result the caller's name stays as it was and no group is made.
    if (dialog.exec() != 1)
        return false;
    name = body->name();
    return true;
}

bool kxDevTreeView::confirm(Text::Id textId)
{
    if (m_confirmPrompt)
        return m_confirmPrompt(textId);
    Dialog_Base dialog(new Widget_ConfirmBox(textById(textId)), textById(Text::DeleteGroup), this);
    return dialog.exec() == 0;
}

// Without a chosen group the client's own notice says what to do first.
void kxDevTreeView::askForAGroup()
{
    if (m_notices)
        m_notices->showNotice(textById(Text::PleaseSelectAGroupFirst), NoticeKind::Warning);
}

void kxDevTreeView::addChildGroup()
{
    kxTreeModel *model = treeModel();
    kxItemData *current = itemOf(toSource(currentIndex()));
    if (!model || !current) {
        askForAGroup();
        return;
    }
    QString name;
    if (!askName(name))
        return;
    auto *group = new kxGroupData;
    group->setName(name);
    group->m_nParentId = current->m_nId;
    // The group belongs to the model only once addGroup has accepted it; after a refusal it is
    // still ours to delete.
    if (!model->addGroup(group, true))
        delete group;
}

void kxDevTreeView::delCurGroup()
{
    kxTreeModel *model = treeModel();
    kxItemData *current = itemOf(toSource(currentIndex()));
    if (!model || !current) {
        askForAGroup();
        return;
    }
    if (current->itemType() == kxItemData::TopGroup)
        return;
    // This call must come first: it gathers the list that channelsInUse() returns below. Sessions
    // are released before the subtree is deleted, while the channel items still exist to give
    // their device and number.
    if (model->collectChannelsInUse(current)) {
        if (!confirm(Text::ChannelsOfThisGroupArePlaying))
            return;
        for (kxChannelData *channel : model->channelsInUse()) {
            if (DeviceIteminfo *device = deviceOfChannel(channel))
                device->releaseSessions(int(channel->m_nChNo), true);
        }
    } else if (!confirm(Text::DeleteTheSelectedGroupAndEverything)) {
        return;
    }
    deleteSubtree(current);
    // Runs after the deletion so that the current index is read anew; the item deleted above must
    // not be touched here.
    clickTreeitem(QModelIndex());
}

void kxDevTreeView::deleteSubtree(kxItemData *item)
{
    kxTreeModel *model = treeModel();
    // Works on a copy of the list, because each deletion changes the item's children. Children go
    // first: a group G with channels c1 and c2 is removed as c1, c2, G. A top group would lose its
    // children but stay itself.
    const QList<kxItemData *> children = item->children();
    for (kxItemData *child : children)
        deleteSubtree(child);
    if (item->itemType() == kxItemData::Group)
        model->deleteGroup(item->m_nId);
    else if (item->itemType() == kxItemData::Channel)
        model->deleteChannel(item->m_nId);
}

kxChannelData *kxDevTreeView::droppedChannel(const QObject *source, const QMimeData *mime) const
{
    treedrag::Payload payload;
    kxTreeModel *model = treeModel();
    // Drags from this view are handled through the pressed flag, so they are refused here. The
    // payload must name exactly one channel; with two ids the result is null.
    if (!model || source == this || !treedrag::isOwnSource(source) ||
        !treedrag::readMimeData(mime, &payload) || payload.channelIds.size() != 1)
        return nullptr;
    return model->channelById(payload.channelIds.first());
}

bool kxDevTreeView::placeMarker(kxItemData *dragged, kxItemData *target, const QModelIndex &targetIndex)
{
    kxTreeModel *model = treeModel();
    bool inside = false;
    // Walks from the target up to the root. Meeting the dragged item means it would be dropped on
    // itself or into its own subtree, which would make a loop.
    for (kxItemData *node = target; node; node = node->parentItem())
        inside = inside || node == dragged;
    // A channel dropped on a channel goes into that channel's group right after it; nothing else
    // goes under a channel.
    const bool ontoChannel = target->itemType() == kxItemData::Channel;
    // A drop on the item's present parent is refused as well, since it would not change the
    // parent.
    if (inside || target == dragged->parentItem() ||
        (ontoChannel && dragged->itemType() != kxItemData::Channel))
        return false;
    // At position 0 the marker stays on the target row itself, with the line at its lower edge.
    const int position = target->insertPosition(dragged);
    const int count = target->childCount();
    QModelIndex marker = targetIndex;
    bool above = false;
    // Appending marks the lower edge of the last child: with three children and position 3, that
    // is row 2.
    if (position > 0 && position == count) {
        marker = model->index(count - 1, 0, targetIndex);
    } else if (position > 0) {
        // The last child's type decides which side of the gap is marked. With five children and
        // position 2, the same type as the dragged item gives the top of row 2, another type the
        // bottom of row 1. If row 1 is expanded, these edges lie apart on screen.
        above = target->child(count - 1)->itemType() == dragged->itemType();
        marker = model->index(above ? position : position - 1, 0, targetIndex);
    }
    model->setDropTarget(marker, above);
    return true;
}

void kxDevTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted without a look at the data, because Qt sends no move events to a widget that
    // refused the enter; dragMoveEvent then decides for each position.
    event->accept();
}

void kxDevTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    if (evaluateDrag(event->source(), event->mimeData(), event->pos()))
        event->accept();
    else
        event->ignore();
}

bool kxDevTreeView::evaluateDrag(const QObject *source, const QMimeData *mime, const QPoint &pos)
{
    kxTreeModel *model = treeModel();
    if (!m_pProxy || !model)
        return false;
    // Withdrawn before the target is looked up, so a position over no row leaves the drop refused.
    m_bDropAllowed = false;
    const QModelIndex target = toSource(indexAt(pos));
    if (!target.isValid())
        return false;
    model->clearDropTarget();
    if (m_bPressed) {
        const QModelIndex dragged = toSource(currentIndex());
        if (dragged.isValid() && source == this && viewport()->rect().contains(pos))
            m_bDropAllowed = placeMarker(itemOf(dragged), itemOf(target), target);
    } else if (kxChannelData *channel = droppedChannel(source, mime)) {
        // A channel from another widget can only go onto a group other than its present one. The
        // marker is the group row itself, and performDrop later reads it back as the target.
        kxItemData *targetItem = itemOf(target);
        if (targetItem != channel && targetItem != channel->parentItem() &&
            targetItem->itemType() != kxItemData::Channel) {
            model->setDropTarget(target, false);
            m_bDropAllowed = true;
        }
    }
    viewport()->update();
    return m_bDropAllowed;
}

void kxDevTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Without this the insertion line would stay painted after the drag has left the view.
    if (kxTreeModel *model = treeModel())
        model->clearDropTarget();
    viewport()->update();
    QTreeView::dragLeaveEvent(event);
}

void kxDevTreeView::dropEvent(QDropEvent *event)
{
    if (performDrop(event->source(), event->mimeData(), event->pos()))
        event->accept();
    else
        event->ignore();
}

bool kxDevTreeView::performDrop(const QObject *source, const QMimeData *mime, const QPoint &pos)
{
    kxTreeModel *model = treeModel();
    if (!model)
        return false;
    bool done = false;
    if (m_bPressed) {
        const QModelIndex target = toSource(indexAt(pos));
        const QModelIndex dragged = toSource(currentIndex());
        // The position alone is not enough: the last evaluateDrag must have set a marker and
        // allowed the drop.
        if (source == this && target.isValid() && dragged.isValid() && viewport()->rect().contains(pos) &&
            model->dropTarget().isValid() && m_bDropAllowed) {
            qDebug() << "source name:" << itemOf(dragged)->name() << "target name:" << itemOf(target)->name();
            emit dragInModReq(dragged, target);
            // Comes after the request, so the published channels include a move that directly
            // connected receivers have already made.
            clickTreeitem(QModelIndex());
            done = true;
        }
        // Cleared here because a drag consumes the mouse release, so mouseReleaseEvent cannot be
        // relied on after a drop.
        m_bPressed = false;
    } else if (kxChannelData *channel = droppedChannel(source, mime)) {
        qDebug() << "table item move in";
        // The marker is the target here, as evaluateDrag put it on the group itself. In the branch
        // above it may lie on a sibling row, which is why that branch looks up the row under the
        // pointer instead.
        const QModelIndex target = model->dropTarget();
        const QModelIndex dragged = model->indexOf(channel);
        if (m_bDropAllowed && target.isValid() && dragged.isValid()) {
            emit dragInModReq(dragged, target);
            clickTreeitem(QModelIndex());
            done = true;
        } else {
            qDebug() << "target index is unvalid"
                     << "TreeView::dropEvent";
        }
    }
    // Runs after refused drops too, so neither the line nor the permission carries over into the
    // next drag.
    model->clearDropTarget();
    m_bDropAllowed = false;
    viewport()->update();
    return done;
}

void kxDevTreeView::leaveEvent(QEvent *event)
{
    if (kxTreeModel *model = treeModel())
        model->clearHover();
    QTreeView::leaveEvent(event);
}

void kxDevTreeView::mouseMoveEvent(QMouseEvent *event)
{
    kxTreeModel *model = treeModel();
    if (!m_pProxy || !model)
        return;
    // The old hover goes first, so a move onto empty space leaves no row hovered.
    model->clearHover();
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    const QModelIndex source = toSource(index);
    model->setHover(source, model->itemTypeAt(source) == kxItemData::TopGroup);
    event->accept();
    viewport()->update();
    QTreeView::mouseMoveEvent(event);
}

void kxDevTreeView::mousePressEvent(QMouseEvent *event)
{
    m_bPressed = true;
    QTreeView::mousePressEvent(event);
}

void kxDevTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    m_bPressed = false;
    QTreeView::mouseReleaseEvent(event);
}

TreeViewLineDelegate::TreeViewLineDelegate(const int *lineMetrics, QObject *parent)
    : QStyledItemDelegate(parent)
{
    // The pointer must lead to at least four ints; they are copied, so the caller's array need not
    // outlive the call. Null keeps the member's own values.
    if (lineMetrics)
        std::copy(lineMetrics, lineMetrics + 4, m_metrics);
}

void TreeViewLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    paintWithoutFocus(this, painter, option, index);
    // Three cases: an invalid value means no line, true a line at the row's top edge, false one at
    // its bottom edge. A plain toBool() test would lose the last case.
    const QVariant marker = index.isValid() ? index.data(kxTreeModel::DropIndicatorRole) : QVariant();
    if (!marker.isValid())
        return;
    painter->save();
    // The view's text colour: readable on a light ground and on the dark skin's.
    painter->setPen(QPen(option.palette.color(QPalette::Text), 2));
    const int y = marker.toBool() ? option.rect.top() : option.rect.bottom();
    painter->drawLine(option.rect.left(), y, option.rect.right(), y);
    painter->restore();
}

// Hidden (another tab or page is shown), the view keeps its column widths: see hidden_column_hold.h.
int kxDevTreeView::sizeHintForColumn(int column) const
{
    // Asked before the base class, whose measuring of the rows is the cost to avoid; a held width
    // of 0 counts as an answer.
    const int held = treecolumns::heldWidth(this, column);
    return held >= 0 ? held : QTreeView::sizeHintForColumn(column);
}
