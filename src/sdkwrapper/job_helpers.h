// Small readers shared by the record search, download, upgrade, face and remote-test jobs: channel
// lists, SDK date-times and little-endian numbers inside device records.
#pragma once

#include <kxnet.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kxjobs {

// Channel numbers separated by single blanks ("0 5 33"). False for an empty text, an empty piece,
// a piece that is not a plain number, or a number above maxChannel: stray text never becomes a
// channel.
bool parseChannelList(const std::string &text, int maxChannel, std::vector<int> &out);

// "%d-%d-%d %d:%d:%d" into the SDK's date-time; false when it does not parse or a field is out of
// range.
bool parseRecordTime(const std::string &text, KXNetDateTime &out);

inline uint32_t readU32(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline int32_t readS32(const unsigned char *p)
{
    return int32_t(readU32(p));
}

inline void writeU32(unsigned char *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace kxjobs
