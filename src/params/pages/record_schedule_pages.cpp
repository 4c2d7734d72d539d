// Weekly recording schedules (the recorder's and the camera's view of one schedule record, and the
// smart schedule) and the analytics schedules kept in the same record.
#include "params/c_param_base.h"
#include "base/device_kind.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <vector>

using namespace kxparam;

namespace {

constexpr int32_t kPlanCode = 520;
constexpr uint32_t kPlanSize = 2268;
constexpr ScheduleField kSlotBytes = {348, 1};
constexpr ScheduleField kSlotWords = {732, 4};
constexpr uint32_t kSmartEnable = 136;
constexpr uint32_t kScheduleMode = 137;

// One day mask of a schedule page: its JSON key, day halves, slot layout and bit.
struct Mask {
    const char *key;
    const char *lo;
    const char *hi;
    ScheduleField field;
    unsigned bit;
};

CParamListPage::Layout planLayout(int32_t code, uint32_t size, const FieldDesc *table, size_t count)
{
    return {code, size, table, count, true, true, {}, true, true};
}

// True when no week of the object holds more than 7 days.
bool weeksWithin(const Json::Value &object, const std::vector<Mask> &masks)
{
    for (const Mask &m : masks) {
        if (!CParamBase::arrayWithin(object, m.key, kScheduleDays))
            return false;
    }
    return true;
}

Json::Value maskToJson(const uint8_t *rec, size_t size, const Mask &m)
{
    return scheduleToJson(rec, size, m.field, m.bit, m.lo, m.hi);
}

// Sets or clears the mask's own bit of every slot; a missing day turns its slots off.
void jsonToMask(const Json::Value &days, uint8_t *rec, size_t size, const Mask &m)
{
    jsonToWeek(days, rec, size, m.field, 1u << m.bit, 1u << m.bit, m.lo, m.hi);
}

}  // namespace

namespace kxpages {

// A page of day masks in a list record, each set bit by bit so that other bits stay as queried.
class MaskPage : public CParamListPage {
public:
    MaskPage(const Layout &layout, std::vector<Mask> masks)
        : CParamListPage(layout), m_masks(std::move(masks))
    {
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        for (const Mask &m : m_masks)
            work[m.key] = maskToJson(r.at(i), r.listSize, m);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        for (const Mask &m : m_masks)
            jsonToMask(member(object, m.key), r.at(i), r.listSize, m);
    }

    bool acceptElement(const Json::Value &object) override
    {
        return weeksWithin(object, m_masks) && CParamListPage::acceptElement(object);
    }

    const std::vector<Mask> &masks() const { return m_masks; }

private:
    std::vector<Mask> m_masks;
};

}  // namespace kxpages

namespace {

const std::vector<Mask> kRecorderMasks = {
    {"Normal", "NormalLo", "NormalHi", kSlotBytes, 0},
    {"Motion", "MotionLo", "MotionHi", kSlotBytes, 1},
    {"Alarm", "AlarmLo", "AlarmHi", kSlotBytes, 2},
    {"Pir", "PirLo", "PirHi", kSlotBytes, 7},
    {"Intelligent", "IntelligentLo", "IntelligentHi", kSlotWords, 0},
};

const FieldDesc kPlan[] = {
    fU8("SmartScheduleEnable", kSmartEnable, FieldRule::ReadOnly),
    fU8("ScheduleMode", kScheduleMode),
    fU8("onlySDexit", 138, FieldRule::ReadOnly),
    fU8("PageBit", 139, FieldRule::ReadOnly),
};

// The per-day values of the plan, each day an object {"item": value}.
const FieldDesc kByteItem[] = {fU8("item", 0)};
const FieldDesc kWordItem[] = {fS32("item", 0)};
struct DayValues {
    const char *key;
    ObjectArray days;
};
const DayValues kSmartDays[] = {
    {"SmartNormalResolution", {140, 1, kScheduleDays, kByteItem, 1}},
    {"SmartAlarmResolution", {148, 1, kScheduleDays, kByteItem, 1}},
    {"SmartNormalHour", {156, 4, kScheduleDays, kWordItem, 1}},
    {"SmartAlarmHour", {188, 4, kScheduleDays, kWordItem, 1}},
};
const DayValues kSubDays[] = {
    {"SubNormalHour", {220, 4, kScheduleDays, kWordItem, 1}},
    {"SubMotionHour", {252, 4, kScheduleDays, kWordItem, 1}},
};

}  // namespace

// Page 520: the recorder's recording schedule per channel. The smart settings travel only for a
// record whose device keeps the smart schedule on (its own byte, which a set leaves as queried).
class RecPlan : public kxpages::MaskPage {
public:
    RecPlan() : MaskPage(planLayout(kPlanCode, kPlanSize, kPlan, std::size(kPlan)), kRecorderMasks) {}

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        MaskPage::recordToJson(r, i);
        const uint8_t *rec = r.at(i);
        for (const DayValues &v : kSubDays)
            work[v.key] = objectsToJson(rec, r.listSize, v.days);
        if (rec[kSmartEnable] != 0) {
            for (const DayValues &v : kSmartDays)
                work[v.key] = objectsToJson(rec, r.listSize, v.days);
        }
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        MaskPage::jsonToRecord(r, i, object);
        uint8_t *rec = r.at(i);
        if (rec[kSmartEnable] != 0 && rec[kScheduleMode] == 1) {
            for (const DayValues &v : kSmartDays)
                jsonToObjects(member(object, v.key), rec, r.listSize, v.days, false);
        }
        for (const DayValues &v : kSubDays)
            jsonToObjects(member(object, v.key), rec, r.listSize, v.days, false);
    }

    bool acceptElement(const Json::Value &object) override
    {
        for (const DayValues &v : kSmartDays) {
            if (!arrayWithin(object, v.key, kScheduleDays))
                return false;
        }
        for (const DayValues &v : kSubDays) {
            if (!arrayWithin(object, v.key, kScheduleDays))
                return false;
        }
        return MaskPage::acceptElement(object);
    }
};
KX_REGISTER_PARAM_PAGE(520, RecPlan)

namespace {

const std::vector<Mask> kCameraMasks = {
    {"Normal", "NormalLo", "NormalHi", kSlotBytes, 0}, {"Motion", "MotionLo", "MotionHi", kSlotBytes, 1},
    {"Alarm", "AlarmLo", "AlarmHi", kSlotBytes, 2},    {"Pir", "PirLo", "PirHi", kSlotBytes, 7},
    {"Sound", "SoundLo", "SoundHi", kSlotWords, 6},
};

}  // namespace

// Registry code 160825: the camera's view of the schedule record of page 520. A set carries each
// day half as an array of 7 numbers ("NormalLo": [...]) and changes only the bits of its own masks,
// so the analytics schedules in the same slots survive.
class RecPlanIPC : public kxpages::MaskPage {
public:
    RecPlanIPC() : MaskPage(planLayout(kPlanCode, kPlanSize, nullptr, 0), kCameraMasks) {}

protected:
    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, Json::Value());
        for (const Mask &m : masks()) {
            const Json::Value &lo = member(object, m.lo);
            const Json::Value &hi = member(object, m.hi);
            Json::Value days(Json::arrayValue);
            for (Json::ArrayIndex d = 0; d < kScheduleDays; ++d) {
                Json::Value day(Json::objectValue);
                day[m.lo] = lo.isArray() && d < lo.size() ? lo[d] : Json::Value(0);
                day[m.hi] = hi.isArray() && d < hi.size() ? hi[d] : Json::Value(0);
                days.append(day);
            }
            jsonToMask(days, r.at(i), r.listSize, m);
        }
    }

    bool acceptElement(const Json::Value &object) override
    {
        for (const Mask &m : masks()) {
            if (!arrayWithin(object, m.lo, kScheduleDays) || !arrayWithin(object, m.hi, kScheduleDays))
                return false;
        }
        return true;
    }
};
KX_REGISTER_PARAM_PAGE(160825, RecPlanIPC)

namespace {

constexpr ScheduleField kSmartSlots = {8, 1};
// The device keeps an active smart slot as bits 0 to 5.
constexpr uint32_t kSmartSlotOn = 0x3F;

}  // namespace

// Page 585: the smart recording schedule.
class RecPlanSmart : public kxpages::MaskPage {
public:
    RecPlanSmart()
        : MaskPage(planLayout(585, 392, nullptr, 0), {{"Smart", "SmartLo", "SmartHi", kSmartSlots, 0}})
    {
    }

protected:
    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        jsonToWeek(member(object, "Smart"), r.at(i), r.listSize, kSmartSlots, 0xFF, kSmartSlotOn, "SmartLo",
                   "SmartHi");
    }
};
KX_REGISTER_PARAM_PAGE(585, RecPlanSmart)

namespace {

const Mask kIntelligentBytes = {"Intelligent", "IntelligentLow", "IntelligentHi", kSlotBytes, 3};
const Mask kIntelligentWords = {"Intelligent", "IntelligentLow", "IntelligentHi", kSlotWords, 0};
const std::vector<Mask> kAiMasks = {
    {"AI_FD", "AI_FDLow", "AI_FDHi", kSlotWords, 1},
    {"AI_PD", "AI_PDLow", "AI_PDHi", kSlotWords, 2},
    {"aiIntelligent", "aiIntelligentLow", "aiIntelligentHi", kSlotWords, 3},
};

Json::Value emptyWeek(const Mask &m)
{
    static const uint8_t kZeros[kPlanSize] = {};
    return maskToJson(kZeros, kPlanSize, m);
}

}  // namespace

// Registry code 522: the analytics schedules inside the schedule record of page 520. Where the
// general analytics bit lies depends on the device; cameras have no AI schedules here.
class IntelligentPlan : public CParamListPage {
public:
    IntelligentPlan() : CParamListPage(planLayout(kPlanCode, kPlanSize, nullptr, 0)) {}

protected:
    const Mask &general() const
    {
        const DeviceFacts f = ownerFacts();
        const bool byteLayout = DeviceType((f.highType >> 8) & 0xF) == DeviceType::HybridDvr &&
                                f.uiType != '2' && f.uiType != '4';
        return byteLayout ? kIntelligentBytes : kIntelligentWords;
    }

    bool camera() const { return DeviceType((ownerFacts().highType >> 8) & 0xF) == DeviceType::Ipc; }

    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        work["Intelligent"] = maskToJson(r.at(i), r.listSize, general());
        for (const Mask &m : kAiMasks)
            work[m.key] = camera() ? emptyWeek(m) : maskToJson(r.at(i), r.listSize, m);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        jsonToMask(member(object, "Intelligent"), r.at(i), r.listSize, general());
        if (camera())
            return;
        for (const Mask &m : kAiMasks)
            jsonToMask(member(object, m.key), r.at(i), r.listSize, m);
    }

    bool acceptElement(const Json::Value &object) override
    {
        return weeksWithin(object, kAiMasks) && arrayWithin(object, "Intelligent", kScheduleDays);
    }
};
KX_REGISTER_PARAM_PAGE(522, IntelligentPlan)
