#pragma once

// A queue of the simulated libraries: runs posted tasks in time order, one at a time. All callbacks
// of one connection or stream run on its worker, so stopping the worker is what makes a library stop
// synchronous: once stop() returns, no task of the worker runs and none will. A worker owns no
// thread: its due tasks run on the threads of one pool that every worker shares (at most
// maxThreads(), 32; a pool thread with nothing to do ends after idleEndMs()), so thousands of
// connections that wait or retry keep a bounded number of threads, not one each.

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
    // Whether a task of the worker runs or is due now (a pool thread serves it or is about to).
    bool hasThread() const;
    // How long a pool thread with nothing to do waits before it ends (2 s); tests shorten it.
    static std::atomic<int> &idleEndMs();
    // The most threads the pool runs at once (32); tests change it.
    static std::atomic<int> &maxThreads();
    // The pool's threads now.
    static int poolThreads();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace kxsim
