// Device identity pages: the device information (with its optional second record), the system
// identifier and the VPN client.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <cstring>

using namespace kxparam;

namespace {

constexpr int32_t kInfoCode = 502;
constexpr int32_t kInfoExCode = 803;
constexpr uint32_t kInfoSize = 700;
constexpr uint32_t kInfoExSize = 208;
constexpr uint32_t kP2pUidOffset = 340;
constexpr uint32_t kP2pUidWidth = 40;

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;

const FieldDesc kInfo[] = {
    fU32("StructSize", 0, FieldConv::UInt, RO),
    fText("DeviceName", 4, 36, IfPresent),
    fU32("DeviceID", 40, FieldConv::Int, IfPresent),
    fU8("TvSystem", 44, RO),
    fText("DeviceType", 45, 36, RO),
    fText("MacAddr", 81, 36, RO),
    fText("SoftwareVer", 117, 36, RO),
    fText("HardwareVer", 153, 36, RO),
    fText("IEVer", 189, 36, RO),
    fText("IpAddr", 225, 19, RO),
    fU32("MobilePort", 244, FieldConv::UInt, RO),
    fU32("Port", 248, FieldConv::UInt, RO),
    fU32("WebPort", 252, FieldConv::UInt, RO),
    fText("DdnsHostStatus", 256, 35, RO),
    fText("HddStatus", 292, 36, RO),
    fText("P2pKeyID", 328, 12, RO),
    fText("P2pUID", kP2pUidOffset, kP2pUidWidth, RO),
    fText("AgentVer", 385, 16, RO),
    fText("DongleVer", 401, 32, RO),
    fText("SerialNumber", 433, 17, RO),
    fU8("DdnsEnabled", 450, RO),
    fU8("DhcpEnabled", 451, RO),
    fU8("UpnpEnabled", 452, RO),
    fText("WifiIPAddr", 453, 16, RO),
    fU8("EnableWifi", 469, RO),
    fU8("UseIPV6", 470, RO),
    fU8("P2PSwitchFlag", 471, RO),
    fU8("DrivesNumber", 472, RO),
    fText("DomainName", 473, 36, RO),
    fText("AgentType", 509, 8, RO),
    fText("SerialNumberEX", 517, 32, RO),
    fText("WifiVer", 549, 36, RO),
    fText("NetMask", 585, 16, RO),
    fText("IPv6Addr", 617, 43, RO),
    fU32("ClientExtPort", 660, FieldConv::UInt, RO),
    fU32("WebExtPort", 664, FieldConv::UInt, RO),
    fU32("MobileExtPort", 668, FieldConv::UInt, RO),
    fU8("PageBit", 675, RO),
    fText("UseUPNP", 676, 16, RO),
    fU32("HttpsIntPort", 692, FieldConv::UInt, RO),
    fU32("HttpsExtPort", 696, FieldConv::UInt, RO),
};

const FieldDesc kInfoEx[] = {
    fText("DeviceIDEx", 8, 32, RO), fText("AFVersion", 40, 16, RO),  fU8("P2PSwitch", 56, IfPresent),
    fText("c0Model", 57, 15, RO),   fText("NVRVersion", 72, 64, RO), fText("INTModelVersion", 136, 72, RO),
};

// A peer-to-peer identifier is letters, digits and '-'; anything else is not sent back.
void cleanP2pUid(uint8_t *record)
{
    uint8_t *uid = record + kP2pUidOffset;
    for (uint32_t i = 0; i < kP2pUidWidth && uid[i] != 0; ++i) {
        const uint8_t c = uid[i];
        const bool ok =
            c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!ok) {
            std::memset(uid, 0, kP2pUidWidth);
            return;
        }
    }
}

}  // namespace

// Page 502: identity, versions and addresses of the device; a set changes the name, the number
// and (with the second record, code 803) the peer-to-peer switch.
class CSysInfBase : public CParamBase {
public:
    std::string queryWithRequest(const std::string &request) override
    {
        Json::Value req;
        if (!readJson(request, req))
            return kErr;
        SessionRecords &r = beginRecords(kInfoSize, 0);
        const std::string failure = queryFailure(queryBuffer(r, kInfoCode, false), false);
        if (!failure.empty())
            return failure;
        uint8_t *info = r.lead.data();
        work = Json::Value(Json::objectValue);
        recordToJson(kInfo, info, kInfoSize, work);
        work["DdnsHostStatusFirst"] = Json::UInt(info[256]);
        work["IsJYQDDNS"] = info[291] == 0xAA;
        work["GateWay"] = ipv4PaddedText(info + 601);

        // The second record, when asked for, is kept as the one list record.
        const bool second = member(req, "bQuerySecondParam").isConvertibleTo(Json::booleanValue) &&
                            member(req, "bQuerySecondParam").asBool();
        r.listSize = kInfoExSize;
        if (second) {
            uint8_t *ex = r.append();
            writeU32(ex, kInfoExSize);
            KXNetParamRequest q{};
            q.pageCode = kInfoExCode;
            q.at16.pointer = ex;
            q.at24.words.low = kInfoExSize;
            if (KXNetQueryParamEx(sdkHandle(), &q) != KXNET_PARAM_FAIL)
                recordToJson(kInfoEx, ex, kInfoExSize, work);
            else
                r.count = 0;
        }
        cleanP2pUid(info);
        return fastWrite(work);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->lead.size() != kInfoSize)
            return kSetFailed;
        const bool identity = present(root, "DeviceID") || present(root, "DeviceName");
        const bool p2p = present(root, "P2PSwitch");
        // A switch that cannot reach the device (no second record read) is a failure, not a no-op.
        if ((!identity && !p2p) || (p2p && r->count == 0))
            return kSetFailed;
        if (identity) {
            jsonToRecord(kInfo, root, r->lead.data(), kInfoSize);
            const int result = sendRecords(kInfoCode, r->lead.data(), nullptr, 0);
            if (result != kSetOk)
                return result;
        }
        if (p2p) {
            jsonToRecord(kInfoEx, root, r->at(0), kInfoExSize);
            return sendRecords(kInfoExCode, r->at(0), nullptr, 0);
        }
        return kSetOk;
    }
};
KX_REGISTER_PARAM_PAGE(502, CSysInfBase)

namespace {
const FieldDesc kSystemId[] = {fU32("systemID", 4)};
const FieldDesc kVpn[] = {
    fU8("VpnSwitch", 4),
    fU8("VpnTlsKeySwitch", 5),
    fU8("VpnNetDev", 6),
    fU8("VpnProtocol", 7),
    fU32("VpnPort", 8, FieldConv::Int),
    fText("VpnServerIP", 16, 32),
    fText("VpnUserName", 48, 32),
    fText("VpnPassword", 80, 32),
    fText("VpnCipher", 112, 16),
    fText("VpnAddOptions", 128, 256),
    fU8("VpnCompLzo", 384),
};
const char *const kVpnSecrets[] = {"VpnPassword"};
}  // namespace

// Page 558: one system identifier; the device has no default for it.
class CSystemID : public CParamRecordPage {
public:
    CSystemID() : CParamRecordPage({558, 24, kSystemId, std::size(kSystemId), {}, nullptr, 0, false, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(558, CSystemID)

// Page 872: the VPN client; its password is never reported.
class NetVPN : public CParamRecordPage {
public:
    NetVPN()
        : CParamRecordPage({872,
                            392,
                            kVpn,
                            std::size(kVpn),
                            {kVpnSecrets, std::size(kVpnSecrets)},
                            nullptr,
                            0,
                            false,
                            true})
    {
    }
};
KX_REGISTER_PARAM_PAGE(872, NetVPN)
