// Logins, the alarm channel and the device queries of the Hikvision network stand-in.

#include "hik_engine.h"
#include "vendor_sim_logins.h"

#include "base/callback_gate.h"
#include "base/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace hikimpl {

using kxsim::WorldControl;

namespace {

// One value per thread: a caller reads the error of its own last call. The result of an
// asynchronous login is set on the login worker's thread and cannot be read from the thread that
// asked for it.
thread_local uint32_t t_lastError = HIK_ERR_NONE;

// A login and its alarm channel. The alarm channel's worker is the only thread that calls the
// message callback for this login; closing the channel or logging out stops it synchronously.
struct LoginState {
    // A copy of the account and channel counts taken at login; later changes in the world do not
    // reach it.
    Login login;
    // Null while no alarm channel is open.
    std::unique_ptr<kxsim::Worker> alarmWorker;
    int32_t alarmHandle = -1;
    // Where event polling goes on from. It is set at login and not when the alarm channel opens,
    // so events from the time between count as new to the first poll.
    uint64_t lastSeq = 0;
};

struct Registry : vendorsim::LoginTable<int32_t, LoginState> {
    // Counted up under the mutex. Starting at 1 keeps 0 free for the return value of an accepted
    // asynchronous login and for the callback of a failed one.
    int32_t nextLogin = 1;
    int32_t nextAlarm = 1;
    // One callback serves all logins; the receiver tells them apart by the user id in the alarmer
    // record.
    kxbase::RegisteredCallback<HikMessageCallback> message;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// The thread that answers asynchronous logins.
kxsim::Worker &loginWorker()
{
    static kxsim::Worker worker("hiknet-login");
    return worker;
}

// Checks a login against the world: 0 and the login, or the error code.
uint32_t tryLogin(const std::string &address, int port, const std::string &user, const std::string &password,
                  Login *out)
{
    // The checks run from the outside in: forced failure, device, account, rights, session. *out
    // is filled only once the account has been accepted, and its id is left for runLogin to
    // assign.
    WorldControl &wc = WorldControl::instance();
    wc.ensureLoaded();
    const int forced = wc.takeFailure(kxsim::Call::Login);
    // A forced 0 stands for a failed connection; any other forced value is itself returned as the
    // error code.
    if (forced != WorldControl::kNoFailure)
        return forced == 0 ? uint32_t(HIK_ERR_CONNECT) : uint32_t(forced);
    const QString id = wc.findDevice(QString::fromStdString(address), port, false, kxsim::Protocol::Hik);
    // An unknown address and a device that is offline give the same answer.
    if (id.isEmpty() || !wc.deviceOnline(id))
        return HIK_ERR_CONNECT;
    // The lambda cannot return from tryLogin, so it passes its verdict out through this variable.
    uint32_t error = HIK_ERR_NONE;
    wc.withDevice(id, [&](const kxsim::Device &d) {
        const kxsim::Account *a = d.account(QString::fromStdString(user));
        // An unknown user and a wrong password share one code, so the answer does not tell which
        // of the two was wrong.
        if (!a || a->password != QString::fromStdString(password)) {
            error = HIK_ERR_PASSWORD;
            return;
        }
        if (!a->enabled || !a->loginAllowed) {
            error = HIK_ERR_NO_RIGHT;
            return;
        }
        out->deviceId = id;
        out->account = *a;
        out->analog = d.analogChannels();
        out->channels = d.channels.size();
    });
    if (error != HIK_ERR_NONE)
        return error;
    // Taken last, so a login refused for its password or rights uses up no session.
    if (!wc.acquireSession(id))
        return HIK_ERR_OVER_MAX_LINK;
    wc.record({id, QStringLiteral("login"), QJsonObject{{"user", QString::fromStdString(user)}}, {}});
    return HIK_ERR_NONE;
}

void fillDeviceInfo(const Login &login, HikDeviceInfo *info)
{
    // Clearing first also terminates the serial number, since at most size - 1 bytes are copied
    // over it.
    std::memset(info, 0, sizeof *info);
    WorldControl::instance().withDevice(login.deviceId, [&](const kxsim::Device &d) {
        const QByteArray serial = d.serial.toUtf8().left(int(sizeof info->serialNumber) - 1);
        std::memcpy(info->serialNumber, serial.constData(), size_t(serial.size()));
        // Reports one alarm input per channel. The counts are bytes, so they are capped: 300
        // channels would be reported as 255 and not wrap round to 44.
        info->alarmInCount = uint8_t(std::min(login.channels, 255));
        info->alarmOutCount = uint8_t(std::clamp(d.alarmOutputs, 0, 255));
        info->deviceType = uint8_t(d.kind);
        int audio = 0;
        for (const kxsim::Channel &c : d.channels)
            audio += c.audio ? 1 : 0;
        info->audioCount = uint8_t(std::min(audio, 255));
    });
    info->analogCount = uint8_t(login.analog);
    info->firstAnalog = kFirstAnalog;
    info->ipCount = uint8_t(login.channels - login.analog);
    info->firstIp = kFirstIp;
}

uint32_t runLogin(const std::string &address, int port, const std::string &user, const std::string &password,
                  Login *login)
{
    // The check runs before the registry is locked, so a login in progress does not hold up other
    // calls that need the table. Synchronous logins run this on the caller's thread, asynchronous
    // ones on the login worker.
    const uint32_t error = tryLogin(address, port, user, password, login);
    if (error != HIK_ERR_NONE)
        return error;
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The id must be set before the copy into the state below, because deliver takes the user id
    // from that copy.
    login->id = r.nextLogin++;
    auto state = std::make_shared<LoginState>();
    state->login = *login;
    // Starts at the newest event, so what happened on the device before the login is not reported.
    state->lastSeq = WorldControl::instance().lastEventSeq(login->deviceId);
    r.logins[login->id] = state;
    return HIK_ERR_NONE;
}

// The flag position of a channel in an alarm record: analog channels first, IP channels from
// position kFirstIp - 1.
int alarmPosition(const Login &login, int index)
{
    // With 4 analog and 2 IP channels, index 3 gives position 3, index 4 gives 33 - 1 + 0 = 32 and
    // index 5 gives 33. The position is thus the SDK channel number less one.
    return index < login.analog ? index : kFirstIp - 1 + (index - login.analog);
}

int32_t alarmTypeOf(kxsim::AlarmKind kind)
{
    switch (kind) {
        case kxsim::AlarmKind::Io:
            return HIK_ALARM_IO;
        case kxsim::AlarmKind::VideoLoss:
            return HIK_ALARM_VIDEO_LOSS;
        case kxsim::AlarmKind::VideoHide:
            return HIK_ALARM_VIDEO_HIDE;
        case kxsim::AlarmKind::Hdd:
            return HIK_ALARM_DISK_ERROR;
        // Every kind without a code of its own is reported as motion.
        default:
            return HIK_ALARM_MOTION;
    }
}

void deliver(const Login &login, int32_t code, void *data, uint32_t length)
{
    kxbase::RegisteredCallback<HikMessageCallback> message;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Copied under the lock but called after it is released, so the callback may itself call
        // functions that take the registry mutex, such as a login, without a deadlock.
        message = r.message;
    }
    if (!message)
        return;
    HikAlarmer alarmer{};
    alarmer.userIdValid = 1;
    alarmer.userId = login.id;
    // The alarmer and the data live on the worker's stack. They are valid only during the call, so
    // a receiver that needs them later must copy them.
    message(code, &alarmer, static_cast<char *>(data), length);
}

// Runs on the alarm worker: turns the device's new events into messages.
void pollEvents(const std::shared_ptr<LoginState> &state)
{
    vendorsim::forEachNewEvent(state->login.deviceId, &state->lastSeq, [&](const kxsim::DeviceEvent &e) {
        if (e.kind == kxsim::DeviceEvent::ChannelState) {
            // This message carries no data; the receiver has to query the channel states itself.
            deliver(state->login, HIK_MSG_CHANNEL_CHANGE, nullptr, 0);
        } else if (e.kind == kxsim::DeviceEvent::Alarm && e.on) {
            HikAlarmRecordV30 record{};
            record.alarmType = alarmTypeOf(e.alarm);
            if (record.alarmType == HIK_ALARM_IO) {
                // For an input alarm the event's channel is the input number and is used directly
                // as the flag index, without the analog and IP split. Outside 0 to 95 no flag is
                // set, but the message still goes out.
                if (e.channel >= 0 && e.channel < 96)
                    record.ioFlags[e.channel] = 1;
            } else {
                // A channel of -1 stays -1 here because it is below the analog count, so the range
                // test leaves all flags clear and the alarm is sent without a channel.
                const int p = alarmPosition(state->login, e.channel);
                if (p >= 0 && p < 64)
                    record.channelFlags[p] = 1;
            }
            deliver(state->login, HIK_MSG_ALARM_V30, &record, sizeof record);
        }
    });
}

std::shared_ptr<LoginState> stateOf(int32_t userId)
{
    // The shared pointer keeps the state alive for the caller even if another thread logs out
    // meanwhile.
    return registry().find(userId);
}

// Fills the work state of every channel of a login.
bool workState(const Login &login, uint8_t *out, uint32_t size)
{
    // The buffer must hold the full structure even when the device has few channels. Only the
    // records of existing channels are written; the remaining bytes keep what the caller put
    // there.
    if (size < kHikWorkStateSize)
        return false;
    WorldControl &wc = WorldControl::instance();
    for (int i = 0; i < login.channels && size_t(i) < kHikWorkStateChannels; ++i) {
        HikChannelState state{};
        state.signalLost = wc.channelOnline(login.deviceId, i) ? 0 : 1;
        state.channelNumber = sdkChannelOf(login, i);
        // Copied as bytes to a computed offset, so the caller's buffer needs no particular
        // alignment.
        std::memcpy(out + kHikWorkStateFirstChannel + size_t(i) * sizeof state, &state, sizeof state);
    }
    return true;
}

bool monthRecords(const Login &login, const HikMonthQuery &query, HikMonthAnswer *answer)
{
    const int index = channelIndex(login, query.stream.channel);
    const QDate first(query.year, query.month, 1);
    // An impossible month such as 13 makes the date invalid and fails the query before any day is
    // looked up.
    if (index < 0 || !first.isValid())
        return false;
    // Days the month does not have stay 0, such as entry 30 in a month of 30 days.
    std::memset(answer->days, 0, sizeof answer->days);
    WorldControl::instance().withDevice(login.deviceId, [&](const kxsim::Device &d) {
        const kxsim::Channel &c = d.channels[index];
        const QDate today = kxsim::deviceToday();
        for (int day = 1; day <= first.daysInMonth(); ++day)
            answer->days[day - 1] =
                c.spansOn(QDate(first.year(), first.month(), day), today).isEmpty() ? 0 : 1;
    });
    return true;
}

}  // namespace

void setLastError(uint32_t code)
{
    t_lastError = code;
}

bool loginOf(int32_t userId, Login *out)
{
    // Gives the caller a copy, which stays usable after a logout. The last error is left alone on
    // failure, so each caller chooses its own code.
    std::shared_ptr<LoginState> state = stateOf(userId);
    if (!state)
        return false;
    *out = state->login;
    return true;
}

int channelIndex(const Login &login, int32_t sdkChannel)
{
    // With 4 analog channels out of 6, numbers 1 to 4 give 0 to 3, and 33 and 34 give 4 and 5.
    // Number 5 falls in the gap and 35 lies past the end, so both give -1.
    int index = -1;
    if (sdkChannel >= kFirstAnalog && sdkChannel < kFirstAnalog + login.analog)
        index = sdkChannel - kFirstAnalog;
    else if (sdkChannel >= kFirstIp && sdkChannel < kFirstIp + (login.channels - login.analog))
        index = login.analog + sdkChannel - kFirstIp;
    return index;
}

int32_t sdkChannelOf(const Login &login, int index)
{
    // The inverse of channelIndex. The index is not checked, so it must already be one of the
    // login's channels.
    return index < login.analog ? kFirstAnalog + index : kFirstIp + index - login.analog;
}

}  // namespace hikimpl

using namespace hikimpl;

int32_t NET_DVR_Init()
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.initialised = true;
    return HIK_TRUE;
}

int32_t NET_DVR_Cleanup()
{
    // The logins leave the table before they are ended one by one, so their ids are no longer
    // found while the alarm workers are being stopped.
    for (auto &entry : registry().takeAll())
        vendorsim::endLogin(entry.second->alarmWorker.get(), entry.second->login.deviceId, false);
    return HIK_TRUE;
}

uint32_t NET_DVR_GetSDKVersion()
{
    return 0x05070000U;
}

uint32_t NET_DVR_GetLastError()
{
    return t_lastError;
}

int32_t NET_DVR_SetDVRMessageCallBack_V30(HikMessageCallback callback, void *user)
{
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Replaces the callback for all logins at once. A delivery that has already made its copy may
    // still call the previous one after this returns.
    r.message = {callback, user};
    return HIK_TRUE;
}

int32_t NET_DVR_Login_V40(const HikLoginInfo *login, HikDeviceInfo *info)
{
    if (!login) {
        setLastError(HIK_ERR_PARAMETER);
        return -1;
    }
    // The record's texts need not be terminated: never read past their fields.
    const std::string address(login->address, strnlen(login->address, sizeof login->address));
    const std::string user(login->user, strnlen(login->user, sizeof login->user));
    const std::string password(login->password, strnlen(login->password, sizeof login->password));
    const int port = login->port;
    // Any value other than 1 means a synchronous login.
    if (login->asyncLogin != 1) {
        Login l;
        const uint32_t error = runLogin(address, port, user, password, &l);
        setLastError(error);
        if (error != HIK_ERR_NONE)
            return -1;
        // The device record is optional, and only the synchronous way fills it; an asynchronous
        // login hands its own record to the callback.
        if (info)
            fillDeviceInfo(l, info);
        return l.id;
    }
    // Copied out of the caller's record, like the texts above, because that record may be gone by
    // the time the worker runs the login.
    const HikLoginResultCallback callback = login->resultCallback;
    void *callbackUser = login->resultUser;
    const bool offline = WorldControl::instance()
                             .findDevice(QString::fromStdString(address), port, false, kxsim::Protocol::Hik)
                             .isEmpty();
    // An address without a device answers late, like a connection that times out, but after 500 ms
    // at most: a timeout of 3000 gives 500, one of 200 gives 200. A known address answers after 5
    // ms.
    const int delay = offline ? std::min(WorldControl::instance().connectTimeoutMs(), 500) : 5;
    loginWorker().post(
        [=] {
            Login l;
            const uint32_t error = runLogin(address, port, user, password, &l);
            setLastError(error);
            if (!callback)
                return;
            if (error != HIK_ERR_NONE) {
                // Failure is reported with id 0, result 0 and no device record.
                callback(0, 0, nullptr, callbackUser);
                return;
            }
            HikDeviceInfo deviceInfo;
            fillDeviceInfo(l, &deviceInfo);
            // The device record is a local of this job and ends with the call, so the receiver
            // must copy what it keeps.
            callback(l.id, 1, &deviceInfo, callbackUser);
        },
        delay);
    setLastError(HIK_ERR_NONE);
    // Means that the request was accepted and is not a login id; the id arrives through the
    // callback.
    return 0;
}

int32_t NET_DVR_Logout(int32_t userId)
{
    // Taking the state out first means that a second logout with the same id finds nothing and
    // fails. The local pointer keeps the state alive until its worker has been ended.
    const std::shared_ptr<LoginState> state = registry().take(userId);
    if (!state) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    vendorsim::endLogin(state->alarmWorker.get(), state->login.deviceId, true);
    setLastError(HIK_ERR_NONE);
    return HIK_TRUE;
}

int32_t NET_DVR_SetupAlarmChan_V41(int32_t userId, const HikAlarmSetup *setup)
{
    std::shared_ptr<LoginState> state = stateOf(userId);
    if (!state || !setup || setup->size != sizeof(HikAlarmSetup)) {
        // A missing login is reported as a wrong order of calls, a missing or wrongly sized setup
        // as a bad parameter.
        setLastError(state ? HIK_ERR_PARAMETER : HIK_ERR_ORDER);
        return -1;
    }
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Tested under the lock, so two threads cannot both create a worker. A repeated call returns
    // the handle of the channel that is already open.
    if (!state->alarmWorker) {
        state->alarmWorker = std::make_unique<kxsim::Worker>("hiknet-alarm");
        state->alarmHandle = r.nextAlarm++;
        // The worker belongs to the state, so its job gets only a weak pointer. A strong one would
        // form a cycle and keep the state alive after the logout.
        vendorsim::repeatWhileAlive(std::weak_ptr<LoginState>(state), state->alarmWorker.get(), 50,
                                    pollEvents);
    }
    setLastError(HIK_ERR_NONE);
    return state->alarmHandle;
}

int32_t NET_DVR_CloseAlarmChan_V30(int32_t alarmHandle)
{
    std::unique_ptr<kxsim::Worker> worker;
    {
        Registry &r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // The caller passes only the alarm handle, which is numbered apart from the login ids, so
        // all logins are searched for it.
        for (auto &entry : r.logins) {
            if (entry.second->alarmHandle == alarmHandle && entry.second->alarmWorker) {
                worker = std::move(entry.second->alarmWorker);
                entry.second->alarmHandle = -1;
                break;
            }
        }
    }
    if (!worker) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    // Stopped after the lock is released. The worker takes the same mutex in deliver, so waiting
    // for it under the lock could block both threads for good.
    worker->stop();
    return HIK_TRUE;
}

int32_t NET_DVR_GetDeviceConfig(int32_t userId, uint32_t command, uint32_t count, const void *condition,
                                uint32_t conditionSize, uint32_t *status, void *output, uint32_t outputSize)
{
    Login login;
    if (!loginOf(userId, &login)) {
        setLastError(HIK_ERR_ORDER);
        return HIK_FALSE;
    }
    // Stays false for an unknown command, a count other than 1 or a wrong record size, and all of
    // these end as HIK_ERR_PARAMETER below. The output size of the work state is checked in
    // workState.
    bool ok = false;
    if (command == HIK_GET_WORK_STATE && count == 1 && condition &&
        conditionSize == sizeof(HikWorkStateCondition) && output) {
        ok = workState(login, static_cast<uint8_t *>(output), outputSize);
    } else if (command == HIK_GET_MONTH_RECORDS && count == 1 && condition &&
               conditionSize == sizeof(HikMonthQuery) && output && outputSize >= sizeof(HikMonthAnswer)) {
        ok = monthRecords(login, *static_cast<const HikMonthQuery *>(condition),
                          static_cast<HikMonthAnswer *>(output));
    }
    // The status is optional and is written only for a known login: 0 for success, 1 for failure.
    if (status)
        *status = ok ? 0 : 1;
    setLastError(ok ? HIK_ERR_NONE : HIK_ERR_PARAMETER);
    return ok ? HIK_TRUE : HIK_FALSE;
}

int32_t NET_DVR_GetDeviceAbility(int32_t userId, uint32_t kind, const char *request, uint32_t requestLength,
                                 char *answer, uint32_t answerSize)
{
    Login login;
    if (!loginOf(userId, &login) || kind != HIK_ABILITY_CHANNEL_INPUT || !request || !answer) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    // The request need not be terminated; reading stops at a zero byte or at requestLength,
    // whichever comes first.
    const QString text = QString::fromUtf8(request, int(strnlen(request, requestLength)));
    const QRegularExpressionMatch m = QRegularExpression("<channelNO>(\\d+)</channelNO>").match(text);
    // A number too large for an int converts to 0, which no channel has, so it ends as a channel
    // error like a request without a number.
    const int index = m.hasMatch() ? channelIndex(login, m.captured(1).toInt()) : -1;
    if (index < 0) {
        setLastError(HIK_ERR_CHANNEL);
        return HIK_FALSE;
    }
    bool subRecord = false;
    WorldControl::instance().withDevice(
        login.deviceId, [&](const kxsim::Device &d) { subRecord = d.channels[index].subRecord; });
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ChannelInputAbility version=\"2.0\"><channelNO>" +
        QByteArray::number(sdkChannelOf(login, index)) + "</channelNO>";
    // The element appears only when the channel records its sub stream, so its absence is the
    // negative answer.
    if (subRecord)
        xml += "<recordPlanAbility opt=\"substream\"/>";
    xml += "</ChannelInputAbility>";
    // An exact fit is refused because the terminator needs one more byte: a text of 200 bytes
    // needs an answerSize of at least 201. The copy below includes that zero byte.
    if (uint32_t(xml.size()) >= answerSize) {
        setLastError(HIK_ERR_PARAMETER);
        return HIK_FALSE;
    }
    std::memcpy(answer, xml.constData(), size_t(xml.size()) + 1);
    setLastError(HIK_ERR_NONE);
    return HIK_TRUE;
}
