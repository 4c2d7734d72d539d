// Recording settings (a device-wide header and one record per channel) and the recording status
// of each channel.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <cstdio>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;

constexpr int32_t kConfigCode = 519;
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kChannelSize = 116;

const FieldDesc kHeader[] = {
    fU8("RecordMode", 4),
    fU8("PackTime", 5),
    fU8("PreRecordTime", 6),
    fU8("RedundanceRec", 7),
};

const FieldDesc kChannel[] = {
    fU8("ChnCloseOrOpen", 8),          fU8("RecordStreamMode", 9),   fU8("PreRecSwitch", 10),
    fU8("RecordAudioEnable", 11),      fU8("Num", 108, RO),          fU8("ResolutionIndex", 109),
    fU8("OffLineRecSwitch", 111),      fU8("Audio", 112, IfPresent), fU8("EncTypeList", 113, RO),
    fU8("EncTypeVal", 114, IfPresent), fU8("pageBit", 115, RO),
};

// The encoder's capability table: 8 entries of 12 bytes, each value answered as {"item": value}.
const FieldDesc kByteItem[] = {fU8("item", 0, RO)};
const FieldDesc kShortItem[] = {fU16("item", 0, RO)};
const FieldDesc kWordItem[] = {fU32("item", 0, FieldConv::UInt, RO)};
struct Capability {
    const char *key;
    ObjectArray entries;
};
const Capability kCapabilities[] = {
    {"FrameRateMin", {12, 12, 8, kByteItem, 1}},     {"FrameRateMax", {13, 12, 8, kByteItem, 1}},
    {"ResolutionWidth", {16, 12, 8, kShortItem, 1}}, {"ResolutionHight", {18, 12, 8, kShortItem, 1}},
    {"BitrateRange", {20, 12, 8, kWordItem, 1}},
};

}  // namespace

// Page 519: the recording header (mode, pack and pre-record time, redundancy), the same in every
// answer object, beside each channel's recording settings. A set takes the header from the
// element that element 0's "curCh" names and is refused when there is no such element.
class RecConfig : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(kHeaderSize, kChannelSize, kConfigCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        const SessionRecords &r = q.records;
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            kxparam::recordToJson(kHeader, r.lead.data(), r.lead.size(), work);
            kxparam::recordToJson(kChannel, r.at(i), kChannelSize, work);
            for (const Capability &c : kCapabilities)
                work[c.key] = objectsToJson(r.at(i), kChannelSize, c.entries);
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
        if (!r || r->count == 0 || r->lead.size() != kHeaderSize || root.size() > r->count)
            return kSetFailed;
        // Without the element that names the header there is no header to send.
        const uint64_t current = root.empty() ? 0 : jsonToUInt64(member(root[0], "curCh"));
        if (current >= root.size())
            return kSetFailed;
        for (Json::ArrayIndex j = 0; j < root.size(); ++j) {
            kxparam::jsonToRecord(kChannel, root[j], r->at(j), kChannelSize);
            writeU32(r->at(j), kChannelSize);
        }
        kxparam::jsonToRecord(kHeader, root[Json::ArrayIndex(current)], r->lead.data(), kHeaderSize);
        writeU32(r->lead.data(), kHeaderSize);
        return sendRecords(kConfigCode, r->lead.data(), r->list.data(), r->count);
    }
};
KX_REGISTER_PARAM_PAGE(519, RecConfig)

namespace {

const FieldDesc kStatus[] = {
    fU8("RecStatus", 8, RO),      fU8("RecType", 9, RO),
    fU8("Fps", 10, RO),           fU32("Bitrate", 12, FieldConv::UInt, RO),
    fU8("RecStreamMode", 20, RO), fU8("RecordSwitch", 21, RO),
};

}  // namespace

// Page 702: the recording status of each channel, read only (a set fails). A record without a
// channel word is a channel without status and answers its position alone.
class RecInfo : public CParamListPage {
public:
    RecInfo() : CParamListPage({702, 32, kStatus, std::size(kStatus), true, true, {}, false, true}) {}

    int setAll(const std::string &text) override { return CParamBase::setAll(text); }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        const uint8_t *rec = r.at(i);
        if (readU32(rec + 4) == 0) {
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            return;
        }
        CParamListPage::recordToJson(r, i);
        work["ChnNo"] = Json::UInt(i);
        char text[32];
        std::snprintf(text, sizeof text, "%d x %d", int(kxbase::readLe16(rec + 16)),
                      int(kxbase::readLe16(rec + 18)));
        work["Resolution"] = text;
    }
};
KX_REGISTER_PARAM_PAGE(702, RecInfo)
