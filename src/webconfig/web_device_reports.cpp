#include "webconfig/web_device_reports.h"

#include "base/byte_order.h"
#include "base/record_fields.h"

#include <cstdio>
#include <iterator>
#include <vector>

using namespace kxparam;

namespace webreports {

namespace {

constexpr FieldConv UInt = FieldConv::UInt;

const FieldDesc kLongAlarm[] = {
    fU32("Channel", 0, UInt),
    fS32("Status", 4),
    fS8("RecState", 16),
    fS8("CurRecType", 17),
    fS8("Schedule", 18),
    fS8("RecEnable", 19),
    fU32("ProtocolType", 20, UInt),
    fU32("Abilities", 24, UInt),
    fU32("IPCDevTypeFlag", 92, UInt),
    fU8("InputNum", 97),
    fU8("OutputNum", 98),
    fU8("bChnMode", 552),
    fU32("AbilitiesEx", 560, UInt),
    fU8("u8WirelessIpcType", 564),
    fArrU32("AbilitiesArr", 568, 8),
};

const FieldDesc kShortAlarm[] = {
    fU32("Channel", 0, UInt),    fS32("Status", 4),         fU32("ProtocolType", 16, UInt),
    fU32("Abilities", 20, UInt), fU8("IPCDevTypeFlag", 28),
};

const FieldDesc kDevStatus[] = {
    fU32("RecordEnable", 8, UInt),
    fU32("RecordStatus", 12, UInt),
    fU32("MotionEnable", 16, UInt),
    fU32("MotionStatus", 20, UInt),
    fArrU32("MotionStatusExt", 384, 8),
    fU32("IOEnable", 24, UInt),
    fU32("IOStatus", 28, UInt),
    fArrU32("IOStatusExt", 416, 8),
    fU32("VLossStatus", 32, UInt),
    fArrU8("HddStatus", 36, 8),
    fArrU8("RecordAllStatus", 300, 32),
    fU32("PirEnable", 1408, UInt),
    fU32("PirStatus", 1412, UInt),
    fArrU32("PIRStatusExt", 704, 8),
    fArrU32("SmokeStatusExt", 736, 8),
    fU8("FtpNewVersFlag", 332),
    fU32("AudioStatus", 336, UInt),
    fU32("IntelligentStatus", 372, UInt),
    fU32("CameraCoverSwitch", 376, UInt),
    fU32("CameraCoverState", 380, UInt),
    fArrU8("InputNum", 896, 256),
    fArrU8("OutputNum", 1152, 256),
    fU32("IntelligentChnStatus", 344, UInt),
    fArrU32("IntelligentChnStatusExt", 348, 6),
    fU8("zeroChSwitch", 335),
    fU8("PlaybackState", 1960),
};

const FieldDesc kChnStatus[] = {
    fU32("DevTypeH", 12, UInt),
    fU32("DevTypeL", 8, UInt),
    fText("CurChnName", 16, 20),
    fS8("CurChnState", 36),
    fS8("RecState", 37),
    fS8("CurRecType", 38),
    fS8("MDState", 39),
    fS8("IOState", 40),
    fS8("VLossState", 41),
    fS8("HddState", 42),
    fS8("MDSchedule", 43),
    fS8("AlarmSchedule", 44),
    fU8("ChannelNum", 45),
    fU8("IPCDevTypeFlag", 46),
    fU32("ProtocolType", 48, UInt),
    fU32("Abilities", 52, UInt),
    fS8("chnMode", 184),
    fU8("u8WirelessIpcType", 185),
    fU32("AbilitiesEx", 192, UInt),
    fArrU32("AbilitiesArr", 196, 8),
};

// The report's bytes in a zero-filled record of the given size.
std::vector<uint8_t> recordOf(const QByteArray &report, int offset, int size)
{
    std::vector<uint8_t> record(size_t(size), 0);
    const int available = qBound(0, report.size() - offset, size);
    if (available > 0)
        std::copy(report.constData() + offset, report.constData() + offset + available, record.begin());
    return record;
}

// 128 bytes followed by 128 zeros.
Json::Value paddedBytes(const uint8_t *p)
{
    Json::Value out(Json::arrayValue);
    for (int i = 0; i < 256; ++i)
        out.append(Json::Int(i < 128 ? p[i] : 0));
    return out;
}

}  // namespace

std::string recordTimeText(const uint8_t *p)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u-%02u-%02u-%02u", unsigned(kxbase::readLe16(p)),
                  unsigned(p[2]), unsigned(p[3]), unsigned(p[4]), unsigned(p[5]), unsigned(p[6]));
    return text;
}

Json::Value channelAlarmToJson(const QByteArray &report, bool alarmChannels, DeviceType deviceType)
{
    if (alarmChannels) {
        const std::vector<uint8_t> r = recordOf(report, 0, kChannelAlarmSize);
        Json::Value out(Json::objectValue);
        recordToJson(kLongAlarm, r.data(), r.size(), out);
        out["AlarmTime"] = recordTimeText(r.data() + 8);
        return out;
    }
    if (deviceType != DeviceType::Nvr)
        return Json::Value();
    const std::vector<uint8_t> r = recordOf(report, 0, kShortAlarmSize);
    Json::Value inner(Json::objectValue);
    recordToJson(kShortAlarm, r.data(), r.size(), inner);
    inner["AlarmTime"] = recordTimeText(r.data() + 8);
    Json::Value out(Json::objectValue);
    out["Data"] = inner;
    return out;
}

Json::Value devStatusToJson(const QByteArray &report, DeviceType deviceType)
{
    const std::vector<uint8_t> r = recordOf(report, 0, kDeviceStatusSize);
    Json::Value out(Json::objectValue);
    recordToJson(kDevStatus, r.data(), r.size(), out);
    out["AlarmTime"] = recordTimeText(r.data());
    Json::Value all(Json::arrayValue);
    for (int row = 0; row < 8; ++row) {
        Json::Value line(Json::arrayValue);
        for (int k = 0; k < 32; ++k)
            line.append(Json::Int(r[size_t(448 + row * 32 + k)]));
        all.append(line);
    }
    out["RecordAllStatusExt"] = all;
    out["PageIntelligentChn"] = paddedBytes(r.data() + 768);
    // The second table starts at 1993 and would run past the record's end: what lies beyond reads 0.
    std::vector<uint8_t> ext(128, 0);
    for (size_t k = 0; k < 128 && 1993 + k < r.size(); ++k)
        ext[k] = r[1993 + k];
    out["PageIntelligentChnExt"] = paddedBytes(ext.data());
    if (deviceType == DeviceType::HybridDvr) {
        out["OldVer"] = true;
        out["NewVer"] = true;
        out["DevType"] = true;
        out["VersFlag"] = Json::Int(r[332]);
    }
    return out;
}

Json::Value chnStatusToJson(const QByteArray &report, int channelCount)
{
    Json::Value out(Json::arrayValue);
    const std::vector<uint8_t> head = recordOf(report, 0, 4);
    const int size = int(kxbase::readLe32(head.data()));
    // A size that cannot be a record (or a report too short to say) gives zero-valued records.
    const int step = size > 0 && size <= (1 << 20) ? size : 0;
    for (int i = 0; i < channelCount && i < 1024; ++i) {
        const int used = step > 0 ? qMin(step, kChannelStatusUsed) : 0;
        std::vector<uint8_t> r = step > 0 ? recordOf(report, i * step, used) : std::vector<uint8_t>();
        r.resize(kChannelStatusUsed, 0);
        Json::Value item(Json::objectValue);
        recordToJson(kChnStatus, r.data(), r.size(), item);
        out.append(item);
    }
    return out;
}

}  // namespace webreports
