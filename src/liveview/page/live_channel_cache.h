// The live page's channel lookup: the one LiveChannel of each tree channel record, with its device
// item from the tree's hooks or else from the added-device model. The grid and its panes bind these.
// GUI thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include "tree/kx_tree_model.h"

class DeviceIteminfo;
class LiveChannel;
class kxChannelData;
class kxItemData;

class LiveChannelCache : public QObject {
    Q_OBJECT
public:
    // Channels come from the tree model given (the page's context's tree).
    explicit LiveChannelCache(kxTreeModel *model, QObject *parent = nullptr);

    void setTreeModel(kxTreeModel *model) { m_model = model; }
    kxTreeModel *treeModel() const;

    // The channel item of a tree channel id; null when the tree has no such channel or its device
    // is not configured.
    LiveChannel *channel(qint64 id);
    LiveChannel *channel(kxChannelData *item);
    // Every channel below a tree item (a group, a device node or the root), in tree order.
    QList<LiveChannel *> channelsUnder(kxItemData *item);
    // The grid's lookup: 1 the root, 2 a group or device node, 3 a channel.
    QList<LiveChannel *> lookup(int kind, qint64 id);
    // The tree channel a channel item stands for.
    kxChannelData *treeChannel(const LiveChannel *channel) const;

    // The configured device item of a tree channel.
    static DeviceIteminfo *deviceOf(const kxChannelData *item);

private:
    QPointer<kxTreeModel> m_model;
};
