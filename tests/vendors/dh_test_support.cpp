/*
 * Gives the shared vendortest fixtures what they need to drive the Dahua adapter: a device world
 * as JSON, login texts and a table of the adapter's functions. The world has to be loaded before a
 * Session logs in to one of its devices.
 */
#include "dh_test_support.h"

#include <QTest>

namespace dhtest {

QByteArray worldJson()
{
    // The local playback test downloads 08:00:00 to 08:00:05 from channel 0, so "Gate" must stay
    // first and its 6-second span must still cover that. "Vault" runs at 500000 kbit/s, or 62.5 MB
    // a second, and so passes 4 GiB after about 69 seconds. "guest" and "locked" are barred by
    // their flags, not by a wrong password.
    return R"({
  "downloadSpeed": 300,
  "devices": [
    {"id": "dh-nvr", "protocol": "dahua", "type": "nvr", "address": "10.2.2.64", "port": 37777,
     "name": "Dahua NVR", "serial": "DH-NVR-01", "alarmOutputs": 2, "firmware": "4.0.1", "webPort": 8080,
     "networkMode": "dhcp", "mac": "00:12:34:56:78:9A",
     "accounts": [{"user": "admin", "password": "12345", "admin": true},
                  {"user": "guest", "password": "guest", "loginAllowed": false},
                  {"user": "locked", "password": "locked", "enabled": false}],
     "channels": [
       {"name": "Gate", "ptz": true, "audio": true,
        "recordings": [{"daily": true, "daysBack": 40,
                        "spans": [{"begin": "08:00:00", "end": "08:00:06", "type": "normal"},
                                  {"begin": "12:00:00", "end": "12:00:04", "type": "motion"}]}]},
       {"name": "Yard"},
       {"name": "Vault", "main": {"kbps": 500000},
        "recordings": [{"date": "today", "spans": [{"begin": "00:00:00", "end": "23:59:59", "type": "alarm"}]}]}
     ]},
    {"id": "dh-ipc", "protocol": "dahua", "type": "ipc", "address": "10.2.2.65", "port": 37777, "name": "Dahua IPC",
     "accounts": [{"user": "admin", "password": "12345", "admin": true}], "channels": [{"name": "Lane"}]},
    {"id": "dh-off", "protocol": "dahua", "type": "ipc", "address": "10.2.2.66", "port": 37777, "online": false,
     "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Dark"}]},
    {"id": "dh-full", "protocol": "dahua", "type": "ipc", "address": "10.2.2.67", "port": 37777, "maxUsers": 1,
     "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Busy"}]},
    {"id": "dh-hidden", "protocol": "dahua", "type": "ipc", "address": "dhhidden", "port": 37777,
     "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Nowhere"}]}
  ]
})";
}

void loadWorld()
{
    vendortest::loadWorld(worldJson());
}

QByteArray loginJson(const QString &address, const QString &user, const QString &password)
{
    // 37777 also stands in the devices above and in Session; all of them have to change together.
    return vendortest::loginJson(address, 37777, user, password);
}

const vendortest::AdapterCalls &adapterCalls()
{
    // The entries are matched by position, so their order is that of the members of AdapterCalls.
    // Being static, the table stays valid after the call returns its reference.
    static const vendortest::AdapterCalls calls{&dhCreateConnection,
                                                &dhLogin,
                                                &dhLogout,
                                                &dhDestroyConnection,
                                                &dhSearchRecordByDay,
                                                &dhDownloadByTime,
                                                &dhStartLocalPlayback,
                                                &dhDestroyInstance};
    return calls;
}

}  // namespace dhtest
