// Places that keep a device's channels open when no stream of theirs runs: a hidden live page
// suspends its panes' streams, yet the panes keep their channels and open them again when the page
// shows. Such a place registers how to tell that it holds a channel of a device; the device is in
// use while one does (DeviceIteminfo::isInUse). GUI thread only.
#pragma once

#include <QtGlobal>

#include <functional>

namespace channelholders {

// Registers a place for the life of the process.
void add(std::function<bool(qint64 deviceId)> holds);
// Whether a registered place holds a channel of the device.
bool anyHolds(qint64 deviceId);

}  // namespace channelholders
