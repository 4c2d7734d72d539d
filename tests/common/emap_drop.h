// A channel dropped onto an e-map canvas as Qt's drag loop would deliver it: the tests cannot run
// that loop, so they send its enter and drop events and name the drag's source.
#pragma once

#include "emap/page/emap_tree_view.h"
#include "emap/page/kx_edit_emap_widget.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <memory>

namespace emapdrop {

// Sends the drag of the channel from source (null for a drag from another program) to the canvas
// at the point; whether the canvas took the drop.
inline bool dropChannel(KXEditEmapWidget *canvas, QObject *source, qint64 channel, const QPoint &at)
{
    std::unique_ptr<QMimeData> mime(emapdrag::makeMimeData(channel));
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    emapdrag::setTestSource(source);
    QCoreApplication::sendEvent(canvas, &enter);
    bool dropped = false;
    if (enter.isAccepted()) {
        QCoreApplication::sendEvent(canvas, &drop);
        dropped = drop.isAccepted();
    }
    emapdrag::setTestSource(nullptr);
    return dropped;
}

}  // namespace emapdrop
