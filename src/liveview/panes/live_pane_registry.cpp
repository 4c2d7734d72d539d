#include "liveview/panes/live_pane_registry.h"

#include "device/channel_holders.h"
#include "liveview/panes/live_channel.h"
#include "tree/kx_item_data.h"

#include <QDebug>
#include <QMultiMap>
#include <QPair>

namespace {

using DevChannelKey = QPair<qint64, quint16>;

QMultiMap<const LiveChannel *, PreviewVideo *> &byChannel()
{
    static QMultiMap<const LiveChannel *, PreviewVideo *> map;
    return map;
}

QMultiMap<DevChannelKey, PreviewVideo *> &byDevChannel()
{
    static QMultiMap<DevChannelKey, PreviewVideo *> map;
    return map;
}

// A pane keeps its channel while its stream is suspended (its page hidden) or lost: the device is in
// use as long as a pane holds one of its channels.
bool panesHoldDevice(qint64 deviceId)
{
    const QMultiMap<DevChannelKey, PreviewVideo *> &panes = byDevChannel();
    const auto first = panes.lowerBound(DevChannelKey(deviceId, 0));
    return first != panes.end() && first.key().first == deviceId;
}

}  // namespace

void registerPreviewPane(LiveChannel *channel, PreviewVideo *pane)
{
    if (!channel || byChannel().contains(channel, pane))
        return;
    static const bool holding = [] {
        channelholders::add(&panesHoldDevice);
        return true;
    }();
    Q_UNUSED(holding)
    byChannel().insert(channel, pane);
    if (channel->device() && channel->deviceId() != -1)
        byDevChannel().insert(DevChannelKey(channel->deviceId(), quint16(channel->channelNo())), pane);
}

void unregisterPreviewPane(LiveChannel *channel, PreviewVideo *pane)
{
    if (!channel)
        return;
    byChannel().remove(channel, pane);
    // Found by the pane, not by the channel's device: the channel may have lost its device since the
    // pane registered, and a pane left under its old key would keep that device in use.
    qint64 deviceId = 0;
    for (auto it = byDevChannel().begin(); it != byDevChannel().end();) {
        if (it.value() == pane && it.key().second == quint16(channel->channelNo())) {
            deviceId = it.key().first;
            it = byDevChannel().erase(it);
        } else {
            ++it;
        }
    }
    qDebug() << "delete id:" << deviceId << "ch:" << channel->channelNo() << "size:" << byDevChannel().size();
}

// QMultiMap::values(key) gives the most recently inserted value first.
QList<PreviewVideo *> previewPanesOfChannel(const LiveChannel *channel)
{
    return byChannel().values(channel);
}

QList<PreviewVideo *> previewPanesOfChannel(const kxChannelData *record)
{
    const LiveChannel *bound =
        record ? record->findChild<LiveChannel *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return bound ? previewPanesOfChannel(bound) : QList<PreviewVideo *>();
}

QList<PreviewVideo *> previewPanesOfDevChannel(qint64 deviceId, quint16 channelNo)
{
    return byDevChannel().values(DevChannelKey(deviceId, channelNo));
}
