// libFuzzer target: binary device messages and the JSON messages of a session, and the device
// information and channel records, all driven without a live session.
//
// Input layout: byte 0 device kind selector, byte 1 channel count, byte 2 flags (bit 0 alarm
// channels, bit 1 status-record rule, bit 2 logged in), bytes 3..4 message selector, then the
// payload. A selector of 0xFFFF feeds the payload to the record builders instead.
#include "sdkwrapper/device_info.h"
#include "sdkwrapper/device_message_translator.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const int kFuzzTypes[] = {113, 184, 185, 187, 189, 190, 191, 192, 203,   205,   206,  207, 212,
                          213, 215, 216, 218, 251, 252, 253, 255, 256,   257,   258,  259, 272,
                          274, 279, 285, 286, 287, 610, 611, 615, 65500, 65501, 65502};
const int kFuzzKinds[] = {3, 4, 6, 0, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 5)
        return 0;
    const uint16_t selector = uint16_t(data[3] | (data[4] << 8));
    const uint8_t *payload = data + 5;
    const size_t length = size - 5;
    // Copies, so the sanitizer sees the exact bounds of what the message handed over.
    std::vector<uint8_t> exact(payload, payload + length);

    if (selector == 0xFFFF) {
        Json::Value a = kxwrap::deviceInfoJson(exact.data(), exact.size());
        Json::Value b = kxwrap::channelInfoJson(exact.data(), exact.size());
        (void)a;
        (void)b;
        return 0;
    }

    std::vector<unsigned char> info(1232, 0);
    info[5] = uint8_t(kFuzzKinds[data[0] % (sizeof kFuzzKinds / sizeof kFuzzKinds[0])]);
    info[166] = data[1];
    info[245] = uint8_t(data[1] / 2);
    if (data[2] & 1)
        info[247] = 0x04;
    if (data[2] & 2)
        info[416 + 2] = 0x04;  // bit 18 of the 32-bit word at 416

    device_message_translator t(info.data());
    size_t reported = 0;
    t.setReporter([&reported](const char *, const std::string &json) { reported += json.size(); });
    t.setStatusQuery([](int) {});
    t.setReporting(true);
    t.setLoggedIn(data[2] & 4);

    const int type = kFuzzTypes[selector % (sizeof kFuzzTypes / sizeof kFuzzTypes[0])];
    if (type >= 65500) {
        t.translate_device_json(type, reinterpret_cast<const char *>(exact.data()), exact.size());
        // A channel list first, then the alarm list that refers to it.
        if (type == 65502)
            t.translate_device_json(65501, reinterpret_cast<const char *>(exact.data()), exact.size());
    } else {
        // The same message twice: the second pass works on tables the first one filled.
        t.translate_device_message(type, exact.data(), exact.size());
        t.translate_device_message(611, exact.data(), exact.size());
        t.translate_device_message(type, exact.data(), exact.size());
    }
    return 0;
}
