#pragma once

// The frame unit that our network layer delivers and our player layer accepts
// (KXNet frame callbacks -> KXPlayInputNetFrame), and that .lf/.rf files store.
// One frame = KxFrameHeader followed by `payloadSize` bytes (H.264/H.265 Annex B or audio: G.711
// A-law/u-law bytes, 16-bit little-endian PCM, AAC LC frames each with its ADTS header, or G.726
// at 32 kbit/s: four bits a sample, the earlier sample in the high half of each byte).

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kxmedia {

constexpr uint32_t kFrameMagic = 0x5246584BU;  // "KXFR" little-endian

enum class Codec : uint8_t { H264 = 0, H265 = 1, G711A = 2, G711U = 3, Pcm16 = 4, Aac = 5, G726 = 6 };
enum class FrameKind : uint8_t { Key = 1, Delta = 2, Audio = 3 };

#pragma pack(push, 1)
struct KxFrameHeader {
    uint32_t magic;   // kFrameMagic
    uint8_t version;  // 1
    Codec codec;
    FrameKind kind;
    uint8_t fps;           // nominal frame rate of the stream
    uint16_t width;        // 0 for audio
    uint16_t height;       // 0 for audio
    int64_t timestampMs;   // wall-clock time of the frame, ms since the Unix epoch (UTC)
    uint32_t sequence;     // running number within the stream
    uint32_t payloadSize;  // bytes following the header
    uint32_t audioRate;    // audio: sample rate in Hz (0 read as 8000); video: 0
};
#pragma pack(pop)
static_assert(sizeof(KxFrameHeader) == 32, "frame header layout");
static_assert(offsetof(KxFrameHeader, timestampMs) == 12, "frame header layout");
static_assert(offsetof(KxFrameHeader, payloadSize) == 24, "frame header layout");

// Times read from a file or a peer are bounded before they are turned into finer units, added or
// subtracted, so that no such step can overflow: about 73 million years either side of 1970.
constexpr int64_t kMaxFrameTimeMs = INT64_MAX / 4000;
constexpr int64_t kMaxFrameTimeUs = kMaxFrameTimeMs * 1000;

// A stored frame time (ms) in microseconds.
inline int64_t frameTimeUs(int64_t ms)
{
    return std::clamp(ms, -kMaxFrameTimeMs, kMaxFrameTimeMs) * 1000;
}
// A time in microseconds from a file or a caller, bounded like frameTimeUs.
inline int64_t boundedTimeUs(int64_t us)
{
    return std::clamp(us, -kMaxFrameTimeUs, kMaxFrameTimeUs);
}

// Checks a buffer holds exactly one well-formed frame; never reads past `length`.
inline bool isValidFrame(const void *data, size_t length)
{
    if (!data || length < sizeof(KxFrameHeader))
        return false;
    KxFrameHeader h;
    __builtin_memcpy(&h, data, sizeof h);
    return h.magic == kFrameMagic && h.version == 1 &&
           size_t(h.payloadSize) == length - sizeof(KxFrameHeader);
}

}  // namespace kxmedia
