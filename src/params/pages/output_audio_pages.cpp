// A recorder's monitor outputs, the zero-channel stream, the audio settings and the audio alarm of
// each channel.
#include "params/c_param_base.h"
#include "params/pages/alarm_output_page.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

using namespace kxparam;

namespace {

constexpr FieldRule RO = FieldRule::ReadOnly;
constexpr FieldRule IfPresent = FieldRule::IfPresent;

// A device-wide record queried with itself as the condition; a get of defaults answers the
// current values.
CParamRecordPage::Layout deviceRecord(int32_t code, uint32_t size, const FieldDesc *table, size_t count)
{
    CParamRecordPage::Layout l{code, size, table, count};
    l.hasDefaults = false;
    l.callbackQuery = true;
    l.conditionIsRecord = true;
    return l;
}

constexpr uint32_t kOutputSize = 1216;
constexpr uint32_t kOutputs = 4;
constexpr uint32_t kPanes = 256;
constexpr uint32_t kVideoIndex = 128;

const FieldDesc kOutput[] = {
    fArrU32("UseMask", 4, kOutputs, RO),
    fArrU32("ResolutionMask", 20, kOutputs, RO),
    fArrU32("SplitModeMask", 36, kOutputs, RO),
    fU32("OutputDevFlag", 52, FieldConv::UInt, RO),
    fArrU32("AutoSEQTime", 56, kOutputs),
    fArrU8("SeqSplitMode", 72, kOutputs),
    fArrU8("resolution", 76, kOutputs),
    fArrU8("transparency", 80, kOutputs),
    fU8("HDMIOverscan", 84),
    fU8("HideNCD", 85, IfPresent),
    fArrU8("SpotOutSplitModeMode", 86, 2),
    fArrU8("IsStaticMode", 88, kOutputs),
    fArrU8("IsEnFullScreen", 92, kOutputs),
    fArrU32("SpotPollFlag", 96, 8),
    fArrU32("SpotOutSplitModeMask", 1152, 2),
    fU8("IsSpot", 1160, IfPresent),
};

}  // namespace

// Page 807: the recorder's monitor outputs; "VideoIndex" lists the video of each pane of each output.
class VideoOutput : public CParamRecordPage {
public:
    VideoOutput() : CParamRecordPage(deviceRecord(807, kOutputSize, kOutput, std::size(kOutput))) {}

protected:
    void recordToJson(const uint8_t *record) override
    {
        CParamRecordPage::recordToJson(record);
        work["VideoIndex"] = byteGridToJson(record, kOutputSize, kVideoIndex, kOutputs, kPanes);
    }

    void jsonToRecord(uint8_t *record, const Json::Value &object) override
    {
        CParamRecordPage::jsonToRecord(record, object);
        jsonToByteGrid(member(object, "VideoIndex"), record, kOutputSize, kVideoIndex, kOutputs, kPanes);
    }

    bool acceptSet(const Json::Value &object) override
    {
        if (!arraysWithin(object, kOutput) || !arrayWithin(object, "VideoIndex", kOutputs))
            return false;
        for (const Json::Value &row : member(object, "VideoIndex")) {
            if (row.isArray() && row.size() > kPanes)
                return false;
        }
        return true;
    }
};
KX_REGISTER_PARAM_PAGE(807, VideoOutput)

namespace {

const FieldDesc kZero[] = {
    fText("ChnName", 4, 64), fU8("Position", 68),      fU8("fps", 69),
    fU8("resolution", 70),   fU8("zeroChnSwitch", 71), fU8("bitrate", 72),
    fU8("SplitMode", 73),    fU8("DwellTime", 74),     fArrU8("ChnList", 80, 256),
};

const FieldDesc kVoice[] = {
    fU8("VoiceCtrl", 4),
    fU8("MicInVolume", 5),
    fU8("LineOutVolume", 6),
    fU8("AdecEncoding", 7),
    fU8("AudioSampleRate", 10),
    fU8("AudioSampleEnable", 11, RO),
    fU8("AdecEncodingSupport", 12, RO),
};

}  // namespace

// A device-wide record of one field table whose set refuses arrays longer than their fields.
class TableRecordPage : public CParamRecordPage {
public:
    using CParamRecordPage::CParamRecordPage;

protected:
    bool acceptSet(const Json::Value &object) override
    {
        return arraysWithin(object, layout().table, layout().tableCount);
    }
};

// Page 601: the zero-channel stream (several channels in one picture).
class ZeroChannel : public TableRecordPage {
public:
    ZeroChannel() : TableRecordPage(deviceRecord(601, 352, kZero, std::size(kZero))) {}
};
KX_REGISTER_PARAM_PAGE(601, ZeroChannel)

// Page 581: microphone and line-out volume and the audio encoding.
class VoiceCtrl : public TableRecordPage {
public:
    VoiceCtrl() : TableRecordPage(deviceRecord(581, 24, kVoice, std::size(kVoice))) {}
};
KX_REGISTER_PARAM_PAGE(581, VoiceCtrl)

namespace {

constexpr uint32_t kSoundSize = 664;
constexpr ScheduleField kSoundWeek = {24, 1};
constexpr uint32_t kSoundOutputs = 442;
// Bytes 442 to 458 hold at most 17 alarm outputs.
constexpr uint32_t kSoundOutputRoom = 17;

const FieldDesc kSound[] = {
    fU8("AudioAlarmSwitch", 8),
    fU8("RiseSwitch", 9),
    fU8("SoundIntensity", 10),
    fU8("RiseSensitivity", 11),
    fU8("DeclineSensitivity", 12),
    fU8("DeclineSwitch", 13),
    fU8("AlarmOut", 14),
    fU8("AlarmOutTime", 15),
    fU8("RecordSwitch", 16),
    fU8("RecordDelayTime", 17),
    fU8("EmailLink", 18),
    fU8("FtpUploadSwitch", 19),
    fU8("AudioInputEnable", 20),
    fU8("BuzzerMooTime", 21),
    fU8("sendToFTP", 22, IfPresent),
    fU8("Snapshot", 23, IfPresent),
    fArrU32("RecordChannel", 408, 8),
    fU8("ShowMessage", 440),
    fU8("FullScreen", 441),
    fU8("FtpVideoLink", 459),
    fU8("CloudPicUpload", 460),
    fU8("CloudVideoUpload", 461),
};

}  // namespace

// Page 861: the audio alarm of each channel with its weekly schedule and linkage.
class SoundAlarm : public kxpages::AlarmOutputPage {
public:
    SoundAlarm()
        : AlarmOutputPage({861, kSoundSize, kSound, std::size(kSound), true, true, {}, true, true},
                          kSoundOutputs, kSoundOutputRoom)
    {
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        AlarmOutputPage::recordToJson(r, i);
        work["Sound"] = scheduleToJson(r.at(i), kSoundSize, kSoundWeek, 0, "SoundLo", "SoundHi");
    }

    // A slot byte holds exactly 0 or 1 after a set; a missing day turns its slots off.
    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        AlarmOutputPage::jsonToRecord(r, i, object);
        jsonToWeek(member(object, "Sound"), r.at(i), kSoundSize, kSoundWeek, 0xFF, 1, "SoundLo", "SoundHi");
    }

    bool acceptElement(const Json::Value &object) override
    {
        return arrayWithin(object, "Sound", kScheduleDays) && AlarmOutputPage::acceptElement(object);
    }
};
KX_REGISTER_PARAM_PAGE(861, SoundAlarm)
