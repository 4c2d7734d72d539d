// On-screen display of the channels and the weekly e-mail schedule.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;
constexpr uint32_t kLiveSize = 1696;

const FieldDesc kLive[] = {
    fU16("ChnNamePos_X", 8),
    fU16("ChnNamePos_Y", 10),
    fU16("DateTimePos_X", 12),
    fU16("DateTimePos_Y", 14),
    fText("ChnName", 16, 40),
    fU8("ChnNameFlag", 56),
    fU8("PreviewTimeFlag", 57),
    fU8("FlickerCtrl", 59),
    fU8("DisplayRule", 60),
    fU8("Covert", 61),
    fU8("Transparent", 62),
    fU8("RecTimeFlag", 63),
    fU8("AHD_QESwitch", 64),
    fU8("NewNameFlag", 65, RO),
    fU8("ChnName2Enable", 66, RO),
    fU8("NewOsdLenEnable", 67, RO),
    fU8("NewChNameStrlen", 68, RO),
    fU8("ShowLiveFpsFlag", 70, IfPresent),
    fU8("signalStrength", 71, IfPresent),
    fText("NewChName", 72, 128),
    fU16("ChnNamePosX2", 200),
    fU16("ChnNamePosY2", 202),
    fU16("WaterMaskPosX", 204),
    fU16("WaterMaskPosY", 206),
    fU8("ShowChnNameFlag2", 208),
    fU16("ChnAlarmPosX", 212, IfPresent),
    fU16("ChnAlarmPosY", 214, IfPresent),
    fText("ChnName2", 216, 40),
    fU32("MulitRowOsdPosX", 256, FieldConv::Int),
    fU32("MulitRowOsdPosY", 260, FieldConv::Int),
    fU8("ShowMulitRowOsdEnable", 968, RO),
    fU8("ShowMulitRowOsdFlag", 969),
    fU8("TypeAlignment", 970),
    fU8("WaterMark", 971),
    fU8("FontSize", 972),
    fU8("ShowChnAlarmFlag", 973, IfPresent),
    fU8("SupportChnAlarmFlag", 974, RO),
};

}  // namespace

// Page 573: per channel, what the live picture shows over the video and where.
class ChLive : public CParamListPage {
public:
    ChLive() : CParamListPage({573, kLiveSize, kLive, std::size(kLive), true, true}) {}

    // Unlike the other pages, a device that refuses its default values for lack of rights is
    // answered "no_right", not converted.
    std::string queryAll(bool defaults) override
    {
        if (!defaults)
            return CParamListPage::queryAll(false);
        SessionRecords &r = beginRecords(0, kLiveSize);
        const KXNetChannelMask mask = allChannels();
        const int32_t result = queryCallbacks(r, 573, &mask, true);
        if (result == KXNET_PARAM_NO_RIGHT) {
            r.filled = false;
            return kNoRight;
        }
        if (result == KXNET_PARAM_FAIL)
            return kErr;
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            recordToJson(r, i);
            array.append(work);
        }
        return fastWrite(array);
    }

    std::string queryChannel(int channel) override { return standardQueryChannel(channel); }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint8_t *rec = r.at(i);
        work["TimeMode"] = Json::UInt(rec[58] & 0x0F);
        work["DateMode"] = Json::UInt(rec[58] >> 4);
        work["MulitRowOsdContent"] = textsToJson(rec, kLiveSize, 264, 11, 64);
        work["MulitRowOsdContent2"] = textsToJson(rec, kLiveSize, 976, 9, 64);
        work["ColorArr"] = byteGridToJson(rec, kLiveSize, 1552, 4, 4);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        uint8_t *rec = r.at(i);
        const uint8_t time = uint8_t(jsonToInt64(member(object, "TimeMode")) & 0x0F);
        const uint8_t date = uint8_t(jsonToInt64(member(object, "DateMode")) & 0x0F);
        rec[58] = uint8_t(time | (date << 4));
        jsonToTexts(member(object, "MulitRowOsdContent"), rec, kLiveSize, 264, 11, 64);
        jsonToTexts(member(object, "MulitRowOsdContent2"), rec, kLiveSize, 976, 9, 64);
        jsonToByteGrid(member(object, "ColorArr"), rec, kLiveSize, 1552, 4, 4);
    }
};
KX_REGISTER_PARAM_PAGE(573, ChLive)

namespace {

constexpr int32_t kEmailCode = 578;
constexpr uint32_t kEmailHeadSize = 1924;
constexpr uint32_t kEmailSize = 392;
constexpr ScheduleField kChannelSlots{8, 1};
constexpr ScheduleField kDeviceSlots{4, 1};

struct EmailKind {
    const char *key;
    const char *lo;
    const char *hi;
    unsigned bit;
    bool settable;
};
// "JYQAlarm2" shares its bit with "Pir" and is only reported.
const EmailKind kEmailKinds[] = {
    {"Motion", "MotionLo", "MotionHi", 0, true},   {"Alarm", "AlarmLo", "AlarmHi", 1, true},
    {"JYQEvent", "EventLo", "EventHi", 2, true},   {"Intelli", "IntelliLo", "IntelliHi", 3, true},
    {"JYQAlarm1", "AlarmLo", "AlarmHi", 4, true},  {"Pir", "PirLo", "PirHi", 5, true},
    {"JYQAlarm2", "AlarmLo", "AlarmHi", 5, false}, {"JYQAlarm3", "AlarmLo", "AlarmHi", 6, true},
};

}  // namespace

// Page 578: per channel, the half-hours in which an event sends an e-mail, under a leading record
// whose "Event" schedule is device-wide (taken from the first entry of a set).
class EmailPlan : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(kEmailHeadSize, kEmailSize, kEmailCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        const Json::Value event =
            scheduleToJson(r.lead.data(), kEmailHeadSize, kDeviceSlots, 0, "EventLo", "EventHi");
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            for (const EmailKind &k : kEmailKinds)
                work[k.key] = scheduleToJson(r.at(i), kEmailSize, kChannelSlots, k.bit, k.lo, k.hi);
            work["Event"] = event;
            array.append(work);
        }
        return fastWrite(array);
    }

    // A kind an entry leaves out keeps its slots; an empty or cut "Event" keeps the device-wide
    // schedule.
    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isArray())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->lead.size() != kEmailHeadSize)
            return kSetFailed;
        for (Json::ArrayIndex j = 0; j < root.size() && j < r->count; ++j) {
            for (const EmailKind &k : kEmailKinds) {
                if (k.settable)
                    jsonToSchedule(member(root[j], k.key), r->at(j), kEmailSize, kChannelSlots, k.bit, k.lo,
                                   k.hi);
            }
            writeU32(r->at(j), kEmailSize);
        }
        if (!root.empty())
            jsonToSchedule(member(root[0], "Event"), r->lead.data(), kEmailHeadSize, kDeviceSlots, 0,
                           "EventLo", "EventHi");
        writeU32(r->lead.data(), kEmailHeadSize);
        return sendRecords(kEmailCode, r->lead.data(), r->count ? r->list.data() : nullptr, r->count);
    }
};
KX_REGISTER_PARAM_PAGE(578, EmailPlan)
