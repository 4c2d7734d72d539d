// Per-channel snapshot settings and snapshot schedules.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/pages/schedule_page.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule IfPresent = FieldRule::IfPresent;
constexpr uint32_t kCaptureSize = 344;

const FieldDesc kCapture[] = {
    fU8("ChnEnable", 8),
    fU8("ManualEnable", 9),
    fU8("StreamType", 10),
    fU8("NormalCapInterv", 11),
    fU8("AlarmCapInterv", 12),
    fU8("HideStreamType", 13, FieldRule::ReadOnly),
    fU8("AlarmCapEncIndex", 14, IfPresent),
    fU8("AlarmCapQuality", 15, IfPresent),
    fText("FileName", 88, 64, IfPresent),
    fU8("FileMode", 152, IfPresent),
    fU8("PhotoSize", 153, IfPresent),
    fU8("EmailCapEnable", 154, IfPresent),
    fU8("FTPCapEnable", 155, IfPresent),
    fU32("EmailCapInterv", 160, FieldConv::Int, IfPresent),
    fU32("FTPCapInterv", 164, FieldConv::Int, IfPresent),
};

// Three resolution entries of 12 bytes: width at +0, height at +2.
Json::Value resolutions(const uint8_t *rec, uint32_t offset, uint32_t part)
{
    Json::Value out(Json::arrayValue);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint8_t *p = rec + offset + 12 * k + part;
        out.append(Json::UInt(p[0] | (p[1] << 8)));
    }
    return out;
}

}  // namespace

// Page 598: how each channel takes snapshots, with the resolutions it offers (reported only).
class CaptureSet : public CParamListPage {
public:
    CaptureSet() : CParamListPage({598, kCaptureSize, kCapture, std::size(kCapture), true, true}) {}

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint8_t *rec = r.at(i);
        work["MainResolutionWidth"] = resolutions(rec, 20, 0);
        work["MainResolutionHeight"] = resolutions(rec, 20, 2);
        work["SubResolutionWidth"] = resolutions(rec, 56, 0);
        work["SubResolutionHeight"] = resolutions(rec, 56, 2);
    }
};
KX_REGISTER_PARAM_PAGE(598, CaptureSet)

namespace {
const FieldDesc kCaptureJh[] = {fU8("PageBit", 392, FieldRule::ReadOnly)};
}  // namespace

// Page 599: per channel, a weekly snapshot schedule for five triggers.
class CaptureJh : public kxpages::SchedulePage {
public:
    CaptureJh()
        : SchedulePage({599, 396, kCaptureJh, std::size(kCaptureJh), true, true}, {8, 1},
                       {{"Normal", "NormalLo", "NormalHi", 0},
                        {"Motion", "MotionLo", "MotionHi", 1},
                        {"Alarm", "AlarmLo", "AlarmHi", 2},
                        {"Intelligent", "IntelligentLo", "IntelligentHi", 3},
                        {"Pir", "PirLo", "PirHi", 7}})
    {
    }
};
KX_REGISTER_PARAM_PAGE(599, CaptureJh)
