#pragma once

// Our own ONVIF library: the KXOnvif* functions the ONVIF device adapter calls. Like the network
// library it is backed by the simulated device world (devices whose protocol is "onvif").
// Handles are opaque pointers (null = failure); records are little-endian with natural alignment
// unless packed below; callbacks run on the library's threads except the parameter query
// callback, which runs on the calling thread before KXOnvifQueryParam returns. After a stop
// returns, no callback of that handle or preview runs.

#include "kxnet.h"

#include <cstddef>
#include <cstdint>

using KXOnvifHandle = void *;

using KXOnvifStatusCallback = void (*)(int32_t status, void *user);  // codes as KXNET_STATUS_*
using KXOnvifMessageCallback = void (*)(int32_t message, const void *data, int32_t length, void *user);
using KXOnvifFrameCallback = void (*)(const void *data, int32_t length, void *user);
using KXOnvifStreamStatusCallback = void (*)(int32_t status, void *user);  // codes as KXNET_STREAM_*
using KXOnvifResultCallback = void (*)(const void *record, void *user);
// The record a search callback is given is the first part of a KXOnvifFoundDevice (below).
using KXOnvifSearchCallback = int32_t (*)(const KXNetFoundDevice *device, void *context);

// A status of the library's own beside the KXNET_STATUS_* codes: the device asks for the password in
// clear (HTTP Basic without encryption); nothing was sent and the session ended.
enum : int32_t { KXONVIF_STATUS_CLEAR_PASSWORD_REFUSED = 170 };

// A stream status of the library's own beside the KXNET_STREAM_* codes: the camera's RTSP asks for
// the password in clear (Basic only); nothing was sent and the stream is not opened again.
enum : int32_t { KXONVIF_STREAM_CLEAR_PASSWORD_REFUSED = 370 };

// Message codes delivered through the message callback.
enum : int32_t { KXONVIF_MSG_MOTION_ALARM = 191 };  // 616-byte alarm record, status at 4, time at 8

// Parameter page codes.
enum : int32_t {
    KXONVIF_PAGE_BASE = 502,
    KXONVIF_PAGE_LIVE = 573,
    KXONVIF_PAGE_UPGRADE = 331,
    KXONVIF_PAGE_NETWORK = 511,
    KXONVIF_PAGE_GENERAL = 524,
    KXONVIF_PAGE_RESTORE = 521,
    KXONVIF_PAGE_REBOOT = 303,
    KXONVIF_PAGE_IMAGE = 508,  // picture settings of a channel (the camera's imaging service)
};

// PTZ commands (the same numbers as the network library's).
enum : int32_t {
    KXONVIF_PTZ_UP = 1,
    KXONVIF_PTZ_DOWN = 2,
    KXONVIF_PTZ_LEFT = 3,
    KXONVIF_PTZ_RIGHT = 4,
    KXONVIF_PTZ_ZOOM_IN = 11,
    KXONVIF_PTZ_ZOOM_OUT = 12,
    KXONVIF_PTZ_CRUISE = 51,
    KXONVIF_PTZ_PRESET_SET = 91,
    KXONVIF_PTZ_PRESET_CLEAR = 92,
    KXONVIF_PTZ_PRESET_CALL = 93,
};

struct KXOnvifLoginInfo {
    const char *address;                     // 0
    int32_t mediaPort;                       // 8
    int32_t zero0;                           // 12
    const char *user;                        // 16
    const char *password;                    // 24
    uint64_t zero1;                          // 32
    int32_t zero2;                           // 40
    int32_t zero3;                           // 44
    void *userPointer;                       // 48
    int32_t messageEnabled;                  // 56: 1
    int32_t pad0;                            // 60
    KXOnvifMessageCallback messageCallback;  // 64
    int32_t statusEnabled;                   // 72: 1
    int32_t pad1;                            // 76
    KXOnvifStatusCallback statusCallback;    // 80
};
static_assert(sizeof(KXOnvifLoginInfo) == 88, "onvif start record");
static_assert(offsetof(KXOnvifLoginInfo, userPointer) == 48 &&
                  offsetof(KXOnvifLoginInfo, messageCallback) == 64 &&
                  offsetof(KXOnvifLoginInfo, statusCallback) == 80,
              "onvif start record");

#pragma pack(push, 4)
struct KXOnvifCaptureParam {
    int32_t channel;     // 0
    int32_t pad0;        // 4
    uint64_t zero0;      // 8
    char fileName[260];  // 16
    uint64_t value8;     // 276: 8
};
#pragma pack(pop)
static_assert(sizeof(KXOnvifCaptureParam) == 284 && offsetof(KXOnvifCaptureParam, value8) == 276,
              "onvif capture record");

struct KXOnvifPreviewParam {
    int32_t channel;                             // 0
    uint8_t streamType;                          // 4: 0 main, 1 sub, 2 mobile
    uint8_t pad0[3];                             // 5
    int32_t zero0;                               // 8
    int32_t autoConnect;                         // 12
    KXOnvifFrameCallback frameCallback;          // 16
    void *userPointer;                           // 24
    void *window;                                // 32
    int32_t zero1;                               // 40
    int32_t pad1;                                // 44
    KXOnvifStreamStatusCallback statusCallback;  // 48
};
static_assert(sizeof(KXOnvifPreviewParam) == 56 && offsetof(KXOnvifPreviewParam, statusCallback) == 48,
              "onvif preview record");

struct KXOnvifPtzParam {
    int32_t value0;  // 0: channel
    int32_t value1;  // 4: stop flag / preset index + 1
    int32_t value2;  // 8: speed / 1
    int32_t value3;  // 12: cruise time
    int32_t value4;  // 16: cruise speed
};
static_assert(sizeof(KXOnvifPtzParam) == 20, "onvif ptz record");

struct KXOnvifSearchParam {
    KXOnvifSearchCallback callback;  // 0: once per device, then once with null
    void *context;                   // 8
    uint64_t zero;                   // 16
};
static_assert(sizeof(KXOnvifSearchParam) == 24, "onvif search record");

// A found ONVIF device: the found-device record, then the whole address of its device service and
// its endpoint reference, as its probe match named them (empty for a device of the simulated world
// served in-process). Several devices behind one address and port (an encoder or a gateway) differ
// only in these. A login reaches a device at such an address when its start record's address is
// that whole "http://" address.
struct KXOnvifFoundDevice {
    KXNetFoundDevice device;      // 0
    char serviceAddress[256];     // 360
    char endpointReference[128];  // 616
};
static_assert(sizeof(KXOnvifFoundDevice) == 744 && offsetof(KXOnvifFoundDevice, serviceAddress) == 360,
              "onvif found device record");

// Parameter requests.
struct KXOnvifQueryRequest {                   // callback query (502, 573, 331)
    int32_t pageCode;                          // 0
    uint8_t zero0[20];                         // 4
    KXOnvifResultCallback deviceInfoCallback;  // 24 (502)
    uint64_t zero1;                            // 32
    KXOnvifResultCallback paramCallback;       // 40 (573, 331)
    void *userPointer;                         // 48
};
static_assert(sizeof(KXOnvifQueryRequest) == 56 && offsetof(KXOnvifQueryRequest, paramCallback) == 40,
              "onvif query record");

struct KXOnvifQueryExRequest {  // extended query (511, 524)
    int32_t pageCode;           // 0
    uint8_t zero0[12];          // 4
    void *answer;               // 16
    int32_t answerSize;         // 24
    int32_t pad;                // 28
};
static_assert(sizeof(KXOnvifQueryExRequest) == 32, "onvif extended query record");

struct KXOnvifSetRequest {
    int32_t pageCode;           // 0
    int32_t zero0;              // 4
    const void *networkRecord;  // 8 (511; for 524 the date-and-time record, for 508 the picture record)
    const void *osdRecord;      // 16 (573)
};
static_assert(sizeof(KXOnvifSetRequest) == 24, "onvif set record");

// Page records. The first 32-bit value of the device-information, OSD and upgrade records is the
// record length.
constexpr size_t kKXOnvifDeviceInfoSize = 700;  // 4 DeviceName, 81 MacAddr, 117 SoftwareVer,
                                                // 153 HardwareVer, 225 IpAddr, 252 WebPort (u32),
                                                // 517 SerialNumberEX
constexpr size_t kKXOnvifOsdSize = 1696;        // 8/10 ChnNamePos, 12/14 DateTimePos (u16), 16 ChnName[32],
                                                // 56 ShowChnNameFlag, 57 ShowDateTimeFlag, 58 date/time mode
constexpr size_t kKXOnvifUpgradeSize = 280;     // 8 UploadDelay, 16 ExpectedDownTime (u64), 24 url
constexpr size_t kKXOnvifNetworkSize = 460;     // 4 IPAddr, 8 NetMask, 12 GateWay (4 bytes), 16 Port,
                                                // 20 WebPort (u32), 24 NetworkMode, 28 dns1, 268 EnableDHCP
// Picture record (code 508): 0 channel (i32, given by the caller of the query), 4 the values the
// camera offers (bits: 1 brightness, 2 contrast, 4 saturation, 8 sharpness; a set changes only
// those named), 8 brightness, 9 contrast, 10 saturation, 11 sharpness (0..255 over the camera's
// own range of each).
constexpr size_t kKXOnvifImageSize = 16;
enum : uint8_t {
    KXONVIF_IMAGE_BRIGHTNESS = 1,
    KXONVIF_IMAGE_CONTRAST = 2,
    KXONVIF_IMAGE_SATURATION = 4,
    KXONVIF_IMAGE_SHARPNESS = 8,
};
constexpr size_t kKXOnvifGeneralSize = 128;  // 0 TimeZone[16], 16 DateTimeType, 17 DaylightSavings,
                                             // 18 SyncTime (i16), 20 Year (i32), 24 Month, 25 Day,
// 26 Hour, 27 Second, 28 Minute, 30 HostMode, 32 NTPServer[64]

extern "C" {
int32_t KXOnvifInit();
int32_t KXOnvifRelease();
KXOnvifHandle KXOnvifConnectionStart(const KXOnvifLoginInfo *info);
int32_t KXOnvifConnectionStop(KXOnvifHandle *connection);
// Non-zero and caps[0] = firmware upgrade supported, caps[1] = OSD supported; 0 without connection.
int32_t KXOnvifGetServices(KXOnvifHandle connection, uint8_t *caps);
// Capture identifier (non-zero), 0 on failure; the JPEG is written to the file name.
uint32_t KXOnvifAsyncCapture(KXOnvifHandle connection, const KXOnvifCaptureParam *param);
// 1 on success.
int32_t KXOnvifQueryParam(KXOnvifHandle connection, const KXOnvifQueryRequest *request);
int32_t KXOnvifQueryParamEx(KXOnvifHandle connection, const KXOnvifQueryExRequest *request);
int32_t KXOnvifSetParam(KXOnvifHandle connection, const KXOnvifSetRequest *request);
// Preview identifier (non-zero), 0 on failure. Frames as the network library's.
uint32_t KXOnvifStartPreview(KXOnvifHandle connection, const KXOnvifPreviewParam *param);
int32_t KXOnvifStopPreview(KXOnvifHandle connection, uint32_t preview);
// Non-zero on success.
int32_t KXOnvifPTZControl(KXOnvifHandle connection, int32_t command, const KXOnvifPtzParam *param);
KXOnvifHandle KXOnvifSearchDevStart(const KXOnvifSearchParam *param);
int32_t KXOnvifSearchDevStop(KXOnvifHandle *search);
}
