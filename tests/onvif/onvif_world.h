/*
 * Gives the tests a JSON description to load into the simulator, a login helper and a recorder for
 * what the login reports. connectTo passes the ConnectionLog as user pointer together with its two
 * static callbacks, which append under the mutex; tests then poll count and messagesOf. The log
 * therefore has to outlive the connection made with it.
 */
#pragma once

// The world of the ONVIF tests: two cameras served on 127.0.0.1 (one H.264 with PTZ, one H.265),
// and what a connection reported, kept under a mutex for the test thread to wait on.

#include "kxonvif.h"
#include "world_control.h"

#include <QByteArray>
#include <QVector>

#include <cstring>
#include <mutex>

namespace onviftest {

// The tests compare names, serial number, firmware, addresses and picture sizes with these
// literals, so a change here needs one there. "cam2" has no PTZ and no sub stream, which the PTZ
// refusal test builds on.
inline QByteArray onvifWorld()
{
    return R"({
  "connectTimeoutMs": 150,
  "devices": [
    {"id": "cam", "protocol": "onvif", "type": "ipc", "name": "Street cam", "model": "SIM-PTZ", "firmware": "V1.2",
     "serial": "SN0001", "mac": "00:4B:58:00:00:09", "address": "10.0.0.9", "port": 80,
     "accounts": [{"user": "admin", "password": "pw", "admin": true}],
     "channels": [{"name": "Street", "ptz": true, "main": {"width": 320, "height": 240, "fps": 10},
                   "sub": {"width": 160, "height": 120, "fps": 5}}]},
    {"id": "cam2", "protocol": "onvif", "type": "ipc", "name": "Yard cam", "address": "10.0.0.10", "port": 80,
     "accounts": [{"user": "admin", "password": "pw", "admin": true}],
     "channels": [{"name": "Yard", "main": {"width": 320, "height": 240, "fps": 10, "codec": "h265"}}]}
  ]
})";
}

struct ConnectionLog {
    std::mutex mutex;
    QVector<int> statuses;
    QVector<QPair<int, QByteArray>> messages;

    static void onStatus(int32_t code, void *user)
    {
        auto *self = static_cast<ConnectionLog *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->statuses.append(code);
    }
    static void onMessage(int32_t type, const void *data, int32_t length, void *user)
    {
        auto *self = static_cast<ConnectionLog *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        // Copies `length` bytes, zeros included, so the entry does not depend on the caller's
        // buffer after the callback returns.
        self->messages.append({type, QByteArray(static_cast<const char *>(data), length)});
    }
    int count(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(statuses.count(code));
    }
    // Returns copies in order of arrival, so the caller can inspect them without holding the lock.
    QVector<QByteArray> messagesOf(int type)
    {
        std::lock_guard<std::mutex> lock(mutex);
        QVector<QByteArray> out;
        for (const auto &m : messages)
            if (m.first == type)
                out.append(m.second);
        return out;
    }
};

inline KXOnvifHandle connectTo(ConnectionLog *log, const char *address, int port, const char *password)
{
    KXOnvifLoginInfo info;
    // Fields not set below stay zero or null.
    std::memset(&info, 0, sizeof info);
    info.address = address;
    info.mediaPort = port;
    info.user = "admin";
    info.password = password;
    info.userPointer = log;
    info.messageEnabled = 1;
    info.messageCallback = &ConnectionLog::onMessage;
    info.statusEnabled = 1;
    info.statusCallback = &ConnectionLog::onStatus;
    return KXOnvifConnectionStart(&info);
}

}  // namespace onviftest
