// Analog channel status, automatic firmware upgrade and the report server.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr int32_t kAnalogCode = 597;
constexpr uint32_t kAnalogSize = 96;

const FieldDesc kAnalog[] = {
    fText("ChnName", 8, 20, RO),
    fU8("Status", 28),
    fU8("NewNameFlag", 31, RO),
    fText("ExtendChnNameMask", 32, 64, RO),
};

}  // namespace

// Page 597: the analog channels of a recorder: names reported, status set. Only the first
// "AnalogChNum" records (of the login information) are shown and written.
class AnalogCh : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(0, kAnalogSize, kAnalogCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        const size_t analog = std::min<size_t>(ownerFacts().analogChNum, r.count);
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < analog; ++i) {
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            recordToJson(kAnalog, r.at(i), kAnalogSize, work);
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
        if (!r || r->count == 0)
            return kSetFailed;
        const size_t analog =
            std::min<size_t>({size_t(ownerFacts().analogChNum), r->count, size_t(root.size())});
        for (size_t i = 0; i < analog; ++i)
            jsonToRecord(kAnalog, root[Json::ArrayIndex(i)], r->at(i), kAnalogSize);
        return sendRecords(kAnalogCode, nullptr, r->list.data(), r->count);
    }
};
KX_REGISTER_PARAM_PAGE(597, AnalogCh)

namespace {
const FieldDesc kUpgrade[] = {
    fU8("AutoUpgradeEnable", 4),
    fU8("AutoUpgradePrompt", 5),
    fText("DeviceType", 16, 36, RO),
    fText("SoftwareVer", 52, 36, RO),
};
const FieldDesc kReport[] = {
    fText("ReportIpAddr1", 4, 64),
    fText("ReportIpAddr2", 68, 64),
    fU32("Port1", 132),
    fU32("Port2", 136),
    fU32("ReportTypeMask", 140, FieldConv::UInt, RO),
    fU32("ReportType", 144),
    fU8("ReportPeriod", 148),
    fU8("EnableReport", 149),
};
}  // namespace

// Page 556: the automatic firmware upgrade switches, with the model and software version.
class AutoUpgrade : public CParamRecordPage {
public:
    AutoUpgrade() : CParamRecordPage({556, 88, kUpgrade, std::size(kUpgrade), {}, nullptr, 0, true, false}) {}
};
KX_REGISTER_PARAM_PAGE(556, AutoUpgrade)

// Page 810: the report server the device contacts; the device has no defaults for it.
class DRUVReport : public CParamRecordPage {
public:
    DRUVReport() : CParamRecordPage({810, 160, kReport, std::size(kReport), {}, nullptr, 0, false, false}) {}
};
KX_REGISTER_PARAM_PAGE(810, DRUVReport)
