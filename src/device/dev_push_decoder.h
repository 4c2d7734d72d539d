// The decoder of the binary records a logged-in device of our own SDK pushes: it keeps the channel
// status records current and tells a listener what happened. It needs no Qt, so the fuzz target
// drives it as it is; KXDevParamWrap turns the listener calls into its signals.
#pragma once

#include "base/device_kind.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The SDK's packed date-time: year, month, day, hour, minute, second, one spare byte.
struct DateTime {
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t reserved = 0;
};
static_assert(sizeof(DateTime) == 8, "date-time layout");

// "MM-dd-yyyy HH:mm:ss".
std::string alarmTimeText(const DateTime &t);

// What the client knows of one channel; filled by the pushed records.
struct ChannelStatusRecord {
    char chnNameEx[128] = {};
    uint8_t typeCode = 0;
    int8_t connectState = 0;  // 2 online, -1 (255) offline
    uint8_t recState = 0;
    uint8_t videoLoss = 0;
    uint8_t chnMode = 0;
    uint8_t motionAlarm = 0;
    uint8_t ioAlarm = 0;
    uint8_t pirAlarm = 0;
    uint8_t hddState = 0;
    uint8_t intelligentAlarm = 0;
    uint8_t ipcDevTypeFlag = 0;
    uint32_t protocolType = 0;
    uint32_t abilities = 0;
    uint32_t abilitiesEx = 0;
    uint32_t abilitiesArr[8] = {};
    char alarmTime[64] = {};
    uint8_t wirelessType = 0;
};

// Alarm codes of the device messages.
namespace DevAlarmCode {
constexpr int Pir = 187;
constexpr int VideoLoss = 189;
constexpr int Motion = 191;
constexpr int AlarmInput = 192;
constexpr int VideoHidden = 207;
constexpr int Pea = 215;
constexpr int Osc = 216;
constexpr int PeaArea = 218;
constexpr int IntelligentManaged = 251;
constexpr int Sound = 272;
constexpr int HddState = 213;
}  // namespace DevAlarmCode

// Receives the results of a decoded record (all on the decoding thread).
class DevPushListener {
public:
    virtual ~DevPushListener() = default;
    virtual void channelStateChanged(int channel, int type) = 0;
    // preview: the masked form, which also drives the live panes.
    virtual void channelAlarm(uint64_t channel, int type, int state, const DateTime &time, bool preview) = 0;
    // One decoded record of a kind that becomes a JSON object (113, 203, 213, 252, 253, 257, 258,
    // 275, 615, 616).
    virtual void recordJson(int code, const Json::Value &value) = 0;
    virtual void hddAlarm(int type, int state, const DateTime &time) = 0;
    // Code 287: the record's own bytes, valid only during the call.
    virtual void jsonAlarm(const char *data, int length) = 0;
    virtual void videoLoss(bool lost, int channel) = 0;
    virtual void queryDeviceStatus() = 0;
    virtual void hddSignal(int state) = 0;
};

// The device facts the decoder needs, and the records it keeps.
struct DevPushState {
    DeviceType deviceType = DeviceType::Dvr;
    int channelNum = 0;         // "ChannelNum" of the login result
    bool getAlarmChns = false;  // "GetAlarmChns" non-zero: masked alarm forms, long status form
    bool modelFlag = false;
    bool firstReport = false;
    std::vector<ChannelStatusRecord> channels;
};

// Decodes one record (code, bytes, count); unknown codes and short or bad records change nothing
// they cannot read in full.
void decodePushRecord(DevPushState &state, DevPushListener &listener, int code, const uint8_t *data,
                      size_t length);

// Code 251 resolved by its sub-kind flags; every other code unchanged.
int resolveIntelligentAlarm(int code, uint32_t flags);
