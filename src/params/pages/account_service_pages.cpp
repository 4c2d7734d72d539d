// Dynamic DNS, outgoing e-mail and cloud storage accounts.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;

const FieldDesc kDdns[] = {
    fText("HostName", 4, 36),       fText("UserName", 40, 36),
    fText("UserPW", 76, 36),        fU32("DDNSUseFlag", 112, FieldConv::UInt, RO),
    fU8("ServerAddr", 116),         fU8("UseDDNS", 117),
    fU8("c112UseLoginFlag", 119),   fText("DDNSID", 120, 12),
    fText("P2pKeyID", 132, 36, RO), fU32("extendDDNS", 168, FieldConv::UInt, RO),
    fU8("IpType", 172, IfPresent),  fText("UserUrl", 176, 128, IfPresent),
};
const char *const kDdnsSecrets[] = {"UserPW"};

const FieldDesc kEmail[] = {
    fText("SMTP", 4, 36),
    fText("SendEmail", 40, 36),
    fText("SendEmailPW", 76, 36),
    fText("RecvEmail_0", 112, 36),
    fText("RecvEmail_1", 148, 36),
    fText("RecvEmail_2", 184, 36),
    fU32("Port", 220),
    fU8("EmailSwitch", 224),
    fU8("SSLSwitch", 225),
    fU8("intervaltime", 226),
    fText("username", 228, 36),
};
const FieldDesc kNewEmail[] = {
    fArrU8("EnReceivePasswd", 4, 3), fU8("StreamType", 7),           fText("SMTP", 8, 128),
    fText("SendEmail", 136, 128),    fText("SendEmailPW", 264, 128), fText("RecvEmail_0", 392, 128),
    fText("RecvEmail_1", 520, 128),  fText("RecvEmail_2", 648, 128), fU32("Port", 776),
    fU8("EmailSwitch", 780),         fU8("SSLSwitch", 781),          fU8("intervaltime", 782),
    fText("username", 784, 128),
};
const char *const kEmailSecrets[] = {"SendEmailPW"};

const FieldDesc kCloud[] = {
    fText("key_0", 4, 64),       fText("key_1", 68, 64),
    fText("secret_0", 196, 64),  fText("secret_1", 260, 64),
    fU8("Enable", 388),          fU8("CloudType", 389),
    fU8("TimeTrigger", 390),     fU8("MotionEnable", 391),
    fText("DriveName", 392, 32), fU32("Channel", 424, FieldConv::Double),
    fText("FTPPATH", 428, 36),   fArrU32("Channel_EX", 464, 8),
};
const char *const kCloudSecrets[] = {"key_0", "key_1", "secret_0", "secret_1"};
const FieldDesc kCloudEmail[] = {
    fText("SMTP", 4, 36),        fText("SendEmail", 40, 36), fText("SendEmailPW", 76, 36),
    fText("RecvEmail", 112, 36), fU32("Port", 220),          fU8("SSLSwitch", 224),
    fU8("EmailSwitch", 225),
};

}  // namespace

// Page 512: the dynamic DNS account; its password is never reported.
class NetDNS : public CParamRecordPage {
public:
    NetDNS()
        : CParamRecordPage({512, 304, kDdns, std::size(kDdns), {kDdnsSecrets, 1}, nullptr, 0, true, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(512, NetDNS)

// Page 514: the SMTP account with three receivers.
class NetEmail : public CParamRecordPage {
public:
    NetEmail()
        : CParamRecordPage({514, 264, kEmail, std::size(kEmail), {kEmailSecrets, 1}, nullptr, 0, true, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(514, NetEmail)

// Page 813: the newer SMTP record with longer texts.
class NewNetEmail : public CParamRecordPage {
public:
    NewNetEmail()
        : CParamRecordPage(
              {813, 912, kNewEmail, std::size(kNewEmail), {kEmailSecrets, 1}, nullptr, 0, true, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(813, NewNetEmail)

// Page 563: the cloud storage account and its upload triggers; keys and secrets are never
// reported. The device keeps no defaults for it.
class NormalCloSto : public CParamRecordPage {
public:
    NormalCloSto()
        : CParamRecordPage({563,
                            496,
                            kCloud,
                            std::size(kCloud),
                            {kCloudSecrets, std::size(kCloudSecrets)},
                            nullptr,
                            0,
                            false,
                            false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(563, NormalCloSto)

// Page 564: the e-mail account of the cloud storage service.
class NormalCloStoEm : public CParamRecordPage {
public:
    NormalCloStoEm()
        : CParamRecordPage(
              {564, 240, kCloudEmail, std::size(kCloudEmail), {kEmailSecrets, 1}, nullptr, 0, false, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(564, NormalCloStoEm)

namespace {

constexpr int32_t kMorviCode = 805;
constexpr uint32_t kMorviHeadSize = 196;
constexpr uint32_t kMorviSize = 164;

const FieldDesc kMorviHead[] = {
    fU8("CloudType", 4),
    fText("Dropboxtoken", 5, 128),
    fU8("cloudEnable", 133),
    fU8("HttpsEnable", 134, RO),
    fU8("SupportVideo", 135, RO),
    fU8("MaxChnRecNum", 136, RO),
    fU8("CloudOverwrite", 137),
    fU8("CloudStatus", 138),
    fU8("IntervalTime", 139),
    fU8("VideoType", 140),
    {"ChnRecordEnable", 164, 4, 8, FieldKind::U32Array, FieldRule::Always, FieldConv::Double},
};
const char *const kMorviSecrets[] = {"Dropboxtoken"};
const FieldDesc kMorvi[] = {
    fArrU32("ChannelMask", 4, 8),   fText("DriveName", 36, 64),     fU8("MotionEnable", 100),
    fU8("VideoBKFormat", 101),      fU8("StreamType", 102),         fU8("RecordTime", 103),
    fU8("MotionRecordEnable", 104), fU8("IoAlamRecordEnable", 105), fU8("PirRecordEnable", 106),
    fU8("IntelRecordEnable", 107),
};

}  // namespace

// Page 805: the cloud storage of one edition: a page-wide record shown in every element and one
// record per upload rule. The element named by "curCh" of the first element carries the
// page-wide values; a "curCh" outside the array changes none of them.
class MorviCloSto : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(kMorviHeadSize, kMorviSize, kMorviCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        Json::Value head(Json::objectValue);
        recordToJson(kMorviHead, r.lead.data(), kMorviHeadSize, head);
        maskSecrets(head, {kMorviSecrets, 1});
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            work = head;
            work["ch"] = Json::UInt(i);
            recordToJson(kMorvi, r.at(i), kMorviSize, work);
            array.append(work);
        }
        return fastWrite(array);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isArray())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->count == 0 || root.size() > r->count || r->lead.size() != kMorviHeadSize)
            return kSetFailed;
        for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
            jsonToRecord(kMorvi, root[i], r->at(i), kMorviSize);
            writeU32(r->at(i), kMorviSize);
        }
        const Json::Value &cur = root.empty() ? Json::Value::nullSingleton() : member(root[0], "curCh");
        const uint64_t curCh = jsonToUInt64(cur);
        if (!root.empty() && curCh < root.size() && root[Json::ArrayIndex(curCh)].isObject()) {
            const Json::Value in =
                withKeptSecrets(root[Json::ArrayIndex(curCh)], {kMorviSecrets, 1}, kMorviHead,
                                std::size(kMorviHead), r->lead.data(), kMorviHeadSize);
            jsonToRecord(kMorviHead, in, r->lead.data(), kMorviHeadSize);
        }
        writeU32(r->lead.data(), kMorviHeadSize);
        return sendRecords(kMorviCode, r->lead.data(), r->list.data(), r->count);
    }
};
KX_REGISTER_PARAM_PAGE(805, MorviCloSto)
