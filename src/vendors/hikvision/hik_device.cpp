#include "vendors/hikvision/hik_device.h"

#include "sdkwrapper/wrapper_utilities.h"

#include "hikplay.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Login identifier of each session's current login; -1 while its answer is awaited.
std::map<hik_device *, int32_t> &hikLoginRegistry()
{
    static std::map<hik_device *, int32_t> registry;
    return registry;
}

// Starts the SDK once, before the first connection uses it.
void hikSdkStart()
{
    static const bool started = [] {
        NET_DVR_Init();
        qDebug() << "hik play version:" << PlayM4_GetSdkVersion()
                 << "hik net version:" << NET_DVR_GetSDKVersion();
        std::atexit([] { NET_DVR_Cleanup(); });
        return true;
    }();
    (void)started;
}

const char *loginFailureText(uint32_t error)
{
    switch (error) {
        case HIK_ERR_PASSWORD:
            return "password error";
        case HIK_ERR_NO_RIGHT:
            return "login no right";
        case HIK_ERR_OVER_MAX_LINK:
            return "over max user";
        case HIK_ERR_LOGIN_KIND:
            return "not support login type";
        case HIK_ERR_CONNECT:
        case HIK_ERR_SEND:
            return "connect fail";
        case HIK_ERR_NOT_ACTIVATED:
            return "need active the device";
        default:
            return "connect closed";
    }
}

struct PtzMove {
    const char *operation;
    uint32_t command;
};
const PtzMove kPtzMoves[] = {
    {"left", HIK_PTZ_LEFT},           {"up left", HIK_PTZ_UP_LEFT},       {"up", HIK_PTZ_UP},
    {"up right", HIK_PTZ_UP_RIGHT},   {"right", HIK_PTZ_RIGHT},           {"down right", HIK_PTZ_DOWN_RIGHT},
    {"down", HIK_PTZ_DOWN},           {"down left", HIK_PTZ_DOWN_LEFT},   {"zoom out", HIK_PTZ_ZOOM_OUT},
    {"zoom in", HIK_PTZ_ZOOM_IN},     {"focus near", HIK_PTZ_FOCUS_NEAR}, {"focus far", HIK_PTZ_FOCUS_FAR},
    {"iris open", HIK_PTZ_IRIS_OPEN}, {"iris close", HIK_PTZ_IRIS_CLOSE}, {"auto scan", HIK_PTZ_AUTO_SCAN},
};

int sdkAnswer(int32_t ok)
{
    return ok ? kVendorOk : kVendorFail;
}

}  // namespace

std::recursive_mutex &hikLoginRegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

hik_device::hik_device()
{
    hikSdkStart();
    const int32_t registered = NET_DVR_SetDVRMessageCallBack_V30(&hik_device::onMessage, this);
    qDebug() << "regist alaram:" << registered;
}

hik_device::~hik_device()
{
    // The device layer logs out first; a session still registered is taken out so that no late
    // answer reaches a freed session.
    {
        std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
        hikLoginRegistry().erase(this);
        m_reports.end();
    }
    m_reports.waitForReports();
    std::memset(m_loginRecord.password, 0, sizeof m_loginRecord.password);
}

void hik_device::endLogin()
{
    {
        std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
        hikLoginRegistry().erase(this);
        m_loggedIn = false;
        m_reports.end();
    }
    // No report of the session runs once this returns.
    m_reports.waitForReports();
    if (m_loginId != 0) {
        if (m_alarmHandle != -1) {
            NET_DVR_CloseAlarmChan_V30(m_alarmHandle);
            m_alarmHandle = -1;
        }
        NET_DVR_Logout(m_loginId);
    }
    m_loginId = 0;
    // The clear-text password is kept no longer than the login needs it.
    std::memset(m_loginRecord.password, 0, sizeof m_loginRecord.password);
}

int hik_device::login(const VendorLoginParams &params)
{
    endLogin();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    const std::string address = kxwrap::json_text(request, "ip or id");
    const std::string user = kxwrap::json_text(request, "user");
    std::string password = kxwrap::json_text(request, "password");
    vendors::ReportQueue reports;  // delivered after the lock is released
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    std::memset(m_deviceInfo, 0, sizeof m_deviceInfo);
    std::memset(&m_loginRecord, 0, sizeof m_loginRecord);
    m_reports.open(params.statusCallback, params.alarmMessageCallback, params.user);
    // A text longer than its field is refused rather than cut: a cut address reaches another
    // device, a cut account logs in as another one. The device answers as it would to either.
    const bool addressFits = address.size() < sizeof m_loginRecord.address;
    if (!addressFits || user.size() >= sizeof m_loginRecord.user ||
        password.size() >= sizeof m_loginRecord.password) {
        std::fill(password.begin(), password.end(), '\0');
        m_reports.queueStatus(reports, vendors::statusJson(addressFits ? "password error" : "connect fail"));
        return kVendorOk;
    }
    vendors::copyTextField(m_loginRecord.address, sizeof m_loginRecord.address, address);
    vendors::copyTextField(m_loginRecord.user, sizeof m_loginRecord.user, user);
    vendors::copyTextField(m_loginRecord.password, sizeof m_loginRecord.password, password);
    std::fill(password.begin(), password.end(), '\0');
    m_loginRecord.port = uint16_t(kxwrap::json_int(request, "media port"));
    m_loginRecord.resultCallback = &hik_device::onLoginResult;
    m_loginRecord.resultUser = this;
    m_loginRecord.asyncLogin = 1;
    // Registered before the call: an answer that comes at once finds its session.
    hikLoginRegistry()[this] = -1;
    HikDeviceInfo unused{};
    NET_DVR_Login_V40(&m_loginRecord, &unused);
    std::memset(m_loginRecord.password, 0, sizeof m_loginRecord.password);
    return kVendorOk;
}

int hik_device::logout()
{
    endLogin();
    return kVendorOk;
}

void hik_device::onLoginResult(int32_t userId, uint32_t result, const HikDeviceInfo *info, void *user)
{
    auto *self = static_cast<hik_device *>(user);
    vendors::ReportQueue reports;  // delivered after the lock is released
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    auto it = hikLoginRegistry().find(self);
    if (it == hikLoginRegistry().end()) {
        // The session logged out or went away meanwhile: the login it no longer wants is ended.
        if (result == 1)
            NET_DVR_Logout(userId);
        return;
    }
    if (result == 1) {
        it->second = userId;
        self->onLoginSuccess(userId, info);
    }
    self->queueLoginStatus(reports, result);
    // The channel states follow the login's success at once, so the channels do not wait for the
    // device layer's own query (or for a change) to show whether they are online.
    if (result == 1 && self->queueChannelStatus(reports) != kVendorOk)
        qDebug() << "hik channel state query at login failed:" << NET_DVR_GetLastError();
}

void hik_device::onLoginSuccess(int32_t userId, const HikDeviceInfo *info)
{
    // A second answer (two logins started in a row) replaces the first login, which is ended.
    if (m_loginId != 0 && m_loginId != userId) {
        if (m_alarmHandle != -1)
            NET_DVR_CloseAlarmChan_V30(m_alarmHandle);
        m_alarmHandle = -1;
        NET_DVR_Logout(m_loginId);
    }
    m_loginId = userId;
    if (info)
        std::memcpy(m_deviceInfo, info, sizeof m_deviceInfo);
    m_loggedIn = true;
    const hikrec::ChannelLayout l = layout();
    qDebug() << "hik dev angnum:" << l.analog << "dig num:" << l.ip << "angstart:" << l.firstAnalog
             << "dig start:" << l.firstIp;
    if (m_alarmHandle == -1) {
        HikAlarmSetup setup{};
        setup.size = sizeof setup;
        m_alarmHandle = NET_DVR_SetupAlarmChan_V41(userId, &setup);
        if (m_alarmHandle < 0)
            qDebug() << "NET_DVR_SetupAlarmChan_V41 error, %d" << NET_DVR_GetLastError();
    }
    qDebug() << "set alaram :set_login_rsp";
}

// Reports every answer of a login the session still waits for: success, and each failure by the
// SDK's error code.
void hik_device::queueLoginStatus(vendors::ReportQueue &queue, uint32_t result)
{
    m_reports.queueStatus(
        queue, vendors::statusJson(result == 1 ? "success" : loginFailureText(NET_DVR_GetLastError())));
}

void hik_device::onMessage(int32_t code, HikAlarmer *alarmer, char *data, uint32_t length, void *)
{
    if (!alarmer || alarmer->userIdValid == 0)
        return;
    vendors::ReportQueue reports;  // delivered after the lock is released
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    for (const auto &entry : hikLoginRegistry()) {
        hik_device *session = entry.first;
        if (entry.second != alarmer->userId || !session->m_loggedIn || !session->m_reports.hasAlarmReceiver())
            continue;
        if (code == HIK_MSG_CHANNEL_CHANGE)
            session->queueChannelStatus(reports);
        else
            session->queueAlarm(reports, code, data, length);
    }
}

void hik_device::queueAlarm(vendors::ReportQueue &queue, int32_t code, const char *data, uint32_t length)
{
    const hikrec::ChannelLayout l = layout();
    const std::string now =
        QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")).toStdString();
    hikrec::AlarmReport report;
    if (!hikrec::alarmReport(code, reinterpret_cast<const uint8_t *>(data), length, l, now, &report))
        return;
    qDebug() << "hik:" << report.name.c_str() << "time:" << now.c_str();
    if (m_loggedIn)
        m_reports.queueAlarm(queue, report.name, report.json);
}

int hik_device::queryChannelStatus()
{
    vendors::ReportQueue reports;  // delivered after the lock is released
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    return queueChannelStatus(reports);
}

// Under the registry lock, so that a logout on another thread cannot end the session's receivers
// while the answer is read.
int hik_device::queueChannelStatus(vendors::ReportQueue &queue)
{
    if (!m_reports.hasAlarmReceiver())
        return kVendorFail;
    std::vector<uint8_t> output;
    try {
        output.assign(kHikWorkStateSize, 0);
    } catch (const std::bad_alloc &) {
        return kVendorFail;
    }
    const uint32_t size = uint32_t(kHikWorkStateSize);
    std::memcpy(output.data(), &size, sizeof size);
    HikWorkStateCondition condition{};
    condition.size = sizeof condition;
    uint32_t status = 1;
    if (!NET_DVR_GetDeviceConfig(m_loginId, HIK_GET_WORK_STATE, 1, &condition, sizeof condition, &status,
                                 output.data(), size) ||
        status != 0)
        return kVendorFail;
    const std::string json = hikrec::channelStatusJson(output.data(), output.size(), layout());
    if (!json.empty() && m_loggedIn)
        m_reports.queueAlarm(queue, "KXSDKChannelStatus", json);
    return kVendorOk;
}

hikrec::ChannelLayout hik_device::layout() const
{
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    return hikrec::layoutOf(m_deviceInfo);
}

std::string hik_device::deviceInfoJson()
{
    const hikrec::ChannelLayout l = layout();
    const char *type = "";
    const int code = hikrec::deviceTypeCode(l, &type);
    Json::Value v;
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    v["AlarmInNum"] = m_deviceInfo[offsetof(HikDeviceInfo, alarmInCount)];
    v["AlarmOutNum"] = m_deviceInfo[offsetof(HikDeviceInfo, alarmOutCount)];
    v["AnalogChNum"] = l.analog;
    v["AudioNum"] = m_deviceInfo[offsetof(HikDeviceInfo, audioCount)];
    v["ChannelNum"] = l.analog + l.ip;
    v["device type"] = type;
    m_deviceInfo[offsetof(HikDeviceInfo, deviceType)] = uint8_t(code);
    return kxwrap::write_json(v);
}

int hik_device::deviceTypeCode() const
{
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    return m_deviceInfo[offsetof(HikDeviceInfo, deviceType)];
}

int hik_device::channelCount() const
{
    const hikrec::ChannelLayout l = layout();
    return l.analog + l.ip;
}

int hik_device::analogChannelCount() const
{
    return layout().analog;
}

int32_t hik_device::sdkChannel(uint32_t index) const
{
    return hikrec::sdkChannel(layout(), index);
}

int32_t hik_device::loginId() const
{
    std::lock_guard<std::recursive_mutex> lock(hikLoginRegistryLock());
    return m_loginId;
}

bool hik_device::supportsSubStreamRecord(int32_t loginId, int32_t sdkChannel) const
{
    if (loginId == -1)
        return false;
    char request[500];
    const int n = std::snprintf(request, sizeof request,
                                "<?xml version=\"1.0\" encoding=\"utf-8\" ?><ChannelInputAbility "
                                "version=\"2.0\"><channelNO>%d</channelNO></ChannelInputAbility>",
                                sdkChannel);
    std::vector<char> answer(2097152, 0);
    if (n <= 0 || !NET_DVR_GetDeviceAbility(loginId, HIK_ABILITY_CHANNEL_INPUT, request, uint32_t(n),
                                            answer.data(), uint32_t(answer.size())))
        return false;
    answer.back() = '\0';
    return std::strstr(answer.data(), "<recordPlanAbility opt=\"substream\"/>") != nullptr;
}

int hik_device::ptzControl(int32_t loginId, const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const uint32_t index = kxwrap::json_uint(request, "channel");
    if (int32_t(index) < 0 || loginId == 0)
        return kVendorFail;
    // The caller numbers channels from 0, as for streams and searches.
    const int32_t channel = sdkChannel(index);
    const std::string operation = kxwrap::json_text(request, "operation");
    const std::string type = kxwrap::json_text(request, "ptz type");
    if (type == "normal") {
        const PtzMove *move = nullptr;
        for (const PtzMove &m : kPtzMoves)
            move = operation == m.operation ? &m : move;
        if (!move)
            return kVendorFail;
        // "stop" ends the movement that "start" began.
        const uint32_t stop = kxwrap::json_text(request, "flag") == "stop" ? 1 : 0;
        const int speed = kxwrap::json_int(request, "speed");
        return sdkAnswer(NET_DVR_PTZControlWithSpeed_Other(loginId, channel, move->command, stop,
                                                           uint32_t(std::max(0, speed) / 14)));
    }
    if (type == "preset") {
        const int presetIndex = kxwrap::json_int(request, "index");
        uint32_t command = 0;
        if (operation == "call")
            command = HIK_PRESET_GOTO;
        else if (operation == "set")
            command = HIK_PRESET_SET;
        else if (operation == "clear")
            command = HIK_PRESET_CLEAR;
        else
            return kVendorFail;
        if (!NET_DVR_PTZPreset_Other(loginId, channel, command, uint32_t(presetIndex)))
            return kVendorFail;
        if (command == HIK_PRESET_SET)
            return kVendorOk;
        const uint32_t cruise = command == HIK_PRESET_CLEAR ? HIK_CRUISE_REMOVE_POINT : HIK_CRUISE_RUN;
        return sdkAnswer(NET_DVR_PTZCruise_Other(loginId, channel, cruise, 1, uint8_t(presetIndex),
                                                 uint16_t(presetIndex)));
    }
    return kVendorPtzRefused;
}
