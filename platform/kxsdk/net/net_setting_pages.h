#pragma once

// The setting pages a device answers from its own facts when the world file stores none: the
// network (511, with its IPv6 record 600 and RTSP ports 548), the clock (524), the e-mail account (514),
// 802.1X (819), the encoding of the main and sub streams (570, 571), the colours (508), the disks (503) and
// the IP channels of a recorder (530). A client's write stores the page as written, which is then answered
// instead.

#include "sim_world.h"

namespace kxnetimpl {

// The bit rates of a stream's "Bitrate" index, in kbit/s (the device's own table).
extern const int kBitrateTable[16];

// The page of that code built from the device; false for a page the device does not build.
bool settingPageOf(const kxsim::Device &device, int32_t code, kxsim::ParamPage *page);

}  // namespace kxnetimpl
