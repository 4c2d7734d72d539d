// Video-analytics rules of each channel with their alarm linkage: human detection, object left or
// lost, line crossing, zones and people counting.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <vector>

using namespace kxparam;

namespace {

constexpr FieldRule Elements = FieldRule::Elements;

// A rectangle or line of a rule: x1, y1, x2, y2.
const FieldDesc kSegment[] = {fS16("x1", 0), fS16("y1", 2), fS16("x2", 4), fS16("y2", 6)};
constexpr uint32_t kSegmentSize = 8;

// How a rule's shapes answer values the device keeps for "not drawn".
enum class Unset {
    WholeWhenX1Negative,  // a shape whose x1 is negative is answered as zeros
    EachNegative,         // each negative value is answered as 0
};

// One array of shapes (rectangles or lines) of a rule record.
struct Shapes {
    const char *key;
    uint32_t offset;
    uint32_t count;
    Unset unset;
};

// The linkage fields every rule record starts with.
const FieldDesc kLinkage[] = {
    fU8("ChnSwitch", 8),
    fU8("BuzzerMooTime", 9),
    fU8("AlarmOutTime", 10),
    fU8("RecordDelayTime", 11),
    fArrU8("AlarmOutManager", 12, 4, Elements),
    fU32("RecordChannel", 16, FieldConv::Double),
    fU8("Record", 20),
    fU8("ShowMessage", 21),
    fU8("SendEmail", 22),
    fU8("FullScreen", 23),
};

const FieldDesc kHuman[] = {
    fU8("RuleSwitch", 24),    fU8("RuleScene", 25),       fU8("Sensitive", 26),
    fU8("RuleType", 27),      fU8("RuleTypeAdd", 28),     fU8("DrawLineEnable", 29),
    fU8("sendToFTP", 30),     fU8("FtpLink", 31),         fArrU32("RecordChannel_EX", 288, 8, Elements),
    fU8("IVALines", 416),     fU8("PushSwitch", 417),     fU8("FtpVideoLink", 418),
    fU8("SnapInterval", 419), fU8("CloudPicUpload", 420), fU8("CloudVideoUpload", 421),
    fU8("SnapModel", 422),    fU16("MinPixel", 428),      fU8("RuleKind", 430),
    fU8("SnapNum", 431),      fU8("DetectType", 432),     fU8("MotionDet", 433),
};
const Shapes kHumanShapes[] = {{"RuleRect", 32, 16, Unset::WholeWhenX1Negative},
                               {"RuleLine", 160, 16, Unset::WholeWhenX1Negative}};

const FieldDesc kGoodsLost[] = {
    fU8("RuleSwitch", 24),
    fU8("RuleType", 25),
    fU8("RuleScene", 26),
    fU8("Sensitive", 27),
    fU8("NewRuleType", 28),
    fS8("AIChannel", 29),
    fU8("DrawLineEnable", 31),
    fArrU8("RuleRectEnable", 32, 8, Elements),
    fArrU32("RecordChannel_EX", 296, 8, Elements),
    fU8("FtpLink", 424),
    fU8("sendToFTP", 425),
    fU8("IVALines", 426),
    fU8("PushSwitch", 427),
    fU8("DetonateTime", 428),
    fU8("FtpVideoLink", 429),
    fU8("CloudPicUpload", 430),
    fU8("CloudVideoUpload", 431),
};
const Shapes kGoodsLostShapes[] = {{"RuleRect", 40, 32, Unset::EachNegative}};

const FieldDesc kPerimeter[] = {
    fU8("RuleSwitch", 24),      fU8("RuleType", 25),
    fU8("LineTwoWay", 26),      fU8("RuleScene", 27),
    fU8("Sensitive", 28),       fU8("NewRuleType", 29),
    fS8("AIChannel", 30),       fArrU32("RecordChannel_EX", 288, 8, Elements),
    fU8("DrawLineEnable", 320), fU8("FtpLink", 321),
    fU8("sendToFTP", 322),      fU8("IVALines", 323),
    fU8("PushSwitch", 324),     fU8("FtpVideoLink", 325),
    fU8("CloudPicUpload", 326), fU8("CloudVideoUpload", 327),
};
const Shapes kLineShapes[] = {{"RuleLine", 32, 32, Unset::WholeWhenX1Negative}};

const FieldDesc kCounting[] = {
    fU8("RuleSwitch", 24),      fU8("RuleScene", 25),         fU8("Sensitive", 26),
    fU8("RuleType", 27),        fU8("RuleTypeAdd", 28),       fU8("DrawLineEnable", 29),
    fU8("sendToFTP", 30),       fU8("FtpLink", 31),           fArrU32("RecordChannel_EX", 288, 8, Elements),
    fU8("IVALines", 416),       fU8("PushSwitch", 417),       fU8("FtpVideoLink", 418),
    fU8("CloudPicUpload", 420), fU8("CloudVideoUpload", 421),
};

constexpr uint32_t kOutputGroups = 3;
constexpr uint32_t kOutputsPerGroup = 32;

void clearUnset(Json::Value &shapes, Unset unset)
{
    static const char *const kNames[] = {"x1", "y1", "x2", "y2"};
    for (Json::Value &s : shapes) {
        const bool whole = unset == Unset::WholeWhenX1Negative && s["x1"].asInt() < 0;
        for (const char *name : kNames) {
            if (whole || (unset == Unset::EachNegative && s[name].asInt() < 0))
                s[name] = 0;
        }
    }
}

}  // namespace

namespace kxpages {

// A rule record: a field table, shapes and the grid of extended alarm outputs. A set writes the
// elements its arrays carry and keeps the rest, but every extended output (a missing one as 0).
class RulePage : public CParamListPage {
public:
    RulePage(int32_t code, uint32_t size, const FieldDesc *table, size_t count, std::vector<Shapes> shapes,
             uint32_t outputGrid)
        : CParamListPage({code, size, table, count, true, true, {}, true, true}),
          m_shapes(std::move(shapes)),
          m_grid(outputGrid)
    {
    }

protected:
    static ObjectArray shapeArray(const Shapes &s)
    {
        return {s.offset, kSegmentSize, s.count, kSegment, std::size(kSegment)};
    }

    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        kxparam::recordToJson(kLinkage, r.at(i), r.listSize, work);
        for (const Shapes &s : m_shapes) {
            Json::Value shapes = objectsToJson(r.at(i), r.listSize, shapeArray(s));
            clearUnset(shapes, s.unset);
            work[s.key] = shapes;
        }
        work["AlarmOutManagerEx"] =
            byteGridToJson(r.at(i), r.listSize, m_grid, kOutputGroups, kOutputsPerGroup);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        kxparam::jsonToRecord(kLinkage, object, r.at(i), r.listSize);
        for (const Shapes &s : m_shapes)
            jsonToObjects(member(object, s.key), r.at(i), r.listSize, shapeArray(s), true);
        jsonToByteGrid(member(object, "AlarmOutManagerEx"), r.at(i), r.listSize, m_grid, kOutputGroups,
                       kOutputsPerGroup);
    }

    bool acceptElement(const Json::Value &object) override
    {
        if (!CParamListPage::acceptElement(object) || !arraysWithin(object, kLinkage) ||
            !arrayWithin(object, "AlarmOutManagerEx", kOutputGroups))
            return false;
        for (const Shapes &s : m_shapes) {
            if (!arrayWithin(object, s.key, s.count))
                return false;
        }
        for (const Json::Value &group : member(object, "AlarmOutManagerEx")) {
            if (group.isArray() && group.size() > kOutputsPerGroup)
                return false;
        }
        return true;
    }

private:
    std::vector<Shapes> m_shapes;
    uint32_t m_grid;
};

}  // namespace kxpages

// Page 705: human detection with its snapshot settings.
class HumanDetection : public kxpages::RulePage {
public:
    HumanDetection()
        : RulePage(705, 440, kHuman, std::size(kHuman), {std::begin(kHumanShapes), std::end(kHumanShapes)},
                   320)
    {
    }
};
KX_REGISTER_PARAM_PAGE(705, HumanDetection)

// Page 568: object left or lost.
class GoodsLostLegacy : public kxpages::RulePage {
public:
    GoodsLostLegacy()
        : RulePage(568, 432, kGoodsLost, std::size(kGoodsLost),
                   {std::begin(kGoodsLostShapes), std::end(kGoodsLostShapes)}, 328)
    {
    }
};
KX_REGISTER_PARAM_PAGE(568, GoodsLostLegacy)

// Page 566: line crossing.
class PerimeterLine : public kxpages::RulePage {
public:
    explicit PerimeterLine(int32_t code = 566)
        : RulePage(code, 424, kPerimeter, std::size(kPerimeter),
                   {std::begin(kLineShapes), std::end(kLineShapes)}, 328)
    {
    }
};
KX_REGISTER_PARAM_PAGE(566, PerimeterLine)

// Page 703: zones, the same record as line crossing.
class PerimeterZone : public PerimeterLine {
public:
    PerimeterZone() : PerimeterLine(703) {}
};
KX_REGISTER_PARAM_PAGE(703, PerimeterZone)

// Page 707: people counting.
class PeopleCrossCounting : public kxpages::RulePage {
public:
    PeopleCrossCounting()
        : RulePage(707, 440, kCounting, std::size(kCounting),
                   {std::begin(kLineShapes), std::end(kLineShapes)}, 320)
    {
    }
};
KX_REGISTER_PARAM_PAGE(707, PeopleCrossCounting)
