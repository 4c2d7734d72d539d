#pragma once

// A small world and a logged-in session helper for the network library tests. Callbacks arrive on
// the library's threads; everything they report is kept under a mutex and read with waits.

#include "kxnet.h"
#include "world_control.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <QVector>

#include <cstring>
#include <mutex>

namespace kxnettest {

// Recordings on 2026-03-05 (channel 0) and 2026-03-07 (channel 1), small streams that encode fast.
inline QByteArray smallWorld()
{
    return R"({
  "connectTimeoutMs": 150, "downloadSpeed": 600,
  "devices": [
    {"id": "nvr", "type": "nvr", "name": "Test NVR", "address": "10.0.0.1", "port": 9000, "p2pId": "KXTESTNVR",
     "mac": "00:4B:58:00:00:01", "maxUsers": 3, "maxPreviews": 2,
     "accounts": [
       {"user": "admin", "password": "pw", "admin": true},
       {"user": "guest", "password": "g", "preview": [0], "playback": [0], "backup": [], "ptz": [], "params": false},
       {"user": "off", "password": "o", "enabled": false},
       {"user": "mute", "password": "pw", "talk": false},
       {"user": "banned", "password": "b", "loginAllowed": false}],
     "channels": [
       {"name": "Front", "ptz": true, "main": {"width": 320, "height": 240, "fps": 10},
        "sub": {"width": 160, "height": 120, "fps": 5},
        "recordings": [{"date": "2026-03-05", "spans": [
          {"begin": "10:00:00", "end": "10:00:20", "type": "normal"},
          {"begin": "11:00:00", "end": "11:30:00", "type": "motion"},
          {"begin": "23:59:50", "end": "24:00:00", "type": "alarm"}]}]},
       {"name": "Back", "main": {"width": 320, "height": 240, "fps": 10, "codec": "h265"},
        "recordings": [{"date": "2026-03-07", "spans": [{"begin": "08:00:00", "end": "09:00:00", "type": "normal"}]}]},
       {"name": "Side", "online": false}]},
    {"id": "ipc", "type": "ipc", "name": "Test IPC", "address": "10.0.0.2", "port": 9000, "mac": "00:4B:58:00:00:02",
     "accounts": [{"user": "admin", "password": "pw", "admin": true}],
     "channels": [{"name": "Cam", "audio": true, "main": {"width": 320, "height": 240, "fps": 10}}]},
    {"id": "remote", "type": "ipc", "name": "Remote IPC", "p2pId": "KXREMOTE", "lan": false, "remoteLogin": true,
     "accounts": [{"user": "admin", "password": "pw", "admin": true}],
     "channels": [{"name": "Yard", "main": {"width": 320, "height": 240, "fps": 10}}]},
    {"id": "cam", "protocol": "onvif", "type": "ipc", "name": "Onvif cam", "address": "10.0.0.9", "port": 80,
     "accounts": [{"user": "admin", "password": "pw", "admin": true}],
     "channels": [{"name": "Street", "ptz": true, "main": {"width": 320, "height": 240, "fps": 10}}]}
  ]
})";
}

inline bool loadSmallWorld()
{
    kxsim::WorldControl &wc = kxsim::WorldControl::instance();
    wc.clearFailures();
    wc.clearJournal();
    QString error;
    const bool ok = wc.loadJson(smallWorld(), &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok;
}

// What a connection reported.
struct SessionLog {
    std::mutex mutex;
    QVector<int> statuses;
    QVector<QPair<int, QByteArray>> messages;
    QByteArray deviceJson;
    QByteArray channelJson;

    // Deep copies: nothing the library thread appends to is shared with the reader.
    QVector<int> statusList()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return QVector<int>(statuses.cbegin(), statuses.cend());
    }
    bool hasStatus(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses.contains(code);
    }
    QVector<QPair<int, QByteArray>> messagesOf(int type)
    {
        std::lock_guard<std::mutex> lock(mutex);
        QVector<QPair<int, QByteArray>> out;
        for (const auto &m : messages)
            if (m.first == type)
                out.append(qMakePair(m.first, QByteArray(m.second.constData(), m.second.size())));
        return out;
    }

    static void onStatus(int32_t code, void *ctx)
    {
        auto *log = static_cast<SessionLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->statuses.append(code);
    }
    static void onStatusEx(int32_t code, const char *dev, const char *chans, void *ctx)
    {
        auto *log = static_cast<SessionLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->statuses.append(code);
        if (dev)
            log->deviceJson = dev;
        if (chans)
            log->channelJson = chans;
    }
    static void onMessage(int32_t type, const void *data, int32_t length, void *ctx)
    {
        auto *log = static_cast<SessionLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->messages.append(qMakePair(int(type), QByteArray(static_cast<const char *>(data), length)));
    }
};

// Starts a login; the caller waits for the outcome.
inline KXNetHandle startLogin(SessionLog *log, const char *address, int port, const char *user,
                              const char *password, int p2pType = 0)
{
    KXNetLoginInfo info;
    std::memset(&info, 0, sizeof info);
    info.address = address;
    info.mediaPort = port;
    info.user = user;
    info.password = password;
    info.context = log;
    info.messageEnabled = 1;
    info.messageCallback = &SessionLog::onMessage;
    info.statusEnabled = 1;
    info.statusCallback = &SessionLog::onStatus;
    info.statusExCallback = &SessionLog::onStatusEx;
    info.p2pType = p2pType;
    return KXNetConnectionStartV1(&info);
}

// Logs in to the test NVR (or another device) and waits for the success status.
inline KXNetHandle loginOk(SessionLog *log, const char *address = "10.0.0.1", const char *user = "admin",
                           const char *password = "pw")
{
    KXNetHandle h = startLogin(log, address, 9000, user, password);
    if (!h || !QTest::qWaitFor([log] { return log->hasStatus(KXNET_STATUS_LOGIN_SUCCESS); }, 3000)) {
        KXNetConnectionStop(&h);
        return nullptr;
    }
    return h;
}

// Logs in to the test NVR as one of its accounts ("admin" or "guest") with that account's password.
inline KXNetHandle loginAs(SessionLog *log, const QString &user)
{
    const QByteArray u = user.toUtf8();
    return loginOk(log, "10.0.0.1", u.constData(), user == "guest" ? "g" : "pw");
}

// Each test's start: a fresh world, no statuses from an earlier test, and an admin session on the
// test NVR. A failed check here fails the test before it runs.
inline void openNvrSession(SessionLog *log, KXNetHandle *connection)
{
    QVERIFY(loadSmallWorld());
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->statuses.clear();
    }
    *connection = loginOk(log);
    QVERIFY(*connection);
}

// Each test's end: the session and then the library's process-wide state.
inline void closeNvrSession(KXNetHandle *connection)
{
    KXNetConnectionStop(connection);
    KXNetRelease();
}

inline uint32_t u32At(const QByteArray &b, int offset)
{
    uint32_t v = 0;
    if (offset >= 0 && offset + 4 <= b.size())
        std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

inline KXNetDateTime netTime(int y, int mo, int d, int h, int mi, int s)
{
    KXNetDateTime t{};
    t.year = uint16_t(y);
    t.month = uint8_t(mo);
    t.day = uint8_t(d);
    t.hour = uint8_t(h);
    t.minute = uint8_t(mi);
    t.second = uint8_t(s);
    return t;
}

}  // namespace kxnettest
