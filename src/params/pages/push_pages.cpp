// Push receiver registration and push subscriptions.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr int32_t kPushCode = 596;
constexpr uint32_t kPushSize = 1824;

const FieldDesc kPushNumbers[] = {
    fS32("msg type", 4),   fS32("device type", 8), fS32("push flag", 12),
    fS32("push type", 16), fS32("status", 20),
};
const FieldDesc kPushTexts[] = {
    fText("device token", 32, 256), fText("channel id", 288, 256),    fText("api key", 544, 256),
    fText("secret key", 800, 256),  fText("deviece name", 1056, 256), fText("phone name", 1312, 256),
    fText("phone type", 1568, 256),
};

}  // namespace

// Page 596: registers or removes a push receiver; the record is built from the text alone, so no
// get comes first. Only a set exists.
class KXPush : public CParamBase {
public:
    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (!readJson(text, root) || !root.isObject())
            return kSetFailed;
        // The receiver's identity needs every text; a record with holes would register a stranger.
        for (const FieldDesc &f : kPushTexts) {
            if (!member(root, f.key).isString())
                return kSetFailed;
        }
        std::vector<uint8_t> record(kPushSize, 0);
        writeU32(record.data(), kPushSize);
        jsonToRecord(kPushNumbers, root, record.data(), kPushSize);
        jsonToRecord(kPushTexts, root, record.data(), kPushSize);
        KXNetParamRequest request{};
        request.pageCode = kPushCode;
        request.at8.pointer = record.data();
        request.at24.words.high = jsonToU32(member(root, "time out"), FieldConv::Int);
        return setOutcome(KXNetSetParam(sdkHandle(), &request));
    }
};
KX_REGISTER_PARAM_PAGE(596, KXPush)

namespace {

constexpr int32_t kSubscriptionCode = 728;
constexpr uint32_t kSubscriptionSize = 620;

const FieldDesc kSubscription[] = {
    fU8("intellect", 10),          fU8("hddPush", 11),          fU32("hddPushSub", 12, FieldConv::Int),
    fArrS32("motionAlarm", 76, 8), fArrS32("pirAlarm", 108, 8), fArrS32("videoLoss", 140, 8),
    fArrS32("ioAlarm", 172, 8),    fArrS32("lowPower", 204, 8), fArrS32("smartAlarm", 236, 8),
};

}  // namespace

// Page 728: which events the device pushes, per kind and channel. A set describes the whole
// subscription: it starts from a zeroed record, not from the last get.
class KXPushSubscription : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        SessionRecords &r = beginRecords(kSubscriptionSize, 0);
        if (queryBuffer(r, kSubscriptionCode, defaults) == KXNET_PARAM_FAIL)
            return kErr;
        work = Json::Value(Json::objectValue);
        recordToJson(kSubscription, r.lead.data(), kSubscriptionSize, work);
        return fastWrite(work);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        std::vector<uint8_t> record(kSubscriptionSize, 0);
        writeU32(record.data(), kSubscriptionSize);
        jsonToRecord(kSubscription, root, record.data(), kSubscriptionSize);
        return sendRecords(kSubscriptionCode, record.data(), nullptr, 0);
    }
};
KX_REGISTER_PARAM_PAGE(728, KXPushSubscription)
