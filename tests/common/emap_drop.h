// A channel put on an e-map canvas. From one of the e-map trees it is dragged with the mouse as a
// person drags it (Qt's own drag loop, the tree as its source); a drag from another program, which no
// test can start, is sent as the enter and drop events such a drag delivers.
#pragma once

#include "mouse_drag.h"

#include "emap/kx_emaps_model.h"
#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_edit_emap_widget.h"
#include "app/model_service_locator.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

namespace emapdrop {

// The row of the channel in the tree view, through the view's proxies; its parents opened.
inline QModelIndex channelRow(QAbstractItemView *view, qint64 channel)
{
    kxTreeModel *tree = kxTreeModel::instance();
    kxChannelData *record = tree ? tree->channelById(quint64(channel)) : nullptr;
    if (!record)
        return {};
    QModelIndex index = tree->indexOf(record);
    QList<QAbstractProxyModel *> proxies;
    for (auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model()); proxy;
         proxy = qobject_cast<QAbstractProxyModel *>(proxy->sourceModel()))
        proxies.prepend(proxy);
    for (QAbstractProxyModel *proxy : qAsConst(proxies))
        index = proxy->mapFromSource(index);
    if (auto *treeView = qobject_cast<QTreeView *>(view))
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            treeView->expand(parent);
    return index;
}

// The drag of the channel from source (an e-map tree; null for a drag from another program) to the
// canvas at the point; whether the canvas took it (the channel is on the shown map; for a drag from
// another program, whether it accepted the drop).
inline bool dropChannel(KXEditEmapWidget *canvas, QObject *source, qint64 channel, const QPoint &at)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(source)) {
        const QModelIndex row = channelRow(view, channel);
        if (!row.isValid())
            return false;
        view->scrollTo(row);
        const QRect rect = view->visualRect(row);
        if (!rect.isValid() || !mousedrag::dragWithMouse(view->viewport(), rect.center(), canvas, at))
            return false;
        KXEMapsModel *maps = Model_ServiceLocator::service<KXEMapsModel>();
        return maps && maps->isChannelOnCurrentMap(int(channel));
    }
    std::unique_ptr<QMimeData> mime(emapdrag::makeMimeData(channel));
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &enter);
    bool dropped = false;
    if (enter.isAccepted()) {
        QCoreApplication::sendEvent(canvas, &drop);
        dropped = drop.isAccepted();
    }
    return dropped;
}

}  // namespace emapdrop
