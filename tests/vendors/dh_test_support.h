// Fixtures of the Dahua adapter tests: a small world of Dahua devices and a logged-in connection.
#pragma once

#include "vendors/dahua/dh_api.h"

#include "vendor_test_probe.h"

#include <QByteArray>
#include <QString>

namespace dhtest {

// dh-nvr (10.2.2.64): three channels: "Gate" (PTZ, audio, recordings every day at 08:00:00-08:00:06
// and 12:00:00-12:00:04), "Yard", and "Vault" recording the whole day at a rate that makes files
// of more than 4 GiB; dh-ipc (10.2.2.65) one channel; dh-off (10.2.2.66) off line; dh-full
// (10.2.2.67) one login only; dh-hidden on the LAN with an address without dots. Port 37777.
QByteArray worldJson();
void loadWorld();
QByteArray loginJson(const QString &address, const QString &user = "admin",
                     const QString &password = "12345");

using vendortest::json;
using vendortest::Pane;
using vendortest::picturesChange;
using vendortest::Probe;
using vendortest::today;
using vendortest::todayMicroseconds;

// The adapter's flat functions the shared fixtures call.
const vendortest::AdapterCalls &adapterCalls();

// A connection logged in to a device of the world; waits for "success".
struct Session : vendortest::Session {
    Session() : vendortest::Session(adapterCalls(), 37777) {}
};

}  // namespace dhtest
