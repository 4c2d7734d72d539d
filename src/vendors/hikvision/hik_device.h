// The Hikvision device session of one connection: asynchronous login and its status report, the
// alarm channel and the translation of the SDK's alarm messages, the channel-status query, the
// device information, and the mapping of channel indexes to SDK channel numbers.
#pragma once

#include "vendors/hikvision/hik_records.h"
#include "vendors/vendor_api.h"
#include "vendors/vendor_reports.h"

#include "hiknet.h"

#include <cstdint>
#include <mutex>
#include <string>

class hik_device {
public:
    hik_device();
    ~hik_device();
    hik_device(const hik_device &) = delete;
    hik_device &operator=(const hik_device &) = delete;

    // 0 login started (its outcome arrives through the status callback); -3 unreadable JSON.
    int login(const VendorLoginParams &params);
    int logout();
    // Sends "KXSDKChannelStatus"; 0 answered, -1 no alarm callback or the query failed.
    int queryChannelStatus();
    std::string deviceInfoJson();
    int deviceTypeCode() const;
    int channelCount() const;
    int analogChannelCount() const;
    int32_t sdkChannel(uint32_t index) const;
    int32_t loginId() const;
    bool supportsSubStreamRecord(int32_t loginId, int32_t sdkChannel) const;
    int ptzControl(int32_t loginId, const char *json);

    // The SDK's callbacks (static trampolines).
    static void onLoginResult(int32_t userId, uint32_t result, const HikDeviceInfo *info, void *user);
    static void onMessage(int32_t code, HikAlarmer *alarmer, char *data, uint32_t length, void *user);

private:
    void endLogin();
    void onLoginSuccess(int32_t userId, const HikDeviceInfo *info);
    // Under the registry lock: queue the report, which runs once the lock is released.
    void queueLoginStatus(vendors::ReportQueue &queue, uint32_t result);
    void queueAlarm(vendors::ReportQueue &queue, int32_t code, const char *data, uint32_t length);
    int queueChannelStatus(vendors::ReportQueue &queue);
    hikrec::ChannelLayout layout() const;

    int32_t m_loginId = 0;
    int32_t m_alarmHandle = -1;
    bool m_loggedIn = false;
    vendors::SessionReports m_reports;
    HikLoginInfo m_loginRecord{};
    uint8_t m_deviceInfo[80] = {};
};

// The process-wide lock of the Hikvision logins (recursive, like the critical section it stands
// for): it guards the login registry and the sessions' receivers; their reports are queued under it
// and run after it is released.
std::recursive_mutex &hikLoginRegistryLock();
