// Pieces shared by the playback jobs (remote, local, synchronous) and the played-time queries.
#pragma once

#include "sdkwrapper/sdk_wrapper.h"

#include <kxnet.h>
#include <kxplay.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace kxplayback {

// The status text of a player message (KXPLAY_MSG_...) for a job that reports the messages in
// reported; any other message reads "unknown error".
const char *playerMessageText(int message, std::initializer_list<int> reported);

// Microseconds since the epoch -> "YYYY-MM-DD hh:mm:ss" (UTC), rounded to whole seconds.
std::string microsecondsToText(uint64_t us);
// The same moment as a packed date-time.
KXNetDateTime microsecondsToSdkTime(uint64_t us);

// The player's zoom report as {"picture width", "picture height", "zoom left", "zoom top",
// "zoom width", "zoom height"}.
std::string zoomText(const KXPlayZoomInfo &zoom);
// That report handed to the caller's zoom callback; nothing when either is missing.
void reportZoom(const KXPlayZoomInfo *zoom, wrapper_text_callback callback, void *context);

// Speed play modes shared by local playback and the synchronous group ("normal" 1 ... "16 times
// faster" 19, no reverse); -1 for other texts.
int localOperationCode(const std::string &operationType);
// {"operation type": text} sent to a player as its play mode: 0 when the player took it; -1 for an
// unknown text or when the player refused; -3 unreadable JSON.
int playerPlayControl(KXPlayHandle player, const char *json);

// Player set-up shared by remote and local playback: window with the hardware-decode option, the
// overlay draw callback and the three extra callbacks (with the caller's context).
void setUpPlayerWindow(KXPlayHandle player, void *window, bool disableHardwareDecode);
void registerCallerCallbacks(KXPlayHandle player, void *context, void *drawCallback, void *callback1,
                             void *callback2, void *callback3);

}  // namespace kxplayback
