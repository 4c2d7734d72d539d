// Small helpers shared by the wrapper's session and job classes: the per-object lock, the JSON
// reader and writer every entry point uses, and the time and text conversions of several jobs.
// Standard library and jsoncpp only, so the message translators built on it also run in the fuzzer.
#pragma once

#include <json/json.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace kxwrap {

// The session and job locks: a plain mutex. They guard a few fields for a few instructions; no
// caller's callback ever runs while one is held (reports pass through the job's callback gate), so
// a callback that calls back into the wrapper never meets its own lock and nothing needs to
// re-enter one. The spin count is kept in the constructor's signature only.
class critical_section {
public:
    explicit critical_section(int spinCount = 1500) { (void)spinCount; }
    critical_section(const critical_section &) = delete;
    critical_section &operator=(const critical_section &) = delete;

    void lock() { m_mutex.lock(); }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

using scoped_lock = std::lock_guard<critical_section>;

// Parses a request text with the reader's default settings. A null text is unreadable.
bool parse_json(const char *text, Json::Value &out);
// keepComments false reads the same values but leaves out any comments, so that they are not
// written again when the value is.
bool parse_json(const std::string &text, Json::Value &out, bool keepComments = true);

// Writes a value with the stream writer's default settings (tab indentation, sorted keys).
std::string write_json(const Json::Value &value);

// Reads a key as the wrapper does everywhere: a missing key or a value of another type reads as
// 0, false or the empty text instead of throwing.
int json_int(const Json::Value &obj, const char *key);
unsigned json_uint(const Json::Value &obj, const char *key);
bool json_bool(const Json::Value &obj, const char *key);
double json_double(const Json::Value &obj, const char *key);
std::string json_text(const Json::Value &obj, const char *key);
bool json_has(const Json::Value &obj, const char *key);

// Standard Base64 (RFC 4648, "=" padding, no line breaks) of n bytes into out, which must hold
// 4 * ceil(n / 3) characters. Answers the number of characters written; writes no NUL.
int base64_encode(const unsigned char *in, int n, char *out);

// Seconds since 1970-01-01 00:00:00 of a date and time taken as UTC.
int64_t datetime_to_seconds(int year, int month, int day, int hour, int minute, int second);
int32_t datetime_to_seconds32(int year, int month, int day, int hour, int minute, int second);

// Microseconds since 1970-01-01 00:00:00 UTC of a "Y-M-D h:m:s" text; 0 when it does not parse or
// a field is out of range. Counted in 64 bits, so times after 2038-01-19 03:14:07 stay correct.
// The wrapper's names for the helpers of base/base64.h and base/date_time.h.
int64_t time_text_to_us(const char *text);

// Strict dotted IPv4 text (four decimal numbers of at most 255, single dots) into four bytes in
// the order written. Answers false and leaves out zeroed for anything else.
bool parse_ipv4(const std::string &text, unsigned char out[4]);

// Copies a text into a fixed field of a zero-filled record: at most width bytes, no terminator
// when the text fills the field.
void copy_text_field(char *field, size_t width, const std::string &text);

// Reads a zero-terminated text of at most width bytes from a record field.
std::string read_text_field(const unsigned char *field, size_t width);

}  // namespace kxwrap
