#pragma once

// Where a device's own web server is reached: "http://<address>:<web port>" for a device reached
// directly, unless the start-up installed a resolver that knows better (the simulated world serves
// its devices' web servers on 127.0.0.1).

#include <QString>
#include <QUrl>

#include <functional>

class DeviceIteminfo;

namespace devweb {

// Answers the base URL of the device's web server, or an empty URL to keep the default.
using Resolver = std::function<QUrl(const DeviceIteminfo &item)>;
Resolver &resolver();

// The base URL ("http://host:port", no path) of a device reached directly.
QUrl baseUrl(const DeviceIteminfo &item);

// True when the URL is http or https and names the device's own host (its address, or the host of
// its base URL).
bool isOnDevice(const DeviceIteminfo &item, const QUrl &url);

}  // namespace devweb
