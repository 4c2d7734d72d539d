// The device-message side of a session: the translator with its per-channel tables, the lock
// that serialises translation when the library delivers on more than one thread, and the reports
// that wait for that lock's release before they reach the caller's alarm-JSON callback, so that
// no caller's callback runs under a lock of the session.
#pragma once

#include "sdkwrapper/device_message_translator.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class session_messages {
public:
    // deviceInfo: the session's device information record, read at each message.
    explicit session_messages(const unsigned char *deviceInfo);
    session_messages(const session_messages &) = delete;
    session_messages &operator=(const session_messages &) = delete;

    // The caller's callbacks of one login; cleared at logout.
    void setCallbacks(wrapper_alarm_json_callback alarm, wrapper_raw_message_callback raw, void *context);
    void clearCallbacks();
    bool reportsAlarms() const { return m_alarmCallback.load() != nullptr; }

    // Runs f(translator) under the translation lock; what f answers.
    template <class F>
    auto withTranslator(F &&f)
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        return f(m_translator);
    }
    template <class F>
    auto withTranslator(F &&f) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        return f(static_cast<const device_message_translator &>(m_translator));
    }
    // The translator's own atomic flags (reporting, logged in, capability) need no lock.
    device_message_translator &translator() { return m_translator; }
    const device_message_translator &translator() const { return m_translator; }

    // A message of the device: translated while loggedIn (the three JSON texts only when an
    // alarm-JSON callback is given), its reports delivered, then handed on raw.
    void handleMessage(int type, const void *data, int length, const std::atomic<bool> &loggedIn);
    // Hands the queued reports to the alarm-JSON callback, in order, while the session is logged in.
    void deliverReports(const std::atomic<bool> &loggedIn);

private:
    device_message_translator m_translator;
    mutable std::recursive_mutex m_lock;
    std::vector<std::pair<std::string, std::string>> m_pending;  // under m_lock
    std::atomic<wrapper_alarm_json_callback> m_alarmCallback{nullptr};
    std::atomic<wrapper_raw_message_callback> m_rawCallback{nullptr};
    std::atomic<void *> m_context{nullptr};
};
