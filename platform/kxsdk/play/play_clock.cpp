/*
 * Derives media time from an anchor, a pair of media time and wall time, plus the wall time
 * elapsed since, times the speed. Changes of speed or pause first move the anchor to the present,
 * so media time never jumps.
 */
#include "play_clock.h"

#include "play_util.h"

namespace kxplay {

// Needs m_mutex held. Anchored at 1,000,000 us with speed 2, it gives 2,000,000 after half a
// second.
int64_t PlayClock::nowLocked() const
{
    if (!m_anchored)
        return kUnset;
    if (m_paused)
        return m_media;
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - m_wall).count();
    return m_media + int64_t(elapsed * m_speed);
}

int64_t PlayClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return nowLocked();
}

bool PlayClock::anchored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_anchored;
}

void PlayClock::anchor(int64_t mediaUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anchored = true;
    m_media = mediaUs;
    m_wall = Clock::now();
}

// Speed and pause state survive for the next anchor().
void PlayClock::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anchored = false;
}

void PlayClock::setSpeed(double speed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_anchored) {
        m_media = nowLocked();
        m_wall = Clock::now();
    }
    m_speed = speed;
}

double PlayClock::speed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speed;
}

void PlayClock::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (paused == m_paused)
        return;
    // Must run before m_paused changes: pausing freezes the running time, resuming leaves the
    // paused span out.
    if (m_anchored) {
        m_media = nowLocked();
        m_wall = Clock::now();
    }
    m_paused = paused;
}

bool PlayClock::paused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

}  // namespace kxplay
