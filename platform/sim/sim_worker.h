#pragma once

// A thread of the simulated libraries: runs posted tasks in time order. All callbacks of one
// connection or stream run on its worker, so stopping the worker is what makes a library stop
// synchronous: once stop() returns, no task of the worker runs and none will. The thread starts with
// the first task and ends after a while with nothing queued; the next task starts a new one (tasks
// of one worker never run at the same time).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kxsim {

class Worker {
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;

    explicit Worker(std::string name);
    ~Worker();
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // Queues a task to run after delayMs; ignored once the worker is stopping.
    void post(Task task, int delayMs = 0);
    void postAt(Clock::time_point when, Task task);
    // Drops every queued task and ends the thread. Waits for a running task unless called from
    // that task itself (then the thread ends as soon as the task returns).
    void stop();
    bool isCurrentThread() const;
    bool stopping() const;
    // Whether a thread serves the worker now.
    bool hasThread() const;
    // How long a thread with nothing queued waits before it ends (2 s); tests shorten it.
    static std::atomic<int> &idleEndMs();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace kxsim
