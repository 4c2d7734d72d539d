// The device's fixed-layout status reports as the configuration page reads them: the channel alarm
// (190), the device status (610) and the channel status records (611).
#pragma once

#include "base/device_kind.h"

#include <json/json.h>

#include <QByteArray>

namespace webreports {

enum : int {
    kChannelAlarm = 190,
    kDeviceStatus = 610,
    kChannelStatus = 611,
};

// Record sizes the reports are read into (zero-filled beyond what the report holds).
constexpr int kChannelAlarmSize = 616;
constexpr int kShortAlarmSize = 36;
constexpr int kDeviceStatusSize = 2220;
constexpr int kChannelStatusUsed = 312;

// The "Data" of report 190: the long record with the alarm-channel flag; without it the short
// record wrapped as {"Data": ...} for a recorder (device type 3), null for any other device.
Json::Value channelAlarmToJson(const QByteArray &report, bool alarmChannels, DeviceType deviceType);
// Report 610; a hybrid recorder (device type 6) gets its version keys too.
Json::Value devStatusToJson(const QByteArray &report, DeviceType deviceType);
// Report 611: one object per channel, records taken at multiples of the size the report starts with.
Json::Value chnStatusToJson(const QByteArray &report, int channelCount);

// A packed record time (year as 16 bits, then month .. second as bytes) as "YYYY-MM-DD-hh-mm-ss".
std::string recordTimeText(const uint8_t *p);

}  // namespace webreports
