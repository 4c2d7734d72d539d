// One Dahua device of the device layer: its instance set and its device session (login on a
// thread of its own, status, alarm and channel reports, device information, PTZ).
#pragma once

#include "vendors/dahua/dh_records.h"
#include "vendors/vendor_base_instances.h"
#include "vendors/vendor_instance_set.h"
#include "vendors/vendor_reports.h"

#include "dhnet.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class dh_connection {
public:
    dh_connection();
    ~dh_connection();
    dh_connection(const dh_connection &) = delete;
    dh_connection &operator=(const dh_connection &) = delete;

    vendors::InstanceSet<dh_base_instance> &instances() { return m_instances; }

    // Ends the previous session and starts the login thread: 0, or -3 for unreadable JSON. The
    // outcome arrives through the status callback.
    int login(const VendorLoginParams &params);
    // 0 logged out; -1 nothing to log out, or the device refused (the login handle is kept).
    int endSession();
    int64_t loginHandle() const { return m_loginHandle.load(); }
    int channelCount() const;
    int deviceTypeCode() const;
    std::string deviceInfoJson() const;
    int ptzControl(const char *json);

    // The SDK's callbacks (static trampolines; they find the session by its login handle).
    static void onDisconnect(int64_t login, const char *address, int32_t port, void *user);
    static void onReconnect(int64_t login, const char *address, int32_t port, void *user);
    static int32_t onMessage(int32_t command, int64_t login, char *buffer, uint32_t length,
                             const char *address, int32_t port, void *user);

private:
    void loginThread();
    // Under the registry lock: queue the report, which runs once the lock is released.
    void queueStatus(vendors::ReportQueue &queue, int32_t code);
    void handleAlarm(vendors::ReportQueue &queue, int32_t command, const uint8_t *data, uint32_t length);
    void reportChannelStatus();
    // The connection of a login went (3) or came back (0).
    static void reportLinkStatus(int64_t login, int32_t code);
    void forgetPassword();

    vendors::InstanceSet<dh_base_instance> m_instances;
    std::atomic<int64_t> m_loginHandle{0};
    // Guarded by dhLoginRegistryLock: the flag, the receivers, the login information, the alarm table.
    bool m_active = false;
    vendors::SessionReports m_reports;
    DhLoginInfo m_info{};
    dhrec::AlarmTable m_alarms{};
    // Login parameters; the password is wiped once the login thread has used it and at logout.
    std::string m_address;
    uint16_t m_port = 0;
    std::string m_userName;
    std::string m_password;
    std::thread m_thread;
};

// The process-wide lock of the Dahua logins (recursive, like the critical section it stands for):
// it guards the login registry and the sessions' receivers; their reports are queued under it and
// run after it is released.
std::recursive_mutex &dhLoginRegistryLock();
