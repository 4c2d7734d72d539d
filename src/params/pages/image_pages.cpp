// A camera's picture tuning per channel (the image record, and the image mode record holding three
// image records) and the device's fisheye record.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;

constexpr int32_t kImageCode = 587;
constexpr uint32_t kImageSize = 104;
constexpr int32_t kModeCode = 712;
constexpr uint32_t kModeSize = 336;
constexpr uint32_t kItems = 3;
constexpr uint32_t kFirstItem = 24;

// The image record; offsets count from the record's (or the embedded item's) start.
const FieldDesc kImage[] = {
    fU8("IRCutMode", 8),
    fU8("IRCutDelay", 9),
    fU8("IRCutSensitive", 10),
    fU8("Mirror", 11),
    fU8("Flip", 12),
    fU8("Rotate", 13),
    fU8("BackLightMode", 14),
    fU8("BackLightLevel", 15),
    fU8("R3dnrMode", 16),
    fU8("R3dnrThreshTarget", 17),
    fU8("DwdrMode", 18),
    fU8("DwdrStrength", 19),
    fU8("GainControlMode", 20),
    fU8("WBMode", 21),
    fU8("Rgain", 22),
    fU8("Ggain", 23),
    fU8("Bgain", 24),
    fU8("ShutterMode", 25),
    fU8("AgcMode", 27, RO),
    fS32("eShutterSpeed", 28),
    fU8("FlickerCtrl", 32),
    fU8("DefogMode", 33),
    fU8("DefogStrength", 34),
    fU8("IRISMode", 35),
    fU8("autoFocus", 36),
    fU8("LEDEnable", 37),
    fU8("HideRotate", 46),
    fU8("GainSwitch", 47),
    fU8("ColorGain", 48),
    fU8("BrightGain", 49),
    fU8("R2dnrMode", 50),
    fU8("DefogFakeLottery", 51),
    fU8("BackLightZone", 54),
    fU8("AntiShakeEnable", 55),
    fU8("AntiShakeLevel", 56),
    fU8("AntiShakeLevelFlag", 57, RO),
    fU8("BackLightLevelCheck", 58, RO),
    fU8("WDRFlag", 59, RO),
    fU8("HLCSwitch", 60),
    fU8("HLCStrength", 61),
    fU8("IRLEDBrightness", 62, IfPresent),
    fU8("IRLEDStrength", 63, IfPresent),
    fU8("IRLEDStrengthEx", 64, IfPresent),
    fU8("IRLEDNum", 65, RO),
};
const FieldDesc kStart[] = {fU8("Hour", 38), fU8("Minute", 39), fU8("Second", 40)};
const FieldDesc kEnd[] = {fU8("Hour", 42), fU8("Minute", 43), fU8("Second", 44)};
// In the items of the image mode record the seconds are only reported.
const FieldDesc kItemStart[] = {fU8("Hour", 38), fU8("Minute", 39), fU8("Second", 40, RO)};
const FieldDesc kItemEnd[] = {fU8("Hour", 42), fU8("Minute", 43), fU8("Second", 44, RO)};

void imageToJson(const uint8_t *image, Json::Value &out, bool item)
{
    kxparam::recordToJson(kImage, image, kImageSize, out);
    nestedToJson(out, "StartTime", item ? kItemStart : kStart, 3, image, kImageSize);
    nestedToJson(out, "EndTime", item ? kItemEnd : kEnd, 3, image, kImageSize);
}

void jsonToImage(const Json::Value &object, uint8_t *image, bool item)
{
    kxparam::jsonToRecord(kImage, object, image, kImageSize);
    jsonToNested(object, "StartTime", item ? kItemStart : kStart, 3, image, kImageSize);
    jsonToNested(object, "EndTime", item ? kItemEnd : kEnd, 3, image, kImageSize);
}

const FieldDesc kMode[] = {fU8("mode", 8)};

}  // namespace

namespace kxpages {

// The image mode records of page 712: a mode byte and three image records ("item").
class ImageModes : public CParamListPage {
public:
    ImageModes() : CParamListPage({kModeCode, kModeSize, kMode, std::size(kMode), true, true, {}, true, true})
    {
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        Json::Value items(Json::arrayValue);
        for (uint32_t l = 0; l < kItems; ++l) {
            Json::Value item(Json::objectValue);
            imageToJson(r.at(i) + kFirstItem + l * kImageSize, item, true);
            items.append(item);
        }
        work["item"] = items;
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        const Json::Value &items = member(object, "item");
        for (Json::ArrayIndex l = 0; l < kItems; ++l) {
            const Json::Value &item =
                items.isArray() && l < items.size() ? items[l] : Json::Value::nullSingleton();
            jsonToImage(item, r.at(i) + kFirstItem + l * kImageSize, true);
        }
    }

    bool acceptElement(const Json::Value &object) override { return arrayWithin(object, "item", kItems); }
};

}  // namespace kxpages

// Registry code 587: the image record of each channel (page 587) and, through a JSON request, the
// image mode records (page 712). A set chooses by its shape: elements with "mode" are image mode
// records, one element without it sets that element's channel ("ch"), more set every channel.
class ImgCtrl : public CParamListPage {
public:
    ImgCtrl()
        : CParamListPage({kImageCode, kImageSize, kImage, std::size(kImage), true, true, {}, true, true})
    {
    }

    std::string queryWithRequest(const std::string &request) override
    {
        Json::Value req;
        if (!readJson(request, req))
            return kErr;
        const Json::Value &isDefault = member(req, "isDefault");
        m_modes.owner = owner;
        return m_modes.queryAll(isDefault.isBool() ? isDefault.asBool() : jsonToInt64(isDefault) != 0);
    }

    std::string queryChannel(int channel) override { return standardQueryChannel(channel); }

    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isArray() || root.empty())
            return kSetFailed;
        if (root[0].isObject() && root[0].isMember("mode")) {
            m_modes.owner = owner;
            return m_modes.setAll(text);
        }
        if (root.size() >= 2)
            return CParamListPage::setAll(text);
        // One channel: only a channel this login's get holds, and only its record is sent.
        SessionRecords *r = heldRecords();
        const int64_t channel = jsonToInt64(member(root[0], "ch"));
        if (!r || channel < 0 || uint64_t(channel) >= r->count)
            return kSetFailed;
        jsonToRecord(*r, size_t(channel), root[0]);
        return sendRecords(kImageCode, nullptr, r->at(size_t(channel)), 1);
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        imageToJson(r.at(i), work, false);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        jsonToImage(object, r.at(i), false);
    }

private:
    kxpages::ImageModes m_modes;
};
KX_REGISTER_PARAM_PAGE(587, ImgCtrl)

namespace {

constexpr uint32_t kFishEyeSize = 80;

const FieldDesc kFishEye[] = {
    fU8("code_mode", 4),    fU8("cur_pos", 5),       fU8("bsave_pos", 6),    fU8("mount_mode_0", 16),
    fU8("show_mode_0", 17), fU8("mount_mode_1", 32), fU8("show_mode_1", 33),
};
const FieldDesc kView[] = {fS16("x", 0), fS16("y", 2), fS16("w", 4), fS16("h", 6)};
constexpr ObjectArray kViews = {48, 8, 4, kView, std::size(kView)};

}  // namespace

// Page 711: the fisheye record of the device (always its current values).
class FishEye : public CParamRecordPage {
public:
    FishEye() : CParamRecordPage(fishEyeLayout()) {}

protected:
    static Layout fishEyeLayout()
    {
        Layout l{711, kFishEyeSize, kFishEye, std::size(kFishEye)};
        l.hasDefaults = false;
        l.callbackQuery = true;
        l.conditionIsRecord = true;
        return l;
    }

    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        work["pos"] = objectsToJson(record, kFishEyeSize, kViews);
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        jsonToObjects(member(object, "pos"), record, kFishEyeSize, kViews, false);
    }

    bool acceptSet(const Json::Value &object) override { return arrayWithin(object, "pos", kViews.count); }
};
KX_REGISTER_PARAM_PAGE(711, FishEye)
