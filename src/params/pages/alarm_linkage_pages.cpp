// Abnormal-event linkage, per-channel alarm schedules and alarm-to-PTZ linkage.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/pages/schedule_page.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr int32_t kAbnormityCode = 517;
constexpr uint32_t kAbnormitySize = 128;
constexpr uint32_t kEvents = 6;
constexpr uint32_t kOutManager = 16;
constexpr uint32_t kMaxAlarmOutputs = 16;

const FieldDesc kAbnormity[] = {
    fU32("StructSize", 0, FieldConv::UInt, FieldRule::ReadOnly),
    fU8("Enable", 8),
    fU8("BuzzerMooTime", 9),
    fU8("ShowMessage", 10),
    fU8("SendEmail", 11),
    fU8("AlarmOut", 12),
    fU8("AlarmOutTime", 13),
};

// Entries 0 and 2 show the device's records 2 and 0.
size_t eventRecord(size_t entry)
{
    return entry == 0 ? 2 : entry == 2 ? 0 : entry;
}

}  // namespace

// Page 517: the linkage of six abnormal device events, read into six fixed records.
class AlarmAbnormity : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        SessionRecords &r = beginRecords(0, kAbnormitySize);
        for (uint32_t i = 0; i < kEvents; ++i)
            r.append();
        KXNetParamRequest request{};
        request.pageCode = kAbnormityCode;
        request.at32.pointer = r.list.data();
        request.at40.words.low = kAbnormitySize;
        request.at40.words.high = kEvents;
        const int32_t result = defaults
                                   ? KXNetQueryDefaultParamEx(sdkHandle(), &request, KXNET_DEFAULT_PARAM_CODE)
                                   : KXNetQueryParamEx(sdkHandle(), &request);
        if (result == KXNET_PARAM_FAIL)
            return kErr;
        r.filled = true;
        const uint32_t outputs = std::min<uint32_t>(ownerFacts().alarmOutNum, kMaxAlarmOutputs);
        Json::Value array(Json::arrayValue);
        for (size_t e = 0; e < kEvents; ++e) {
            const uint8_t *rec = r.at(eventRecord(e));
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(e);
            kxparam::recordToJson(kAbnormity, rec, kAbnormitySize, work);
            if (outputs >= 2) {
                Json::Value items(Json::arrayValue);
                for (uint32_t j = 0; j < outputs; ++j) {
                    Json::Value item(Json::objectValue);
                    item["item"] = Json::UInt(rec[kOutManager + j]);
                    items.append(item);
                }
                work["AlarmOutManager"] = items;
            }
            work["AlarmOutManagerEx"] = byteGridToJson(rec, kAbnormitySize, 32, 3, 32);
            array.append(work);
        }
        return fastWrite(array);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isArray() || root.size() > kEvents)
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->count != kEvents)
            return kSetFailed;
        const uint32_t outputs = std::min<uint32_t>(ownerFacts().alarmOutNum, kMaxAlarmOutputs);
        for (Json::ArrayIndex e = 0; e < root.size(); ++e) {
            uint8_t *rec = r->at(eventRecord(e));
            kxparam::jsonToRecord(kAbnormity, root[e], rec, kAbnormitySize);
            writeU32(rec, kAbnormitySize);
            const Json::Value &items = member(root[e], "AlarmOutManager");
            for (Json::ArrayIndex j = 0; outputs >= 2 && j < outputs; ++j)
                rec[kOutManager + j] = uint8_t(jsonToUInt64(
                    member(items.isArray() && j < items.size() ? items[j] : Json::Value(), "item")));
            jsonToByteGrid(member(root[e], "AlarmOutManagerEx"), rec, kAbnormitySize, 32, 3, 32);
        }
        return sendRecords(kAbnormityCode, nullptr, r->list.data(), kEvents);
    }
};
KX_REGISTER_PARAM_PAGE(517, AlarmAbnormity)

// Page 716: per channel, a weekly schedule of eight alarm kinds ("Alarm1" .. "Alarm8").
class AlarmPlan : public kxpages::SchedulePage {
public:
    AlarmPlan()
        : SchedulePage({716, 392, nullptr, 0, true, true}, {8, 1},
                       kxpages::numberedKinds("Alarm", 1, 8, "AlarmLo", "AlarmHi"))
    {
    }
};
KX_REGISTER_PARAM_PAGE(716, AlarmPlan)

namespace {

constexpr int32_t kAlarmPtzCode = 814;
constexpr uint32_t kAlarmPtzSize = 112;
constexpr uint32_t kAlarmPtzHeadSize = 65544;

const FieldDesc kAlarmPtz[] = {
    fU8("ChnSwitch", 8),
    fU8("MotionLinkage", 9),
    fU8("IOLinkage", 10),
    fU8("PIRLinkage", 11),
    fU8("IntelliLinkage", 12),
    fArrU8("AlarmLinkagePtzChn", 16, 32),
    fArrU8("LinkagePtzPointIndex", 48, 32),
    fArrU8("AlarmLinkPtzEnable", 80, 32),
};

}  // namespace

// Page 814: per channel, which alarm sources move which PTZ camera to which point, with a
// device-wide 256 x 256 table that is only reported.
class AlarmPtz : public CParamListPage {
public:
    AlarmPtz() : CParamListPage({kAlarmPtzCode, kAlarmPtzSize, kAlarmPtz, std::size(kAlarmPtz), true, true})
    {
    }

    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(kAlarmPtzHeadSize, kAlarmPtzSize, kAlarmPtzCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        Json::Value channels(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            recordToJson(r, i);
            channels.append(work);
        }
        Json::Value answer(Json::objectValue);
        answer["AllChData"] = channels;
        answer["NoChData"] = byteGridToJson(r.lead.data(), r.lead.size(), 8, 256, 256);
        return fastWrite(answer);
    }
};
KX_REGISTER_PARAM_PAGE(814, AlarmPtz)
