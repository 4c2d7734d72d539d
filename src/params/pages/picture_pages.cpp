// A channel's picture: colour values (with this computer's playback volume), focus, privacy masks
// and regions of interest.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <kxplay.h>

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;

constexpr int32_t kColourCode = 508;
constexpr uint32_t kColourSize = 96;
constexpr uint32_t kRestoreDefault = 12;
constexpr uint32_t kDisplayFlags = 14;
constexpr uint32_t kLoadBalancing = 15;

// What every colour answer carries.
const FieldDesc kColour[] = {
    fU8("Chroma", 8),      fU8("Brightness", 9), fU8("contrast", 10),
    fU8("saturation", 11), fU8("Sharpness", 13), fU8("Gamma", 16),
};
// What only the answer of all channels carries.
const FieldDesc kColourSecond[] = {
    fU8("Chroma2", 17),     fU8("Brightness2", 18), fU8("contrast2", 19),
    fU8("saturation2", 20), fU8("Sharpness2", 21),
};
const FieldDesc kSunRise[] = {fU8("Hour", 88), fU8("Minute", 89), fU8("Second", 90, RO)};
const FieldDesc kSunSet[] = {fU8("Hour", 92), fU8("Minute", 93), fU8("Second", 94, RO)};

// The colour field a one-channel set changes, by its "key".
struct ColourKey {
    int key;
    const char *json;
    uint32_t offset;
};
const ColourKey kColourKeys[] = {
    {1, "Brightness", 9},    {2, "contrast", 10}, {3, "saturation", 11},    {4, "Chroma", 8},
    {7, "Sharpness", 13},    {9, "Gamma", 16},    {10, "ColorBright2", 18}, {11, "contrast2", 19},
    {12, "saturation2", 20}, {13, "Chroma2", 17}, {14, "Sharpness2", 21},
};
constexpr int kKeyVolume = 5;
constexpr int kKeyRestoreDefault = 6;
constexpr int kKeyLoadBalancing = 8;

void displayFlagsToJson(const uint8_t *rec, Json::Value &out)
{
    out["DisplayRule"] = Json::UInt((rec[kDisplayFlags] >> 2) & 0xF);
    out["ShowDefault"] = Json::UInt((rec[kDisplayFlags] >> 6) & 1);
}

// Sunrise and sunset are written only when the text carries them, so a set of one colour value
// never resets them.
void jsonToSunTimes(const Json::Value &object, uint8_t *rec)
{
    jsonToNested(object, "SunRiseTime", kSunRise, std::size(kSunRise), rec, kColourSize, true);
    jsonToNested(object, "SunSetTime", kSunSet, std::size(kSunSet), rec, kColourSize, true);
}

}  // namespace

// Page 508: colour values of each channel. The one-channel get also answers this computer's
// playback volume ("sound"), which the one-channel set with key 5 changes.
class VideoSet : public CParamListPage {
public:
    VideoSet()
        : CParamListPage({kColourCode, kColourSize, kColour, std::size(kColour), true, false, {}, true, true})
    {
    }

    std::string queryChannel(int channel) override
    {
        SessionRecords &r = ownRecords();
        const std::string failure =
            queryFailure(queryChannelRecord(r, kColourCode, channel, kColourSize), true);
        if (!failure.empty())
            return failure;
        const uint8_t *rec = r.side.data();
        work = Json::Value(Json::objectValue);
        kxparam::recordToJson(kColour, rec, kColourSize, work);
        displayFlagsToJson(rec, work);
        work["ColorMode"] = Json::UInt(rec[kDisplayFlags] & 3);
        work["sound"] = KXPlayGetPlayVolume();
        return fastWrite(work);
    }

    int setChannel(int channel, const std::string &text) override
    {
        Json::Value object;
        uint8_t *rec = beginChannelSet(channel, text, kColourSize, object);
        if (!rec)
            return kSetFailed;
        const int64_t key = jsonToInt64(member(object, "key"));
        rec[kRestoreDefault] = key == kKeyRestoreDefault ? 1 : 0;
        if (key == kKeyVolume)
            KXPlaySetPlayVolume(int(jsonToInt64(member(object, "Chroma"))));
        if (key == kKeyLoadBalancing)
            rec[kLoadBalancing] = uint8_t((rec[kLoadBalancing] & ~3u) |
                                          (uint32_t(jsonToInt64(member(object, "LoadBalancing"))) & 3u));
        for (const ColourKey &k : kColourKeys) {
            if (k.key == key)
                rec[k.offset] = uint8_t(jsonToInt64(member(object, k.json)));
        }
        jsonToSunTimes(object, rec);
        return sendRecords(kColourCode, nullptr, rec, 1);
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint8_t *rec = r.at(i);
        kxparam::recordToJson(kColourSecond, rec, kColourSize, work);
        displayFlagsToJson(rec, work);
        nestedToJson(work, "SunRiseTime", kSunRise, std::size(kSunRise), rec, kColourSize);
        nestedToJson(work, "SunSetTime", kSunSet, std::size(kSunSet), rec, kColourSize);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        kxparam::jsonToRecord(kColourSecond, object, r.at(i), kColourSize);
        jsonToSunTimes(object, r.at(i));
    }
};
KX_REGISTER_PARAM_PAGE(508, VideoSet)

namespace {

constexpr int32_t kFocusCode = 714;
constexpr uint32_t kFocusSize = 32;
const FieldDesc kFocus[] = {fU8("AFMode", 8), fU8("PowerMode", 9), fU8("TDNAFSwitch", 10)};

}  // namespace

// Page 714: focus and power mode of each channel (no "ch"; always the current values).
class UserAF : public CParamListPage {
public:
    UserAF()
        : CParamListPage({kFocusCode, kFocusSize, kFocus, std::size(kFocus), true, false, {}, false, true})
    {
    }

    std::string queryChannel(int channel) override
    {
        SessionRecords &r = ownRecords();
        const std::string failure =
            queryFailure(queryChannelRecord(r, kFocusCode, channel, kFocusSize), true);
        if (!failure.empty())
            return failure;
        work = Json::Value(Json::objectValue);
        work["chn"] = channel;
        kxparam::recordToJson(kFocus, r.side.data(), kFocusSize, work);
        return fastWrite(work);
    }

    int setChannel(int channel, const std::string &text) override
    {
        Json::Value object;
        uint8_t *rec = beginChannelSet(channel, text, kFocusSize, object);
        if (!rec)
            return kSetFailed;
        kxparam::jsonToRecord(kFocus, object, rec, kFocusSize);
        return sendRecords(kFocusCode, nullptr, rec, 1);
    }
};
KX_REGISTER_PARAM_PAGE(714, UserAF)

namespace {

constexpr uint32_t kCoverSize = 308;
constexpr uint32_t kCoverFlags = 8;
constexpr uint32_t kRegionMap = 12;
constexpr uint32_t kRegionMapBytes = 48;

const FieldDesc kCover[] = {
    fU8("VideoCoverNum", 9, RO),
    fU8("mosaicLevel", 11, FieldRule::IfPresent),
    fU32("resWidth", 300, FieldConv::UInt, RO),
    fU32("resHeight", 304, FieldConv::UInt, RO),
};
const FieldDesc kCoverRect[] = {fS32("CoverSwitch", 0), fS32("x", 4), fS32("y", 8), fS32("w", 12),
                                fS32("h", 16)};
constexpr ObjectArray kCoverAreas = {16, 24, 8, kCoverRect, std::size(kCoverRect)};
constexpr ObjectArray kCoverAreas2 = {208, 24, 4, kCoverRect, std::size(kCoverRect)};

// Bits 2 and 3 of the flag byte: 0 rectangles, 1 region map, 2 and 3 neither.
uint32_t coverMode(const uint8_t *rec)
{
    return (rec[kCoverFlags] >> 2) & 3;
}

}  // namespace

// Page 509: privacy masks of each channel, as rectangles or a region map by the device's mode.
class VideoCover : public CParamListPage {
public:
    VideoCover() : CParamListPage({509, kCoverSize, kCover, std::size(kCover), true, true, {}, true, true}) {}

    std::string queryChannel(int channel) override { return standardQueryChannel(channel); }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint8_t *rec = r.at(i);
        work["VideoCoverSwitch"] = Json::UInt(rec[kCoverFlags] & 3);
        work["ShelterMode"] = Json::UInt(coverMode(rec));
        static const uint8_t kZeros[kCoverSize] = {};
        if (coverMode(rec) == 0) {
            work["VideoCoverArea"] = objectsToJson(rec, kCoverSize, kCoverAreas);
            work["regionSonix"] = bytesToJson(kZeros, kCoverSize, kRegionMap, kRegionMapBytes);
        } else if (coverMode(rec) == 1) {
            work["VideoCoverArea"] = objectsToJson(kZeros, kCoverSize, kCoverAreas);
            work["regionSonix"] = bytesToJson(rec, kCoverSize, kRegionMap, kRegionMapBytes);
        }
        work["VideoCoverArea2"] = objectsToJson(rec, kCoverSize, kCoverAreas2);
    }

    // The mode is the device's (the held byte), whatever the text says.
    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        uint8_t *rec = r.at(i);
        const uint32_t on = uint32_t(jsonToUInt64(member(object, "VideoCoverSwitch")));
        rec[kCoverFlags] = uint8_t((rec[kCoverFlags] & ~3u) | (on & 3u));
        if (coverMode(rec) == 0)
            jsonToObjects(member(object, "VideoCoverArea"), rec, kCoverSize, kCoverAreas, true);
        else if (coverMode(rec) == 1)
            jsonToBytes(member(object, "regionSonix"), rec, kCoverSize, kRegionMap, kRegionMapBytes);
        if (present(object, "VideoCoverArea2"))
            jsonToObjects(member(object, "VideoCoverArea2"), rec, kCoverSize, kCoverAreas2, true);
    }

    bool acceptElement(const Json::Value &object) override
    {
        return arrayWithin(object, "VideoCoverArea", kCoverAreas.count) &&
               arrayWithin(object, "VideoCoverArea2", kCoverAreas2.count) &&
               arrayWithin(object, "regionSonix", kRegionMapBytes);
    }
};
KX_REGISTER_PARAM_PAGE(509, VideoCover)

namespace {

constexpr int32_t kRoiCode = 591;
constexpr uint32_t kRoiSize = 208;
constexpr uint32_t kRegions = 8;

const FieldDesc kRoiRecord[] = {fU32("StreamType", 4, FieldConv::Int), fU8("Maxfps", 200)};
const FieldDesc kRoi[] = {
    fU8("RoiIndex", 0),
    fU8("RoiSwitch", 1),
    fU8("IsAbsQp", 2),
    fU8("ROILevel", 3),
    fU8("ROIBgFrameRate", 4),
    fU32("Rect_x", 8, FieldConv::Int),
    fU32("Rect_y", 12, FieldConv::Int),
    fU32("Rect_w", 16, FieldConv::Int),
    fU32("Rect_h", 20, FieldConv::Int),
};
constexpr ObjectArray kRois = {8, 24, kRegions, kRoi, std::size(kRoi)};

}  // namespace

// Page 591: regions of interest of the first three streams, answered as {"data": [records]}.
// A set writes the records its "data" carries and leaves the others as the device holds them.
class VideoRoi : public CParamBase {
public:
    std::string queryAll(bool) override
    {
        SessionRecords &r = beginRecords(0, kRoiSize);
        KXNetChannelMask mask{};
        mask.size = sizeof mask;
        mask.bits[0] = 7;
        const std::string failure = queryFailure(queryCallbacks(r, kRoiCode, &mask, false), true);
        if (!failure.empty())
            return failure;
        if (r.count == 0)
            return kErr;
        Json::Value data(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            work = Json::Value(Json::objectValue);
            kxparam::recordToJson(kRoiRecord, r.at(i), kRoiSize, work);
            work["roi"] = objectsToJson(r.at(i), kRoiSize, kRois);
            data.append(work);
        }
        Json::Value answer(Json::objectValue);
        answer["data"] = data;
        return fastWrite(answer);
    }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        const Json::Value &data = member(root, "data");
        SessionRecords *r = heldRecords();
        if (!r || r->count == 0 || !data.isArray() || data.size() > r->count)
            return kSetFailed;
        for (const Json::Value &record : data) {
            if (!arrayWithin(record, "roi", kRegions))
                return kSetFailed;
        }
        for (Json::ArrayIndex i = 0; i < data.size(); ++i) {
            uint8_t *rec = r->at(i);
            kxparam::jsonToRecord(kRoiRecord, data[i], rec, kRoiSize);
            jsonToObjects(member(data[i], "roi"), rec, kRoiSize, kRois, false);
            // Each region keeps its own index, whatever the text says.
            for (uint32_t j = 0; j < kRegions; ++j)
                rec[kRois.offset + j * kRois.stride] = uint8_t(j);
            writeU32(rec, kRoiSize);
        }
        return sendRecords(kRoiCode, nullptr, r->list.data(), r->count);
    }
};
KX_REGISTER_PARAM_PAGE(591, VideoRoi)
