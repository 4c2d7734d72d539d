// Client address filters: single addresses with their own switch, and black and white lists of
// address ranges.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr int32_t kFilterCode = 547;
constexpr uint32_t kFilterHeadSize = 8;
constexpr uint32_t kFilterEntrySize = 16;
// The device's list has 16 entries; a text never writes more.
constexpr uint32_t kMaxFilterEntries = 16;

const FieldDesc kFilterEntry[] = {
    fU8("IPAddr_0", 8), fU8("IPAddr_1", 9), fU8("IPAddr_2", 10), fU8("IPAddr_3", 11), fU8("Enable", 12),
};

bool emptyEntry(const uint8_t *entry)
{
    return entry[8] == 0;
}

}  // namespace

// Page 547: the filter switch and the listed addresses. An entry whose first address byte is 0 is
// empty; every filled entry is listed, also the ones after an empty one, so a get and a set of its
// answer never drop an address.
class IPFilter : public CParamBase {
public:
    std::string queryWithRequest(const std::string &request) override
    {
        Json::Value req;
        if (request == "null" || !readJson(request, req))
            return kErr;
        KXNetChannelMask mask = allChannels();
        if (jsonToInt64(member(req, "ch")) == 0) {
            std::fill(std::begin(mask.bits), std::end(mask.bits), 0u);
            mask.bits[0] = 0x0000FFFF;
        }
        return query(mask);
    }

    std::string queryAll(bool) override { return query(allChannels()); }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        const Json::Value &info = member(root, "IpInfo");
        SessionRecords *r = heldRecords();
        if (!r || r->lead.size() != kFilterHeadSize || (!info.isNull() && !info.isArray()) ||
            info.size() > kMaxFilterEntries || info.size() > r->count)
            return kSetFailed;
        for (size_t j = 0; j < r->count; ++j) {
            uint8_t *entry = r->at(j);
            if (j < info.size())
                jsonToRecord(kFilterEntry, info[Json::ArrayIndex(j)], entry, kFilterEntrySize);
            else
                entry[8] = 0;
            writeU32(entry, kFilterEntrySize);
        }
        r->lead[4] = uint8_t(jsonToInt64(member(root, "FilterSwitch")));
        writeU32(r->lead.data(), kFilterHeadSize);
        return sendRecords(kFilterCode, r->lead.data(), r->list.data(), r->count);
    }

private:
    std::string query(const KXNetChannelMask &mask)
    {
        SessionRecords &r = beginRecords(kFilterHeadSize, kFilterEntrySize);
        const std::string failure = queryFailure(queryCallbacks(r, kFilterCode, &mask, false), true);
        if (!failure.empty())
            return failure;
        // Filled entries move up over empty ones, so what the answer lists is what a set writes.
        size_t listed = 0;
        for (size_t i = 0; i < r.count && i < kMaxFilterEntries; ++i) {
            if (emptyEntry(r.at(i)))
                continue;
            if (listed != i)
                std::copy(r.at(i), r.at(i) + kFilterEntrySize, r.at(listed));
            ++listed;
        }
        Json::Value answer(Json::objectValue);
        answer["Count"] = Json::UInt(listed);
        answer["FilterSwitch"] = Json::UInt(r.lead[4]);
        for (size_t i = 0; i < listed; ++i) {
            work = Json::Value(Json::objectValue);
            recordToJson(kFilterEntry, r.at(i), kFilterEntrySize, work);
            answer["IpInfo"].append(work);
        }
        return fastWrite(answer);
    }
};
KX_REGISTER_PARAM_PAGE(547, IPFilter)

namespace {

constexpr uint32_t kRangeListSize = 5136;
constexpr uint32_t kRanges = 64;
constexpr uint32_t kRangeSize = 40;

const FieldDesc kRangeList[] = {
    fU8("EnableIPFilter", 4),  fU8("ChooseIPFilter", 5),   fU8("RestrictedType", 6),
    fU32("BlacklistCount", 8), fU32("WhitelistCount", 12),
};
const FieldDesc kRange[] = {fArrU8("StartIPAddress", 0, 16), fArrU8("EndIPAddress", 16, 16),
                            fU8("IPType", 32)};
const struct {
    const char *key;
    uint32_t offset;
} kRangeLists[] = {{"Blacklist", 16}, {"Whitelist", 2576}};

}  // namespace

// Page 863: a black and a white list of 64 address ranges each and which of them applies.
class IPFilterList : public CParamRecordPage {
public:
    IPFilterList()
        : CParamRecordPage(
              {863, kRangeListSize, kRangeList, std::size(kRangeList), {}, nullptr, 0, true, false})
    {
    }

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        for (const auto &list : kRangeLists) {
            Json::Value ranges(Json::arrayValue);
            for (uint32_t i = 0; i < kRanges; ++i) {
                Json::Value range(Json::objectValue);
                kxparam::recordToJson(kRange, record + list.offset + i * kRangeSize, kRangeSize, range);
                ranges.append(range);
            }
            work[list.key] = ranges;
        }
    }

    // Every range is written: the lists of the text replace the device's.
    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        for (const auto &list : kRangeLists) {
            const Json::Value &ranges = member(object, list.key);
            for (Json::ArrayIndex i = 0; i < kRanges; ++i) {
                const Json::Value &range = ranges.isArray() && i < ranges.size() ? ranges[i] : Json::Value();
                kxparam::jsonToRecord(kRange, range, record + list.offset + i * kRangeSize, kRangeSize);
            }
        }
    }
};
KX_REGISTER_PARAM_PAGE(863, IPFilterList)
