#pragma once

// Our own network library: the KXNet* functions that the device SDK JSON wrapper calls to reach
// devices of our own family. Behind it runs the simulated device world (platform/sim), so every
// call below talks to simulated devices over in-process channels (and, for P2P tunnels, a local
// TCP port on 127.0.0.1).
//
// Conventions of this library:
// - Handles are opaque pointers; null means failure. Stop functions take the address of the
//   handle and clear it.
// - Records are little-endian with natural alignment (pointers 8 bytes); the sizes and offsets
//   are fixed by static_asserts below. Records are zero-filled by the caller before use; fields
//   not named are zero.
// - Callbacks run on the library's own threads unless a function says otherwise (parameter
//   queries call back on the calling thread before they return).
// - Every stop is synchronous: once a stop (or KXNetConnectionStop) returns, no callback of that
//   handle runs any more, and none is running.

#include <cstddef>
#include <cstdint>

using KXNetHandle = void *;

// ---------------------------------------------------------------------------------------------
// Shared types

// Packed date-time of the library: year, month 1-12, day, hour, minute, second, one zero byte.
struct KXNetDateTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t reserved;
};
static_assert(sizeof(KXNetDateTime) == 8, "date-time layout");

// Connection status codes (status callbacks of KXNetConnectionStartV1).
enum : int32_t {
    KXNET_STATUS_CONNECTING = 0,
    KXNET_STATUS_CLOSE = 2,            // connection lost
    KXNET_STATUS_CLOSE_BY_DEVICE = 3,  // the device closed the session
    KXNET_STATUS_CLOSE_TIMEOUT = 4,    // the address did not answer
    KXNET_STATUS_LOGIN_SUCCESS = 101,
    KXNET_STATUS_USER_LOGINED = 102,
    KXNET_STATUS_USER_ERROR = 103,
    KXNET_STATUS_PASSWORD_ERROR = 104,
    KXNET_STATUS_NO_RIGHT = 106,
    KXNET_STATUS_IP_FILTER = 107,
    KXNET_STATUS_MAX_USER = 108,
    KXNET_STATUS_USER_DISABLED = 110,
    KXNET_STATUS_FORCE_CHANGE_PASSWORD = 111,
    KXNET_STATUS_FORCE_CLOSE_BROWSER = 112,
    KXNET_STATUS_FORBIDDEN_IP = 113,
    KXNET_STATUS_P2P_MODE = 121,
    KXNET_STATUS_RELAY_MODE = 122,
    KXNET_STATUS_LAN_MODE = 127,
    KXNET_STATUS_REMOTE_LOGIN_SUCCESS = 151,
    KXNET_STATUS_REMOTE_LOGIN_SUCCESS_RELAY = 152,
    KXNET_STATUS_LOGIN_FAILED_OR_BLOCK = 153,
};

// Live stream status codes (preview stream status callback).
enum : int32_t {
    KXNET_STREAM_START_OPEN = 201,
    KXNET_STREAM_OPEN_SUCCESS = 202,
    KXNET_STREAM_OPEN_FAILED = 203,
    KXNET_STREAM_CLOSED = 204,
    KXNET_STREAM_MAX_PREVIEW = 208,
    KXNET_STREAM_FRAME_ARRIVED = 209,
    KXNET_STREAM_DEVICE_PLAYBACK = 306,
    KXNET_STREAM_NO_BANDWIDTH = 308,
    KXNET_STREAM_NO_AUTHORITY = 309,
    KXNET_STREAM_ACTIVE_FAILED = 323,
    KXNET_STREAM_4K_FRAME = 326,
};

// Network playback status codes (record play status callback).
enum : int32_t {
    KXNET_PLAYBACK_CLOSED = 300,
    KXNET_PLAYBACK_NO_DATA = 301,
    KXNET_PLAYBACK_END = 302,
    KXNET_PLAYBACK_START_OPEN = 303,
    KXNET_PLAYBACK_OPEN_SUCCESS = 304,
    KXNET_PLAYBACK_OPEN_FAILED = 305,
    KXNET_PLAYBACK_DEVICE_PLAYBACK = 306,
    KXNET_PLAYBACK_HDD_FORMAT = 307,
    KXNET_PLAYBACK_NO_BANDWIDTH = 308,
    KXNET_PLAYBACK_IFRAME_END = 309,
    KXNET_PLAYBACK_NO_AUTHORITY = 310,
    KXNET_PLAYBACK_MODIFY_HDD = 311,
    KXNET_PLAYBACK_ACTIVE_FAILED = 323,
    KXNET_PLAYBACK_FRAME_ARRIVED = 324,
    KXNET_PLAYBACK_MAX_NUMBER = 325,
};

// Download status codes (download status callback, with a percent).
enum : int32_t {
    KXNET_DOWNLOAD_CLOSE = 290,
    KXNET_DOWNLOAD_OK = 291,
    KXNET_DOWNLOAD_NO_FILE = 292,
    KXNET_DOWNLOAD_FILE_ERROR = 294,
    KXNET_DOWNLOAD_PERCENT = 295,
    KXNET_DOWNLOAD_NO_AUTHORITY = 310,
};

// Talk status codes.
enum : int32_t { KXNET_TALK_CLOSE = 350 };

// Upgrade progress codes (value: percent for 394, address of KXNetIpcUpgradeResult for 402).
enum : int32_t {
    KXNET_UPGRADE_CLOSE = 390,
    KXNET_UPGRADE_OK = 391,
    KXNET_UPGRADE_READ_FILE_ERROR = 392,
    KXNET_UPGRADE_INVALID_FILE = 393,
    KXNET_UPGRADE_PERCENT = 394,
    KXNET_UPGRADE_VERSION_ERROR = 395,
    KXNET_UPGRADE_UPGRADING = 396,
    KXNET_UPGRADE_VERSION_SAME = 397,
    KXNET_UPGRADE_LANGUAGE_ERROR = 398,
    KXNET_UPGRADE_USER_INTERFACE = 399,
    KXNET_UPGRADE_IPC_RESULT = 402,
    KXNET_UPGRADE_WRITE_FLASH = 764,
};

// P2P tunnel status codes.
enum : int32_t { KXNET_TUNNEL_CONNECTING = 0, KXNET_TUNNEL_CLOSE = 2, KXNET_TUNNEL_SUCCESS = 101 };

// Device message types delivered through the message callback of a connection. Binary payload
// layouts are those the wrapper's status translation reads; 65500 to 65502 carry JSON texts.
enum : int32_t {
    KXNET_MSG_LOGIN_FORBID_IP = 113,
    KXNET_MSG_CHARGE_POWER = 184,
    KXNET_MSG_POWER_CHANGE = 185,
    KXNET_MSG_PIR_ALARM = 187,
    KXNET_MSG_VLOSS_ALARM = 189,
    KXNET_MSG_DEV_STAT_REPORT = 190,
    KXNET_MSG_MOTION_ALARM = 191,
    KXNET_MSG_IO_ALARM = 192,
    KXNET_MSG_FTP_UPGRADE_ALARM = 203,
    KXNET_MSG_VIDEO_HIDE_ALARM = 207,
    KXNET_MSG_RECORD_STATUS_REPORT = 212,
    KXNET_MSG_HDD_STATUS_REPORT = 213,
    KXNET_MSG_PEA_ALARM = 215,
    KXNET_MSG_OSC_ALARM = 216,
    KXNET_MSG_PEA_AREA_ALARM = 218,
    KXNET_MSG_ALARM_INT_MANAGE = 251,
    KXNET_MSG_FISHEYE_STAT = 252,
    KXNET_MSG_PTZ_STAT = 253,
    KXNET_MSG_CH_NAME_CHANGE = 255,
    KXNET_MSG_DEV_NAME_CHANGE = 256,
    KXNET_MSG_PARAM_CHANGE_REPORT = 257,
    KXNET_MSG_PREVIEW_CHANGE_REPORT = 258,
    KXNET_MSG_CH_MODE_REPORT = 259,
    KXNET_MSG_SOUND_ALARM = 272,
    KXNET_MSG_AUDIO_REPORT = 274,
    KXNET_MSG_PREVIEW_COVERT = 279,
    KXNET_MSG_PWD_CHANGE = 285,
    KXNET_MSG_CUSTOM_REPORT = 286,
    KXNET_MSG_ALARM_JSON = 287,
    KXNET_MSG_DEV_ALL_STATUS = 610,
    KXNET_MSG_REMOTE_CH_STATUS = 611,
    KXNET_MSG_INTELLIGENT_STATUS = 612,
    KXNET_MSG_INTELLIGENT_STATUS2 = 613,
    KXNET_MSG_GET_REMOTE_PARAM = 615,
    KXNET_MSG_JSON_DEVICE = 65500,
    KXNET_MSG_JSON_CHANNELS = 65501,
    KXNET_MSG_JSON_ALARMS = 65502,
};

// Simple command codes.
enum : int32_t {
    KXNET_CMD_STATUS = 890,          // main code of the status requests
    KXNET_CMD_DEV_ALL_STATUS = 610,  // sub code: answer message 610
    KXNET_CMD_CH_STATUS = 611,       // sub code: answer message 611
    KXNET_CMD_UPGRADE_INFO = 615,    // sub code: answer message 615 (firmware versions, HTTP upgrade)
};

// Parameter query answers.
enum : int32_t { KXNET_PARAM_FAIL = 0, KXNET_PARAM_OK = 1, KXNET_PARAM_NO_RIGHT = 2 };
enum : int32_t { KXNET_DEFAULT_PARAM_CODE = 217 };
enum : int32_t { KXNET_JSON_PAGE = 429 };

// Device kinds (bits 40 to 43 of the 64-bit device type).
enum : int32_t { KXNET_DEVTYPE_NVR = 3, KXNET_DEVTYPE_IPC = 4, KXNET_DEVTYPE_HYBRID = 6 };

// ---------------------------------------------------------------------------------------------
// Callback types

using KXNetStatusCallback = void (*)(int32_t status, void *context);
using KXNetStatusExCallback = void (*)(int32_t status, const char *deviceJson, const char *channelJson,
                                       void *context);
using KXNetMessageCallback = void (*)(int32_t type, const void *data, int32_t length, void *context);
using KXNetFrameCallback = void (*)(const void *data, int32_t length, void *context);
using KXNetTextCallback = void (*)(const char *text, void *context);
// Answers 1 when the data was taken, 0 when not (the library then holds the data back until
// KXNetReqRecordData is called for the stream).
using KXNetRecordDataCallback = int32_t (*)(const void *data, int32_t length, void *context);
using KXNetPassThroughCallback = void (*)(void *pointer, void *context);
using KXNetDownloadStatusCallback = void (*)(int32_t status, int32_t percent, int32_t extra, void *context);
using KXNetProgressCallback = void (*)(int32_t status, intptr_t value, void *context);
using KXNetP2PProcessCallback = void (*)(const char *text, void *context);

// ---------------------------------------------------------------------------------------------
// Process

extern "C" {
int32_t KXNetInit();
int32_t KXNetRelease();
int32_t KXNetInitWJ2PPath(const char *directory);
void KXNetRegisterP2PProcessCallback(KXNetP2PProcessCallback callback, void *context);
}

struct KXNetP2PServerInfo {
    char mainServer[128];   // 0
    int32_t mainPort;       // 128
    char subServer[128];    // 132
    int32_t subPort;        // 260
    uint8_t edition;        // 264: 9 for the one edition with its own servers
    uint8_t region;         // 265: 1 for the US region
    uint8_t reserved[254];  // 266
};
static_assert(sizeof(KXNetP2PServerInfo) == 520, "p2p server record");
static_assert(offsetof(KXNetP2PServerInfo, subServer) == 132 &&
                  offsetof(KXNetP2PServerInfo, subPort) == 260 &&
                  offsetof(KXNetP2PServerInfo, edition) == 264,
              "p2p server record");

extern "C" int32_t KXNetInitP2PServerInfo(const KXNetP2PServerInfo *info);

// ---------------------------------------------------------------------------------------------
// Connection

struct KXNetLoginInfo {
    const char *address;                     // 0: address or P2P identifier
    int32_t mediaPort;                       // 8
    int32_t pad0;                            // 12
    const char *user;                        // 16
    const char *password;                    // 24
    void *reserved0;                         // 32
    int32_t reserved1;                       // 40
    int32_t pad1;                            // 44
    void *context;                           // 48: handed back to every callback
    int32_t messageEnabled;                  // 56: 1
    int32_t pad2;                            // 60
    KXNetMessageCallback messageCallback;    // 64
    int32_t statusEnabled;                   // 72: 1
    int32_t pad3;                            // 76
    KXNetStatusCallback statusCallback;      // 80
    int32_t p2pType;                         // 88
    int32_t pad4;                            // 92
    const char *ddnsServer;                  // 96: null when none
    uint8_t pad5[2];                         // 104
    uint8_t oemType;                         // 106
    uint8_t pad6[5];                         // 107
    KXNetStatusExCallback statusExCallback;  // 112
    uint8_t reserved[256];                   // 120
};
static_assert(sizeof(KXNetLoginInfo) == 376, "login record");
static_assert(offsetof(KXNetLoginInfo, context) == 48 && offsetof(KXNetLoginInfo, messageCallback) == 64 &&
                  offsetof(KXNetLoginInfo, statusCallback) == 80 && offsetof(KXNetLoginInfo, p2pType) == 88 &&
                  offsetof(KXNetLoginInfo, ddnsServer) == 96 && offsetof(KXNetLoginInfo, oemType) == 106 &&
                  offsetof(KXNetLoginInfo, statusExCallback) == 112,
              "login record");

// Device information record, 1232 bytes. The wrapper reads it through a table of field
// descriptors; the offsets the library itself fills are named here.
struct KXNetDeviceInfo {
    uint8_t data[1232];
};
namespace kxnet_devinfo {
constexpr size_t kDeviceType = 0;             // uint64, kind in bits 40..43
constexpr size_t kDevVer = 8;                 // text 36
constexpr size_t kDeviceName = 44;            // text 36
constexpr size_t kMacAddr = 80;               // text 36
constexpr size_t kDeviceId = 116;             // uint32
constexpr size_t kUserSetRight = 120;         // uint32
constexpr size_t kPreviewChannel = 124;       // uint32 channel bits 0..31
constexpr size_t kPlayBackChannel = 128;      // uint32
constexpr size_t kBackupChannel = 132;        // uint32
constexpr size_t kPtzControlChannel = 136;    // uint32
constexpr size_t kUserPreview = 140;          // 4 bytes: preview, playback, backup, PTZ
constexpr size_t kUserKey = 160;              // uint32
constexpr size_t kTotalFps = 164;             // uint16
constexpr size_t kChannelNum = 166;           // uint8
constexpr size_t kVideoFormat = 167;          // uint8
constexpr size_t kAlarmInNum = 168;           // uint8
constexpr size_t kAlarmOutNum = 169;          // uint8
constexpr size_t kIsAdmin = 173;              // uint8
constexpr size_t kAudioNum = 174;             // uint8
constexpr size_t kDualtalkShowTag = 185;      // uint8
constexpr size_t kProductName = 192;          // text 24
constexpr size_t kFlags228 = 228;             // bit 3 c32PasswordFlag (32-byte passwords)
constexpr size_t kFlags229 = 229;             // bit 1 PtzHiddenFlag
constexpr size_t kFlags230 = 230;             // bit 6 IntelligentAnalysis
constexpr size_t kFlags232 = 232;             // bit 1 PtzSupported
constexpr size_t kUiType = 234;               // uint8
constexpr size_t kAnalogChNum = 245;          // uint8
constexpr size_t kFlags247 = 247;             // bit 2 GetAlarmChns
constexpr size_t kP2pId = 248;                // text 34
constexpr size_t kFastPlaybackKind = 282;     // uint8
constexpr size_t kRemoteSearchLogFlag = 286;  // uint8: the device offers its log
constexpr size_t kPreviewChannelEx = 288;     // 8 x uint32
constexpr size_t kPlayBackChannelEx = 320;    // 8 x uint32
constexpr size_t kBackupChannelEx = 352;      // 8 x uint32
constexpr size_t kPtzControlChannelEx = 384;  // 8 x uint32
constexpr size_t kPageControl = 416;          // uint32
constexpr size_t kIsFishEye = 420;            // uint8
constexpr size_t kPageControl2 = 432;         // uint32, bit 6 mobile stream
constexpr size_t kMaxZoomPosition = 440;      // uint32 (the lowest at 436)
constexpr size_t kMaxFocusPosition = 448;     // uint32 (the lowest at 444)
constexpr size_t kPtzVersion = 452;           // uint8
constexpr size_t kTalkMode = 462;             // uint8
constexpr size_t kControlBit = 464;           // uint32: bit 28 smart (motion-area) record search
constexpr size_t kControlBit2 = 500;          // uint32: bit 1 reverse playback, bit 7 newer record search
constexpr size_t kControlBitArray = 552;      // 8 x uint32: bit 6 face alarms, bit 7 face parameters,
                                              // bit 23 log queries on the JSON channel
constexpr size_t kDeviceTypeText = 588;       // text 36
constexpr size_t kSerialNumber = 624;         // text 96
constexpr size_t kDeviceName2 = 736;          // text to the end
}  // namespace kxnet_devinfo

// Remote device information after a login through a relay, 1512 bytes.
struct KXNetHttpDevInfo {
    char realIpOrId[64];     // 0
    char ip[32];             // 64
    int32_t port;            // 96
    int8_t isHttps;          // 100
    uint8_t pad[3];          // 101
    char token[128];         // 104
    char cookie[256];        // 232
    uint8_t reserved[1024];  // 488
};
static_assert(sizeof(KXNetHttpDevInfo) == 1512, "remote device information");
static_assert(offsetof(KXNetHttpDevInfo, port) == 96 && offsetof(KXNetHttpDevInfo, isHttps) == 100 &&
                  offsetof(KXNetHttpDevInfo, token) == 104 && offsetof(KXNetHttpDevInfo, cookie) == 232,
              "remote device information");

struct KXNetSimpleCmdParam {
    int32_t mainCode;  // 0
    int32_t subCode;   // 4
    const void *data;  // 8
    int32_t length;    // 16
    int32_t zero;      // 20
};
static_assert(sizeof(KXNetSimpleCmdParam) == 24, "simple command record");

extern "C" {
// Starts logging in; the outcome arrives through the status callbacks. Null when the record is
// unusable (no address, no status callback).
KXNetHandle KXNetConnectionStartV1(const KXNetLoginInfo *info);
// Logs out and clears *connection; every stream of the connection is stopped first.
int32_t KXNetConnectionStop(KXNetHandle *connection);
int32_t KXNetResetConnection(KXNetHandle connection, int32_t a, int32_t b, int32_t c);
// Non-zero on success (the device accepted the login).
int32_t KXNetGetDevInfo(KXNetHandle connection, KXNetDeviceInfo *info);
int32_t KXNetGetHttpDevInfo(KXNetHandle connection, KXNetHttpDevInfo *info);
// The answer arrives as a device message (e.g. 890/610 -> message 610). Non-zero when sent.
int32_t KXNetSimpleCmd(KXNetHandle connection, const KXNetSimpleCmdParam *command);
}

// ---------------------------------------------------------------------------------------------
// Live preview

struct KXNetPreviewParam {
    int32_t channel;                     // 0
    uint8_t streamCode;                  // 4: 0 main, 1 sub, 2 mobile, 4 zero channel
    uint8_t pad0[3];                     // 5
    int32_t zero;                        // 8
    int32_t autoConnect;                 // 12
    KXNetFrameCallback frameCallback;    // 16
    void *context;                       // 24
    void *reserved0;                     // 32
    int32_t reserved1;                   // 40
    int32_t pad1;                        // 44
    KXNetStatusCallback statusCallback;  // 48
    KXNetTextCallback textCallback;      // 56
    uint8_t reserved[256];               // 64
};
static_assert(sizeof(KXNetPreviewParam) == 320, "live stream record");
static_assert(offsetof(KXNetPreviewParam, frameCallback) == 16 &&
                  offsetof(KXNetPreviewParam, context) == 24 &&
                  offsetof(KXNetPreviewParam, statusCallback) == 48 &&
                  offsetof(KXNetPreviewParam, textCallback) == 56,
              "live stream record");

extern "C" {
// Answers the stream handle, null when the stream cannot be requested (no connection).
// Frames arrive as kxmedia::KxFrameHeader + payload (platform/media/kx_frame.h).
KXNetHandle KXNetStartPreviewV1(KXNetHandle connection, const KXNetPreviewParam *param);
int32_t KXNetStopPreview(KXNetHandle connection, KXNetHandle *stream);
}

// ---------------------------------------------------------------------------------------------
// LAN search and network modification

#pragma pack(push, 1)
// One device found by a LAN search (also used by the ONVIF search).
struct KXNetFoundDevice {
    char ip[52];             // 0
    char netmask[16];        // 52
    char gateway[16];        // 68
    char dns1[16];           // 84
    char dns2[16];           // 100
    uint32_t mediaPort;      // 116
    uint32_t webPort;        // 120
    int32_t networkMode;     // 124: 0 dhcp, 1 pppoe, 2 static
    char deviceType[28];     // 128
    uint64_t deviceTypeUll;  // 156
    char deviceVersion[40];  // 164
    char deviceName[36];     // 204
    char macAddr[36];        // 240
    uint32_t channelNumber;  // 276
    uint8_t pad0[2];         // 280
    char p2pId[72];          // 282
    int8_t analogChannels;   // 354
    uint8_t reserved[5];     // 355
};
#pragma pack(pop)
static_assert(sizeof(KXNetFoundDevice) == 360, "found device record");
static_assert(offsetof(KXNetFoundDevice, deviceTypeUll) == 156 && offsetof(KXNetFoundDevice, p2pId) == 282 &&
                  offsetof(KXNetFoundDevice, analogChannels) == 354 &&
                  offsetof(KXNetFoundDevice, channelNumber) == 276,
              "found device record");

// Called once per found device, then once with a null device at the end of the search
// (extra1: number of devices found, extra2: 0). Answers 1.
using KXNetSearchCallback = int32_t (*)(const KXNetFoundDevice *device, void *context, int32_t extra1,
                                        int32_t extra2);

struct KXNetSearchParam {
    KXNetSearchCallback callback;  // 0
    void *context;                 // 8
    uint8_t oemType;               // 16
    uint8_t pad[7];
};
static_assert(sizeof(KXNetSearchParam) == 24, "search record");

struct KXNetSearchRangeParam {
    KXNetSearchCallback callback;  // 0
    void *context;                 // 8
    uint8_t oemType;               // 16
    uint8_t pad[3];                // 17
    char startIp[64];              // 20
    char stopIp[64];               // 84
    uint8_t reserved[260];         // 148
};
static_assert(sizeof(KXNetSearchRangeParam) == 408, "range search record");
static_assert(offsetof(KXNetSearchRangeParam, startIp) == 20 && offsetof(KXNetSearchRangeParam, stopIp) == 84,
              "range search record");

struct KXNetNewDevInfo {
    char user[64];           // 0
    char password[64];       // 64
    uint8_t originalIp[4];   // 128
    uint8_t changeIp[4];     // 132
    uint8_t netmask[4];      // 136
    uint8_t gateway[4];      // 140
    uint8_t dns1[4];         // 144
    uint8_t dns2[4];         // 148
    char macAddr[40];        // 152
    uint64_t deviceTypeUll;  // 192
    uint32_t mediaPort;      // 200
    uint32_t webPort;        // 204
    uint8_t networkMode;     // 208
    uint8_t one;             // 209
    uint8_t zero;            // 210
    uint8_t pointToPoint;    // 211
    uint8_t reserved[516];   // 212
};
static_assert(sizeof(KXNetNewDevInfo) == 728, "network modification record");
static_assert(offsetof(KXNetNewDevInfo, macAddr) == 152 && offsetof(KXNetNewDevInfo, deviceTypeUll) == 192 &&
                  offsetof(KXNetNewDevInfo, networkMode) == 208 &&
                  offsetof(KXNetNewDevInfo, pointToPoint) == 211,
              "network modification record");

extern "C" {
// Both answer 1 when the search started; results arrive on a library thread.
int32_t KXNetSearchDev(const KXNetSearchParam *param);
int32_t KXNetSearchDevPoint2Point(const KXNetSearchRangeParam *param);
// Non-zero when the device (found by MAC address, checked by user and password) took the change.
int32_t KXNetSetNewDevInfoEx(const KXNetNewDevInfo *info);
}

// ---------------------------------------------------------------------------------------------
// Parameters by page code

using KXNetParamRecordCallback = void (*)(const void *record, void *context);

// One 8-byte field of the parameter request header; which member applies depends on the call.
union KXNetParamSlot {
    const void *pointer;
    uint64_t value;
    KXNetParamRecordCallback callback;
    struct {
        uint32_t low;
        uint32_t high;
    } words;
};
static_assert(sizeof(KXNetParamSlot) == 8, "parameter slot");

// 64-byte request header of the parameter calls. Uses:
//   query with callbacks: [8] channel mask or record, [16] leading record size, [24] leading
//     callback, [32] list record size, [40] list callback, [48] context
//   query into buffers: [16] leading buffer, [24].low its size, [32] list buffer,
//     [40].low list record size, [40].high list capacity
//   set: [8] leading record, [16] first list record, [24].low list record count
struct KXNetParamRequest {
    int32_t pageCode;     // 0
    int32_t zero;         // 4
    KXNetParamSlot at8;   // 8
    KXNetParamSlot at16;  // 16
    KXNetParamSlot at24;  // 24
    KXNetParamSlot at32;  // 32
    KXNetParamSlot at40;  // 40
    KXNetParamSlot at48;  // 48
    KXNetParamSlot at56;  // 56
};
static_assert(sizeof(KXNetParamRequest) == 64, "parameter request header");

struct KXNetChannelMask {
    uint32_t size;     // 36
    uint32_t bits[8];  // channel n: bit n % 32 of word n / 32
};
static_assert(sizeof(KXNetChannelMask) == 36, "channel mask");

// Network-search request of the temporary parameter query (code 310).
struct KXNetTemporaryParamRequest {
    int32_t code;                       // 0: 310
    int32_t zero0;                      // 4
    const void *input;                  // 8: 4-byte input
    uint8_t zero1[12];                  // 16
    int32_t inputSize;                  // 28: 4
    uint8_t zero2[8];                   // 32
    int32_t recordSize;                 // 40: 408
    int32_t zero3;                      // 44
    KXNetParamRecordCallback callback;  // 48
    void *context;                      // 56
};
static_assert(sizeof(KXNetTemporaryParamRequest) == 64, "temporary parameter request");
static_assert(offsetof(KXNetTemporaryParamRequest, inputSize) == 28 &&
                  offsetof(KXNetTemporaryParamRequest, recordSize) == 40 &&
                  offsetof(KXNetTemporaryParamRequest, callback) == 48,
              "temporary parameter request");

// Device log query: the callback gets the answer block {uint32 count, uint32 record size,
// records...}, a flag that is 0 when there is no answer, and the context.
using KXNetLogCallback = void (*)(const void *answer, int32_t hasAnswer, void *context);
struct KXNetLogQuery {
    const void *search;         // 0: 24-byte log search record
    void *context;              // 8
    KXNetLogCallback callback;  // 16
};
static_assert(sizeof(KXNetLogQuery) == 24, "log query");

using KXNetBackupCallback = void (*)(const void *data, int32_t length, void *context);
struct KXNetBackupExport {
    void *context;                 // 0
    KXNetBackupCallback callback;  // 8
};
static_assert(sizeof(KXNetBackupExport) == 16, "backup export");
constexpr size_t kKXNetImportBlockSize = 393256;  // 40-byte head + up to 393216 bytes of file

// JSON channel (page 429).
using KXNetJsonQueryHook = void (*)(const char *reply, int32_t length, void *context);
using KXNetJsonSetHook = void (*)(uint32_t request, const char *reply, int32_t length, void *context);

struct KXNetParamJsonQuery {
    int32_t pageCode;         // 0: 429
    int32_t zero0;            // 4
    const char *text;         // 8
    int32_t length;           // 16
    int32_t zero1;            // 20
    KXNetJsonQueryHook hook;  // 24
    void *context;            // 32
    uint8_t async;            // 40
    uint8_t reserved[255];    // 41
};
static_assert(sizeof(KXNetParamJsonQuery) == 296, "json query record");

struct KXNetParamJsonSet {
    int32_t pageCode;       // 0: 429
    int32_t zero0;          // 4
    const char *text;       // 8
    int32_t length;         // 16
    int32_t zero1;          // 20
    KXNetJsonSetHook hook;  // 24
    void *context;          // 32
    uint8_t async;          // 40: 1 for an asynchronous set
    uint8_t reserved[247];  // 41
};
static_assert(sizeof(KXNetParamJsonSet) == 288, "json set record");
static_assert(offsetof(KXNetParamJsonSet, hook) == 24 && offsetof(KXNetParamJsonSet, async) == 40,
              "json set record");

extern "C" {
// Queries call back on the calling thread before they return.
// KXNET_PARAM_OK (or another non-zero) on success, KXNET_PARAM_NO_RIGHT, KXNET_PARAM_FAIL.
int32_t KXNetQueryParam(KXNetHandle connection, const KXNetParamRequest *request);
int32_t KXNetQueryDefaultParam(KXNetHandle connection, const KXNetParamRequest *request, int32_t defaultCode);
int32_t KXNetQueryParamEx(KXNetHandle connection, const KXNetParamRequest *request);
int32_t KXNetQueryDefaultParamEx(KXNetHandle connection, const KXNetParamRequest *request,
                                 int32_t defaultCode);
int32_t KXNetSetParam(KXNetHandle connection, const KXNetParamRequest *request);
int32_t KXNetQueryTemporaryParam(KXNetHandle connection, const KXNetTemporaryParamRequest *request);
int32_t KXNetQueryLog(KXNetHandle connection, const KXNetLogQuery *query);
int32_t KXNetExportBackupNew(KXNetHandle connection, const KXNetBackupExport *request);
int32_t KXNetRemoteParamImportNew(KXNetHandle connection, const void *block);

// The synchronous JSON query calls its hook once before it returns.
int32_t KXNetQueryParamJson(KXNetHandle connection, const KXNetParamJsonQuery *request);
int32_t KXNetSetParamJson(KXNetHandle connection, const KXNetParamJsonSet *request);
// Asynchronous JSON requests: a non-zero request handle; the hook follows on a library thread.
uint32_t KXNetAsyncStartQueryParamJson(KXNetHandle connection, const KXNetParamJsonQuery *request);
uint32_t KXNetAsyncStartSetParamJson(KXNetHandle connection, const KXNetParamJsonSet *request);
int32_t KXNetAsyncStopQueryParamJson(KXNetHandle connection, uint32_t request);
}

// ---------------------------------------------------------------------------------------------
// Record search

using KXNetRecordResultCallback = void (*)(const void *records, int32_t count, void *context);

enum : int32_t { KXNET_SEARCH_CLASSIC = 3, KXNET_SEARCH_DETAILED = 4 };

struct KXNetRecordDaySearch {
    int32_t channel;                           // 0
    int32_t recordType;                        // 4: 0 all, otherwise one type (see KXNetRecordFile::type)
    uint8_t streamKind;                        // 8
    uint8_t pad0[6];                           // 9
    uint8_t smartSearch;                       // 15
    uint32_t smartRegion[18];                  // 16
    KXNetDateTime begin;                       // 88
    KXNetDateTime end;                         // 96
    int32_t searchKind;                        // 104
    int32_t pad1;                              // 108
    KXNetRecordResultCallback resultCallback;  // 112
    void *context;                             // 120
    KXNetTextCallback statusCallback;          // 128
    int32_t pad2;                              // 136
    int32_t count;                             // 140
    uint8_t reserved[240];                     // 144
};
static_assert(sizeof(KXNetRecordDaySearch) == 384, "day search record");
static_assert(offsetof(KXNetRecordDaySearch, smartRegion) == 16 &&
                  offsetof(KXNetRecordDaySearch, begin) == 88 &&
                  offsetof(KXNetRecordDaySearch, searchKind) == 104 &&
                  offsetof(KXNetRecordDaySearch, resultCallback) == 112 &&
                  offsetof(KXNetRecordDaySearch, statusCallback) == 128 &&
                  offsetof(KXNetRecordDaySearch, count) == 140,
              "day search record");

struct KXNetRecordMonthSearch {
    uint32_t channelMask[8];                   // 0
    int32_t recordType;                        // 32
    uint8_t streamKind;                        // 36
    uint8_t pad0[79];                          // 37
    KXNetDateTime begin;                       // 116
    KXNetDateTime end;                         // 124
    uint8_t pad1[12];                          // 132
    void *context;                             // 144
    KXNetRecordResultCallback resultCallback;  // 152
    KXNetTextCallback statusCallback;          // 160
    uint8_t reserved[240];                     // 168
};
static_assert(sizeof(KXNetRecordMonthSearch) == 408, "month search record");
static_assert(offsetof(KXNetRecordMonthSearch, begin) == 116 &&
                  offsetof(KXNetRecordMonthSearch, end) == 124 &&
                  offsetof(KXNetRecordMonthSearch, context) == 144 &&
                  offsetof(KXNetRecordMonthSearch, statusCallback) == 160,
              "month search record");

// Record types of the recordings (KXNetRecordFile::type) are single bits; a search's record type
// is a mask of them (0 or 0xFFFFFFFF: every type). Recorders and cameras number them differently.
enum : uint32_t {
    KXNET_REC_NORMAL = 0x1,
    KXNET_REC_NVR_ALARM = 0x2,
    KXNET_REC_NVR_MOTION = 0x4,
    KXNET_REC_NVR_IO = 0x8,
    KXNET_REC_NVR_PEA = 0x10,
    KXNET_REC_NVR_AVD = 0x20,
    KXNET_REC_NVR_OSC = 0x40,
    KXNET_REC_NVR_SMART = 0x80,
    KXNET_REC_NVR_SENSOR = 0x100,
    KXNET_REC_NVR_PIR = 0x10000,
    KXNET_REC_NVR_SOUND = 0x20000,
    KXNET_REC_MANUAL = 0x40000,
    KXNET_REC_PERSON = 0x200000,
    KXNET_REC_IPC_MOTION = 0x2,
    KXNET_REC_IPC_IO = 0x4,
    KXNET_REC_IPC_SMART = 0x8,
    KXNET_REC_IPC_PIR = 0x400,
    KXNET_REC_IPC_ALARM = 0x800,
    KXNET_REC_IPC_SOUND = 0x1000,
};

// One recording of a day search, classic form (28 bytes).
struct KXNetRecordFile {
    uint32_t length;      // 0: 28
    KXNetDateTime begin;  // 4
    KXNetDateTime end;    // 12
    uint32_t type;        // 20
    uint32_t size;        // 24
};
static_assert(sizeof(KXNetRecordFile) == 28 && offsetof(KXNetRecordFile, type) == 20, "classic record");

// Detailed form (48 bytes).
struct KXNetRecordFileEx {
    uint32_t length;       // 0: 48
    KXNetDateTime begin;   // 4
    KXNetDateTime end;     // 12
    uint32_t type;         // 20
    uint32_t size;         // 24
    int32_t recordId;      // 28
    int32_t diskEventId;   // 32
    uint8_t reserved[12];  // 36
};
static_assert(sizeof(KXNetRecordFileEx) == 48 && offsetof(KXNetRecordFileEx, recordId) == 28,
              "detailed record");

// One day with recordings in a month search (12 bytes; day in time.day).
struct KXNetRecordDay {
    uint32_t length;     // 0: 12
    KXNetDateTime time;  // 4
};
static_assert(sizeof(KXNetRecordDay) == 12, "month record");

extern "C" {
// Answer a search handle (null when refused). Results arrive in batches on a library thread,
// each batch through the result callback; an empty day gives one call with count 0.
KXNetHandle KXNetAsyncQueryRecordFileByDayV1(KXNetHandle connection, const KXNetRecordDaySearch *search);
KXNetHandle KXNetAsyncQueryRecordFileByMonthV1(KXNetHandle connection, const KXNetRecordMonthSearch *search);
int32_t KXNetAsyncQueryRecordFileStopV1(KXNetHandle connection, KXNetHandle search);
}

// ---------------------------------------------------------------------------------------------
// Remote playback

struct KXNetRecordPlayParam {
    uint32_t channel;                      // 0
    uint32_t recordType;                   // 4
    KXNetDateTime begin;                   // 8
    KXNetDateTime end;                     // 16
    KXNetRecordDataCallback dataCallback;  // 24
    KXNetStatusCallback statusCallback;    // 32
    void *context;                         // 40
    uint8_t zero0[12];                     // 48
    uint8_t streamType;                    // 60
    uint8_t networkMode;                   // 61: 0 normal, 1/2/4/5 fast (key frames), 20..23 reverse
    uint8_t speedChange;                   // 62
    uint8_t seek;                          // 63
    uint8_t zero1[8];                      // 64
    KXNetPassThroughCallback passThrough;  // 72
};
static_assert(sizeof(KXNetRecordPlayParam) == 80, "record play request");
static_assert(offsetof(KXNetRecordPlayParam, dataCallback) == 24 &&
                  offsetof(KXNetRecordPlayParam, context) == 40 &&
                  offsetof(KXNetRecordPlayParam, streamType) == 60 &&
                  offsetof(KXNetRecordPlayParam, passThrough) == 72,
              "record play request");

extern "C" {
// Frames carry their recorded times. The stream pauses when the data callback answers 0 and
// goes on after KXNetReqRecordData.
KXNetHandle KXNetStartRecordPlayEx(KXNetHandle connection, const KXNetRecordPlayParam *param);
int32_t KXNetStopRecordPlay(KXNetHandle *play);
int32_t KXNetReqRecordData(KXNetHandle play);
}

// ---------------------------------------------------------------------------------------------
// Download

struct KXNetDownloadByFileParam {
    int32_t channel;       // 0
    uint8_t streamKind;    // 4
    uint8_t pad0[3];       // 5
    int32_t recordForm;    // 8: 1 classic (KXNetRecordFile), 2 detailed (KXNetRecordFileEx)
    int32_t pad1;          // 12
    const void *record;    // 16
    const char *fileName;  // 24
    int32_t one;           // 32
    int32_t pad2;          // 36
    KXNetDownloadStatusCallback statusCallback;  // 40
    void *context;                               // 48
    int32_t maxFileSize;                         // 56
    uint8_t zero0[20];                           // 60
    KXNetPassThroughCallback passThrough;        // 80
    uint8_t reserved[232];                       // 88
};
static_assert(sizeof(KXNetDownloadByFileParam) == 320, "download by file request");
static_assert(offsetof(KXNetDownloadByFileParam, record) == 16 &&
                  offsetof(KXNetDownloadByFileParam, statusCallback) == 40 &&
                  offsetof(KXNetDownloadByFileParam, maxFileSize) == 56 &&
                  offsetof(KXNetDownloadByFileParam, passThrough) == 80,
              "download by file request");

struct KXNetDownloadByTimeParam {
    int32_t channel;                             // 0
    uint32_t recordType;                         // 4
    uint8_t streamKind;                          // 8
    uint8_t pad0[7];                             // 9
    KXNetDateTime begin;                         // 16
    KXNetDateTime end;                           // 24
    char fileName[256];                          // 32
    int32_t one;                                 // 288
    int32_t pad1;                                // 292
    uint64_t expectedSize;                       // 296
    KXNetDownloadStatusCallback statusCallback;  // 304
    void *context;                               // 312
    int32_t maxFileSize;                         // 320
    uint8_t zero0[20];                           // 324
    KXNetPassThroughCallback passThrough;        // 344
    uint8_t reserved[232];                       // 352
};
static_assert(sizeof(KXNetDownloadByTimeParam) == 584, "download by time request");
static_assert(offsetof(KXNetDownloadByTimeParam, fileName) == 32 &&
                  offsetof(KXNetDownloadByTimeParam, expectedSize) == 296 &&
                  offsetof(KXNetDownloadByTimeParam, statusCallback) == 304 &&
                  offsetof(KXNetDownloadByTimeParam, maxFileSize) == 320 &&
                  offsetof(KXNetDownloadByTimeParam, passThrough) == 344,
              "download by time request");

extern "C" {
// The target file receives the frames back to back (KxFrameHeader + payload each).
KXNetHandle KXNetStartDownloadByFile(KXNetHandle connection, const KXNetDownloadByFileParam *param);
KXNetHandle KXNetStartDownloadByTime(KXNetHandle connection, const KXNetDownloadByTimeParam *param);
int32_t KXNetStopDownloadFile(KXNetHandle *download);
}

// ---------------------------------------------------------------------------------------------
// Talk

struct KXNetTalkParam {
    KXNetFrameCallback audioCallback;      // 0: audio from the device
    void *context;                         // 8
    int32_t audioFormat;                   // 16: what the client sends, the player's talk format
                                           // code (1 G.711 A-law, 10 AAC LC, 38 G.726); 0: the
                                           // device tells G.711 from AAC by the data
    uint8_t zero0[8];                      // 20
    uint8_t protocol;                      // 28
    uint8_t fullDuplex;                    // 29
    uint8_t analogue;                      // 30
    uint8_t pad0;                          // 31
    int32_t channel;                       // 32
    int32_t pad1;                          // 36
    KXNetStatusCallback statusCallback;    // 40
    KXNetPassThroughCallback passThrough;  // 48
    uint8_t reserved[8];                   // 56
};
static_assert(sizeof(KXNetTalkParam) == 64, "talk request");
static_assert(offsetof(KXNetTalkParam, audioFormat) == 16 && offsetof(KXNetTalkParam, protocol) == 28 &&
                  offsetof(KXNetTalkParam, channel) == 32 && offsetof(KXNetTalkParam, statusCallback) == 40 &&
                  offsetof(KXNetTalkParam, passThrough) == 48,
              "talk request");

extern "C" {
KXNetHandle KXNetStartDualtalk(KXNetHandle connection, const KXNetTalkParam *param);
int32_t KXNetSendDualtalkData(KXNetHandle talk, const void *data, int32_t length);
int32_t KXNetStopDualtalk(KXNetHandle *talk);
}

// ---------------------------------------------------------------------------------------------
// Firmware upgrade

struct KXNetUpgradeParam {
    const char *fileName;            // 0
    KXNetProgressCallback progress;  // 8
    void *context;                   // 16
    int32_t fileType;                // 24: 3 normal, 4/5 camera kinds, 6, 7
    uint32_t channelMask;            // 28: channels 0..31
    int32_t sleepTime;               // 32
    uint32_t channelMaskEx[17];      // 36: word k (1..16) channels 32k..32k+31
};
static_assert(sizeof(KXNetUpgradeParam) == 104, "upgrade request");
static_assert(offsetof(KXNetUpgradeParam, fileType) == 24 && offsetof(KXNetUpgradeParam, channelMaskEx) == 36,
              "upgrade request");

// Accompanies KXNET_UPGRADE_IPC_RESULT.
struct KXNetIpcUpgradeResult {
    int32_t zero;     // 0
    int32_t channel;  // 4
    uint8_t result;   // 8: 254 error, 255 failure, 0 in progress, 1 success
    int8_t percent;   // 9
    uint8_t pad[2];
};
static_assert(sizeof(KXNetIpcUpgradeResult) == 12, "camera upgrade result");

extern "C" {
KXNetHandle KXNetStartRemoteUpgradeEx(KXNetHandle connection, const KXNetUpgradeParam *param);
int32_t KXNetStopRemoteUpgrade(KXNetHandle *upgrade);
}

// ---------------------------------------------------------------------------------------------
// P2P tunnel and HTTP client (no connection needed)

struct KXNetTunnelStatus {
    int32_t status;     // 0
    int32_t localPort;  // 4: 127.0.0.1 port of the tunnel while it stands
    int64_t zero;       // 8
    void *context;      // 16
};
static_assert(sizeof(KXNetTunnelStatus) == 24, "tunnel status record");
using KXNetTunnelStatusCallback = void (*)(const KXNetTunnelStatus *status);

struct KXNetTunnelParam {
    const char *address;                       // 0
    int32_t mediaPort;                         // 8
    int32_t p2pType;                           // 12
    const char *ddnsServer;                    // 16
    KXNetTunnelStatusCallback statusCallback;  // 24
    void *context;                             // 32
    uint8_t reserved[256];                     // 40
};
static_assert(sizeof(KXNetTunnelParam) == 296, "tunnel start record");

struct KXNetHttpResponse {
    const char *text;  // 0
    void *context;     // 8
};
static_assert(sizeof(KXNetHttpResponse) == 16, "http response record");
// The two further values: the HTTP status code and the length of the text.
using KXNetHttpResponseCallback = void (*)(const KXNetHttpResponse *response, int32_t status, int32_t length);

struct KXNetHttpClientParam {
    const char *url;                             // 0
    const char *postData;                        // 8
    uint8_t method;                              // 16: 0 GET, 1 POST
    uint8_t pad[7];                              // 17
    KXNetHttpResponseCallback responseCallback;  // 24
    void *context;                               // 32
    uint8_t reserved[256];                       // 40
};
static_assert(sizeof(KXNetHttpClientParam) == 296, "http client record");

extern "C" {
KXNetHandle KXNetStartP2PTunnel(const KXNetTunnelParam *param);
int32_t KXNetStopP2PTunnel(KXNetHandle *tunnel);
// Only http://127.0.0.1 (or localhost) URLs are served; the response arrives on a library thread.
KXNetHandle KXNetStartHttpClient(const KXNetHttpClientParam *param);
int32_t KXNetStopHttpClient(KXNetHandle *client);
}

// ---------------------------------------------------------------------------------------------
// Face alarm reports and the face parameter channel

// Report information: byte 0 report type (0 snapshot), byte 1 report version.
using KXNetAlarmReportCallback = void (*)(const void *data, int32_t length, const uint8_t *info,
                                          void *context);
// Parameter channel answers: a JSON text, its length, the context, and the request handle.
using KXNetAlarmParamCallback = void (*)(const void *data, int32_t length, void *context, int32_t extra);

struct KXNetAlarmInfoParam {
    union {
        KXNetAlarmReportCallback report;  // KXNetStartAlarmRequestInfo
        KXNetAlarmParamCallback param;    // KXNetStartAlarmParamInfo
    } dataCallback;                       // 0
    KXNetStatusCallback statusCallback;   // 8
    void *context;                        // 16
    uint8_t reserved[256];                // 24
};
static_assert(sizeof(KXNetAlarmInfoParam) == 280, "alarm info start record");

struct KXNetAlarmParamSend {
    const char *text;       // 0
    int32_t length;         // 8
    uint8_t reserved[260];  // 12
};
static_assert(sizeof(KXNetAlarmParamSend) == 272, "alarm param send record");

extern "C" {
KXNetHandle KXNetStartAlarmRequestInfo(KXNetHandle connection, const KXNetAlarmInfoParam *param);
int32_t KXNetStopAlarmRequestInfo(KXNetHandle *handle);
KXNetHandle KXNetStartAlarmParamInfo(KXNetHandle connection, const KXNetAlarmInfoParam *param);
int32_t KXNetStopAlarmParamInfo(KXNetHandle *handle);
int32_t KXNetSendAlarmParamJson(KXNetHandle handle, const KXNetAlarmParamSend *param);
}

// ---------------------------------------------------------------------------------------------
// PTZ and capture on the device

struct KXNetPtzParam {
    int32_t channel;  // 0
    int32_t value1;   // 4: flag value / preset index + 1 / cruise 0 start 1 stop
    int32_t value2;   // 8: speed / time / 1
    int32_t value3;   // 12: cruise time
    int32_t value4;   // 16: cruise speed
    int32_t reserved[6];
};
static_assert(sizeof(KXNetPtzParam) == 44, "ptz request");

struct KXNetCaptureParam {
    int32_t channel;      // 0
    uint8_t zero0[12];    // 4
    char path[260];       // 16
    int32_t value8;       // 276: 8
    uint8_t reserved[8];  // 280
};
static_assert(sizeof(KXNetCaptureParam) == 288 && offsetof(KXNetCaptureParam, value8) == 276,
              "capture request");

extern "C" {
// 1 done, 2 no right, 0 refused.
int32_t KXNetPTZControl(KXNetHandle connection, int32_t code, const KXNetPtzParam *param);
// Non-zero when the picture (JPEG) was written to the path.
int32_t KXNetCapture(KXNetHandle connection, const KXNetCaptureParam *param);
}

// ---------------------------------------------------------------------------------------------
// Remote tests

// Remote test codes (KXNetRemoteTestParam::code). Codes whose purpose the device does not
// describe beyond their answer are named by their number.
enum : int32_t {
    KXNET_TEST_EMAIL = 301,  // background test, stopped by KXNET_TEST_EMAIL_STOP
    KXNET_TEST_DDNS = 302,
    KXNET_TEST_CODE_303 = 303,
    KXNET_TEST_DISK_FORMAT = 309,
    KXNET_TEST_CODE_312 = 312,
    KXNET_TEST_MESSAGE = 321,
    KXNET_TEST_FTP = 323,
    KXNET_TEST_CODE_327 = 327,
    KXNET_TEST_CHANNELS_329 = 329,
    KXNET_TEST_CHANNELS_330 = 330,
    KXNET_TEST_CODE_333 = 333,
    KXNET_TEST_MAINTENANCE = 334,
    KXNET_TEST_SPLIT_SCREEN = 336,
    KXNET_TEST_QUERY = 337,
    KXNET_TEST_ADDRESS_CHECK = 365,
    KXNET_TEST_CODE_366 = 366,
    KXNET_TEST_CODE_367 = 367,
    KXNET_TEST_CODE_403 = 403,
    KXNET_TEST_EMAIL_STOP = 412,
    KXNET_TEST_EMAIL_2 = 413,  // background test like KXNET_TEST_EMAIL
    KXNET_TEST_WIFI_SCAN = 420,
    KXNET_TEST_WIFI_JOIN = 421,
    KXNET_TEST_CHANNEL = 422,
    KXNET_TEST_BANDWIDTH = 425,
    KXNET_TEST_EMAIL_LONG = 427,  // background test with 128-byte texts
    KXNET_TEST_ANALYTICS = 436,
    KXNET_TEST_CODE_438 = 438,
    KXNET_TEST_FTP_UPGRADE_INFO = 626,
    KXNET_TEST_CENSUS_REPORT = 710,
    KXNET_TEST_PIR_FLAGS = 723,
};

using KXNetRemoteTestCallback = void (*)(int32_t code, const void *data, int32_t length, void *context);

struct KXNetRemoteTestParam {
    uint16_t code;                     // 0
    uint8_t zero0[6];                  // 2
    const void *block;                 // 8
    int32_t blockSize;                 // 16
    int32_t pad0;                      // 20
    void *context;                     // 24
    KXNetRemoteTestCallback callback;  // 32
    int32_t timeoutMs;                 // 40
    int32_t pad1;                      // 44
};
static_assert(sizeof(KXNetRemoteTestParam) == 48 && offsetof(KXNetRemoteTestParam, timeoutMs) == 40,
              "remote test request");

extern "C" {
// Positive when the device took the test; the answer follows on a library thread.
int32_t KXNetRemoteTest(KXNetHandle connection, const KXNetRemoteTestParam *param);
// Background tests: answers the test identifier (positive), 0 when refused.
int32_t KXNetRemoteTestEx(KXNetHandle connection, const KXNetRemoteTestParam *param);
int32_t KXNetRemoteTestStopEx(KXNetHandle connection, const KXNetRemoteTestParam *param, int32_t id);
}
