/*
 * Runs the client side of a simulated camera network: handles lead to shared objects, a Connection
 * logs in to one device of the world held by WorldControl, and jobs do the streaming, playback,
 * searching, downloading, talking and upgrading. A start function checks the login, builds a job,
 * starts it on the job's own worker thread and adds it to the connection as a weakly held child;
 * results then reach the client through its callbacks on that thread. The connection polls the
 * world in a chain of ticks, turns device events into messages and passes them to its children.
 * Stopping goes from the top down: the connection first stops its children, then its worker, and
 * gives its device session back last.
 */
#include "net_engine.h"

#include "encoded_stream.h"
#include "kx_frame.h"
#include "net_records.h"
#include "still_picture.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kxnetimpl {

using kxsim::WorldControl;

namespace {

// This is wall-clock time, used for frame time stamps and for the login deadline. The pacing of
// live pictures uses the worker's own clock instead, so a changed system time does not disturb it.
int64_t netNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Copies up to the first zero byte but no more than max bytes, so a fixed-width field that is
// filled to its last byte can be read too. A null pointer gives an empty string.
std::string netText(const char *s, size_t max = 4096)
{
    if (!s)
        return std::string();
    return std::string(s, strnlen(s, max));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handles

Handles &Handles::instance()
{
    static Handles handles;
    return handles;
}

// The object's address is both the key and the handle given out. The table's shared pointer keeps
// the object alive, so the address cannot be reused while it is registered; adding the same object
// again leaves one entry.
void *Handles::add(const std::shared_ptr<Object> &object)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_objects[object.get()] = object;
    return object.get();
}

// The handle is only compared, not dereferenced, so a stale or null one simply finds nothing. The
// returned shared pointer keeps the object alive even when another thread takes it out of the
// table right after.
std::shared_ptr<Object> Handles::get(const void *handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
}

// Lookup and removal happen under one lock, so when two threads stop the same handle only one of
// them gets the object.
std::shared_ptr<Object> Handles::take(const void *handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(handle);
    if (it == m_objects.end())
        return nullptr;
    std::shared_ptr<Object> o = it->second;
    m_objects.erase(it);
    return o;
}

// Empties the table and hands the owners to the caller, who can then stop them without m_mutex
// held. That matters because Connection::stop() calls take(), which locks the same mutex.
std::vector<std::shared_ptr<Object>> Handles::takeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<Object>> all;
    for (auto &p : m_objects)
        all.push_back(p.second);
    m_objects.clear();
    return all;
}

// Returns 1 only when this call took the object out of the table. The caller's handle is cleared
// even when it was unknown, so a second stop through the same variable returns 0 at the first
// test.
int32_t stopHandle(KXNetHandle *handle)
{
    if (!handle || !*handle)
        return 0;
    std::shared_ptr<Object> o = Handles::instance().take(*handle);
    *handle = nullptr;
    if (!o)
        return 0;
    // When this runs inside the object's own callback, dropping the last reference here could
    // destroy the object, worker included, on the worker's own thread. The empty task below holds
    // a reference for 1000 ms to prevent that.
    const bool fromOwnCallback = o->onOwnThread();
    o->stop();
    // Stopped from inside its own callback: the callback still runs on the object when this
    // returns, so the object is released a little later on another thread.
    if (fromOwnCallback)
        miscWorker().post([o] {}, 1000);
    return 1;
}

namespace {
// Guards the pointer g_netMisc, that is, creating, replacing and removing the worker; the tasks on
// it run without this lock.
std::mutex g_netMiscMutex;
std::unique_ptr<kxsim::Worker> g_netMisc;
}  // namespace

// A planned failure of 0 means that the start call itself is refused, and only then is it consumed
// here. Another code stays in place, because the job takes it later on its worker and reports it
// through its status callback.
bool startRefused(kxsim::Call call)
{
    WorldControl &wc = WorldControl::instance();
    if (wc.peekFailure(call) != 0)
        return false;
    wc.takeFailure(call);
    return true;
}

// Creates the worker on first use and replaces one that is already stopping, so a task can be
// posted even after stopMiscWorker(). Do not store the reference: it ends when the worker is
// replaced or stopped.
kxsim::Worker &miscWorker()
{
    std::lock_guard<std::mutex> lock(g_netMiscMutex);
    if (!g_netMisc || g_netMisc->stopping())
        g_netMisc.reset(new kxsim::Worker("kxnet-misc"));
    return *g_netMisc;
}

// The worker is moved out under the lock and stopped after the lock is released, so a task still
// running on it can call miscWorker() without waiting for this function.
void stopMiscWorker()
{
    std::unique_ptr<kxsim::Worker> w;
    {
        std::lock_guard<std::mutex> lock(g_netMiscMutex);
        w = std::move(g_netMisc);
    }
    if (w)
        w->stop();
}

std::shared_ptr<Connection> connectionOf(KXNetHandle handle)
{
    return Handles::instance().get<Connection>(handle);
}

// On false, s->connection may still be set, but device and account are left untouched. True says
// that the connection was logged in at the moment of the check; it can lose the device at any time
// afterwards.
bool sessionOf(KXNetHandle handle, Session *s)
{
    s->connection = connectionOf(handle);
    if (!s->connection || !s->connection->loggedIn())
        return false;
    s->device = s->connection->deviceId();
    s->account = s->connection->account();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection(const KXNetLoginInfo &info, kxsim::Protocol protocol)
    : m_protocol(protocol), m_worker(protocol == kxsim::Protocol::Onvif ? "kxonvif-conn" : "kxnet-conn")
{
    // The texts are copied, cut at 256 bytes, because the login attempts run later on the worker.
    // The context is kept as a plain pointer and must stay valid for as long as callbacks can
    // come.
    m_address = netText(info.address, 256);
    m_user = netText(info.user, 256);
    m_password = netText(info.password, 256);
    m_port = info.mediaPort;
    m_p2pType = info.p2pType;
    m_context = info.context;
    // A callback whose enable flag is clear is stored as null, so the senders need to test the
    // pointer only. The extended status callback has no such flag and is taken as given.
    m_messageCallback = info.messageEnabled ? info.messageCallback : nullptr;
    m_statusCallback = info.statusEnabled ? info.statusCallback : nullptr;
    m_statusExCallback = info.statusExCallback;
}

// Ends the worker only. The children are stopped and the device session is given back in stop(),
// so that has to run before the last reference goes.
Connection::~Connection()
{
    m_worker.stop();
}

// The object must already be owned by a shared_ptr, as shared_from_this() requires. The task holds
// a weak reference, so queued work does not keep a dropped connection alive.
void Connection::start()
{
    // Remembers which world this login belongs to. A different generation later on means that the
    // world was replaced, and then the connection is not tried again.
    m_generation = WorldControl::instance().generation();
    m_giveUpAt = netNowMs() + WorldControl::instance().connectTimeoutMs();
    std::weak_ptr<Connection> self = shared_from_this();
    m_worker.post([self] {
        if (auto c = self.lock()) {
            c->reportStatus(KXNET_STATUS_CONNECTING);
            c->tick();
        }
    });
}

// The order matters: the state is set first so that new work sees the end, then the children stop
// while the connection still exists, then the worker, and only when nothing runs is the session
// given back.
void Connection::stop()
{
    std::vector<std::weak_ptr<Object>> children;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Makes a second call, or one from another thread, return without repeating the work.
        if (m_state == State::Stopped)
            return;
        m_state = State::Stopped;
        children.swap(m_children);
    }
    // The list was swapped out under the lock, so the children's stop() runs without m_mutex and
    // may use the connection's getters. Each living child also leaves the handle table, so a later
    // stopHandle() with its handle returns 0.
    for (auto &w : children) {
        if (auto child = w.lock()) {
            Handles::instance().take(child.get());
            child->stop();
        }
    }
    m_worker.stop();
    {
        // Taking and releasing the lock waits for a hook running on another thread. The mutex is
        // recursive, so a hook that itself stops the connection does not block on its own lock.
        std::lock_guard<std::recursive_mutex> hooks(m_hookMutex);
    }
    dropSession();
    kxsim::JournalEntry e;
    e.device = deviceId();
    e.kind = QStringLiteral("logout");
    e.detail = QJsonObject{{"user", QString::fromStdString(m_user)}};
    // Without a device id no login reached a known device, and no logout is written. A refused
    // login at a known device does set the id, so its stop is recorded as well.
    if (!e.device.isEmpty())
        WorldControl::instance().record(e);
}

// Both a lost device and stop() lead here. The flag is tested and cleared under the lock, so one
// acquired session is released once; the release itself happens with the lock open.
void Connection::dropSession()
{
    QString id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sessionHeld)
            return;
        m_sessionHeld = false;
        id = m_deviceId;
    }
    WorldControl::instance().releaseSession(id);
}

bool Connection::loggedIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::LoggedIn;
}

QString Connection::deviceId() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deviceId;
}

kxsim::Account Connection::account() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_account;
}

bool Connection::deviceInfo(KXNetDeviceInfo *info) const
{
    if (!info || !loggedIn())
        return false;
    const QString id = deviceId();
    const kxsim::Account acc = account();
    QByteArray rec;
    WorldControl::instance().withDevice(id, [&](const kxsim::Device &d) { rec = deviceInfoRecord(d, &acc); });
    // The record stays empty when the world no longer knows the device, so this size check covers
    // both a missing device and a record of another layout.
    if (rec.size() != int(sizeof(KXNetDeviceInfo)))
        return false;
    std::memcpy(info->data, rec.constData(), sizeof info->data);
    return true;
}

bool Connection::httpDevInfo(KXNetHttpDevInfo *info) const
{
    if (!info || !loggedIn())
        return false;
    // The whole structure is cleared first because the copies below write no terminator of their
    // own; they rely on the zeros left behind.
    std::memset(info, 0, sizeof *info);
    bool found = false;
    WorldControl::instance().withDevice(deviceId(), [&](const kxsim::Device &d) {
        found = true;
        // Copies at most width - 1 bytes, so the last byte of the field stays zero. A 16-byte
        // field, for example, takes up to 15 bytes of text.
        auto copy = [](char *dst, size_t width, const QString &s) {
            const QByteArray u = s.toUtf8();
            std::memcpy(dst, u.constData(), std::min(width - 1, size_t(u.size())));
        };
        copy(info->realIpOrId, sizeof info->realIpOrId, d.p2pId.isEmpty() ? d.address : d.p2pId);
        copy(info->ip, sizeof info->ip, QStringLiteral("127.0.0.1"));
        info->port = d.webPort;
        info->isHttps = 0;
        copy(info->token, sizeof info->token, QStringLiteral("sim-token-") + d.id);
        copy(info->cookie, sizeof info->cookie, QStringLiteral("session=") + d.id);
    });
    return found;
}

// Only queues the request; the answer comes later as a message whose type is the sub code. Other
// main codes, and requests that do not fit the device, such as a channel status asked of an IPC,
// get no answer.
void Connection::simpleCommand(int32_t mainCode, int32_t subCode)
{
    std::weak_ptr<Connection> self = shared_from_this();
    m_worker.post([self, mainCode, subCode] {
        auto c = self.lock();
        if (!c || !c->loggedIn() || mainCode != KXNET_CMD_STATUS)
            return;
        const QString id = c->deviceId();
        WorldControl &wc = WorldControl::instance();
        kxsim::Device dev;
        // Works on a copy of the device, so that the alarm queries and the client's callback run
        // after withDevice() has returned.
        if (!wc.withDevice(id, [&](const kxsim::Device &d) { dev = d; }))
            return;
        QByteArray payload;
        if (subCode == KXNET_CMD_CH_STATUS && dev.kind != kxsim::DeviceKind::Ipc)
            payload = channelStatusRecords(dev);
        else if (subCode == KXNET_CMD_DEV_ALL_STATUS)
            payload = deviceStatusRecord(
                dev, [&](int ch, kxsim::AlarmKind k) { return wc.alarmActive(id, ch, k); });
        else if (subCode == KXNET_CMD_UPGRADE_INFO && dev.upgradeVia == QLatin1String("http"))
            payload = upgradeInfoRecord(dev);
        if (!payload.isEmpty())
            c->sendMessage(subCode, payload);
    });
}

// Leaves an entry in the journal; the connection itself stays logged in and keeps its children.
void Connection::reset()
{
    kxsim::JournalEntry e;
    e.device = deviceId();
    e.kind = QStringLiteral("reset");
    WorldControl::instance().record(e);
}

// The children are held weakly, so the client's handle decides how long a job lives. Expired
// entries are cleared out on each call, which keeps the list from growing with every job started.
void Connection::addChild(const std::shared_ptr<Object> &child)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [](const std::weak_ptr<Object> &w) { return w.expired(); }),
                     m_children.end());
    m_children.push_back(child);
}

void Connection::post(std::function<void()> task, int delayMs)
{
    m_worker.post(std::move(task), delayMs);
}

bool Connection::hookCancelled(uint32_t request) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_cancelled.begin(), m_cancelled.end(), request) != m_cancelled.end();
}

// The id is noted before the wait, so a hook that checks hookCancelled() after this point finds
// itself cancelled. When the function returns, a hook that was running on another thread has
// ended.
void Connection::cancelHook(uint32_t request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled.push_back(request);
        // Keeps the latest 1024 cancelled ids and forgets the oldest first, so the linear search
        // in hookCancelled() stays short.
        if (m_cancelled.size() > 1024)
            m_cancelled.erase(m_cancelled.begin());
    }
    // Waits for a hook that is running right now.
    std::lock_guard<std::recursive_mutex> hooks(m_hookMutex);
}

uint32_t Connection::nextRequestId()
{
    return m_nextRequest.fetch_add(1);
}

// With withJson set and an extended callback present, only that one is called, with the device and
// its channels as JSON. Otherwise the plain callback comes first and the extended one serves as a
// fallback with null texts. The callers here hold no m_mutex, so the client may query the
// connection from inside the callback.
void Connection::reportStatus(int32_t code, bool withJson)
{
    if (withJson && m_statusExCallback) {
        QByteArray dev, chans;
        WorldControl::instance().withDevice(deviceId(), [&](const kxsim::Device &d) {
            dev = remoteDeviceJson(d).toUtf8();
            chans = remoteChannelJson(d).toUtf8();
        });
        // If the device was not found the texts are empty strings, not null. Both pointers last
        // only for the duration of the call.
        m_statusExCallback(code, dev.constData(), chans.constData(), m_context);
        return;
    }
    if (m_statusCallback)
        m_statusCallback(code, m_context);
    else if (m_statusExCallback)
        m_statusExCallback(code, nullptr, nullptr, m_context);
}

// The payload belongs to the caller and is valid only during the callback, so a client that needs
// it later must copy it.
void Connection::sendMessage(int32_t type, const QByteArray &payload)
{
    if (m_messageCallback)
        m_messageCallback(type, payload.constData(), payload.size(), m_context);
}

// Makes one attempt and leaves the connection logged in, offline, failed, or still connecting; in
// the last case tick() calls it again 50 ms later.
void Connection::attemptLogin()
{
    WorldControl &wc = WorldControl::instance();
    // A planned failure is used up by this attempt and ends the connection, since tick() does not
    // go on from the Failed state.
    const int forced = wc.takeFailure(kxsim::Call::Login);
    if (forced != WorldControl::kNoFailure) {
        reportStatus(forced);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = State::Failed;
        return;
    }
    // The p2p types 0 and 23 find the device by address and port. With the other types the address
    // text is taken as an id, and the port is passed as 0.
    const bool byId = m_p2pType != 0 && m_p2pType != 23;
    const QString address = QString::fromStdString(m_address);
    const QString id = wc.findDevice(address, byId ? 0 : m_port, byId, m_protocol);
    if (byId)
        kxnetReportP2PProgress(id.isEmpty() ? "p2p searching" : "p2p connected");
    const bool online = !id.isEmpty() && wc.deviceOnline(id);
    if (!online) {
        // Returning here leaves the state at Connecting. With a timeout of 5000 ms this allows
        // roughly 100 attempts before the timeout is reported.
        if (netNowMs() < m_giveUpAt)
            return;  // still trying
        reportStatus(KXNET_STATUS_CLOSE_TIMEOUT);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deviceId = id;
        // A known device that is off line is tried again when it comes back.
        m_state = id.isEmpty() ? State::Failed : State::Offline;
        return;
    }
    int32_t code = KXNET_STATUS_LOGIN_SUCCESS;
    kxsim::Account account;
    bool remote = false;
    wc.withDevice(id, [&](const kxsim::Device &d) {
        remote = byId && d.remoteLogin;
        // The first check that fails decides the code: a disabled account with a wrong password is
        // reported as a password error, not as disabled. The account is copied only when all
        // checks pass.
        const kxsim::Account *a = d.account(QString::fromStdString(m_user));
        if (!a)
            code = KXNET_STATUS_USER_ERROR;
        else if (a->password != QString::fromStdString(m_password))
            code = KXNET_STATUS_PASSWORD_ERROR;
        else if (!a->enabled)
            code = KXNET_STATUS_USER_DISABLED;
        else if (!a->loginAllowed)
            code = KXNET_STATUS_NO_RIGHT;
        else
            account = *a;
    });
    // The session is asked for last, so a login refused for its account does not use up one of the
    // device's places.
    if (code == KXNET_STATUS_LOGIN_SUCCESS && !wc.acquireSession(id))
        code = KXNET_STATUS_MAX_USER;
    // Accepted and refused logins both leave an entry with their status. A planned failure or a
    // device that was not reached returns earlier and leaves none.
    kxsim::JournalEntry e;
    e.device = id;
    e.kind = QStringLiteral("login");
    e.detail = QJsonObject{{"user", QString::fromStdString(m_user)}, {"status", code}};
    wc.record(e);
    if (code != KXNET_STATUS_LOGIN_SUCCESS) {
        reportStatus(code);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deviceId = id;
        m_state = State::Failed;
        return;
    }
    {
        // All of this is set before the success is reported, so the client can start jobs from
        // inside its status callback and finds loggedIn() already true.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deviceId = id;
        m_account = account;
        m_sessionHeld = true;
        m_everConnected = true;
        m_state = State::LoggedIn;
        // Starts at the newest event the device has now, so what happened before the login is not
        // forwarded as news.
        m_lastSeq = wc.lastEventSeq(id);
    }
    // A remote login is told by a single code with JSON. A login by id without it gets two codes,
    // the P2P mode and then the success.
    if (remote) {
        reportStatus(KXNET_STATUS_REMOTE_LOGIN_SUCCESS, true);
    } else {
        if (byId)
            reportStatus(KXNET_STATUS_P2P_MODE);
        reportStatus(KXNET_STATUS_LOGIN_SUCCESS);
    }
}

// A logged-in connection: drops the session when the device went away or the world changed,
// else forwards the device's new events as messages and to the connection's children.
void Connection::tickLoggedIn(WorldControl &wc, const QString &id)
{
    uint64_t last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = m_lastSeq;
    }
    QVector<kxsim::DeviceEvent> events;
    // Asks for the state of the session and, in the same call, for the events after the last one
    // forwarded.
    if (!wc.sessionAlive(id, m_generation, last, &events)) {
        // In the same world the device may come back, so the connection waits in Offline. In a new
        // world its device id means nothing any more, and Failed ends the ticks.
        const bool sameWorld = wc.generation() == m_generation;
        dropSession();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_state = sameWorld ? State::Offline : State::Failed;
        }
        reportStatus(KXNET_STATUS_CLOSE);
        return;
    }
    if (events.isEmpty())
        return;
    // One copy serves the whole batch, so the messages built below all describe the device in the
    // same state.
    kxsim::Device dev;
    wc.withDevice(id, [&](const kxsim::Device &d) { dev = d; });
    std::vector<std::shared_ptr<Object>> children;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moves past the whole batch before anything is sent, so the next tick asks only for newer
        // events. The strong references taken here keep the children alive through the loop, even
        // if a callback stops one of them.
        m_lastSeq = events.last().seq;
        for (auto &w : m_children)
            if (auto c = w.lock())
                children.push_back(c);
    }
    bool alarmChanged = false;
    for (const kxsim::DeviceEvent &ev : events) {
        if (m_protocol == kxsim::Protocol::Onvif) {
            // ONVIF devices report motion only, in the long alarm record.
            if (ev.kind == kxsim::DeviceEvent::Alarm && ev.alarm == kxsim::AlarmKind::Motion) {
                // The flag is set on a copy to make alarmMessage() choose the long form; the
                // settings of the real device are not touched.
                kxsim::Device longForm = dev;
                longForm.getAlarmChannels = true;
                const DeviceMessage m = alarmMessage(longForm, ev.channel, ev.alarm, ev.on);
                sendMessage(m.type, m.payload);
            }
        } else if (ev.kind == kxsim::DeviceEvent::Alarm) {
            const DeviceMessage m = alarmMessage(dev, ev.channel, ev.alarm, ev.on);
            // A type of 0 means that this alarm has no message of its own for the device. It still
            // counts as a change, so the whole status may follow after the loop.
            if (m.type)
                sendMessage(m.type, m.payload);
            alarmChanged = true;
        } else if (ev.kind == kxsim::DeviceEvent::ChannelState && dev.kind != kxsim::DeviceKind::Ipc) {
            sendMessage(KXNET_MSG_REMOTE_CH_STATUS, channelStatusRecords(dev));
        }
        // The children see all the events, including those for which no message went to the
        // client.
        for (auto &c : children)
            c->onDeviceEvent(ev);
    }
    // A model that reports its states per channel sends its whole status once the alarms changed.
    if (alarmChanged && dev.statusOnAlarm)
        sendMessage(KXNET_MSG_DEV_ALL_STATUS, deviceStatusRecord(dev, [&](int ch, kxsim::AlarmKind k) {
                        return wc.alarmActive(id, ch, k);
                    }));
}

// The state is read under the lock but handled without it, because the handlers lock for
// themselves and call the client. A tick queues the next one only at its end, so two ticks of one
// connection do not overlap.
void Connection::tick()
{
    WorldControl &wc = WorldControl::instance();
    State state;
    QString id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        state = m_state;
        id = m_deviceId;
    }
    int next = 50;
    switch (state) {
        case State::Connecting:
            attemptLogin();
            break;
        case State::LoggedIn:
            tickLoggedIn(wc, id);
            break;
        case State::Offline:
            // Reconnects only in the same world and with a known id. The login then gets a fresh
            // deadline, since the first one may have passed long ago.
            if (wc.generation() == m_generation && !id.isEmpty() && wc.deviceOnline(id)) {
                reportStatus(KXNET_STATUS_CONNECTING);
                m_giveUpAt = netNowMs() + wc.connectTimeoutMs();
                std::lock_guard<std::mutex> lock(m_mutex);
                m_state = State::Connecting;
            }
            next = 100;
            break;
        case State::Failed:
        // Returning without queuing another task ends the chain of ticks for good.
        case State::Stopped:
            return;
    }
    std::weak_ptr<Connection> self = shared_from_this();
    m_worker.post(
        [self] {
            if (auto c = self.lock())
                c->tick();
        },
        next);
}

// ---------------------------------------------------------------------------------------------
// Jobs

Job::Job(const std::shared_ptr<Connection> &connection, const char *name)
    : m_worker(name), m_connection(connection)
{
    // Takes a snapshot of the device and the account, so a job goes on with the rights it was
    // started with. A job built without a connection has to fill in both fields itself.
    if (connection) {
        m_deviceId = connection->deviceId();
        m_account = connection->account();
    }
}

// Stops the worker only. When this runs the derived part is already gone and its finish() can no
// longer be reached, which is why the derived classes call stop() in their own destructors.
Job::~Job()
{
    m_worker.stop();
}

void Job::stop()
{
    // The steps run once however often stop() is called. The flag comes first so that tasks give
    // up and callbacks fall silent, then the worker stops, and finish() can then clean up without
    // a task starting beside it.
    std::call_once(m_stopOnce, [this] {
        m_stopped = true;
        m_worker.stop();
        finish();
    });
}

namespace {

// Builds one block of 320 A-law samples, one byte each. At 8000 samples a second that is 40 ms,
// which matches the 25 blocks a second given in the header and the rhythm of the talk.
QByteArray netSilentAudio(int64_t timeMs, uint32_t sequence)
{
    constexpr int kSamples = 320;
    kxmedia::KxFrameHeader h{};
    h.magic = kxmedia::kFrameMagic;
    h.version = 1;
    h.codec = kxmedia::Codec::G711A;
    h.kind = kxmedia::FrameKind::Audio;
    h.fps = 25;
    h.timestampMs = timeMs;
    h.sequence = sequence;
    h.payloadSize = kSamples;
    // The whole buffer is filled with the A-law code for silence, and the header then overwrites
    // its beginning.
    QByteArray b(int(sizeof h) + kSamples, char(0xD5));
    std::memcpy(b.data(), &h, sizeof h);
    return b;
}

// ---- live stream

class LiveStream : public Job {
public:
    // Takes the device and the account directly, so a stream can run without a Connection. The
    // base gets no connection, and the constructor body fills in what it would have copied.
    LiveStream(const QString &deviceId, const kxsim::Account &account, int channel, int streamCode,
               bool autoConnect, KXNetFrameCallback frame, KXNetStatusCallback status, KXNetTextCallback text,
               void *context)
        : Job(nullptr, "kxnet-live"),
          m_channel(channel),
          m_streamCode(streamCode),
          m_autoConnect(autoConnect),
          m_frame(frame),
          m_status(status),
          m_text(text),
          m_context(context)
    {
        m_deviceId = deviceId;
        m_account = account;
    }
    // Must happen here, while the members and this class's finish() still exist. The queued tasks
    // capture a plain this and rely on it.
    ~LiveStream() override { stop(); }
    void start()
    {
        m_worker.post([this] { tick(); });
    }

protected:
    // Gives the preview place back if the stream still holds one. The channel-lost path clears the
    // same flag, so a place is not returned twice.
    void finish() override
    {
        if (m_slot)
            WorldControl::instance().releasePreview(m_deviceId);
        m_slot = false;
    }

private:
    // Opening leads to Streaming, a lost channel to Lost or Closed, and a returning channel from
    // Lost back to Opening. Closed queues no further tick and is final.
    enum class State { Opening, Streaming, Lost, Closed };
    void status(int32_t code)
    {
        if (m_status && !stopped())
            m_status(code, m_context);
    }
    // Runs the checks in a fixed order: planned failure, right, channel and video, preview place.
    // Only the channel and video step can lead to Lost and a new try; the other refusals close the
    // stream even with m_autoConnect set.
    void open()
    {
        WorldControl &wc = WorldControl::instance();
        status(KXNET_STREAM_START_OPEN);
        const int forced = wc.takeFailure(kxsim::Call::Preview);
        if (forced != WorldControl::kNoFailure) {
            // A planned 0 carries no code of its own and is reported as the general open failure;
            // another value is passed on as it is.
            status(forced == 0 ? KXNET_STREAM_OPEN_FAILED : forced);
            m_state = State::Closed;
            return;
        }
        // Stream code 4 does not belong to a single channel here: it skips the channel's preview
        // right, and below it asks for channel 0 to be online.
        if (m_streamCode != 4 && !m_account.preview.has(m_channel)) {
            status(KXNET_STREAM_NO_AUTHORITY);
            m_state = State::Closed;
            return;
        }
        // A video that already has its loop is kept, so a stream that reopens after a loss does
        // not load it again.
        if (!wc.channelOnline(m_deviceId, m_streamCode == 4 ? 0 : m_channel) ||
            (!m_video.loop && !m_video.openFromStart(m_deviceId, m_channel, m_streamCode))) {
            status(KXNET_STREAM_OPEN_FAILED);
            m_state = m_autoConnect ? State::Lost : State::Closed;
            return;
        }
        // The place is taken after the video could be opened, so a failed open does not hold one.
        if (!m_slot && !wc.acquirePreview(m_deviceId)) {
            status(KXNET_STREAM_MAX_PREVIEW);
            m_state = State::Closed;
            return;
        }
        m_slot = true;
        if (m_streamCode != 4 && m_audio.open(m_deviceId, m_channel))
            m_audio.restartAt(netNowMs());
        status(KXNET_STREAM_OPEN_SUCCESS);
        m_state = State::Streaming;
        // A reopened stream starts again at the first picture and reports its first frame anew.
        // m_sequence is not reset, so the numbering runs on across a loss.
        m_firstFrame = true;
        m_frameIndex = 0;
        m_next = kxsim::Worker::Clock::now();
    }
    void tick()
    {
        if (stopped())
            return;
        switch (m_state) {
            case State::Opening:
                open();
                // A successful open falls through to the timing below, which queues the first
                // picture. A closed stream queues nothing.
                if (m_state == State::Streaming)
                    break;
                if (m_state == State::Lost)
                    m_worker.post([this] { tick(); }, 200);
                return;
            case State::Streaming:
                // The place is given back while the channel is away. Reopening has to win it
                // again, so a stream can come back to find the device full and then closes.
                if (!WorldControl::instance().channelOnline(m_deviceId, m_streamCode == 4 ? 0 : m_channel)) {
                    status(KXNET_STREAM_CLOSED);
                    if (m_slot)
                        WorldControl::instance().releasePreview(m_deviceId);
                    m_slot = false;
                    m_state = m_autoConnect ? State::Lost : State::Closed;
                    if (m_state == State::Lost)
                        m_worker.post([this] { tick(); }, 200);
                    return;
                }
                sendFrame();
                break;
            case State::Lost:
                if (WorldControl::instance().channelOnline(m_deviceId, m_streamCode == 4 ? 0 : m_channel))
                    m_state = State::Opening;
                m_worker.post([this] { tick(); }, m_state == State::Opening ? 0 : 200);
                return;
            case State::Closed:
                return;
        }
        // The due time is advanced from the previous due time, not from now, so small delays do
        // not add up. At 25 pictures a second the step is 40000 microseconds.
        m_next += std::chrono::microseconds(1000000 / m_video.fps);
        const auto now = kxsim::Worker::Clock::now();
        if (m_next < now - std::chrono::seconds(1))
            m_next = now;  // fell far behind (machine busy): do not burst
        m_worker.postAt(m_next, [this] { tick(); });
    }
    // Sends one picture and then the sound that is due up to the same moment. Both draw their
    // numbers from m_sequence, so the client sees one order for the two kinds of frames.
    void sendFrame()
    {
        // A silent channel keeps its stream open and sends nothing.
        if (m_streamCode != 4 && WorldControl::instance().channelSilent(m_deviceId, m_channel))
            return;
        const int64_t now = netNowMs();
        // A live stream starts at a key frame and runs through the loop from there; its first
        // pictures go out while the rest of the loop is still being encoded.
        const QByteArray f = m_video.liveFrame(m_frameIndex++, now, m_sequence++);
        // With no picture ready nothing is sent, and the first-frame report waits for a later
        // tick.
        if (f.isEmpty())
            return;
        if (m_frame)
            m_frame(f.constData(), f.size(), m_context);
        if (m_frame)
            m_audio.sendUntil(now, m_sequence,
                              [&](const QByteArray &a) { m_frame(a.constData(), a.size(), m_context); });
        // Reported after the picture was handed over, so a client that hears of the first frame
        // already has it.
        if (m_firstFrame) {
            m_firstFrame = false;
            status(KXNET_STREAM_FRAME_ARRIVED);
        }
    }

    int m_channel;
    int m_streamCode;
    bool m_autoConnect;
    KXNetFrameCallback m_frame;
    KXNetStatusCallback m_status;
    KXNetTextCallback m_text;
    void *m_context;
    State m_state = State::Opening;
    NetVideo m_video;
    // True while this stream holds one of the device's preview places.
    bool m_slot = false;
    NetAudio m_audio;
    bool m_firstFrame = true;
    uint32_t m_sequence = 0;
    size_t m_frameIndex = 0;
    kxsim::Worker::Clock::time_point m_next;
};

// ---- remote playback

class RecordPlay : public Job {
public:
    RecordPlay(const std::shared_ptr<Connection> &c, const KXNetRecordPlayParam &p)
        : Job(c, "kxnet-play"), m_param(p)
    {
    }
    RecordPlay(const QString &deviceId, const kxsim::Account &account, const KXNetRecordPlayParam &p)
        : Job(nullptr, "kxnet-play"), m_param(p)
    {
        m_deviceId = deviceId;
        m_account = account;
    }
    ~RecordPlay() override { stop(); }
    // Checks the times on the caller's thread. An unreadable time, or an end that is not after the
    // begin, returns false with nothing queued; later problems are told through the status
    // callback.
    bool start()
    {
        bool ok1 = false, ok2 = false;
        m_begin = fromNetTime(m_param.begin, &ok1);
        m_end = fromNetTime(m_param.end, &ok2);
        if (!ok1 || !ok2 || m_end <= m_begin)
            return false;
        m_mode = m_param.networkMode;
        m_worker.post([this] { open(); });
        return true;
    }
    void requestData()
    {
        // The work goes through the worker, so m_waiting is touched by one thread only. A request
        // made from inside the data callback is handled after tick() has set the flag, and so is
        // not lost. Requests made while nothing is held back do nothing.
        m_worker.post([this] {
            if (m_waiting) {
                m_waiting = false;
                schedule(0);
            }
        });
    }

private:
    // One chain of ticks at a time: a newer schedule supersedes a pending one.
    void schedule(int delayMs)
    {
        // Example: a held-back picture waits under token 7 for 100 ms, and the player's request
        // queues token 8 at once. When 7 comes due it no longer matches and does nothing, so the
        // playback does not run at double speed.
        const uint64_t token = ++m_token;
        m_worker.post(
            [this, token] {
                if (token == m_token)
                    tick();
            },
            delayMs);
    }
    // Modes 20 to 23 run backwards. Being non-zero, they also count as modes that show one picture
    // for each second of recording.
    bool reverse() const { return m_mode >= 20 && m_mode <= 23; }
    bool keysOnly() const { return m_mode != 0; }
    // The time between two pictures. In the listed modes a picture stands for one second, so 250
    // ms plays four times as fast, and 1000 ms in mode 20 is plain backwards speed. In mode 0 a
    // recording of 25 pictures a second waits 20 ms instead of 40.
    int pauseMs() const
    {
        switch (m_mode) {
            case 1:
            case 2:
                return 250;
            case 4:
                return 125;
            case 5:
                return 62;
            case 20:
                return 1000;
            case 21:
                return 500;
            case 22:
                return 250;
            case 23:
                return 125;
            default:
                return std::max(5, 500 / m_video.fps);  // twice the recorded pace; the player holds back
        }
    }
    void status(int32_t code)
    {
        if (m_param.statusCallback && !stopped())
            m_param.statusCallback(code, m_param.context);
    }
    // Finds the recordings and the starting position, then begins the ticks. The refusals return
    // before m_running is set, so they leave a job that does nothing until it is stopped.
    void open()
    {
        WorldControl &wc = WorldControl::instance();
        status(KXNET_PLAYBACK_START_OPEN);
        const int forced = wc.takeFailure(kxsim::Call::RecordPlay);
        if (forced != WorldControl::kNoFailure) {
            status(forced == 0 ? KXNET_PLAYBACK_OPEN_FAILED : forced);
            return;
        }
        const int channel = int(m_param.channel);
        if (!m_account.playback.has(channel)) {
            status(KXNET_PLAYBACK_NO_AUTHORITY);
            return;
        }
        // Stream type 0 stays 0; the others are played as stream 1.
        const int streamCode = m_param.streamType == 0 ? 0 : 1;
        kxsim::Device dev;
        if (!wc.withDevice(m_deviceId, [&](const kxsim::Device &d) { dev = d; }) || !dev.online ||
            !m_video.open(m_deviceId, channel, streamCode)) {
            status(KXNET_PLAYBACK_OPEN_FAILED);
            return;
        }
        m_spans = findRecordings(dev, channel, m_begin, m_end, m_param.recordType, streamCode);
        if (m_spans.isEmpty()) {
            status(KXNET_PLAYBACK_NO_DATA);
            return;
        }
        status(KXNET_PLAYBACK_OPEN_SUCCESS);
        // A channel without sound is no error: tick() tests m_audio and then sends pictures alone.
        m_audio.open(m_deviceId, channel);
        if (reverse()) {
            m_span = m_spans.size() - 1;
            // The end of a span is exclusive, so the search for the last whole second starts 1 ms
            // before it: an end of 10500 gives 10000, and an end of 10000 gives 9000.
            m_t = (m_spans[m_span].endMs - 1) / 1000 * 1000;
        } else {
            m_span = 0;
            m_t = m_spans[0].beginMs;
            // Rounds up to the next whole second, so as not to start before the recording: 10200
            // becomes 11000, and 11000 stays as it is.
            if (keysOnly())
                m_t = (m_t + 999) / 1000 * 1000;
        }
        m_running = true;
        schedule(0);
    }
    // Moves m_t into a recorded span (or past the last); false at the end.
    bool settle()
    {
        while (m_span >= 0 && m_span < m_spans.size()) {
            const FoundRecording &s = m_spans[m_span];
            // A span includes its begin but not its end, so two spans that touch do not both claim
            // the same moment.
            if (m_t >= s.beginMs && m_t < s.endMs)
                return true;
            if (!reverse()) {
                if (m_t < s.beginMs) {
                    // Jumps over the gap to the next recording. Rounding can overshoot a short
                    // one: from 10200 to 10800 the next whole second is 11000, outside it, so the
                    // loop goes on to the span after it.
                    m_t = keysOnly() ? (s.beginMs + 999) / 1000 * 1000 : s.beginMs;
                    if (m_t < s.endMs)
                        return true;
                }
                ++m_span;
            } else {
                if (m_t >= s.endMs) {
                    // The mirror image for backwards play: a span from 10200 to 10800 gives 10000,
                    // which lies before its begin, so the loop moves on to the span before it.
                    m_t = (s.endMs - 1) / 1000 * 1000;
                    if (m_t >= s.beginMs)
                        return true;
                }
                --m_span;
            }
        }
        return false;
    }
    void tick()
    {
        if (stopped() || !m_running)
            return;
        // A device that goes offline ends the playback for good. Clearing m_running makes later
        // ticks, and requests from the player, do nothing.
        if (!WorldControl::instance().deviceOnline(m_deviceId)) {
            m_running = false;
            status(KXNET_PLAYBACK_CLOSED);
            return;
        }
        // New pictures are made only when all the earlier ones were taken. A picture the player
        // refused is offered again unchanged, and the position in the recording does not move
        // meanwhile.
        if (m_pending.isEmpty()) {
            if (!settle()) {
                m_running = false;
                status(KXNET_PLAYBACK_END);
                return;
            }
            m_pending.append(m_video.frame(m_t, m_sequence++));
            // Sound goes with the pictures played forward at the recorded pace, from the start
            // of each span on (a jump starts the sound afresh).
            if (!reverse() && !keysOnly() && m_audio) {
                if (m_span != m_audioSpan || m_t < m_audioMs) {
                    m_audioSpan = m_span;
                    m_audio.restartAt(m_t);
                }
                m_audioMs = m_t;
                m_audio.sendUntil(
                    m_t, m_sequence, [&](const QByteArray &a) { m_pending.append(a); },
                    m_spans[m_span].endMs);
            }
            // Backwards and picture-per-second play move by a whole second, which keeps m_t on the
            // second marks that open() and settle() chose.
            if (reverse())
                m_t -= 1000;
            else if (keysOnly())
                m_t += 1000;
            else
                m_t = m_t - m_t % 1000 + ((m_t % 1000) * m_video.fps / 1000 + 1) * 1000 / m_video.fps;
        }
        m_waiting = false;
        int32_t taken = 1;
        // A return of 0 from the data callback means that the player has no room. That item and
        // those behind it stay queued in order; items are removed only once taken. Without a
        // callback they are dropped as if taken.
        while (taken && !m_pending.isEmpty()) {
            const QByteArray &f = m_pending.front();
            taken = m_param.dataCallback ? m_param.dataCallback(f.constData(), f.size(), m_param.context) : 1;
            if (taken)
                m_pending.removeFirst();
        }
        if (taken) {
            // The first frame is reported once the first picture and the sound queued with it have
            // all been taken.
            if (m_first) {
                m_first = false;
                status(KXNET_PLAYBACK_FRAME_ARRIVED);
            }
            schedule(pauseMs());
        } else {
            // Held back until the player asks again; retried now and then in case it never does.
            m_waiting = true;
            schedule(100);
        }
    }

    KXNetRecordPlayParam m_param;
    int64_t m_begin = 0;
    int64_t m_end = 0;
    int m_mode = 0;
    NetVideo m_video;
    QVector<FoundRecording> m_spans;
    int m_span = 0;
    // Position of the next picture, in milliseconds on the same scale as the spans.
    int64_t m_t = 0;
    QList<QByteArray> m_pending;  // the next picture and the sound sent with it
    NetAudio m_audio;
    // Starts at -1, which matches no span, so the first picture with sound restarts the audio at
    // its own time.
    int m_audioSpan = -1;
    int64_t m_audioMs = 0;
    bool m_running = false;
    bool m_first = true;
    bool m_waiting = false;
    uint64_t m_token = 0;
    uint32_t m_sequence = 0;
};

// ---- record search

class RecordSearch : public Job {
public:
    explicit RecordSearch(const std::shared_ptr<Connection> &c) : Job(c, "kxnet-search")
    {
        // Results the world holds back come on the thread that lets them go, while the search runs.
        m_answers = std::make_shared<kxsim::AnswerTarget>([](std::function<void()> task) { task(); });
    }
    // A result held back by the world carries a plain this, so the answer target is closed before
    // the object's members go away.
    ~RecordSearch() override
    {
        m_answers->close();
        stop();
    }

    // The request is copied into the task, because the caller's structure may be gone when the
    // worker gets to it. A refusal is told by a status text and brings no result callback.
    void startDay(const KXNetRecordDaySearch &s)
    {
        m_worker.post([this, s] {
            WorldControl &wc = WorldControl::instance();
            const int forced = wc.takeFailure(kxsim::Call::RecordSearch);
            if (forced != WorldControl::kNoFailure || !m_account.playback.has(s.channel)) {
                // A forced failure stands for a search the device could not run.
                if (s.statusCallback && !stopped())
                    s.statusCallback(forced != WorldControl::kNoFailure ? "search failed" : "no authority",
                                     s.context);
                return;
            }
            bool ok1 = false, ok2 = false;
            const int64_t from = fromNetTime(s.begin, &ok1);
            const int64_t to = fromNetTime(s.end, &ok2);
            QVector<FoundRecording> found;
            // Times that cannot be read leave the list empty; the client then gets an empty result
            // and not an error.
            if (ok1 && ok2) {
                wc.withDevice(m_deviceId, [&](const kxsim::Device &d) {
                    // The end time includes its own second, so one second is added to form an
                    // exclusive limit: an end of 5000 searches up to 6000.
                    found = findRecordings(d, s.channel, from, to + 1000, uint32_t(s.recordType),
                                           s.streamKind, s.smartSearch ? s.smartRegion : nullptr);
                });
            }
            // Each size is what a download of the recording writes.
            if (!found.isEmpty()) {
                // The rate is worked out once for all the recordings, since it opens the video and
                // the sound. With a rate of 0 the sizes found by the search are kept.
                const int64_t rate = recordBytesPerSecond(m_deviceId, s.channel, s.streamKind == 0 ? 0 : 1);
                for (FoundRecording &r : found)
                    r.size = rate > 0 ? recordedSize(r.endMs - r.beginMs, rate) : r.size;
            }
            // The list is captured by value because the world may hold the answer back and run it
            // after this task has ended.
            auto send = [this, s, found] { sendDay(s, found); };
            if (wc.passAnswer(kxsim::Call::RecordSearch, m_answers, send))
                send();
        });
    }

    // Sends the list in batches: 250 recordings with a count of 100 go out as 100, 100 and 50. A
    // count of 0 or less puts them all in one call. The loop body runs before its test, so an
    // empty list still gives one callback, with null and 0.
    void sendDay(const KXNetRecordDaySearch &s, const QVector<FoundRecording> &found)
    {
        {
            const bool detailed = s.searchKind == KXNET_SEARCH_DETAILED;
            const int batch = s.count > 0 ? s.count : std::max(1, found.size());
            int sent = 0;
            do {
                const int n = std::min(batch, found.size() - sent);
                std::vector<KXNetRecordFileEx> ex(size_t(std::max(n, 0)));
                std::vector<KXNetRecordFile> classic(size_t(std::max(n, 0)));
                for (int i = 0; i < n; ++i) {
                    const FoundRecording &r = found[sent + i];
                    KXNetRecordFileEx &e = ex[size_t(i)];
                    // Clearing first means that fields which are not set below reach the client as
                    // zero.
                    std::memset(&e, 0, sizeof e);
                    e.length = sizeof e;
                    e.begin = toNetTime(r.beginMs);
                    e.end = toNetTime(r.endMs);
                    e.type = r.type;
                    e.size = r.size;
                    // The start time in seconds, reduced to its last eight digits so that it fits
                    // the field: 1712345678000 ms gives 12345678.
                    e.recordId = int32_t(r.beginMs / 1000 % 100000000);
                    e.diskEventId = s.channel + 1;
                    KXNetRecordFile &c = classic[size_t(i)];
                    std::memset(&c, 0, sizeof c);
                    c.length = sizeof c;
                    c.begin = e.begin;
                    c.end = e.end;
                    c.type = e.type;
                    c.size = e.size;
                }
                // Tested before each batch, so a stop between two batches ends the delivery.
                if (stopped() || !s.resultCallback)
                    return;
                // Both forms were filled, but only the one the client asked for is passed. The
                // arrays live for this batch only, so the client must copy what it keeps.
                if (detailed)
                    s.resultCallback(n > 0 ? ex.data() : nullptr, n, s.context);
                else
                    s.resultCallback(n > 0 ? classic.data() : nullptr, n, s.context);
                sent += n;
            } while (sent < found.size());
        }
    }

    // Lists the days on which at least one wanted channel has a recording. Days are cut in UTC, so
    // the time zone of the host does not shift them.
    void startMonth(const KXNetRecordMonthSearch &s)
    {
        m_worker.post([this, s] {
            WorldControl &wc = WorldControl::instance();
            const int forced = wc.takeFailure(kxsim::Call::RecordSearch);
            if (forced != WorldControl::kNoFailure) {
                if (s.statusCallback && !stopped())
                    s.statusCallback("no authority", s.context);
                return;
            }
            bool ok1 = false, ok2 = false;
            const int64_t from = fromNetTime(s.begin, &ok1);
            const int64_t to = fromNetTime(s.end, &ok2);
            std::vector<KXNetRecordDay> days;
            if (ok1 && ok2) {
                kxsim::Device dev;
                wc.withDevice(m_deviceId, [&](const kxsim::Device &d) { dev = d; });
                const QDate first = QDateTime::fromMSecsSinceEpoch(from, Qt::UTC).date();
                const QDate last = QDateTime::fromMSecsSinceEpoch(to, Qt::UTC).date();
                // The limit of 31 counts the days already found, not the days looked at.
                for (QDate day = first; day <= last && days.size() < 31; day = day.addDays(1)) {
                    const int64_t dayStart = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
                    bool any = false;
                    // The first channel with a recording settles the day, so the others are not
                    // searched.
                    for (int ch = 0; ch < dev.channels.size() && ch < 256 && !any; ++ch) {
                        // One bit for each channel, 32 to a word: channel 37 is bit 5 of word 1.
                        // Channels the account may not play back are passed over without an error.
                        if (!(s.channelMask[ch / 32] >> (ch % 32) & 1U) || !m_account.playback.has(ch))
                            continue;
                        any = !findRecordings(dev, ch, dayStart, dayStart + 86400000LL,
                                              uint32_t(s.recordType), s.streamKind)
                                   .isEmpty();
                    }
                    if (any) {
                        KXNetRecordDay r{};
                        r.length = sizeof r;
                        r.time = toNetTime(dayStart);
                        days.push_back(r);
                    }
                }
            }
            // The client gets its callback even when no day was found, with null and a count of 0.
            if (!stopped() && s.resultCallback)
                s.resultCallback(days.empty() ? nullptr : days.data(), int32_t(days.size()), s.context);
        });
    }

private:
    std::shared_ptr<kxsim::AnswerTarget> m_answers;
};

// ---- download

class Download : public Job {
public:
    Download(const std::shared_ptr<Connection> &c, const DownloadRequest &r)
        : Job(c, "kxnet-download"), m_req(r)
    {
    }
    ~Download() override { stop(); }

    void start()
    {
        m_worker.post([this] { open(); });
    }

protected:
    // Can run more than once: tick() closes the file when the download ends, and stop() comes here
    // again later and finds the pointer null.
    void finish() override
    {
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
    }

private:
    void status(int32_t code, int32_t percent)
    {
        if (m_req.status && !stopped())
            m_req.status(code, percent, 0, m_req.context);
    }
    void open()
    {
        WorldControl &wc = WorldControl::instance();
        const int forced = wc.takeFailure(kxsim::Call::Download);
        // A planned 0 refuses the start call and is handled by startRefused(), so only other codes
        // are reported here.
        if (forced != WorldControl::kNoFailure && forced != 0) {
            status(forced, 0);
            return;
        }
        if (!m_account.backup.has(m_req.channel)) {
            status(KXNET_DOWNLOAD_NO_AUTHORITY, 0);
            return;
        }
        kxsim::Device dev;
        wc.withDevice(m_deviceId, [&](const kxsim::Device &d) { dev = d; });
        const int streamCode = m_req.streamKind == 0 ? 0 : 1;
        m_spans = findRecordings(dev, m_req.channel, m_req.beginMs, m_req.endMs, m_req.typeMask, streamCode);
        if (m_spans.isEmpty() || !m_video.open(m_deviceId, m_req.channel, streamCode)) {
            status(KXNET_DOWNLOAD_NO_FILE, 0);
            return;
        }
        // Opened only after the right, the recordings and the video were checked, so a download
        // refused for one of these neither creates nor empties a file.
        m_file = std::fopen(m_req.fileName.c_str(), "wb");
        if (!m_file) {
            status(KXNET_DOWNLOAD_FILE_ERROR, 0);
            return;
        }
        // Adds up the recorded time only. Gaps between the recordings count for nothing in the
        // percentage.
        for (const FoundRecording &s : m_spans)
            m_total += s.endMs - s.beginMs;
        m_t = m_spans[0].beginMs;
        m_audio.open(m_deviceId, m_req.channel);
        // At least 1, so a tick has time to spend and the download moves forward.
        m_speed = std::max(1, wc.downloadSpeed());
        tick();
    }
    void tick()
    {
        if (stopped())
            return;
        if (!WorldControl::instance().deviceOnline(m_deviceId)) {
            // The file is closed before the client is told, so it can already handle the partial
            // file in its callback.
            finish();
            status(KXNET_DOWNLOAD_CLOSE, int32_t(m_done * 100 / std::max<int64_t>(1, m_total)));
            return;
        }
        // Each tick writes a tenth of a second times the speed of recorded time.
        int64_t budget = int64_t(m_speed) * 100;
        const int step = 1000 / m_video.fps;
        while (budget > 0 && m_span < m_spans.size()) {
            const FoundRecording &s = m_spans[m_span];
            // Goes straight to the begin of the next recording; the gap uses none of the budget.
            if (m_t >= s.endMs) {
                if (++m_span < m_spans.size())
                    m_t = m_spans[m_span].beginMs;
                continue;
            }
            // Each recording starts its sound afresh at its own begin.
            if (m_audioSpan != m_span) {
                m_audioSpan = m_span;
                m_audio.restartAt(m_t);
            }
            // Once a write has failed the flag stays false and the following writes of this step
            // are skipped, so the failure is not hidden by a later success.
            bool written = true;
            const auto write = [&](const QByteArray &f) {
                written =
                    written && std::fwrite(f.constData(), 1, size_t(f.size()), m_file) == size_t(f.size());
            };
            write(m_video.frame(m_t, m_sequence++));
            m_audio.sendUntil(m_t, m_sequence, write, s.endMs);
            if (!written) {
                finish();
                status(KXNET_DOWNLOAD_FILE_ERROR, 0);
                return;
            }
            m_t += step;
            m_done += step;
            budget -= step;
        }
        // The last step of a recording can run past its end, so m_done can exceed m_total; the
        // result is held at 100. The divisor is at least 1.
        const int percent = int(std::min<int64_t>(100, m_done * 100 / std::max<int64_t>(1, m_total)));
        // The file is closed first, so it is complete on disk for a client that opens it as soon
        // as it hears of the success.
        if (m_span >= m_spans.size()) {
            finish();
            status(KXNET_DOWNLOAD_PERCENT, 100);
            status(KXNET_DOWNLOAD_OK, 100);
            // As a device does, the session closes after the file is whole.
            status(KXNET_DOWNLOAD_CLOSE, 100);
            return;
        }
        // Tells the client only about a changed percentage, since a long download has many ticks
        // within one percent.
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            status(KXNET_DOWNLOAD_PERCENT, percent);
        }
        m_worker.post([this] { tick(); }, 100);
    }

    DownloadRequest m_req;
    QVector<FoundRecording> m_spans;
    NetVideo m_video;
    NetAudio m_audio;
    int m_audioSpan = -1;
    std::FILE *m_file = nullptr;
    int m_span = 0;
    int64_t m_t = 0;
    int64_t m_total = 0;
    int64_t m_done = 0;
    int m_speed = 60;
    int m_lastPercent = -1;
    uint32_t m_sequence = 0;
};

// ---- talk

class Talk : public Job {
public:
    Talk(const std::shared_ptr<Connection> &c, const KXNetTalkParam &p) : Job(c, "kxnet-talk"), m_param(p) {}
    ~Talk() override { stop(); }
    // The sound is opened before the first tick is queued, so the worker finds it ready.
    void start()
    {
        m_audio.open(m_deviceId, m_param.channel);
        m_audio.restartAt(netNowMs());
        m_worker.post([this] { tick(); });
    }
    // The client's audio as it arrives, in the format the talk was opened with: G.726 at 8 kHz,
    // or else AAC frames (which carry their ADTS header) and G.711 A-law in 40 ms blocks (its
    // rate told by the block's size). The device keeps the first seconds it heard, to tell what
    // tone reached it.
    void received(const uint8_t *data, int32_t length)
    {
        if (length <= 0)
            return;
        // The client's audio comes on the client's thread, while finish() reads the same data at
        // the end of the talk.
        std::lock_guard<std::mutex> lock(m_heardMutex);
        m_received += length;
        // Bytes are still counted after this point, but no more sound is decoded. The limit of
        // 192000 samples is 4 seconds at 48 kHz or 24 seconds at 8 kHz.
        if (m_heard.size() >= kHeardSamples)
            return;
        const size_t adts = kxmedia::adtsHeaderLength(data, size_t(length));
        if (m_param.audioFormat == 38) {
            m_heardRate = kxmedia::kG726Rate;
            m_heardCodec = QStringLiteral("g726");
            m_decoder.decode(kxmedia::Codec::G726, m_heardRate, data, size_t(length), m_heard);
        } else if (adts) {
            static const int rates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                        22050, 16000, 12000, 11025, 8000,  7350};
            // The ADTS header keeps the rate as a 4-bit index in its third byte: 0x50 gives index
            // 4, which is 44100 Hz. Indexes from 13 up have no rate in the table, and such a frame
            // is not decoded.
            const int index = (data[2] >> 2) & 0x0F;
            m_heardRate = index < 13 ? rates[index] : 0;
            m_heardCodec = QStringLiteral("aac");
            if (m_heardRate)
                m_decoder.decode(kxmedia::Codec::Aac, m_heardRate, data, size_t(length), m_heard);
        } else {
            // A-law has one byte for a sample and 25 blocks of 40 ms make a second, so 320 bytes
            // mean 8000 Hz and 640 mean 16000 Hz. Odd sizes are held between 8000 and 48000.
            m_heardRate = std::clamp(length * 25, 8000, 48000);
            m_heardCodec = QStringLiteral("g711a");
            m_decoder.decode(kxmedia::Codec::G711A, m_heardRate, data, size_t(length), m_heard);
        }
    }

protected:
    // Writes one journal entry for the whole talk when it stops, with what the device heard. It
    // runs through Job::stop(), so a talk closed by a lost device is recorded when its object is
    // stopped.
    void finish() override
    {
        kxsim::JournalEntry e;
        e.device = m_deviceId;
        e.kind = QStringLiteral("talk");
        std::lock_guard<std::mutex> lock(m_heardMutex);
        e.detail =
            QJsonObject{{"channel", m_param.channel},
                        {"full duplex", m_param.fullDuplex != 0},
                        {"bytes from client", double(m_received)},
                        {"codec from client", m_heardCodec},
                        {"tone from client",
                         std::round(kxmedia::toneFrequency(m_heard.data(), m_heard.size(), m_heardRate))}};
        WorldControl::instance().record(e);
    }

private:
    static constexpr size_t kHeardSamples = 48000 * 4;
    void tick()
    {
        if (stopped())
            return;
        // The ticks end here, but the object and what it heard remain until the client stops the
        // talk.
        if (!WorldControl::instance().deviceOnline(m_deviceId)) {
            if (m_param.statusCallback)
                m_param.statusCallback(KXNET_TALK_CLOSE, m_param.context);
            return;
        }
        // The device answers with its channel's microphone (its tone); a channel without one sends silence.
        const int64_t now = netNowMs();
        if (m_audio) {
            m_audio.sendUntil(now, m_sequence, [&](const QByteArray &a) {
                if (m_param.audioCallback)
                    m_param.audioCallback(a.constData(), a.size(), m_param.context);
            });
        } else {
            const QByteArray a = netSilentAudio(now, m_sequence++);
            if (m_param.audioCallback)
                m_param.audioCallback(a.constData(), a.size(), m_param.context);
        }
        // One silent block lasts 40 ms, so a tick of the same length keeps the sound continuous.
        m_worker.post([this] { tick(); }, 40);
    }
    KXNetTalkParam m_param;
    NetAudio m_audio;
    uint32_t m_sequence = 0;
    std::mutex m_heardMutex;
    int64_t m_received = 0;
    std::vector<int16_t> m_heard;
    int m_heardRate = 8000;
    QString m_heardCodec;
    kxmedia::AudioDecoder m_decoder;
};

// ---- firmware upgrade

class Upgrade : public Job {
public:
    // The file name is copied, because the pointer in the parameters belongs to the caller and the
    // file is opened later on the worker.
    Upgrade(const std::shared_ptr<Connection> &c, const KXNetUpgradeParam &p)
        : Job(c, "kxnet-upgrade"), m_param(p), m_file(netText(p.fileName, 1024))
    {
    }
    ~Upgrade() override { stop(); }
    void start()
    {
        m_worker.post([this] { begin(); });
    }

private:
    // The meaning of value depends on the code: a number for the percentage, but a pointer to a
    // result structure for the camera reports.
    void progress(int32_t code, intptr_t value)
    {
        if (m_param.progress && !stopped())
            m_param.progress(code, value, m_param.context);
    }
    void begin()
    {
        const int forced = WorldControl::instance().takeFailure(kxsim::Call::Upgrade);
        if (forced != WorldControl::kNoFailure && forced != 0) {
            progress(forced, 0);
            return;
        }
        std::FILE *f = std::fopen(m_file.c_str(), "rb");
        if (!f) {
            progress(KXNET_UPGRADE_READ_FILE_ERROR, 0);
            return;
        }
        // Only the length of the file is looked at, not its content. A size of 0 or less covers
        // both an empty file and an error from ftell().
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fclose(f);
        if (size <= 0 || m_param.fileType < 3 || m_param.fileType > 7) {
            progress(KXNET_UPGRADE_INVALID_FILE, 0);
            return;
        }
        // Turns the masks into a list of channels. The first mask covers 0 to 31, and the extended
        // words 1 to 16 go on from 32: word 2, bit 5 is channel 69. Word 0 of the extended mask is
        // not read.
        for (int ch = 0; ch < 32; ++ch)
            if (m_param.channelMask >> ch & 1U)
                m_channels.push_back(ch);
        for (int w = 1; w <= 16; ++w)
            for (int b = 0; b < 32; ++b)
                if (m_param.channelMaskEx[w] >> b & 1U)
                    m_channels.push_back(w * 32 + b);
        kxsim::JournalEntry e;
        e.device = m_deviceId;
        e.kind = QStringLiteral("upgrade");
        QJsonArray chans;
        for (int c : m_channels)
            chans.append(c);
        e.detail = QJsonObject{{"file", QString::fromStdString(m_file)},
                               {"file type", m_param.fileType},
                               {"size", double(size)},
                               {"channels", chans}};
        WorldControl::instance().record(e);
        // File types 4 and 5 go to the cameras, which are reported channel by channel; the others
        // are reported as one upgrade of the device itself.
        m_camera = m_param.fileType == 4 || m_param.fileType == 5;
        if (!m_camera)
            progress(KXNET_UPGRADE_UPGRADING, 0);
        step();
    }
    // Reports 0, 10, 20 and so on up to 100, with 30 ms between the steps, so an upgrade takes
    // about a third of a second. A device that goes offline on the way ends it with a close.
    void step()
    {
        if (stopped())
            return;
        if (!WorldControl::instance().deviceOnline(m_deviceId)) {
            progress(KXNET_UPGRADE_CLOSE, 0);
            return;
        }
        if (m_camera) {
            for (int c : m_channels) {
                // The result lives on the stack for one callback, so the client has to read it
                // before it returns. A camera upgrade with no channel selected makes no report
                // here.
                KXNetIpcUpgradeResult r{};
                r.channel = c;
                r.result = m_percent >= 100 ? 1 : 0;
                r.percent = int8_t(std::min(m_percent, 100));
                progress(KXNET_UPGRADE_IPC_RESULT, reinterpret_cast<intptr_t>(&r));
            }
        } else {
            progress(KXNET_UPGRADE_PERCENT, std::min(m_percent, 100));
        }
        if (m_percent >= 100) {
            // A camera upgrade ends with its results at 100 percent and has no closing code of its
            // own.
            if (!m_camera)
                progress(KXNET_UPGRADE_OK, 0);
            return;
        }
        m_percent += 10;
        m_worker.post([this] { step(); }, 30);
    }
    KXNetUpgradeParam m_param;
    std::string m_file;
    std::vector<int> m_channels;
    bool m_camera = false;
    int m_percent = 0;
};

}  // namespace
}  // namespace kxnetimpl

// The alarm-info jobs, tunnel and HTTP client live in net_jobs.cpp.

namespace kxnetimpl {

// Opens the video and sound afresh to add up their rates, which takes more work than a lookup. A
// video that cannot be opened gives 0, which the day search takes as unknown.
int64_t recordBytesPerSecond(const QString &deviceId, int channel, int streamCode)
{
    NetVideo video;
    if (!video.open(deviceId, channel, streamCode))
        return 0;
    NetAudio audio;
    if (streamCode != 4)
        audio.open(deviceId, channel);
    return video.recordBytesPerSecond() + audio.recordBytesPerSecond();
}

// Whole seconds and the rest are worked out apart: 2500 ms at 100000 bytes a second is 200000 plus
// 50000. The result is held within 0 and the largest 32-bit value, so a huge recording does not
// wrap to a small size.
uint32_t recordedSize(int64_t ms, int64_t bytesPerSecond)
{
    return uint32_t(
        std::clamp<int64_t>(ms / 1000 * bytesPerSecond + ms % 1000 * bytesPerSecond / 1000, 0, 0xFFFFFFFFLL));
}

// Makes no login check and registers nothing. The returned pointer is the stream's owner, and
// dropping the last copy stops the stream.
std::shared_ptr<Object> startLiveStream(const QString &deviceId, const kxsim::Account &account, int channel,
                                        int streamCode, bool autoConnect, KXNetFrameCallback frame,
                                        KXNetStatusCallback status, KXNetTextCallback text, void *context)
{
    auto s = std::make_shared<LiveStream>(deviceId, account, channel, streamCode, autoConnect, frame, status,
                                          text, context);
    s->start();
    return s;
}

// Returns null only without a login or for a channel outside 0 to 255. A missing right or a full
// device shows up later in the status callback, since the stream opens on its worker. The
// connection holds the stream weakly, so the caller must keep the pointer.
std::shared_ptr<Object> startPreview(const std::shared_ptr<Connection> &c, const KXNetPreviewParam &p)
{
    if (!c || !c->loggedIn() || p.channel < 0 || p.channel > 255)
        return nullptr;
    kxsim::JournalEntry e;
    e.device = c->deviceId();
    e.kind = QStringLiteral("preview");
    e.detail = QJsonObject{{"channel", p.channel}, {"stream", p.streamCode}};
    WorldControl::instance().record(e);
    std::shared_ptr<Object> s =
        startLiveStream(c->deviceId(), c->account(), p.channel, p.streamCode, p.autoConnect != 0,
                        p.frameCallback, p.statusCallback, p.textCallback, p.context);
    c->addChild(s);
    return s;
}

std::shared_ptr<Object> startRecordPlay(const std::shared_ptr<Connection> &c, const KXNetRecordPlayParam &p)
{
    if (!c || !c->loggedIn())
        return nullptr;
    // Asked before the job is built, so a refused start leaves no thread and no child behind.
    if (startRefused(kxsim::Call::RecordPlay))
        return nullptr;
    auto play = std::make_shared<RecordPlay>(c, p);
    if (!play->start())
        return nullptr;
    c->addChild(play);
    // Called when the playback is queued and registered as a child, but before the client has
    // received its handle.
    WorldControl::instance().runWhileStart(kxsim::Call::RecordPlay);
    return play;
}

bool requestRecordData(KXNetHandle handle)
{
    auto play = Handles::instance().get<RecordPlay>(handle);
    if (!play)
        return false;
    play->requestData();
    return true;
}

// For playback without a Connection: it is not added as a child and planned refusals of the start
// call are not asked for, so whoever holds the pointer has to stop it.
std::shared_ptr<Object> startRecordPlayOf(const QString &deviceId, const kxsim::Account &account,
                                          const KXNetRecordPlayParam &p)
{
    auto play = std::make_shared<RecordPlay>(deviceId, account, p);
    return play->start() ? play : nullptr;
}

// A null pointer or an object of another kind is ignored.
void requestRecordData(const std::shared_ptr<Object> &play)
{
    if (auto p = std::dynamic_pointer_cast<RecordPlay>(play))
        p->requestData();
}

// The account's playback right is not tested here; the job does that on its worker and answers
// through the status callback.
std::shared_ptr<Object> startDaySearch(const std::shared_ptr<Connection> &c, const KXNetRecordDaySearch &s)
{
    if (!c || !c->loggedIn() || s.channel < 0 || s.channel > 255)
        return nullptr;
    auto job = std::make_shared<RecordSearch>(c);
    job->startDay(s);
    c->addChild(job);
    return job;
}

std::shared_ptr<Object> startMonthSearch(const std::shared_ptr<Connection> &c,
                                         const KXNetRecordMonthSearch &s)
{
    if (!c || !c->loggedIn())
        return nullptr;
    auto job = std::make_shared<RecordSearch>(c);
    job->startMonth(s);
    c->addChild(job);
    return job;
}

// An empty file name or an end that is not after the begin gives null at once. Problems with the
// right, the recordings or the file come later as a download status.
std::shared_ptr<Object> startDownload(const std::shared_ptr<Connection> &c, const DownloadRequest &r)
{
    if (!c || !c->loggedIn() || r.fileName.empty() || r.endMs <= r.beginMs)
        return nullptr;
    if (startRefused(kxsim::Call::Download))
        return nullptr;
    auto job = std::make_shared<Download>(c, r);
    job->start();
    c->addChild(job);
    WorldControl::instance().runWhileStart(kxsim::Call::Download);
    return job;
}

std::shared_ptr<Object> startTalk(const std::shared_ptr<Connection> &c, const KXNetTalkParam &p)
{
    if (!c || !c->loggedIn())
        return nullptr;
    // Unlike the other jobs, a talk treats any planned failure as a refusal of the start call,
    // because Talk itself does not ask for one later.
    if (WorldControl::instance().takeFailure(kxsim::Call::Talk) != WorldControl::kNoFailure)
        return nullptr;
    // An account without the audio right is refused, as the device's own rights say.
    const kxsim::Account account = c->account();
    // An administrator may talk even without the separate talk right.
    if (!account.admin && !account.talk)
        return nullptr;
    auto job = std::make_shared<Talk>(c, p);
    job->start();
    c->addChild(job);
    return job;
}

// Hands the audio over on the caller's thread; received() does its own locking. True means that
// the data reached a talk, not that it could be decoded.
bool sendTalkData(KXNetHandle handle, const void *data, int32_t length)
{
    auto talk = Handles::instance().get<Talk>(handle);
    if (!talk || !data || length <= 0)
        return false;
    talk->received(static_cast<const uint8_t *>(data), length);
    return true;
}

// The file name is needed here, but whether the file can be read is found out on the worker and
// reported as progress.
std::shared_ptr<Object> startUpgrade(const std::shared_ptr<Connection> &c, const KXNetUpgradeParam &p)
{
    if (!c || !c->loggedIn() || !p.fileName)
        return nullptr;
    if (startRefused(kxsim::Call::Upgrade))
        return nullptr;
    auto job = std::make_shared<Upgrade>(c, p);
    job->start();
    c->addChild(job);
    return job;
}

QByteArray silentAudioFrame(int64_t timeMs, uint32_t sequence)
{
    return netSilentAudio(timeMs, sequence);
}

// Saves a drawn picture with the names of the device and the channel, not a frame of the stream.
// Both must be online. The label is gathered inside withDevice(), while the slower drawing and
// saving happen after it. The format is JPEG whatever the path ends in, and a failed save returns
// false.
bool writeCapture(const QString &deviceId, int channel, const QString &path)
{
    QString label;
    bool ok = false;
    WorldControl::instance().withDevice(deviceId, [&](const kxsim::Device &d) {
        if (channel >= 0 && channel < d.channels.size() && d.online && d.channels[channel].online) {
            label = d.name + QLatin1Char(' ') + d.channels[channel].name;
            ok = true;
        }
    });
    if (!ok || path.isEmpty())
        return false;
    return kxmedia::stillPicture(label, QColor(40, 60, 90)).save(path, "JPG");
}

}  // namespace kxnetimpl
