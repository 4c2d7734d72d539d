#include "vendors/vendor_reports.h"

#include <utility>

namespace vendors {

ReportQueue::~ReportQueue()
{
    for (Report &r : m_reports) {
        if (r.status)
            r.status(r.text.c_str(), r.user);
        else if (r.alarm)
            r.alarm(r.name.c_str(), r.text.c_str(), r.user);
        r.gate->leave();
    }
}

void SessionReports::open(DevTextCallback status, DevAlarmMessageCallback alarm, void *user)
{
    m_status = status;
    m_alarm = alarm;
    m_user = user;
    m_open = true;
    m_gate.open();
}

void SessionReports::end()
{
    m_open = false;
    m_status = nullptr;
    m_alarm = nullptr;
    m_user = nullptr;
}

void SessionReports::waitForReports()
{
    m_gate.close();
}

bool SessionReports::queueStatus(ReportQueue &queue, std::string text)
{
    return m_status && enqueue(queue, std::string(), std::move(text), true);
}

bool SessionReports::queueAlarm(ReportQueue &queue, std::string name, std::string text)
{
    return m_alarm && enqueue(queue, std::move(name), std::move(text), false);
}

bool SessionReports::enqueue(ReportQueue &queue, std::string name, std::string text, bool status)
{
    if (!m_open || !m_gate.enter())
        return false;
    ReportQueue::Report r;
    r.gate = &m_gate;
    if (status)
        r.status = m_status;
    else
        r.alarm = m_alarm;
    r.user = m_user;
    r.name = std::move(name);
    r.text = std::move(text);
    queue.m_reports.push_back(std::move(r));
    return true;
}

}  // namespace vendors
