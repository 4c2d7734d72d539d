// Base network settings, joined with the IPv6 record and the RTSP ports into one object.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;
constexpr int32_t kBaseCode = 511;
constexpr int32_t kIpv6Code = 600;
constexpr int32_t kRtspCode = 548;
constexpr uint32_t kBaseSize = 460;
constexpr uint32_t kIpv6Size = 136;
constexpr uint32_t kRtspSize = 88;
constexpr uint32_t kUseIpv6 = 265;

const FieldDesc kBase[] = {
    fU32("Port", 16),
    fU32("WebPort", 20),
    fU8("NetworkMode", 24),
    fU8("UseUPNP", 25),
    fU16("MobilePort", 26),
    fU8("EncodeFlag", 252),
    fU8("PPPoEState", 254, RO),
    fU8("BandWidth", 259),
    fU16("IpKBPort", 262),
    fU8("UseIPV6", kUseIpv6, RO),
    fU8("EnablePPPOE", 266),
    fU8("Enable3G", 267),
    fU8("EnableDHCP", 268),
    fU8("DownloadSpeed", 269),
    fU8("P2Pswitch", 270, IfPresent),
    fU8("Connect_Procotol", 271),
    fU8("WifiStation", 272, RO),
    fU8("EnableWifi", 273),
    fU8("DnsType", 278, IfPresent),
    fU16("ClientAutoExtPort", 364),
    fU16("WebAutoExtPort", 366),
    fArrU8("TransmissionMode", 368, 16, RO),
    fU8("SwitchMode", 384),
    fU8("TOEFlag", 385, IfPresent),
    fArrU8("UpnpMapingStrategy", 386, 2, IfPresent),
    fU16("HttpsAutoExtPort", 388, IfPresent),
    fU16("RtspAutoExtPort", 390, IfPresent),
    fText("ExternIP", 400, 16, RO),
    fU8("ExternPortStatus", 416, RO),
    fU8("ExternWebPortStatus", 417, RO),
    fU8("ExternMobilePortStatus", 418, RO),
    fU8("ExternRtspPortStatus", 419, RO),
    fU8("ExternHttpsPortStatus", 420, RO),
    fU8("useUPnPStrategy", 422, RO),
    fU8("UPnPAutoSwitch", 423),
    fU32("ClientExtPort", 424),
    fU32("WebExtPort", 428),
    fU32("MobileExtPort", 432),
    fArrU8("UseUPNPsingle", 436, 16),
    fU32("HttpsIntPort", 452),
    fU32("HttpsExtPort", 456),
};
// Texts of the network modes: reported always, written only in their mode.
const FieldDesc kModeTexts[] = {
    fText("PPPOEuser", 36, 36), fText("Password", 72, 36),      fText("APN", 108, 36),
    fText("DialCode", 144, 36), fText("WirelessUser", 180, 36), fText("WirelessPwd", 216, 36),
    fText("User3G", 280, 36),   fText("Pwd3G", 316, 36),
};
const char *const kSecrets[] = {"Password", "WirelessPwd", "Pwd3G"};
const FieldDesc kSwitch[] = {fArrU8("switchIPAddr", 352, 4), fArrU8("switchNetMask", 356, 4),
                             fArrU8("switchGateWay", 360, 4)};
const struct {
    const char *key;
    uint32_t offset;
    bool settable;
} kAddresses[] = {{"IPAddr", 4, true},      {"NetMask", 8, true}, {"GateWay", 12, true},
                  {"dns1", 28, true},       {"dns2", 32, true},   {"PPPoEIPaddr", 255, false},
                  {"WifiIPAdrr", 274, true}};
const FieldDesc kIpv6[] = {fS32("prefixlen", 4), fText("Local_ipv6_addr", 8, 40),
                           fText("Global_ipv6_addr", 48, 40), fText("ipv6_dns_addr", 88, 40)};
const FieldDesc kRtsp[] = {fU32("RtspPort", 4), fU8("IpEyeEnable", 82), fU32("RtspExtPort", 84)};

// The keys of the mode texts a set writes, by network mode or the settings tab ("curPage").
std::vector<const char *> modeTexts(uint8_t mode, int64_t page)
{
    if (mode == 1 || page == 1)
        return {"Password", "PPPOEuser"};
    if (mode == 3 || page == 2)
        return {"APN", "DialCode", "WirelessUser", "WirelessPwd", "User3G", "Pwd3G"};
    if (mode == 4 || page == 3)
        return {"WirelessUser", "WirelessPwd"};
    return {};
}

std::string bytesOf(const std::vector<uint8_t> &v)
{
    return std::string(v.begin(), v.end());
}

// Queries a one-record page into a zeroed buffer; empty when the device answers 0.
std::vector<uint8_t> queryRecord(KXNetHandle handle, int32_t code, uint32_t size)
{
    std::vector<uint8_t> buffer(size, 0);
    writeU32(buffer.data(), size);
    KXNetParamRequest request{};
    request.pageCode = code;
    request.at16.pointer = buffer.data();
    request.at24.words.low = size;
    if (KXNetQueryParamEx(handle, &request) == KXNET_PARAM_FAIL)
        return {};
    return buffer;
}

}  // namespace

// Page 511: addresses, dial-up accounts, ports and switches, with the IPv6 record (600) and the
// RTSP ports (548) in the same object. Dial-up and wireless passwords are never reported.
class NetBase : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        SessionRecords &r = beginRecords(kBaseSize, 0);
        if (queryBuffer(r, kBaseCode, defaults) == KXNET_PARAM_FAIL)
            return kErr;
        const uint8_t *base = r.lead.data();
        work = Json::Value(Json::objectValue);
        recordToJson(kBase, base, kBaseSize, work);
        recordToJson(kModeTexts, base, kBaseSize, work);
        recordToJson(kSwitch, base, kBaseSize, work);
        maskSecrets(work, {kSecrets, std::size(kSecrets)});
        for (const auto &a : kAddresses) {
            Json::Value items(Json::arrayValue);
            for (uint32_t k = 0; k < 4; ++k) {
                Json::Value item(Json::objectValue);
                item["item"] = Json::UInt(base[a.offset + k]);
                items.append(item);
            }
            work[a.key] = items;
        }
        const std::vector<uint8_t> ipv6 = queryRecord(sdkHandle(), kIpv6Code, kIpv6Size);
        const std::vector<uint8_t> rtsp = queryRecord(sdkHandle(), kRtspCode, kRtspSize);
        if (!ipv6.empty())
            recordToJson(kIpv6, ipv6.data(), kIpv6Size, work);
        if (!rtsp.empty())
            recordToJson(kRtsp, rtsp.data(), kRtspSize, work);
        r.extra["ipv6"] = bytesOf(ipv6);
        r.extra["rtsp"] = bytesOf(rtsp);
        return fastWrite(work);
    }

    // RTSP, then base, then IPv6 (when the device uses it). Only when every record sent was taken
    // is the set a success; a refusal for lack of rights stops at once.
    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->lead.size() != kBaseSize)
            return kSetFailed;
        uint8_t *base = r->lead.data();
        for (const auto &a : kAddresses) {
            const Json::Value &items = member(root, a.key);
            for (Json::ArrayIndex k = 0; a.settable && k < 4; ++k)
                base[a.offset + k] = uint8_t(jsonToInt64(
                    member(items.isArray() && k < items.size() ? items[k] : Json::Value(), "item")));
        }
        jsonToRecord(kBase, root, base, kBaseSize);
        if (present(root, "switchIPAddr"))
            jsonToRecord(kSwitch, root, base, kBaseSize);
        const Json::Value texts = withKeptSecrets(root, {kSecrets, std::size(kSecrets)}, kModeTexts,
                                                  std::size(kModeTexts), base, kBaseSize);
        for (const char *key : modeTexts(base[24], jsonToInt64(member(root, "curPage")))) {
            for (const FieldDesc &f : kModeTexts) {
                if (std::string(f.key) == key)
                    jsonToRecord(&f, 1, texts, base, kBaseSize);
            }
        }
        writeU32(base, kBaseSize);

        std::string rtsp = r->extra["rtsp"].asString();
        std::string ipv6 = r->extra["ipv6"].asString();
        const bool useIpv6 = base[kUseIpv6] != 0;
        int result = kSetOk;
        if (rtsp.size() == kRtspSize) {
            auto *p = reinterpret_cast<uint8_t *>(&rtsp[0]);
            jsonToRecord(kRtsp, root, p, kRtspSize);
            writeU32(p, kRtspSize);
            result = sendRecords(kRtspCode, p, nullptr, 0);
            if (result == kSetNoRight)
                return result;
            r->extra["rtsp"] = rtsp;
        }
        const int baseResult = sendRecords(kBaseCode, base, nullptr, 0);
        if (baseResult != kSetOk)
            return baseResult;
        if (useIpv6) {
            if (ipv6.size() != kIpv6Size)
                return kSetFailed;
            auto *p = reinterpret_cast<uint8_t *>(&ipv6[0]);
            jsonToRecord(kIpv6, root, p, kIpv6Size);
            writeU32(p, kIpv6Size);
            r->extra["ipv6"] = ipv6;
            const int ipv6Result = sendRecords(kIpv6Code, p, nullptr, 0);
            if (ipv6Result != kSetOk)
                return ipv6Result;
        }
        return result;
    }
};
KX_REGISTER_PARAM_PAGE(511, NetBase)
