// libFuzzer target: the Hikvision adapter's reading of device records (both alarm record forms, the
// channel work state, found files of a record search), driven without a device.
//
// Input layout: byte 0 selector (0 first alarm form, 1 second alarm form, 2 work state, 3 found
// file), bytes 1-4 the device's channel layout (A, s_a, D, s_d), then the record bytes.
#include "vendors/hikvision/hik_records.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    hikrec::ChannelLayout layout = hikrec::layoutOf(std::vector<uint8_t>(80, 0).data());
    layout.analog = data[1];
    layout.firstAnalog = data[2];
    layout.ip = data[3];
    layout.firstIp = data[4];
    // The record exactly as long as the device sent it, so that reads past it are caught.
    const std::vector<uint8_t> record(data + 5, data + size);
    const uint8_t *bytes = record.empty() ? nullptr : record.data();
    hikrec::AlarmReport report;
    switch (data[0] % 4) {
        case 0:
            hikrec::alarmReport(HIK_MSG_ALARM, bytes, record.size(), layout, "01-02-2026 03:04:05", &report);
            break;
        case 1:
            hikrec::alarmReport(HIK_MSG_ALARM_V30, bytes, record.size(), layout, "01-02-2026 03:04:05",
                                &report);
            break;
        case 2:
            hikrec::channelStatusJson(bytes, record.size(), layout);
            break;
        default: {
            HikFoundFile file{};
            if (bytes)
                std::memcpy(&file, bytes, std::min(record.size(), sizeof file));
            hikrec::foundFileItem(file, 11);
            const char *name = nullptr;
            hikrec::deviceTypeCode(layout, &name);
            hikrec::sdkChannel(layout, file.fileIndex);
            break;
        }
    }
    return 0;
}
