#pragma once

// A few player threads shared by the live streams while many play. A stream with frames to
// decode is queued once; a worker takes it, decodes its frames in order and moves on to the
// next stream waiting, so one wake-up serves the pictures of several streams that arrive close
// together, back to back. One stream is served by one worker at a time, so its pictures keep
// their order. Workers are as many as the cores the process may run on (at least two) and
// live until the process ends; only as many as the decoding asks for are woken (see
// `updateDemand`): fewer workers each serve more pictures per wake-up.
//
// Lock order: a player's own mutex may be held while joining; the pool's mutex is never held
// while a player is served or its mutex taken.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kxplay {

class PlayInstance;

class DecodePool {
public:
    static DecodePool &instance();

    // Makes `player` a stream the workers serve.
    void join(PlayInstance *player);
    // Ends serving `player`: takes it out of the queue and waits while a worker serves it. Not
    // called on a worker serving `player` (callbacks may not stop their own player).
    void leave(PlayInstance *player);
    // `player` has frames ready to decode: queued unless queued or being served already (a
    // worker serving it takes it up again when done). Ignored for a player not joined.
    void schedule(PlayInstance *player);

    int workers() const { return m_workers; }
    // Workers woken at most, as the decoding asks for.
    int activeWorkers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_active;
    }

private:
    using Clock = std::chrono::steady_clock;

    DecodePool();
    void run(int index);
    // Under the mutex: wakes a worker while streams wait that the workers on their way will not
    // take and fewer than `m_active` run.
    void wakeIfNeeded();
    // Under the mutex: adds a serving's time and, every half second, sets `m_active`.
    void updateDemand(Clock::time_point start, Clock::time_point end);

    struct Slot {
        bool queued = false;
        bool serving = false;
        bool again = false;  // scheduled while being served
    };

    // A worker's own wake-up: the one idle the shortest time is woken first (its caches and
    // its core are the warmest), so few threads serve the streams while few are needed.
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Sleeper>> m_sleepers;  // by worker
    std::vector<int> m_asleep;                         // idle workers not woken, the latest last
    std::condition_variable m_served;                  // a worker is done with a stream
    std::deque<PlayInstance *> m_queue;
    std::unordered_map<PlayInstance *, Slot> m_members;
    int m_workers = 0;  // started with the first member
    int m_idle = 0;     // workers waiting for a stream
    int m_waking = 0;   // of those, woken and not yet running
    int m_active = 0;   // workers woken at most
    Clock::time_point m_windowStart;
    Clock::duration m_busy{};  // time spent serving since m_windowStart
};

}  // namespace kxplay
