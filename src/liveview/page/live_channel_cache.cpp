#include "liveview/page/live_channel_cache.h"

#include "app/model_service_locator.h"
#include "devicemgmt/device_roster.h"
#include "liveview/panes/live_channel.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

LiveChannelCache::LiveChannelCache(kxTreeModel *model, QObject *parent) : QObject(parent), m_model(model) {}

kxTreeModel *LiveChannelCache::treeModel() const
{
    return m_model.data();
}

DeviceIteminfo *LiveChannelCache::deviceOf(const kxChannelData *item)
{
    if (!item)
        return nullptr;
    if (DeviceIteminfo *device = deviceOfChannel(item))
        return device;
    // Until device management answers the tree's hooks, its model knows the configured devices.
    if (auto *devices = Model_ServiceLocator::service<DeviceRoster>())
        return devices->findDevice(qint64(item->m_nDevId));
    return nullptr;
}

LiveChannel *LiveChannelCache::channel(kxChannelData *item)
{
    DeviceIteminfo *device = deviceOf(item);
    return item && device ? LiveChannel::of(item, device) : nullptr;
}

LiveChannel *LiveChannelCache::channel(qint64 id)
{
    kxTreeModel *model = treeModel();
    return model ? channel(model->channelById(quint64(id))) : nullptr;
}

QList<LiveChannel *> LiveChannelCache::channelsUnder(kxItemData *item)
{
    QList<LiveChannel *> out;
    kxTreeModel *model = treeModel();
    if (!model || !item)
        return out;
    for (kxChannelData *c : model->channelsUnder(item)) {
        if (LiveChannel *live = channel(c))
            out << live;
    }
    return out;
}

QList<LiveChannel *> LiveChannelCache::lookup(int kind, qint64 id)
{
    kxTreeModel *model = treeModel();
    if (!model)
        return {};
    if (kind == 3) {
        LiveChannel *live = channel(id);
        return live ? QList<LiveChannel *>{live} : QList<LiveChannel *>{};
    }
    if (kind == 2)
        return channelsUnder(model->groupById(quint64(id)));
    return channelsUnder(model->topGroup());
}

kxChannelData *LiveChannelCache::treeChannel(const LiveChannel *channel) const
{
    kxTreeModel *model = treeModel();
    return model && channel ? model->channelById(quint64(channel->id())) : nullptr;
}
