// The device session of one ONVIF connection: login and logout over our ONVIF library, the status
// texts, the device information that makes an ONVIF camera read like a one-channel IP camera of our
// own SDK, the channel-state and motion-alarm messages, and the last parameter answer.
#pragma once

#include "vendors/vendor_api.h"

#include "kxonvif.h"

#include <cstdint>
#include <mutex>
#include <string>

class onvif_device {
public:
    onvif_device() = default;
    ~onvif_device();
    onvif_device(const onvif_device &) = delete;
    onvif_device &operator=(const onvif_device &) = delete;

    // 0 connection started (its outcome arrives through the status callback); -1 the library gave
    // no handle; -3 unreadable JSON. Logs out first.
    int login(const VendorLoginParams &params);
    // Leaves the live-session map and ends the library's connection: no report of this session
    // reaches the device layer after it returns.
    void logout();

    // The library's connection handle, null while not connected.
    KXOnvifHandle handle() const;
    // 4 (IP camera) once the login succeeded, 0 before.
    int deviceType() const;
    std::string deviceInfoJson() const;

    // The answer the last parameter query left (filled by the query's result callback).
    void setParamAnswer(const std::string &answer);
    std::string paramAnswer() const;

    // The library's callbacks (static trampolines); user is the session.
    static void onStatus(int32_t code, void *user);
    static void onMessage(int32_t code, const void *data, int32_t length, void *user);

private:
    void reportStatus(int32_t code);
    void reportMotion(const void *data, int32_t length);
    void fillLoginRecord();

    mutable std::mutex m_lock;  // the handle, the record and the answer text
    KXOnvifHandle m_handle = nullptr;
    bool m_loggedIn = false;
    DevTextCallback m_statusCallback = nullptr;
    DevAlarmMessageCallback m_alarmCallback = nullptr;
    void *m_user = nullptr;
    uint8_t m_loginRecord[1232] = {};
    uint8_t m_channelOnline[256] = {};
    std::string m_paramAnswer;
};
