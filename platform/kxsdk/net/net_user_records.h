#pragma once

// The device's user-account page as a device keeps it: one 48-byte leading record and one 272-byte
// record per account (the first the administrator), tied to the accounts of the simulated world so
// that a password the client writes there is the one the next login must give.

#include "sim_world.h"

namespace kxnetimpl {

constexpr int32_t kUserPageCode = 505;

// The page built from the device's accounts.
kxsim::ParamPage userPageOf(const kxsim::Device &device);
// The passwords a written page changed reach the accounts it names.
void applyUserPage(kxsim::Device &device, const kxsim::ParamPage &page);

}  // namespace kxnetimpl
