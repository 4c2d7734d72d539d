#include "sdkwrapper/session_messages.h"

#include <kxnet.h>

session_messages::session_messages(const unsigned char *deviceInfo) : m_translator(deviceInfo)
{
    // Called by the translator under the translation lock; delivered once the lock is released.
    m_translator.setReporter(
        [this](const char *name, const std::string &json) { m_pending.emplace_back(name, json); });
}

void session_messages::setCallbacks(wrapper_alarm_json_callback alarm, wrapper_raw_message_callback raw,
                                    void *context)
{
    m_alarmCallback.store(alarm);
    m_rawCallback.store(raw);
    m_context.store(context);
    m_translator.setReporting(alarm != nullptr);
}

void session_messages::clearCallbacks()
{
    m_alarmCallback.store(nullptr);
    m_rawCallback.store(nullptr);
    m_context.store(nullptr);
    m_translator.setReporting(false);
}

void session_messages::handleMessage(int type, const void *data, int length,
                                     const std::atomic<bool> &loggedIn)
{
    if (length < 0)
        length = 0;
    if (loggedIn.load()) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (type >= KXNET_MSG_JSON_DEVICE && type <= KXNET_MSG_JSON_ALARMS) {
            if (m_alarmCallback.load())
                m_translator.translate_device_json(type, static_cast<const char *>(data), size_t(length));
        } else {
            m_translator.translate_device_message(type, static_cast<const unsigned char *>(data),
                                                  size_t(length));
        }
    }
    deliverReports(loggedIn);
    if (wrapper_raw_message_callback raw = m_rawCallback.load())
        raw(static_cast<uint16_t>(type & 0xFFFF), static_cast<const char *>(data), length, m_context.load());
}

void session_messages::deliverReports(const std::atomic<bool> &loggedIn)
{
    std::vector<std::pair<std::string, std::string>> reports;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        reports.swap(m_pending);
    }
    for (const auto &report : reports) {
        if (!loggedIn.load())
            return;
        if (wrapper_alarm_json_callback callback = m_alarmCallback.load())
            callback(report.first.c_str(), report.second.c_str(), m_context.load());
    }
}
