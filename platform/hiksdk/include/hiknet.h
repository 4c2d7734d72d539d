#pragma once

// Our own stand-in for the Hikvision network library (functions prefixed NET_DVR_) over the
// simulated device world. Only what the Hikvision adapter uses is offered.
//
// Conventions:
// - Functions answer HIK_TRUE (1) or HIK_FALSE (0), or a handle / identifier that is negative on
//   failure; NET_DVR_GetLastError then tells why (the last error of the calling thread; the login
//   result callback sees the error of its own login).
// - Records are little-endian with natural alignment (pointers 8 bytes), zero-filled by the caller;
//   their sizes and the offsets the adapter relies on are checked below.
// - The login result callback runs once per login on a library thread; the message callback on the
//   login's own thread (alarms, channel changes). Every stop and logout is synchronous: once it
//   returns no callback of that handle runs.
// - Login identifiers are never 0 and never reused; playback and download handles are ports of the
//   player library (hikplay.h), so the player of a remote playback is reached by its handle.

#include <cstddef>
#include <cstdint>

enum : int32_t { HIK_FALSE = 0, HIK_TRUE = 1 };

// NET_DVR_GetLastError codes.
enum : uint32_t {
    HIK_ERR_NONE = 0,
    HIK_ERR_PASSWORD = 1,
    HIK_ERR_NO_RIGHT = 2,
    HIK_ERR_NOT_INIT = 3,
    HIK_ERR_CHANNEL = 4,
    HIK_ERR_OVER_MAX_LINK = 5,
    HIK_ERR_LOGIN_KIND = 6,
    HIK_ERR_CONNECT = 7,
    HIK_ERR_SEND = 8,
    HIK_ERR_ORDER = 12,
    HIK_ERR_PARAMETER = 17,
    HIK_ERR_NOT_SUPPORT = 23,
    HIK_ERR_CREATE_FILE = 34,
    HIK_ERR_NO_FILE = 42,
    HIK_ERR_NOT_ACTIVATED = 250,
};

// Time of the library's records: six 32-bit values.
struct HikTime {
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
};
static_assert(sizeof(HikTime) == 24, "time record");

// ---- session

// Device information of a login (the result callback's third argument).
struct HikDeviceInfo {
    char serialNumber[48];  // 0
    uint8_t alarmInCount;   // 48
    uint8_t alarmOutCount;  // 49
    uint8_t diskCount;      // 50
    uint8_t deviceType;     // 51
    uint8_t analogCount;    // 52: A
    uint8_t firstAnalog;    // 53: s_a
    uint8_t audioCount;     // 54
    uint8_t ipCount;        // 55: D
    uint8_t reserved1[10];  // 56
    uint8_t firstIp;        // 66: s_d
    uint8_t reserved2[277];
};
static_assert(sizeof(HikDeviceInfo) == 344 && offsetof(HikDeviceInfo, alarmInCount) == 48 &&
                  offsetof(HikDeviceInfo, analogCount) == 52 && offsetof(HikDeviceInfo, ipCount) == 55 &&
                  offsetof(HikDeviceInfo, firstIp) == 66,
              "device information record");

// (login identifier, result 1 success / 0 failure, device information or null, user).
using HikLoginResultCallback = void (*)(int32_t userId, uint32_t result, const HikDeviceInfo *info,
                                        void *user);

struct HikLoginInfo {
    char address[129];                      // 0
    uint8_t pad0;                           // 129
    uint16_t port;                          // 130
    char user[64];                          // 132
    char password[64];                      // 196
    uint8_t pad1[4];                        // 260
    HikLoginResultCallback resultCallback;  // 264
    void *resultUser;                       // 272
    int32_t asyncLogin;                     // 280: 1
    uint8_t reserved[132];                  // 284
};
static_assert(sizeof(HikLoginInfo) == 416 && offsetof(HikLoginInfo, port) == 130 &&
                  offsetof(HikLoginInfo, user) == 132 && offsetof(HikLoginInfo, password) == 196 &&
                  offsetof(HikLoginInfo, resultCallback) == 264 &&
                  offsetof(HikLoginInfo, resultUser) == 272 && offsetof(HikLoginInfo, asyncLogin) == 280,
              "login record");

// Who sent a message.
struct HikAlarmer {
    uint8_t userIdValid;    // 0
    uint8_t serialValid;    // 1
    uint8_t reserved0[6];   // 2
    int32_t userId;         // 8
    char serialNumber[48];  // 12
    char deviceName[32];    // 60
    char address[128];      // 92
    uint16_t port;          // 220
    uint8_t reserved1[10];  // 222
};
static_assert(sizeof(HikAlarmer) == 232 && offsetof(HikAlarmer, userId) == 8, "alarmer record");

// Message codes of the message callback.
enum : int32_t {
    HIK_MSG_CHANNEL_CHANGE = 20,  // channel states changed: ask for the work state again
    HIK_MSG_ALARM = 0x1100,       // HikAlarmRecord
    HIK_MSG_ALARM_V30 = 0x4000,   // HikAlarmRecordV30
};

// Alarm types of both alarm records.
enum : int32_t {
    HIK_ALARM_IO = 0,
    HIK_ALARM_DISK_FULL = 1,
    HIK_ALARM_VIDEO_LOSS = 2,
    HIK_ALARM_MOTION = 3,
    HIK_ALARM_DISK_UNFORMATTED = 4,
    HIK_ALARM_DISK_ERROR = 5,
    HIK_ALARM_VIDEO_HIDE = 6,
};

struct HikAlarmRecord {
    int32_t alarmType;         // 0
    int32_t alarmInput;        // 4
    int32_t ioFlags[4];        // 8
    int32_t reserved[16];      // 24
    int32_t channelFlags[16];  // 88
    int32_t diskFlags[16];     // 152
};
static_assert(sizeof(HikAlarmRecord) == 216 && offsetof(HikAlarmRecord, channelFlags) == 88 &&
                  offsetof(HikAlarmRecord, diskFlags) == 152,
              "alarm record");

struct HikAlarmRecordV30 {
    int32_t alarmType;         // 0
    int32_t alarmInput;        // 4
    uint8_t ioFlags[96];       // 8
    uint8_t reserved[64];      // 104
    uint8_t channelFlags[64];  // 168
    uint8_t diskFlags[33];     // 232
    uint8_t pad[3];            // 265
};
static_assert(sizeof(HikAlarmRecordV30) == 268 && offsetof(HikAlarmRecordV30, channelFlags) == 168 &&
                  offsetof(HikAlarmRecordV30, diskFlags) == 232,
              "alarm record, second form");

using HikMessageCallback = void (*)(int32_t code, HikAlarmer *alarmer, char *data, uint32_t length,
                                    void *user);

struct HikAlarmSetup {
    uint32_t size;  // 0: 20
    uint8_t reserved[16];
};
static_assert(sizeof(HikAlarmSetup) == 20, "alarm channel set-up record");

int32_t NET_DVR_Init();
int32_t NET_DVR_Cleanup();
uint32_t NET_DVR_GetSDKVersion();
uint32_t NET_DVR_GetLastError();
// One callback for every login of the process; the last registration wins.
int32_t NET_DVR_SetDVRMessageCallBack_V30(HikMessageCallback callback, void *user);
// Starts an asynchronous login (asyncLogin 1): answers 0 at once, the outcome arrives through the
// record's result callback. A synchronous login answers the identifier or -1.
int32_t NET_DVR_Login_V40(const HikLoginInfo *login, HikDeviceInfo *info);
int32_t NET_DVR_Logout(int32_t userId);
int32_t NET_DVR_SetupAlarmChan_V41(int32_t userId, const HikAlarmSetup *setup);
int32_t NET_DVR_CloseAlarmChan_V30(int32_t alarmHandle);

// ---- device configuration and abilities

enum : uint32_t {
    HIK_GET_WORK_STATE = 6189,     // condition HikWorkStateCondition, output kHikWorkStateSize bytes
    HIK_GET_MONTH_RECORDS = 6164,  // condition HikMonthQuery, output HikMonthAnswer
};
struct HikWorkStateCondition {
    uint32_t size;  // 0: 2252
    uint8_t reserved[2248];
};
static_assert(sizeof(HikWorkStateCondition) == 2252, "work state condition");
// Work state output: a 32-bit size at 0, then channel entries from byte 404.
constexpr size_t kHikWorkStateSize = 490264;
constexpr size_t kHikWorkStateFirstChannel = 404;
struct HikChannelState {
    uint8_t recordState;  // 0
    uint8_t signalLost;   // 1: 0 signal present
    uint8_t hardwareState;
    uint8_t reserved[885];
    int32_t channelNumber;  // 888
};
static_assert(sizeof(HikChannelState) == 892 && offsetof(HikChannelState, channelNumber) == 888,
              "channel state entry");
constexpr size_t kHikWorkStateChannels =
    (kHikWorkStateSize - kHikWorkStateFirstChannel) / sizeof(HikChannelState);

struct HikStreamId {
    uint32_t size;  // 4: 72
    uint8_t id[32];
    int32_t channel;  // 40 of the enclosing record
    uint8_t reserved[32];
};
static_assert(sizeof(HikStreamId) == 72, "stream identification");

struct HikMonthQuery {
    uint32_t size;  // 0: 112
    HikStreamId stream;
    uint16_t year;       // 76
    uint8_t month;       // 78
    uint8_t pad;         // 79
    uint8_t streamType;  // 80
    uint8_t reserved[31];
};
static_assert(sizeof(HikMonthQuery) == 112 && offsetof(HikMonthQuery, year) == 76 &&
                  offsetof(HikMonthQuery, streamType) == 80,
              "month query");
struct HikMonthAnswer {
    uint32_t size;     // 0: 68
    uint8_t days[32];  // 4: day d at d - 1, 1 recordings exist
    uint8_t reserved[32];
};
static_assert(sizeof(HikMonthAnswer) == 68, "month answer");

int32_t NET_DVR_GetDeviceConfig(int32_t userId, uint32_t command, uint32_t count, const void *condition,
                                uint32_t conditionSize, uint32_t *status, void *output, uint32_t outputSize);
enum : uint32_t { HIK_ABILITY_CHANNEL_INPUT = 17 };
// Writes the XML answer (zero-terminated) into the answer buffer.
int32_t NET_DVR_GetDeviceAbility(int32_t userId, uint32_t kind, const char *request, uint32_t requestLength,
                                 char *answer, uint32_t answerSize);

// ---- live stream

struct HikPreviewInfo {
    int32_t channel;         // 0
    int32_t streamType;      // 4: 0 main, 1 sub, 2 mobile
    int32_t linkMode;        // 8
    int32_t pad0;            // 12
    uintptr_t window;        // 16: native window of the picture, 0 none
    uint8_t reserved0[44];   // 24
    int32_t displayBuffers;  // 68
    uint8_t reserved1[216];  // 72
};
static_assert(sizeof(HikPreviewInfo) == 288 && offsetof(HikPreviewInfo, window) == 16 &&
                  offsetof(HikPreviewInfo, displayBuffers) == 68,
              "preview record");
// The stream's data as it comes: the system head (kind HIK_REALDATA_SYSHEAD) once the first picture
// is there, without data of its own here.
using HikRealDataCallback = void (*)(int32_t handle, uint32_t kind, uint8_t *data, uint32_t length,
                                     void *user);
constexpr uint32_t HIK_REALDATA_SYSHEAD = 1;

int32_t NET_DVR_SetCapturePictureMode(uint32_t mode);  // 0 BMP, 1 JPEG
// Opens the channel's stream and renders it into the record's window; -1 on failure.
int32_t NET_DVR_RealPlay_V40(int32_t userId, const HikPreviewInfo *info, HikRealDataCallback callback,
                             void *user);
int32_t NET_DVR_StopRealPlay(int32_t handle);
int32_t NET_DVR_OpenSound(int32_t handle);
int32_t NET_DVR_CloseSound();
// Live and playback handles: writes what is shown to a file the player library can open.
int32_t NET_DVR_SaveRealData(int32_t handle, const char *fileName);
int32_t NET_DVR_StopSaveRealData(int32_t handle);
int32_t NET_DVR_CapturePicture(int32_t handle, const char *fileName);

// PTZ commands.
enum : uint32_t {
    HIK_PTZ_ZOOM_IN = 11,
    HIK_PTZ_ZOOM_OUT = 12,
    HIK_PTZ_FOCUS_NEAR = 13,
    HIK_PTZ_FOCUS_FAR = 14,
    HIK_PTZ_IRIS_OPEN = 15,
    HIK_PTZ_IRIS_CLOSE = 16,
    HIK_PTZ_UP = 21,
    HIK_PTZ_DOWN = 22,
    HIK_PTZ_LEFT = 23,
    HIK_PTZ_RIGHT = 24,
    HIK_PTZ_UP_LEFT = 25,
    HIK_PTZ_UP_RIGHT = 26,
    HIK_PTZ_DOWN_LEFT = 27,
    HIK_PTZ_DOWN_RIGHT = 28,
    HIK_PTZ_AUTO_SCAN = 29,
    HIK_PRESET_SET = 8,
    HIK_PRESET_CLEAR = 9,
    HIK_PRESET_GOTO = 39,
    HIK_CRUISE_RUN = 30,
    HIK_CRUISE_REMOVE_POINT = 33,
};
// stop 0 starts the movement, 1 ends it; speed 1..7.
int32_t NET_DVR_PTZControlWithSpeed_Other(int32_t userId, int32_t channel, uint32_t command, uint32_t stop,
                                          uint32_t speed);
int32_t NET_DVR_PTZPreset_Other(int32_t userId, int32_t channel, uint32_t command, uint32_t preset);
int32_t NET_DVR_PTZCruise_Other(int32_t userId, int32_t channel, uint32_t command, uint8_t route,
                                uint8_t point, uint16_t input);

// ---- remote playback

struct HikPlaybackCondition {
    uint32_t size;  // 0: 168
    HikStreamId stream;
    HikTime begin;       // 76
    HikTime end;         // 100
    uint8_t pad[4];      // 124
    uintptr_t window;    // 128
    uint8_t drawFrame;   // 136
    uint8_t volumeType;  // 137
    uint8_t volume;      // 138
    uint8_t streamType;  // 139
    uint8_t reserved[28];
};
static_assert(sizeof(HikPlaybackCondition) == 168 && offsetof(HikPlaybackCondition, stream.channel) == 40 &&
                  offsetof(HikPlaybackCondition, begin) == 76 && offsetof(HikPlaybackCondition, end) == 100 &&
                  offsetof(HikPlaybackCondition, window) == 128 &&
                  offsetof(HikPlaybackCondition, streamType) == 139,
              "playback record");

// Playback control codes.
enum : uint32_t {
    HIK_PLAY_START = 1,
    HIK_PLAY_STOP = 2,
    HIK_PLAY_PAUSE = 3,
    HIK_PLAY_RESTART = 4,
    HIK_PLAY_FAST = 5,
    HIK_PLAY_SLOW = 6,
    HIK_PLAY_NORMAL = 7,
    HIK_PLAY_FRAME = 8,
    HIK_PLAY_SOUND_ON = 9,
    HIK_PLAY_SOUND_OFF = 10,
    HIK_PLAY_SET_VOLUME = 11,
};

int32_t NET_DVR_PlayBackByName(int32_t userId, const char *fileName, uintptr_t window);
int32_t NET_DVR_PlayBackByTime_V40(int32_t userId, const HikPlaybackCondition *condition);
int32_t NET_DVR_PlayBackControl_V40(int32_t handle, uint32_t code, const void *in, uint32_t inLength,
                                    void *out, uint32_t *outLength);
int32_t NET_DVR_PlayBackControl(int32_t handle, uint32_t code, uint32_t in, uint32_t *out);
int32_t NET_DVR_StopPlayBack(int32_t handle);
int32_t NET_DVR_GetPlayBackOsdTime(int32_t handle, HikTime *time);

// ---- record search and download

// File types of a search and of found files.
enum : uint32_t {
    HIK_FILE_TIMED = 0,
    HIK_FILE_MOTION = 1,
    HIK_FILE_ALARM = 2,
    HIK_FILE_ALARM_OR_MOTION = 3,
    HIK_FILE_ALARM_AND_MOTION = 4,
    HIK_FILE_SMART = 13,
    HIK_FILE_ALL = 255,
};

struct HikFindCondition {
    int32_t channel;         // 0
    uint32_t fileType;       // 4
    uint32_t locked;         // 8
    uint32_t useCardNumber;  // 12
    uint8_t cardNumber[32];  // 16
    HikTime start;           // 48
    HikTime stop;            // 72
    uint8_t reserved0[32];   // 96
    uint8_t streamType;      // 128
    uint8_t reserved1[31];
};
static_assert(sizeof(HikFindCondition) == 160 && offsetof(HikFindCondition, start) == 48 &&
                  offsetof(HikFindCondition, stop) == 72 && offsetof(HikFindCondition, streamType) == 128,
              "search condition");

struct HikFoundFile {
    char fileName[100];      // 0
    HikTime start;           // 100
    HikTime stop;            // 124
    uint32_t fileSize;       // 148
    char cardNumber[32];     // 152
    uint8_t locked;          // 184
    uint8_t fileType;        // 185
    uint8_t reserved0[2];    // 186
    uint32_t fileIndex;      // 188
    uint8_t streamType;      // 192
    uint8_t reserved1[127];  // 193
};
static_assert(sizeof(HikFoundFile) == 320 && offsetof(HikFoundFile, start) == 100 &&
                  offsetof(HikFoundFile, fileSize) == 148 && offsetof(HikFoundFile, fileType) == 185,
              "found file record");

// NET_DVR_FindNextFile_V40 answers.
enum : int32_t {
    HIK_FIND_FILE_SUCCESS = 1000,
    HIK_FIND_NO_FILE = 1001,
    HIK_FIND_BUSY = 1002,
    HIK_FIND_NO_MORE = 1003,
    HIK_FIND_EXCEPTION = 1004,
};

struct HikDownloadCondition {
    int32_t channel;  // 0
    HikTime start;    // 4
    HikTime stop;     // 28
    uint8_t reserved[64];
};
static_assert(sizeof(HikDownloadCondition) == 116 && offsetof(HikDownloadCondition, stop) == 28,
              "download condition");

int32_t NET_DVR_FindFile_V40(int32_t userId, const HikFindCondition *condition);
int32_t NET_DVR_FindNextFile_V40(int32_t findHandle, HikFoundFile *file);
int32_t NET_DVR_FindClose_V30(int32_t findHandle);
int32_t NET_DVR_GetFileByName(int32_t userId, const char *deviceFileName, const char *localFileName);
int32_t NET_DVR_GetFileByTime_V40(int32_t userId, const char *localFileName,
                                  const HikDownloadCondition *condition);
// Progress of a download in percent: 100 complete, 200 network error, -1 unknown handle.
int32_t NET_DVR_GetDownloadPos(int32_t handle);
int32_t NET_DVR_StopGetFile(int32_t handle);
