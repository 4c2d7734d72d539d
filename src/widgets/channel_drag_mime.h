// In-process drags of channels and panes. A drag carries ids, never addresses: tree items (the
// root, a group or device node, a channel) by their kind and ids, a pane by its serial number. A
// drop is taken only when it comes from a widget of this process (QDropEvent::source() is set only
// for drags that started here).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QMimeData;
class QObject;

namespace ChannelDrag {

// Tree items: kind and the ids of the dragged items (group-channel ids for channels, group or
// device tree keys for nodes; none for the root).
constexpr const char kTreeFormat[] = "application/x-kx-tree-items";
// A live pane: its serial number (LivePaneDrag).
constexpr const char kPaneFormat[] = "application/x-kx-live-pane";

enum ItemKind { Root = 1, Group = 2, Channel = 3 };

struct TreeItems {
    int kind = 0;
    QList<qint64> ids;
};

QByteArray encodeTreeItems(const TreeItems &items);
// False for anything this process did not write (wrong version, kind, size).
bool decodeTreeItems(const QByteArray &bytes, TreeItems *items);
QByteArray encodePane(quint64 serial);
bool decodePane(const QByteArray &bytes, quint64 *serial);
// A mime object holding the tree items in kTreeFormat.
QMimeData *treeItemsMimeData(const TreeItems &items);
// Whether a drop's source is a widget of this process.
bool fromOwnWidget(const QObject *source);

}  // namespace ChannelDrag
