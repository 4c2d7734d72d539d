// The records and callbacks that pass between the device layer and every SDK behind the vendor
// switch: our own SDK's wrapper and the Hikvision, Dahua and ONVIF adapters. They sit below both,
// so that the adapters need nothing of the device layer.
#pragma once

#include <cstdint>

// The SDK session object of one device, and the handle of one instance (stream, job) of it; both
// opaque to everything above the backend that made them.
using VendorSession = void *;
using VendorInstance = void *;

// An instance handle kept for later, with the serial of the instance it named when it was kept: a
// new instance at the address of a deleted one is not taken for it.
struct VendorJob {
    VendorInstance instance = nullptr;
    uint64_t serial = 0;
    explicit operator bool() const { return instance != nullptr; }
};

typedef void (*DevTextCallback)(const char *text, void *user);
typedef void (*DevAlarmMessageCallback)(const char *name, const char *text, void *user);
typedef void (*DevBinaryAlarmCallback)(uint16_t code, const char *bytes, int count, void *user);
typedef void (*DevCodeTextCallback)(int code, const char *text, void *user);
// (player, user): overlay drawing while a stream renders.
typedef void (*DevDrawCallback)(void *player, void *user);
// A JPEG picture of the decoded video of a live stream (see VendorStreamParams::pictureCallback) and
// the time of its frame, microseconds since the epoch.
typedef void (*DevPictureCallback)(const unsigned char *data, int length, int64_t timeUs, void *user);
// (bytes, count, report information, user): face alarm records.
typedef void (*DevFaceReportCallback)(const char *bytes, int count, const char *info, void *user);
// (bytes, count, user, the library's request value): face parameter replies.
typedef void (*DevFaceParamCallback)(const char *bytes, int count, void *user, int extra);
// (result JSON or null once at the end, user, two end values): LAN search results.
typedef void (*DevSearchCallback)(const char *text, void *user, int value1, int value2);
// Asynchronous JSON parameter replies: (reply, length, user) of a query, and (request handle,
// reply, length, user) of a set.
typedef void (*DevAsyncQueryCallback)(const char *reply, int32_t length, void *user);
typedef void (*DevAsyncSetCallback)(uint32_t request, const char *reply, int32_t length, void *user);

struct VendorLoginParams {
    VendorSession session = nullptr;
    const char *json = nullptr;
    DevTextCallback statusCallback = nullptr;
    DevAlarmMessageCallback alarmMessageCallback = nullptr;
    DevBinaryAlarmCallback binaryAlarmCallback = nullptr;
    void *user = nullptr;
    uint8_t reserved[256] = {};
};

// Live stream (all fields) and remote playback (up to drawCallback).
struct VendorStreamParams {
    VendorSession session = nullptr;
    const char *json = nullptr;
    uintptr_t window = 0;
    DevTextCallback statusCallback = nullptr;
    void *user = nullptr;
    DevDrawCallback drawCallback = nullptr;
    void *reserved = nullptr;
    const void *pictureData = nullptr;
    int32_t pictureLength = 0;
    // Live streams: JPEG pictures of the decoded video instead of a window (at most five per second).
    DevPictureCallback pictureCallback = nullptr;
};

struct VendorFaceParams {
    VendorSession session = nullptr;
    DevFaceReportCallback reportCallback = nullptr;
    DevFaceParamCallback paramCallback = nullptr;
    DevTextCallback textCallback = nullptr;
    void *user = nullptr;
};

constexpr int kMaxSyncPlaybackMembers = 16;
struct VendorSyncParams {
    VendorInstance members[kMaxSyncPlaybackMembers] = {};
    int32_t memberCount = 0;
    DevTextCallback statusCallback = nullptr;
    void *user = nullptr;
};

struct VendorLocalParams {
    const char *json = nullptr;
    uintptr_t window = 0;
    DevTextCallback statusCallback = nullptr;
    void *user = nullptr;
    DevDrawCallback drawCallback = nullptr;
};

// Simple command record: command code, parameter, optional data.
struct VendorSimpleCommand {
    int32_t code = 0;
    int32_t parameter = 0;
    void *data = nullptr;
    int32_t length = 0;
    uint8_t reserved[260] = {};
};

// Asynchronous JSON parameter request; the device layer writes 429 into code. replyCallback is a
// DevAsyncQueryCallback for queries and a DevAsyncSetCallback for sets.
struct AsyncParamRequest {
    int32_t code = 0;
    const char *json = nullptr;
    int32_t length = 0;
    void (*replyCallback)() = nullptr;
    void *user = nullptr;
    uint8_t reserved[32] = {};
};

// Times of the first and last frame of a finished local recording.
struct VendorRecordInfo {
    uint64_t first = 0;
    uint64_t second = 0;
    uint8_t reserved[48] = {};
};

// Overlay colour, components 0..1.
struct DevColor {
    float red = 0;
    float green = 0;
    float blue = 0;
};
// Overlay shape in fractions of the picture: a rectangle (left, top, right, bottom), a line (x1,
// y1, x2, y2), a circle (centre x, centre y, radius) or a text (x, base line; text).
struct DevShape {
    float a = 0;
    float b = 0;
    float c = 0;
    float d = 0;
    const char *text = nullptr;
};
