/*
 * Caps the size of libavutil's allocations once per process, even under concurrent calls.
 */
#include "library_limits.h"

#include <mutex>

extern "C" {
#include <libavutil/mem.h>
}

namespace kxmedia {

void boundLibraryAllocations()
{
    static std::once_flag once;
    std::call_once(once, [] { av_max_alloc(kMaxLibraryAllocation); });
}

}  // namespace kxmedia
