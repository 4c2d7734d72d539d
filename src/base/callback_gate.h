// Lets a library's callbacks into their owner run only while the owner is open, and lets the
// owner's stop wait for the ones under way without holding any lock while they run: a stop that
// returns guarantees no callback runs any more. A callback that stops its own owner does not wait
// for itself.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kxbase {

// Lets callbacks run only while the gate is open; closing waits for the ones under way.
class CallbackGate {
public:
    void open();
    // Closes and waits until no callback runs, except one running on the calling thread.
    void close();
    bool enter();
    void leave();
    // True when the calling thread is inside a callback of this gate.
    bool insideOnThisThread() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
    int m_inFlight = 0;
    std::vector<std::thread::id> m_threads;
};

// A callback a caller registered, with the context it is handed back as its last argument. Its
// owner copies it out under its own lock and calls the copy outside that lock.
template <class Fn>
struct RegisteredCallback {
    Fn fn = nullptr;
    void *context = nullptr;

    explicit operator bool() const { return fn != nullptr; }
    // Calls it, when there is one.
    template <class... Args>
    void operator()(Args... args) const
    {
        if (fn)
            fn(args..., context);
    }
    // Calls it through its owner's gate: not once the gate is closed.
    template <class... Args>
    void through(CallbackGate &gate, Args... args) const
    {
        if (fn && gate.enter()) {
            fn(args..., context);
            gate.leave();
        }
    }
};

}  // namespace kxbase
