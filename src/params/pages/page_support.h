// Conversions several parameter pages share beside the field tables: weekly half-hour schedules,
// 64-bit words split into two JSON halves and fixed address formats.
#pragma once

#include "params/param_fields.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kxparam {

// A weekly schedule inside a record: 7 days of 48 half-hour slots starting at `offset`, each slot
// `slotWidth` bytes (1 or 4), one bit per kind.
struct ScheduleField {
    uint32_t offset;
    uint32_t slotWidth;
};
constexpr uint32_t kScheduleDays = 7;
constexpr uint32_t kScheduleSlots = 48;
constexpr uint32_t scheduleSpan(const ScheduleField &s)
{
    return kScheduleDays * kScheduleSlots * s.slotWidth;
}

// The kind's bit of every slot as 7 day objects {lo: slots 0..31, hi: slots 32..47}. Empty array
// when the schedule does not fit the record.
Json::Value scheduleToJson(const uint8_t *record, size_t recordSize, const ScheduleField &s, unsigned bit,
                           const char *lo, const char *hi);
// Writes the kind's bit of every slot from 7 day objects; the other bits stay. A value that is not
// an array of 7 day objects changes nothing (false), so an empty or cut schedule never wipes one.
bool jsonToSchedule(const Json::Value &days, uint8_t *record, size_t recordSize, const ScheduleField &s,
                    unsigned bit, const char *lo, const char *hi);

// Writes every day of a week from 7 day objects: a missing day, key or value counts as all slots
// off. In each slot the bits of clearBits are cleared, then onBits set when the slot is on (one
// bit: clearBits == onBits; a whole slot value: clearBits all ones).
void jsonToWeek(const Json::Value &days, uint8_t *record, size_t recordSize, const ScheduleField &s,
                uint32_t clearBits, uint32_t onBits, const char *lo, const char *hi);

// A 64-bit word as two JSON integers, each half read as a signed 32-bit number.
void splitU64ToJson(uint64_t v, Json::Value &out, const char *lowKey, const char *highKey);
// Both halves are needed; false (nothing written) when one is missing.
bool splitU64FromJson(const Json::Value &in, const char *lowKey, const char *highKey, uint64_t &v);

// "%u.%u.%u.%u" of four bytes, and "%03d.%03d.%03d.%03d".
std::string ipv4Text(const uint8_t *p);
std::string ipv4PaddedText(const uint8_t *p);

// The object member of a JSON value, or null when the value is not an object: page code reads
// members of texts of any shape through it.
const Json::Value &member(const Json::Value &object, const char *key);
// True when the object holds the key with a value other than null.
bool present(const Json::Value &object, const char *key);

// `count` bytes from offset as a JSON array of integers; empty when they do not fit.
Json::Value bytesToJson(const uint8_t *record, size_t recordSize, uint32_t offset, uint32_t count);
// Writes the elements the array holds, at most `max`, one byte each from offset; the bytes after
// the last element stay.
void jsonToBytesPresent(const Json::Value &array, uint8_t *record, size_t recordSize, uint32_t offset,
                        uint32_t max);
// `rows` arrays of `cols` bytes, row l at offset + cols * l.
Json::Value byteGridToJson(const uint8_t *record, size_t recordSize, uint32_t offset, uint32_t rows,
                           uint32_t cols);
// Writes every byte of the grid (a missing element as 0).
void jsonToByteGrid(const Json::Value &grid, uint8_t *record, size_t recordSize, uint32_t offset,
                    uint32_t rows, uint32_t cols);
// `count` texts of `width` bytes from offset, each read up to its first zero byte.
Json::Value textsToJson(const uint8_t *record, size_t recordSize, uint32_t offset, uint32_t count,
                        uint32_t width);
// Every text field cleared and filled with at most its width; missing elements clear theirs.
void jsonToTexts(const Json::Value &array, uint8_t *record, size_t recordSize, uint32_t offset,
                 uint32_t count, uint32_t width);

// An array of small objects inside a record: element k at offset + k * stride, its members by a
// table whose offsets count from the element's start.
struct ObjectArray {
    uint32_t offset;
    uint32_t stride;
    uint32_t count;
    const FieldDesc *table;
    size_t tableCount;
};
// The first `count` elements (all when larger) as JSON objects; empty when they do not fit.
Json::Value objectsToJson(const uint8_t *record, size_t recordSize, const ObjectArray &a,
                          uint32_t count = UINT32_MAX);
// Writes object k of the JSON array into element k: every element (a missing object as zeros), or
// with presentOnly only the elements the array carries, the others keeping theirs.
void jsonToObjects(const Json::Value &array, uint8_t *record, size_t recordSize, const ObjectArray &a,
                   bool presentOnly);

// The number of alarm outputs whose bytes a record holds: the device's count, at most `room`.
uint32_t alarmOutputs(uint8_t deviceCount, uint32_t room);
// Writes n bytes from offset, element k into byte k (a missing element as 0).
void jsonToBytes(const Json::Value &array, uint8_t *record, size_t recordSize, uint32_t offset, uint32_t n);

// A nested JSON object (a time of day, a rectangle) whose members come from their own table, with
// offsets from the record's start.
void nestedToJson(Json::Value &out, const char *key, const FieldDesc *table, size_t count,
                  const uint8_t *record, size_t recordSize);
// Writes the nested object; a missing object writes zeros unless onlyWhenGiven.
void jsonToNested(const Json::Value &object, const char *key, const FieldDesc *table, size_t count,
                  uint8_t *record, size_t recordSize, bool onlyWhenGiven = false);

// A detection area kept as four rectangles: counts at `base` (4 bytes), rectangles x, y, w, h
// (signed 16-bit) at base + 4, sensitivities at base + 36, as {"MotionNum", "Rect",
// "Sensitivities"}. The set writes all four of each (missing elements as 0).
Json::Value rectRegionToJson(const uint8_t *record, size_t recordSize, uint32_t base);
void jsonToRectRegion(const Json::Value &region, uint8_t *record, size_t recordSize, uint32_t base);

}  // namespace kxparam
