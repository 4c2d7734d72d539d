// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kxbase {

// Characters the encoding of n bytes takes: 4 * ceil(n / 3).
constexpr size_t base64Length(size_t n)
{
    return (n + 2) / 3 * 4;
}

// Writes base64Length(n) characters to out (no NUL); answers their number.
size_t base64Encode(const uint8_t *in, size_t n, char *out);
std::string base64Encode(const uint8_t *in, size_t n);

// The value of one alphabet character, -1 for any other character ("=" included).
int base64Value(unsigned char c);

// Strict decoding: the whole text is groups of four alphabet characters, "=" only as the last one
// or two characters of the last group. False for anything else (out is then empty).
bool base64Decode(const char *text, size_t length, std::vector<uint8_t> &out);

// Tolerant decoding of text from a page or a mail-like source: reads at most length bytes or up to
// the first zero byte, skips every byte outside the alphabet (line breaks, blanks, bytes >= 128),
// accepts a missing or doubled "=" and keeps the bytes of an incomplete last group. Only an "="
// right after the first character of a group (not followed by a second "=") fails; the answer is
// then empty and ok false.
std::string base64DecodeTolerant(const char *text, size_t length, bool *ok = nullptr);

}  // namespace kxbase
