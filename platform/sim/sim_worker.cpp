#include "sim_worker.h"

#include <pthread.h>

namespace kxsim {

struct Worker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::multimap<Clock::time_point, Task> tasks;
    bool stopping = false;
    std::thread::id threadId;
};

Worker::Worker(std::string name) : m_state(std::make_shared<State>())
{
    std::shared_ptr<State> state = m_state;
    m_thread = std::thread([state, name] {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        std::unique_lock<std::mutex> lock(state->mutex);
        while (!state->stopping) {
            if (state->tasks.empty()) {
                state->wake.wait(lock);
                continue;
            }
            auto first = state->tasks.begin();
            if (first->first > Clock::now()) {
                // A copy: stop() may free the task's node while this thread waits.
                const Clock::time_point when = first->first;
                state->wake.wait_until(lock, when);
                continue;
            }
            Task task = std::move(first->second);
            state->tasks.erase(first);
            lock.unlock();
            task();
            task = nullptr;  // captured objects die on this thread, before the next check
            lock.lock();
        }
        state->tasks.clear();
    });
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->threadId = m_thread.get_id();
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
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->stopping)
        return;
    m_state->tasks.emplace(when, std::move(task));
    m_state->wake.notify_one();
}

void Worker::stop()
{
    std::multimap<Clock::time_point, Task> dropped;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        dropped.swap(m_state->tasks);
        m_state->wake.notify_one();
    }
    dropped.clear();
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

bool Worker::isCurrentThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

bool Worker::stopping() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->stopping;
}

}  // namespace kxsim
