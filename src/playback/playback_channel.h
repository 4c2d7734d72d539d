// The playback page's questions about a tree channel: the logged-in user's rights on it, its
// device's SDK kind, the names of files saved from it, and whether its device plays through a
// relay server with a time limit, and whether it offers smart search.
#pragma once

#include "base/device_kind.h"
#include "files/media_file_names.h"

class DeviceIteminfo;
class kxChannelData;

namespace pbchannel {

enum class Right { Playback, Download, Capture, Record, LocalPlayback };

// False without a logged-in user's rights or without a channel.
bool may(const kxChannelData *channel, Right right);
// 0 our own SDK, 1 Hikvision, 2 Dahua, 3 ONVIF; 4 when the channel or its device is missing.
DeviceKind deviceKind(const kxChannelData *channel);
// Whether the channel's device is one the player renders itself (our own SDK and ONVIF).
bool usesOwnPlayer(const kxChannelData *channel);
MediaChannel mediaChannel(const kxChannelData *channel);
// Devices reached through the relay server play at most five minutes at a time.
bool relayLimited(const DeviceIteminfo *device);
// Whether the channel's device refuses a smart (motion) search: a camera, or a recorder without the
// capability; the refusal is shown as a notice.
bool smartSearchRefused(const kxChannelData *channel);

}  // namespace pbchannel
