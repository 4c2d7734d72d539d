// The device information record (1232 bytes, from KXNetGetDevInfo) and the channel information
// record (312 bytes per channel, from the channel status message) turned into JSON objects with
// the device's own key names. Pure functions over bytes: absent bytes read as zero.
#pragma once

#include "base/byte_order.h"

#include <json/json.h>

#include <array>

#include <cstddef>
#include <cstdint>

namespace kxwrap {

constexpr size_t kDeviceInfoRecordSize = 1232;
constexpr size_t kChannelInfoSize = 304;  // the part of a channel record after its first 8 bytes

// record may be shorter than 1232 bytes (or null): the missing bytes read as zero.
Json::Value deviceInfoJson(const unsigned char *record, size_t length);
// The 304 bytes after a channel record's first 8 bytes.
Json::Value channelInfoJson(const unsigned char *record, size_t length);

// Fields of the device information the wrapper's own code reads.
int deviceInfoDeviceType(const unsigned char *record);            // bits 40..43 of the 64-bit type
int deviceInfoChannelCount(const unsigned char *record);          // byte 166
int deviceInfoAnalogChannelCount(const unsigned char *record);    // byte 245
bool deviceInfoIntelligentAnalysis(const unsigned char *record);  // byte 230 bit 6
bool deviceInfoGetAlarmChns(const unsigned char *record);         // byte 247 bit 2
uint32_t deviceInfoPageControl(const unsigned char *record);      // 32 bits at 416
int deviceInfoPtzVersion(const unsigned char *record);            // byte 452

// Little-endian reads that answer 0 beyond the given length.
struct byte_view {
    const unsigned char *data = nullptr;
    size_t size = 0;

    byte_view() = default;
    byte_view(const unsigned char *d, size_t n) : data(d), size(d ? n : 0) {}
    uint8_t u8(size_t off) const { return off < size ? data[off] : 0; }
    int8_t i8(size_t off) const { return static_cast<int8_t>(u8(off)); }
    uint16_t u16(size_t off) const { return kxbase::readLe16(bytes<2>(off).data()); }
    uint32_t u32(size_t off) const { return kxbase::readLe32(bytes<4>(off).data()); }
    int32_t i32(size_t off) const { return static_cast<int32_t>(u32(off)); }
    uint64_t u64(size_t off) const { return uint64_t(u32(off)) | (uint64_t(u32(off + 4)) << 32); }
    // Zero-terminated text of at most width bytes, never past the end.
    std::string text(size_t off, size_t width) const;

private:
    // N bytes from off, zero where the data ends.
    template <size_t N>
    std::array<uint8_t, N> bytes(size_t off) const
    {
        std::array<uint8_t, N> out{};
        for (size_t i = 0; i < N; ++i)
            out[i] = u8(off + i);
        return out;
    }
};

}  // namespace kxwrap
