// The Dahua adapter's reading of device records: alarm messages into the alarm state table, the
// camera states, the login information, found record files and LAN search records, turned into
// the JSON texts the device layer reads. Qt-free and without state of its own, so that the fuzz
// target runs it on any bytes.
#pragma once

#include "dhnet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dhrec {

// Alarm flags of a channel, in the order the alarm status lists them.
enum AlarmFlag {
    kHdd,
    kRecord,
    kIo,
    kMotion,
    kLensCover,
    kLcd,
    kSod,
    kPid,
    kSmart,
    kPir,
    kVideoLoss,
    kFlagCount
};
// The alarm state table holds this many channels; a device's channels beyond it are not reported.
constexpr int kAlarmChannels = 64;
using AlarmTable = std::array<std::array<uint8_t, kFlagCount>, kAlarmChannels>;

// The channel count the alarm and channel reports cover: the device's, within 0 .. kAlarmChannels.
int reportedChannels(int32_t channelCount);

// Applies one alarm message to the table. False when the command sends nothing; debug receives
// the line the command writes (empty for none).
bool applyAlarm(int32_t command, const uint8_t *data, size_t length, int32_t channelCount, AlarmTable &table,
                std::string *debug);
// {"hdd", "record", "io", ...} per channel; empty for a device without channels.
std::string alarmStatusJson(const AlarmTable &table, int32_t channelCount);

// {"online": ...} per returned camera state entry (never more than capacity); empty for none.
std::string channelStatusJson(const DhCameraState *entries, int32_t returned, int32_t capacity);

// The login information's device type as code (3 NVR, 4 IPC, 6 hybrid, 0 other) and text.
int deviceTypeCode(int32_t deviceType);
const char *deviceTypeText(int32_t deviceType);
// {"AlarmInNum", "AlarmOutNum", "ChannelNum", "device type"} of a login information record.
std::string deviceInfoJson(const DhLoginInfo &info);

// The "time" of a found record: begin and end joined by " - ".
std::string foundRecordTime(const DhRecordFile &file);
// The client's record type of a found record's kind, as the other adapters report theirs: 1 normal,
// 2 alarm, 4 motion; 4294967295 (all bits) for a kind the client has no type of.
uint32_t itemType(uint8_t kind);
// {"index", "time", "size" (bytes, 64-bit), "type" (itemType of its kind)} of a found record.
std::string foundRecordItem(const DhRecordFile &file, int32_t index);

// The LAN search result of a device record: its address and JSON. False for a record whose
// address has no ".".
bool lanDeviceJson(const DhDeviceRecord &record, std::string *address, std::string *json);

}  // namespace dhrec
