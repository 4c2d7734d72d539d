#include "vendors/dahua/dh_records.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dhrec {

namespace {

const char *const kFlagNames[kFlagCount] = {"hdd", "record", "io",    "motion", "lens cover", "lcd",
                                            "sod", "pid",    "smart", "pir",    "video loss"};

int32_t readInt(const uint8_t *data, size_t length, size_t offset, bool *ok)
{
    int32_t v = 0;
    if (offset + sizeof v > length) {
        *ok = false;
        return 0;
    }
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

// A text field of a device record: never read past its width, terminated or not.
std::string field(const char *text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

// One flag per channel from one byte per channel: only the channels both cover.
void applyBytes(const uint8_t *data, size_t length, int channels, AlarmFlag flag, AlarmTable &table)
{
    for (size_t i = 0; i < length && int(i) < channels; ++i)
        table[i][flag] = data[i] == 1 ? 1 : 0;
}

// One flag of a device-given channel; a channel outside the table or a short record changes nothing.
void applyChannel(int32_t channel, bool ok, int channels, AlarmFlag flag, bool on, AlarmTable &table)
{
    if (ok && channel >= 0 && channel < channels)
        table[size_t(channel)][flag] = on ? 1 : 0;
}

}  // namespace

int reportedChannels(int32_t channelCount)
{
    return std::clamp(channelCount, 0, kAlarmChannels);
}

bool applyAlarm(int32_t command, const uint8_t *data, size_t length, int32_t channelCount, AlarmTable &table,
                std::string *debug)
{
    const int channels = reportedChannels(channelCount);
    if (!data)
        length = 0;
    bool ok = true;
    char line[96] = {};
    switch (command) {
        case DH_ALARM_INPUT:
            std::snprintf(line, sizeof line, "======DH_ALARM_ALARM_EX==");
            applyBytes(data, length, channels, kIo, table);
            break;
        case DH_ALARM_MOTION:
            std::snprintf(line, sizeof line, "======DH_MOTION_ALARM_EX===");
            applyBytes(data, length, channels, kMotion, table);
            break;
        case DH_ALARM_VIDEO_LOST:
            std::snprintf(line, sizeof line, "======DH_VIDEOLOST_ALARM_EX===\n");
            applyBytes(data, length, channels, kVideoLoss, table);
            break;
        case DH_ALARM_SHELTER:
        case DH_ALARM_DISK_FULL:
        case DH_ALARM_DISK_ERROR:
            std::snprintf(line, sizeof line, "%s",
                          command == DH_ALARM_SHELTER     ? "======DH_SHELTER_ALARM_EX===\n"
                          : command == DH_ALARM_DISK_FULL ? "======DH_DISKFULL_ALARM_EX===\n"
                                                          : "======DH_DISKERROR_ALARM_EX===\n");
            *debug = line;
            return false;
        case DH_ALARM_FRONT_DISCONNECT: {
            const int32_t channel = readInt(data, length, offsetof(DhFrontDisconnect, channel), &ok);
            const int32_t action = readInt(data, length, offsetof(DhFrontDisconnect, action), &ok);
            std::snprintf(line, sizeof line, "======DH_ALARM_FRONTDISCONNECT:%d:%d", channel, action);
            applyChannel(channel, ok, channels, kVideoLoss, action != 1, table);
            break;
        }
        case DH_EVENT_MOTION_DETECT: {
            const int32_t channel = readInt(data, length, offsetof(DhMotionEvent, channel), &ok);
            const int32_t state = readInt(data, length, offsetof(DhMotionEvent, state), &ok);
            const int32_t region = readInt(data, length, offsetof(DhMotionEvent, region), &ok);
            std::snprintf(line, sizeof line, "======DH_EVENT_MOTIONDETECT:%d:%d", channel, region);
            applyChannel(channel, ok, channels, kMotion, state != 2, table);
            break;
        }
        case DH_ALARM_VIDEO_LOSS_EVENT: {
            const int32_t action = readInt(data, length, offsetof(DhVideoLossEvent, action), &ok);
            const int32_t channel = readInt(data, length, offsetof(DhVideoLossEvent, channel), &ok);
            std::snprintf(line, sizeof line, "======DH_ALARM_VIDEO_LOSS:%d:%d", channel, action);
            applyChannel(channel, ok, channels, kVideoLoss, action != 2, table);
            break;
        }
        default:
            debug->clear();
            return false;
    }
    *debug = line;
    return true;
}

std::string alarmStatusJson(const AlarmTable &table, int32_t channelCount)
{
    const int channels = reportedChannels(channelCount);
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < channels; ++i) {
        Json::Value item;
        for (int f = 0; f < kFlagCount; ++f)
            item[kFlagNames[f]] = int(table[size_t(i)][size_t(f)]);
        list.append(item);
    }
    return list.empty() ? std::string() : kxwrap::write_json(list);
}

std::string channelStatusJson(const DhCameraState *entries, int32_t returned, int32_t capacity)
{
    // Never past what the caller gave, whatever count the device claims.
    const int32_t count = entries ? std::clamp(returned, 0, std::max(0, capacity)) : 0;
    Json::Value list(Json::arrayValue);
    for (int32_t i = 0; i < count; ++i) {
        Json::Value item;
        item["online"] = entries[i].state == DH_CAMERA_CONNECTED;
        list.append(item);
    }
    return list.empty() ? std::string() : kxwrap::write_json(list);
}

int deviceTypeCode(int32_t deviceType)
{
    switch (deviceType) {
        case DH_DEVICE_NVR:
            return 3;
        case DH_DEVICE_IPC:
            return 4;
        case DH_DEVICE_HYBRID:
            return 6;
        default:
            return 0;
    }
}

const char *deviceTypeText(int32_t deviceType)
{
    switch (deviceType) {
        case DH_DEVICE_NVR:
            return "NVR";
        case DH_DEVICE_IPC:
            return "IPC";
        case DH_DEVICE_HYBRID:
            return "HYDVR";
        default:
            return "DVR";
    }
}

std::string deviceInfoJson(const DhLoginInfo &info)
{
    Json::Value v;
    v["AlarmInNum"] = info.alarmInCount;
    v["AlarmOutNum"] = info.alarmOutCount;
    v["ChannelNum"] = info.channelCount;
    v["device type"] = deviceTypeText(info.deviceType);
    return kxwrap::write_json(v);
}

std::string foundRecordTime(const DhRecordFile &f)
{
    char text[160];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d",
                  f.begin.year, f.begin.month, f.begin.day, f.begin.hour, f.begin.minute, f.begin.second,
                  f.end.year, f.end.month, f.end.day, f.end.hour, f.end.minute, f.end.second);
    return text;
}

uint32_t itemType(uint8_t kind)
{
    switch (kind) {
        case DH_RECORD_NORMAL:
            return 1;
        case DH_RECORD_ALARM:
            return 2;
        case DH_RECORD_MOTION:
            return 4;
        default:
            return 4294967295U;
    }
}

std::string foundRecordItem(const DhRecordFile &f, int32_t index)
{
    Json::Value item;
    item["index"] = index;
    item["time"] = foundRecordTime(f);
    // In 64 bits: files of 4 GiB and more keep their size.
    item["size"] = Json::UInt64(uint64_t(f.sizeKb) * 1024U);
    item["type"] = Json::UInt(itemType(f.kind));
    return kxwrap::write_json(item);
}

bool lanDeviceJson(const DhDeviceRecord &r, std::string *address, std::string *json)
{
    *address = field(r.address, sizeof r.address);
    if (address->find('.') == std::string::npos)
        return false;
    Json::Value v;
    v["ip"] = *address;
    v["NetMask"] = field(r.netmask, sizeof r.netmask);
    v["media port"] = r.port;
    v["channel number"] = Json::UInt(r.channelCount);
    v["web port"] = Json::UInt(r.webPort);
    v["network mode"] = r.dhcp != 0 ? "dhcp" : "manual";
    v["MacAddr"] = field(r.mac, sizeof r.mac);
    v["DeviceName"] = field(r.deviceName, sizeof r.deviceName);
    v["DevVer"] = field(r.version, sizeof r.version);
    *json = kxwrap::write_json(v);
    return true;
}

}  // namespace dhrec
