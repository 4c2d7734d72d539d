// libFuzzer target: the decoder of the binary records a logged-in device pushes (channel alarms in
// both forms, status changes, the full status report, the channel records and the records that
// become JSON objects), driven without a device.
//
// Input layout: byte 0 flags (bit 0 masked alarm forms, bits 1-2 device type, bit 3 model rule,
// bit 4 first report), byte 1 channel count, byte 2 message selector, then the payload.
#include "device/dev_push_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const int kPushCodes[] = {113, 187, 189, 190, 191, 192, 203, 205, 207, 212, 213, 215, 216, 218, 248, 249,
                          250, 251, 252, 253, 257, 258, 259, 272, 275, 287, 610, 611, 615, 616, 861, 999};
const int kDeviceTypes[] = {3, 4, 6, 0};

class NullListener : public DevPushListener {
public:
    void channelStateChanged(int, int) override {}
    void channelAlarm(uint64_t, int, int, const DateTime &, bool) override {}
    void recordJson(int, const Json::Value &value) override { (void)value.size(); }
    void hddAlarm(int, int, const DateTime &) override {}
    // The receiver of the JSON alarm reads the bytes it was handed.
    void jsonAlarm(const char *data, int length) override
    {
        volatile char sum = 0;
        for (int i = 0; i < length; ++i)
            sum = char(sum + data[i]);
    }
    void videoLoss(bool, int) override {}
    void queryDeviceStatus() override {}
    void hddSignal(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    DevPushState state;
    state.getAlarmChns = data[0] & 1;
    state.deviceType = DeviceType(kDeviceTypes[(data[0] >> 1) & 3]);
    state.modelFlag = data[0] & 8;
    state.firstReport = data[0] & 16;
    state.channelNum = data[1];
    state.channels.resize(data[1] % 200);
    const int code = kPushCodes[data[2] % (sizeof kPushCodes / sizeof kPushCodes[0])];
    // An exact copy, so the sanitizer sees the bounds of what the message handed over.
    std::vector<uint8_t> payload(data + 3, data + size);
    NullListener listener;
    decodePushRecord(state, listener, code, payload.empty() ? nullptr : payload.data(), payload.size());
    decodePushRecord(state, listener, 610, payload.empty() ? nullptr : payload.data(), payload.size());
    return 0;
}
