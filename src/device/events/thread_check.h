#pragma once

// Hand-overs the thread checker (ThreadSanitizer) cannot see on its own: posted events and queued
// signals travel through Qt's event queues, which live in the uninstrumented Qt library. Before an
// object crosses to another thread this way, its sender marks it (handOverRelease); the event
// delivery hook of kx_receivers.cpp marks every event, and the receiver of every queued call, as
// taken over (handOverAcquire) before the receiver sees it. Outside thread-checked builds these do
// nothing. They add no synchronisation: they only tell the checker of the one Qt already does.
#if defined(__SANITIZE_THREAD__)
#define KX_THREAD_CHECK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KX_THREAD_CHECK 1
#endif
#endif

#ifdef KX_THREAD_CHECK
#include <sanitizer/tsan_interface.h>

#include <mutex>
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

// The arguments of a queued call: Qt copies them inside the emit, after anything the sender could
// mark, and the receiver reads and frees the copies. The sender emits while holding a
// QueuedCallGate::Sending and each receiving slot begins with taken(): in thread-checked builds the
// two share a lock, so the checker sees Qt's copy made before the receiver touches it (and a race
// in a copy constructor itself is still seen); elsewhere both do nothing.
class QueuedCallGate {
public:
    class Sending {
    public:
        explicit Sending(const QueuedCallGate &gate) : m_gate(gate)
        {
#ifdef KX_THREAD_CHECK
            m_gate.m_mutex.lock();
#endif
        }
        ~Sending()
        {
#ifdef KX_THREAD_CHECK
            m_gate.m_mutex.unlock();
#endif
        }
        Sending(const Sending &) = delete;
        Sending &operator=(const Sending &) = delete;

    private:
        const QueuedCallGate &m_gate;
    };

    // Called first in the receiving thread, before the call's arguments are read.
    void taken() const
    {
#ifdef KX_THREAD_CHECK
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
#endif
    }

private:
#ifdef KX_THREAD_CHECK
    mutable std::recursive_mutex m_mutex;
#endif
};

}  // namespace kxthreadcheck
