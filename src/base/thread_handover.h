#pragma once

// Hand-overs the thread checker (ThreadSanitizer) cannot see on its own: work queued to another
// thread through Qt's event queues, which live in the uninstrumented Qt library. Before an object
// crosses to another thread this way, its sender marks it (handOverRelease, with the receiving
// object as the tag for a queued call); the event delivery hook of device/events/kx_receivers.cpp
// marks every event, and the receiver of every queued call, as taken over (handOverAcquire) before
// the receiver sees it. Outside thread-checked builds these do nothing. They add no
// synchronisation: they only tell the checker of the one Qt already does. Standard library only, so
// every layer (the player's included) marks its queued work the same way.
#if defined(__SANITIZE_THREAD__)
#define KX_THREAD_CHECK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KX_THREAD_CHECK 1
#endif
#endif

#ifdef KX_THREAD_CHECK
#include <sanitizer/tsan_interface.h>
#endif

namespace kxthreadcheck {

inline void handOverRelease(const void *tag)
{
#ifdef KX_THREAD_CHECK
    __tsan_release(const_cast<void *>(tag));
#else
    (void)tag;
#endif
}

inline void handOverAcquire(const void *tag)
{
#ifdef KX_THREAD_CHECK
    __tsan_acquire(const_cast<void *>(tag));
#else
    (void)tag;
#endif
}

}  // namespace kxthreadcheck
