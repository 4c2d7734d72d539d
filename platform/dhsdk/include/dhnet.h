#pragma once

// Our own stand-in for the Dahua network library over the simulated device world. Only what the
// Dahua adapter uses is offered.
//
// Conventions:
// - Functions answer DH_TRUE (1) or DH_FALSE (0), or a 64-bit handle that is 0 on failure;
//   DhNetGetLastError then tells why (the last error of the calling thread).
// - Records are little-endian with natural alignment (pointers 8 bytes), zero-filled by the caller;
//   their sizes and the offsets the adapter relies on are checked below.
// - Threads: a login blocks the caller until the device answers or the connect time-out passes.
//   The disconnect, reconnect and message callbacks run on the login's own thread; playback
//   positions on the playback's thread; download progress on the download's thread; device search
//   results on the search's thread. Every stop, logout and stop-listening is synchronous: once it
//   returns no callback of that handle runs.
// - Handles are never 0 and never reused while the process runs.

#include <cstddef>
#include <cstdint>

enum : int32_t { DH_FALSE = 0, DH_TRUE = 1 };

// DhNetGetLastError codes, and the error out-parameter of a login.
enum : uint32_t {
    DH_ERR_NONE = 0,
    DH_LOGIN_ERR_PASSWORD = 1,
    DH_LOGIN_ERR_USER = 2,
    DH_LOGIN_ERR_TIMEOUT = 3,
    DH_LOGIN_ERR_LOCKED = 6,
    DH_LOGIN_ERR_MAX_USER = 10,
    DH_LOGIN_ERR_NO_RIGHT = 13,
    DH_ERR_NOT_INIT = 0x80000001U,
    DH_ERR_HANDLE = 0x80000004U,
    DH_ERR_PARAMETER = 0x80000007U,
    DH_ERR_CHANNEL = 0x80000008U,
    DH_ERR_NO_RIGHT = 0x80000009U,
    DH_ERR_NOT_SUPPORT = 0x8000000AU,
    DH_ERR_NO_FILE = 0x8000000BU,
    DH_ERR_CREATE_FILE = 0x8000000CU,
    DH_ERR_NETWORK = 0x8000000DU,
    DH_ERR_TOO_MANY = 0x8000000EU,
};

// Time of the library's records: six 32-bit values.
struct DhTime {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
    int32_t second;
};
static_assert(sizeof(DhTime) == 24, "time record");

// ---- session

// What a login learns of the device.
struct DhLoginInfo {
    char serialNumber[48];  // 0
    int32_t alarmInCount;   // 48
    int32_t alarmOutCount;  // 52
    int32_t diskCount;      // 56
    int32_t deviceType;     // 60: DH_DEVICE_*
    int32_t channelCount;   // 64
    uint8_t reserved[32];   // 68
};
static_assert(sizeof(DhLoginInfo) == 100 && offsetof(DhLoginInfo, alarmInCount) == 48 &&
                  offsetof(DhLoginInfo, alarmOutCount) == 52 && offsetof(DhLoginInfo, deviceType) == 60 &&
                  offsetof(DhLoginInfo, channelCount) == 64,
              "login information record");

// Device types of the login information.
enum : int32_t { DH_DEVICE_DVR = 5, DH_DEVICE_IPC = 20, DH_DEVICE_HYBRID = 28, DH_DEVICE_NVR = 46 };

// (login handle, device address, device port, user).
using DhDisconnectCallback = void (*)(int64_t login, const char *address, int32_t port, void *user);
using DhReconnectCallback = void (*)(int64_t login, const char *address, int32_t port, void *user);
// (command, login handle, record, record length, device address, device port, user): answers true.
using DhMessageCallback = int32_t (*)(int32_t command, int64_t login, char *buffer, uint32_t length,
                                      const char *address, int32_t port, void *user);

// Message commands and their records.
enum : int32_t {
    DH_ALARM_INPUT = 0x2101,             // one byte per channel: 1 alarm input active
    DH_ALARM_MOTION = 0x2102,            // one byte per channel: 1 motion
    DH_ALARM_VIDEO_LOST = 0x2103,        // one byte per channel: 1 video lost
    DH_ALARM_SHELTER = 0x2104,           // one byte per channel: 1 lens covered
    DH_ALARM_SOUND = 0x2105,             // one byte per channel
    DH_ALARM_DISK_FULL = 0x2106,         // one byte: 1 full
    DH_ALARM_DISK_ERROR = 0x2107,        // one byte per disk
    DH_ALARM_FRONT_DISCONNECT = 0x2132,  // DhFrontDisconnect
    DH_EVENT_MOTION_DETECT = 0x218F,     // DhMotionEvent
    DH_ALARM_VIDEO_LOSS_EVENT = 0x3242,  // DhVideoLossEvent
};

// A camera of a recorder lost (action 0) or regained (action 1) its connection.
struct DhFrontDisconnect {
    int32_t size;          // 0
    int32_t channel;       // 4
    int32_t action;        // 8
    DhTime time;           // 12
    char address[64];      // 36
    uint8_t reserved[28];  // 100
};
static_assert(sizeof(DhFrontDisconnect) == 128 && offsetof(DhFrontDisconnect, channel) == 4 &&
                  offsetof(DhFrontDisconnect, action) == 8,
              "camera connection record");

// Motion of a channel began (state 1) or ended (state 2).
struct DhMotionEvent {
    int32_t size;          // 0
    int32_t channel;       // 4
    DhTime time;           // 8
    char name[20];         // 32
    int32_t state;         // 52
    int32_t region;        // 56
    uint8_t reserved[68];  // 60
};
static_assert(sizeof(DhMotionEvent) == 128 && offsetof(DhMotionEvent, channel) == 4 &&
                  offsetof(DhMotionEvent, state) == 52 && offsetof(DhMotionEvent, region) == 56,
              "motion record");

// Video of a channel was lost (action 0) or came back (action 2).
struct DhVideoLossEvent {
    int32_t action;        // 0
    int32_t channel;       // 4
    DhTime time;           // 8
    uint8_t reserved[32];  // 32
};
static_assert(sizeof(DhVideoLossEvent) == 64 && offsetof(DhVideoLossEvent, action) == 0 &&
                  offsetof(DhVideoLossEvent, channel) == 4,
              "video loss record");

// Starts the library for the process; the disconnect callback covers every login.
int32_t DhNetInit(DhDisconnectCallback disconnect, void *user);
void DhNetCleanup();
uint32_t DhNetGetLastError();
void DhNetSetConnectTime(int32_t waitMs, int32_t attempts);
// Lost logins are restored by the library; each restored one is reported to the callback.
void DhNetSetAutoReconnect(DhReconnectCallback reconnect, void *user);
// One callback for the messages of every listening login; the last registration wins.
void DhNetSetMessageCallback(DhMessageCallback callback, void *user);
// Blocks until the device answers; the login handle, or 0 with the reason in *error.
int64_t DhNetLogin(const char *address, uint16_t port, const char *user, const char *password, int32_t mode,
                   void *modeParameter, DhLoginInfo *info, int32_t *error);
int32_t DhNetLogout(int64_t login);
// Messages of the login reach the message callback from now on, until stop-listening.
int32_t DhNetStartListen(int64_t login);
int32_t DhNetStopListen(int64_t login);

// ---- device state queries

enum : int32_t { DH_QUERY_CAMERA_STATE = 14 };
struct DhCameraStateQuery {
    uint32_t size;        // 0: 4108
    int32_t allChannels;  // 4: 1
    uint8_t reserved[4100];
};
static_assert(sizeof(DhCameraStateQuery) == 4108, "camera state query");
struct DhCameraState {
    uint32_t size;    // 0: 1032
    int32_t state;    // 4: DH_CAMERA_*
    int32_t channel;  // 8
    uint8_t reserved[1020];
};
static_assert(sizeof(DhCameraState) == 1032 && offsetof(DhCameraState, state) == 4, "camera state entry");
enum : int32_t { DH_CAMERA_UNKNOWN = 0, DH_CAMERA_DISCONNECTED = 1, DH_CAMERA_CONNECTED = 2 };
struct DhCameraStateAnswer {
    uint32_t size;          // 0: 24
    int32_t returned;       // 4: entries the library filled
    int32_t capacity;       // 8: entries the caller gave
    uint8_t pad[4];         // 12
    DhCameraState *states;  // 16
};
static_assert(sizeof(DhCameraStateAnswer) == 24 && offsetof(DhCameraStateAnswer, states) == 16,
              "camera state answer");

int32_t DhNetQueryDevState(int64_t login, int32_t kind, const void *input, void *output, void *reserved,
                           int32_t waitMs);

// ---- live stream

// (stream handle, DH_DATA_*, data, length, user), on the stream's own thread; a stop waits for it.
using DhDataCallback = int32_t (*)(int64_t handle, uint32_t kind, const uint8_t *data, uint32_t length,
                                   void *user);
// The stream's head, once its first picture has come; it carries no data.
enum : uint32_t { DH_DATA_HEAD = 0 };

enum : int32_t { DH_PLAY_MAIN = 2, DH_PLAY_SUB = 3 };
// Opens the channel's stream (type DH_PLAY_*, 0 the main stream) and renders it into the window. The
// data callback, when given, is told of the stream's head.
int64_t DhNetRealPlay(int64_t login, int32_t channel, uintptr_t window, int32_t type,
                      DhDataCallback data = nullptr, void *dataUser = nullptr);
int32_t DhNetStopRealPlay(int64_t handle);
// Live and playback handles.
int32_t DhNetOpenSound(int64_t handle);
int32_t DhNetCloseSound();
int32_t DhNetSaveRealData(int64_t handle, const char *fileName);
int32_t DhNetStopSaveRealData(int64_t handle);
enum : int32_t { DH_PICTURE_BMP = 0, DH_PICTURE_JPEG = 1 };
int32_t DhNetCapturePicture(int64_t handle, const char *fileName, int32_t format);

// PTZ commands.
enum : int32_t {
    DH_PTZ_UP = 0,
    DH_PTZ_DOWN = 1,
    DH_PTZ_LEFT = 2,
    DH_PTZ_RIGHT = 3,
    DH_PTZ_ZOOM_IN = 4,
    DH_PTZ_ZOOM_OUT = 5,
    DH_PTZ_FOCUS_FAR = 6,
    DH_PTZ_FOCUS_NEAR = 7,
    DH_PTZ_IRIS_OPEN = 8,
    DH_PTZ_IRIS_CLOSE = 9,
    DH_PTZ_PRESET_CALL = 10,
    DH_PTZ_PRESET_SET = 11,
    DH_PTZ_PRESET_CLEAR = 12,
    DH_PTZ_AUTO_SCAN = 13,
    DH_PTZ_UP_LEFT = 32,
    DH_PTZ_UP_RIGHT = 33,
    DH_PTZ_DOWN_LEFT = 34,
    DH_PTZ_DOWN_RIGHT = 35,
};
// Movements: parameter2 is the speed (1..8), stop 0 starts and 1 ends the movement. Presets:
// parameter2 is the preset (1..255), stop 0.
int32_t DhNetPtzControl(int64_t login, int32_t channel, int32_t command, int32_t parameter1,
                        int32_t parameter2, int32_t parameter3, int32_t stop);

// ---- remote playback

// (playback handle, total, played, user): played is DH_PLAY_END once the span has been played out.
using DhPlayPosCallback = void (*)(int64_t handle, uint32_t total, uint32_t played, void *user);
constexpr uint32_t DH_PLAY_END = 0xFFFFFFFFU;

int64_t DhNetPlayBackByTime(int64_t login, int32_t channel, const DhTime *begin, const DhTime *end,
                            uintptr_t window, DhPlayPosCallback position, void *positionUser,
                            DhDataCallback data, void *dataUser);
int32_t DhNetStopPlayBack(int64_t handle);
// Plays on from the span's beginning plus the offset in seconds.
int32_t DhNetSeekPlayBack(int64_t handle, uint32_t offsetSeconds, uint32_t offsetBytes);
int32_t DhNetPausePlayBack(int64_t handle, int32_t pause);
// Normal speed (also ends a pause); one speed step up or down (x2 each, 1/16 to 16 times).
int32_t DhNetNormalPlayBack(int64_t handle);
int32_t DhNetFastPlayBack(int64_t handle);
int32_t DhNetSlowPlayBack(int64_t handle);
// Volume 0..100 of a playback with sound.
int32_t DhNetSetVolume(int64_t handle, int32_t volume);
// The time shown, and the span's beginning and end.
int32_t DhNetGetPlayBackOsdTime(int64_t handle, DhTime *shown, DhTime *begin, DhTime *end);

// ---- record search and download

enum : int32_t { DH_MODE_RECORD_STREAM = 6 };
// Record stream type of later searches and downloads: 0 or 1 main, 2 sub.
int32_t DhNetSetDeviceMode(int64_t login, int32_t mode, int32_t value);
// Days of a month with recordings: byte d - 1 of the status is 1 for day d.
constexpr int32_t kDhMonthStatusSize = 96;
int32_t DhNetQueryRecordStatus(int64_t login, int32_t channel, int32_t recordType, const DhTime *month,
                               const char *cardNumber, char *status, int32_t statusSize, int32_t waitMs);

// One recording of a channel.
struct DhRecordFile {
    int32_t channel;      // 0
    char fileName[128];   // 4
    uint32_t sizeKb;      // 132
    DhTime begin;         // 136
    DhTime end;           // 160
    uint32_t diskNumber;  // 184
    uint8_t reserved[7];  // 188
    uint8_t kind;         // 195: DH_RECORD_*
};
static_assert(sizeof(DhRecordFile) == 196 && offsetof(DhRecordFile, sizeKb) == 132 &&
                  offsetof(DhRecordFile, begin) == 136 && offsetof(DhRecordFile, end) == 160 &&
                  offsetof(DhRecordFile, kind) == 195,
              "record file record");
enum : uint8_t { DH_RECORD_NORMAL = 0, DH_RECORD_ALARM = 1, DH_RECORD_MOTION = 2, DH_RECORD_CARD = 3 };

int64_t DhNetFindFile(int64_t login, int32_t channel, int32_t recordType, const char *cardNumber,
                      const DhTime *begin, const DhTime *end, int32_t timeMode, int32_t waitMs);
// 1 a record was written, 0 no more, -1 failure.
int32_t DhNetFindNextFile(int64_t find, DhRecordFile *file);
int32_t DhNetFindClose(int64_t find);

// (download handle, total KB, downloaded KB, user): downloaded is DH_PLAY_END when done.
using DhDownloadPosCallback = void (*)(int64_t handle, uint32_t totalKb, uint32_t downloadedKb, void *user);
// The same for a download by time, with the number and record of the file being fetched.
using DhTimeDownloadPosCallback = void (*)(int64_t handle, uint32_t totalKb, uint32_t downloadedKb,
                                           int32_t index, const DhRecordFile *file, void *user);

int64_t DhNetDownloadByRecordFile(int64_t login, const DhRecordFile *file, const char *localFile,
                                  DhDownloadPosCallback callback, void *user);
int64_t DhNetDownloadByTime(int64_t login, int32_t channel, int32_t recordType, const DhTime *begin,
                            const DhTime *end, const char *localFile, DhTimeDownloadPosCallback callback,
                            void *user, DhDataCallback data, void *dataUser);
int32_t DhNetStopDownload(int64_t handle);

// ---- devices on the local network

struct DhDeviceRecord {
    int32_t family;          // 0
    char address[64];        // 4
    int32_t port;            // 68
    char netmask[64];        // 72
    char gateway[64];        // 136
    char mac[40];            // 200
    char model[32];          // 240
    uint8_t reserved0[2];    // 272
    uint8_t dhcp;            // 274
    uint8_t reserved1[265];  // 275
    char version[64];        // 540
    char serialNumber[96];   // 604
    char deviceName[64];     // 700
    uint8_t reserved2[32];   // 764
    uint16_t webPort;        // 796
    uint16_t channelCount;   // 798
    uint8_t reserved3[224];  // 800
};
static_assert(sizeof(DhDeviceRecord) == 1024 && offsetof(DhDeviceRecord, address) == 4 &&
                  offsetof(DhDeviceRecord, port) == 68 && offsetof(DhDeviceRecord, netmask) == 72 &&
                  offsetof(DhDeviceRecord, mac) == 200 && offsetof(DhDeviceRecord, dhcp) == 274 &&
                  offsetof(DhDeviceRecord, version) == 540 && offsetof(DhDeviceRecord, deviceName) == 700 &&
                  offsetof(DhDeviceRecord, webPort) == 796 && offsetof(DhDeviceRecord, channelCount) == 798,
              "device search record");

// (device record, or null once the search has gone round, user).
using DhSearchCallback = void (*)(const DhDeviceRecord *device, void *user);
int64_t DhNetStartSearchDevices(DhSearchCallback callback, void *user, const char *localAddress);
int32_t DhNetStopSearchDevices(int64_t search);
