// The lens occlusion alarm of each channel and the live view's quick switches of one channel.
#include "params/c_param_base.h"
#include "params/pages/alarm_output_page.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;

constexpr uint32_t kLensSize = 88;
constexpr uint32_t kLensOutputs = 56;
// Bytes 56 to 72 hold at most 17 alarm outputs, whatever the device reports.
constexpr uint32_t kLensOutputRoom = 17;

const FieldDesc kLens[] = {
    fU8("ODSwitch", 8),
    fU8("Sensitivity", 9),
    fU8("EmailLink", 10),
    fU8("FtpLink", 11),
    fU8("Alarmout", 12),
    fU8("LatchTime", 13),
    fU8("sendToFTP", 14),
    fU8("RecordDelayTime", 15),
    fU8("ShowMessage", 16),
    fU8("FullScreen", 17),
    fU8("RecordSwitch", 18),
    fU8("BuzzerMooTime", 19),
    fArrU32("RecordChannel", 24, 8),
    fU8("FtpVideoLink", 73),
    fU8("CloudPicUpload", 74),
    fU8("CloudVideoUpload", 75),
};

}  // namespace

// Page 592: the lens occlusion alarm of each channel (no "ch"; always the current values).
class LensShade : public kxpages::AlarmOutputPage {
public:
    LensShade()
        : AlarmOutputPage({592, kLensSize, kLens, std::size(kLens), true, false, {}, false, true},
                          kLensOutputs, kLensOutputRoom)
    {
    }
};
KX_REGISTER_PARAM_PAGE(592, LensShade)

namespace {

constexpr int32_t kLiveCode = 715;
constexpr uint32_t kLiveSize = 64;

const FieldDesc kLive[] = {
    fU32("IntCrossSwitch", 8, FieldConv::Int),
    fU8("PreviewAudioEnable", 12, RO),
    fU8("FloodLightMode", 13),
    fU8("FloodLightValue", 14),
    fU8("AudioAlarmSwitch", 15),
    fU8("FlashLight", 16),
    fU8("LineOutVolume", 17),
    fU8("FlashFrequency", 18, IfPresent),
    fText("OnvifVersion", 24, 16, RO),
    fU8("PageBit", 40, IfPresent),
    fU8("RedBlueLightSwitch", 41),
};
// Written by a set, never answered.
const FieldDesc kLiveCommands[] = {fU8("OperBtn", 22, IfPresent), fU8("SnapFlag", 23, IfPresent)};

}  // namespace

// Page 715: the live view's switches. Read for all channels (a JSON request) or for one; set one
// channel at a time over the record that channel's own get read.
class LiveParam : public CParamBase {
public:
    std::string queryWithRequest(const std::string &) override
    {
        const Queried q = queryRecords(0, kLiveSize, kLiveCode, false);
        if (!q.failure.empty())
            return q.failure;
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < q.records.count; ++i)
            array.append(toJson(q.records.at(i), int(i)));
        return fastWrite(array);
    }

    std::string queryChannel(int channel) override
    {
        SessionRecords &r = ownRecords();
        const std::string failure = queryFailure(queryChannelRecord(r, kLiveCode, channel, kLiveSize), true);
        if (!failure.empty())
            return failure;
        return fastWrite(toJson(r.side.data(), channel));
    }

    int setChannel(int channel, const std::string &text) override
    {
        // The bytes the text does not carry come from this channel's own get.
        Json::Value object;
        uint8_t *rec = beginChannelSet(channel, text, kLiveSize, object);
        if (!rec)
            return kSetFailed;
        kxparam::jsonToRecord(kLive, object, rec, kLiveSize);
        kxparam::jsonToRecord(kLiveCommands, object, rec, kLiveSize);
        return sendRecords(kLiveCode, nullptr, rec, 1);
    }

private:
    Json::Value toJson(const uint8_t *rec, int channel)
    {
        work = Json::Value(Json::objectValue);
        work["chn"] = channel;
        kxparam::recordToJson(kLive, rec, kLiveSize, work);
        return work;
    }
};
KX_REGISTER_PARAM_PAGE(715, LiveParam)
