// Tuning of the video-analytics detectors of each channel: person intrusion, human and vehicle
// snapshots, red mantle, pointer meters and face detection, and what analytics the device shows.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule Always = FieldRule::Always;
constexpr FieldConv UIntSet = FieldConv::UInt;

CParamListPage::Layout tuningLayout(int32_t code, uint32_t size, const FieldDesc *table, size_t count,
                                    bool reportCh, bool hasDefaults)
{
    return {code, size, table, count, true, reportCh, {}, hasDefaults, true};
}

}  // namespace

namespace kxpages {

// A tuning record: its field table plus real values, which are answered rounded to 4 decimals and
// so are kept apart from the table of exact fields.
class TuningPage : public CParamListPage {
public:
    TuningPage(const Layout &layout, const FieldDesc *reals, size_t realCount)
        : CParamListPage(layout), m_reals(reals), m_realCount(realCount)
    {
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        kxparam::recordToJson(m_reals, m_realCount, r.at(i), r.listSize, work);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        kxparam::jsonToRecord(m_reals, m_realCount, object, r.at(i), r.listSize);
    }

private:
    const FieldDesc *m_reals;
    size_t m_realCount;
};

}  // namespace kxpages

namespace {

constexpr uint32_t kMaxPoints = 16;
constexpr uint32_t kTotalPoints = 8;

const FieldDesc kIntrusion[] = {
    fS32("totalPoints", kTotalPoints),
    fS32("skipFrameNum", 148),
    fS32("bgsUpdataFactor", 152, Always, UIntSet),
    fS32("BBSInRoiThr", 156),
    fS32("fgInRoiThr", 160),
    fS32("fgPesBBThr", 164),
    fS8("Enable", 188),
};
const FieldDesc kIntrusionReals[] = {
    fF32("imgResizeFactor", 140), fF32("minPersonConf", 144),   fF32("minOverlapRatio", 168),
    fF32("pesRectRatio", 172),    fF32("pesRectMaxRatio", 176), fF32("footRectRatioFrom", 180),
    fF32("footRectRatioTo", 184),
};
const FieldDesc kPoint[] = {fS32("x", 0, Always, UIntSet), fS32("y", 4, Always, UIntSet)};
constexpr ObjectArray kPoints = {12, 8, kMaxPoints, kPoint, std::size(kPoint)};

uint32_t pointCount(int64_t total)
{
    return uint32_t(std::clamp<int64_t>(total, 0, kMaxPoints));
}

}  // namespace

// Page 725: the person intrusion detector; the polygon holds "totalPoints" points, at most 16,
// and a set of more is refused.
class IntrusionDetection : public kxpages::TuningPage {
public:
    IntrusionDetection()
        : TuningPage(tuningLayout(725, 200, kIntrusion, std::size(kIntrusion), true, true), kIntrusionReals,
                     std::size(kIntrusionReals))
    {
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        TuningPage::recordToJson(r, i);
        // A count the polygon cannot hold is answered as the points it does hold.
        const uint32_t total = pointCount(int32_t(readU32(r.at(i) + kTotalPoints)));
        work["totalPoints"] = total;
        work["points"] = objectsToJson(r.at(i), r.listSize, kPoints, total);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        TuningPage::jsonToRecord(r, i, object);
        const uint32_t total = pointCount(int32_t(readU32(r.at(i) + kTotalPoints)));
        ObjectArray used = kPoints;
        used.count = total;
        jsonToObjects(member(object, "points"), r.at(i), r.listSize, used, false);
    }

    // A polygon of more points than the record holds is refused, not cut.
    bool acceptElement(const Json::Value &object) override
    {
        const int64_t total = jsonToInt64(member(object, "totalPoints"));
        return total >= 0 && total <= kMaxPoints && arrayWithin(object, "points", kMaxPoints) &&
               TuningPage::acceptElement(object);
    }
};
KX_REGISTER_PARAM_PAGE(725, IntrusionDetection)

namespace {

const FieldDesc kSnapshot[] = {
    fU32("delaycount", 8, FieldConv::Int),
    fU32("misscount", 12, FieldConv::Int),
    fU32("rminsize_w", 16, FieldConv::Int),
    fU32("rminsize_h", 20, FieldConv::Int),
    fU32("rmaxsize_w", 24, FieldConv::Int),
    fU32("rmaxsize_h", 28, FieldConv::Int),
    fU32("pminsize", 32, FieldConv::Int),
    fU32("pmaxsize", 36, FieldConv::Int),
    fU32("cropused", 40, FieldConv::Int),
    fU32("tframeNum", 44, FieldConv::Int),
    fU8("HGIntSwitch", 56),
    fU32("SnapShotMode", 64),
    fArrU32("SnapShotFrame", 68, 2, FieldRule::Elements),
    fU32("SavePic", 76),
};
const FieldDesc kSnapshotRect[] = {fS16("x", 0), fS16("y", 2), fS16("w", 4), fS16("h", 6)};
constexpr ObjectArray kRect = {48, 8, 1, kSnapshotRect, std::size(kSnapshotRect)};

}  // namespace

// Page 826: the human and vehicle snapshot detector.
class IntelligentNewUser : public kxpages::TuningPage {
public:
    IntelligentNewUser()
        : TuningPage(tuningLayout(826, 208, kSnapshot, std::size(kSnapshot), true, true), nullptr, 0)
    {
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        TuningPage::recordToJson(r, i);
        work["Rect"] = objectsToJson(r.at(i), r.listSize, kRect)[0];
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        TuningPage::jsonToRecord(r, i, object);
        Json::Value one(Json::arrayValue);
        one.append(member(object, "Rect"));
        jsonToObjects(one, r.at(i), r.listSize, kRect, false);
    }
};
KX_REGISTER_PARAM_PAGE(826, IntelligentNewUser)

namespace {

const FieldDesc kRedMantle[] = {
    fS32("minFilterSize", 20),
    fS32("nSkipFrames", 24, Always, UIntSet),
    fS8("Enable", 72),
};
const FieldDesc kRedMantleReals[] = {
    fF32("fImgResizeFactor", 8),      fF32("minCircleConf", 12),         fF32("filterSeconds", 16),
    fF32("bgsUpdateSecondsSlow", 28), fF32("bgsUpdateSecondsFast", 32),  fF32("fDetectRatioFixed", 36),
    fF32("fDetectRatioLosted", 40),   fF32("fDetectRatioOcclusion", 44), fF32("fDetectRatioNonOcclusion", 48),
    fF32("vanishKeepSeconds", 52),    fF32("toFixKeepSeconds", 56),      fF32("occlusionKeepSeconds", 60),
    fF32("toMonitorWaitSeconds", 64), fF32("reinitWaitSeconds", 68),
};

const FieldDesc kMeter[] = {
    fS32("left", 8),    fS32("top", 12),        fS32("width", 16),
    fS32("height", 20), fS32("begangle", 24),   fS32("anglescale", 28),
    fS32("initv", 32),  fS32("valuescale", 36), fS8("Enable", 40),
};

const FieldDesc kFace[] = {
    fU32("faceSensitivity", 8),
    fU32("faceQualityEnhancement", 12),
    fU32("picQuality", 16),
    fU32("ploy", 20),
    fU32("bigSourceImageWidth", 24),
    fU32("bigSourceImageHeight", 28),
    fU32("smallSourceImageWidth", 32),
    fU32("smallSourceImageHeight", 36),
    fU32("sceneNumber", 40),
    fU32("minFaceWidth", 44),
    fU32("maxFaceWidth", 48),
    fU32("minFaceHeight", 52),
    fU32("maxFaceHeight", 56),
    fU32("isSendFullImage", 60),
    fU32("isPreviewFaceInfo", 64),
    fS32("faceImageType", 68),
    fS32("fullImageType", 72, Always, UIntSet),
    fS32("bigSourceImageType", 76, Always, UIntSet),
    fS32("smallSourceImageType", 80, Always, UIntSet),
    fU8("SiaIntSwitch", 84),
};

const FieldDesc kShowIntell[] = {
    fU32("FunSwitchDisplay", 8, FieldConv::UInt, RO),
    fU32("RecordDisplay", 12, FieldConv::UInt, RO),
    fU32("EmailDisplay", 16, FieldConv::UInt, RO),
    fU32("AlarmOutDisplay", 20, FieldConv::UInt, RO),
    fU32("AlramDisplay", 24, FieldConv::UInt, RO),
    fU32("InCountDisplay", 28, FieldConv::UInt, RO),
    fU32("OutCountDisplay", 32, FieldConv::UInt, RO),
    fU8("SceneDisplay", 36, RO),
    fU8("CloudVideoIsUsed", 37, RO),
    fU8("CloudPictureIsUsed", 38, RO),
    fU8("FtpVideoIsUsed", 39, RO),
    fU8("FtpPictureIsUsed", 40, RO),
};

}  // namespace

// Page 726: the red mantle detector.
class RedMantleDetection : public kxpages::TuningPage {
public:
    RedMantleDetection()
        : TuningPage(tuningLayout(726, 80, kRedMantle, std::size(kRedMantle), true, true), kRedMantleReals,
                     std::size(kRedMantleReals))
    {
    }
};
KX_REGISTER_PARAM_PAGE(726, RedMantleDetection)

// Page 724: the region and dial scale of a pointer meter.
class TypeMeterRecognition : public kxpages::TuningPage {
public:
    TypeMeterRecognition()
        : TuningPage(tuningLayout(724, 48, kMeter, std::size(kMeter), true, true), nullptr, 0)
    {
    }
};
KX_REGISTER_PARAM_PAGE(724, TypeMeterRecognition)

// Page 817: face detection algorithm settings (no "ch"; a get of defaults answers current values).
class GorVemuFD : public kxpages::TuningPage {
public:
    GorVemuFD() : TuningPage(tuningLayout(817, 96, kFace, std::size(kFace), false, false), nullptr, 0) {}
};
KX_REGISTER_PARAM_PAGE(817, GorVemuFD)

// Page 708: which analytics and linkage items the device shows; read only, so a set fails.
class ShowIntell : public CParamListPage {
public:
    ShowIntell() : CParamListPage(tuningLayout(708, 288, kShowIntell, std::size(kShowIntell), true, false)) {}

    int setAll(const std::string &text) override { return CParamBase::setAll(text); }
};
KX_REGISTER_PARAM_PAGE(708, ShowIntell)
