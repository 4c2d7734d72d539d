#include "params/pages/page_support.h"

#include "params/param_fields.h"

#include <cstdio>
#include <algorithm>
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

void jsonToWeek(const Json::Value &days, uint8_t *record, size_t recordSize, const ScheduleField &s,
                uint32_t clearBits, uint32_t onBits, const char *lo, const char *hi)
{
    if (!scheduleFits(recordSize, s))
        return;
    for (uint32_t d = 0; d < kScheduleDays; ++d) {
        const Json::Value &o =
            days.isArray() && d < days.size() ? days[Json::ArrayIndex(d)] : Json::Value::nullSingleton();
        const uint64_t mask =
            (uint64_t(uint32_t(jsonToInt64(member(o, hi)))) << 32) | uint32_t(jsonToUInt64(member(o, lo)));
        uint8_t *day = record + s.offset + d * kScheduleSlots * s.slotWidth;
        for (uint32_t slot = 0; slot < kScheduleSlots; ++slot) {
            uint8_t *p = day + slot * s.slotWidth;
            uint32_t v = slotValue(p, s.slotWidth) & ~clearBits;
            if ((mask >> slot) & 1u)
                v |= onBits;
            if (s.slotWidth == 4)
                writeU32(p, v);
            else
                p[0] = uint8_t(v);
        }
    }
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

static bool bytesFit(size_t recordSize, uint32_t offset, uint64_t count)
{
    return uint64_t(offset) + count <= recordSize;
}

Json::Value bytesToJson(const uint8_t *record, size_t recordSize, uint32_t offset, uint32_t count)
{
    Json::Value out(Json::arrayValue);
    if (!bytesFit(recordSize, offset, count))
        return out;
    for (uint32_t k = 0; k < count; ++k)
        out.append(Json::UInt(record[offset + k]));
    return out;
}

void jsonToBytesPresent(const Json::Value &array, uint8_t *record, size_t recordSize, uint32_t offset,
                        uint32_t max)
{
    if (!array.isArray() || !bytesFit(recordSize, offset, max))
        return;
    for (Json::ArrayIndex k = 0; k < array.size() && k < max; ++k)
        record[offset + k] = uint8_t(jsonToInt64(array[k]));
}

Json::Value byteGridToJson(const uint8_t *record, size_t recordSize, uint32_t offset, uint32_t rows,
                           uint32_t cols)
{
    Json::Value out(Json::arrayValue);
    if (!bytesFit(recordSize, offset, uint64_t(rows) * cols))
        return out;
    for (uint32_t l = 0; l < rows; ++l)
        out.append(bytesToJson(record, recordSize, offset + l * cols, cols));
    return out;
}

void jsonToByteGrid(const Json::Value &grid, uint8_t *record, size_t recordSize, uint32_t offset,
                    uint32_t rows, uint32_t cols)
{
    if (!bytesFit(recordSize, offset, uint64_t(rows) * cols))
        return;
    for (uint32_t l = 0; l < rows; ++l) {
        const Json::Value &row = grid.isArray() && l < grid.size() ? grid[l] : Json::Value::nullSingleton();
        for (uint32_t m = 0; m < cols; ++m) {
            const Json::Value &v = row.isArray() && m < row.size() ? row[m] : Json::Value::nullSingleton();
            record[offset + l * cols + m] = uint8_t(jsonToInt64(v));
        }
    }
}

Json::Value textsToJson(const uint8_t *record, size_t recordSize, uint32_t offset, uint32_t count,
                        uint32_t width)
{
    Json::Value out(Json::arrayValue);
    if (!bytesFit(recordSize, offset, uint64_t(count) * width))
        return out;
    for (uint32_t k = 0; k < count; ++k) {
        const char *p = reinterpret_cast<const char *>(record + offset + k * width);
        out.append(std::string(p, strnlen(p, width)));
    }
    return out;
}

void jsonToTexts(const Json::Value &array, uint8_t *record, size_t recordSize, uint32_t offset,
                 uint32_t count, uint32_t width)
{
    if (!bytesFit(recordSize, offset, uint64_t(count) * width))
        return;
    for (uint32_t k = 0; k < count; ++k) {
        const std::string text = jsonToText(array.isArray() && k < array.size() ? array[k] : Json::Value());
        uint8_t *p = record + offset + k * width;
        std::memset(p, 0, width);
        std::memcpy(p, text.data(), std::min<size_t>(text.size(), width));
    }
}

static bool elementFits(size_t recordSize, const ObjectArray &a, uint32_t k)
{
    return uint64_t(a.offset) + uint64_t(a.stride) * (k + 1) <= recordSize;
}

Json::Value objectsToJson(const uint8_t *record, size_t recordSize, const ObjectArray &a, uint32_t count)
{
    Json::Value out(Json::arrayValue);
    const uint32_t n = std::min(count, a.count);
    if (n > 0 && !elementFits(recordSize, a, n - 1))
        return out;
    for (uint32_t k = 0; k < n; ++k) {
        Json::Value o(Json::objectValue);
        recordToJson(a.table, a.tableCount, record + a.offset + k * a.stride, a.stride, o);
        out.append(o);
    }
    return out;
}

void jsonToObjects(const Json::Value &array, uint8_t *record, size_t recordSize, const ObjectArray &a,
                   bool presentOnly)
{
    if (a.count == 0 || !elementFits(recordSize, a, a.count - 1))
        return;
    for (uint32_t k = 0; k < a.count; ++k) {
        const bool given = array.isArray() && k < array.size();
        if (presentOnly && !given)
            break;
        const Json::Value &o = given ? array[Json::ArrayIndex(k)] : Json::Value::nullSingleton();
        jsonToRecord(a.table, a.tableCount, o.isObject() ? o : Json::Value(Json::objectValue),
                     record + a.offset + k * a.stride, a.stride);
    }
}

uint32_t alarmOutputs(uint8_t deviceCount, uint32_t room)
{
    return std::min<uint32_t>(deviceCount, room);
}

void jsonToBytes(const Json::Value &array, uint8_t *record, size_t recordSize, uint32_t offset, uint32_t n)
{
    if (!bytesFit(recordSize, offset, n))
        return;
    for (Json::ArrayIndex k = 0; k < n; ++k)
        record[offset + k] =
            uint8_t(jsonToInt64(array.isArray() && k < array.size() ? array[k] : Json::Value()));
}

void nestedToJson(Json::Value &out, const char *key, const FieldDesc *table, size_t count,
                  const uint8_t *record, size_t recordSize)
{
    Json::Value o(Json::objectValue);
    recordToJson(table, count, record, recordSize, o);
    out[key] = o;
}

void jsonToNested(const Json::Value &object, const char *key, const FieldDesc *table, size_t count,
                  uint8_t *record, size_t recordSize, bool onlyWhenGiven)
{
    const Json::Value &nested = member(object, key);
    if (onlyWhenGiven && !nested.isObject())
        return;
    jsonToRecord(table, count, nested.isObject() ? nested : Json::Value(Json::objectValue), record,
                 recordSize);
}

namespace {

constexpr uint32_t kRegionRects = 4;
const FieldDesc kRegionRect[] = {fS16("x", 0), fS16("y", 2), fS16("w", 4), fS16("h", 6)};

ObjectArray regionRects(uint32_t base)
{
    return {base + 4, 8, kRegionRects, kRegionRect, std::size(kRegionRect)};
}

}  // namespace

Json::Value rectRegionToJson(const uint8_t *record, size_t recordSize, uint32_t base)
{
    Json::Value region(Json::objectValue);
    if (!bytesFit(recordSize, base, 40))
        return region;
    region["MotionNum"] = bytesToJson(record, recordSize, base, kRegionRects);
    region["Rect"] = objectsToJson(record, recordSize, regionRects(base));
    region["Sensitivities"] = bytesToJson(record, recordSize, base + 36, kRegionRects);
    return region;
}

void jsonToRectRegion(const Json::Value &region, uint8_t *record, size_t recordSize, uint32_t base)
{
    if (!bytesFit(recordSize, base, 40))
        return;
    jsonToBytes(member(region, "MotionNum"), record, recordSize, base, kRegionRects);
    jsonToBytes(member(region, "Sensitivities"), record, recordSize, base + 36, kRegionRects);
    jsonToObjects(member(region, "Rect"), record, recordSize, regionRects(base), false);
}

}  // namespace kxparam
