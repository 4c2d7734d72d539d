// Stream choice of the tree's channels and devices, and opening or closing every channel of a device.
#include "liveview/page/kx_preview.h"

#include "app/model_app_config.h"
#include "device/device_iteminfo.h"

#include "liveview/page/live_channel_cache.h"
#include "liveview/page/live_notice.h"

#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/preview_dev_list.h"
#include "liveview/panes/preview_tree.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"

namespace {

// The notice of a choice that could not be stored: main, sub, mobile.
Text::Id storeFailedText(int stream)
{
    return stream == 0   ? Text::TheMainStreamCouldNotBe
           : stream == 1 ? Text::TheSubStreamCouldNotBe
                         : Text::TheMobileStreamCouldNotBe;
}

}  // namespace

// The item the tree's menu was opened on when one of its entries called; else the tree's current row.
kxItemData *KXPreview::currentTreeItem() const
{
    const QObject *from = sender();
    if (from && from->parent() && m_pGroupTree->menuItem() &&
        (from->parent() == m_pGroupTree || from->parent()->parent() == m_pGroupTree))
        return m_pGroupTree->menuItem();
    kxTreeModel *model = m_channels->treeModel();
    return model && m_proxy ? model->itemFromIndex(m_proxy->mapToSource(m_pGroupTree->currentIndex()))
                            : nullptr;
}

bool KXPreview::setChannelStream(kxChannelData *channel, int stream)
{
    if (!channel || channel->m_nStreamType == stream)
        return false;
    kxTreeModel *model = m_channels->treeModel();
    const qint64 old = channel->m_nStreamType;
    LiveChannel *live = deviceLoginMode() ? LiveChannel::of(channel) : m_channels->channel(channel);
    // A channel that delivers only its main stream keeps it; its panes fall back by themselves.
    DeviceIteminfo *device = live ? live->device() : nullptr;
    const bool mainOnly =
        device && device->capabilities() && device->capabilities()->isWirelessChannel(int(channel->m_nChNo));
    channel->m_nStreamType = stream == StreamChoice::Sub && mainOnly ? StreamChoice::Main : stream;
    // The login device's channels have no stored rows.
    if (!deviceLoginMode() && (!model || !model->saveChannel(channel))) {
        channel->m_nStreamType = old;
        liveNotice(m_context.notices(), storeFailedText(stream), NoticeKind::Error);
        return false;
    }
    if (!live)
        return true;
    // A channel may play in several panes and windows: each is switched.
    for (PreviewVideo *pane : previewPanesOfChannel(live)) {
        if (!pane)
            break;
        pane->switchStream(stream);
    }
    return true;
}

void KXPreview::chooseStream(int stream)
{
    if (deviceLoginMode()) {
        LiveChannel *channel = listChannel(m_pListCh->currentRow());
        DeviceIteminfo *device = channel ? channel->device() : nullptr;
        // The device serves only so many main streams at once.
        if (device && stream == StreamChoice::Main && device->previewLimitFromDevice &&
            device->previewLimit > 0 && mainStreamNum() >= device->previewLimit) {
            liveNotice(m_context.notices(), Text::TheDevicesMainStreamLimitIs);
            return;
        }
        if (channel)
            setChannelStream(channel->record(), stream);
        return;
    }
    kxItemData *item = currentTreeItem();
    if (item && item->itemType() == kxItemData::Channel)
        setChannelStream(static_cast<kxChannelData *>(item), stream);
}

void KXPreview::chooseDeviceStream(int stream)
{
    kxItemData *item = currentTreeItem();
    kxTreeModel *model = m_channels->treeModel();
    if (!item || !model || item->itemType() != kxItemData::Group)
        return;
    // Each channel's store and notice stand alone.
    for (kxChannelData *channel : model->channelsUnder(item))
        setChannelStream(channel, stream);
}

void KXPreview::mainStream()
{
    chooseStream(0);
}

void KXPreview::subStream()
{
    chooseStream(1);
}

void KXPreview::mobileStream()
{
    chooseStream(2);
}

void KXPreview::mainStreamAll()
{
    chooseDeviceStream(0);
}

void KXPreview::subStreamAll()
{
    chooseDeviceStream(1);
}

void KXPreview::openAllChannel()
{
    kxItemData *item = currentTreeItem();
    if (item && item->itemType() == kxItemData::Group)
        m_grid->openGroupChannels(m_channels->channelsUnder(item));
}

void KXPreview::closeAllChannel()
{
    kxItemData *item = currentTreeItem();
    if (!item || item->itemType() != kxItemData::Group)
        return;
    for (LiveChannel *channel : m_channels->channelsUnder(item)) {
        for (PreviewVideo *pane : previewPanesOfChannel(channel)) {
            if (pane && pane->frame())
                pane->frame()->stopPreview(true);
        }
    }
    m_grid->controlBarManager()->hideControlBar();
    if (m_grid->isEmptyScreen())
        setSoundButtonOff();
}
