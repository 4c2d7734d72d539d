#include "decode_pool.h"

#include "direct_put.h"
#include "play_instance.h"
#include "play_util.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <thread>

namespace kxplay {

namespace {

// Longest a picture put by a worker that never runs out of streams waits to be sent.
constexpr std::chrono::milliseconds kLongestBatch{8};

int coresAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return int(std::thread::hardware_concurrency());
    return CPU_COUNT(&set);
}

}  // namespace

DecodePool &DecodePool::instance()
{
    // Never destroyed: a player destroyed by another static's destructor at exit still leaves
    // the pool; the workers wait for work until the process ends.
    static DecodePool *pool = new DecodePool;
    return *pool;
}

DecodePool::DecodePool() = default;

void DecodePool::join(PlayInstance *player)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_workers == 0) {
        // Two at least: a caller's callback that takes long holds up one worker, not all streams.
        m_workers = std::clamp(coresAvailable(), 2, 16);
        m_active = m_workers;
        m_windowStart = Clock::now();
        for (int i = 0; i < m_workers; ++i)
            m_sleepers.push_back(std::make_unique<Sleeper>());
        for (int i = 0; i < m_workers; ++i)
            std::thread(&DecodePool::run, this, i).detach();
    }
    m_members.emplace(player, Slot());
}

void DecodePool::leave(PlayInstance *player)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_members.count(player))
        return;
    m_served.wait(lock, [&] { return !m_members.at(player).serving; });
    if (m_members.at(player).queued)
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), player));
    m_members.erase(player);
}

void DecodePool::schedule(PlayInstance *player)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_members.find(player);
    if (it == m_members.end() || it->second.queued)
        return;
    if (it->second.serving) {
        it->second.again = true;
        return;
    }
    it->second.queued = true;
    m_queue.push_back(player);
    wakeIfNeeded();
}

void DecodePool::wakeIfNeeded()
{
    // A worker already woken takes this stream too once it is done with the one before; the
    // others are woken only while there are more streams waiting than workers on their way,
    // and fewer workers run than the decoding asks for.
    while (!m_asleep.empty() && int(m_queue.size()) > m_waking && m_workers - m_idle + m_waking < m_active) {
        Sleeper &sleeper = *m_sleepers[size_t(m_asleep.back())];
        m_asleep.pop_back();
        ++m_waking;
        sleeper.woken = true;
        sleeper.wake.notify_one();
    }
}

void DecodePool::updateDemand(Clock::time_point start, Clock::time_point end)
{
    // The time the workers spent serving says how many cores the streams keep busy. It is wall
    // time: a worker held up by a loaded machine counts as busy, so such a machine gets more
    // workers, not fewer. Half as many again run as that, two at least: a burst of pictures is
    // still served within a few milliseconds, and a caller's callback that takes long holds up
    // one worker, not all streams.
    m_busy += end - start;
    const Clock::duration window = end - m_windowStart;
    if (window < std::chrono::milliseconds(500))
        return;
    const double busyCores = std::chrono::duration<double>(m_busy) / std::chrono::duration<double>(window);
    int wanted = int(std::ceil(busyCores * 1.5));
    // The workers woken were busy all along: the streams may ask for many more than that.
    if (busyCores > m_active - 0.5)
        wanted = std::max(wanted, m_active * 2);
    m_active = std::clamp(wanted, 2, m_workers);
    m_windowStart = end;
    m_busy = {};
    wakeIfNeeded();
}

void DecodePool::run(int index)
{
    nameThisThread("kxplay");
    Sleeper &self = *m_sleepers[size_t(index)];
    // The pictures put into their windows in a turn go to the X server together, when the
    // worker runs out of streams to serve (or every few milliseconds while it does not).
    DirectPut::Batch batch;
    bool batchOpen = false;
    Clock::time_point batchStart;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            lock.unlock();
            DirectPut::flushBatch();
            batchOpen = false;
            lock.lock();
        }
        ++m_idle;
        while (m_queue.empty()) {
            self.woken = false;
            m_asleep.push_back(index);
            self.wake.wait(lock, [&] { return self.woken; });
            --m_waking;  // woken: no longer on its way
        }
        --m_idle;
        PlayInstance *player = m_queue.front();
        m_queue.pop_front();
        Slot &slot = m_members.at(player);
        slot.queued = false;
        slot.serving = true;
        lock.unlock();
        const Clock::time_point start = Clock::now();
        const bool more = player->serveFed();
        const Clock::time_point end = Clock::now();
        if (!batchOpen) {
            batchOpen = true;
            batchStart = start;
        }
        if (end - batchStart >= kLongestBatch) {
            DirectPut::flushBatch();
            batchOpen = false;
        }
        lock.lock();
        // The member stays while it is served (leave waits), and its slot with it.
        Slot &after = m_members.at(player);
        after.serving = false;
        if (more || after.again) {
            after.queued = true;
            m_queue.push_back(player);
        }
        after.again = false;
        updateDemand(start, end);
        m_served.notify_all();
    }
}

}  // namespace kxplay
