#include "params/pages/page_support.h"

#include "params/param_fields.h"

#include <cstdio>
#include <cstring>

namespace kxparam {

static bool scheduleFits(size_t recordSize, const ScheduleField &s)
{
    return (s.slotWidth == 1 || s.slotWidth == 4) && size_t(s.offset) + scheduleSpan(s) <= recordSize;
}

static uint32_t slotValue(const uint8_t *p, uint32_t width)
{
    return width == 4 ? readU32(p) : p[0];
}

Json::Value scheduleToJson(const uint8_t *record, size_t recordSize, const ScheduleField &s, unsigned bit,
                           const char *lo, const char *hi)
{
    Json::Value days(Json::arrayValue);
    if (!scheduleFits(recordSize, s) || bit >= s.slotWidth * 8)
        return days;
    for (uint32_t d = 0; d < kScheduleDays; ++d) {
        uint64_t mask = 0;
        const uint8_t *day = record + s.offset + d * kScheduleSlots * s.slotWidth;
        for (uint32_t slot = 0; slot < kScheduleSlots; ++slot) {
            if ((slotValue(day + slot * s.slotWidth, s.slotWidth) >> bit) & 1u)
                mask |= uint64_t(1) << slot;
        }
        Json::Value o(Json::objectValue);
        o[lo] = Json::UInt(uint32_t(mask));
        o[hi] = Json::UInt(uint32_t(mask >> 32));
        days.append(o);
    }
    return days;
}

bool jsonToSchedule(const Json::Value &days, uint8_t *record, size_t recordSize, const ScheduleField &s,
                    unsigned bit, const char *lo, const char *hi)
{
    if (!scheduleFits(recordSize, s) || bit >= s.slotWidth * 8 || !days.isArray() ||
        days.size() != kScheduleDays)
        return false;
    for (Json::ArrayIndex d = 0; d < kScheduleDays; ++d) {
        if (!days[d].isObject())
            return false;
    }
    for (uint32_t d = 0; d < kScheduleDays; ++d) {
        const Json::Value &o = days[Json::ArrayIndex(d)];
        const uint64_t mask =
            (uint64_t(uint32_t(jsonToUInt64(member(o, hi)))) << 32) | uint32_t(jsonToUInt64(member(o, lo)));
        uint8_t *day = record + s.offset + d * kScheduleSlots * s.slotWidth;
        for (uint32_t slot = 0; slot < kScheduleSlots; ++slot) {
            uint8_t *p = day + slot * s.slotWidth;
            uint32_t v = slotValue(p, s.slotWidth);
            v = ((mask >> slot) & 1u) ? (v | (1u << bit)) : (v & ~(1u << bit));
            if (s.slotWidth == 4)
                writeU32(p, v);
            else
                p[0] = uint8_t(v);
        }
    }
    return true;
}

uint64_t readU64(const uint8_t *p)
{
    return uint64_t(readU32(p)) | (uint64_t(readU32(p + 4)) << 32);
}

void writeU64(uint8_t *p, uint64_t v)
{
    writeU32(p, uint32_t(v));
    writeU32(p + 4, uint32_t(v >> 32));
}

void splitU64ToJson(uint64_t v, Json::Value &out, const char *lowKey, const char *highKey)
{
    out[lowKey] = Json::Int(int32_t(uint32_t(v)));
    out[highKey] = Json::Int(int32_t(uint32_t(v >> 32)));
}

bool splitU64FromJson(const Json::Value &in, const char *lowKey, const char *highKey, uint64_t &v)
{
    if (!present(in, lowKey) || !present(in, highKey))
        return false;
    const uint32_t low = uint32_t(jsonToInt64(member(in, lowKey)));
    const uint32_t high = uint32_t(jsonToInt64(member(in, highKey)));
    v = (uint64_t(high) << 32) | low;
    return true;
}

std::string ipv4Text(const uint8_t *p)
{
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
    return text;
}

std::string ipv4PaddedText(const uint8_t *p)
{
    char text[20];
    std::snprintf(text, sizeof text, "%03d.%03d.%03d.%03d", p[0], p[1], p[2], p[3]);
    return text;
}

const Json::Value &member(const Json::Value &object, const char *key)
{
    static const Json::Value kNull;
    if (!object.isObject())
        return kNull;
    const Json::Value *v = object.find(key, key + std::strlen(key));
    return v ? *v : kNull;
}

bool present(const Json::Value &object, const char *key)
{
    return !member(object, key).isNull();
}

}  // namespace kxparam
