#include "device_message_translator.h"

#include "sdkwrapper/device_info.h"
#include "sdkwrapper/wrapper_utilities.h"

#include "base/date_time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using kxwrap::byte_view;

namespace {

// Record sizes of the fixed-layout messages; a longer payload is cut to them.
size_t dmtRecordSize(int type)
{
    switch (type) {
        case 113:
            return 528;
        case 279:
            return 312;
        case 286:
            return device_message_translator::kCustomReportSize;
        case 610:
            return device_message_translator::kStatusRecordSize;
        case 615:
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

// Channel, state and time open every per-channel alarm record.
void dmtPutAlarmHead(Json::Value &j, const byte_view &v)
{
    j["Channel"] = Json::UInt(v.u32(0));
    j["Status"] = Json::Int(v.i32(4));
    j["AlarmTime"] = dmtAlarmTime(v, 8);
}

// Protocol and abilities as the short (camera) record form places them.
void dmtPutShortAbilities(Json::Value &j, const byte_view &v)
{
    j["ProtocolType"] = Json::UInt(v.u32(16));
    j["Abilities"] = Json::UInt(v.u32(20));
    j["AbilitiesEx"] = Json::UInt(v.u32(32));
    j["IPCDevTypeFlag"] = Json::UInt(v.u8(28));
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

bool dmtIsCommonAlarm(int type)
{
    switch (type) {
        case 187:
        case 191:
        case 192:
        case 215:
        case 216:
        case 218:
        case 251:
        case 272:
        case 285:
            return true;
        default:
            return false;
    }
}

const char *dmtCommonAlarmName(int type)
{
    switch (type) {
        case 187:
            return "MsgPirAlarm";
        case 191:
            return "MsgMotionAlarm";
        case 192:
            return "MsgIOAlarm";
        case 215:
            return "MsgIntelIpcPeaAlarm";
        case 216:
            return "MsgIpcOSCAlarm";
        case 218:
            return "MsgIntelIpcPeaAreaAlarm";
        case 251:
            return "MsgAlarmIntManage";
        case 272:
            return "MsgSoundAlarmReport";
        case 285:
            return "MsgPWDChange";
        default:
            return nullptr;
    }
}

}  // namespace

device_message_translator::device_message_translator(const unsigned char *deviceInfo)
    : m_deviceInfo(deviceInfo)
{
    for (auto &d : m_directory)
        d.state = -1;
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
    m_alarm.fill(alarm_row{});
    m_alarmChanged = false;
    clearOnlineTables();
    clearChannelRecords();
    for (auto &d : m_directory)
        d = directory_entry{};
    m_capabilityFlag.store(false);
    m_motionRecording = m_ioRecording = m_pirRecording = false;
    m_lastCustomReport.fill(0);
}

void device_message_translator::clearOnlineTables()
{
    m_online.fill(0);
    m_onlineEx.fill(0);
    m_videoLoss.fill(0);
    for (auto &d : m_directory)
        d.state = -1;
    m_lastStatus.fill(0);
}

void device_message_translator::clearAlarmTable()
{
    m_alarm.fill(alarm_row{});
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
    return m_alarm[size_t(channel)].v;
}

int device_message_translator::onlineValue(int channel) const
{
    return (channel >= 0 && channel < kTableChannels) ? m_online[size_t(channel)] : 0;
}

int device_message_translator::extendedOnlineValue(int channel) const
{
    return (channel >= 0 && channel < kTableChannels) ? m_onlineEx[size_t(channel)] : 0;
}

int device_message_translator::directoryState(int channel) const
{
    return (channel >= 0 && channel < kTableChannels) ? m_directory[size_t(channel)].state : -1;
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
        m_online[size_t(n)] = 1;
        m_onlineEx[size_t(n)] = 1;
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
    if (type == 611 && !reporting()) {
        storeChannelRecords(data, length, nullptr);
        return;
    }
    if (!reporting())
        return;
    const size_t recordSize = dmtRecordSize(type);
    if (recordSize && length > recordSize)
        length = recordSize;

    if (type == 287) {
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
    if (type == 189 && m_query)
        m_query(610);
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

Json::Value device_message_translator::buildBinaryJson(int type, const unsigned char *data, size_t length,
                                                       const char *&name)
{
    const byte_view v(data, length);
    const int devType = deviceType();
    const int channels = channelCount();
    Json::Value j(Json::objectValue);
    name = nullptr;

    if (dmtIsCommonAlarm(type)) {
        const bool camera = devType == 4;
        const bool hybrid = devType == 6;
        const bool recorderForm = devType == 3 || (hybrid && type == 251);
        const bool ownForm = camera || (hybrid && type == 272);
        if (!ownForm && !recorderForm)
            return Json::Value();
        const bool longForm = recorderForm || getAlarmChns();
        dmtPutAlarmHead(j, v);
        if (longForm) {
            j["ProtocolType"] = Json::UInt(v.u32(20));
            j["Abilities"] = Json::UInt(v.u32(24));
            j["AbilitiesEx"] = Json::UInt(v.u32(560));
            j["AlarmType"] = Json::UInt(v.u32(100));
            j["IPCDevTypeFlag"] = Json::UInt(v.u32(92));
            j["MsgValidFlagIPCWeb"] = Json::UInt(v.u8(96));
            if (!recorderForm) {
                j["bBoxEnable"] = Json::UInt(v.u8(99) & 1u);
                j["bBoxDisplay"] = Json::UInt((v.u8(99) >> 1) & 1u);
            }
        } else {
            dmtPutShortAbilities(j, v);
            j["AlarmType"] = Json::UInt(v.u32(24));
            j["MsgValidFlagIPCWeb"] = Json::UInt(v.u8(29));
        }
        name = recorderForm ? "MsgAlarmIntManage" : dmtCommonAlarmName(type);
        return j;
    }

    switch (type) {
        case 113:
            name = "KXNetMsgLoginForbidIP";
            j["times"] = Json::UInt(v.u32(4));
            j["Year"] = Json::UInt(v.u16(8));
            j["Month"] = Json::UInt(v.u8(10));
            j["Day"] = Json::UInt(v.u8(11));
            j["Hour"] = Json::UInt(v.u8(12));
            j["Minute"] = Json::UInt(v.u8(13));
            j["Second"] = Json::UInt(v.u8(14));
            j["mac"] = v.text(16, 32);
            j["serialNumber"] = v.text(48, 528 - 48);
            return j;
        case 184:
        case 274: {
            name = type == 184 ? "MsgChargePower" : "MsgAudioReport";
            Json::Value arr(Json::arrayValue);
            for (int n = 0; n < channels; ++n) {
                Json::Value e(Json::objectValue);
                e["Channel"] = n;
                e["Status"] = dmtChannelBit(v, n, 4, 60, 7) ? 1 : 0;
                arr.append(e);
            }
            return arr;
        }
        case 185: {
            name = "MsgPowerChange";
            Json::Value arr(Json::arrayValue);
            for (int n = 0; n < channels; ++n) {
                Json::Value e(Json::objectValue);
                e["Channel"] = n;
                e["PowerStat"] = Json::UInt(v.u8(104 + size_t(n)));
                arr.append(e);
            }
            return arr;
        }
        case 189: {
            name = "MsgVLossAlarm";
            Json::Value arr(Json::arrayValue);
            if (devType == 6) {
                for (int n = 0; n < channels; ++n) {
                    if (!dmtChannelBit(v, n, 0, 28, 7))
                        continue;
                    Json::Value e(Json::objectValue);
                    e["ch"] = n;
                    e["state"] = dmtChannelBit(v, n, 4, 60, 7) ? 1 : 0;
                    arr.append(e);
                }
            }
            return arr;
        }
        case 190:
            name = "MsgDevStatReport";
            if (getAlarmChns()) {
                dmtPutAlarmHead(j, v);
                j["RecState"] = Json::Int(v.i8(16));
                j["CurRecType"] = Json::UInt(v.u8(17));
                j["Schedule"] = Json::UInt(v.u8(18));
                j["RecEnable"] = Json::UInt(v.u8(19));
                j["ProtocolType"] = Json::UInt(v.u32(20));
                j["Abilities"] = Json::UInt(v.u32(24));
                j["IPCDevTypeFlag"] = Json::UInt(v.u32(92));
                j["InputNum"] = Json::UInt(v.u8(97));
                j["OutputNum"] = Json::UInt(v.u8(98));
                j["chnMode"] = Json::UInt(v.u8(552));
                j["bChnMode"] = Json::UInt(v.u8(552));
                j["AbilitiesEx"] = Json::UInt(v.u32(560));
                j["u8WirelessIpcType"] = Json::UInt(v.u8(564));
                return j;
            }
            if (devType != 3)
                return Json::Value();
            {
                Json::Value d(Json::objectValue);
                dmtPutAlarmHead(d, v);
                dmtPutShortAbilities(d, v);
                j["Data"] = d;
            }
            return j;
        case 203:
            name = "MsgFtpUpgradeAlarm";
            j["pos"] = Json::UInt(v.u8(0));
            j["status"] = Json::UInt(v.u8(1));
            return j;
        case 207:
            name = "MsgVideoHideAlarm";
            dmtPutAlarmHead(j, v);
            j["RecState"] = Json::Int(v.i8(16));
            return j;
        case 212:
            name = "MsgRecordStatusReport";
            j["Type"] = Json::UInt(v.u32(0));
            j["AlarmTime"] = dmtAlarmTime(v, 4);
            j["ChannelNum"] = Json::UInt(v.u32(12));
            j["RecordStatus"] = Json::UInt(v.u8(16));
            j["AllChanRecState"] = Json::UInt(v.u32(20));
            return j;
        case 213:
            name = "MsgHddStatusReport";
            j["HddStatus"] = Json::UInt(v.u8(0));
            j["HddSN"] = v.text(4, 32);
            j["AlarmTime"] = dmtAlarmTime(v, 36);
            return j;
        case 252:
            name = "MsgAlarmFishEyeIpcStat";
            j["curStreamNum"] = Json::UInt(v.u8(2));
            return j;
        case 253:
            name = "MsgAlarmPTZIpcStat";
            j["ChannelMask"] = Json::UInt(v.u32(4));
            j["curZoomValue"] = Json::UInt(v.u32(8));
            j["zoomStep"] = Json::UInt(v.u32(12));
            j["curFocusValue"] = Json::UInt(v.u32(16));
            j["focusStep"] = Json::UInt(v.u32(20));
            j["autoFocusState"] = Json::UInt(v.u8(24));
            return j;
        case 255:
            name = "MsgChNameChange";
            j["chn"] = Json::UInt(v.u32(4));
            j["Name"] = v.text(8, 256);
            return j;
        case 256:
            name = "MsgDevNameChange";
            j["Name"] = v.text(8, 256);
            return j;
        case 257:
            name = "MsgDevParamChangeReport";
            j["chn"] = Json::UInt(v.u32(4));
            j["pageType"] = Json::UInt(v.u32(8));
            return j;
        case 258: {
            name = "MsgDevPreviewChangeReport";
            j["chn"] = Json::UInt(v.u32(4));
            static const char *const keys[] = {"FloodLightMode",   "FloodLightValue", "AudioAlarmSwitch",
                                               "FlashLight",       "LineOutVolume",   "FlashFrequency",
                                               "isDualtalkWorking"};
            for (size_t i = 0; i < 7; ++i)
                j[keys[i]] = Json::UInt(v.u8(8 + i));
            return j;
        }
        case 259: {
            name = "MsgDevChModeReport";
            Json::Value arr(Json::arrayValue);
            for (int n = 0; n < channels; ++n) {
                if (!dmtChannelBit(v, n, 0, 28, 7))
                    continue;
                Json::Value e(Json::objectValue);
                e["Channel"] = n;
                e["bChnMode"] = Json::UInt(v.u8(552));
                arr.append(e);
            }
            if (arr.empty())
                return Json::Value();
            j["arrChMode"] = arr;
            return j;
        }
        case 279: {
            name = "MsgSamPCAlarmReport";
            j["PreviewCovert"] = dmtU32Array(v, 280, 8);
            Json::Value users(Json::arrayValue);
            for (size_t u = 0; u < 7; ++u) {
                Json::Value e(Json::objectValue);
                e["PreviewChannel"] = dmtU32Array(v, 40 * u, 8);
                e["UserPreview"] = Json::UInt(v.u8(40 * u + 32));
                users.append(e);
            }
            j["alluser"] = users;
            return j;
        }
        case 286: {
            name = "MsgCustomReportInfo";
            m_lastCustomReport.fill(0);
            if (length)
                std::memcpy(m_lastCustomReport.data(), data, std::min(length, kCustomReportSize));
            j["structsize"] = Json::UInt(v.u32(0));
            j["type"] = Json::UInt(v.u32(4));
            j["alarmSwitch"] = Json::UInt(v.u32(8));
            j["s8Reserve"] = v.text(12, kCustomReportSize - 12);
            return j;
        }
        case 610: {
            name = "MsgDevAllStatusReq";
            m_lastStatus.fill(0);
            if (length)
                std::memcpy(m_lastStatus.data(), data, std::min(length, kStatusRecordSize));
            j["AlarmTime"] = dmtAlarmTime(v, 0);
            j["RecordEnable"] = Json::UInt(v.u32(8));
            j["RecordStatus"] = Json::UInt(v.u32(12));
            j["MotionEnable"] = Json::UInt(v.u32(16));
            j["MotionStatus"] = Json::UInt(v.u32(20));
            j["IOEnable"] = Json::UInt(v.u32(24));
            j["IOStatus"] = Json::UInt(v.u32(28));
            j["VLossStatus"] = Json::UInt(v.u32(32));
            j["HddStatus"] = dmtU8Array(v, 36, 8, 8);
            j["OldVer"] = v.text(44, 32);
            j["NewVer"] = v.text(76, 32);
            if (devType == 6)
                j["DevType"] = v.text(108, 32);
            j["RecordAllStatus"] = dmtU8Array(v, 300, 32, 32);
            j["FtpNewVersFlag"] = Json::UInt(v.u8(332));
            if (devType == 6)
                j["VersFlag"] = Json::UInt(v.u8(332));
            j["zeroChSwitch"] = Json::UInt(v.u8(335));
            j["AudioStatus"] = Json::UInt(v.u32(336));
            j["IntelligentChnStatus"] = Json::UInt(v.u32(344));
            j["IntelligentChnStatusExt"] = dmtU32Array(v, 348, 6);
            j["IntelligentStatus"] = Json::UInt(v.u32(372));
            j["CameraCoverSwitch"] = Json::UInt(v.u32(376));
            j["CameraCoverState"] = Json::UInt(v.u32(380));
            j["MotionStatusExt"] = dmtU32Array(v, 384, 8);
            j["IOStatusExt"] = dmtU32Array(v, 416, 8);
            Json::Value ext(Json::arrayValue);
            for (size_t a = 0; a < 8; ++a)
                ext.append(dmtU8Array(v, 448 + 32 * a, 32, 32));
            j["RecordAllStatusExt"] = ext;
            j["PIRStatusExt"] = dmtU32Array(v, 704, 8);
            j["SmokeStatusExt"] = dmtU32Array(v, 736, 8);
            j["PageIntelligentChn"] = dmtU8Array(v, 768, 256, 128);
            j["InputNum"] = dmtU8Array(v, 896, 256, 256);
            j["OutputNum"] = dmtU8Array(v, 1152, 256, 256);
            j["PirEnable"] = Json::UInt(v.u32(1408));
            j["PirStatus"] = Json::UInt(v.u32(1412));
            j["PowerStateChange"] = dmtU8Array(v, 1416, 256, 256);
            j["PowerChargeState"] = dmtU8Array(v, 1672, 256, 256);
            j["AudioStatusExt"] = dmtU32Array(v, 1928, 8);
            j["PlaybackState"] = Json::UInt(v.u8(1960));
            j["PageIntelligentChnExt"] = dmtU8Array(v, 1993, 256, 128);
            j["AlarmSwitch"] = Json::UInt(v.u32(2124));
            return j;
        }
        case 611: {
            name = "MsgRemoteCHStatusReq";
            Json::Value arr(Json::arrayValue);
            storeChannelRecords(data, length, &arr);
            return arr;
        }
        case 615:
            name = "MsgGetRemoteParam";
            j["OldVersion"] = v.text(0, 8);
            j["NewVersion"] = v.text(8, 8);
            j["model"] = v.text(16, 16);
            j["message"] = v.text(32, 256);
            j["OldVersionEX"] = v.text(544, 32);
            j["NewVersionEX"] = v.text(576, 32);
            return j;
        default:
            return Json::Value();
    }
}

// ---- alarm table --------------------------------------------------------------------------------

bool device_message_translator::setAlarm(int channel, int alarm_values::*field, int value)
{
    if (channel < 0 || channel >= kAlarmChannels)
        return false;
    int &slot = m_alarm[size_t(channel)].v.*field;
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
    const int smart = m_alarm[size_t(channel)].v.smart;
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
    const bool camera = devType == 4;
    const int onOff = dmtJsonInt(json, "Status") == 1 ? 1 : 0;

    switch (type) {
        case 191:
            if (camera && !m_motionRecording)
                setAlarm(namedChannel(json), &alarm_values::motion, onOff);
            break;
        case 192:
            if (camera && !m_ioRecording)
                setAlarm(namedChannel(json), &alarm_values::io, onOff);
            break;
        case 187:
            if (camera && !m_pirRecording)
                setAlarm(namedChannel(json), &alarm_values::pir, onOff);
            break;
        case 207:
            setAlarm(namedChannel(json), &alarm_values::lensCover, onOff);
            break;
        case 215:
            setAlarm(namedChannel(json), &alarm_values::lcd, onOff);
            break;
        case 216:
            setAlarm(namedChannel(json), &alarm_values::sod, onOff);
            break;
        case 218:
            setAlarm(namedChannel(json), &alarm_values::pid, onOff);
            break;
        case 251:
            if (camera) {
                const int ch = namedChannel(json);
                if (dmtJsonInt(json, "MsgValidFlagIPCWeb") != 1)
                    setAlarm(ch, &alarm_values::smart, onOff);
                applySmartSubKinds(ch, kxwrap::json_uint(json, "AlarmType"));
            } else if (devType == 3 || devType == 6) {
                const uint32_t mask = kxwrap::json_uint(json, "Channel");
                const uint32_t status = static_cast<uint32_t>(dmtJsonInt(json, "Status"));
                const uint32_t flags = kxwrap::json_uint(json, "AlarmType");
                const Json::Value &ext =
                    json.isMember("Channel_EX") ? json["Channel_EX"] : Json::Value::nullSingleton();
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
            break;
        case 213: {
            const int hdd = dmtJsonInt(json, "HddStatus");
            if (camera)
                setAlarm(0, &alarm_values::hdd, hdd == 2 ? 0 : 2);
            else
                setAlarm(0, &alarm_values::hdd, hdd == 1 ? 0 : 2);
            break;
        }
        case 212:
            if (camera) {
                const int ch = 0;  // the message names no channel mask
                setAlarm(ch, &alarm_values::record, 0);
                const int t = dmtJsonInt(json, "Type");
                if (dmtJsonInt(json, "RecordStatus") == 1) {
                    switch (t) {
                        case 0:
                            setAlarm(ch, &alarm_values::record, 2);
                            break;
                        case 2:
                            setAlarm(ch, &alarm_values::motion, 2);
                            m_motionRecording = true;
                            break;
                        case 3:
                            setAlarm(ch, &alarm_values::io, 2);
                            m_ioRecording = true;
                            break;
                        case 13:
                            setAlarm(ch, &alarm_values::smart, 2);
                            break;
                        case 15:
                            setAlarm(ch, &alarm_values::pir, 2);
                            m_pirRecording = true;
                            break;
                        default:
                            break;
                    }
                } else {
                    switch (t) {
                        case 5:
                            setAlarm(ch, &alarm_values::motion, 0);
                            m_motionRecording = false;
                            break;
                        case 6:
                            setAlarm(ch, &alarm_values::io, 0);
                            m_ioRecording = false;
                            break;
                        case 13:
                            setAlarm(ch, &alarm_values::smart, 2);
                            break;
                        case 14:
                            setAlarm(ch, &alarm_values::smart, 0);
                            break;
                        case 15:
                            setAlarm(ch, &alarm_values::pir, 2);
                            m_pirRecording = true;
                            break;
                        case 16:
                            setAlarm(ch, &alarm_values::pir, 0);
                            m_pirRecording = false;
                            break;
                        default:
                            break;
                    }
                }
            }
            break;
        case 610:
            if (pageControlBit18())
                applyStatusRecord(data, length);
            break;
        default:
            break;
    }
    if (m_alarmChanged)
        reportAlarmSummary(false);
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
    const int deviceHdd = m_alarm[0].v.hdd;
    for (int n = 0; n < channels; ++n) {
        const alarm_values &a = m_alarm[size_t(n)].v;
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
        e["online"] = m_online[size_t(n)] != 0;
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
        e["online"] = fromDirectory ? m_directory[size_t(n)].state : m_onlineEx[size_t(n)];
        arr.append(e);
    }
    report("KXSDKChannelStatusEx", arr);
}

void device_message_translator::updateOnlineTable(int type, const Json::Value &json)
{
    if (type == 611) {
        const int channels = std::min(channelCount(), m_channelRecordCount);
        for (int n = 0; n < channels; ++n) {
            const auto &rec = m_channelRecords[size_t(n)];
            m_online[size_t(n)] = (rec[36] == 2 && rec[41] != 1) ? 1 : 0;
        }
        reportOnlineSummary();
    } else if (type == 189) {
        bool any = false;
        for (const Json::Value &e : json) {
            const int ch = dmtJsonInt(e, "ch");
            if (ch < 0 || ch >= kTableChannels)
                continue;
            m_online[size_t(ch)] = dmtJsonInt(e, "state") == 0 ? 1 : 0;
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
    if (deviceType() == 4)
        return m_onlineEx[size_t(channel)];
    const bool good = state == 2 || state == 3 || state == 6;
    if (good && channel < analogCount() && m_videoLoss[size_t(channel)] != 0)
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
    if (type == 611) {
        if (devType != 3 && devType != 6)
            return;
        Json::ArrayIndex n = 0;
        for (const Json::Value &e : json) {
            if (n >= Json::ArrayIndex(kTableChannels))
                break;
            m_videoLoss[n] = dmtJsonInt(e, "VLossState");
            m_onlineEx[n] = extendedValue(int(n), dmtJsonInt(e, "CurChnState"));
            ++n;
        }
        reportExtendedSummary(false);
    } else if (type == 190) {
        const Json::Value &src = getAlarmChns() ? json : json["Data"];
        const int n = dmtJsonInt(src, "Channel");
        const int s = dmtJsonInt(src, "Status");
        if (n == -1 || s == -1 || n < 0 || n >= kTableChannels)
            return;
        m_onlineEx[size_t(n)] = extendedValue(n, s);
        reportExtendedSummary(false);
    } else if (type == 189) {
        bool any = false;
        for (const Json::Value &e : json) {
            const int ch = dmtJsonInt(e, "ch");
            if (ch < 0 || ch >= kTableChannels)
                continue;
            const int state = dmtJsonInt(e, "state");
            m_videoLoss[size_t(ch)] = state;
            if (devType == 6 && ch < analogCount()) {
                m_onlineEx[size_t(ch)] = state == 0 ? 1 : 0;
                any = true;
            }
        }
        if (any)
            reportExtendedSummary(false);
    }
}

// ---- JSON messages ------------------------------------------------------------------------------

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

    if (type == 65500) {
        m_capabilityFlag.store(kxwrap::json_bool(data, "support_playback_new_rec_detail"));
        return;
    }
    if (type == 65501) {
        const Json::Value &param = data["channel_param"];
        const Json::Value &items = param.isObject() ? param["items"] : Json::Value::nullSingleton();
        if (!items.isArray())
            return;
        for (Json::ArrayIndex i = 0; i < items.size() && i < Json::ArrayIndex(kTableChannels); ++i) {
            const Json::Value &item = items[i];
            directory_entry &d = m_directory[i];
            d.name = kxwrap::json_text(item, "channel").substr(0, 15);
            d.state = dmtConnectState(kxwrap::json_text(item, "connect_status"));
            d.abilities.fill(false);
            const Json::Value &ability = item.isObject() ? item["ability"] : Json::Value::nullSingleton();
            if (ability.isArray()) {
                for (const Json::Value &a : ability) {
                    if (!a.isString())
                        continue;
                    for (size_t k = 0; k < 8; ++k) {
                        if (a.asString() == kDmtAbilityNames[k])
                            d.abilities[k] = true;
                    }
                }
            }
        }
        if (reporting())
            reportExtendedSummary(true);
        return;
    }
    if (type != 65502)
        return;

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
                m_alarm[0].v.hdd = kind == "OK" ? 0 : 2;
            }
        }
        const Json::Value &channelAlarms = entry["channel_alarm"];
        if (!channelAlarms.isArray())
            continue;
        for (Json::ArrayIndex i = 0; i < channelAlarms.size() && i < Json::ArrayIndex(kTableChannels); ++i) {
            const Json::Value &ca = channelAlarms[i];
            if (!ca.isObject())
                continue;
            const std::string channelName = kxwrap::json_text(ca, "channel");
            int c = -1;
            for (int k = 0; k < kTableChannels; ++k) {
                if (!m_directory[size_t(k)].name.empty() && m_directory[size_t(k)].name == channelName) {
                    c = k;
                    break;
                }
            }
            if (c < 0)
                continue;
            const Json::Value &conn = ca["camera_connect_status"];
            if (conn.isObject()) {
                if (conn.isMember("connect_status")) {
                    m_directory[size_t(c)].state = dmtConnectState(kxwrap::json_text(conn, "connect_status"));
                    connectRead = true;
                }
                const Json::Value &ability = conn["ability"];
                if (ability.isArray()) {
                    m_directory[size_t(c)].abilities.fill(false);
                    for (const Json::Value &a : ability) {
                        for (size_t k = 0; k < 8 && a.isString(); ++k) {
                            if (a.asString() == kDmtAbilityNames[k])
                                m_directory[size_t(c)].abilities[k] = true;
                        }
                    }
                }
            }
            if (c >= kAlarmChannels)
                continue;
            alarm_values &av = m_alarm[size_t(c)].v;
            const Json::Value &flags = ca["record_flag"];
            if (flags.isObject()) {
                alarmRead = true;
                auto level = [&flags](const char *key) {
                    if (!flags.isMember(key))
                        return 0;
                    const Json::Value &val = flags[key];
                    return (val.isString() && val.asString() == "R") ? 2 : 1;
                };
                av.motion = level("m");
                av.io = level("i");
                av.pir = level("p");
                av.smart = level("s");
                av.hdd = level("h");
                av.lensCover = level("c");
                av.record = flags.isMember("r") ? 2 : 0;
            }
            const Json::Value &states = ca["alarm_state"];
            if (states.isArray()) {
                alarmRead = true;
                av.smartLcd = av.smartSod = av.smartPid = av.smartPd = av.smartFd = av.smartCc = 0;
                for (const Json::Value &s : states) {
                    const std::string sub =
                        s.isObject() ? kxwrap::json_text(s, "int_subtype") : std::string();
                    if (sub == "lcd")
                        av.smartLcd = 1;
                    else if (sub == "sod")
                        av.smartSod = 1;
                    else if (sub == "pid")
                        av.smartPid = 1;
                    else if (sub == "pd")
                        av.smartPd = 1;
                    else if (sub == "fd")
                        av.smartFd = 1;
                    else if (sub == "cc")
                        av.smartCc = 1;
                }
            }
        }
    }
    if (!reporting())
        return;
    if (connectRead)
        reportExtendedSummary(true);
    if (alarmRead && m_loggedIn.load())
        reportAlarmSummary(true);
}
