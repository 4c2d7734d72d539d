// libFuzzer target: the ONVIF adapter's reading of the records our ONVIF library hands over (the
// parameter pages and the motion alarm) and its filling of set records from a caller's JSON.
//
// Input layout: byte 0 selector (0 to 4 a parameter page, 5 a motion alarm, 6 a set request),
// then the record bytes or the JSON text.
#include "sdkwrapper/wrapper_utilities.h"
#include "vendors/onvif/onvif_records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const int32_t kPages[] = {KXONVIF_PAGE_BASE, KXONVIF_PAGE_LIVE, KXONVIF_PAGE_UPGRADE,
                                     KXONVIF_PAGE_NETWORK, KXONVIF_PAGE_GENERAL};
    // The record exactly as long as the library gave it, so that reads past it are caught.
    const std::vector<uint8_t> record(data + 1, data + size);
    const uint8_t *bytes = record.empty() ? nullptr : record.data();
    const int selector = data[0] % 7;
    if (selector < 5) {
        onvifparam::answerJson(kPages[selector], bytes, record.size());
    } else if (selector == 5) {
        onvifparam::motionAlarmJson(bytes, int32_t(record.size()));
    } else {
        Json::Value request;
        if (!kxwrap::parse_json(std::string(record.begin(), record.end()), request))
            return 0;
        std::vector<uint8_t> osd(kKXOnvifOsdSize, 0);
        std::vector<uint8_t> network(kKXOnvifNetworkSize, 0);
        onvifparam::liveRecord(request, osd.data());
        onvifparam::networkRecord(request, network.data());
    }
    return 0;
}
