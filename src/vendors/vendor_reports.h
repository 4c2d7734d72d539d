// What a vendor session reports to the device layer (login statuses, alarm and channel messages),
// handed over outside the vendor's login-registry lock. Under that lock a callback of the SDK finds
// its session and queues the report into a ReportQueue; the queue delivers when it goes, after the
// lock is released (declare the queue before the lock guard). The session's gate is entered while
// the report is queued, so a logout, which closes the gate after taking the session out of its
// registry, waits for reports under way and no report runs once it returned.
#pragma once

#include "base/callback_gate.h"
#include "vendors/vendor_records.h"

#include <string>
#include <vector>

namespace vendors {

class SessionReports;

class ReportQueue {
public:
    ReportQueue() = default;
    ReportQueue(const ReportQueue &) = delete;
    ReportQueue &operator=(const ReportQueue &) = delete;
    // Delivers every queued report, in order.
    ~ReportQueue();

private:
    friend class SessionReports;
    struct Report {
        kxbase::CallbackGate *gate = nullptr;
        DevTextCallback status = nullptr;
        DevAlarmMessageCallback alarm = nullptr;
        void *user = nullptr;
        std::string name;
        std::string text;
    };
    std::vector<Report> m_reports;
};

// The receivers of one session's reports. Every member runs under the vendor's registry lock,
// except waitForReports, which waits and so runs outside it.
class SessionReports {
public:
    void open(DevTextCallback status, DevAlarmMessageCallback alarm, void *user);
    // Takes no more reports and forgets the receivers.
    void end();
    // After end(): waits for the reports under way (except one on the calling thread).
    void waitForReports();
    bool isOpen() const { return m_open; }
    bool hasAlarmReceiver() const { return m_open && m_alarm; }
    // Queue a report when the session takes reports; false otherwise.
    bool queueStatus(ReportQueue &queue, std::string text);
    bool queueAlarm(ReportQueue &queue, std::string name, std::string text);

private:
    bool enqueue(ReportQueue &queue, std::string name, std::string text, bool status);

    kxbase::CallbackGate m_gate;
    bool m_open = false;
    DevTextCallback m_status = nullptr;
    DevAlarmMessageCallback m_alarm = nullptr;
    void *m_user = nullptr;
};

}  // namespace vendors
