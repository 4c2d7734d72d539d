#pragma once

// The hand-over marks of every layer (base/thread_handover.h), and the gate of a queued call's
// arguments.
#include "base/thread_handover.h"

#ifdef KX_THREAD_CHECK
#include <mutex>
#endif

namespace kxthreadcheck {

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
