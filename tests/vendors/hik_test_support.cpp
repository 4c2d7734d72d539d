/*
 * Describes a small set of Hikvision devices and connects their adapter to the shared vendortest
 * fixtures. loadWorld() hands the description over, loginJson() writes the login text for a device
 * in it, and adapterCalls() tells a Session which functions to call.
 */
#include "hik_test_support.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

namespace hiktest {

QByteArray worldJson()
{
    // The recordings are relative to the current day, through "daily" or "today", so the data does
    // not go stale. Between them the spans cover three types: normal and motion on "Gate", alarm
    // on "Lane". The "guest" account is kept out by loginAllowed, so a login with its right
    // password still tests a refusal.
    return R"({
  "downloadSpeed": 300,
  "devices": [
    {"id": "hik-dvr", "protocol": "hik", "type": "hybrid", "address": "10.1.1.64", "port": 8000,
     "name": "Hik DVR", "serial": "HK-DVR-01", "alarmOutputs": 2,
     "accounts": [{"user": "admin", "password": "12345", "admin": true},
                  {"user": "guest", "password": "guest", "loginAllowed": false}],
     "channels": [
       {"name": "Gate", "analog": true, "ptz": true, "audio": true,
        "recordings": [{"daily": true, "daysBack": 40,
                        "spans": [{"begin": "08:00:00", "end": "08:00:06", "type": "normal"},
                                  {"begin": "12:00:00", "end": "12:00:04", "type": "motion"}]}]},
       {"name": "Yard"},
       {"name": "Door", "subRecord": false}
     ]},
    {"id": "hik-ipc", "protocol": "hik", "type": "ipc", "address": "10.1.1.65", "port": 8000, "name": "Hik IPC",
     "accounts": [{"user": "admin", "password": "12345", "admin": true}],
     "channels": [{"name": "Lane",
                   "recordings": [{"date": "today", "spans": [{"begin": "01:00:00", "end": "01:00:03", "type": "alarm"}]}]}]},
    {"id": "hik-off", "protocol": "hik", "type": "ipc", "address": "10.1.1.66", "port": 8000, "online": false,
     "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Dark"}]},
    {"id": "hik-full", "protocol": "hik", "type": "ipc", "address": "10.1.1.67", "port": 8000, "maxUsers": 1,
     "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Busy"}]}
  ]
})";
}

void loadWorld()
{
    vendortest::loadWorld(worldJson());
}

QByteArray loginJson(const QString &address, const QString &user, const QString &password)
{
    // The port is fixed because each device here uses 8000, as Session does.
    return vendortest::loginJson(address, 8000, user, password);
}

const vendortest::AdapterCalls &adapterCalls()
{
    // Built on the first call and kept until the program ends, so the reference may be held. The
    // pointers fill AdapterCalls in its member order.
    static const vendortest::AdapterCalls calls{&hikCreateConnection,
                                                &hikLogin,
                                                &hikLogout,
                                                &hikDestroyConnection,
                                                &hikSearchRecordByDay,
                                                &hikDownloadByTime,
                                                &hikStartLocalPlayback,
                                                &hikDestroyInstance};
    return calls;
}

}  // namespace hiktest
