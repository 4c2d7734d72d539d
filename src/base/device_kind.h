// The kinds of device (the protocol a device is reached by, stored with each added device).
#pragma once

#include <cstdint>

enum DeviceKind : int32_t {
    kDeviceKindOwn = 0,
    kDeviceKindHikvision = 1,
    kDeviceKindDahua = 2,
    kDeviceKindOnvif = 3,
};
constexpr int kDeviceKindCount = 4;
