// The Hikvision adapter's reading of device records: channel numbering, alarm records, the work
// state of the channels and found files, turned into the JSON texts the device layer reads. Qt-free
// and without state, so that the fuzz target runs it on any bytes.
#pragma once

#include "hiknet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace hikrec {

// The channel counts and first SDK channel numbers of a login's device information.
struct ChannelLayout {
    int analog = 0;       // A
    int firstAnalog = 0;  // s_a
    int ip = 0;           // D
    int firstIp = 0;      // s_d
};
// The layout read from the first 80 bytes of a login's device information.
ChannelLayout layoutOf(const uint8_t *deviceInfo);

// The SDK channel number of a 0-based channel index (no range check).
int32_t sdkChannel(const ChannelLayout &l, uint32_t index);
// The channel index of an alarm record's flag position; -1 when the device gives a position that
// maps below channel 0.
int alarmChannelIndex(const ChannelLayout &l, int position);

// One alarm message: its name and JSON array, or nothing to send (false).
struct AlarmReport {
    std::string name;
    std::string json;
};
bool alarmReport(int32_t code, const uint8_t *data, size_t length, const ChannelLayout &l,
                 const std::string &timeText, AlarmReport *out);

// The channel-status array of a work-state answer; empty when there is no channel.
std::string channelStatusJson(const uint8_t *workState, size_t size, const ChannelLayout &l);

// Device type code and text of the device information JSON.
int deviceTypeCode(const ChannelLayout &l, const char **text);

// Search file type of a request's "record type", and the item "type" of a found file's type.
uint32_t searchFileType(int recordType);
uint32_t itemType(uint8_t fileType);
// The day-search item of a found file: {"index", "time", "size", "type"}.
std::string foundFileItem(const HikFoundFile &file, int32_t index);
// The "time" text of a found file: start and stop joined by " - ".
std::string foundFileTime(const HikFoundFile &file);

}  // namespace hikrec
