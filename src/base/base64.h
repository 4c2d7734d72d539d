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

}  // namespace kxbase
