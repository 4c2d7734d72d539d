// Fixtures of the Hikvision adapter tests: a small world of Hikvision devices and a probe that
// collects what the adapter reports from its threads.
#pragma once

#include "vendors/hikvision/hik_api.h"

#include "vendor_test_probe.h"

#include <QByteArray>
#include <QString>

namespace hiktest {

// hik-dvr: one analog channel (PTZ, audio) and two IP channels (the second without sub-stream
// recording), recordings every day; hik-ipc: one IP channel with short recordings today;
// hik-off: off line; hik-full: one login only. Addresses 10.1.1.64 to 10.1.1.67, port 8000.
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
    Session() : vendortest::Session(adapterCalls(), 8000) {}
};

}  // namespace hiktest
