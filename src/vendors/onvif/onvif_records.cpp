#include "vendors/onvif/onvif_records.h"

#include "base/record_fields.h"
#include "sdkwrapper/device_info.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace onvifparam {

namespace {

using namespace kxparam;

// Device information (502). Texts may run up to the next field.
const FieldDesc kOnvifBaseFields[] = {
    fText("DeviceName", 4, 77),
    fText("MacAddr", 81, 36),
    fText("SoftwareVer", 117, 36),
    fText("HardwareVer", 153, 72),
    fText("IpAddr", 225, 27),
    fU32("WebPort", 252),
    fText("SerialNumberEX", 517, uint32_t(kKXOnvifDeviceInfoSize - 517)),
};

// Channel name and OSD (573).
const FieldDesc kOnvifLiveFields[] = {
    fU16("ChnNamePosX", 8),      fU16("ChnNamePosY", 10),        fU16("DateTimePosX", 12),
    fU16("DateTimePosY", 14),    fText("ChnName", 16, 32),       fU8("ShowChnNameFlag", 56),
    fU8("ShowDateTimeFlag", 57), fBits("DateMode", 58, 0x0F, 4), fBits("TimeMode", 58, 0x0F, 0),
};

// Upgrade information (331); its two 64-bit fields are read by hand.
const FieldDesc kOnvifUpgradeFields[] = {
    fText("url", 24, uint32_t(kKXOnvifUpgradeSize - 24)),
};

// Network (511).
const FieldDesc kOnvifNetworkFields[] = {
    fIpv4("IPAddr", 4),   fIpv4("NetMask", 8),
    fIpv4("GateWay", 12), fU32("Port", 16),
    fU32("WebPort", 20),  fU8("NetworkMode", 24),
    fIpv4("dns1", 28),    fU8("EnableDHCP", 268, FieldRule::ReadOnly),
};

// Date and time (524). "Second" comes before "Minute" in the record.
const FieldDesc kOnvifGeneralFields[] = {
    fText("TimeZone", 0, 16),
    fS8("DateTimeType", 16),
    fS8("DaylightSavings", 17),
    fS16("SyncTime", 18),
    fU32("Year", 20),
    fS8("Month", 24),
    fS8("Day", 25),
    fS8("Hour", 26),
    fS8("Second", 27),
    fS8("Minute", 28),
    fS8("HostMode", 30),
    fText("NTPServer", 32, uint32_t(kKXOnvifGeneralSize - 32)),
};

struct OnvifPage {
    const char *name;
    int32_t code;
    const FieldDesc *fields;
    size_t count;
    size_t size;
    bool lengthFirst;  // the record's first word states its length
};

#define KX_ONVIF_PAGE(name, code, table, size, lengthFirst)                  \
    {                                                                        \
        name, code, table, sizeof table / sizeof table[0], size, lengthFirst \
    }
const OnvifPage kOnvifPages[] = {
    KX_ONVIF_PAGE("BaseParam", KXONVIF_PAGE_BASE, kOnvifBaseFields, kKXOnvifDeviceInfoSize, true),
    KX_ONVIF_PAGE("LiveParam", KXONVIF_PAGE_LIVE, kOnvifLiveFields, kKXOnvifOsdSize, true),
    KX_ONVIF_PAGE("Upgrade", KXONVIF_PAGE_UPGRADE, kOnvifUpgradeFields, kKXOnvifUpgradeSize, true),
    KX_ONVIF_PAGE("NetworkParam", KXONVIF_PAGE_NETWORK, kOnvifNetworkFields, kKXOnvifNetworkSize, false),
    KX_ONVIF_PAGE("GeneralParam", KXONVIF_PAGE_GENERAL, kOnvifGeneralFields, kKXOnvifGeneralSize, false),
};
#undef KX_ONVIF_PAGE

const OnvifPage *onvifPageOf(int32_t code)
{
    for (const OnvifPage &p : kOnvifPages) {
        if (p.code == code)
            return &p;
    }
    return nullptr;
}

constexpr size_t kOnvifMotionRecordSize = 616;

}  // namespace

int32_t pageCode(const std::string &page)
{
    if (page == "Restore")
        return KXONVIF_PAGE_RESTORE;
    if (page == "Reboot")
        return KXONVIF_PAGE_REBOOT;
    for (const OnvifPage &p : kOnvifPages) {
        if (page == p.name)
            return p.code;
    }
    return 0;
}

size_t pageSize(int32_t code)
{
    const OnvifPage *page = onvifPageOf(code);
    return page ? page->size : 0;
}

std::string answerJson(int32_t code, const uint8_t *record, size_t length)
{
    Json::Value answer(Json::objectValue);
    const OnvifPage *page = onvifPageOf(code);
    if (!page) {
        answer["data"] = Json::Value();
        return kxwrap::write_json(answer);
    }
    std::vector<uint8_t> bytes(page->size, 0);
    size_t n = record ? std::min(length, page->size) : 0;
    if (page->lengthFirst && n >= 4)
        n = std::min<size_t>(n, readU32(record));
    else if (page->lengthFirst)
        n = 0;
    if (n)
        std::memcpy(bytes.data(), record, n);
    Json::Value data(Json::objectValue);
    recordToJson(page->fields, page->count, bytes.data(), bytes.size(), data);
    if (code == KXONVIF_PAGE_UPGRADE) {
        const kxwrap::byte_view v(bytes.data(), bytes.size());
        data["UploadDelay"] = Json::UInt64(v.u64(8));
        data["ExpectedDownTime"] = Json::UInt64(v.u64(16));
    }
    answer["data"] = data;
    return kxwrap::write_json(answer);
}

void liveRecord(const Json::Value &request, uint8_t *record)
{
    jsonToRecord(kOnvifLiveFields, request, record, kKXOnvifOsdSize);
}

// An address that is given but is no dotted address would reach the camera as 0.0.0.0 and could
// leave it unreachable: the whole record is refused.
bool networkRecord(const Json::Value &request, uint8_t *record)
{
    for (const char *key : {"IPAddr", "NetMask", "GateWay", "dns1"}) {
        uint8_t bytes[4];
        const std::string text = kxwrap::json_text(request, key);
        if (!text.empty() && !kxwrap::parse_ipv4(text, bytes))
            return false;
    }
    jsonToRecord(kOnvifNetworkFields, request, record, kKXOnvifNetworkSize);
    return true;
}

void generalRecord(const Json::Value &request, uint8_t *record)
{
    jsonToRecord(kOnvifGeneralFields, request, record, kKXOnvifGeneralSize);
}

std::string motionAlarmJson(const void *data, int32_t length)
{
    uint8_t record[kOnvifMotionRecordSize] = {};
    if (data && length > 0)
        std::memcpy(record, data, std::min<size_t>(size_t(length), sizeof record));
    const kxwrap::byte_view v(record, sizeof record);
    char time[48];
    std::snprintf(time, sizeof time, "%02d-%02d-%04d %02d:%02d:%02d", v.u8(10), v.u8(11), v.u16(8), v.u8(12),
                  v.u8(13), v.u8(14));
    Json::Value alarm(Json::objectValue);
    // The camera is one channel, whatever channel the device names.
    alarm["Channel"] = 0;
    alarm["Status"] = Json::UInt(v.u32(4));
    alarm["AlarmTime"] = time;
    Json::Value list(Json::arrayValue);
    list.append(alarm);
    return kxwrap::write_json(list);
}

}  // namespace onvifparam
