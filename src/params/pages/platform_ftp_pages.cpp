// Remote platform registrations, FTP upload, HTTP alarm push and 802.1X authentication.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;
constexpr uint32_t kEPlatformSize = 2400;
constexpr uint32_t kPlatformIp = 2308;

const FieldDesc kEPlatform[] = {
    fText("device_name", 4, 128),   fText("passwd", 164, 64),       fText("device_id", 228, 32),
    fText("channel_id", 260, 2048), fText("platform_id", 2324, 32), fText("scenes_id", 2356, 32),
    fS32("sip_port", 2388),         fS32("rtsp_port", 2392),        fU8("expire", 2396),
    fS16("remotePort", 2398),
};
const char *const kEPlatformSecrets[] = {"passwd"};

}  // namespace

// Page 709: the device's account on a platform server; its password is never reported.
class EPlatform : public CParamRecordPage {
public:
    EPlatform()
        : CParamRecordPage({709,
                            kEPlatformSize,
                            kEPlatform,
                            std::size(kEPlatform),
                            {kEPlatformSecrets, 1},
                            nullptr,
                            0,
                            true,
                            true})
    {
    }

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        Json::Value ip(Json::arrayValue);
        for (uint32_t k = 0; k < 4; ++k) {
            Json::Value item(Json::objectValue);
            item["item"] = Json::UInt(record[kPlatformIp + k]);
            ip.append(item);
        }
        work["platform_ip"] = ip;
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        const Json::Value &ip = member(object, "platform_ip");
        for (Json::ArrayIndex k = 0; k < 4; ++k)
            record[kPlatformIp + k] =
                uint8_t(jsonToInt64(member(ip.isArray() && k < ip.size() ? ip[k] : Json::Value(), "item")));
    }
};
KX_REGISTER_PARAM_PAGE(709, EPlatform)

namespace {
constexpr uint32_t kGbSize = 4348;
const FieldDesc kGb[] = {
    fU32("server_port", 4, FieldConv::Int),
    fText("server_ip", 8, 32),
    fText("server_id", 40, 64),
    fText("device_id", 104, 64),
    fText("pwd", 4264, 32),
    fText("alarm_id", 4296, 32),
    fU8("enableflag", 4328),
    fU8("transprotocol", 4329),
    fU32("local_port", 4332, FieldConv::Int),
};
const char *const kGbSecrets[] = {"pwd"};
}  // namespace

// Page 722: the GB/T 28181 registration with 64 channel identifiers; the password is never
// reported.
class GB28181 : public CParamRecordPage {
public:
    GB28181()
        : CParamRecordPage({722, kGbSize, kGb, std::size(kGb), {kGbSecrets, 1}, nullptr, 0, true, false})
    {
    }

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        work["channel_nvr_id"] = textsToJson(record, kGbSize, 168, 64, 64);
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        jsonToTexts(member(object, "channel_nvr_id"), record, kGbSize, 168, 64, 64);
    }
};
KX_REGISTER_PARAM_PAGE(722, GB28181)

namespace {

constexpr int32_t kFtpCode = 549;
constexpr uint32_t kFtpSize = 8800;
constexpr uint32_t kFtpListSize = 12;

const FieldDesc kFtp[] = {
    fText("FtpIpAddr", 4, 16),
    fText("FtpLoginName", 20, 64),
    fText("FtpLoginPwd", 84, 64),
    fU32("FtpPort", 148, FieldConv::Int),
    fU8("UseFtp", 152),
    fU8("VideoSwitch", 153),
    fU8("useFtpIpAddr2", 155, RO),
    fU32("SendFileSize", 156, FieldConv::Int),
    fText("FilePath", 160, 96),
    fText("FtpServer2", 288, 64),
    fText("FtpIpAddr2", 352, 64),
    fText("CertPem", 416, 4096),
    fText("CertPwd", 4512, 64),
    fText("PrivateKey", 4576, 4096),
    fText("PrivateKeyPwd", 8672, 64),
    fU8("EncMode", 8736),
    fU8("PicResolution", 8737),
    fU8("PicQulity", 8738),
    fU8("VideoStreamType", 8739),
    fU8("EnNormalVideo", 8740),
    fU8("MaxPackInterval", 8741),
    fArrU8("NormalVideoSwitch", 8742, 32),
    fU8("VideoFormat", 8774),
    fU8("FileMode", 8775, IfPresent),
    fText("FileName", 8776, 16, IfPresent),
    fU8("PhotoSize", 8792, IfPresent),
};
const char *const kFtpSecrets[] = {"FtpLoginPwd", "CertPem", "CertPwd", "PrivateKey", "PrivateKeyPwd"};
const FieldDesc kFtpList[] = {fU8("ReqTypeMask", 9)};

}  // namespace

// Page 549: FTP upload settings in a large leading record and one small list record. Passwords,
// the certificate and the private key are never reported.
class FTP : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(kFtpSize, kFtpListSize, kFtpCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        // The device's last list record is the one kept; without one a zeroed record goes back.
        if (r.count > 1)
            std::copy(r.at(r.count - 1), r.at(r.count - 1) + kFtpListSize, r.at(0));
        if (r.count == 0)
            writeU32(r.append(), kFtpListSize);
        r.count = 1;
        r.list.resize(kFtpListSize);
        work = Json::Value(Json::objectValue);
        recordToJson(kFtp, r.lead.data(), kFtpSize, work);
        recordToJson(kFtpList, r.at(0), kFtpListSize, work);
        maskSecrets(work, {kFtpSecrets, std::size(kFtpSecrets)});
        return fastWrite(work);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->lead.size() != kFtpSize || r->count != 1)
            return kSetFailed;
        const Json::Value in = withKeptSecrets(root, {kFtpSecrets, std::size(kFtpSecrets)}, kFtp,
                                               std::size(kFtp), r->lead.data(), kFtpSize);
        jsonToRecord(kFtp, in, r->lead.data(), kFtpSize);
        jsonToRecord(kFtpList, root, r->at(0), kFtpListSize);
        return sendRecords(kFtpCode, r->lead.data(), r->at(0), 1);
    }
};
KX_REGISTER_PARAM_PAGE(549, FTP)

namespace {
constexpr uint32_t kHttpSize = 1028;
const FieldDesc kHttp[] = {
    fS8("Switch", 4),        fS8("CurAlarmType", 5),     fText("c2Name", 12, 32),
    fText("c2URL", 44, 128), fText("UserName", 172, 32), fText("Password", 204, 32),
};
const char *const kHttpSecrets[] = {"Password"};
const FieldDesc kHttpEntry[] = {
    fS8("AlarmType", 0),   fS8("PostAlarmTime", 1),     fS8("IntervalTime", 2),
    fS8("AlarmEnable", 3), fText("MessageInfo", 8, 80),
};
}  // namespace

// Page 804: the HTTP alarm push with nine alarm entries; the device has no defaults for it.
class HttpSet : public CParamRecordPage {
public:
    HttpSet()
        : CParamRecordPage(
              {804, kHttpSize, kHttp, std::size(kHttp), {kHttpSecrets, 1}, nullptr, 0, false, false})
    {
    }

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        Json::Value data(Json::arrayValue);
        for (uint32_t j = 0; j < 9; ++j) {
            Json::Value entry(Json::objectValue);
            kxparam::recordToJson(kHttpEntry, record + 236 + 88 * j, 88, entry);
            data.append(entry);
        }
        work["data"] = data;
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        const Json::Value &data = member(object, "data");
        for (Json::ArrayIndex j = 0; j < 9; ++j)
            kxparam::jsonToRecord(kHttpEntry, data.isArray() && j < data.size() ? data[j] : Json::Value(),
                                  record + 236 + 88 * j, 88);
    }
};
KX_REGISTER_PARAM_PAGE(804, HttpSet)

namespace {
const FieldDesc kIeee[] = {
    fU8("Ieee8021xSwitch", 4),
    fU32("EapolVersion", 36, FieldConv::Int),
    fText("EapId", 40, 32),
    fText("Password", 72, 32),
};
const char *const kIeeeSecrets[] = {"Password"};
}  // namespace

// Page 819: 802.1X port authentication; the EAP password is never reported.
class IEEEX : public CParamRecordPage {
public:
    IEEEX()
        : CParamRecordPage({819, 104, kIeee, std::size(kIeee), {kIeeeSecrets, 1}, nullptr, 0, false, true})
    {
    }
};
KX_REGISTER_PARAM_PAGE(819, IEEEX)
