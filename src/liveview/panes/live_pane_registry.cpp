#include "liveview/panes/live_pane_registry.h"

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

}  // namespace

void registerPreviewPane(LiveChannel *channel, PreviewVideo *pane)
{
    if (!channel || byChannel().contains(channel, pane))
        return;
    byChannel().insert(channel, pane);
    if (channel->device() && channel->deviceId() != -1)
        byDevChannel().insert(DevChannelKey(channel->deviceId(), quint16(channel->channelNo())), pane);
}

void unregisterPreviewPane(LiveChannel *channel, PreviewVideo *pane)
{
    if (!channel)
        return;
    byChannel().remove(channel, pane);
    const qint64 deviceId = channel->device() ? channel->deviceId() : 0;
    byDevChannel().remove(DevChannelKey(deviceId, quint16(channel->channelNo())), pane);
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
