#pragma once

// Inside of the Hikvision library stand-ins: the logins, the table of ports and handles shared by
// the network and player functions, and the device facts both read from the simulated world.

#include "hiknet.h"
#include "hikplay.h"
#include "kxplay.h"
#include "sim_worker.h"
#include "vendor_sim_entries.h"
#include "world_control.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace hikimpl {

// First SDK channel numbers of analog and IP channels on every simulated device.
constexpr int kFirstAnalog = 1;
constexpr int kFirstIp = 33;

void setLastError(uint32_t code);

// A login of the network library.
struct Login {
    int32_t id = 0;
    QString deviceId;
    kxsim::Account account;
    int analog = 0;    // A
    int channels = 0;  // A + D
};
bool loginOf(int32_t userId, Login *out);
// The world's channel index of an SDK channel number; -1 when the device has no such channel.
int channelIndex(const Login &login, int32_t sdkChannel);
// The SDK channel number of a world channel index.
int32_t sdkChannelOf(const Login &login, int index);

// The shared table of ports and handles: a player port, a live stream, a remote playback or a
// download. Its number is the handle and the port.
using vendorsim::Entry;
vendorsim::EntryTable &table();
// Adds an entry under the lowest free number (0 .. kHikPlayMaxPorts - 1); -1 when none is free.
int32_t addEntry(const std::shared_ptr<Entry> &entry);
std::shared_ptr<Entry> entry(int32_t handle);
template <class T>
std::shared_ptr<T> entryAs(int32_t handle)
{
    return table().getAs<T>(handle);
}
// Takes the entry out of the table and stops it; false for an unknown handle.
bool removeEntry(int32_t handle);

// A world time (ms since the epoch, UTC) of a record time, and back.
int64_t timeMs(const HikTime &t, bool *ok);
HikTime hikTime(int64_t ms);

using vendorsim::pictureOf;
using vendorsim::playModeOfStep;

}  // namespace hikimpl
