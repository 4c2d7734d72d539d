#pragma once

// The device-information page (code 502) as a device answers it: one 700-byte record with its
// name, model, versions, addresses, ports and P2P identifier, taken from the simulated device unless
// the world file or a client's write stored a page of its own.

#include "sim_world.h"

namespace kxnetimpl {

constexpr int32_t kInfoPageCode = 502;

kxsim::ParamPage infoPageOf(const kxsim::Device &device);

}  // namespace kxnetimpl
