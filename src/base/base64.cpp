#include "base/base64.h"

namespace kxbase {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

size_t base64Encode(const uint8_t *in, size_t n, char *out)
{
    size_t o = 0;
    for (size_t i = 0; i < n; i += 3) {
        const size_t left = n - i;
        const uint32_t v = (uint32_t(in[i]) << 16) | (left > 1 ? uint32_t(in[i + 1]) << 8 : 0u) |
                           (left > 2 ? uint32_t(in[i + 2]) : 0u);
        out[o++] = kAlphabet[(v >> 18) & 63];
        out[o++] = kAlphabet[(v >> 12) & 63];
        out[o++] = left > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out[o++] = left > 2 ? kAlphabet[v & 63] : '=';
    }
    return o;
}

std::string base64Encode(const uint8_t *in, size_t n)
{
    std::string out(base64Length(n), '\0');
    if (n > 0)
        base64Encode(in, n, &out[0]);
    return out;
}

int base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool base64Decode(const char *text, size_t length, std::vector<uint8_t> &out)
{
    out.clear();
    if (!text || length % 4 != 0)
        return false;
    out.reserve(length / 4 * 3);
    for (size_t i = 0; i < length; i += 4) {
        const auto *g = reinterpret_cast<const unsigned char *>(text + i);
        const bool last = i + 4 == length;
        const int pad = last ? (g[3] == '=' ? (g[2] == '=' ? 2 : 1) : 0) : 0;
        int v[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4 - pad; ++k) {
            v[k] = base64Value(g[k]);
            if (v[k] < 0) {
                out.clear();
                return false;
            }
        }
        const uint32_t bits =
            (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out.push_back(uint8_t(bits >> 16));
        if (pad < 2)
            out.push_back(uint8_t(bits >> 8));
        if (pad < 1)
            out.push_back(uint8_t(bits));
    }
    return true;
}

std::string base64DecodeTolerant(const char *text, size_t length, bool *ok)
{
    if (ok)
        *ok = true;
    std::string out;
    if (!text)
        return out;
    int position = 0;
    int previous = 0;
    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            if (i + 1 < length && text[i + 1] == '=') {
                ++i;
                continue;
            }
            if (position == 1) {
                if (ok)
                    *ok = false;
                return std::string();
            }
            continue;
        }
        const int v = base64Value(c);
        if (v < 0)
            continue;
        switch (position) {
            case 1:
                out.push_back(char((previous << 2) | (v >> 4)));
                break;
            case 2:
                out.push_back(char(((previous << 4) | (v >> 2)) & 0xFF));
                break;
            case 3:
                out.push_back(char(((previous << 6) | v) & 0xFF));
                break;
            default:
                break;
        }
        previous = v;
        position = (position + 1) % 4;
    }
    return out;
}

}  // namespace kxbase
