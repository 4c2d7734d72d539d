/*
 * Keeps one device session: it logs in on a thread of its own, turns SDK callbacks into JSON
 * reports and sends PTZ commands. The SDK's callbacks are static and know only a login handle, so
 * a registry maps each handle to its dh_connection. One process-wide lock guards that registry
 * together with each session's device info, alarm table and m_active flag. Reports are gathered in
 * a local ReportQueue under the lock and delivered once it is released. Ending a session first
 * takes it out of the registry, then waits for reports and the login thread, and only then logs
 * out.
 */
#include "vendors/dahua/dh_connection.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <system_error>
#include <vector>

namespace {

// Every logged-in session by its login handle: the SDK's callbacks carry only the handle.
std::map<int64_t, dh_connection *> &dhLoginRegistry()
{
    static std::map<int64_t, dh_connection *> registry;
    return registry;
}

// Starts the SDK once, before the first connection uses it, and ends it at process exit.
void dhSdkStart()
{
    // A local static is initialised once even when several threads create connections together, so
    // the callbacks are installed and the cleanup registered a single time.
    static const bool started = [] {
        if (DhNetInit(&dh_connection::onDisconnect, nullptr)) {
            DhNetSetConnectTime(3000, 1);
            DhNetSetAutoReconnect(&dh_connection::onReconnect, nullptr);
            DhNetSetMessageCallback(&dh_connection::onMessage, nullptr);
        } else {
            DhNetGetLastError();
        }
        std::atexit([] { DhNetCleanup(); });
        return true;
    }();
    (void)started;
}

// Serves both login errors and link changes: onDisconnect passes 3 and so reports "connect fail",
// onReconnect passes 0 and reports "success". Codes not listed become "unknown error".
const char *dhStatusText(int32_t code)
{
    switch (code) {
        case 0:
            return "success";
        case 1:
        case 2:
            return "user or password error";
        case 3:
            return "connect fail";
        case 6:
            return "user disabled";
        case 10:
            return "max user";
        case 13:
            return "user no right";
        default:
            return "unknown error";
    }
}

// The session of a login handle; null when none stands in the registry. Under dhLoginRegistryLock.
dh_connection *dhSessionOf(int64_t login)
{
    auto it = dhLoginRegistry().find(login);
    return it == dhLoginRegistry().end() ? nullptr : it->second;
}

// clear() alone would only set the length to zero and leave the characters in the buffer, so they
// are overwritten first.
void wipeText(std::string &text)
{
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

struct DhPtzMove {
    const char *operation;
    int32_t command;
};
// The operation names are matched exactly, including case and the single space in names such as
// "zoom in".
const DhPtzMove kDhPtzMoves[] = {
    {"up", DH_PTZ_UP},
    {"down", DH_PTZ_DOWN},
    {"left", DH_PTZ_LEFT},
    {"right", DH_PTZ_RIGHT},
    {"zoom in", DH_PTZ_ZOOM_IN},
    {"zoom out", DH_PTZ_ZOOM_OUT},
    {"focus far", DH_PTZ_FOCUS_FAR},
    {"focus near", DH_PTZ_FOCUS_NEAR},
    {"iris open", DH_PTZ_IRIS_OPEN},
    {"iris close", DH_PTZ_IRIS_CLOSE},
    {"auto scan", DH_PTZ_AUTO_SCAN},
    {"up left", DH_PTZ_UP_LEFT},
    {"up right", DH_PTZ_UP_RIGHT},
    {"down left", DH_PTZ_DOWN_LEFT},
    {"down right", DH_PTZ_DOWN_RIGHT},
};

}  // namespace

// Recursive, so a thread that already holds it can call methods that lock it again, such as
// channelCount().
std::recursive_mutex &dhLoginRegistryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

dh_connection::dh_connection()
{
    dhSdkStart();
}

dh_connection::~dh_connection()
{
    // The device layer logs out first; what is left is taken out of reach of the SDK's callbacks.
    {
        // The lock is released before the join below, since loginThread needs it to finish.
        std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
        m_active = false;
        m_reports.end();
        // Searches by session instead of by m_loginHandle, so no entry pointing to this object can
        // outlive it.
        for (auto it = dhLoginRegistry().begin(); it != dhLoginRegistry().end();)
            it = it->second == this ? dhLoginRegistry().erase(it) : std::next(it);
    }
    m_reports.waitForReports();
    if (m_thread.joinable())
        m_thread.join();
    forgetPassword();
}

void dh_connection::forgetPassword()
{
    wipeText(m_password);
}

int dh_connection::login(const VendorLoginParams &params)
{
    // Must come first: it joins the previous login thread, which reads the members set below, and
    // assigning to a std::thread that is still joinable would end the program. It also runs before
    // the request is checked, so a bad JSON text still ends the old session.
    endSession();
    Json::Value request;
    if (!kxwrap::parse_json(params.json, request) || !request.isObject())
        return kVendorBadJson;
    {
        // Callbacks are in place before the login thread can report.
        std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
        m_reports.open(params.statusCallback, params.alarmMessageCallback, params.user);
        m_active = true;
        std::memset(&m_info, 0, sizeof m_info);
    }
    // Written without the lock, which works because the thread that reads them does not exist yet.
    m_address = kxwrap::json_text(request, "ip or id");
    m_port = uint16_t(kxwrap::json_int(request, "media port"));
    m_userName = kxwrap::json_text(request, "user");
    m_password = kxwrap::json_text(request, "password");
    try {
        m_thread = std::thread([this] { loginThread(); });
    } catch (const std::system_error &) {
        // No thread, no login: no status arrives.
        forgetPassword();
    }
    return kVendorOk;
}

// The SDK login blocks, so it runs here without the lock, and callbacks of other sessions go on
// meanwhile.
void dh_connection::loginThread()
{
    DhLoginInfo info{};
    int32_t error = 0;
    const int64_t handle = DhNetLogin(m_address.c_str(), m_port, m_userName.c_str(), m_password.c_str(), 0,
                                      nullptr, &info, &error);
    forgetPassword();
    // Stored before m_active is checked, so endSession finds the handle after its join even when
    // the session was ended during the login.
    m_loginHandle = handle;
    {
        // Declared before the lock on purpose: locals are destroyed in reverse order, so the lock
        // goes first and the queue delivers afterwards, on the early returns too.
        vendors::ReportQueue reports;  // delivered after the lock is released
        std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
        m_info = info;
        if (handle == 0) {
            queueStatus(reports, error);
            return;
        }
        // A session ended meanwhile does not take the login; its end logs the handle out.
        if (!m_active)
            return;
        // Registered before DhNetStartListen, so the first alarm message already finds its
        // session.
        dhLoginRegistry().emplace(handle, this);
        queueStatus(reports, 0);
    }
    DhNetStartListen(handle);
    reportChannelStatus();
}

// The caller must hold dhLoginRegistryLock. After the session has ended nothing is queued, so a
// login that fails after being cancelled stays silent.
void dh_connection::queueStatus(vendors::ReportQueue &queue, int32_t code)
{
    if (m_active)
        m_reports.queueStatus(queue, vendors::statusJson(dhStatusText(code)));
}

// Once per successful login. A failed query reports nothing: no channel is claimed online or off.
void dh_connection::reportChannelStatus()
{
    // A negative count would turn into a huge size_t in the next line, so it is raised to 0. With
    // 16 channels the SDK gets room for 16 states.
    const int32_t capacity = std::max(0, channelCount());
    std::vector<DhCameraState> entries(size_t(capacity), DhCameraState{});
    DhCameraStateQuery query{};
    query.size = sizeof query;
    query.allChannels = 1;
    DhCameraStateAnswer answer{};
    answer.size = sizeof answer;
    answer.capacity = capacity;
    answer.states = entries.data();
    const bool ok =
        DhNetQueryDevState(m_loginHandle, DH_QUERY_CAMERA_STATE, &query, &answer, nullptr, 3000) == DH_TRUE;
    DhNetGetLastError();
    vendors::ReportQueue reports;  // delivered after the lock is released
    std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
    if (!ok)
        return;
    // Takes both the number of states the SDK returned and the capacity, as the two may differ.
    const std::string json = dhrec::channelStatusJson(entries.data(), answer.returned, capacity);
    if (!json.empty() && m_active)
        m_reports.queueAlarm(reports, "KXSDKChannelStatus", json);
}

// Answers kVendorOk only when a login handle existed and both SDK calls succeeded. On a connection
// that never logged in it answers kVendorFail, which login() ignores.
int dh_connection::endSession()
{
    {
        std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
        dhLoginRegistry().erase(m_loginHandle);
        m_active = false;
        m_reports.end();
    }
    // No report of the session runs once this returns.
    m_reports.waitForReports();
    // A thread can not join itself, so the join is skipped when a status report delivered on the
    // login thread leads back here.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    forgetPassword();
    int answer = kVendorFail;
    // Read after the join, because the login thread may have stored the handle while this call was
    // waiting.
    const int64_t handle = m_loginHandle;
    {
        std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
        dhLoginRegistry().erase(handle);
    }
    // The handle is set to 0 only after a successful logout; otherwise it is kept and the next
    // endSession tries again.
    if (handle != 0 && DhNetStopListen(handle) && DhNetLogout(handle)) {
        m_loginHandle = 0;
        answer = kVendorOk;
    }
    std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
    // Alarms add up over a session, so the table is emptied here to keep old states out of the
    // next one.
    m_alarms = dhrec::AlarmTable{};
    return answer;
}

int dh_connection::channelCount() const
{
    std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
    return m_info.channelCount;
}

int dh_connection::deviceTypeCode() const
{
    std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
    return dhrec::deviceTypeCode(m_info.deviceType);
}

// Builds the text from m_info under the lock, because the login thread replaces that structure as
// a whole when the login returns.
std::string dh_connection::deviceInfoJson() const
{
    std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
    return dhrec::deviceInfoJson(m_info);
}

void dh_connection::onDisconnect(int64_t login, const char *, int32_t, void *)
{
    qDebug() << "===============device_disconnect_callback_fun:" << login;
    reportLinkStatus(login, 3);
}

void dh_connection::onReconnect(int64_t login, const char *, int32_t, void *)
{
    qDebug() << "===============reconnect_callback_fun:" << login;
    reportLinkStatus(login, 0);
}

// A handle without a registered session is ignored, which covers callbacks that arrive after
// endSession or before the login was registered.
void dh_connection::reportLinkStatus(int64_t login, int32_t code)
{
    vendors::ReportQueue reports;  // delivered after the lock is released
    std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
    if (dh_connection *session = dhSessionOf(login))
        session->queueStatus(reports, code);
}

// Runs on a thread of the SDK. The lock is held while the alarm is applied, so the session can not
// be destroyed in between, and the message is acknowledged whether or not a session was found.
int32_t dh_connection::onMessage(int32_t command, int64_t login, char *buffer, uint32_t length, const char *,
                                 int32_t, void *)
{
    qDebug() << "===============alarm_message_callback_fun:" << login << "alarm:" << command;
    vendors::ReportQueue reports;  // delivered after the lock is released
    std::lock_guard<std::recursive_mutex> lock(dhLoginRegistryLock());
    if (dh_connection *session = dhSessionOf(login))
        session->handleAlarm(reports, command, reinterpret_cast<const uint8_t *>(buffer), length);
    return DH_TRUE;
}

// Under dhLoginRegistryLock.
void dh_connection::handleAlarm(vendors::ReportQueue &queue, int32_t command, const uint8_t *data,
                                uint32_t length)
{
    // Without a receiver the alarm is not even applied, so the table does not change.
    if (!m_active || !m_reports.hasAlarmReceiver())
        return;
    std::string debug;
    // m_alarms carries the state from one message to the next. A message that changes nothing is
    // not reported, and a report is built from the whole table, not from this message alone.
    const bool changed = dhrec::applyAlarm(command, data, length, m_info.channelCount, m_alarms, &debug);
    if (!debug.empty())
        qDebug() << debug.c_str();
    if (!changed)
        return;
    const std::string json = dhrec::alarmStatusJson(m_alarms, m_info.channelCount);
    qDebug() << "======:" << json.c_str();
    if (!json.empty() && m_active)
        m_reports.queueAlarm(queue, "KXSDKAlarmStatus", json);
}

int dh_connection::ptzControl(const char *json)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !request.isObject())
        return kVendorBadJson;
    const int channel = kxwrap::json_int(request, "channel");
    // Copied once, so the check and the command use the same handle; 0 means there is no login.
    const int64_t login = m_loginHandle;
    if (channel < 0 || login == 0)
        return kVendorFail;
    const std::string operation = kxwrap::json_text(request, "operation");
    const std::string type = kxwrap::json_text(request, "ptz type");
    if (type == "normal") {
        const DhPtzMove *move = nullptr;
        // The loop has no early exit, but the names in the table are unique, so at most one entry
        // matches; move stays null for an unknown operation.
        for (const DhPtzMove &m : kDhPtzMoves)
            move = operation == m.operation ? &m : move;
        if (!move)
            return kVendorFail;
        // "start" begins the movement at the speed (1..8 of the caller's 0..100), "stop" ends it.
        const int32_t stop = kxwrap::json_text(request, "flag") == "stop" ? 1 : 0;
        // Integer arithmetic: 50 gives 400 / 100 = 4 and 100 gives 8, while 5 gives 40 / 100 = 0
        // and is raised to 1. Values above 100 are held at 8.
        const int32_t speed = std::clamp(kxwrap::json_int(request, "speed") * 8 / 100, 1, 8);
        return DhNetPtzControl(login, channel, move->command, 0, speed, 0, stop) ? kVendorOk : kVendorFail;
    }
    if (type == "preset") {
        const int32_t command = operation == "call"    ? DH_PTZ_PRESET_CALL
                                : operation == "set"   ? DH_PTZ_PRESET_SET
                                : operation == "clear" ? DH_PTZ_PRESET_CLEAR
                                                       : -1;
        // The preset number goes in the argument that carries the speed for a movement. "flag" is
        // not read for presets, and the stop argument stays 0.
        return DhNetPtzControl(login, channel, command, 0, kxwrap::json_int(request, "index"), 0, 0)
                   ? kVendorOk
                   : kVendorFail;
    }
    return kVendorFail;
}
