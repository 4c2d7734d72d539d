// The kinds of device (the protocol a device is reached by, stored with each added device) and the
// hardware types a logged-in device reports. Both are scoped enums, so that no bare number passes
// for one: a number stored in the database or a file, or answered by a device, becomes a kind or a
// type through DeviceKind(n) / DeviceType(n), and is stored back as int(kind).
#pragma once

#include <cstdint>

enum class DeviceKind : int32_t {
    Own = 0,
    Hikvision = 1,
    Dahua = 2,
    Onvif = 3,
    None = 4,  // no device (a pane without a channel): served by no backend
};
constexpr int kDeviceKindCount = 4;  // the kinds a device can be stored with

// The hardware type of a logged-in device as it reports it; other recorders report other numbers,
// which are kept as they are.
enum class DeviceType : int32_t {
    Dvr = 0,
    Mvr = 1,
    Intel = 2,
    Nvr = 3,
    Ipc = 4,
    HybridDvr = 6,
};
