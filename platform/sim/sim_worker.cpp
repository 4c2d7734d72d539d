#include "sim_worker.h"

#include <pthread.h>

#include <algorithm>
#include <deque>
#include <utility>

namespace kxsim {

namespace pool_detail {

struct PoolEntry {
    std::weak_ptr<Worker::State> state;
    Worker::Clock::time_point when;
};
using PoolTimers = std::multimap<Worker::Clock::time_point, PoolEntry>;

}  // namespace pool_detail

using pool_detail::PoolEntry;
using pool_detail::PoolTimers;

struct Worker::State {
    std::mutex mutex;
    std::condition_variable done;
    std::multimap<Clock::time_point, Task> tasks;
    bool stopping = false;
    // A pool thread runs one of its tasks now (on threadId).
    bool running = false;
    std::thread::id threadId;
    // When the pool is to look at the worker again (its first task's time, as handed to the pool);
    // an entry of the pool for another time is an old one and is passed over. Max: none.
    Clock::time_point wakeAt = Clock::time_point::max();
    std::string name;
    // The worker's one entry in the pool's timers (under the pool's lock).
    bool inPool = false;
    PoolTimers::iterator poolEntry;
};

namespace {

// The threads that run every worker's tasks. A worker is only a queue: it takes a thread of the pool
// while one of its tasks runs, so a world of thousands of connections that wait (a login retried
// every 50 ms, a stream's next frame) or failed keeps no thread for each. The pool grows while work
// is due and no thread is free, up to its bound, and a thread that found nothing to do for the idle
// time ends (one stays while timers wait).
class Pool {
public:
    static Pool &instance()
    {
        // Never destroyed: its detached threads may still wait on it while the process ends.
        static Pool *pool = new Pool;
        return *pool;
    }

    void wake(const std::shared_ptr<Worker::State> &state, Worker::Clock::time_point when)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        forgetLocked(state.get());
        const bool earliest = m_timers.empty() || when < m_timers.begin()->first;
        state->poolEntry = m_timers.emplace(when, PoolEntry{state, when});
        state->inPool = true;
        kick(earliest);
    }

    // A stopped worker's entry goes at once (a wait of a minute would keep a thread that long).
    void forget(Worker::State *state)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        forgetLocked(state);
    }

    int threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

    std::atomic<int> maxThreads{kDefaultMaxThreads};
    static constexpr int kDefaultMaxThreads = 32;

private:
    void forgetLocked(Worker::State *state)
    {
        if (!state->inPool)
            return;
        m_timers.erase(state->poolEntry);
        state->inPool = false;
    }

    // Under m_mutex: one thread waits for the first entry's time (the timer waiter), the others
    // idle. Wakes the waiter when it has to look again, else makes one: an idle thread, or a new
    // one while the pool is below its bound (else a busy thread looks when its task returns).
    void kick(bool waiterMustLook)
    {
        if (m_timers.empty())
            return;
        if (m_timerWaiter) {
            if (waiterMustLook)
                m_timerWake.notify_one();
            return;
        }
        if (m_idle > 0) {
            m_wake.notify_one();
            return;
        }
        if (m_threads >= std::max(1, maxThreads.load()))
            return;
        ++m_threads;
        std::thread([this] { serve(); }).detach();
    }

    void serve()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            const auto now = Worker::Clock::now();
            if (!m_timers.empty() && m_timers.begin()->first <= now) {
                PoolEntry entry = std::move(m_timers.begin()->second);
                m_timers.erase(m_timers.begin());
                if (std::shared_ptr<Worker::State> state = entry.state.lock())
                    state->inPool = false;
                kick(!m_timers.empty() && m_timers.begin()->first <= now);
                lock.unlock();
                if (std::shared_ptr<Worker::State> state = entry.state.lock())
                    runOne(state, entry.when);
                lock.lock();
                continue;
            }
            if (!m_timers.empty() && !m_timerWaiter) {
                m_timerWaiter = true;
                const Worker::Clock::time_point first = m_timers.begin()->first;
                m_timerWake.wait_until(lock, first);
                m_timerWaiter = false;
                continue;
            }
            ++m_idle;
            const auto idle = std::chrono::milliseconds(std::max(1, Worker::idleEndMs().load()));
            const bool timedOut = m_wake.wait_for(lock, idle) == std::cv_status::timeout;
            --m_idle;
            // Nothing came for the idle time, and another thread waits for what is queued.
            if (timedOut && (m_timers.empty() || m_timerWaiter) &&
                (m_timers.empty() || m_timers.begin()->first > Worker::Clock::now())) {
                --m_threads;
                return;
            }
        }
    }

    void runOne(const std::shared_ptr<Worker::State> &state, Worker::Clock::time_point when)
    {
        std::unique_lock<std::mutex> lock(state->mutex);
        // An old entry, a worker whose task runs on another thread (which hands it back when it
        // returns) or one that stopped.
        if (state->wakeAt != when || state->running || state->stopping)
            return;
        state->wakeAt = Worker::Clock::time_point::max();
        if (state->tasks.empty())
            return;
        auto first = state->tasks.begin();
        if (first->first > Worker::Clock::now()) {
            state->wakeAt = first->first;
            lock.unlock();
            wake(state, state->wakeAt);
            return;
        }
        Worker::Task task = std::move(first->second);
        state->tasks.erase(first);
        state->running = true;
        state->threadId = std::this_thread::get_id();
        const std::string name = state->name;
        lock.unlock();
        thread_local std::string threadName;
        if (threadName != name) {
            threadName = name;
            pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        }
        task();
        task = nullptr;  // captured objects die on this thread, before the worker is handed back
        lock.lock();
        state->running = false;
        state->threadId = std::thread::id();
        state->done.notify_all();
        if (state->stopping || state->tasks.empty())
            return;
        state->wakeAt = state->tasks.begin()->first;
        const Worker::Clock::time_point next = state->wakeAt;
        lock.unlock();
        wake(state, next);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_timerWake;
    bool m_timerWaiter = false;
    PoolTimers m_timers;
    int m_threads = 0;
    int m_idle = 0;
};

}  // namespace

Worker::Worker(std::string name) : m_state(std::make_shared<State>())
{
    m_state->name = std::move(name);
}

Worker::~Worker()
{
    stop();
}

void Worker::post(Task task, int delayMs)
{
    postAt(Clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs), std::move(task));
}

void Worker::postAt(Clock::time_point when, Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stopping)
            return;
        m_state->tasks.emplace(when, std::move(task));
        // A running task hands the worker back to the pool when it returns.
        if (m_state->running || when >= m_state->wakeAt)
            return;
        m_state->wakeAt = when;
    }
    Pool::instance().wake(m_state, when);
}

void Worker::stop()
{
    std::multimap<Clock::time_point, Task> dropped;
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        dropped.swap(m_state->tasks);
        m_state->wakeAt = Clock::time_point::max();
        // From the running task itself: the worker is done as soon as it returns.
        if (m_state->threadId != std::this_thread::get_id())
            m_state->done.wait(lock, [this] { return !m_state->running; });
    }
    Pool::instance().forget(m_state.get());
    dropped.clear();
}

bool Worker::isCurrentThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running && m_state->threadId == std::this_thread::get_id();
}

bool Worker::hasThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running ||
           (!m_state->stopping && !m_state->tasks.empty() && m_state->tasks.begin()->first <= Clock::now());
}

// A pool thread with nothing to do for this long ends; work due later starts another.
std::atomic<int> &Worker::idleEndMs()
{
    static std::atomic<int> ms{2000};
    return ms;
}

std::atomic<int> &Worker::maxThreads()
{
    return Pool::instance().maxThreads;
}

int Worker::poolThreads()
{
    return Pool::instance().threads();
}

bool Worker::stopping() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->stopping;
}

}  // namespace kxsim
