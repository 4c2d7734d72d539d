#pragma once

// The feature pages a device answers from its own facts when the world file stores none:
// the privacy masks (509), motion detection (516), abnormal events (517), alarm inputs
// of a recorder and a camera (518, 531), recording settings and schedule (519, 520), automatic maintenance
// (525), audio (581), picture tuning (587), channel information (701), the alarm schedule (716), the HTTP
// alarm push (804), a recorder's monitor output (807) and zero-channel stream (601), the audio alarm
// (861), the analytics rules (566, 703, 705) and face detection (706). A client's write stores the
// page as written, which is then answered instead.

#include "sim_world.h"

namespace kxnetimpl {

// The page of that code built from the device; false for a page the device does not build.
bool featurePageOf(const kxsim::Device &device, int32_t code, kxsim::ParamPage *page);

}  // namespace kxnetimpl
