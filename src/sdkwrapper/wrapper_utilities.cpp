#include "wrapper_utilities.h"

#include "base/base64.h"
#include "base/date_time.h"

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
    if (!in || !out || n <= 0)
        return 0;
    return int(kxbase::base64Encode(in, size_t(n), out));
}

int64_t datetime_to_seconds(int year, int month, int day, int hour, int minute, int second)
{
    return kxbase::secondsSinceEpoch(year, month, day, hour, minute, second);
}

int32_t datetime_to_seconds32(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<int32_t>(
        static_cast<uint32_t>(datetime_to_seconds(year, month, day, hour, minute, second)));
}

int64_t time_text_to_us(const char *text)
{
    kxbase::CivilTime t;
    if (!kxbase::parseDateTimeText(text, t))
        return 0;
    return kxbase::secondsSinceEpoch(t) * 1000000LL;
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
