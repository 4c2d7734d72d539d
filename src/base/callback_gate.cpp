#include "base/callback_gate.h"

#include <algorithm>

namespace kxbase {

void CallbackGate::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
}

void CallbackGate::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_open = false;
    const auto self = std::this_thread::get_id();
    m_cv.wait(lock, [&] { return m_inFlight == int(std::count(m_threads.begin(), m_threads.end(), self)); });
}

bool CallbackGate::enter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return false;
    ++m_inFlight;
    m_threads.push_back(std::this_thread::get_id());
    return true;
}

void CallbackGate::leave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_inFlight;
    auto it = std::find(m_threads.begin(), m_threads.end(), std::this_thread::get_id());
    if (it != m_threads.end())
        m_threads.erase(it);
    m_cv.notify_all();
}

bool CallbackGate::insideOnThisThread() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_threads.begin(), m_threads.end(), std::this_thread::get_id()) != m_threads.end();
}

}  // namespace kxbase
