#pragma once

#include <cstddef>

namespace kxmedia {

// The most one allocation of the media libraries may take. Far above what a stream or a file we
// play needs (an 8K picture is 50 MiB; a day of 30 fps video indexes in 62 MiB), far below what the
// counts of a crafted file can ask for: an MP4 fragment of 3 KB that claims 84 million samples had
// the demuxer hold 2.7 GB. A larger request fails, and the file or stream with it.
constexpr size_t kMaxLibraryAllocation = size_t(128) << 20;

// Puts that bound on the media libraries' allocations, for the whole process. Called before the
// first file or stream from outside is opened or decoded; calling it again does nothing.
void boundLibraryAllocations();

}  // namespace kxmedia
