// The registries of the device layer, each behind its own mutex:
// - the device mutex: the live devices, the upgrade and remote-test records, the local playbacks;
// - the session mutex: the open sessions, the peer-to-peer progress receiver.
// Every function takes its mutex only for the map operation and returns copies, so no caller
// holds two of them at once and no SDK call runs under either. Callbacks get an identifier as user
// pointer (never an object address): a late report for something gone misses the map.
#pragma once

#include "device/dev_base.h"

#include <QList>

#include <memory>

class kxDev;

namespace devreg {

// How an open session is closed through the vendor switch.
enum class StopVia { Preview, Destroy, Stop, StopOwn, DestroyOwn };

// One open session (stream, search, download, talk, face channel, tunnel, group, local playback).
struct DevSession {
    SessionId id = 0;
    ReceiverId receiver = 0;
    void *context = nullptr;
    kxDev *device = nullptr;  // null for local playback and tunnels
    int kind = 0;
    int requestType = 0;
    VendorSession sdkSession = nullptr;
    VendorJob instance;  // null until the start returned, and after the logout
    StopVia stopVia = StopVia::Stop;
};

// Where a report of a session goes.
struct Target {
    ReceiverId receiver = 0;
    void *context = nullptr;
    int requestType = 0;
};

SessionId newId();
inline void *idToUser(SessionId id)
{
    return reinterpret_cast<void *>(uintptr_t(id));
}
inline SessionId userToId(void *user)
{
    return SessionId(reinterpret_cast<uintptr_t>(user));
}

// ---- sessions (session mutex) -------------------------------------------------------------------
void addSession(const DevSession &session);
void setSessionInstance(SessionId id, const VendorJob &instance);
// Removes the session; false when it was not registered (out untouched).
bool takeSession(SessionId id, DevSession &out);
bool findSession(SessionId id, DevSession &out);
bool sessionTarget(SessionId id, Target &out);
// The sessions of an SDK session lose their instance (the logout deleted the jobs).
void orphanSessions(VendorSession sdkSession);
bool hasStreamOf(VendorSession sdkSession);
QList<SessionId> sessionsOfReceiver(ReceiverId receiver);
int sessionCount();
void setP2PReceiver(ReceiverId receiver);
ReceiverId p2pReceiver();

// ---- devices, upgrades, remote tests, local playbacks (device mutex) ------------------------------
struct DeviceTarget {
    ReceiverId receiver = 0;
    void *context = nullptr;
    kxDev *device = nullptr;
    int kind = 0;
};
void addDevice(SessionId id, kxDev *device, int kind);
void removeDevice(SessionId id);
bool deviceTarget(SessionId id, DeviceTarget &out);
void setDeviceLogin(SessionId id, ReceiverId receiver, void *context);

struct JobRecord {
    ReceiverId receiver = 0;
    void *context = nullptr;
    int code = 0;
    VendorJob instance;
    int kind = 0;
};
void addJob(SessionId id, const JobRecord &job);
bool takeJob(SessionId id, JobRecord &out);
bool findJob(SessionId id, JobRecord &out);
QList<SessionId> jobsOfReceiver(ReceiverId receiver);

void addLocalPlayback(const DevSession &session);
void setLocalPlaybackInstance(SessionId id, const VendorJob &instance);
bool takeLocalPlayback(SessionId id, DevSession &out);
bool findLocalPlayback(SessionId id, DevSession &out);

}  // namespace devreg
