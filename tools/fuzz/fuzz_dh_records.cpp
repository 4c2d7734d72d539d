// libFuzzer target: the Dahua adapter's reading of device records (alarm messages of every command,
// camera states, found record files of a search, LAN search records), driven without a device.
//
// Input layout: byte 0 selector (0 alarm message, 1 camera states, 2 found record, 3 device search
// record), byte 1 the device's channel count, bytes 2-3 the alarm command's low byte and high byte,
// then the record bytes.
#include "vendors/dahua/dh_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const int32_t channels = int32_t(int8_t(data[1])) * 3;  // also negative and beyond the table
    const int32_t command = int32_t(data[2]) | int32_t(data[3]) << 8;
    // The record exactly as long as the device sent it, so that reads past it are caught.
    const std::vector<uint8_t> record(data + 4, data + size);
    const uint8_t *bytes = record.empty() ? nullptr : record.data();
    switch (data[0] % 4) {
        case 0: {
            static dhrec::AlarmTable table{};
            std::string debug;
            if (dhrec::applyAlarm(command, bytes, record.size(), channels, table, &debug))
                dhrec::alarmStatusJson(table, channels);
            break;
        }
        case 1: {
            const size_t count = record.size() / sizeof(DhCameraState);
            std::vector<DhCameraState> states(std::max<size_t>(count, 1));
            if (count)
                std::memcpy(states.data(), bytes, count * sizeof(DhCameraState));
            dhrec::channelStatusJson(count ? states.data() : nullptr, channels, int32_t(count));
            break;
        }
        case 2: {
            DhRecordFile file{};
            if (bytes)
                std::memcpy(&file, bytes, std::min(record.size(), sizeof file));
            dhrec::foundRecordItem(file, 11);
            DhLoginInfo info{};
            if (bytes)
                std::memcpy(&info, bytes, std::min(record.size(), sizeof info));
            dhrec::deviceInfoJson(info);
            dhrec::deviceTypeCode(info.deviceType);
            break;
        }
        default: {
            DhDeviceRecord device{};
            if (bytes)
                std::memcpy(&device, bytes, std::min(record.size(), sizeof device));
            std::string address, json;
            dhrec::lanDeviceJson(device, &address, &json);
            break;
        }
    }
    return 0;
}
