#include "base/record_fields.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kxparam {

uint32_t channelWord(int channel)
{
    if (channel >= 0 && channel < 32)
        return 1u << channel;
    return 0xFFFF0000u + uint32_t(channel);
}

bool channelWordMatches(uint32_t word, int channel)
{
    if (channel >= 0 && channel < 32)
        return (word & (1u << channel)) != 0 && (word & 0xFFFF0000u) != 0xFFFF0000u;
    return word == 0xFFFF0000u + uint32_t(channel);
}

double roundDecimals(double x, int n)
{
    const double scale = std::pow(10.0, n);
    const double push = x >= 0 ? 1e-7 : -1e-7;
    return std::floor((x + 5.0 / (scale * 10.0)) * scale + push) / scale;
}

double jsonToDouble(const Json::Value &v)
{
    if (v.isNumeric() || v.isBool()) {
        const double d = v.asDouble();
        return std::isfinite(d) ? d : 0.0;
    }
    return 0.0;
}

int64_t jsonToInt64(const Json::Value &v)
{
    if (v.isInt64())
        return v.asInt64();
    if (v.isUInt64())
        return static_cast<int64_t>(v.asUInt64());
    if (v.isDouble()) {
        const double d = v.asDouble();
        if (std::isfinite(d) && d > double(std::numeric_limits<int64_t>::min()) &&
            d < double(std::numeric_limits<int64_t>::max()))
            return static_cast<int64_t>(d);
        return 0;
    }
    if (v.isBool())
        return v.asBool() ? 1 : 0;
    return 0;
}

uint64_t jsonToUInt64(const Json::Value &v)
{
    if (v.isUInt64())
        return v.asUInt64();
    return static_cast<uint64_t>(jsonToInt64(v));
}

uint32_t jsonToU32(const Json::Value &v, FieldConv conv)
{
    switch (conv) {
        case FieldConv::Int:
            // The integer conversion only takes what fits a signed 32-bit number.
            if (v.isInt())
                return static_cast<uint32_t>(v.asInt());
            if (v.isBool())
                return v.asBool() ? 1u : 0u;
            if (v.isDouble() && std::isfinite(v.asDouble()) && v.asDouble() >= -2147483648.0 &&
                v.asDouble() < 2147483648.0)
                return static_cast<uint32_t>(static_cast<int32_t>(v.asDouble()));
            return 0;
        case FieldConv::UInt:
            if (v.isUInt())
                return v.asUInt();
            return static_cast<uint32_t>(jsonToInt64(v));
        case FieldConv::Double:
            return static_cast<uint32_t>(jsonToInt64(v));
    }
    return 0;
}

std::string jsonToText(const Json::Value &v)
{
    return v.isString() ? v.asString() : std::string();
}

static bool kxparamKindWidthOk(const FieldDesc &f)
{
    switch (f.kind) {
        case FieldKind::U8:
        case FieldKind::S8:
        case FieldKind::U8Array:
            return f.width == 1;
        case FieldKind::Bits:
            return f.width == 1 && f.mask != 0 && f.shift < 8;
        case FieldKind::U16:
        case FieldKind::S16:
        case FieldKind::U16Array:
            return f.width == 2;
        case FieldKind::U32:
        case FieldKind::S32:
        case FieldKind::U32Array:
        case FieldKind::S32Array:
        case FieldKind::Ipv4Text:
        case FieldKind::F32:
            return f.width == 4;
        case FieldKind::Text:
            return f.width > 0;
    }
    return false;
}

static bool kxparamFieldFits(const FieldDesc &f, size_t recordSize)
{
    const uint64_t end = uint64_t(f.offset) + uint64_t(f.width) * uint64_t(f.count);
    return f.count > 0 && kxparamKindWidthOk(f) && end <= recordSize;
}

bool tableFits(const FieldDesc *table, size_t count, size_t recordSize, std::string *problem)
{
    for (size_t i = 0; i < count; ++i) {
        if (!kxparamFieldFits(table[i], recordSize)) {
            if (problem)
                *problem = table[i].key ? table[i].key : "(no key)";
            return false;
        }
    }
    return true;
}

static Json::Value kxparamElementToJson(FieldKind kind, const uint8_t *p)
{
    switch (kind) {
        case FieldKind::U8:
        case FieldKind::U8Array:
            return Json::Value(Json::UInt(p[0]));
        case FieldKind::S8:
            return Json::Value(Json::Int(int8_t(p[0])));
        case FieldKind::U16:
        case FieldKind::U16Array:
            return Json::Value(Json::UInt(kxbase::readLe16(p)));
        case FieldKind::S16:
            return Json::Value(Json::Int(int16_t(kxbase::readLe16(p))));
        case FieldKind::U32:
        case FieldKind::U32Array:
            return Json::Value(Json::UInt(readU32(p)));
        case FieldKind::S32:
        case FieldKind::S32Array:
            return Json::Value(Json::Int(int32_t(readU32(p))));
        case FieldKind::F32: {
            float f;
            const uint32_t bits = readU32(p);
            std::memcpy(&f, &bits, sizeof f);
            return std::isfinite(f) ? Json::Value(roundDecimals(double(f), 4)) : Json::Value(0.0);
        }
        default:
            return Json::Value();
    }
}

static void kxparamElementFromJson(const FieldDesc &f, const Json::Value &v, uint8_t *p)
{
    switch (f.kind) {
        case FieldKind::U8:
        case FieldKind::S8:
        case FieldKind::U8Array:
            p[0] = uint8_t(jsonToInt64(v));
            break;
        case FieldKind::U16:
        case FieldKind::S16:
        case FieldKind::U16Array:
            kxbase::writeLe16(p, uint16_t(jsonToInt64(v)));
            break;
        case FieldKind::U32:
        case FieldKind::U32Array:
            writeU32(p, jsonToU32(v, f.conv));
            break;
        case FieldKind::S32:
        case FieldKind::S32Array:
            writeU32(p, jsonToU32(v, f.conv));
            break;
        case FieldKind::F32: {
            const double d = jsonToDouble(v);
            // A value beyond the float range is stored as 0, not as an infinity.
            const float narrowed =
                std::fabs(d) <= double(std::numeric_limits<float>::max()) ? float(d) : 0.0f;
            uint32_t bits;
            std::memcpy(&bits, &narrowed, sizeof bits);
            writeU32(p, bits);
            break;
        }
        default:
            break;
    }
}

void recordToJson(const FieldDesc *table, size_t count, const uint8_t *record, size_t recordSize,
                  Json::Value &out)
{
    if (!out.isObject())
        out = Json::Value(Json::objectValue);
    for (size_t i = 0; i < count; ++i) {
        const FieldDesc &f = table[i];
        if (!f.key || !kxparamFieldFits(f, recordSize))
            continue;
        const uint8_t *p = record + f.offset;
        switch (f.kind) {
            case FieldKind::Text: {
                size_t n = 0;
                while (n < f.width && p[n] != 0)
                    ++n;
                out[f.key] = std::string(reinterpret_cast<const char *>(p), n);
                break;
            }
            case FieldKind::Ipv4Text: {
                char text[20];
                std::snprintf(text, sizeof text, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
                out[f.key] = text;
                break;
            }
            case FieldKind::U8Array:
            case FieldKind::U16Array:
            case FieldKind::U32Array:
            case FieldKind::S32Array: {
                Json::Value arr(Json::arrayValue);
                for (uint32_t k = 0; k < f.count; ++k)
                    arr.append(kxparamElementToJson(f.kind, p + k * f.width));
                out[f.key] = arr;
                break;
            }
            case FieldKind::Bits:
                out[f.key] = Json::UInt((p[0] >> f.shift) & f.mask);
                break;
            default:
                out[f.key] = kxparamElementToJson(f.kind, p);
                break;
        }
    }
}

static void kxparamIpv4FromText(const std::string &text, uint8_t *p)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a < 256 && b < 256 &&
        c < 256 && d < 256) {
        p[0] = uint8_t(a);
        p[1] = uint8_t(b);
        p[2] = uint8_t(c);
        p[3] = uint8_t(d);
    } else {
        std::memset(p, 0, 4);
    }
}

void jsonToRecord(const FieldDesc *table, size_t count, const Json::Value &in, uint8_t *record,
                  size_t recordSize)
{
    for (size_t i = 0; i < count; ++i) {
        const FieldDesc &f = table[i];
        if (!f.key || f.rule == FieldRule::ReadOnly || !kxparamFieldFits(f, recordSize))
            continue;
        const Json::Value *v = in.isObject() ? in.find(f.key, f.key + std::strlen(f.key)) : nullptr;
        if ((!v || v->isNull()) && f.rule == FieldRule::IfPresent)
            continue;
        static const Json::Value kNull;
        const Json::Value &value = v ? *v : kNull;
        uint8_t *p = record + f.offset;
        switch (f.kind) {
            case FieldKind::Text: {
                const std::string text = jsonToText(value);
                std::memset(p, 0, f.width);
                std::memcpy(p, text.data(), std::min<size_t>(text.size(), f.width));
                break;
            }
            case FieldKind::Ipv4Text:
                kxparamIpv4FromText(jsonToText(value), p);
                break;
            case FieldKind::U8Array:
            case FieldKind::U16Array:
            case FieldKind::U32Array:
            case FieldKind::S32Array:
                for (uint32_t k = 0; k < f.count; ++k) {
                    if (f.rule == FieldRule::Elements && !(value.isArray() && k < value.size()))
                        break;
                    const Json::Value element =
                        (value.isArray() && k < value.size()) ? value[Json::ArrayIndex(k)] : Json::Value();
                    kxparamElementFromJson(f, element, p + k * f.width);
                }
                break;
            case FieldKind::Bits: {
                const unsigned field = unsigned(f.mask) << f.shift;
                const unsigned bits = (unsigned(jsonToInt64(value)) << f.shift) & field;
                p[0] = uint8_t((p[0] & ~field) | bits);
                break;
            }
            default:
                kxparamElementFromJson(f, value, p);
                break;
        }
    }
}

}  // namespace kxparam
