#include "wrapper_utilities.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace kxwrap {

bool parse_json(const char *text, Json::Value &out)
{
    if (!text)
        return false;
    return parse_json(std::string(text), out);
}

bool parse_json(const std::string &text, Json::Value &out, bool keepComments)
{
    Json::CharReaderBuilder builder;
    builder["collectComments"] = keepComments;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    Json::Value value;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        return false;
    out = value;
    return true;
}

std::string write_json(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

static const Json::Value *kxwrapMember(const Json::Value &obj, const char *key)
{
    if (!obj.isObject())
        return nullptr;
    return obj.find(key, key + std::strlen(key));
}

int json_int(const Json::Value &obj, const char *key)
{
    const Json::Value *v = kxwrapMember(obj, key);
    if (!v)
        return 0;
    if (v->isInt())
        return v->asInt();
    if (v->isUInt())
        return static_cast<int>(v->asUInt());
    if (v->isIntegral())
        return static_cast<int>(v->asInt64());
    if (v->isDouble())
        return static_cast<int>(v->asDouble());
    if (v->isBool())
        return v->asBool() ? 1 : 0;
    return 0;
}

unsigned json_uint(const Json::Value &obj, const char *key)
{
    const Json::Value *v = kxwrapMember(obj, key);
    if (!v)
        return 0;
    if (v->isUInt())
        return v->asUInt();
    if (v->isIntegral())
        return static_cast<unsigned>(v->asInt64());
    if (v->isDouble())
        return static_cast<unsigned>(static_cast<int64_t>(v->asDouble()));
    if (v->isBool())
        return v->asBool() ? 1u : 0u;
    return 0;
}

bool json_bool(const Json::Value &obj, const char *key)
{
    const Json::Value *v = kxwrapMember(obj, key);
    if (!v)
        return false;
    if (v->isBool())
        return v->asBool();
    if (v->isNumeric())
        return v->asDouble() != 0.0;
    return false;
}

double json_double(const Json::Value &obj, const char *key)
{
    const Json::Value *v = kxwrapMember(obj, key);
    if (!v || !v->isNumeric())
        return 0.0;
    return v->asDouble();
}

std::string json_text(const Json::Value &obj, const char *key)
{
    const Json::Value *v = kxwrapMember(obj, key);
    if (!v || !v->isString())
        return std::string();
    return v->asString();
}

bool json_has(const Json::Value &obj, const char *key)
{
    return kxwrapMember(obj, key) != nullptr;
}

int base64_encode(const unsigned char *in, int n, char *out)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (!in || !out || n <= 0)
        return 0;
    int o = 0;
    int i = 0;
    for (; i + 2 < n; i += 3) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = kAlphabet[v & 63];
    }
    const int rest = n - i;
    if (rest == 1) {
        const unsigned v = in[i] << 16;
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = '=';
        out[o++] = '=';
    } else if (rest == 2) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = kAlphabet[(v >> 6) & 63];
        out[o++] = '=';
    }
    return o;
}

int64_t datetime_to_seconds(int year, int month, int day, int hour, int minute, int second)
{
    // January and February count as months 11 and 12 of the year before, so the leap day falls
    // at the end of the counted year.
    int64_t y = year;
    int64_t m = month;
    if (m <= 2) {
        m += 10;
        y -= 1;
    } else {
        m -= 2;
    }
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + 367 * m / 12 + day;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + second - 62164713600LL;
}

int32_t datetime_to_seconds32(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<int32_t>(
        static_cast<uint32_t>(datetime_to_seconds(year, month, day, hour, minute, second)));
}

int64_t time_text_to_us(const char *text)
{
    if (!text)
        return 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        return 0;
    return datetime_to_seconds(y, mo, d, h, mi, s) * 1000000LL;
}

bool parse_ipv4(const std::string &text, unsigned char out[4])
{
    std::memset(out, 0, 4);
    unsigned char bytes[4] = {0, 0, 0, 0};
    size_t pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= text.size() || text[pos] != '.')
                return false;
            ++pos;
        }
        size_t digits = 0;
        unsigned value = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
            value = value * 10 + unsigned(text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        bytes[part] = static_cast<unsigned char>(value);
    }
    if (pos != text.size())
        return false;
    std::memcpy(out, bytes, 4);
    return true;
}

void copy_text_field(char *field, size_t width, const std::string &text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size() < width ? text.size() : width);
}

std::string read_text_field(const unsigned char *field, size_t width)
{
    size_t n = 0;
    while (n < width && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char *>(field), n);
}

}  // namespace kxwrap
