#pragma once

// The logins and searches that the network library stand-ins keep alike: a table of logins by
// handle under the library's lock, a table of record searches, the end of a login, a task repeated
// on a login's worker while the login lives, and the device events a login has not yet seen.

#include "sim_worker.h"
#include "world_control.h"

#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vendorsim {

// The logins of a library by handle, and whether the library is initialised. `mutex` guards them
// and whatever else the library keeps beside them.
template <class Id, class State>
struct LoginTable {
    std::mutex mutex;
    std::map<Id, std::shared_ptr<State>> logins;
    bool initialised = false;

    // The login of a handle, or null.
    std::shared_ptr<State> find(Id id) { return lookUp(id, false); }
    // Takes a login out of the table; null for an unknown handle.
    std::shared_ptr<State> take(Id id) { return lookUp(id, true); }
    // Ends the library: takes every login out and marks the library not initialised.
    std::map<Id, std::shared_ptr<State>> takeAll()
    {
        std::map<Id, std::shared_ptr<State>> all;
        std::lock_guard<std::mutex> lock(mutex);
        all.swap(logins);
        initialised = false;
        return all;
    }

private:
    std::shared_ptr<State> lookUp(Id id, bool takeOut)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = logins.find(id);
        std::shared_ptr<State> state = it == logins.end() ? nullptr : it->second;
        if (state && takeOut)
            logins.erase(it);
        return state;
    }
};

// A running record search: its files, handed out one per call.
template <class File>
struct FileSearch {
    std::vector<File> files;
    size_t next = 0;

    // Hands out the next file; false when none is left.
    bool takeNext(File *out)
    {
        if (next >= files.size())
            return false;
        *out = files[next++];
        return true;
    }
};

// The running record searches of a library by handle, numbered from `first` on.
template <class Handle, class Find>
class FindTable {
public:
    explicit FindTable(Handle first) : m_next(first) {}
    Handle add(Find find)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Handle handle = m_next++;
        m_finds[handle] = std::move(find);
        return handle;
    }
    // Runs `step` on the search of a handle under the table's lock; false for an unknown handle.
    template <class Step>
    bool withFind(Handle handle, Step step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_finds.find(handle);
        if (it == m_finds.end())
            return false;
        step(it->second);
        return true;
    }
    bool remove(Handle handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_finds.erase(handle) > 0;
    }

private:
    std::mutex m_mutex;
    std::map<Handle, Find> m_finds;
    Handle m_next;
};

// Finds the login of a handle and the world index of one of its SDK channels, through the library's
// own loginOf(handle, Login *) and channelIndex(const Login &, channel) (found by the Login type).
enum class LoginChannel { Found, NoLogin, NoChannel };
template <class Handle, class Login>
LoginChannel findLoginChannel(Handle handle, int32_t channel, Login *login, int *index)
{
    if (!loginOf(handle, login))
        return LoginChannel::NoLogin;
    *index = channelIndex(*login, channel);
    return *index < 0 ? LoginChannel::NoChannel : LoginChannel::Found;
}

// Ends what a login taken out of its table still does: stops its worker (when it has one, waiting
// for a running task) and gives its session back to the world. A logout, unlike a library cleanup,
// is also recorded in the world as a "logout" event.
inline void endLogin(kxsim::Worker *worker, const QString &deviceId, bool logout)
{
    if (worker)
        worker->stop();
    kxsim::WorldControl &wc = kxsim::WorldControl::instance();
    wc.releaseSession(deviceId);
    if (logout)
        wc.record({deviceId, QStringLiteral("logout"), {}, {}});
}

// Runs `step(state)` on the worker every `everyMs` for as long as the state lives.
template <class State, class Step>
void repeatWhileAlive(const std::weak_ptr<State> &weak, kxsim::Worker *worker, int everyMs, Step step)
{
    worker->post(
        [weak, worker, everyMs, step] {
            if (auto state = weak.lock()) {
                step(state);
                repeatWhileAlive(weak, worker, everyMs, step);
            }
        },
        everyMs);
}

// Hands every event of a device after *lastSeq to `deliver`, in order, moving *lastSeq on first.
template <class Deliver>
void forEachNewEvent(const QString &deviceId, uint64_t *lastSeq, Deliver deliver)
{
    const QVector<kxsim::DeviceEvent> events =
        kxsim::WorldControl::instance().eventsSince(deviceId, *lastSeq);
    for (const kxsim::DeviceEvent &e : events) {
        *lastSeq = std::max(*lastSeq, e.seq);
        deliver(e);
    }
}

}  // namespace vendorsim
