#pragma once

// WS-Discovery search for ONVIF devices: one probe to each target (the multicast group when the
// user searches the LAN, given loopback ports in tests), matches collected for a bounded time and
// turned into found-device records.

#include "kxonvif.h"
#include "onvif_answers.h"

#include <QVector>

#include <atomic>

namespace kxonvif {

struct ProbeTarget;

// The found-device record of a match: address and port from its first HTTP service address, which
// it keeps whole with the endpoint reference (devices behind one address and port differ in them).
bool foundDeviceOf(const kxsoap::ProbeMatch &match, KXOnvifFoundDevice *out);

// Sends the probes and collects distinct matches (by endpoint reference and service address) for
// `waitMs`; stops early on `cancel`.
QVector<KXOnvifFoundDevice> discoverDevices(const QVector<ProbeTarget> &targets, int waitMs,
                                            const std::atomic<bool> *cancel);

// The targets the options name (kxonvif_net.h).
QVector<ProbeTarget> currentProbeTargets();

}  // namespace kxonvif
