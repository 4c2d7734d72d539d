#include "device/dev_registry.h"

#include <atomic>
#include <map>
#include <mutex>

namespace devreg {

namespace {

struct SessionTable {
    std::mutex mutex;
    std::map<SessionId, DevSession> sessions;
    ReceiverId p2pReceiver = 0;
};

struct DeviceTable {
    std::mutex mutex;
    std::map<SessionId, kxDev *> devices;
    std::map<SessionId, DeviceTarget> logins;
    std::map<SessionId, JobRecord> jobs;
    std::map<SessionId, DevSession> localPlaybacks;
};

SessionTable &devregSessionTable()
{
    static SessionTable t;
    return t;
}

DeviceTable &devregDeviceTable()
{
    static DeviceTable t;
    return t;
}

template <class Map, class Value>
bool takeFrom(std::mutex &mutex, Map &map, SessionId id, Value &out)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = map.find(id);
    if (it == map.end())
        return false;
    out = it->second;
    map.erase(it);
    return true;
}

template <class Map, class Value>
bool findIn(std::mutex &mutex, const Map &map, SessionId id, Value &out)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = map.find(id);
    if (it == map.end())
        return false;
    out = it->second;
    return true;
}

template <class Map, class Value>
void putIn(std::mutex &mutex, Map &map, SessionId id, const Value &value)
{
    std::lock_guard<std::mutex> lock(mutex);
    map[id] = value;
}

// Sets the SDK instance of a session that is still registered.
template <class Map>
void setInstanceIn(std::mutex &mutex, Map &map, SessionId id, const VendorJob &instance)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = map.find(id);
    if (it != map.end())
        it->second.instance = instance;
}

// The identifiers of the entries posting to the receiver.
template <class Map>
QList<SessionId> idsOfReceiver(std::mutex &mutex, const Map &map, ReceiverId receiver)
{
    QList<SessionId> out;
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto &entry : map) {
        if (entry.second.receiver == receiver)
            out << entry.first;
    }
    return out;
}

}  // namespace

SessionId newId()
{
    static std::atomic<SessionId> last{0x10000};
    return ++last;
}

void addSession(const DevSession &session)
{
    putIn(devregSessionTable().mutex, devregSessionTable().sessions, session.id, session);
}

void setSessionInstance(SessionId id, const VendorJob &instance)
{
    setInstanceIn(devregSessionTable().mutex, devregSessionTable().sessions, id, instance);
}

bool takeSession(SessionId id, DevSession &out)
{
    return takeFrom(devregSessionTable().mutex, devregSessionTable().sessions, id, out);
}

bool findSession(SessionId id, DevSession &out)
{
    return findIn(devregSessionTable().mutex, devregSessionTable().sessions, id, out);
}

bool sessionTarget(SessionId id, Target &out)
{
    SessionTable &t = devregSessionTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.sessions.find(id);
    if (it == t.sessions.end())
        return false;
    out.receiver = it->second.receiver;
    out.context = it->second.context;
    out.requestType = it->second.requestType;
    return true;
}

void orphanSessions(VendorSession sdkSession)
{
    if (!sdkSession)
        return;
    SessionTable &t = devregSessionTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (auto &entry : t.sessions) {
        if (entry.second.sdkSession == sdkSession) {
            entry.second.instance = VendorJob();
            entry.second.sdkSession = nullptr;
        }
    }
}

bool hasStreamOf(VendorSession sdkSession)
{
    SessionTable &t = devregSessionTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (const auto &entry : t.sessions) {
        const DevSession &s = entry.second;
        if (s.sdkSession == sdkSession &&
            (s.requestType == DevRequestType::Preview || s.requestType == DevRequestType::Playback))
            return true;
    }
    return false;
}

QList<SessionId> sessionsOfReceiver(ReceiverId receiver)
{
    return idsOfReceiver(devregSessionTable().mutex, devregSessionTable().sessions, receiver);
}

int sessionCount()
{
    SessionTable &t = devregSessionTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    return int(t.sessions.size());
}

void setP2PReceiver(ReceiverId receiver)
{
    SessionTable &t = devregSessionTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.p2pReceiver = receiver;
}

ReceiverId p2pReceiver()
{
    SessionTable &t = devregSessionTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.p2pReceiver;
}

void addDevice(SessionId id, kxDev *device, int kind)
{
    DeviceTable &t = devregDeviceTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.devices[id] = device;
    t.logins[id] = DeviceTarget{0, nullptr, device, kind};
}

void removeDevice(SessionId id)
{
    DeviceTable &t = devregDeviceTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.devices.erase(id);
    t.logins.erase(id);
}

bool deviceTarget(SessionId id, DeviceTarget &out)
{
    return findIn(devregDeviceTable().mutex, devregDeviceTable().logins, id, out);
}

void setDeviceLogin(SessionId id, ReceiverId receiver, void *context)
{
    DeviceTable &t = devregDeviceTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.logins.find(id);
    if (it != t.logins.end()) {
        it->second.receiver = receiver;
        it->second.context = context;
    }
}

void addJob(SessionId id, const JobRecord &job)
{
    putIn(devregDeviceTable().mutex, devregDeviceTable().jobs, id, job);
}

bool takeJob(SessionId id, JobRecord &out)
{
    return takeFrom(devregDeviceTable().mutex, devregDeviceTable().jobs, id, out);
}

bool findJob(SessionId id, JobRecord &out)
{
    return findIn(devregDeviceTable().mutex, devregDeviceTable().jobs, id, out);
}

QList<SessionId> jobsOfReceiver(ReceiverId receiver)
{
    return idsOfReceiver(devregDeviceTable().mutex, devregDeviceTable().jobs, receiver);
}

void addLocalPlayback(const DevSession &session)
{
    putIn(devregDeviceTable().mutex, devregDeviceTable().localPlaybacks, session.id, session);
}

void setLocalPlaybackInstance(SessionId id, const VendorJob &instance)
{
    setInstanceIn(devregDeviceTable().mutex, devregDeviceTable().localPlaybacks, id, instance);
}

bool takeLocalPlayback(SessionId id, DevSession &out)
{
    return takeFrom(devregDeviceTable().mutex, devregDeviceTable().localPlaybacks, id, out);
}

bool findLocalPlayback(SessionId id, DevSession &out)
{
    return findIn(devregDeviceTable().mutex, devregDeviceTable().localPlaybacks, id, out);
}

}  // namespace devreg
