// Little-endian reads and writes of record bytes. Device records, SDK messages and the record
// file all store their numbers least significant byte first; these read them on any host and
// without unaligned access.
#pragma once

#include <cstdint>

namespace kxbase {

inline uint16_t readLe16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t readLe32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline int32_t readLeS32(const uint8_t *p)
{
    return int32_t(readLe32(p));
}

inline uint64_t readLe64(const uint8_t *p)
{
    return uint64_t(readLe32(p)) | (uint64_t(readLe32(p + 4)) << 32);
}

inline void writeLe16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void writeLe32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline void writeLe64(uint8_t *p, uint64_t v)
{
    writeLe32(p, uint32_t(v));
    writeLe32(p + 4, uint32_t(v >> 32));
}

}  // namespace kxbase
