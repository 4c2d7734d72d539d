// PTZ serial settings and tours, the device's serial port, and the weekly PTZ and FTP schedules.
#include "params/c_param_base.h"
#include "params/pages/page_support.h"
#include "params/pages/schedule_page.h"
#include "params/param_registry.h"

#include <cstdio>
#include <cstring>

using namespace kxparam;

namespace {

constexpr int32_t kPtzCode = 510;
constexpr uint32_t kPtzSize = 1300;
constexpr uint32_t kCruiseOffset = 20;
constexpr uint32_t kCruiseCount = 256;
constexpr uint32_t kTourOffset = 276;
constexpr uint32_t kTours = 8;
constexpr uint32_t kTourPoints = 32;
constexpr const char *kPointKeys[] = {"preset", "speed", "delay", "reservel"};
// Answer of a set refused because two cruising channels share a PTZ address.
constexpr int kSetDuplicateAddress = 5;

const FieldDesc kPtz[] = {
    fU32("StructSize", 0, FieldConv::UInt, FieldRule::ReadOnly),
    fU8("Protocol", 8),
    fU8("Baudrate", 9),
    fU8("DataBit", 10),
    fU8("StopBit", 11),
    fU8("Check", 12),
    fU8("EnablePtzCruise", 13),
    fU32("Number", 16, FieldConv::Int),
};

}  // namespace

// Page 510: per channel, the serial settings of the PTZ camera and its eight preset tours.
class SysParamPTZ : public CParamListPage {
public:
    SysParamPTZ() : CParamListPage({kPtzCode, kPtzSize, kPtz, std::size(kPtz), true, true}) {}

    // One channel's cruise times and tours, read into the login's single channel record.
    std::string queryChannel(int channel) override
    {
        if (channel < 0 || channel > 254 || !sdkHandle())
            return kErr;
        SessionRecords &r = ownRecords();
        r.extra.removeMember("channel");
        std::vector<uint8_t> record(kPtzSize, 0);
        writeU32(record.data(), kPtzSize);
        struct Target {
            std::vector<uint8_t> *record;
        } target{&record};
        const KXNetChannelMask mask = oneChannel(channel);
        KXNetParamRequest request{};
        request.pageCode = kPtzCode;
        request.at8.pointer = &mask;
        request.at32.value = kPtzSize;
        request.at40.callback = [](const void *rec, void *context) {
            if (rec && context)
                std::memcpy(static_cast<Target *>(context)->record->data(), rec, kPtzSize);
        };
        request.at48.pointer = &target;
        const std::string failure = queryFailure(KXNetQueryParam(sdkHandle(), &request), true);
        if (!failure.empty())
            return failure;
        r.extra["channel"] = channel;
        r.extra["record"] = std::string(record.begin(), record.end());
        Json::Value answer(Json::objectValue);
        Json::Value cruise(Json::arrayValue);
        for (uint32_t i = 0; i < kCruiseCount; ++i)
            cruise.append(Json::UInt(record[kCruiseOffset + i]));
        answer["ChnCruiseTime"] = cruise;
        Json::Value tours(Json::arrayValue);
        for (uint32_t t = 0; t < kTours; ++t) {
            Json::Value points(Json::arrayValue);
            for (uint32_t p = 0; p < kTourPoints; ++p) {
                Json::Value point(Json::objectValue);
                for (uint32_t b = 0; b < 4; ++b)
                    point[kPointKeys[b]] = Json::UInt(record[kTourOffset + 128 * t + 4 * p + b]);
                points.append(point);
            }
            tours.append(points);
        }
        answer["Tour"] = tours;
        return fastWrite(answer);
    }

    // Writes the tours into the record the last get of the same channel read.
    int setChannel(int channel, const std::string &text) override
    {
        Json::Value root;
        if (channel < 0 || channel > 254 || text == "null" || !readJson(text, root) || !root.isObject())
            return kSetFailed;
        if (kxparam::sessionStamp(owner) == 0 || !sdkHandle())
            return kSetFailed;
        SessionRecords &r = ownRecords();
        if (!r.extra.isMember("channel") || r.extra["channel"].asInt() != channel)
            return kSetFailed;
        std::string record = r.extra["record"].asString();
        if (record.size() != kPtzSize)
            return kSetFailed;
        auto *bytes = reinterpret_cast<uint8_t *>(&record[0]);
        const Json::Value &tours = member(root, "Tour");
        for (uint32_t t = 0; t < kTours; ++t) {
            const Json::Value &tour =
                tours.isArray() && t < tours.size() ? tours[t] : Json::Value::nullSingleton();
            for (uint32_t p = 0; p < kTourPoints; ++p) {
                const Json::Value &point =
                    tour.isArray() && p < tour.size() ? tour[p] : Json::Value::nullSingleton();
                for (uint32_t b = 0; b < 4; ++b)
                    bytes[kTourOffset + 128 * t + 4 * p + b] =
                        uint8_t(jsonToUInt64(member(point, kPointKeys[b])));
            }
        }
        writeU32(bytes, kPtzSize);
        writeU32(bytes + 4, channelWord(channel));
        r.extra["record"] = record;
        return sendRecords(kPtzCode, nullptr, bytes, 1);
    }

protected:
    void recordToJson(const SessionRecords &r, size_t i) override
    {
        CParamListPage::recordToJson(r, i);
        const uint8_t bits = r.at(i)[15];
        work["SignalType"] = Json::UInt(bits >> 6);
        work["FocusMode"] = Json::UInt((bits >> 5) & 1u);
    }

    void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object) override
    {
        CParamListPage::jsonToRecord(r, i, object);
        uint8_t &bits = r.at(i)[15];
        const uint8_t signal = uint8_t(jsonToInt64(member(object, "SignalType")) & 3);
        const uint8_t focus = uint8_t(jsonToInt64(member(object, "FocusMode")) & 1);
        bits = uint8_t((bits & 0x1F) | (signal << 6) | (focus << 5));
    }

    // Two cruising analog channels with the same PTZ address would drive one camera twice;
    // devices of the two newer interfaces sort that out themselves.
    bool acceptSet(const SessionRecords &r, const Json::Value &root) override
    {
        const DeviceFacts facts = ownerFacts();
        if (facts.uiType == 50 || facts.uiType == 52)
            return true;
        const size_t n = std::min<size_t>(facts.analogChNum, r.count);
        std::vector<uint32_t> address(n, 0);
        for (size_t i = 0; i < n; ++i) {
            const Json::Value &entry =
                i < root.size() ? root[Json::ArrayIndex(i)] : Json::Value::nullSingleton();
            const bool cruise =
                i < root.size() ? jsonToInt64(member(entry, "EnablePtzCruise")) == 1 : r.at(i)[13] == 1;
            const uint32_t number =
                i < root.size() ? jsonToU32(member(entry, "Number"), FieldConv::Int) : readU32(r.at(i) + 16);
            address[i] = cruise ? number : 0;
        }
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 1; j < n; ++j) {
                if (address[i] != 0 && address[i] == address[j]) {
                    m_refusal = kSetDuplicateAddress;
                    return false;
                }
            }
        }
        return true;
    }

public:
    int setAll(const std::string &text) override
    {
        m_refusal = kSetFailed;
        const int result = CParamListPage::setAll(text);
        return result == kSetFailed ? m_refusal : result;
    }

private:
    int m_refusal = kSetFailed;
};
KX_REGISTER_PARAM_PAGE(510, SysParamPTZ)

namespace {
const FieldDesc kSerial[] = {fU8("Protocol", 4), fU8("Baudrate", 5), fU8("DataBit", 6),  fU8("StopBit", 7),
                             fU8("Check", 8),    fU8("KbSwitch", 9), fU8("FlowCtrl", 10)};
}  // namespace

// Page 504: the device's own serial port.
class SysParamSerial : public CParamRecordPage {
public:
    SysParamSerial() : CParamRecordPage({504, 12, kSerial, std::size(kSerial), {}, nullptr, 0, true, false})
    {
    }
};
KX_REGISTER_PARAM_PAGE(504, SysParamSerial)

namespace {

using kxpages::ScheduleKind;
using kxpages::SchedulePage;

const FieldDesc kPtzSchedule[] = {fU32("Recovertime", 1544, FieldConv::Int), fU8("CruiseSwhich", 1548)};
const FieldDesc kFtpPlan[] = {fU8("PageBit", 392, FieldRule::ReadOnly)};

std::vector<ScheduleKind> ptzTasks()
{
    std::vector<ScheduleKind> kinds;
    for (unsigned k = 0; k < 8; ++k) {
        char key[8];
        std::snprintf(key, sizeof key, "PTZ%u", k);
        kinds.push_back({key, "PTZLo", "PTZHi", k});
    }
    return kinds;
}

}  // namespace

// Page 868: per channel, a weekly schedule of eight PTZ tasks (four bytes per half hour).
class PtzSchedule : public SchedulePage {
public:
    PtzSchedule()
        : SchedulePage({868, 1560, kPtzSchedule, std::size(kPtzSchedule), true, true}, {8, 4}, ptzTasks())
    {
    }
};
KX_REGISTER_PARAM_PAGE(868, PtzSchedule)

// Page 866: per channel, a weekly schedule of FTP uploads for five event kinds.
class FtpPlan : public SchedulePage {
public:
    FtpPlan()
        : SchedulePage({866, 456, kFtpPlan, std::size(kFtpPlan), true, true}, {8, 1},
                       {{"Normal", "NormalLo", "NormalHi", 0},
                        {"Motion", "MotionLo", "MotionHi", 1},
                        {"Alarm", "AlarmLo", "AlarmHi", 2},
                        {"Pir", "PirLo", "PirHi", 3},
                        {"Intelligent", "IntelligentLo", "IntelligentHi", 4}})
    {
    }
};
KX_REGISTER_PARAM_PAGE(866, FtpPlan)
