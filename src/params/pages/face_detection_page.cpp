// Per-channel face detection rules, snapshots and alarm linkage.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr int32_t kFaceCode = 706;
constexpr uint32_t kFaceSize = 440;
// The page codes whose defaults may be read in this page's record shape.
constexpr uint32_t kDefaultKinds[] = {705, 706};

const FieldDesc kFace[] = {
    fU8("ChnSwitch", 8),
    fU8("BuzzerMooTime", 9),
    fU8("AlarmOutTime", 10),
    fU8("RecordDelayTime", 11),
    fArrU8("AlarmOutManager", 12, 4, FieldRule::ReadOnly),
    fU32("RecordChannel", 16, FieldConv::Double),
    fU8("Record", 20),
    fU8("ShowMessage", 21),
    fU8("SendEmail", 22),
    fU8("FullScreen", 23),
    fU8("RuleSwitch", 24),
    fU8("RuleScene", 25),
    fU8("Sensitive", 26),
    fU8("RuleType", 27),
    fU8("RuleTypeAdd", 28),
    fU8("DrawLineEnable", 29),
    fU8("sendToFTP", 30),
    fU8("FtpLink", 31),
    {"RecordChannel_EX", 288, 4, 8, FieldKind::U32Array, FieldRule::ReadOnly, FieldConv::Double},
    fU8("IVALines", 416),
    fU8("PushSwitch", 417),
    fU8("FtpVideoLink", 418),
    fU8("SnapInterval", 419),
    fU8("CloudPicUpload", 420),
    fU8("CloudVideoUpload", 421),
    fU8("SnapModel", 422),
    fU8("FaceType", 423),
    fU8("RollRange", 424),
    fU8("PitchRange", 425),
    fU8("YawRange", 426),
    fU8("BlurStage", 427),
    fU16("MinPixel", 428),
    fU8("RuleKind", 430),
    fU8("SnapNum", 431),
    fU8("MotionDet", 433),
    fU8("FaceEnhance", 434, FieldRule::IfPresent),
};

constexpr const char *kCorners[] = {"x1", "y1", "x2", "y2"};

Json::Value shapesToJson(const uint8_t *rec, uint32_t offset)
{
    Json::Value out(Json::arrayValue);
    for (uint32_t k = 0; k < 16; ++k) {
        const uint8_t *p = rec + offset + 8 * k;
        const bool unset = int16_t(uint16_t(p[0] | (p[1] << 8))) < 0;
        Json::Value shape(Json::objectValue);
        for (uint32_t c = 0; c < 4; ++c)
            shape[kCorners[c]] = unset ? 0 : Json::Int(int16_t(uint16_t(p[2 * c] | (p[2 * c + 1] << 8))));
        out.append(shape);
    }
    return out;
}

// One shape per element the array holds, at most 16; the others stay.
void jsonToShapes(const Json::Value &shapes, uint8_t *rec, uint32_t offset)
{
    for (Json::ArrayIndex k = 0; shapes.isArray() && k < shapes.size() && k < 16; ++k) {
        for (uint32_t c = 0; c < 4; ++c) {
            const uint16_t v = uint16_t(jsonToInt64(member(shapes[k], kCorners[c])));
            rec[offset + 8 * k + 2 * c] = uint8_t(v);
            rec[offset + 8 * k + 2 * c + 1] = uint8_t(v >> 8);
        }
    }
}

}  // namespace

// Page 706: face detection per channel.
class FaceDetection : public CParamListPage {
public:
    FaceDetection() : CParamListPage({kFaceCode, kFaceSize, kFace, std::size(kFace), true, true}) {}

    // {"defaultKind": code}: the device's defaults of a page of the same record shape.
    std::string queryWithRequest(const std::string &request) override
    {
        Json::Value req;
        if (!readJson(request, req))
            return kErr;
        const uint64_t kind = jsonToUInt64(member(req, "defaultKind"));
        if (std::find(std::begin(kDefaultKinds), std::end(kDefaultKinds), kind) == std::end(kDefaultKinds))
            return kErr;
        // Defaults of the kind asked for; only a failure of the query is an error.
        const Queried q = queryRecords(0, kFaceSize, int32_t(kind), true);
        if (!q.failure.empty())
            return q.failure;
        const SessionRecords &r = q.records;
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            recordToJson(r, i);
            array.append(work);
        }
        return fastWrite(array);
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        work["RuleRect"] = shapesToJson(r.at(i), 32);
        work["RuleLine"] = shapesToJson(r.at(i), 160);
        work["AlarmOutManagerEx"] = byteGridToJson(r.at(i), kFaceSize, 320, 3, 32);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        uint8_t *rec = r.at(i);
        jsonToBytesPresent(member(object, "AlarmOutManager"), rec, kFaceSize, 12, 4);
        const Json::Value &ex = member(object, "RecordChannel_EX");
        for (Json::ArrayIndex k = 0; ex.isArray() && k < ex.size() && k < 8; ++k)
            writeU32(rec + 288 + 4 * k, jsonToU32(ex[k], FieldConv::Double));
        jsonToShapes(member(object, "RuleRect"), rec, 32);
        jsonToShapes(member(object, "RuleLine"), rec, 160);
        jsonToByteGrid(member(object, "AlarmOutManagerEx"), rec, kFaceSize, 320, 3, 32);
    }
};
KX_REGISTER_PARAM_PAGE(706, FaceDetection)
