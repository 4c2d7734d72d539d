// Field-descriptor engine of binary records: a record (a parameter page's SDK record, a device
// message, the device information) is described once as a constant table (key, offset, width,
// kind, rule) and this engine converts record bytes to a JSON object and back, checking every
// field against the record size. A user keeps only its table and the few fields that do not fit
// the table. The names stay in namespace kxparam, where the parameter pages first used them.
#pragma once

#include "base/byte_order.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kxparam {

enum class FieldKind : uint8_t {
    U8,
    S8,
    U16,
    S16,
    U32,
    S32,
    Text,      // fixed byte array holding a text; read up to the first zero byte
    Ipv4Text,  // four bytes exchanged as "%u.%u.%u.%u"
    U8Array,   // count elements, exchanged as a JSON array of integers
    U16Array,
    U32Array,
    S32Array,
    Bits,  // (byte >> shift) & mask of one byte; written back without touching the other bits
    F32,   // 32-bit float, answered rounded to 4 decimals (roundDecimals)
};

enum class FieldRule : uint8_t {
    Always,     // written back from the JSON; a missing key writes 0 / the empty text
    IfPresent,  // written back only when the JSON carries the key with a value other than null
    Elements,   // arrays: only the elements the JSON carries are written, the others keep theirs
    ReadOnly,   // reported, never written back
};

// How a number comes back from JSON into a 32-bit unsigned field: the integer conversion refuses
// values above 2147483647 (they read as 0), the unsigned and floating ones keep them.
enum class FieldConv : uint8_t { Int, UInt, Double };

struct FieldDesc {
    const char *key;
    uint32_t offset;
    uint32_t width;  // bytes of a text field; bytes of one element otherwise
    uint32_t count;  // 1 for scalars and texts, element count for arrays
    FieldKind kind;
    FieldRule rule;
    FieldConv conv;
    uint8_t shift = 0;  // Bits only
    uint8_t mask = 0;   // Bits only
};

// Builders keeping the tables short and readable.
constexpr FieldDesc fU8(const char *k, uint32_t off, FieldRule r = FieldRule::Always)
{
    return {k, off, 1, 1, FieldKind::U8, r, FieldConv::UInt};
}
constexpr FieldDesc fS8(const char *k, uint32_t off, FieldRule r = FieldRule::Always)
{
    return {k, off, 1, 1, FieldKind::S8, r, FieldConv::Int};
}
constexpr FieldDesc fU16(const char *k, uint32_t off, FieldRule r = FieldRule::Always)
{
    return {k, off, 2, 1, FieldKind::U16, r, FieldConv::UInt};
}
constexpr FieldDesc fS16(const char *k, uint32_t off, FieldRule r = FieldRule::Always)
{
    return {k, off, 2, 1, FieldKind::S16, r, FieldConv::Int};
}
constexpr FieldDesc fU32(const char *k, uint32_t off, FieldConv c = FieldConv::UInt,
                         FieldRule r = FieldRule::Always)
{
    return {k, off, 4, 1, FieldKind::U32, r, c};
}
// A signed field answered with its sign; `c` says how a set reads it (UInt keeps 4294967295).
constexpr FieldDesc fS32(const char *k, uint32_t off, FieldRule r = FieldRule::Always,
                         FieldConv c = FieldConv::Int)
{
    return {k, off, 4, 1, FieldKind::S32, r, c};
}
constexpr FieldDesc fF32(const char *k, uint32_t off, FieldRule r = FieldRule::Always)
{
    return {k, off, 4, 1, FieldKind::F32, r, FieldConv::Double};
}
constexpr FieldDesc fText(const char *k, uint32_t off, uint32_t width, FieldRule r = FieldRule::Always)
{
    return {k, off, width, 1, FieldKind::Text, r, FieldConv::UInt};
}
constexpr FieldDesc fIpv4(const char *k, uint32_t off, FieldRule r = FieldRule::Always)
{
    return {k, off, 4, 1, FieldKind::Ipv4Text, r, FieldConv::UInt};
}
constexpr FieldDesc fArrU8(const char *k, uint32_t off, uint32_t count, FieldRule r = FieldRule::Always)
{
    return {k, off, 1, count, FieldKind::U8Array, r, FieldConv::UInt};
}
constexpr FieldDesc fArrU16(const char *k, uint32_t off, uint32_t count, FieldRule r = FieldRule::Always)
{
    return {k, off, 2, count, FieldKind::U16Array, r, FieldConv::UInt};
}
constexpr FieldDesc fArrU32(const char *k, uint32_t off, uint32_t count, FieldRule r = FieldRule::Always)
{
    return {k, off, 4, count, FieldKind::U32Array, r, FieldConv::UInt};
}
constexpr FieldDesc fArrS32(const char *k, uint32_t off, uint32_t count, FieldRule r = FieldRule::Always)
{
    return {k, off, 4, count, FieldKind::S32Array, r, FieldConv::Int};
}

constexpr FieldDesc fBits(const char *k, uint32_t off, uint8_t mask, uint8_t shift,
                          FieldRule r = FieldRule::Always)
{
    return {k, off, 1, 1, FieldKind::Bits, r, FieldConv::UInt, shift, mask};
}

// Bytes a field occupies in the record.
constexpr uint32_t fieldSpan(const FieldDesc &f)
{
    return f.width * f.count;
}

// True when every field lies inside a record of recordSize bytes and has a width that fits its
// kind. Pages check their table once in a test; the engine checks each field again at run time.
bool tableFits(const FieldDesc *table, size_t count, size_t recordSize, std::string *problem = nullptr);

// Adds one member per field to out (an object; other members are kept). A field that does not fit
// the record is skipped.
void recordToJson(const FieldDesc *table, size_t count, const uint8_t *record, size_t recordSize,
                  Json::Value &out);

// Writes the members of in into the record by the table's rules. Values of the wrong JSON type
// read as 0 or the empty text; nothing is written outside the record.
void jsonToRecord(const FieldDesc *table, size_t count, const Json::Value &in, uint8_t *record,
                  size_t recordSize);

template <size_t N>
inline void recordToJson(const FieldDesc (&table)[N], const uint8_t *record, size_t recordSize,
                         Json::Value &out)
{
    recordToJson(table, N, record, recordSize, out);
}
template <size_t N>
inline void jsonToRecord(const FieldDesc (&table)[N], const Json::Value &in, uint8_t *record,
                         size_t recordSize)
{
    jsonToRecord(table, N, in, record, recordSize);
}

// Little-endian access to record bytes (base/byte_order.h).
inline uint32_t readU32(const uint8_t *p)
{
    return kxbase::readLe32(p);
}
inline void writeU32(uint8_t *p, uint32_t v)
{
    kxbase::writeLe32(p, v);
}

// The channel word of a per-channel record: 1 << n below 32, 0xFFFF0000 + n from 32 on.
uint32_t channelWord(int channel);
// True when a record's channel word names this channel (exact for every channel 0..255).
bool channelWordMatches(uint32_t word, int channel);

// x rounded to n decimals the way the devices' own tools show real values: half up, with a small
// push away from zero so that a float just below a decimal boundary reads as that decimal.
double roundDecimals(double x, int n);

// JSON conversions of the pages: numbers that do not fit, or values of another kind, read as 0.
double jsonToDouble(const Json::Value &v);
int64_t jsonToInt64(const Json::Value &v);
uint64_t jsonToUInt64(const Json::Value &v);
uint32_t jsonToU32(const Json::Value &v, FieldConv conv);
std::string jsonToText(const Json::Value &v);

}  // namespace kxparam
