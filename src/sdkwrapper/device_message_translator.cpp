#include "device_message_translator.h"

#include "sdkwrapper/device_info.h"
#include "sdkwrapper/wrapper_utilities.h"

#include "base/date_time.h"
#include "base/record_fields.h"

#include <kxnet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using kxwrap::byte_view;

namespace {

// Record sizes of the fixed-layout messages; a longer payload is cut to them.
size_t dmtRecordSize(int type)
{
    switch (type) {
        case KXNET_MSG_LOGIN_FORBID_IP:
            return 528;
        case KXNET_MSG_PREVIEW_COVERT:
            return 312;
        case KXNET_MSG_CUSTOM_REPORT:
            return device_message_translator::kCustomReportSize;
        case KXNET_MSG_DEV_ALL_STATUS:
            return device_message_translator::kStatusRecordSize;
        case KXNET_MSG_GET_REMOTE_PARAM:
            return 1056;
        default:
            return 0;  // no fixed size: offsets are read within the payload only
    }
}

// A packed time written with dashes only ("2024-02-20-08-00-00").
std::string dmtAlarmTime(const byte_view &v, size_t off)
{
    uint8_t packed[kxbase::kPackedTimeSize];
    for (size_t i = 0; i < sizeof packed; ++i)
        packed[i] = v.u8(off + i);
    return kxbase::formatDateTime(kxbase::readPackedTime(packed), '-', '-');
}

// Bit of channel n in a mask word for channels 0..31 and an array of words for 32 onward.
bool dmtChannelBit(const byte_view &v, int n, size_t lowOffset, size_t extOffset, int extWords)
{
    if (n < 32)
        return (v.u32(lowOffset) >> n) & 1u;
    const int word = (n - 32) / 32;
    if (word >= extWords)
        return false;
    return (v.u32(extOffset + 4 * size_t(word)) >> ((n - 32) % 32)) & 1u;
}

Json::Value dmtU32Array(const byte_view &v, size_t off, int count)
{
    Json::Value arr(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        arr.append(Json::UInt(v.u32(off + 4 * size_t(i))));
    return arr;
}

Json::Value dmtU8Array(const byte_view &v, size_t off, int count, int readable)
{
    Json::Value arr(Json::arrayValue);
    for (int i = 0; i < count; ++i)
        arr.append(Json::UInt(i < readable ? v.u8(off + size_t(i)) : 0));
    return arr;
}

int dmtConnectState(const std::string &text)
{
    if (text == "Online")
        return 1;
    if (text == "Sleep")
        return 3;
    if (text == "Offline")
        return 0;
    return -1;
}

const char *const kDmtAbilityNames[8] = {"Mainstream", "Substream", "Mobilestream", "TalkHalf",
                                         "TalkFull",   "Ptz",       "NewPtz",       "Fisheye"};

int dmtJsonInt(const Json::Value &obj, const char *key)
{
    return kxwrap::json_int(obj, key);
}

}  // namespace

device_message_translator::device_message_translator(const unsigned char *deviceInfo)
    : m_deviceInfo(deviceInfo)
{
}

device_message_translator::tables &device_message_translator::writeTables()
{
    if (!m_tables)
        m_tables = std::make_unique<tables>();
    return *m_tables;
}

const device_message_translator::tables &device_message_translator::readTables() const
{
    static const tables empty;
    return m_tables ? *m_tables : empty;
}

int device_message_translator::deviceType() const
{
    return kxwrap::deviceInfoDeviceType(m_deviceInfo);
}

int device_message_translator::channelCount() const
{
    return std::min(kxwrap::deviceInfoChannelCount(m_deviceInfo), kAlarmChannels);
}

int device_message_translator::analogCount() const
{
    return kxwrap::deviceInfoAnalogChannelCount(m_deviceInfo);
}

bool device_message_translator::getAlarmChns() const
{
    return kxwrap::deviceInfoGetAlarmChns(m_deviceInfo);
}

bool device_message_translator::pageControlBit18() const
{
    return (kxwrap::deviceInfoPageControl(m_deviceInfo) >> 18) & 1u;
}

void device_message_translator::clearAll()
{
    // Every table empty: none at all until a message needs one.
    m_tables.reset();
    m_alarmChanged = false;
    clearChannelRecords();
    m_capabilityFlag.store(false);
    m_motionRecording = m_ioRecording = m_pirRecording = false;
}

void device_message_translator::clearOnlineTables()
{
    if (!m_tables)
        return;
    writeTables().online.fill(0);
    writeTables().onlineEx.fill(0);
    writeTables().videoLoss.fill(0);
    for (auto &d : writeTables().directory)
        d.state = -1;
    writeTables().lastStatus.fill(0);
}

void device_message_translator::clearAlarmTable()
{
    if (!m_tables)
        return;
    writeTables().alarm.fill(alarm_row{});
}

void device_message_translator::clearChannelRecords()
{
    for (auto &r : m_channelRecords)
        r.fill(0);
    m_channelRecordCount = 0;
    m_alarmChanged = false;
}

bool device_message_translator::channelRecord(int channel, unsigned char *out) const
{
    if (channel < 0 || channel >= m_channelRecordCount || !out)
        return false;
    std::memcpy(out, m_channelRecords[size_t(channel)].data(), kChannelRecordSize);
    return true;
}

device_message_translator::alarm_values device_message_translator::alarmValues(int channel) const
{
    if (channel < 0 || channel >= kAlarmChannels)
        return alarm_values{};
    return readTables().alarm[size_t(channel)].v;
}

int device_message_translator::onlineValue(int channel) const
{
    return (channel >= 0 && channel < kTableChannels) ? readTables().online[size_t(channel)] : 0;
}

int device_message_translator::extendedOnlineValue(int channel) const
{
    return (channel >= 0 && channel < kTableChannels) ? readTables().onlineEx[size_t(channel)] : 0;
}

int device_message_translator::directoryState(int channel) const
{
    return (channel >= 0 && channel < kTableChannels) ? readTables().directory[size_t(channel)].state : -1;
}

void device_message_translator::report(const char *name, const Json::Value &json)
{
    if (m_reporter)
        m_reporter(name, kxwrap::write_json(json));
}

void device_message_translator::markAllChannelsOnline()
{
    const int count = channelCount();
    for (int n = 0; n < count; ++n) {
        writeTables().online[size_t(n)] = 1;
        writeTables().onlineEx[size_t(n)] = 1;
    }
    if (!reporting())
        return;
    Json::Value online(Json::arrayValue), ex(Json::arrayValue);
    for (int n = 0; n < count; ++n) {
        Json::Value a(Json::objectValue), b(Json::objectValue);
        a["online"] = true;
        b["online"] = 1;
        online.append(a);
        ex.append(b);
    }
    report("KXSDKChannelStatus", online);
    report("KXSDKChannelStatusEx", ex);
}

// ---- binary messages ------------------------------------------------------------------------

void device_message_translator::translate_device_message(int type, const unsigned char *data, size_t length)
{
    if (!data)
        length = 0;
    if (type == KXNET_MSG_REMOTE_CH_STATUS && !reporting()) {
        storeChannelRecords(data, length, nullptr);
        return;
    }
    if (!reporting())
        return;
    const size_t recordSize = dmtRecordSize(type);
    if (recordSize && length > recordSize)
        length = recordSize;

    if (type == KXNET_MSG_ALARM_JSON) {
        // The device's own JSON text goes on as it came (no summary follows); text that is not
        // JSON is dropped.
        const std::string text = byte_view(data, length).text(0, length);
        Json::Value parsed;
        if (!text.empty() && kxwrap::parse_json(text, parsed) && m_loggedIn.load() && m_reporter)
            m_reporter("MsgAlarmJsonInfo", text);
        return;
    }
    const char *name = nullptr;
    Json::Value json = buildBinaryJson(type, data, length, name);
    const bool empty = json.isNull() || (json.isObject() && json.empty()) || (json.isArray() && json.empty());
    if (name && !empty && m_loggedIn.load()) {
        report(name, json);
        updateAlarmTable(type, json, data, length);
        updateOnlineTable(type, json);
        updateExtendedOnlineTable(type, json);
    }
    // A video-loss change asks every kind of device for its full status again.
    if (type == KXNET_MSG_VLOSS_ALARM && m_query)
        m_query(KXNET_CMD_DEV_ALL_STATUS);
}

void device_message_translator::storeChannelRecords(const unsigned char *data, size_t length,
                                                    Json::Value *array)
{
    const byte_view v(data, length);
    if (length < 4)
        return;
    const uint32_t recordLength = v.u32(0);
    // A zero size would never advance; the message is dropped.
    if (recordLength == 0)
        return;
    clearChannelRecords();
    if (m_channelRecords.empty())
        m_channelRecords.resize(kTableChannels);
    int count = 0;
    for (size_t off = 0; off < length && count < kTableChannels; off += recordLength) {
        auto &slot = m_channelRecords[size_t(count)];
        slot.fill(0);
        const size_t take = std::min<size_t>({size_t(recordLength), kChannelRecordSize, length - off});
        std::memcpy(slot.data(), data + off, take);
        ++count;
        if (size_t(recordLength) > length - off)
            break;
    }
    m_channelRecordCount = count;
    if (array) {
        const int limit = std::min(count, channelCount());
        for (int n = 0; n < limit; ++n)
            array->append(
                kxwrap::channelInfoJson(m_channelRecords[size_t(n)].data() + 8, kxwrap::kChannelInfoSize));
    }
}

// ---- the message kinds ------------------------------------------------------------------------

namespace {

using kxparam::fArrU32;
using kxparam::fArrU8;
using kxparam::FieldDesc;
using kxparam::fS32;
using kxparam::fS8;
using kxparam::fText;
using kxparam::fU16;
using kxparam::fU32;
using kxparam::fU8;

// What a kind's own shape may look at besides the payload.
struct DmtInput {
    int type;
    byte_view v;
    int devType;
    int channels;
    bool alarmChns;
};

// Adds the kind's own members to j (already holding its table's fields) and answers the message:
// j, an array, or null when this device does not send the kind. May rename the message.
using DmtBuild = Json::Value (*)(const DmtInput &in, Json::Value j, const char *&name);

constexpr size_t kDmtNoTime = size_t(-1);

// One device message kind: its name, the fields the record engine reads, where its "AlarmTime"
// lies, and what does not fit a table.
struct DmtKind {
    int32_t type;
    const char *name;
    const FieldDesc *fields;
    size_t fieldCount;
    size_t alarmTimeAt;
    DmtBuild build;
};

// Reads a table over a payload that may be shorter than the record: missing bytes read as zero.
void dmtFields(const FieldDesc *table, size_t count, const byte_view &v, Json::Value &out)
{
    size_t extent = 0;
    for (size_t i = 0; i < count; ++i)
        extent = std::max<size_t>(extent, table[i].offset + kxparam::fieldSpan(table[i]));
    std::vector<uint8_t> record(extent, 0);
    if (v.size)
        std::memcpy(record.data(), v.data, std::min(v.size, extent));
    kxparam::recordToJson(table, count, record.data(), record.size(), out);
}

template <size_t N>
void dmtFields(const FieldDesc (&table)[N], const byte_view &v, Json::Value &out)
{
    dmtFields(table, N, v, out);
}

// Channel and state open every per-channel alarm record; its time follows at 8.
const FieldDesc kDmtHead[] = {fU32("Channel", 0), fS32("Status", 4)};
const FieldDesc kDmtAlarmLong[] = {
    fU32("ProtocolType", 20), fU32("Abilities", 24),      fU32("AbilitiesEx", 560),
    fU32("AlarmType", 100),   fU32("IPCDevTypeFlag", 92), fU8("MsgValidFlagIPCWeb", 96),
};
// Protocol and abilities as the short (camera) record form places them.
const FieldDesc kDmtShortAbilities[] = {fU32("ProtocolType", 16), fU32("Abilities", 20),
                                        fU32("AbilitiesEx", 32), fU8("IPCDevTypeFlag", 28)};
const FieldDesc kDmtAlarmShort[] = {fU32("AlarmType", 24), fU8("MsgValidFlagIPCWeb", 29)};
const FieldDesc kDmtDevStatLong[] = {
    fS8("RecState", 16),           fU8("CurRecType", 17),    fU8("Schedule", 18),
    fU8("RecEnable", 19),          fU32("ProtocolType", 20), fU32("Abilities", 24),
    fU32("IPCDevTypeFlag", 92),    fU8("InputNum", 97),      fU8("OutputNum", 98),
    fU8("chnMode", 552),           fU8("bChnMode", 552),     fU32("AbilitiesEx", 560),
    fU8("u8WirelessIpcType", 564),
};

const FieldDesc kDmtLoginForbid[] = {
    fU32("times", 4),  fU16("Year", 8),      fU8("Month", 10),
    fU8("Day", 11),    fU8("Hour", 12),      fU8("Minute", 13),
    fU8("Second", 14), fText("mac", 16, 32), fText("serialNumber", 48, 528 - 48),
};
const FieldDesc kDmtFtpUpgrade[] = {fU8("pos", 0), fU8("status", 1)};
const FieldDesc kDmtVideoHide[] = {fU32("Channel", 0), fS32("Status", 4), fS8("RecState", 16)};
const FieldDesc kDmtRecordStatus[] = {fU32("Type", 0), fU32("ChannelNum", 12), fU8("RecordStatus", 16),
                                      fU32("AllChanRecState", 20)};
const FieldDesc kDmtHddStatus[] = {fU8("HddStatus", 0), fText("HddSN", 4, 32)};
const FieldDesc kDmtFishEye[] = {fU8("curStreamNum", 2)};
const FieldDesc kDmtPtzStat[] = {fU32("ChannelMask", 4), fU32("curZoomValue", 8),
                                 fU32("zoomStep", 12),   fU32("curFocusValue", 16),
                                 fU32("focusStep", 20),  fU8("autoFocusState", 24)};
const FieldDesc kDmtChName[] = {fU32("chn", 4), fText("Name", 8, 256)};
const FieldDesc kDmtDevName[] = {fText("Name", 8, 256)};
const FieldDesc kDmtParamChange[] = {fU32("chn", 4), fU32("pageType", 8)};
const FieldDesc kDmtPreviewChange[] = {
    fU32("chn", 4),        fU8("FloodLightMode", 8), fU8("FloodLightValue", 9), fU8("AudioAlarmSwitch", 10),
    fU8("FlashLight", 11), fU8("LineOutVolume", 12), fU8("FlashFrequency", 13), fU8("isDualtalkWorking", 14),
};
const FieldDesc kDmtCustomReport[] = {
    fU32("structsize", 0), fU32("type", 4), fU32("alarmSwitch", 8),
    fText("s8Reserve", 12, device_message_translator::kCustomReportSize - 12)};
const FieldDesc kDmtRemoteParam[] = {
    fText("OldVersion", 0, 8), fText("NewVersion", 8, 8),      fText("model", 16, 16),
    fText("message", 32, 256), fText("OldVersionEX", 544, 32), fText("NewVersionEX", 576, 32),
};
const FieldDesc kDmtAllStatus[] = {
    fU32("RecordEnable", 8),
    fU32("RecordStatus", 12),
    fU32("MotionEnable", 16),
    fU32("MotionStatus", 20),
    fU32("IOEnable", 24),
    fU32("IOStatus", 28),
    fU32("VLossStatus", 32),
    fArrU8("HddStatus", 36, 8),
    fText("OldVer", 44, 32),
    fText("NewVer", 76, 32),
    fArrU8("RecordAllStatus", 300, 32),
    fU8("FtpNewVersFlag", 332),
    fU8("zeroChSwitch", 335),
    fU32("AudioStatus", 336),
    fU32("IntelligentChnStatus", 344),
    fArrU32("IntelligentChnStatusExt", 348, 6),
    fU32("IntelligentStatus", 372),
    fU32("CameraCoverSwitch", 376),
    fU32("CameraCoverState", 380),
    fArrU32("MotionStatusExt", 384, 8),
    fArrU32("IOStatusExt", 416, 8),
    fArrU32("PIRStatusExt", 704, 8),
    fArrU32("SmokeStatusExt", 736, 8),
    fArrU8("InputNum", 896, 256),
    fArrU8("OutputNum", 1152, 256),
    fU32("PirEnable", 1408),
    fU32("PirStatus", 1412),
    fArrU8("PowerStateChange", 1416, 256),
    fArrU8("PowerChargeState", 1672, 256),
    fArrU32("AudioStatusExt", 1928, 8),
    fU8("PlaybackState", 1960),
    fU32("AlarmSwitch", 2124),
};

// The common alarm record comes in the camera's short form or the recorder's long form; a hybrid
// recorder sends its own alarms in the recorder form as "MsgAlarmIntManage".
Json::Value dmtCommonAlarm(const DmtInput &in, Json::Value j, const char *&name)
{
    const bool hybrid = in.devType == KXNET_DEVTYPE_HYBRID;
    const bool recorderForm =
        in.devType == KXNET_DEVTYPE_NVR || (hybrid && in.type == KXNET_MSG_ALARM_INT_MANAGE);
    const bool ownForm = in.devType == KXNET_DEVTYPE_IPC || (hybrid && in.type == KXNET_MSG_SOUND_ALARM);
    if (!ownForm && !recorderForm)
        return Json::Value();
    if (recorderForm || in.alarmChns) {
        dmtFields(kDmtAlarmLong, in.v, j);
        if (!recorderForm) {
            j["bBoxEnable"] = Json::UInt(in.v.u8(99) & 1u);
            j["bBoxDisplay"] = Json::UInt((in.v.u8(99) >> 1) & 1u);
        }
    } else {
        dmtFields(kDmtShortAbilities, in.v, j);
        dmtFields(kDmtAlarmShort, in.v, j);
    }
    if (recorderForm)
        name = "MsgAlarmIntManage";
    return j;
}

Json::Value dmtDevStatReport(const DmtInput &in, Json::Value j, const char *&)
{
    if (in.alarmChns) {
        dmtFields(kDmtHead, in.v, j);
        j["AlarmTime"] = dmtAlarmTime(in.v, 8);
        dmtFields(kDmtDevStatLong, in.v, j);
        return j;
    }
    if (in.devType != KXNET_DEVTYPE_NVR)
        return Json::Value();
    Json::Value d(Json::objectValue);
    dmtFields(kDmtHead, in.v, d);
    d["AlarmTime"] = dmtAlarmTime(in.v, 8);
    dmtFields(kDmtShortAbilities, in.v, d);
    j["Data"] = d;
    return j;
}

// One object per channel of the device, {channelKey: n, valueKey: value(n)}; with onlyNamed,
// only for the channels the mask at 0 (and 28 onward) names.
template <class Value>
Json::Value dmtChannelList(const DmtInput &in, bool onlyNamed, const char *channelKey, const char *valueKey,
                           Value value)
{
    Json::Value arr(Json::arrayValue);
    for (int n = 0; n < in.channels; ++n) {
        if (onlyNamed && !dmtChannelBit(in.v, n, 0, 28, 7))
            continue;
        Json::Value e(Json::objectValue);
        e[channelKey] = n;
        e[valueKey] = value(n);
        arr.append(e);
    }
    return arr;
}

// The state of each channel from the channel bits at 4 (and 60 onward).
Json::Value dmtChannelStates(const DmtInput &in, Json::Value, const char *&)
{
    return dmtChannelList(in, false, "Channel", "Status",
                          [&](int n) { return dmtChannelBit(in.v, n, 4, 60, 7) ? 1 : 0; });
}

Json::Value dmtPowerChange(const DmtInput &in, Json::Value, const char *&)
{
    return dmtChannelList(in, false, "Channel", "PowerStat",
                          [&](int n) { return Json::UInt(in.v.u8(104 + size_t(n))); });
}

// Only a hybrid recorder's video loss is reported, for the channels the mask at 0 names.
Json::Value dmtVideoLoss(const DmtInput &in, Json::Value, const char *&)
{
    if (in.devType != KXNET_DEVTYPE_HYBRID)
        return Json::Value(Json::arrayValue);
    return dmtChannelList(in, true, "ch", "state",
                          [&](int n) { return dmtChannelBit(in.v, n, 4, 60, 7) ? 1 : 0; });
}

Json::Value dmtChannelModes(const DmtInput &in, Json::Value j, const char *&)
{
    // Sent also when the mask names no channel: the list is then empty.
    j["arrChMode"] =
        dmtChannelList(in, true, "Channel", "bChnMode", [&](int) { return Json::UInt(in.v.u8(552)); });
    return j;
}

Json::Value dmtPreviewCovert(const DmtInput &in, Json::Value j, const char *&)
{
    j["PreviewCovert"] = dmtU32Array(in.v, 280, 8);
    Json::Value users(Json::arrayValue);
    for (size_t u = 0; u < 7; ++u) {
        Json::Value e(Json::objectValue);
        e["PreviewChannel"] = dmtU32Array(in.v, 40 * u, 8);
        e["UserPreview"] = Json::UInt(in.v.u8(40 * u + 32));
        users.append(e);
    }
    j["alluser"] = users;
    return j;
}

// The members of the full status that depend on the device kind or overlap their neighbours.
Json::Value dmtAllStatus(const DmtInput &in, Json::Value j, const char *&)
{
    const byte_view &v = in.v;
    if (in.devType == KXNET_DEVTYPE_HYBRID) {
        j["DevType"] = v.text(108, 32);
        j["VersFlag"] = Json::UInt(v.u8(332));
    }
    Json::Value ext(Json::arrayValue);
    for (size_t a = 0; a < 8; ++a)
        ext.append(dmtU8Array(v, 448 + 32 * a, 32, 32));
    j["RecordAllStatusExt"] = ext;
    // 256 entries of which the device fills the first 128; the rest read as 0.
    j["PageIntelligentChn"] = dmtU8Array(v, 768, 256, 128);
    j["PageIntelligentChnExt"] = dmtU8Array(v, 1993, 256, 128);
    return j;
}

#define KX_DMT_FIELDS(table) table, sizeof(table) / sizeof(table[0])

const DmtKind kDmtKinds[] = {
    {KXNET_MSG_LOGIN_FORBID_IP, "KXNetMsgLoginForbidIP", KX_DMT_FIELDS(kDmtLoginForbid), kDmtNoTime, nullptr},
    {KXNET_MSG_CHARGE_POWER, "MsgChargePower", nullptr, 0, kDmtNoTime, dmtChannelStates},
    {KXNET_MSG_AUDIO_REPORT, "MsgAudioReport", nullptr, 0, kDmtNoTime, dmtChannelStates},
    {KXNET_MSG_POWER_CHANGE, "MsgPowerChange", nullptr, 0, kDmtNoTime, dmtPowerChange},
    {KXNET_MSG_VLOSS_ALARM, "MsgVLossAlarm", nullptr, 0, kDmtNoTime, dmtVideoLoss},
    {KXNET_MSG_DEV_STAT_REPORT, "MsgDevStatReport", nullptr, 0, kDmtNoTime, dmtDevStatReport},
    {KXNET_MSG_PIR_ALARM, "MsgPirAlarm", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_MOTION_ALARM, "MsgMotionAlarm", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_IO_ALARM, "MsgIOAlarm", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_PEA_ALARM, "MsgIntelIpcPeaAlarm", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_OSC_ALARM, "MsgIpcOSCAlarm", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_PEA_AREA_ALARM, "MsgIntelIpcPeaAreaAlarm", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_ALARM_INT_MANAGE, "MsgAlarmIntManage", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_SOUND_ALARM, "MsgSoundAlarmReport", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_PWD_CHANGE, "MsgPWDChange", KX_DMT_FIELDS(kDmtHead), 8, dmtCommonAlarm},
    {KXNET_MSG_FTP_UPGRADE_ALARM, "MsgFtpUpgradeAlarm", KX_DMT_FIELDS(kDmtFtpUpgrade), kDmtNoTime, nullptr},
    {KXNET_MSG_VIDEO_HIDE_ALARM, "MsgVideoHideAlarm", KX_DMT_FIELDS(kDmtVideoHide), 8, nullptr},
    {KXNET_MSG_RECORD_STATUS_REPORT, "MsgRecordStatusReport", KX_DMT_FIELDS(kDmtRecordStatus), 4, nullptr},
    {KXNET_MSG_HDD_STATUS_REPORT, "MsgHddStatusReport", KX_DMT_FIELDS(kDmtHddStatus), 36, nullptr},
    {KXNET_MSG_FISHEYE_STAT, "MsgAlarmFishEyeIpcStat", KX_DMT_FIELDS(kDmtFishEye), kDmtNoTime, nullptr},
    {KXNET_MSG_PTZ_STAT, "MsgAlarmPTZIpcStat", KX_DMT_FIELDS(kDmtPtzStat), kDmtNoTime, nullptr},
    {KXNET_MSG_CH_NAME_CHANGE, "MsgChNameChange", KX_DMT_FIELDS(kDmtChName), kDmtNoTime, nullptr},
    {KXNET_MSG_DEV_NAME_CHANGE, "MsgDevNameChange", KX_DMT_FIELDS(kDmtDevName), kDmtNoTime, nullptr},
    {KXNET_MSG_PARAM_CHANGE_REPORT, "MsgDevParamChangeReport", KX_DMT_FIELDS(kDmtParamChange), kDmtNoTime,
     nullptr},
    {KXNET_MSG_PREVIEW_CHANGE_REPORT, "MsgDevPreviewChangeReport", KX_DMT_FIELDS(kDmtPreviewChange),
     kDmtNoTime, nullptr},
    {KXNET_MSG_CH_MODE_REPORT, "MsgDevChModeReport", nullptr, 0, kDmtNoTime, dmtChannelModes},
    {KXNET_MSG_PREVIEW_COVERT, "MsgSamPCAlarmReport", nullptr, 0, kDmtNoTime, dmtPreviewCovert},
    {KXNET_MSG_CUSTOM_REPORT, "MsgCustomReportInfo", KX_DMT_FIELDS(kDmtCustomReport), kDmtNoTime, nullptr},
    {KXNET_MSG_DEV_ALL_STATUS, "MsgDevAllStatusReq", KX_DMT_FIELDS(kDmtAllStatus), 0, dmtAllStatus},
    {KXNET_MSG_GET_REMOTE_PARAM, "MsgGetRemoteParam", KX_DMT_FIELDS(kDmtRemoteParam), kDmtNoTime, nullptr},
};

#undef KX_DMT_FIELDS

const DmtKind *dmtKind(int type)
{
    for (const DmtKind &kind : kDmtKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

}  // namespace

Json::Value device_message_translator::buildBinaryJson(int type, const unsigned char *data, size_t length,
                                                       const char *&name)
{
    name = nullptr;
    // The last full status and custom report are kept for the session's later requests.
    if (type == KXNET_MSG_CUSTOM_REPORT) {
        writeTables().lastCustomReport.fill(0);
        if (length)
            std::memcpy(writeTables().lastCustomReport.data(), data, std::min(length, kCustomReportSize));
    } else if (type == KXNET_MSG_DEV_ALL_STATUS) {
        writeTables().lastStatus.fill(0);
        if (length)
            std::memcpy(writeTables().lastStatus.data(), data, std::min(length, kStatusRecordSize));
    }
    if (type == KXNET_MSG_REMOTE_CH_STATUS) {
        // The channel records are kept too, and only those of the device's channels reported.
        name = "MsgRemoteCHStatusReq";
        Json::Value arr(Json::arrayValue);
        storeChannelRecords(data, length, &arr);
        return arr;
    }
    const DmtKind *kind = dmtKind(type);
    if (!kind)
        return Json::Value();
    const DmtInput in{type, byte_view(data, length), deviceType(), channelCount(), getAlarmChns()};
    Json::Value j(Json::objectValue);
    if (kind->fields)
        dmtFields(kind->fields, kind->fieldCount, in.v, j);
    if (kind->alarmTimeAt != kDmtNoTime)
        j["AlarmTime"] = dmtAlarmTime(in.v, kind->alarmTimeAt);
    name = kind->name;
    return kind->build ? kind->build(in, std::move(j), name) : j;
}

// ---- alarm table --------------------------------------------------------------------------------

bool device_message_translator::setAlarm(int channel, int alarm_values::*field, int value)
{
    if (channel < 0 || channel >= kAlarmChannels)
        return false;
    int &slot = writeTables().alarm[size_t(channel)].v.*field;
    if (slot != value) {
        slot = value;
        m_alarmChanged = true;
    }
    return true;
}

void device_message_translator::applySmartSubKinds(int channel, uint32_t flags)
{
    if (channel < 0 || channel >= kAlarmChannels)
        return;
    const int smart = writeTables().alarm[size_t(channel)].v.smart;
    struct SubKind {
        int alarm_values::*field;
        uint32_t bit;
    };
    static const SubKind kinds[] = {
        {&alarm_values::smartLcd, 0x8}, {&alarm_values::smartSod, 0x20}, {&alarm_values::smartPid, 0x40},
        {&alarm_values::smartPd, 0x80}, {&alarm_values::smartFd, 0x100}, {&alarm_values::smartCc, 0x200},
    };
    for (const SubKind &k : kinds)
        setAlarm(channel, k.field, (smart != 0 && (flags & k.bit)) ? smart : 0);
}

int device_message_translator::namedChannel(const Json::Value &json) const
{
    const uint32_t mask = kxwrap::json_uint(json, "Channel");
    const int limit = std::min(channelCount(), 32);
    for (int n = 0; n < limit; ++n) {
        if ((mask >> n) & 1u)
            return n;
    }
    return 0;
}

void device_message_translator::updateAlarmTable(int type, const Json::Value &json, const unsigned char *data,
                                                 size_t length)
{
    m_alarmChanged = false;
    const int devType = deviceType();
    const bool camera = devType == KXNET_DEVTYPE_IPC;
    const int onOff = dmtJsonInt(json, "Status") == 1 ? 1 : 0;

    switch (type) {
        case KXNET_MSG_MOTION_ALARM:
            if (camera && !m_motionRecording)
                setAlarm(namedChannel(json), &alarm_values::motion, onOff);
            break;
        case KXNET_MSG_IO_ALARM:
            if (camera && !m_ioRecording)
                setAlarm(namedChannel(json), &alarm_values::io, onOff);
            break;
        case KXNET_MSG_PIR_ALARM:
            if (camera && !m_pirRecording)
                setAlarm(namedChannel(json), &alarm_values::pir, onOff);
            break;
        case KXNET_MSG_VIDEO_HIDE_ALARM:
            setAlarm(namedChannel(json), &alarm_values::lensCover, onOff);
            break;
        case KXNET_MSG_PEA_ALARM:
            setAlarm(namedChannel(json), &alarm_values::lcd, onOff);
            break;
        case KXNET_MSG_OSC_ALARM:
            setAlarm(namedChannel(json), &alarm_values::sod, onOff);
            break;
        case KXNET_MSG_PEA_AREA_ALARM:
            setAlarm(namedChannel(json), &alarm_values::pid, onOff);
            break;
        case KXNET_MSG_ALARM_INT_MANAGE:
            if (camera) {
                const int ch = namedChannel(json);
                if (dmtJsonInt(json, "MsgValidFlagIPCWeb") != 1)
                    setAlarm(ch, &alarm_values::smart, onOff);
                applySmartSubKinds(ch, kxwrap::json_uint(json, "AlarmType"));
            } else if (devType == KXNET_DEVTYPE_NVR || devType == KXNET_DEVTYPE_HYBRID) {
                applyRecorderSmartAlarm(json);
            }
            break;
        case KXNET_MSG_HDD_STATUS_REPORT: {
            const int hdd = dmtJsonInt(json, "HddStatus");
            setAlarm(0, &alarm_values::hdd, hdd == (camera ? 2 : 1) ? 0 : 2);
            break;
        }
        case KXNET_MSG_RECORD_STATUS_REPORT:
            if (camera)
                applyCameraRecordStatus(json);
            break;
        case KXNET_MSG_DEV_ALL_STATUS:
            if (pageControlBit18())
                applyStatusRecord(data, length);
            break;
        default:
            break;
    }
    if (m_alarmChanged)
        reportAlarmSummary(false);
}

// A recorder names its channels by the mask "Channel" (0..31) and the words of "Channel_EX" (32 on).
void device_message_translator::applyRecorderSmartAlarm(const Json::Value &json)
{
    const uint32_t mask = kxwrap::json_uint(json, "Channel");
    const uint32_t status = static_cast<uint32_t>(dmtJsonInt(json, "Status"));
    const uint32_t flags = kxwrap::json_uint(json, "AlarmType");
    const Json::Value &ext = json.isMember("Channel_EX") ? json["Channel_EX"] : Json::Value::nullSingleton();
    const int channels = channelCount();
    for (int n = 0; n < channels; ++n) {
        bool named = false;
        if (n < 32) {
            named = (mask >> n) & 1u;
        } else if (ext.isArray()) {
            const Json::ArrayIndex idx = Json::ArrayIndex((n - 32) / 32);
            if (idx < ext.size() && ext[idx].isIntegral())
                named = (ext[idx].asLargestUInt() >> ((n - 32) % 32)) & 1u;
        }
        if (!named)
            continue;
        setAlarm(n, &alarm_values::smart, int((status >> (n % 32)) & 1u));
        applySmartSubKinds(n, flags);
    }
}

// A camera's recording starts ("RecordStatus" 1) and stops by record type. While a motion, input
// or PIR recording runs, the plain alarms of that kind do not change the table.
void device_message_translator::applyCameraRecordStatus(const Json::Value &json)
{
    struct Step {
        bool starting;
        int type;
        int alarm_values::*field;
        int value;
        bool device_message_translator::*recording;  // null: no recording flag changes
        bool recordingValue;
    };
    static const Step kSteps[] = {
        {true, 0, &alarm_values::record, 2, nullptr, false},
        {true, 2, &alarm_values::motion, 2, &device_message_translator::m_motionRecording, true},
        {true, 3, &alarm_values::io, 2, &device_message_translator::m_ioRecording, true},
        {true, 13, &alarm_values::smart, 2, nullptr, false},
        {true, 15, &alarm_values::pir, 2, &device_message_translator::m_pirRecording, true},
        {false, 5, &alarm_values::motion, 0, &device_message_translator::m_motionRecording, false},
        {false, 6, &alarm_values::io, 0, &device_message_translator::m_ioRecording, false},
        {false, 13, &alarm_values::smart, 2, nullptr, false},
        {false, 14, &alarm_values::smart, 0, nullptr, false},
        {false, 15, &alarm_values::pir, 2, &device_message_translator::m_pirRecording, true},
        {false, 16, &alarm_values::pir, 0, &device_message_translator::m_pirRecording, false},
    };
    const int ch = 0;  // the message names no channel mask
    setAlarm(ch, &alarm_values::record, 0);
    const bool starting = dmtJsonInt(json, "RecordStatus") == 1;
    const int type = dmtJsonInt(json, "Type");
    for (const Step &step : kSteps) {
        if (step.starting != starting || step.type != type)
            continue;
        setAlarm(ch, step.field, step.value);
        if (step.recording)
            this->*step.recording = step.recordingValue;
    }
}

void device_message_translator::applyStatusRecord(const unsigned char *data, size_t length)
{
    const byte_view v(data, length);
    setAlarm(0, &alarm_values::hdd, v.u8(36) == 1 ? 0 : 2);
    const uint32_t intelligentStatus = v.u32(372);
    const int channels = channelCount();
    for (int n = 0; n < channels; ++n) {
        const int r = n < 32 ? v.u8(300 + size_t(n)) : v.u8(448 + size_t(n - 32));
        const bool motionBit = dmtChannelBit(v, n, 20, 384, 8);
        const bool pirBit = dmtChannelBit(v, n, 1412, 704, 8);
        const bool ioBit = dmtChannelBit(v, n, 28, 416, 8);
        const bool intelBit = dmtChannelBit(v, n, 344, 348, 6);
        // Every kind the record does not raise for this channel is cleared afterwards.
        struct {
            int alarm_values::*field;
            bool raised;
        } kinds[] = {{&alarm_values::motion, false},
                     {&alarm_values::io, false},
                     {&alarm_values::record, false},
                     {&alarm_values::smart, false},
                     {&alarm_values::pir, false}};
        auto raise = [&](int alarm_values::*field, int value) {
            for (auto &k : kinds) {
                if (k.field == field)
                    k.raised = true;
            }
            setAlarm(n, field, value);
        };
        auto in = [r](std::initializer_list<int> set) {
            return std::find(set.begin(), set.end(), r) != set.end();
        };
        if (in({3, 5, 8, 10, 12, 13, 15, 17}))
            raise(&alarm_values::motion, 2);
        if (in({4, 5, 9, 10, 11, 13, 16, 17}))
            raise(&alarm_values::io, 2);
        if (r == 1)
            raise(&alarm_values::record, 2);
        if (motionBit)
            raise(&alarm_values::motion, 1);
        if (pirBit)
            raise(&alarm_values::pir, 1);
        if (ioBit)
            raise(&alarm_values::io, 1);
        if (intelBit)
            raise(&alarm_values::smart, 1);
        if (r == 6 || (r >= 11 && r <= 18)) {
            raise(&alarm_values::smart, 2);
            applySmartSubKinds(n, intelligentStatus);
        } else if (intelligentStatus != 0) {
            raise(&alarm_values::smart, 1);
            applySmartSubKinds(n, intelligentStatus);
        }
        if ((r >= 7 && r <= 10) || (r >= 14 && r <= 17))
            raise(&alarm_values::pir, 2);
        for (const auto &k : kinds) {
            if (!k.raised)
                setAlarm(n, k.field, 0);
        }
    }
}

void device_message_translator::reportAlarmSummary(bool eachOwnHdd)
{
    Json::Value arr(Json::arrayValue);
    const int channels = channelCount();
    const int deviceHdd = writeTables().alarm[0].v.hdd;
    for (int n = 0; n < channels; ++n) {
        const alarm_values &a = writeTables().alarm[size_t(n)].v;
        Json::Value e(Json::objectValue);
        e["hdd"] = eachOwnHdd ? a.hdd : deviceHdd;
        e["record"] = a.record;
        e["io"] = a.io;
        e["motion"] = a.motion;
        e["lens cover"] = a.lensCover;
        e["lcd"] = a.lcd;
        e["sod"] = a.sod;
        e["pid"] = a.pid;
        e["smart"] = a.smart;
        e["pir"] = a.pir;
        e["smart lcd"] = a.smartLcd;
        e["smart sod"] = a.smartSod;
        e["smart pid"] = a.smartPid;
        e["smart pd"] = a.smartPd;
        e["smart fd"] = a.smartFd;
        e["smart cc"] = a.smartCc;
        arr.append(e);
    }
    report("KXSDKAlarmStatus", arr);
}

// ---- online tables ------------------------------------------------------------------------------

void device_message_translator::reportOnlineSummary()
{
    const int channels = channelCount();
    if (channels <= 0 || !m_loggedIn.load())
        return;
    Json::Value arr(Json::arrayValue);
    for (int n = 0; n < channels; ++n) {
        Json::Value e(Json::objectValue);
        e["online"] = writeTables().online[size_t(n)] != 0;
        arr.append(e);
    }
    report("KXSDKChannelStatus", arr);
}

void device_message_translator::reportExtendedSummary(bool fromDirectory)
{
    const int channels = channelCount();
    Json::Value arr(Json::arrayValue);
    for (int n = 0; n < channels; ++n) {
        Json::Value e(Json::objectValue);
        e["online"] =
            fromDirectory ? writeTables().directory[size_t(n)].state : writeTables().onlineEx[size_t(n)];
        arr.append(e);
    }
    report("KXSDKChannelStatusEx", arr);
}

void device_message_translator::updateOnlineTable(int type, const Json::Value &json)
{
    if (type == KXNET_MSG_REMOTE_CH_STATUS) {
        const int channels = std::min(channelCount(), m_channelRecordCount);
        for (int n = 0; n < channels; ++n) {
            const auto &rec = m_channelRecords[size_t(n)];
            writeTables().online[size_t(n)] = (rec[36] == 2 && rec[41] != 1) ? 1 : 0;
        }
        reportOnlineSummary();
    } else if (type == KXNET_MSG_VLOSS_ALARM) {
        bool any = false;
        for (const Json::Value &e : json) {
            const int ch = dmtJsonInt(e, "ch");
            if (ch < 0 || ch >= kTableChannels)
                continue;
            writeTables().online[size_t(ch)] = dmtJsonInt(e, "state") == 0 ? 1 : 0;
            any = true;
        }
        if (any)
            reportOnlineSummary();
    }
}

int device_message_translator::extendedValue(int channel, int state) const
{
    if (channel < 0 || channel >= kTableChannels)
        return 0;
    if (deviceType() == KXNET_DEVTYPE_IPC)
        return readTables().onlineEx[size_t(channel)];
    const bool good = state == 2 || state == 3 || state == 6;
    if (good && channel < analogCount() && readTables().videoLoss[size_t(channel)] != 0)
        return 0;
    bool lowPower = false;
    if (channel < m_channelRecordCount)
        lowPower =
            (byte_view(m_channelRecords[size_t(channel)].data(), kChannelRecordSize).u32(52) >> 25) & 1u;
    if (lowPower)
        return (good && state != 2) ? 3 : 0;
    return good ? 1 : 0;
}

void device_message_translator::updateExtendedOnlineTable(int type, const Json::Value &json)
{
    const int devType = deviceType();
    if (type == KXNET_MSG_REMOTE_CH_STATUS) {
        if (devType != KXNET_DEVTYPE_NVR && devType != KXNET_DEVTYPE_HYBRID)
            return;
        Json::ArrayIndex n = 0;
        for (const Json::Value &e : json) {
            if (n >= Json::ArrayIndex(kTableChannels))
                break;
            writeTables().videoLoss[n] = dmtJsonInt(e, "VLossState");
            writeTables().onlineEx[n] = extendedValue(int(n), dmtJsonInt(e, "CurChnState"));
            ++n;
        }
        reportExtendedSummary(false);
    } else if (type == KXNET_MSG_DEV_STAT_REPORT) {
        const Json::Value &src = getAlarmChns() ? json : json["Data"];
        const int n = dmtJsonInt(src, "Channel");
        const int s = dmtJsonInt(src, "Status");
        if (n == -1 || s == -1 || n < 0 || n >= kTableChannels)
            return;
        writeTables().onlineEx[size_t(n)] = extendedValue(n, s);
        reportExtendedSummary(false);
    } else if (type == KXNET_MSG_VLOSS_ALARM) {
        bool any = false;
        for (const Json::Value &e : json) {
            const int ch = dmtJsonInt(e, "ch");
            if (ch < 0 || ch >= kTableChannels)
                continue;
            const int state = dmtJsonInt(e, "state");
            writeTables().videoLoss[size_t(ch)] = state;
            if (devType == KXNET_DEVTYPE_HYBRID && ch < analogCount()) {
                writeTables().onlineEx[size_t(ch)] = state == 0 ? 1 : 0;
                any = true;
            }
        }
        if (any)
            reportExtendedSummary(false);
    }
}

// ---- JSON messages ------------------------------------------------------------------------------

namespace {

// The abilities named in a list of texts; every other one is cleared.
void dmtReadAbilities(const Json::Value &list, std::array<bool, 8> &abilities)
{
    abilities.fill(false);
    if (!list.isArray())
        return;
    for (const Json::Value &a : list) {
        for (size_t k = 0; k < abilities.size() && a.isString(); ++k) {
            if (a.asString() == kDmtAbilityNames[k])
                abilities[k] = true;
        }
    }
}

// 1 when the record flag is there, 2 when it says the kind records ("R"), else 0.
int dmtRecordFlagLevel(const Json::Value &flags, const char *key)
{
    if (!flags.isMember(key))
        return 0;
    const Json::Value &val = flags[key];
    return (val.isString() && val.asString() == "R") ? 2 : 1;
}

}  // namespace

void device_message_translator::translate_device_json(int type, const char *text, size_t length)
{
    if (!text)
        return;
    size_t n = 0;
    while (n < length && text[n] != 0)
        ++n;
    Json::Value root;
    if (!kxwrap::parse_json(std::string(text, n), root) || !root.isObject())
        return;
    const Json::Value &data = root["data"];
    if (!data.isObject())
        return;
    switch (type) {
        case KXNET_MSG_JSON_DEVICE:
            m_capabilityFlag.store(kxwrap::json_bool(data, "support_playback_new_rec_detail"));
            break;
        case KXNET_MSG_JSON_CHANNELS:
            readChannelDirectory(data);
            break;
        case KXNET_MSG_JSON_ALARMS:
            readAlarmList(data);
            break;
        default:
            break;
    }
}

void device_message_translator::readChannelDirectory(const Json::Value &data)
{
    const Json::Value &param = data["channel_param"];
    const Json::Value &items = param.isObject() ? param["items"] : Json::Value::nullSingleton();
    if (!items.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < items.size() && i < Json::ArrayIndex(kTableChannels); ++i) {
        const Json::Value &item = items[i];
        directory_entry &d = writeTables().directory[i];
        d.name = kxwrap::json_text(item, "channel").substr(0, 15);
        d.state = dmtConnectState(kxwrap::json_text(item, "connect_status"));
        dmtReadAbilities(item.isObject() ? item["ability"] : Json::Value::nullSingleton(), d.abilities);
    }
    if (reporting())
        reportExtendedSummary(true);
}

void device_message_translator::readAlarmList(const Json::Value &data)
{
    const Json::Value &list = data["alarm_list"];
    if (!list.isArray())
        return;
    bool connectRead = false;
    bool alarmRead = false;
    for (const Json::Value &entry : list) {
        if (!entry.isObject() || entry.empty())
            continue;
        const Json::Value &system = entry["system_alarm"];
        if (system.isArray()) {
            for (const Json::Value &s : system) {
                const Json::Value &hdd = s.isObject() ? s["hdd"] : Json::Value::nullSingleton();
                const std::string kind =
                    hdd.isObject() ? kxwrap::json_text(hdd, "hdd_alarm_type") : std::string();
                writeTables().alarm[0].v.hdd = kind == "OK" ? 0 : 2;
            }
        }
        const Json::Value &channelAlarms = entry["channel_alarm"];
        if (!channelAlarms.isArray())
            continue;
        for (Json::ArrayIndex i = 0; i < channelAlarms.size() && i < Json::ArrayIndex(kTableChannels); ++i)
            readChannelAlarm(channelAlarms[i], connectRead, alarmRead);
    }
    if (!reporting())
        return;
    if (connectRead)
        reportExtendedSummary(true);
    if (alarmRead && m_loggedIn.load())
        reportAlarmSummary(true);
}

int device_message_translator::directoryIndex(const std::string &channelName) const
{
    for (int k = 0; k < kTableChannels; ++k) {
        if (!readTables().directory[size_t(k)].name.empty() &&
            readTables().directory[size_t(k)].name == channelName)
            return k;
    }
    return -1;
}

void device_message_translator::readChannelAlarm(const Json::Value &ca, bool &connectRead, bool &alarmRead)
{
    if (!ca.isObject())
        return;
    const int c = directoryIndex(kxwrap::json_text(ca, "channel"));
    if (c < 0)
        return;
    const Json::Value &conn = ca["camera_connect_status"];
    if (conn.isObject()) {
        if (conn.isMember("connect_status")) {
            writeTables().directory[size_t(c)].state =
                dmtConnectState(kxwrap::json_text(conn, "connect_status"));
            connectRead = true;
        }
        if (conn["ability"].isArray())
            dmtReadAbilities(conn["ability"], writeTables().directory[size_t(c)].abilities);
    }
    if (c >= kAlarmChannels)
        return;
    alarm_values &av = writeTables().alarm[size_t(c)].v;
    const Json::Value &flags = ca["record_flag"];
    if (flags.isObject()) {
        alarmRead = true;
        av.motion = dmtRecordFlagLevel(flags, "m");
        av.io = dmtRecordFlagLevel(flags, "i");
        av.pir = dmtRecordFlagLevel(flags, "p");
        av.smart = dmtRecordFlagLevel(flags, "s");
        av.hdd = dmtRecordFlagLevel(flags, "h");
        av.lensCover = dmtRecordFlagLevel(flags, "c");
        av.record = flags.isMember("r") ? 2 : 0;
    }
    const Json::Value &states = ca["alarm_state"];
    if (states.isArray()) {
        alarmRead = true;
        static const struct {
            const char *name;
            int alarm_values::*field;
        } kSubKinds[] = {{"lcd", &alarm_values::smartLcd}, {"sod", &alarm_values::smartSod},
                         {"pid", &alarm_values::smartPid}, {"pd", &alarm_values::smartPd},
                         {"fd", &alarm_values::smartFd},   {"cc", &alarm_values::smartCc}};
        for (const auto &k : kSubKinds)
            av.*k.field = 0;
        for (const Json::Value &s : states) {
            const std::string sub = s.isObject() ? kxwrap::json_text(s, "int_subtype") : std::string();
            for (const auto &k : kSubKinds) {
                if (sub == k.name)
                    av.*k.field = 1;
            }
        }
    }
}
