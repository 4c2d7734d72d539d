// Motion and PIR alarm rules, alarm inputs (classic and three-input records) and the blocked
// alarm page.
#include "params/c_param_base.h"
#include "base/device_kind.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;
// The alarm output bytes of a record hold at most 16 outputs, whatever the device reports.
constexpr uint32_t kMaxAlarmOutputs = 16;

// Fields motion and PIR records share.
const FieldDesc kRuleCommon[] = {
    fU8("Sensitivity", 8),
    fU8("ChnSwitch", 9),
    fU8("SendEmail", 10),
    fU8("BuzzerMooTime", 11),
    fU32("RecordChannel", 12, FieldConv::Double),
    fU8("RecordDelayTime", 16),
    fU8("Record", 17),
    fU8("ShowMessage", 18),
    fU8("FullScreen", 19),
    fArrU8("RegionSetting", 20, 32, RO),
    fU8("MbRow", 52, RO),
    fU8("MbCol", 53, RO),
    fU8("AlarmOut", 54),
    fU8("AlarmOutTime", 55),
    fArrU8("BlockRegion", 72, 200, RO),
    fU8("FtpLink", 272),
    fU8("PushSwitch", 273),
    fU8("WirelessAlarmSensor", 274),
    fU8("LlluminationRing", 275),
    fU8("AudioAlert", 276),
    fU8("AudioSelect", 277),
    fU8("AlarmDurationTime", 278),
    fU8("CloudNotify", 279),
    fArrU32("RecordChannel_EX", 312, 8),
};
const FieldDesc kMotionOwn[] = {
    fU8("Pirflag", 280, RO),
    fU8("SensitivityExNight", 281),
    fU8("onlySDexit", 282, RO),
    fU8("sendToFTP", 283),
    fU8("LightLinkage", 284),
    fU8("LoudSpeaker", 285),
    fU8("Distance", 286),
    fU8("PageBit", 287, RO),
    fU8("FtpVideoLink", 288),
    fU8("CloudPicUpload", 289),
    fU8("CloudVideoUpload", 290),
    fU8("FTPUpload", 291),
    fU8("Snapshot", 294, IfPresent),
    fU8("HumanDetect", 295, IfPresent),
};
const FieldDesc kPirOwn[] = {
    fU8("PIRFlag", 280, RO),          fU8("LightLinkage", 283),        fU8("LoudSpeaker", 284),
    fU8("FtpVideoLink", 285),         fU8("CloudPicUpload", 286),      fU8("CloudVideoUpload", 287),
    fU8("sendToFTP", 288, IfPresent), fU8("Snapshot", 289, IfPresent),
};

constexpr uint32_t kRegionSetting = 20;
constexpr uint32_t kMbRow = 52;
constexpr uint32_t kAlarmOutManager = 56;
constexpr uint32_t kArea = 72;
constexpr uint32_t kAreaBytes = 200;
constexpr uint32_t kAlarmOutManagerEx = 344;
constexpr uint32_t kDetectArea = 440;

}  // namespace

namespace kxpages {

// The alarm rules of one channel (motion or PIR): the shared linkage, the area in one of its two
// views, the alarm outputs the device has and, for PIR, the detection polygon.
class AlarmRulePage : public CParamListPage {
public:
    AlarmRulePage(int32_t code, uint32_t size, const FieldDesc *own, size_t ownCount, bool polygon)
        : CParamListPage({code, size, own, ownCount, true, true}), m_polygon(polygon)
    {
    }

    std::string queryChannel(int channel) override { return standardQueryChannel(channel); }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint8_t *rec = r.at(i);
        const uint32_t size = r.listSize;
        kxparam::recordToJson(kRuleCommon, rec, size, work);
        const uint32_t outputs = std::min<uint32_t>(ownerFacts().alarmOutNum, kMaxAlarmOutputs);
        if (outputs > 0)
            work["AlarmOutManager"] = bytesToJson(rec, size, kAlarmOutManager, outputs);
        work["RectRegion"] = rectRegionToJson(rec, size, kArea);
        work["AlarmOutManagerEx"] = byteGridToJson(rec, size, kAlarmOutManagerEx, 3, 32);
        if (m_polygon) {
            Json::Value points(Json::arrayValue);
            for (uint32_t k = 0; k < 8; ++k) {
                Json::Value p(Json::objectValue);
                p["x"] = Json::UInt(rec[kDetectArea + 4 * k] | (rec[kDetectArea + 4 * k + 1] << 8));
                p["y"] = Json::UInt(rec[kDetectArea + 4 * k + 2] | (rec[kDetectArea + 4 * k + 3] << 8));
                points.append(p);
            }
            work["DetectArea"] = points;
        }
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        uint8_t *rec = r.at(i);
        const uint32_t size = r.listSize;
        kxparam::jsonToRecord(kRuleCommon, object, rec, size);
        jsonToBytesPresent(member(object, "RegionSetting"), rec, size, kRegionSetting, 32);
        const uint32_t outputs = std::min<uint32_t>(ownerFacts().alarmOutNum, kMaxAlarmOutputs);
        jsonToBytes(member(object, "AlarmOutManager"), rec, size, kAlarmOutManager, outputs);
        // The device decides the area's form: the rectangles for rows 200 to 202, else the grid.
        const uint8_t rows = rec[kMbRow];
        if (rows >= 200 && rows <= 202)
            jsonToRectRegion(member(object, "RectRegion"), rec, size, kArea);
        else
            jsonToBytesPresent(member(object, "BlockRegion"), rec, size, kArea, kAreaBytes);
        jsonToByteGrid(member(object, "AlarmOutManagerEx"), rec, size, kAlarmOutManagerEx, 3, 32);
        const Json::Value &points = member(object, "DetectArea");
        for (Json::ArrayIndex k = 0; m_polygon && points.isArray() && k < points.size() && k < 8; ++k) {
            const uint16_t x = uint16_t(jsonToUInt64(member(points[k], "x")));
            const uint16_t y = uint16_t(jsonToUInt64(member(points[k], "y")));
            uint8_t *p = rec + kDetectArea + 4 * k;
            p[0] = uint8_t(x);
            p[1] = uint8_t(x >> 8);
            p[2] = uint8_t(y);
            p[3] = uint8_t(y >> 8);
        }
    }

private:
    bool m_polygon;
};

}  // namespace kxpages

// Page 516: motion detection rules per channel.
class AlarmMotion : public kxpages::AlarmRulePage {
public:
    AlarmMotion() : AlarmRulePage(516, 440, kMotionOwn, std::size(kMotionOwn), false) {}
};
KX_REGISTER_PARAM_PAGE(516, AlarmMotion)

// Page 723: PIR sensor rules per channel, with the detection polygon.
class AlarmPIR : public kxpages::AlarmRulePage {
public:
    AlarmPIR() : AlarmRulePage(723, 472, kPirOwn, std::size(kPirOwn), true) {}
};
KX_REGISTER_PARAM_PAGE(723, AlarmPIR)

namespace {

constexpr uint32_t kIoSize = 136;
constexpr uint32_t kIoOutManager = 20;

const FieldDesc kAlarmIo[] = {
    fU32("StructSize", 0, FieldConv::UInt, RO),
    fU8("IoAlarmSet", 8),
    fU8("AlarmOut", 9),
    fU8("AlarmOutTime", 10),
    fU8("BuzzerMooTime", 11),
    fU32("RecordChannel", 12, FieldConv::Double),
    fU8("RecordDelayTime", 16),
    fU8("ShowMessage", 17),
    fU8("SendEmail", 18),
    fU8("FullScreen", 19),
    fU8("Record", 36),
    fU8("AlarmIO", 37),
    fU8("FtpLink", 38),
    fU8("c2CloudNotify", 39, IfPresent),
    fArrU32("RecordChannel_EX", 40, 8),
    fU8("PushSwitch", 72),
    fU8("sendToFTP", 73),
    fU8("FtpVideoLink", 74),
    fU8("CloudPicUpload", 75),
    fU8("CloudVideoUpload", 76),
    fU8("FTPUpload", 77),
    fU8("Snapshot", 78, IfPresent),
};

}  // namespace

// Pages 518 (recorders) and 531 (cameras): the linkage of each alarm input.
class AlarmIO : public CParamListPage {
public:
    AlarmIO() : CParamListPage({518, kIoSize, kAlarmIo, std::size(kAlarmIo), true, true}) {}

protected:
    int32_t pageCode() const override
    {
        return DeviceType((ownerFacts().highType >> 8) & 0xF) == DeviceType::Ipc ? 531 : 518;
    }

    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint32_t outputs = std::min<uint32_t>(ownerFacts().alarmOutNum, kMaxAlarmOutputs);
        if (outputs >= 2)
            work["AlarmOutManager"] = bytesToJson(r.at(i), kIoSize, kIoOutManager, outputs);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        const uint32_t outputs = std::min<uint32_t>(ownerFacts().alarmOutNum, kMaxAlarmOutputs);
        jsonToBytes(member(object, "AlarmOutManager"), r.at(i), kIoSize, kIoOutManager, outputs);
    }
};
KX_REGISTER_PARAM_PAGE(518, AlarmIO)

namespace {

constexpr int32_t kNewIoCode = 808;
constexpr uint32_t kNewIoSize = 3632;
constexpr uint32_t kInputs = 3;

// The table of alarm input d of a three-input record.
std::vector<FieldDesc> newIoTable(uint32_t d)
{
    const uint32_t b = 8 + 152 * d;
    return {
        fU8("IoAlarmSet", b),
        fU8("AlarmOutTime", b + 1),
        fU8("BuzzerMooTime", b + 2),
        fU8("RecordDelayTime", b + 3),
        fU8("Record", b + 4),
        fU8("LinkFlag", b + 5),
        fArrU8("RecordChannel", b + 8, 32),
        fU8("AlarmOut", b + 136),
        fArrU8("AlarmLinkPtzEnable", 464 + 32 * d, 32),
        fArrU8("LinkagePtzPresetIndex", 560 + 256 * d, 256),
        fArrU8("LinkagePtzPatrolIndex", 1328 + 256 * d, 256),
        fArrU8("LinkagePtzPatternIndex", 2096 + 256 * d, 256),
        fArrU8("LinkagePtzMode", 2864 + 256 * d, 256),
    };
}

const std::vector<FieldDesc> &newIoTables(uint32_t d)
{
    static const std::vector<FieldDesc> tables[kInputs] = {newIoTable(0), newIoTable(1), newIoTable(2)};
    return tables[d];
}

}  // namespace

// Page 808: three alarm inputs per record; the JSON lists them input by input across the records
// (entry e is input e / N of record e % N for N records).
class AlarmNewIO : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(0, kNewIoSize, kNewIoCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        const SessionRecords &r = q.records;
        Json::Value array(Json::arrayValue);
        const size_t n = r.count;
        for (size_t e = 0; e < kInputs * n; ++e) {
            const uint32_t d = uint32_t(e / n);
            work = Json::Value(Json::objectValue);
            const auto &table = newIoTables(d);
            kxparam::recordToJson(table.data(), table.size(), r.at(e % n), kNewIoSize, work);
            work["AlarmOutManager"] = byteGridToJson(r.at(e % n), kNewIoSize, 48 + 152 * d, 3, 32);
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
        // Without records, or with entries beyond the third input, the text fits no record.
        if (!r || r->count == 0 || root.size() > kInputs * r->count)
            return kSetFailed;
        const size_t n = r->count;
        for (Json::ArrayIndex e = 0; e < root.size(); ++e) {
            const uint32_t d = uint32_t(e / n);
            uint8_t *rec = r->at(e % n);
            const auto &table = newIoTables(d);
            kxparam::jsonToRecord(table.data(), table.size(), root[e], rec, kNewIoSize);
            jsonToByteGrid(member(root[e], "AlarmOutManager"), rec, kNewIoSize, 48 + 152 * d, 3, 32);
            writeU32(rec, kNewIoSize);
        }
        return sendRecords(kNewIoCode, nullptr, r->list.data(), n);
    }
};
KX_REGISTER_PARAM_PAGE(808, AlarmNewIO)

// Page 582: registered but converting nothing; every get and set fails without reaching the
// device (the base class's defaults).
class AlarmBlock : public CParamBase {};
KX_REGISTER_PARAM_PAGE(582, AlarmBlock)
