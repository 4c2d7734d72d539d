// Logins, listening for messages, disconnection and reconnection, and the device queries of the
// Dahua network stand-in.

#include "dh_engine.h"
#include "vendor_sim_logins.h"

#include "sim_worker.h"

#include "base/callback_gate.h"
#include "base/date_time.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dhimpl {

using kxsim::WorldControl;

namespace {

// Each thread has its own last error, so it must be read on the thread that made the failing call.
// An error set inside a callback on a login's thread is not seen by the other threads.
thread_local uint32_t t_lastError = DH_ERR_NONE;

// A login and its thread. The thread watches the device: it reports a lost and a restored
// connection, and while the login listens it turns the device's events into messages. Logging out
// stops it synchronously.
struct LoginState {
    // Once the login is registered only recordStream changes in here, under the registry's mutex.
    // That is why loginOf takes the same mutex for its copy.
    Login login;
    std::string address;
    int32_t port = 0;
    std::unique_ptr<kxsim::Worker> worker;
    bool listening = false;
    // The connection state last reported. It starts as true because a login succeeds only while
    // the device is online.
    bool online = true;
    // Number of the last event dealt with; later events are still to be delivered. After the login
    // is set up, only its own thread uses this and online.
    uint64_t lastSeq = 0;
};

struct Registry : vendorsim::LoginTable<int64_t, LoginState> {
    int64_t nextLogin = 0x10001;
    int32_t connectWaitMs = 5000;
    // The three callbacks are copied under the mutex and called after it is released.
    kxbase::RegisteredCallback<DhDisconnectCallback> disconnect;
    kxbase::RegisteredCallback<DhReconnectCallback> reconnect;
    kxbase::RegisteredCallback<DhMessageCallback> message;
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::shared_ptr<LoginState> stateOf(int64_t login)
{
    return registry().find(login);
}

// Switches whether a login's messages reach the message callback; null (last error DH_ERR_HANDLE)
// for an unknown login.
std::shared_ptr<LoginState> setListening(int64_t login, bool on)
{
    std::shared_ptr<LoginState> state = stateOf(login);
    if (!state) {
        setLastError(DH_ERR_HANDLE);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(registry().mutex);
    state->listening = on;
    return state;
}

int32_t deviceTypeOf(const kxsim::Device &d)
{
    switch (d.kind) {
        case kxsim::DeviceKind::Nvr:
            return DH_DEVICE_NVR;
        case kxsim::DeviceKind::Hybrid:
            return DH_DEVICE_HYBRID;
        case kxsim::DeviceKind::Ipc:
            // A device of this kind is reported as a recorder when its dvr flag is set.
            return d.dvr ? DH_DEVICE_DVR : DH_DEVICE_IPC;
    }
    return DH_DEVICE_DVR;
}

// Checks a login against the world: DH_ERR_NONE and the login, or the login error code.
uint32_t tryLogin(const std::string &address, int port, const std::string &user, const std::string &password,
                  Login *out, DhLoginInfo *info)
{
    // Checks go from the outside in: forced failure, device, account, then a free session. The
    // session is taken last, so a refused login does not hold one.
    WorldControl &wc = WorldControl::instance();
    wc.ensureLoaded();
    const int forced = wc.takeFailure(kxsim::Call::Login);
    // A forced 0 stands for a device that does not answer; any other forced value is handed out
    // unchanged as the login error.
    if (forced != WorldControl::kNoFailure)
        return forced == 0 ? uint32_t(DH_LOGIN_ERR_TIMEOUT) : uint32_t(forced);
    const QString id = wc.findDevice(QString::fromStdString(address), port, false, kxsim::Protocol::Dahua);
    // A device that exists but is offline gives the same error as an unknown address.
    if (id.isEmpty() || !wc.deviceOnline(id))
        return DH_LOGIN_ERR_TIMEOUT;
    uint32_t error = DH_ERR_NONE;
    wc.withDevice(id, [&](const kxsim::Device &d) {
        // The first failing check decides the error, so a disabled account with a wrong password
        // reports the password. The output is written only when all four checks pass.
        const kxsim::Account *a = d.account(QString::fromStdString(user));
        if (!a) {
            error = DH_LOGIN_ERR_USER;
        } else if (a->password != QString::fromStdString(password)) {
            error = DH_LOGIN_ERR_PASSWORD;
        } else if (!a->enabled) {
            error = DH_LOGIN_ERR_LOCKED;
        } else if (!a->loginAllowed) {
            error = DH_LOGIN_ERR_NO_RIGHT;
        }
        if (error != DH_ERR_NONE)
            return;
        out->deviceId = id;
        // The rights are copied at login, and the later right checks use this copy, not the
        // account in the world.
        out->account = *a;
        out->channels = d.channels.size();
        if (info) {
            // At most one byte less than the field is copied, and no terminator is written. The
            // text ends properly because DhNetLogin has zeroed the structure before.
            const QByteArray serial = d.serial.toUtf8().left(int(sizeof info->serialNumber) - 1);
            std::memcpy(info->serialNumber, serial.constData(), size_t(serial.size()));
            info->alarmInCount = d.channels.size();
            info->alarmOutCount = d.alarmOutputs;
            info->diskCount = 1;
            info->deviceType = deviceTypeOf(d);
            info->channelCount = d.channels.size();
        }
    });
    if (error != DH_ERR_NONE)
        return error;
    if (!wc.acquireSession(id))
        return DH_LOGIN_ERR_MAX_USER;
    wc.record({id, QStringLiteral("login"), QJsonObject{{"user", QString::fromStdString(user)}}, {}});
    return DH_ERR_NONE;
}

void deliver(const LoginState &state, int32_t command, void *data, uint32_t length)
{
    kxbase::RegisteredCallback<DhMessageCallback> message;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Copied under the lock and called after it, so the callback may itself call functions
        // that take the registry's mutex, such as DhNetStopListen. The data belongs to the calling
        // function and lasts only until the callback returns.
        message = r.message;
    }
    message(command, state.login.id, static_cast<char *>(data), length, state.address.c_str(), state.port);
}

// One byte per channel: whether the alarm of the kind is active on it.
QByteArray channelBytes(const LoginState &state, kxsim::AlarmKind kind)
{
    // Asks for the present state of every channel, not only the one the event is about. With 4
    // channels and the alarm active on index 2 the bytes are 0, 0, 1, 0.
    QByteArray bytes(state.login.channels, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = WorldControl::instance().alarmActive(state.login.deviceId, i, kind) ? 1 : 0;
    return bytes;
}

// Delivers the event record of a channel that carries its own size, with `field` set to `value`.
template <class Record, class Field>
void deliverSizedRecord(const LoginState &state, int32_t command, int32_t channel, Field Record::*field,
                        int32_t value)
{
    Record record{};
    record.size = sizeof record;
    record.channel = channel;
    record.*field = value;
    deliver(state, command, &record, sizeof record);
}

// Turns one world event into at most one message. The layout depends on the alarm: a record for
// one channel, a byte for each channel, or a single byte for the disk. Kinds without a case are
// dropped.
void deliverEvent(const LoginState &state, const kxsim::DeviceEvent &e)
{
    if (e.kind == kxsim::DeviceEvent::ChannelState) {
        deliverSizedRecord(state, DH_ALARM_FRONT_DISCONNECT, e.channel, &DhFrontDisconnect::action,
                           e.on ? 1 : 0);
        return;
    }
    if (e.kind != kxsim::DeviceEvent::Alarm)
        return;
    switch (e.alarm) {
        case kxsim::AlarmKind::Motion:
            // Begin and end are coded differently per record: motion uses 1 and 2, video loss
            // below uses 0 and 2, and the channel state above uses 1 and 0.
            deliverSizedRecord(state, DH_EVENT_MOTION_DETECT, e.channel, &DhMotionEvent::state, e.on ? 1 : 2);
            return;
        case kxsim::AlarmKind::VideoLoss: {
            DhVideoLossEvent record{};
            record.action = e.on ? 0 : 2;
            record.channel = e.channel;
            deliver(state, DH_ALARM_VIDEO_LOSS_EVENT, &record, sizeof record);
            return;
        }
        case kxsim::AlarmKind::Io:
        case kxsim::AlarmKind::VideoHide:
        case kxsim::AlarmKind::Sound: {
            QByteArray bytes = channelBytes(state, e.alarm);
            const int32_t command = e.alarm == kxsim::AlarmKind::Io          ? DH_ALARM_INPUT
                                    : e.alarm == kxsim::AlarmKind::VideoHide ? DH_ALARM_SHELTER
                                                                             : DH_ALARM_SOUND;
            // The length passed is the number of channels, which is how the receiver knows how
            // many bytes are valid.
            deliver(state, command, bytes.data(), uint32_t(bytes.size()));
            return;
        }
        case kxsim::AlarmKind::Hdd: {
            uint8_t disk = e.on ? 1 : 0;
            deliver(state, DH_ALARM_DISK_ERROR, &disk, 1);
            return;
        }
        default:
            return;
    }
}

// Runs on the login's thread.
void watch(const std::shared_ptr<LoginState> &state)
{
    // One pass either reports a changed connection or delivers events, never both. The callbacks
    // run on this thread, so a slow one delays the next pass of the same login.
    WorldControl &wc = WorldControl::instance();
    const bool online = wc.deviceOnline(state->login.deviceId);
    Registry &r = registry();
    if (state->online != online) {
        kxbase::RegisteredCallback<DhDisconnectCallback> disconnect;
        kxbase::RegisteredCallback<DhReconnectCallback> reconnect;
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            disconnect = r.disconnect;
            reconnect = r.reconnect;
        }
        // Without automatic reconnection a lost login stays lost.
        if (online && !reconnect)
            return;
        // The state is stored before the callback runs, so each change is reported once. When a
        // missing reconnect callback made the pass return above, it stays false, and later passes
        // deliver no events either.
        state->online = online;
        // Skips everything up to now, so events from the time of an outage are not delivered after
        // the reconnection.
        state->lastSeq = wc.lastEventSeq(state->login.deviceId);
        if (online)
            reconnect(state->login.id, state->address.c_str(), state->port);
        else
            disconnect(state->login.id, state->address.c_str(), state->port);
        return;
    }
    if (!online)
        return;
    bool listening = false;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        listening = state->listening;
    }
    // Events of the login wait for listening to begin.
    if (!listening)
        return;
    // Passes that return before this line leave lastSeq alone. If it is 10 and events 11 to 13
    // occur before listening begins, the first listening pass starts at 11.
    vendorsim::forEachNewEvent(state->login.deviceId, &state->lastSeq,
                               [&](const kxsim::DeviceEvent &e) { deliverEvent(*state, e); });
}

}  // namespace

void setLastError(uint32_t code)
{
    t_lastError = code;
}

bool loginOf(int64_t login, Login *out)
{
    std::shared_ptr<LoginState> state = stateOf(login);
    if (!state)
        return false;
    // The caller gets a copy and works on it without the lock. A stream setting changed later does
    // not affect a call that already has its copy.
    std::lock_guard<std::mutex> lock(registry().mutex);
    *out = state->login;
    return true;
}

void setRecordStream(int64_t login, int value)
{
    std::shared_ptr<LoginState> state = stateOf(login);
    if (!state)
        return;
    std::lock_guard<std::mutex> lock(registry().mutex);
    state->login.recordStream = value;
}

int channelIndex(const Login &login, int32_t channel)
{
    // With 16 channels, 0 to 15 are returned unchanged, and 16 or a negative number gives -1.
    return channel >= 0 && channel < login.channels ? channel : -1;
}

bool timeMs(const DhTime &t, int64_t *ms)
{
    return vendorsim::civilMs(t.year, t.month, t.day, t.hour, t.minute, t.second, ms);
}

DhTime dhTime(int64_t ms)
{
    // Milliseconds are dropped: 1,999 ms becomes second 1.
    const kxbase::CivilTime c = kxbase::civilFromSeconds(ms / 1000);
    return DhTime{c.year, c.month, c.day, c.hour, c.minute, c.second};
}

}  // namespace dhimpl

using namespace dhimpl;

int32_t DhNetInit(DhDisconnectCallback disconnect, void *user)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // DhNetLogin refuses to work until this is set.
    r.initialised = true;
    r.disconnect = {disconnect, user};
    return DH_TRUE;
}

void DhNetCleanup()
{
    // takeAll empties the registry first, so the handles are already unknown to other calls while
    // the logins are being ended one after another.
    for (auto &entry : registry().takeAll())
        vendorsim::endLogin(entry.second->worker.get(), entry.second->login.deviceId, false);
}

uint32_t DhNetGetLastError()
{
    return t_lastError;
}

void DhNetSetConnectTime(int32_t waitMs, int32_t)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Negative times are raised to 0, because DhNetLogin uses a negative wait to mean that the
    // library is not initialised.
    r.connectWaitMs = std::max(0, waitMs);
}

void DhNetSetAutoReconnect(DhReconnectCallback reconnect, void *user)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.reconnect = {reconnect, user};
}

void DhNetSetMessageCallback(DhMessageCallback callback, void *user)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.message = {callback, user};
}

// Returns the new login handle, or 0 with the last error set. The error argument is also written
// on success, with DH_ERR_NONE, but stays untouched when the library is not initialised or a
// parameter is null.
int64_t DhNetLogin(const char *address, uint16_t port, const char *user, const char *password, int32_t,
                   void *, DhLoginInfo *info, int32_t *error)
{
    Registry &r = registry();
    int32_t waitMs = 0;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // Reads both settings in one locked step; -1 carries the missing initialisation out of the
        // block.
        waitMs = r.initialised ? r.connectWaitMs : -1;
    }
    if (waitMs < 0 || !address || !user || !password) {
        setLastError(waitMs < 0 ? DH_ERR_NOT_INIT : DH_ERR_PARAMETER);
        return 0;
    }
    if (info)
        std::memset(info, 0, sizeof *info);
    WorldControl &wc = WorldControl::instance();
    wc.ensureLoaded();
    // A device that does not answer keeps the caller waiting for the connect time-out.
    const bool absent =
        wc.findDevice(QString::fromUtf8(address), port, false, kxsim::Protocol::Dahua).isEmpty();
    // The shorter of the two limits counts: a connect time of 5,000 ms and a world limit of 3,000
    // ms wait for 3,000 ms. A known device costs 5 ms, even if it is offline. No lock is held
    // while sleeping, so other calls go on.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(absent ? std::min(waitMs, wc.connectTimeoutMs()) : 5));
    Login login;
    const uint32_t code = tryLogin(address, port, user, password, &login, info);
    if (error)
        *error = int32_t(code);
    setLastError(code);
    if (code != DH_ERR_NONE)
        return 0;
    auto state = std::make_shared<LoginState>();
    state->address = address;
    state->port = port;
    // Starts at the newest event, so what happened on the device before the login is not
    // delivered.
    state->lastSeq = wc.lastEventSeq(login.deviceId);
    state->worker = std::make_unique<kxsim::Worker>("dhnet-login");
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // The handle is drawn and the login registered under one lock, so two logins at the same
        // time get different handles.
        login.id = r.nextLogin++;
        state->login = login;
        r.logins[login.id] = state;
    }
    // Started last, so a callback never carries a handle that is not registered yet. The weak
    // pointer matters because the state owns the worker: a strong one held by the worker's task
    // would keep both alive.
    vendorsim::repeatWhileAlive(std::weak_ptr<LoginState>(state), state->worker.get(), 50, watch);
    return login.id;
}

int32_t DhNetLogout(int64_t login)
{
    // Taking the login out comes first, so of two logouts with the same handle only one gets the
    // state and the other fails with DH_ERR_HANDLE.
    const std::shared_ptr<LoginState> state = registry().take(login);
    if (!state) {
        setLastError(DH_ERR_HANDLE);
        return DH_FALSE;
    }
    // Runs without the registry's mutex, which the login's thread may need to finish its current
    // pass.
    vendorsim::endLogin(state->worker.get(), state->login.deviceId, true);
    setLastError(DH_ERR_NONE);
    return DH_TRUE;
}

int32_t DhNetStartListen(int64_t login)
{
    return setListening(login, true) ? DH_TRUE : DH_FALSE;
}

int32_t DhNetStopListen(int64_t login)
{
    const std::shared_ptr<LoginState> state = setListening(login, false);
    if (!state)
        return DH_FALSE;
    // Synchronous: a message being delivered on the login's thread ends first.
    if (!state->worker->isCurrentThread()) {
        // The flag is already off, so passes that begin now deliver nothing. The empty task runs
        // after the pass in progress, and its promise shows that this pass is over. The promise is
        // shared because the task can outlive this call when the wait runs out. On the login's own
        // thread the wait is left out, since it would wait for itself.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> passed = done->get_future();
        state->worker->post([done] { done->set_value(); });
        // A worker that a logout is stopping runs nothing more either.
        passed.wait_for(std::chrono::seconds(5));
    }
    return DH_TRUE;
}

int32_t DhNetQueryDevState(int64_t login, int32_t kind, const void *input, void *output, void *, int32_t)
{
    Login l;
    if (!loginOf(login, &l)) {
        setLastError(DH_ERR_HANDLE);
        return DH_FALSE;
    }
    const auto *query = static_cast<const DhCameraStateQuery *>(input);
    auto *answer = static_cast<DhCameraStateAnswer *>(output);
    // Both structures must carry their own size. A capacity of 0 is allowed even with null states;
    // the call then succeeds and returns 0 cameras.
    if (kind != DH_QUERY_CAMERA_STATE || !query || query->size != sizeof *query || !answer ||
        answer->size != sizeof *answer || answer->capacity < 0 || (answer->capacity > 0 && !answer->states)) {
        setLastError(DH_ERR_PARAMETER);
        return DH_FALSE;
    }
    const int forced = WorldControl::instance().takeFailure(kxsim::Call::ParamQuery);
    // Any forced value fails this query, unlike the record search, where only 0 does.
    if (forced != WorldControl::kNoFailure) {
        setLastError(DH_ERR_NETWORK);
        return DH_FALSE;
    }
    // The smaller number wins: 16 channels and room for 4 give the first 4.
    const int count = std::min(l.channels, answer->capacity);
    for (int i = 0; i < count; ++i) {
        DhCameraState &s = answer->states[i];
        s.size = sizeof s;
        s.channel = i;
        s.state = WorldControl::instance().channelOnline(l.deviceId, i) ? DH_CAMERA_CONNECTED
                                                                        : DH_CAMERA_DISCONNECTED;
    }
    answer->returned = count;
    setLastError(DH_ERR_NONE);
    return DH_TRUE;
}

int32_t DhNetSetDeviceMode(int64_t login, int32_t mode, int32_t value)
{
    Login l;
    if (!loginOf(login, &l) || mode != DH_MODE_RECORD_STREAM || value < 0 || value > 2) {
        // When the lookup fails, l keeps its initial id of 0, which no registered login has, so
        // the id tells an unknown login from a bad mode or value.
        setLastError(l.id ? DH_ERR_PARAMETER : DH_ERR_HANDLE);
        return DH_FALSE;
    }
    // Applies to searches and downloads started afterwards, which read it through loginOf.
    setRecordStream(login, value);
    return DH_TRUE;
}
