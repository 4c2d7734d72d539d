/*
 * Answers the playback page's questions about a tree channel by looking up the channel's device or
 * the current user's rights. The functions keep no state, so they can be called in any order.
 */
#include "playback/playback_channel.h"
#include "playback/playback_ui.h"

#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_pane.h"
#include "tree/kx_item_data.h"
#include "users/kx_cur_user_right.h"

namespace pbchannel {

// The rights are looked up anew at each call, so a change of user takes effect at once.
bool may(const kxChannelData *channel, Right right)
{
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !channel)
        return false;
    const RightsChannel c = rightsChannelOf(channel);
    switch (right) {
        case Right::Playback:
            return rights->canPlayback(c);
        case Right::Download:
            return rights->canDownloadRecord(c);
        case Right::Capture:
            return rights->hasCaptureRight(c);
        case Right::Record:
            return rights->hasRecordRight(c);
        case Right::LocalPlayback:
            return rights->hasLocalPlaybackRight(c);
    }
    // Reached only by a value outside the enumerators, which is refused.
    return false;
}

DeviceKind deviceKind(const kxChannelData *channel)
{
    const DeviceIteminfo *device = channel ? deviceOfChannel(channel) : nullptr;
    return device ? device->FactoryType : DeviceKind::None;
}

bool usesOwnPlayer(const kxChannelData *channel)
{
    const DeviceKind kind = deviceKind(channel);
    return kind == DeviceKind::Own || kind == DeviceKind::Onvif;
}

// A null channel gives a default MediaChannel.
MediaChannel mediaChannel(const kxChannelData *channel)
{
    MediaChannel m;
    if (!channel)
        return m;
    m.id = channel->m_nId;
    m.name = channel->name();
    m.deviceKind = deviceKind(channel);
    return m;
}

bool relayLimited(const DeviceIteminfo *device)
{
    return PreviewVideo::relayTimeLimited(device);
}

// A device whose capabilities are not available is not refused here, and no notice appears.
bool smartSearchRefused(const kxChannelData *channel)
{
    DeviceIteminfo *device = deviceOfChannel(channel);
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!caps)
        return false;
    // Cameras are turned down first, whatever their capability bit says.
    if (caps->isIPC()) {
        pbui::notice(Text::SmartSearchIsNotAvailableFor);
        return true;
    }
    if (!caps->controlBitBit28()) {
        pbui::notice(Text::TheDeviceDoesNotSupportSmart);
        return true;
    }
    return false;
}

}  // namespace pbchannel
