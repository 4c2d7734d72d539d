#include "vendors/hikvision/hik_records.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace hikrec {

namespace {

// Where each alarm record keeps its flags, and how many; the flags of the second form are bytes.
struct AlarmForm {
    int32_t code;
    size_t size;
    size_t ioOffset;
    size_t ioCount;
    size_t channelOffset;
    size_t channelCount;
    size_t flagWidth;
};
const AlarmForm kAlarmForms[] = {
    {HIK_MSG_ALARM, sizeof(HikAlarmRecord), offsetof(HikAlarmRecord, ioFlags), 4,
     offsetof(HikAlarmRecord, channelFlags), 16, 4},
    {HIK_MSG_ALARM_V30, sizeof(HikAlarmRecordV30), offsetof(HikAlarmRecordV30, ioFlags), 96,
     offsetof(HikAlarmRecordV30, channelFlags), 64, 1},
};

// Message name by alarm type; null for the disk alarms, which send nothing.
const char *alarmName(int32_t type)
{
    switch (type) {
        case HIK_ALARM_IO:
            return "MsgIOAlarm";
        case HIK_ALARM_VIDEO_LOSS:
            return "MsgVLossAlarm";
        case HIK_ALARM_MOTION:
            return "MsgMotionAlarm";
        case HIK_ALARM_VIDEO_HIDE:
            return "MsgVideoHideAlarm";
        case HIK_ALARM_DISK_FULL:
        case HIK_ALARM_DISK_UNFORMATTED:
        case HIK_ALARM_DISK_ERROR:
            return nullptr;
        default:
            return "";
    }
}

uint32_t readFlag(const uint8_t *p, size_t width)
{
    if (width == 1)
        return *p;
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

ChannelLayout layoutOf(const uint8_t *deviceInfo)
{
    ChannelLayout l;
    l.analog = deviceInfo[offsetof(HikDeviceInfo, analogCount)];
    l.firstAnalog = deviceInfo[offsetof(HikDeviceInfo, firstAnalog)];
    l.ip = deviceInfo[offsetof(HikDeviceInfo, ipCount)];
    l.firstIp = deviceInfo[offsetof(HikDeviceInfo, firstIp)];
    return l;
}

int32_t sdkChannel(const ChannelLayout &l, uint32_t index)
{
    const int64_t i = index;
    if (l.ip > 0 && l.analog == 0)
        return int32_t(l.firstIp + i);
    if (l.ip == 0 && l.analog > 0)
        return int32_t(l.firstAnalog + i);
    return int32_t(i + 1 <= l.analog ? l.firstAnalog + i : l.firstIp - l.analog + i);
}

int alarmChannelIndex(const ChannelLayout &l, int position)
{
    const int index = position < l.analog ? position : l.analog + position + 1 - l.firstIp;
    return index < 0 ? -1 : index;
}

bool alarmReport(int32_t code, const uint8_t *data, size_t length, const ChannelLayout &l,
                 const std::string &timeText, AlarmReport *out)
{
    const AlarmForm *form = nullptr;
    for (const AlarmForm &f : kAlarmForms)
        form = f.code == code ? &f : form;
    if (!form || !data)
        return false;
    // A short record reads as zeroed beyond what the device sent.
    uint8_t record[sizeof(HikAlarmRecordV30)] = {};
    std::memcpy(record, data, std::min(length, form->size));
    int32_t type = 0;
    std::memcpy(&type, record, sizeof type);
    const char *name = alarmName(type);
    if (!name)
        return false;
    const bool io = type == HIK_ALARM_IO;
    const size_t offset = io ? form->ioOffset : form->channelOffset;
    const size_t count = io ? form->ioCount : form->channelCount;
    Json::Value list(Json::arrayValue);
    for (size_t p = 0; p < count; ++p) {
        if (readFlag(record + offset + p * form->flagWidth, form->flagWidth) != 1)
            continue;
        const int channel = alarmChannelIndex(l, int(p));
        if (channel < 0)
            continue;
        Json::Value item;
        item["Channel"] = channel;
        item["Status"] = 1;
        item["AlarmTime"] = timeText;
        list.append(item);
    }
    if (list.empty())
        return false;
    out->name = name;
    out->json = kxwrap::write_json(list);
    return true;
}

std::string channelStatusJson(const uint8_t *workState, size_t size, const ChannelLayout &l)
{
    const size_t wanted = size_t(std::max(0, l.analog + l.ip));
    // Never past the answer, whatever the device information claims.
    const size_t fits =
        size > kHikWorkStateFirstChannel ? (size - kHikWorkStateFirstChannel) / sizeof(HikChannelState) : 0;
    Json::Value list(Json::arrayValue);
    for (size_t i = 0; i < std::min(wanted, fits); ++i) {
        HikChannelState entry;
        std::memcpy(&entry, workState + kHikWorkStateFirstChannel + i * sizeof entry, sizeof entry);
        Json::Value item;
        item["online"] = entry.signalLost == 0 && entry.channelNumber < l.firstIp + l.ip;
        list.append(item);
    }
    return list.empty() ? std::string() : kxwrap::write_json(list);
}

int deviceTypeCode(const ChannelLayout &l, const char **text)
{
    const int all = l.analog + l.ip;
    if (all == l.ip && all != 0) {
        *text = "NVR";
        return 3;
    }
    if (all == 1) {
        *text = "IPC";
        return 4;
    }
    if (l.ip != 0) {
        *text = "HYDVR";
        return 6;
    }
    *text = "DVR";
    return 0;
}

uint32_t searchFileType(int recordType)
{
    switch (recordType) {
        case 1:
            return HIK_FILE_TIMED;
        case 2:
            return HIK_FILE_ALARM;
        case 4:
            return HIK_FILE_MOTION;
        case 8:
            return HIK_FILE_SMART;
        default:
            return HIK_FILE_ALL;
    }
}

uint32_t itemType(uint8_t fileType)
{
    switch (fileType) {
        case HIK_FILE_TIMED:
            return 1;
        case HIK_FILE_ALARM:
            return 2;
        case HIK_FILE_MOTION:
        case HIK_FILE_ALARM_OR_MOTION:
        case HIK_FILE_ALARM_AND_MOTION:
            return 4;
        case HIK_FILE_SMART:
            return 8;
        default:
            return 4294967295U;
    }
}

std::string foundFileTime(const HikFoundFile &f)
{
    char text[128];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d",
                  int(f.start.year), int(f.start.month), int(f.start.day), int(f.start.hour),
                  int(f.start.minute), int(f.start.second), int(f.stop.year), int(f.stop.month),
                  int(f.stop.day), int(f.stop.hour), int(f.stop.minute), int(f.stop.second));
    return text;
}

std::string foundFileItem(const HikFoundFile &f, int32_t index)
{
    Json::Value item;
    item["index"] = index;
    item["time"] = foundFileTime(f);
    item["size"] = Json::UInt(f.fileSize);
    item["type"] = Json::UInt(itemType(f.fileType));
    return kxwrap::write_json(item);
}

}  // namespace hikrec
