// Video and audio encoding of the main, sub, mobile and alarm streams.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <algorithm>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr uint32_t kEncodeSize = 132;
constexpr uint32_t kMobileExSize = 160;
constexpr int32_t kMobileExCode = 704;
constexpr uint32_t kPageControlMobileEx = 1u << 4;

// Keys every encoding record shares (offsets of the 132-byte record; the extended mobile record
// holds the same keys 20 bytes further on).
std::vector<FieldDesc> sharedKeys(uint32_t shift)
{
    return {
        fU8("BitRateMode", 8 + shift),
        fU8("Bitrate", 9 + shift),
        fU16("CustomBitrate", 10 + shift),
        fU8("BitrateType", 12 + shift),
        fU8("VideoQuality", 13 + shift),
        fU8("AudioSwitch", 14 + shift),
        fU8("Num", 15 + shift, RO),
        fU8("IFrameInterval", 16 + shift),
        fU8("Fps", 17 + shift),
        fU8("ResolutionsetIndex", 18 + shift),
        fU8("HaveAudio", 19 + shift, RO),
        fU8("VideoEncType", 118 + shift),
        fU8("ProfileLevel", 119 + shift),
        fU8("UsedEncType", 120 + shift),
    };
}

const FieldDesc kVideoSwitch[] = {fU8("VideoSwitch", 116)};
const FieldDesc kAudioEncType[] = {fU8("AudioEncType", 117)};
// Pages that take the audio codec without reporting it keep the device's when the text has none.
const FieldDesc kAudioEncTypeIfPresent[] = {fU8("AudioEncType", 117, FieldRule::IfPresent)};
const FieldDesc kAmr[] = {fU8("AMRSwitch", 121), fU8("SoleResolutionMode", 122, RO)};
const FieldDesc kReserved[] = {
    fU8("reserver0", 125, FieldRule::IfPresent), fU8("reserver1", 126, FieldRule::IfPresent),
    fU8("reserver2", 127, FieldRule::IfPresent), fU8("reserver3", 128, FieldRule::IfPresent),
    fU8("reserver4", 129, FieldRule::IfPresent), fU8("reserver5", 130, FieldRule::IfPresent),
    fU8("reserver6", 131, FieldRule::IfPresent),
};

// Which optional keys a page reports and takes.
struct EncodeKeys {
    bool videoSwitch;
    bool audioEncType;     // reported and taken
    bool audioEncTypeSet;  // taken only
    bool amr;
    bool reserved;
};

// The eight capability entries at `offset`: each list an array of {"item": value}.
void capabilitiesToJson(const uint8_t *rec, uint32_t offset, Json::Value &out)
{
    const char *keys[] = {"FrameRateMin", "FrameRateMax", "ResolutionWidth", "ResolutionHight",
                          "BitrateRange"};
    for (int k = 0; k < 5; ++k)
        out[keys[k]] = Json::Value(Json::arrayValue);
    for (uint32_t e = 0; e < 8; ++e) {
        const uint8_t *p = rec + offset + 12 * e;
        const uint32_t values[] = {p[0], p[1], uint32_t(p[4] | (p[5] << 8)), uint32_t(p[6] | (p[7] << 8)),
                                   readU32(p + 8)};
        for (int k = 0; k < 5; ++k) {
            Json::Value item(Json::objectValue);
            item["item"] = Json::UInt(values[k]);
            out[keys[k]].append(item);
        }
    }
}

void encodeToJson(const uint8_t *rec, const EncodeKeys &keys, Json::Value &out)
{
    static const std::vector<FieldDesc> shared = sharedKeys(0);
    recordToJson(shared.data(), shared.size(), rec, kEncodeSize, out);
    if (keys.videoSwitch)
        recordToJson(kVideoSwitch, rec, kEncodeSize, out);
    if (keys.audioEncType)
        recordToJson(kAudioEncType, rec, kEncodeSize, out);
    if (keys.amr)
        recordToJson(kAmr, rec, kEncodeSize, out);
    if (keys.reserved)
        recordToJson(kReserved, rec, kEncodeSize, out);
    out["UseJPEG"] = Json::UInt(rec[123] & 1u);
    out["HideEncType"] = Json::UInt((rec[123] >> 1) & 1u);
    capabilitiesToJson(rec, 20, out);
}

void jsonToEncode(const Json::Value &in, const EncodeKeys &keys, uint8_t *rec)
{
    static const std::vector<FieldDesc> shared = sharedKeys(0);
    jsonToRecord(shared.data(), shared.size(), in, rec, kEncodeSize);
    if (keys.videoSwitch)
        jsonToRecord(kVideoSwitch, in, rec, kEncodeSize);
    if (keys.audioEncType)
        jsonToRecord(kAudioEncType, in, rec, kEncodeSize);
    else if (keys.audioEncTypeSet)
        jsonToRecord(kAudioEncTypeIfPresent, in, rec, kEncodeSize);
    if (keys.amr)
        jsonToRecord(kAmr, in, rec, kEncodeSize);
    if (keys.reserved)
        jsonToRecord(kReserved, in, rec, kEncodeSize);
    writeU32(rec, kEncodeSize);
}

}  // namespace

namespace kxpages {

// One stream's encoding records, one per channel.
class EncodePage : public CParamListPage {
public:
    EncodePage(int32_t code, EncodeKeys keys)
        : CParamListPage({code, kEncodeSize, nullptr, 0, true, true}), m_keys(keys)
    {
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        encodeToJson(r.at(i), m_keys, work);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        jsonToEncode(object, m_keys, r.at(i));
    }

    EncodeKeys m_keys;
};

}  // namespace kxpages

// Page 570: the main stream.
class MainEncode : public kxpages::EncodePage {
public:
    MainEncode() : EncodePage(570, {false, false, true, true, true}) {}
};
KX_REGISTER_PARAM_PAGE(570, MainEncode)

// Page 571: the sub stream.
class SubEncode : public kxpages::EncodePage {
public:
    SubEncode() : EncodePage(571, {true, false, false, false, true}) {}
};
KX_REGISTER_PARAM_PAGE(571, SubEncode)

// Page 572: the mobile stream; devices that say so (bit 4 of "PageControl") keep it in the
// extended record of page 704.
class MobileEncode : public kxpages::EncodePage {
public:
    MobileEncode() : EncodePage(572, {true, true, false, false, true}) {}

    std::string queryAll(bool defaults) override
    {
        const bool extended = (ownerFacts().pageControl & kPageControlMobileEx) != 0;
        ownRecords().extra["extended"] = extended;
        if (!extended)
            return EncodePage::queryAll(defaults);
        const Queried q = queryRecords(0, kMobileExSize, kMobileExCode, false);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            const uint8_t *rec = r.at(i);
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            work["TvSystem"] = Json::UInt(ownerFacts().videoFormat);
            kxparam::recordToJson(exTable().data(), exTable().size(), rec, kMobileExSize, work);
            work["UseJPEG"] = Json::UInt(rec[143] & 1u);
            work["HideEncType"] = Json::UInt((rec[143] >> 1) & 1u);
            capabilitiesToJson(rec, 40, work);
            Json::Value rect(Json::objectValue);
            const char *names[] = {"x", "y", "w", "h"};
            for (uint32_t c = 0; c < 4; ++c)
                rect[names[c]] = Json::Int(int16_t(uint16_t(rec[12 + 2 * c] | (rec[13 + 2 * c] << 8))));
            work["rect"] = rect;
            array.append(work);
        }
        return fastWrite(array);
    }

    int setAll(const std::string &text) override
    {
        SessionRecords *held = heldRecords();
        if (!held || !held->extra["extended"].asBool())
            return EncodePage::setAll(text);
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isArray() || held->count == 0)
            return kSetFailed;
        for (Json::ArrayIndex j = 0; j < root.size() && j < held->count; ++j) {
            uint8_t *rec = held->at(j);
            kxparam::jsonToRecord(exTable().data(), exTable().size(), root[j], rec, kMobileExSize);
            const Json::Value &rect = member(root[j], "rect");
            const char *names[] = {"x", "y", "w", "h"};
            for (uint32_t c = 0; c < 4; ++c) {
                const uint16_t v = uint16_t(jsonToUInt64(member(rect, names[c])));
                rec[12 + 2 * c] = uint8_t(v);
                rec[13 + 2 * c] = uint8_t(v >> 8);
            }
            writeU32(rec, kMobileExSize);
        }
        return sendRecords(kMobileExCode, nullptr, held->list.data(), held->count);
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        EncodePage::recordToJson(r, i);
        work["TvSystem"] = Json::UInt(ownerFacts().videoFormat);
    }

private:
    // The extended record: the shared keys 20 bytes further on, except the encoder keys.
    static const std::vector<FieldDesc> &exTable()
    {
        static const std::vector<FieldDesc> table = {
            fS16("res_w", 8, RO),
            fS16("res_h", 10, RO),
            fU8("BitRateMode", 28),
            fU8("Bitrate", 29),
            fU16("CustomBitrate", 30),
            fU8("BitrateType", 32),
            fU8("VideoQuality", 33),
            fU8("AudioSwitch", 34),
            fU8("Num", 35, RO),
            fU8("IFrameInterval", 36),
            fU8("Fps", 37),
            fU8("ResolutionsetIndex", 38),
            fU8("HaveAudio", 39, RO),
            fU8("VideoSwitch", 136),
            fU8("AudioEncType", 137),
            fU8("VideoEncType", 138),
            fU8("ProfileLevel", 139),
            fU8("UsedEncType", 140),
            fU8("areaSwitch", 152),
        };
        return table;
    }
};
KX_REGISTER_PARAM_PAGE(572, MobileEncode)

namespace {
constexpr int32_t kAlarmStreamCode = 815;
constexpr int32_t kMainStreamCode = 570;
const EncodeKeys kAlarmKeys{false, false, true, true, false};
}  // namespace

// Page 815: each channel's alarm stream shown together with its main stream ("AlarmStream" inside
// the main stream's object). The alarm records are kept as the login's leading bytes.
class AlarmEncode : public CParamBase {
public:
    std::string queryAll(bool defaults) override
    {
        const Queried q = queryRecords(0, kEncodeSize, kAlarmStreamCode, defaults);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &alarm = q.records;
        std::vector<uint8_t> alarmRecords = alarm.list;
        const size_t alarmCount = alarm.count;
        const Queried main = queryRecords(0, kEncodeSize, kMainStreamCode, defaults);
        if (!main.failure.empty())
            return main.failure;
        SessionRecords &r = main.records;
        r.lead = alarmRecords;
        // Channels without a record of both streams are not shown, and a set needs both.
        const size_t pairs = std::min(alarmCount, r.count);
        r.extra["pairs"] = Json::UInt64(pairs);
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < pairs; ++i) {
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            encodeToJson(r.at(i), kAlarmKeys, work);
            Json::Value stream(Json::objectValue);
            stream["ch"] = Json::UInt(i);
            encodeToJson(r.lead.data() + i * kEncodeSize, kAlarmKeys, stream);
            work["AlarmStream"] = stream;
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
        const size_t pairs = r ? size_t(r->extra["pairs"].asUInt64()) : 0;
        if (!r || pairs == 0 || root.size() > pairs || r->lead.size() < pairs * kEncodeSize)
            return kSetFailed;
        for (Json::ArrayIndex j = 0; j < root.size(); ++j) {
            jsonToEncode(root[j], kAlarmKeys, r->at(j));
            const Json::Value &stream = member(root[j], "AlarmStream");
            jsonToEncode(stream.isObject() ? stream : Json::Value(Json::objectValue), kAlarmKeys,
                         r->lead.data() + j * kEncodeSize);
        }
        const int alarm =
            sendRecords(kAlarmStreamCode, nullptr, r->lead.data(), r->lead.size() / kEncodeSize);
        if (alarm != kSetOk)
            return alarm;
        return sendRecords(kMainStreamCode, nullptr, r->list.data(), r->count);
    }
};
KX_REGISTER_PARAM_PAGE(815, AlarmEncode)
