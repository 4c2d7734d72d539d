#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace kxplay {

// Media time of a playback: advances with the wall clock times the speed, unless paused.
class PlayClock {
public:
    static constexpr int64_t kUnset = INT64_MIN;
    int64_t now() const;
    bool anchored() const;
    void anchor(int64_t mediaUs);
    void reset();
    void setSpeed(double speed);
    double speed() const;
    void setPaused(bool paused);
    bool paused() const;

private:
    int64_t nowLocked() const;
    mutable std::mutex m_mutex;
    bool m_anchored = false;
    int64_t m_media = 0;
    std::chrono::steady_clock::time_point m_wall;
    double m_speed = 1.0;
    bool m_paused = false;
};

}  // namespace kxplay
