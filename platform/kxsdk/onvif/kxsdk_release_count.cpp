/*
 * Counts release calls per library in process-wide atomics; the enum's value is the index and must
 * stay below 3.
 */
#include "kxsdk_release_count.h"

#include <atomic>

namespace {
std::atomic<int> g_counts[3];
}  // namespace

int kxsdkReleaseCount(KxSdkLibrary library)
{
    return g_counts[static_cast<int>(library)].load();
}

void kxsdkCountRelease(KxSdkLibrary library)
{
    ++g_counts[static_cast<int>(library)];
}

void kxsdkResetReleaseCounts()
{
    for (auto &c : g_counts)
        c = 0;
}
