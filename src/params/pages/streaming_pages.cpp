// RTSP service, custom stream protocols, platform access, the PoE switch, Wi-Fi region and the
// row-based IP filter.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;

const FieldDesc kRtsp[] = {
    fU32("RtspPort", 4),           fU32("enAuthMode", 8),         fU32("RtspEnable", 12),
    fText("RtspUserName", 16, 32), fText("RtspPassword", 48, 32), fU8("Checkflag", 80),
    fU8("anonymousLogin", 81),     fU8("IpEyeEnable", 82),
};
const char *const kRtspSecrets[] = {"RtspPassword"};
const FieldDesc kProtocol[] = {
    fU32("ProtocolMask", 4),
    fU8("EnableSubStream", 8),
    fText("ProtocolName", 12, 16),
    fU32("MainPort", 28),
    fU8("MainType", 32),
    fU8("MainTransmisson", 33),
    fText("MainSourcePath", 36, 120),
    fU32("SubPort", 156),
    fU8("SubType", 160),
    fU8("SubTransmisson", 161),
    fText("SubSourcePath", 164, 120),
};
const FieldDesc kPlatform[] = {
    fText("PlatPuid", 4, 36), fText("PlatAddr", 40, 36), fU32("PlatPort", 76),
    fU8("PlatSelect", 80),    fU8("PlatEnable", 81),     fU8("PlatProtocol", 82),
};
const FieldDesc kSwitch[] = {
    fArrU8("IPAddr", 4, 4),   fArrU8("NetMask", 8, 4),
    fArrU8("GateWay", 12, 4), fArrU8("TransmissionMode", 16, 16, RO),
    fU8("SwitchMode", 32),
};
const FieldDesc kWifi[] = {fU32("channel", 4), fU8("region", 16), fText("wifiVersion", 17, 39, RO)};

}  // namespace

// Page 548: the RTSP service and its login; the password is never reported.
class RTSP : public CParamRecordPage {
public:
    RTSP() : CParamRecordPage({548, 88, kRtsp, std::size(kRtsp), {kRtspSecrets, 1}, nullptr, 0, true, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(548, RTSP)

// Page 589: custom stream protocols, one record each.
class ProManage : public CParamListPage {
public:
    ProManage() : CParamListPage({589, 284, kProtocol, std::size(kProtocol), false, true}) {}
};
KX_REGISTER_PARAM_PAGE(589, ProManage)

// Page 529: access to a management platform.
class PlatformSet : public CParamRecordPage {
public:
    PlatformSet() : CParamRecordPage({529, 88, kPlatform, std::size(kPlatform), {}, nullptr, 0, false, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(529, PlatformSet)

// Page 713: the built-in PoE switch.
class SwitchSet : public CParamRecordPage {
public:
    SwitchSet() : CParamRecordPage({713, 48, kSwitch, std::size(kSwitch), {}, nullptr, 0, false, true}) {}
};
KX_REGISTER_PARAM_PAGE(713, SwitchSet)

// Page 717: Wi-Fi channel and region of one edition.
class MorviWifi : public CParamRecordPage {
public:
    MorviWifi() : CParamRecordPage({717, 56, kWifi, std::size(kWifi), {}, nullptr, 0, true, false}) {}
};
KX_REGISTER_PARAM_PAGE(717, MorviWifi)

namespace {
constexpr uint32_t kFilterRows = 16;
const FieldDesc kNetFilter[] = {fU8("FilterEnable", 280), fU8("FilterMode", 281)};
}  // namespace

// Page 809: the IP filter of up to 16 rows; a device count above 16 shows 16 rows, a text with
// more than 16 rows is refused.
class NetFilter : public CParamRecordPage {
public:
    NetFilter()
        : CParamRecordPage({809, 304, kNetFilter, std::size(kNetFilter), {}, nullptr, 0, false, false})
    {
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        const Json::Value &rows = member(root, "RowsData");
        if ((!rows.isNull() && !rows.isArray()) || rows.size() > kFilterRows)
            return kSetFailed;
        return CParamRecordPage::setAll(text);
    }

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        const int32_t count = int32_t(readU32(record + 4));
        const uint32_t rows = count < 0 ? 0 : std::min<uint32_t>(uint32_t(count), kFilterRows);
        work["RowNum"] = Json::Int(rows);
        work["RowsData"] = Json::Value(Json::arrayValue);
        for (uint32_t i = 0; i < rows; ++i) {
            Json::Value row(Json::objectValue);
            row["Type"] = Json::UInt(record[264 + i]);
            row["AddressArr"] = bytesToJson(record, 304, 8 + 16 * i, 8);
            work["RowsData"].append(row);
        }
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        const Json::Value &rows = member(object, "RowsData");
        const uint32_t n = rows.isArray() ? std::min<uint32_t>(rows.size(), kFilterRows) : 0;
        writeU32(record + 4, n);
        for (Json::ArrayIndex i = 0; i < n; ++i) {
            record[264 + i] = uint8_t(jsonToInt64(member(rows[i], "Type")));
            const Json::Value &address = member(rows[i], "AddressArr");
            for (Json::ArrayIndex b = 0; b < 8; ++b)
                record[8 + 16 * i + b] = uint8_t(
                    jsonToInt64(address.isArray() && b < address.size() ? address[b] : Json::Value()));
        }
    }
};
KX_REGISTER_PARAM_PAGE(809, NetFilter)
