#include "device/dev_push_decoder.h"

#include "base/record_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using kxparam::FieldDesc;
using kxparam::fText;
using kxparam::fU16;
using kxparam::fU32;
using kxparam::fU8;

namespace {

// ---- records that become JSON objects: one table each ----------------------------------------

const FieldDesc kLoginForbidFields[] = {fU32("times", 4, kxparam::FieldConv::Int),
                                        fU16("Year", 8),
                                        fU8("Month", 10),
                                        fU8("Day", 11),
                                        fU8("Hour", 12),
                                        fU8("Minute", 13),
                                        fU8("Second", 14),
                                        fText("mac", 16, 32),
                                        fText("serialNumber", 48, 32),
                                        fU32("loginlimitcount", 80, kxparam::FieldConv::Int),
                                        fU32("locktime", 84, kxparam::FieldConv::Int)};
const FieldDesc kUpgradeProgressFields[] = {fU8("UpgradeProcess", 0), fU8("UpgradeStatus", 1)};
const FieldDesc kHddStateFields[] = {fU8("HddStatus", 0), fText("HddSN", 4, 32)};
const FieldDesc kFishEyeFields[] = {fU8("code_mode", 0), fU8("curShowMode", 1), fU8("curStreamNum", 2)};
const FieldDesc kPtzLensFields[] = {fU32("ChannelMask", 4), fU32("curZoomValue", 8),
                                    fU32("zoomStep", 12),   fU32("curFocusValue", 16),
                                    fU32("focusStep", 20),  fU8("autoFocusState", 24)};
const FieldDesc kParamChangeFields[] = {fU32("chn", 4), fU32("pageType", 8)};
const FieldDesc kLightAudioFields[] = {fU32("chn", 4),
                                       fU8("FloodLightMode", 8),
                                       fU8("FloodLightValue", 9),
                                       fU8("AudioAlarmSwitch", 10),
                                       fU8("FlashLight", 11),
                                       fU8("LineOutVolume", 12),
                                       fU8("FlashFrequency", 13),
                                       fU8("isDualtalkWorking", 14),
                                       fU8("RedBlueLightSwitch", 15)};
const FieldDesc kAutoLogoutFields[] = {fU32("ClientAutoLogoutTime", 556)};
const FieldDesc kHttpUpgradeFields[] = {fText("OldVersion", 0, 8), fText("NewVersion", 8, 8),
                                        fText("model", 16, 16), fText("message", 32, 512)};
const FieldDesc kLastRecordFields[] = {fU8("ChannelNo", 8), fU8("RecType", 9)};

struct JsonRecord {
    int code;
    size_t size;
    const FieldDesc *fields;
    size_t count;
    const char *timeKey;  // a DateTime at timeOffset that joins the object as text, or null
    size_t timeOffset;
};

#define KX_PUSH_RECORD(code, size, table, timeKey, timeOffset)                   \
    {                                                                            \
        code, size, table, sizeof(table) / sizeof(table[0]), timeKey, timeOffset \
    }

const JsonRecord kJsonRecords[] = {
    KX_PUSH_RECORD(113, 528, kLoginForbidFields, nullptr, 0),
    KX_PUSH_RECORD(203, 4, kUpgradeProgressFields, nullptr, 0),
    KX_PUSH_RECORD(213, 44, kHddStateFields, "AlarmTime", 36),
    KX_PUSH_RECORD(252, 16, kFishEyeFields, nullptr, 0),
    KX_PUSH_RECORD(253, 56, kPtzLensFields, nullptr, 0),
    KX_PUSH_RECORD(257, 140, kParamChangeFields, nullptr, 0),
    KX_PUSH_RECORD(258, 72, kLightAudioFields, nullptr, 0),
    KX_PUSH_RECORD(275, 616, kAutoLogoutFields, nullptr, 0),
    KX_PUSH_RECORD(615, 1056, kHttpUpgradeFields, nullptr, 0),
    KX_PUSH_RECORD(616, 32, kLastRecordFields, "LastTime", 0),
};

#undef KX_PUSH_RECORD

const int kChannelAlarmCodes[] = {187, 189, 191, 192, 207, 215, 216, 218, 248, 249, 250, 251, 259, 272, 861};

constexpr size_t kSingleAlarmSize = 36;
constexpr size_t kMaskedAlarmSize = 616;
constexpr size_t kStatusLongSize = 600;
constexpr size_t kStatusShortSize = 32;
constexpr size_t kAllStatusSize = 2220;
// The fixed fields of a channel record end with Abilities at 52..55.
constexpr int32_t kChannelRecordMinSize = 56;

// The record in a zero-filled buffer of its table size: shorter data reads as zeros, longer is cut.
std::vector<uint8_t> padded(const uint8_t *data, size_t length, size_t size)
{
    std::vector<uint8_t> out(size, 0);
    if (data)
        std::memcpy(out.data(), data, std::min(length, size));
    return out;
}

uint32_t u32(const std::vector<uint8_t> &r, size_t offset)
{
    return kxparam::readU32(r.data() + offset);
}

DateTime dateTimeAt(const std::vector<uint8_t> &r, size_t offset)
{
    DateTime t;
    std::memcpy(&t, r.data() + offset, sizeof t);
    return t;
}

void storeAlarmTime(ChannelStatusRecord &record, const DateTime &t)
{
    const std::string text = alarmTimeText(t);
    std::snprintf(record.alarmTime, sizeof record.alarmTime, "%s", text.c_str());
}

bool acceptChannelAlarm(DevPushState &s, int code, int state, uint64_t channel)
{
    if (channel >= s.channels.size())
        return false;
    if (code == DevAlarmCode::VideoLoss && !s.modelFlag)
        s.channels[channel].videoLoss = uint8_t(state);
    return true;
}

// Bit of channel c in a 32-bit word and its extension words (channels from 32 on).
bool channelBit(uint32_t first, const uint32_t *ext, size_t extWords, size_t c)
{
    if (c < 32)
        return (first >> c) & 1u;
    const size_t word = (c - 32) / 32;
    return word < extWords && ((ext[word] >> ((c - 32) % 32)) & 1u);
}

void maskedAlarm(DevPushState &s, DevPushListener &l, int code, const uint8_t *data, size_t length)
{
    const std::vector<uint8_t> r = padded(data, length, kMaskedAlarmSize);
    uint32_t validExt[8];
    uint32_t stateExt[8];
    for (size_t j = 0; j < 8; ++j) {
        validExt[j] = u32(r, 28 + 4 * j);
        stateExt[j] = u32(r, 60 + 4 * j);
    }
    const DateTime time = dateTimeAt(r, 8);
    const uint32_t flags = u32(r, 100);
    const size_t n = std::min(size_t(std::max(s.channelNum, 0)), s.channels.size());
    for (size_t c = 0; c < n; ++c) {
        if (!channelBit(u32(r, 0), validExt, 8, c))
            continue;
        const int state = channelBit(u32(r, 4), stateExt, 8, c) ? 1 : 0;
        storeAlarmTime(s.channels[c], time);
        if (acceptChannelAlarm(s, code, state, c)) {
            const int type = resolveIntelligentAlarm(code, flags);
            l.channelAlarm(c, type, state, time, true);
            l.channelAlarm(c, type, state, time, false);
        }
    }
}

void singleAlarm(DevPushState &s, DevPushListener &l, int code, const uint8_t *data, size_t length)
{
    const std::vector<uint8_t> r = padded(data, length, kSingleAlarmSize);
    if (s.channels.empty())
        return;
    // A channel number beyond the records names the last record: a one-channel camera reports its
    // channel as the mask 1.
    const uint64_t channel = std::min<uint64_t>(u32(r, 0), s.channels.size() - 1);
    const DateTime time = dateTimeAt(r, 8);
    storeAlarmTime(s.channels[channel], time);
    const int state = int(r[4]);
    if (acceptChannelAlarm(s, code, state, channel))
        l.channelAlarm(channel, resolveIntelligentAlarm(code, u32(r, 24)), state, time, false);
}

void channelStatusChange(DevPushState &s, DevPushListener &l, const uint8_t *data, size_t length)
{
    const bool longForm = s.getAlarmChns;
    const std::vector<uint8_t> r = padded(data, length, longForm ? kStatusLongSize : kStatusShortSize);
    const int32_t channel = int32_t(u32(r, 0));
    if (channel < 0 || size_t(channel) >= s.channels.size() || (!longForm && channel > s.channelNum))
        return;
    ChannelStatusRecord &rec = s.channels[size_t(channel)];
    rec.connectState = int8_t(r[4]);
    if (longForm) {
        rec.recState = r[19] == 0 ? 0 : r[16];
        rec.protocolType = u32(r, 20);
        rec.abilities = u32(r, 24);
        rec.ipcDevTypeFlag = r[92];
        rec.abilitiesEx = u32(r, 560);
        rec.wirelessType = r[564];
        for (size_t j = 0; j < 8; ++j)
            rec.abilitiesArr[j] = u32(r, 568 + 4 * j);
    } else {
        rec.protocolType = u32(r, 16);
        rec.abilities = u32(r, 20);
        rec.ipcDevTypeFlag = r[28];
    }
    if (rec.connectState == 2)
        l.queryDeviceStatus();
    l.channelStateChanged(channel, 0);
}

// One alarm-state word group of the full report: bit w of the word for channels below 32, bit w of
// extension word k - 1 above.
bool reportBit(const std::vector<uint8_t> &r, size_t word, size_t extOffset, size_t extWords, size_t c)
{
    if (c < 32)
        return (u32(r, word) >> c) & 1u;
    const size_t k = c / 32;
    return k - 1 < extWords && ((u32(r, extOffset + 4 * (k - 1)) >> (c % 32)) & 1u);
}

void fullStatusReport(DevPushState &s, DevPushListener &l, const uint8_t *data, size_t length)
{
    const std::vector<uint8_t> r = padded(data, length, kAllStatusSize);
    if (s.deviceType == DeviceType::Ipc) {
        if (!s.channels.empty()) {
            ChannelStatusRecord &rec = s.channels[0];
            rec.recState = u32(r, 8) ? r[12] : 0;
            rec.motionAlarm = u32(r, 16) ? r[20] : 0;
            rec.ioAlarm = u32(r, 24) ? r[28] : 0;
            rec.pirAlarm = u32(r, 1408) ? r[1412] : 0;
        }
    } else {
        for (size_t c = 0; c < s.channels.size(); ++c) {
            ChannelStatusRecord &rec = s.channels[c];
            const size_t k = c / 32;
            if (c < 32)
                rec.recState = r[300 + c];
            else
                rec.recState = k - 1 < 8 ? r[448 + 32 * (k - 1) + c % 32] : 0;
            rec.motionAlarm = reportBit(r, 20, 384, 8, c);
            rec.ioAlarm = reportBit(r, 28, 416, 8, c);
            rec.pirAlarm = reportBit(r, 1412, 704, 8, c);
            rec.intelligentAlarm = reportBit(r, 344, 348, 6, c);
            rec.hddState = r[36];
            if (c < 32) {
                const uint8_t v = (u32(r, 32) >> c) & 1u;
                if (v != rec.videoLoss && s.firstReport)
                    l.videoLoss(v == 1, int(c));
                rec.videoLoss = v;
            }
        }
    }
    s.firstReport = false;
    l.channelStateChanged(-1, 1);
    int hdd = r[36 + 7];
    for (size_t i = 0; i < 8; ++i) {
        if (r[36 + i] > 1) {
            hdd = r[36 + i];
            break;
        }
    }
    l.hddSignal(hdd);
}

void channelRecords(DevPushState &s, DevPushListener &l, const uint8_t *data, size_t length)
{
    if (!data || length < 4)
        return;
    const int32_t first = int32_t(kxparam::readU32(data));
    if (first <= 0)
        return;
    const size_t n = std::min(length / size_t(first), s.channels.size());
    size_t at = 0;
    for (size_t j = 0; j < n; ++j) {
        if (length - at < 4)
            break;
        const int32_t size = int32_t(kxparam::readU32(data + at));
        // A record too short for its fixed fields, or reaching past the data, ends the walk.
        if (size < kChannelRecordMinSize || size_t(size) > length - at)
            break;
        const uint8_t *p = data + at;
        ChannelStatusRecord &rec = s.channels[j];
        rec.connectState = int8_t(p[36]);
        rec.ipcDevTypeFlag = p[46];
        rec.protocolType = kxparam::readU32(p + 48);
        rec.abilities = kxparam::readU32(p + 52);
        if (size >= 184) {
            std::memcpy(rec.chnNameEx, p + 56, sizeof rec.chnNameEx);
            rec.chnNameEx[sizeof rec.chnNameEx - 1] = 0;
        }
        if (size >= 185)
            rec.chnMode = p[184];
        if (size >= 186)
            rec.wirelessType = p[185];
        if (size >= 196)
            rec.abilitiesEx = kxparam::readU32(p + 192);
        if (size >= 228) {
            for (size_t w = 0; w < 8; ++w)
                rec.abilitiesArr[w] = kxparam::readU32(p + 196 + 4 * w);
        }
        at += size_t(size);
    }
    l.channelStateChanged(-1, 0);
}

bool decodeJsonRecord(DevPushListener &l, int code, const uint8_t *data, size_t length)
{
    for (const JsonRecord &rec : kJsonRecords) {
        if (rec.code != code)
            continue;
        const std::vector<uint8_t> r = padded(data, length, rec.size);
        Json::Value value(Json::objectValue);
        kxparam::recordToJson(rec.fields, rec.count, r.data(), r.size(), value);
        if (rec.timeKey)
            value[rec.timeKey] = alarmTimeText(dateTimeAt(r, rec.timeOffset));
        l.recordJson(code, value);
        if (code == DevAlarmCode::HddState)
            l.hddAlarm(DevAlarmCode::HddState, r[0], dateTimeAt(r, 36));
        return true;
    }
    return false;
}

}  // namespace

std::string alarmTimeText(const DateTime &t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02u-%02u-%04u %02u:%02u:%02u", unsigned(t.month), unsigned(t.day),
                  unsigned(t.year), unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return text;
}

int resolveIntelligentAlarm(int code, uint32_t flags)
{
    if (code != DevAlarmCode::IntelligentManaged)
        return code;
    static const struct {
        uint32_t flag;
        int code;
    } kKinds[] = {{0x8, 215},   {0x20, 216},  {0x40, 218},  {0x80, 248},
                  {0x100, 249}, {0x200, 250}, {0x400, 272}, {0x800, 207}};
    for (const auto &k : kKinds) {
        if (flags & k.flag)
            return k.code;
    }
    return code;
}

void decodePushRecord(DevPushState &state, DevPushListener &listener, int code, const uint8_t *data,
                      size_t length)
{
    if (std::find(std::begin(kChannelAlarmCodes), std::end(kChannelAlarmCodes), code) !=
        std::end(kChannelAlarmCodes)) {
        if (state.getAlarmChns)
            maskedAlarm(state, listener, code, data, length);
        else
            singleAlarm(state, listener, code, data, length);
        return;
    }
    switch (code) {
        case 190:
            channelStatusChange(state, listener, data, length);
            return;
        case 287:
            listener.jsonAlarm(reinterpret_cast<const char *>(data),
                               int(std::min<size_t>(length, 0x7FFFFFFF)));
            return;
        case 610:
            fullStatusReport(state, listener, data, length);
            return;
        case 611:
            channelRecords(state, listener, data, length);
            return;
        default:
            decodeJsonRecord(listener, code, data, length);
            return;
    }
}
