// Channel information (read only), restoring groups of defaults, and the device's own log.
#include "base/byte_order.h"
#include "base/date_time.h"
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/param_registry.h"

#include <cstdio>
#include <cstring>

using namespace kxparam;

namespace {

constexpr int32_t kChnInfoCode = 701;
constexpr uint32_t kChnInfoSize = 160;

const FieldDesc kChnInfo[] = {
    fU8("ChnStatus", 8),
    fText("ChnAlias", 12, 36),
    fU8("NewChnAliasFlag", 95),
    fText("ExtendChnAliasMask", 96, 64),
};

}  // namespace

// Page 701: what each channel is and what its three streams deliver; reported only.
class ChnInfo : public CParamBase {
public:
    std::string queryAll(bool) override
    {
        const Queried q = queryRecords(0, kChnInfoSize, kChnInfoCode, false);
        if (!q.failure.empty())
            return q.failure;
        SessionRecords &r = q.records;
        const char *streams[] = {"Mainstream", "Substream", "Mobilestream"};
        Json::Value array(Json::arrayValue);
        for (size_t i = 0; i < r.count; ++i) {
            const uint8_t *rec = r.at(i);
            work = Json::Value(Json::objectValue);
            work["ch"] = Json::UInt(i);
            if (readU32(rec + 4) != 0) {
                work["ChnNo"] = Json::UInt(i);
                recordToJson(kChnInfo, rec, kChnInfoSize, work);
                for (uint32_t s = 0; s < 3; ++s) {
                    if (!((rec[10] >> s) & 1u)) {
                        work[streams[s]] = 0;
                        continue;
                    }
                    char text[64];
                    std::snprintf(text, sizeof text, "%d x %d,%dFps,%dKbps",
                                  rec[48 + 2 * s] | (rec[49 + 2 * s] << 8),
                                  rec[56 + 2 * s] | (rec[57 + 2 * s] << 8), int(rec[80 + s]),
                                  int(readU32(rec + 64 + 4 * s)));
                    work[streams[s]] = text;
                }
                work["MotionDetection"] = Json::UInt(rec[9] & 1u);
                work["PrivacyZone"] = Json::UInt((rec[9] >> 1) & 1u);
            }
            array.append(work);
        }
        return fastWrite(array);
    }
};
KX_REGISTER_PARAM_PAGE(701, ChnInfo)

namespace {
const FieldDesc kDefaults[] = {
    fU8("DisplaySet_flag", 4),  fU8("RecordSet_flag", 5),       fU8("NetworkSet_flag", 6),
    fU8("AlarmSet_flag", 7),    fU8("DeviceSet_flag", 8),       fU8("SystemSet_flag", 9),
    fU8("AdvanceSet_flag", 10), fU8("IntelligentSet_flag", 11), fU8("Pairing_flag", 12),
};
}  // namespace

// Page 521: the groups of settings the device returns to their defaults; each set starts from
// nothing, so it needs no get.
class Defaultparam : public CParamBase {
public:
    int setAll(const std::string &text) override
    {
        Json::Value root;
        if (text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        uint8_t record[24] = {};
        jsonToRecord(kDefaults, root, record, sizeof record);
        writeU32(record, sizeof record);
        return sendRecords(521, record, nullptr, 0);
    }
};
KX_REGISTER_PARAM_PAGE(521, Defaultparam)

namespace {

constexpr uint32_t kLogRecordMax = 64;
// A single answer holds at most this many entries; more are not read.
constexpr int32_t kMaxLogEntries = 65536;

// The log's 8-byte time: second at 1, minute, hour, day, month, then the year at 6.
std::string logTimeText(const uint8_t *t)
{
    kxbase::CivilTime c;
    c.second = t[1];
    c.minute = t[2];
    c.hour = t[3];
    c.day = t[4];
    c.month = t[5];
    c.year = kxbase::readLe16(t + 6);
    return kxbase::formatDateTime(c);
}

void putLogTime(uint8_t *t, const Json::Value &req, const char *suffix)
{
    auto value = [&](const char *name) {
        return jsonToUInt64(member(req, (std::string(name) + suffix).c_str()));
    };
    t[0] = 0;
    t[1] = uint8_t(value("second"));
    t[2] = uint8_t(value("minute"));
    t[3] = uint8_t(value("hour"));
    t[4] = uint8_t(value("day"));
    t[5] = uint8_t(value("month"));
    const uint16_t year = uint16_t(value("year"));
    t[6] = uint8_t(year);
    t[7] = uint8_t(year >> 8);
}

// The fields of bytes 16..63 by main type.
struct LogField {
    const char *key;
    uint32_t offset;
    uint32_t width;  // texts; 0: a time; 1: a byte; 4: a 32-bit number
    char kind;       // 't' text, 'd' time, 'u' unsigned, 's' signed byte
};
const std::vector<LogField> kLogLayouts[] = {
    {{"UserName", 16, 12, 't'}, {"TimeSrc", 28, 8, 'd'}, {"TimeDst", 36, 8, 'd'}, {"IPaddr", 44, 20, 't'}},
    {{"UserName", 16, 16, 't'}, {"IPaddr", 32, 32, 't'}},
    {{"ChnID", 16, 4, 'u'}, {"Record", 20, 1, 'u'}},
    {{"UserName", 16, 12, 't'}, {"DstUser", 28, 12, 't'}, {"IPaddr", 40, 24, 't'}},
    {{"UserName", 16, 16, 't'}, {"StartTime", 32, 8, 'd'}, {"EndTime", 40, 8, 'd'}, {"IPaddr", 48, 16, 't'}},
    {{"UserName", 16, 12, 't'},
     {"HddID", 28, 4, 'u'},
     {"SeriorNo", 32, 15, 't'},
     {"Result", 47, 1, 's'},
     {"IPaddr", 48, 16, 't'}},
    {{"UserName", 16, 16, 't'}, {"Record", 32, 1, 'u'}, {"IPaddr", 48, 16, 't'}},
};

Json::Value logEntry(const uint8_t *rec)
{
    Json::Value entry(Json::objectValue);
    entry["time"] = logTimeText(rec);
    entry["Level"] = Json::UInt(rec[8]);
    entry["MainType"] = Json::UInt(rec[9]);
    entry["Operation"] = Json::UInt(rec[12] | (rec[13] << 8));
    Json::Value info(Json::objectValue);
    if (rec[9] < std::size(kLogLayouts)) {
        for (const LogField &f : kLogLayouts[rec[9]]) {
            const uint8_t *p = rec + f.offset;
            if (f.kind == 't')
                info[f.key] = std::string(reinterpret_cast<const char *>(p),
                                          strnlen(reinterpret_cast<const char *>(p), f.width));
            else if (f.kind == 'd')
                info[f.key] = logTimeText(p);
            else if (f.kind == 's')
                info[f.key] = Json::Int(int8_t(p[0]));
            else
                info[f.key] = Json::UInt(f.width == 4 ? readU32(p) : p[0]);
        }
    }
    // The rest of the record as text, up to the record's end.
    info["MaxSize"] = std::string(reinterpret_cast<const char *>(rec + 16),
                                  strnlen(reinterpret_cast<const char *>(rec + 16), 48));
    entry["LogInfo"] = info;
    return entry;
}

struct LogAnswer {
    std::vector<uint8_t> records;  // each padded or cut to 64 bytes
    int32_t count = 0;
    bool answered = false;
};

void logCallback(const void *answer, int32_t hasAnswer, void *context)
{
    auto *out = static_cast<LogAnswer *>(context);
    if (!answer || !hasAnswer || !out)
        return;
    const auto *block = static_cast<const uint8_t *>(answer);
    const int32_t count = int32_t(readU32(block));
    const int32_t size = int32_t(readU32(block + 4));
    // A count or record size the device gets wrong reads nothing rather than beyond the answer.
    if (count < 0 || count > kMaxLogEntries || size < 16 || size > 4096)
        return;
    out->answered = true;
    out->count = count;
    out->records.assign(size_t(count) * kLogRecordMax, 0);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(out->records.data() + size_t(i) * kLogRecordMax, block + 8 + size_t(i) * size_t(size),
                    std::min<size_t>(size_t(size), kLogRecordMax));
}

}  // namespace

// Page 160608: the device's own log between two times for one log type, in one answer.
class Devlog : public CParamBase {
public:
    std::string queryWithRequest(const std::string &text) override
    {
        Json::Value req;
        if (!readJson(text, req) || !req.isObject())
            return kErr;
        uint8_t request[24] = {};
        putLogTime(request, req, "1");
        putLogTime(request + 8, req, "2");
        writeU32(request + 16, jsonToU32(member(req, "MainType"), FieldConv::Int));
        const uint16_t sub = uint16_t(jsonToInt64(member(req, "SubType")));
        request[20] = uint8_t(sub);
        request[21] = uint8_t(sub >> 8);
        LogAnswer answer;
        KXNetLogQuery query{request, &answer, &logCallback};
        if (KXNetQueryLog(sdkHandle(), &query) == 0)
            return kErr;
        if (!answer.answered)
            return "suc";
        Json::Value result(Json::objectValue);
        result["logArr"] = Json::Value(Json::arrayValue);
        for (int32_t i = 0; i < answer.count; ++i)
            result["logArr"].append(logEntry(answer.records.data() + size_t(i) * kLogRecordMax));
        return fastWrite(result);
    }
};
KX_REGISTER_PARAM_PAGE(160608, Devlog)
