// The deterrence settings of each camera channel (flood light, siren, red-blue light, schedule,
// detection area, linkage) and the device's alarm input names.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;

constexpr uint32_t kFloodSize = 624;
constexpr uint32_t kMbRow = 13;
constexpr ScheduleField kFloodWeek = {16, 1};
constexpr uint32_t kArea = 400;
constexpr uint32_t kAreaBytes = 200;

const FieldDesc kFlood[] = {
    fU8("BrightTime", 8),
    fU8("FloodLightMode", 9),
    fU8("FloodLightValue", 10),
    fU8("FloodLightSwitch", 11),
    fU8("StrobeFrequency", 12),
    fU8("MbRow", kMbRow, RO),
    fU8("MbCol", 14, RO),
    fU8("Sensitivity", 15),
    fU8("AlarmOutTime", 600),
    fU8("RecordDelayTime", 601),
    fU8("EmailLink", 602),
    fU8("RecordSwitch", 603),
    fU8("AlarmOut", 604),
    fU8("SensitivityExNight", 605),
    fU8("loudAlarmLink", 606),
    fU8("SirenSwitch", 607),
    fU8("SirenValue", 608),
    fU8("SirenTime", 609),
    fU8("ColorImageCtrl", 611),
    fU8("SirenType", 612, IfPresent),
    fU8("PageBit", 613, RO),
    fU8("WirelessLightMode", 614),
    fU8("RedBlueLightSwitch", 615, IfPresent),
    fU8("RedBlueLightTime", 616, IfPresent),
};

// Rows 200 to 202 mark a device that keeps the area as rectangles instead of a block grid.
bool rectangleForm(const uint8_t *record)
{
    return record[kMbRow] >= 200 && record[kMbRow] <= 202;
}

}  // namespace

// Page 838: the flood light and siren of each camera channel. The area is answered in both of its
// forms; a set writes the form the device uses.
class FloodLight : public CParamListPage {
public:
    FloodLight() : CParamListPage({838, kFloodSize, kFlood, std::size(kFlood), true, true, {}, true, true}) {}

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint8_t *rec = r.at(i);
        work["Flood"] = scheduleToJson(rec, kFloodSize, kFloodWeek, 0, "FloodLo", "FloodHi");
        work["BlockRegion"] = bytesToJson(rec, kFloodSize, kArea, kAreaBytes);
        work["RectRegion"] = rectRegionToJson(rec, kFloodSize, kArea);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        uint8_t *rec = r.at(i);
        // Each slot byte becomes 0 or 1; a missing day turns its slots off.
        jsonToWeek(member(object, "Flood"), rec, kFloodSize, kFloodWeek, 0xFF, 1, "FloodLo", "FloodHi");
        if (rectangleForm(rec))
            jsonToRectRegion(member(object, "RectRegion"), rec, kFloodSize, kArea);
        else
            jsonToBytesPresent(member(object, "BlockRegion"), rec, kFloodSize, kArea, kAreaBytes);
    }

    bool acceptElement(const Json::Value &object) override
    {
        const Json::Value &region = member(object, "RectRegion");
        return arrayWithin(object, "Flood", kScheduleDays) &&
               arrayWithin(object, "BlockRegion", kAreaBytes) && arrayWithin(region, "MotionNum", 4) &&
               arrayWithin(region, "Rect", 4) && arrayWithin(region, "Sensitivities", 4);
    }
};
KX_REGISTER_PARAM_PAGE(838, FloodLight)

namespace {

constexpr uint32_t kInputSize = 1056;
constexpr uint32_t kSensors = 16;
constexpr uint32_t kNames = 32;
constexpr uint32_t kNameWidth = 64;

const FieldDesc kInputs[] = {
    fU32("DispatchedFlag", 4, FieldConv::Int),
    fArrU8("ChangeDispatched", 16, kSensors),
};

}  // namespace

// Page 818: the names of the device's sixteen alarm inputs with a flag byte each (always the
// current values).
class IOAlarmManage : public CParamRecordPage {
public:
    IOAlarmManage() : CParamRecordPage(inputLayout()) {}

protected:
    static Layout inputLayout()
    {
        Layout l{818, kInputSize, kInputs, std::size(kInputs)};
        l.hasDefaults = false;
        return l;
    }

    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        work["SensorName"] = textsToJson(record, kInputSize, kNames, kSensors, kNameWidth);
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        jsonToTexts(member(object, "SensorName"), record, kInputSize, kNames, kSensors, kNameWidth);
    }

    bool acceptSet(const Json::Value &object) override
    {
        return arraysWithin(object, kInputs) && arrayWithin(object, "SensorName", kSensors);
    }
};
KX_REGISTER_PARAM_PAGE(818, IOAlarmManage)
