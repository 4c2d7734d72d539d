#include "vendors/onvif/onvif_device.h"

#include "vendors/onvif/onvif_records.h"
#include "vendors/vendor_api.h"

#include "base/byte_order.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/device_info.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <QDebug>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// The ONVIF lock and the live-session map: a session stands in the map from the start of its
// login until its logout, and the library's reports are honoured only for sessions found there.
// The lock is held while a report runs, so a logout on another thread cannot clear the callbacks
// while they are used. Order: this lock, then a session's own lock.
std::recursive_mutex &onvifLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::map<onvif_device *, KXOnvifHandle> &liveOnvifSessions()
{
    static std::map<onvif_device *, KXOnvifHandle> sessions;
    return sessions;
}

bool isLiveOnvifSession(onvif_device *session)
{
    return liveOnvifSessions().count(session) > 0;
}

// The texts of our own SDK's login statuses, without those of relayed and LAN logins, which an
// ONVIF camera never reports.
const char *onvifStatusText(int32_t code)
{
    switch (code) {
        case KXNET_STATUS_LAN_MODE:
        case KXNET_STATUS_REMOTE_LOGIN_SUCCESS:
        case KXNET_STATUS_REMOTE_LOGIN_SUCCESS_RELAY:
        case KXNET_STATUS_LOGIN_FAILED_OR_BLOCK:
            return nullptr;
        case KXONVIF_STATUS_CLEAR_PASSWORD_REFUSED:
            return kClearPasswordRefusedStatus;
        default:
            return connection::statusText(code);
    }
}

// The login information of an ONVIF camera: an IP camera (type code 4 in bits 40 to 43) with one
// channel. The rights words stay 0: ONVIF does not tell what the account may do, so none are
// claimed; the camera itself refuses what the account may not do.
constexpr uint32_t kOnvifLowType = 65792;
constexpr uint32_t kOnvifHighType = 1263010817;
constexpr size_t kOnvifChannelNumOffset = 166;

// Overwrites a clear-text secret before its memory is given back.
void wipeOnvifSecret(std::string &secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

}  // namespace

onvif_device::~onvif_device()
{
    logout();
}

int onvif_device::login(const VendorLoginParams &params)
{
    logout();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    {
        // Registered before the call: a report that comes at once finds its session.
        std::lock_guard<std::recursive_mutex> registry(onvifLock());
        std::lock_guard<std::mutex> lock(m_lock);
        m_statusCallback = params.statusCallback;
        m_alarmCallback = params.alarmMessageCallback;
        m_user = params.user;
        std::memset(m_channelOnline, 0, sizeof m_channelOnline);
        std::memset(m_loginRecord, 0, sizeof m_loginRecord);
        liveOnvifSessions()[this] = nullptr;
        m_loggedIn = true;
    }
    // A device behind an address and port it shares (an encoder, a gateway) has its device service at
    // a path of its own: the library is given that whole address.
    std::string address = kxwrap::json_text(request, "ip or id");
    const std::string servicePath = kxwrap::json_text(request, "device service path");
    if (!address.empty() && servicePath.size() > 1 && servicePath[0] == '/' &&
        servicePath.find_first_of(" \t\r\n") == std::string::npos) {
        const bool v6 = address.find(':') != std::string::npos;
        address = "http://" + (v6 ? "[" + address + "]" : address) + ':' +
                  std::to_string(kxwrap::json_int(request, "media port")) + servicePath;
    }
    const std::string user = kxwrap::json_text(request, "user");
    std::string password = kxwrap::json_text(request, "password");
    KXOnvifLoginInfo info;
    std::memset(&info, 0, sizeof info);
    info.address = address.c_str();
    info.mediaPort = kxwrap::json_int(request, "media port");
    info.user = user.c_str();
    info.password = password.c_str();
    info.userPointer = this;
    info.messageEnabled = 1;
    info.messageCallback = &onvif_device::onMessage;
    info.statusEnabled = 1;
    info.statusCallback = &onvif_device::onStatus;
    KXOnvifHandle handle = KXOnvifConnectionStart(&info);
    // The library keeps its own copy; ours is not kept past the call.
    wipeOnvifSecret(password);
    bool kept = false;
    {
        std::lock_guard<std::recursive_mutex> registry(onvifLock());
        if (isLiveOnvifSession(this)) {
            liveOnvifSessions()[this] = handle;
            std::lock_guard<std::mutex> lock(m_lock);
            m_handle = handle;
            m_loggedIn = handle != nullptr;
            kept = true;
        }
    }
    // A logout that came meanwhile: the connection nobody wants any more is ended.
    if (handle && !kept)
        KXOnvifConnectionStop(&handle);
    return handle ? kVendorOk : kVendorFail;
}

void onvif_device::logout()
{
    KXOnvifHandle handle = nullptr;
    {
        std::lock_guard<std::recursive_mutex> registry(onvifLock());
        liveOnvifSessions().erase(this);
        std::lock_guard<std::mutex> lock(m_lock);
        m_loggedIn = false;
        handle = m_handle;
        m_handle = nullptr;
        m_statusCallback = nullptr;
        m_alarmCallback = nullptr;
        m_user = nullptr;
    }
    // Outside the ONVIF lock: the stop waits for a report in progress, which holds that lock.
    if (handle)
        KXOnvifConnectionStop(&handle);
}

KXOnvifHandle onvif_device::handle() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_handle;
}

int onvif_device::deviceType() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return kxwrap::deviceInfoDeviceType(m_loginRecord);
}

std::string onvif_device::deviceInfoJson() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return kxwrap::write_json(kxwrap::deviceInfoJson(m_loginRecord, sizeof m_loginRecord));
}

void onvif_device::setParamAnswer(const std::string &answer)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_paramAnswer = answer;
}

std::string onvif_device::paramAnswer() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_paramAnswer;
}

void onvif_device::fillLoginRecord()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::memset(m_loginRecord, 0, sizeof m_loginRecord);
    kxbase::writeLe32(m_loginRecord, kOnvifLowType);
    kxbase::writeLe32(m_loginRecord + 4, kOnvifHighType);
    m_loginRecord[kOnvifChannelNumOffset] = 1;
}

void onvif_device::onStatus(int32_t code, void *user)
{
    auto *self = static_cast<onvif_device *>(user);
    std::lock_guard<std::recursive_mutex> registry(onvifLock());
    if (isLiveOnvifSession(self))
        self->reportStatus(code);
}

void onvif_device::reportStatus(int32_t code)
{
    if (!m_loggedIn || !m_statusCallback)
        return;
    const char *text = onvifStatusText(code);
    if (!text)
        return;
    if (code == KXNET_STATUS_LOGIN_SUCCESS)
        fillLoginRecord();
    Json::Value status;
    status["status"] = text;
    m_statusCallback(kxwrap::write_json(status).c_str(), m_user);
    if (code == KXNET_STATUS_LOGIN_SUCCESS && m_alarmCallback) {
        m_channelOnline[0] = 1;
        Json::Value channel;
        channel["online"] = true;
        Json::Value list(Json::arrayValue);
        list.append(channel);
        m_alarmCallback("KXSDKChannelStatus", kxwrap::write_json(list).c_str(), m_user);
    }
}

void onvif_device::onMessage(int32_t code, const void *data, int32_t length, void *user)
{
    auto *self = static_cast<onvif_device *>(user);
    std::lock_guard<std::recursive_mutex> registry(onvifLock());
    if (!isLiveOnvifSession(self) || !self->m_loggedIn || !self->m_alarmCallback)
        return;
    if ((code & 0xFFFF) == KXONVIF_MSG_MOTION_ALARM)
        self->reportMotion(data, length);
}

void onvif_device::reportMotion(const void *data, int32_t length)
{
    const std::string json = onvifparam::motionAlarmJson(data, length);
    qDebug() << "onvif alarm:"
             << "MsgMotionAlarm"
             << "time:" << json.c_str();
    m_alarmCallback("MsgMotionAlarm", json.c_str(), m_user);
}
