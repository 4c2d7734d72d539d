#pragma once

// Inside of the Dahua library stand-ins: the logins, the handle tables of the network and player
// functions, and the device facts both read from the simulated world.

#include "dhnet.h"
#include "dhplay.h"
#include "vendor_sim_entries.h"
#include "world_control.h"

#include <QString>

#include <memory>

namespace dhimpl {

void setLastError(uint32_t code);

inline int32_t answerOf(bool ok)
{
    return ok ? DH_TRUE : DH_FALSE;
}

// A login of the network library.
struct Login {
    int64_t id = 0;
    QString deviceId;
    kxsim::Account account;
    int channels = 0;
    int recordStream = 0;  // DH_MODE_RECORD_STREAM: 0 or 1 main, 2 sub
};
bool loginOf(int64_t login, Login *out);
void setRecordStream(int64_t login, int value);
// The login's channel index of an SDK channel number (0-based); -1 when there is no such channel.
int channelIndex(const Login &login, int32_t channel);

// Live streams, playbacks, downloads, searches: a network handle is its entry number + 1.
vendorsim::EntryTable &netTable();
int64_t addNetEntry(const std::shared_ptr<vendorsim::Entry> &entry);
template <class T>
std::shared_ptr<T> netEntry(int64_t handle)
{
    if (handle <= 0 || handle > netTable().size())
        return nullptr;
    return netTable().getAs<T>(int32_t(handle - 1));
}
bool removeNetEntry(int64_t handle);

// A world time (ms since the epoch, UTC) of a record time, and back.
bool timeMs(const DhTime &t, int64_t *ms);
DhTime dhTime(int64_t ms);

}  // namespace dhimpl
