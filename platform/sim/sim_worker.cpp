#include "sim_worker.h"

#include <pthread.h>

#include <algorithm>

namespace kxsim {

struct Worker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::multimap<Clock::time_point, Task> tasks;
    bool stopping = false;
    // A thread serves the queue. The thread of an earlier turn that ended idle stays in `thread`
    // until the next start or the stop joins it (it has returned by then, or returns at once).
    bool running = false;
    std::thread thread;
    std::thread::id threadId;
    std::string name;
};

namespace {

void serve(const std::shared_ptr<Worker::State> &state);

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
    std::thread ended;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->stopping)
            return;
        m_state->tasks.emplace(when, std::move(task));
        if (m_state->running) {
            m_state->wake.notify_one();
            return;
        }
        ended = std::move(m_state->thread);
        m_state->running = true;
        std::shared_ptr<State> state = m_state;
        m_state->thread = std::thread([state] { serve(state); });
        m_state->threadId = m_state->thread.get_id();
    }
    if (ended.joinable())
        ended.join();
}

void Worker::stop()
{
    std::multimap<Clock::time_point, Task> dropped;
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        dropped.swap(m_state->tasks);
        thread = std::move(m_state->thread);
        m_state->wake.notify_one();
    }
    dropped.clear();
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

bool Worker::isCurrentThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running && m_state->threadId == std::this_thread::get_id();
}

bool Worker::hasThread() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running;
}

// A worker with nothing queued for this long lets its thread end; the next task starts another. A
// simulated world of thousands of connections that failed or wait keeps no thread for each.
std::atomic<int> &Worker::idleEndMs()
{
    static std::atomic<int> ms{2000};
    return ms;
}

bool Worker::stopping() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->stopping;
}

namespace {

void serve(const std::shared_ptr<Worker::State> &state)
{
    // The name is set once, before any thread starts.
    pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->stopping) {
        if (state->tasks.empty()) {
            const auto idle = std::chrono::milliseconds(std::max(1, Worker::idleEndMs().load()));
            if (state->wake.wait_for(lock, idle) == std::cv_status::timeout && state->tasks.empty() &&
                !state->stopping) {
                state->running = false;
                return;
            }
            continue;
        }
        auto first = state->tasks.begin();
        if (first->first > Worker::Clock::now()) {
            // A copy: stop() may free the task's node while this thread waits.
            const Worker::Clock::time_point when = first->first;
            state->wake.wait_until(lock, when);
            continue;
        }
        Worker::Task task = std::move(first->second);
        state->tasks.erase(first);
        lock.unlock();
        task();
        task = nullptr;  // captured objects die on this thread, before the next check
        lock.lock();
    }
    state->tasks.clear();
    state->running = false;
}

}  // namespace

}  // namespace kxsim
