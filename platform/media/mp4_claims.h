#pragma once

// What an MP4 (ISO base media) file as a whole may make the demuxer hold. libavformat keeps an
// index entry (and its composition offset) for every sample the file's tables and fragments claim,
// and a record for every fragment, for as long as the file is open; the per-allocation bound
// (library_limits.h) caps each array, not their sum, and a fragment that claims millions of
// samples costs a few bytes of the file. So the file's boxes are read first, their claims added up
// (samples, table entries, fragments) at what each costs the demuxer, and a file that would
// make it hold more than kMaxMp4IndexBytes is refused before libavformat opens it.

#include <QString>

#include <cstdint>

namespace kxmedia {

constexpr int64_t kMaxMp4IndexBytes = int64_t(80) << 20;

// What the demuxer holds for one claim (the index entry, its composition offset and the
// allocations' slack; a fragment's index record and its stream record).
constexpr int64_t kMp4SampleCost = 40;
constexpr int64_t kMp4EntryCost = 16;
constexpr int64_t kMp4FragmentCost = 128;

struct Mp4Claims {
    bool isMp4 = false;  // the file reads as an ISO base media file
    int64_t samples = 0;
    int64_t entries = 0;
    int64_t fragments = 0;
    int64_t bytes() const
    {
        return samples * kMp4SampleCost + entries * kMp4EntryCost + fragments * kMp4FragmentCost;
    }
};

// Reads the boxes of the file (headers and counts only, each read bounded) and adds up what they
// claim; stops early once the claims pass `stopAtBytes`. A file that cannot be read claims nothing.
// `asMp4`: the demuxer takes the file as MP4 whatever its first box (it reads past boxes it does
// not know), so its boxes are read from the start; otherwise only a file whose first box is one of
// the format's own is.
Mp4Claims mp4Claims(const QString &path, int64_t stopAtBytes = kMaxMp4IndexBytes, bool asMp4 = false);

}  // namespace kxmedia
