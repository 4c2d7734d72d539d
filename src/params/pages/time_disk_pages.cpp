// Clock and daylight saving, automatic maintenance and disk pages.
#include "base/byte_order.h"
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldConv Int = FieldConv::Int;

constexpr uint32_t kTimeSize = 292;

const FieldDesc kTimeTop[] = {
    fU32("LanguageMask", 68, Int),
    fU8("Language", 72),
    fU8("VideoFormat", 73),
    fU8("AutoLogout", 74),
    fU8("DateMode", 76),
    fU8("TimeMode", 77),
    fU8("ShowWizard", 79),
    fU8("hybirdEnable", 80, RO),
    fU8("vgaresolution", 81),
    fU8("PageBit", 83, RO),
    fU32("ExtendLanguageMask", 84, FieldConv::UInt, RO),
    fText("NtpServAddr", 88, 64),
    fU16("TimeZone_EX", 152),
    fU8("WaterMark", 154),
    fU8("FishOrFace", 155),
    fU32("ClientAutoLogoutTime", 156, Int),
};
const FieldDesc kTimeDst[] = {
    fU16("Year", 8),          fU8("Month", 10),           fU8("Day", 11),
    fU8("Hour", 12),          fU8("Minute", 13),          fU8("Second", 14),
    fU8("TimeMode", 16),      fU8("DateMode", 17),        fU8("Dst", 18),
    fU8("Offset", 19),        fU8("DstMode", 20),         fU8("StartMonth", 21),
    fU8("StartWeek", 22),     fU8("StartWeekDay", 23),    fU8("EndMonth", 24),
    fU8("EndWeek", 25),       fU8("EndWeekDay", 26),      fU8("StartSecond", 27),
    fU8("EndSecond", 28),     fArrU8("StartDate", 32, 3), fArrU8("StartHour", 36, 3),
    fArrU8("EndDate", 40, 3), fArrU8("EndHour", 44, 3),
};
const FieldDesc kTimeNtp[] = {
    fU8("NtpIPAddr", 52),
    fU8("UseNtp", 56),
    fU8("TimeZone", 57),
    fU32("SyncPeriod", 64, Int),
};
// Applied only together with "SiteNumber".
const FieldDesc kTimeSite[] = {fU32("SiteNumber", 160, Int), fText("ServiceUrl", 164, 128)};
const CParamRecordPage::Section kTimeSections[] = {
    {"DSTSet", kTimeDst, std::size(kTimeDst)},
    {"NtpSet", kTimeNtp, std::size(kTimeNtp)},
};

}  // namespace

// Page 524: clock, daylight saving, NTP and display settings in one record with two nested parts.
class SysParamDst : public CParamRecordPage {
public:
    SysParamDst()
        : CParamRecordPage({524,
                            kTimeSize,
                            kTimeTop,
                            std::size(kTimeTop),
                            {},
                            kTimeSections,
                            std::size(kTimeSections),
                            true,
                            false})
    {
    }

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        kxparam::recordToJson(kTimeSite, record, kTimeSize, work);
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        if (present(object, "SiteNumber"))
            kxparam::jsonToRecord(kTimeSite, object, record, kTimeSize);
        // Written by every set, never reported.
        record[82] = uint8_t(jsonToInt64(member(object, "bIEChangeTime")));
        // A full year in a date array is stored as years since 2000.
        const Json::Value &dst = member(object, "DSTSet");
        for (uint32_t offset : {32u, 40u}) {
            const Json::Value &date = member(dst, offset == 32 ? "StartDate" : "EndDate");
            for (Json::ArrayIndex k = 0; date.isArray() && k < 3 && k < date.size(); ++k) {
                if (jsonToInt64(date[k]) > 255)
                    record[offset + k] = uint8_t(jsonToInt64(date[k]) - 2000);
            }
        }
        writeU32(record + 4, 44);
        writeU32(record + 48, 20);
    }
};
KX_REGISTER_PARAM_PAGE(524, SysParamDst)

namespace {
const FieldDesc kMaintain[] = {
    fU8("time_0", 4),
    fU8("time_1", 5),
    fU8("time_2", 6),
    fU8("automaintain", 8),
    fU8("maintainperiod1", 9),
    fU8("maintainperiod2", 10),
    fU8("defaultuserid", 11),
    fU8("EnabledUserList", 12, RO),
    fU8("EnableUser", 13, RO),
    fU8("TimeFormat", 14, RO),
    fText("UserName_0", 16, 32, RO),
    fText("UserName_1", 48, 32, RO),
    fText("UserName_2", 80, 32, RO),
    fText("UserName_3", 112, 32, RO),
    fText("UserName_4", 144, 32, RO),
    fText("UserName_5", 176, 32, RO),
    fText("UserName_6", 208, 32, RO),
    fU8("IRLed", 272),
};
}  // namespace

// Page 525: automatic maintenance (restart) schedule and infrared LED mode.
class CSysMaintain : public CParamRecordPage {
public:
    CSysMaintain()
        : CParamRecordPage({525, 400, kMaintain, std::size(kMaintain), {}, nullptr, 0, true, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(525, CSysMaintain)

namespace {

constexpr int32_t kDiskCode = 503;
constexpr uint32_t kDiskHeadSize = 912;
constexpr uint32_t kDiskSize = 48;
constexpr uint32_t kOverWriteListOffset = 528;
constexpr uint32_t kOverWriteListCount = 24;
constexpr uint32_t kOverWriteListWidth = 16;

const FieldDesc kDiskHead[] = {fU8("OverWrite", 4), fU8("RecordState", 5, RO), fU8("ESataRecEnable", 7)};
const FieldDesc kDisk[] = {
    fU32("HddState", 8, FieldConv::UInt, RO),
    fU32("HddFreeRecord", 32, FieldConv::UInt, RO),
    fU8("HddType", 40, RO),
    fU8("HddNo", 41, RO),
    fU8("HddFreeRecord_Min", 42, RO),
};

}  // namespace

// Page 503: the disks (one record each) under a leading record with the overwrite switches.
class SysInfHdd : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(kDiskHeadSize, kDiskSize, kDiskCode, defaults, false);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        Json::Value head(Json::objectValue);
        kxparam::recordToJson(kDiskHead, r.lead.data(), kDiskHeadSize, head);
        Json::Value list(Json::arrayValue);
        for (uint32_t k = 0; k < kOverWriteListCount; ++k) {
            const FieldDesc text =
                fText("t", kOverWriteListOffset + k * kOverWriteListWidth, kOverWriteListWidth);
            Json::Value one;
            kxparam::recordToJson(&text, 1, r.lead.data(), kDiskHeadSize, one);
            list.append(one["t"]);
        }
        head["OverWriteList"] = list;
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            work = head;
            const uint8_t *disk = r.at(i);
            kxparam::recordToJson(kDisk, disk, kDiskSize, work);
            // Sizes in KiB as full 64-bit numbers: a disk of 4 TiB or more does not wrap.
            work["HddTotalSize"] = Json::UInt64(kxbase::readLe64(disk + 16) >> 10);
            work["HddFreeSize"] = Json::UInt64(kxbase::readLe64(disk + 24) >> 10);
            array.append(work);
        }
        return fastWrite(array);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isArray() || root.empty())
            return kSetFailed;
        SessionRecords *r = heldRecords();
        if (!r || r->lead.size() != kDiskHeadSize)
            return kSetFailed;
        kxparam::jsonToRecord(kDiskHead, root[0], r->lead.data(), kDiskHeadSize);
        writeU32(r->lead.data(), kDiskHeadSize);
        return sendRecords(kDiskCode, r->lead.data(), nullptr, 0);
    }
};
KX_REGISTER_PARAM_PAGE(503, SysInfHdd)
