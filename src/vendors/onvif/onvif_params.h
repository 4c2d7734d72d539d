// The settings an ONVIF camera offers on the remote-parameter dialog (device information, network,
// date and time, channel name and OSD, upgrade information, restore and reboot), under the page
// names and keys the dialog uses for our own devices, mapped onto our ONVIF library's records.
#pragma once

#include "kxonvif.h"

#include <cstddef>
#include <cstdint>
#include <string>

class onvif_device;

namespace onvifparam {

// Copies an answer into a caller's zeroed buffer: 0 when the buffer is at least as long as the text
// (a terminator follows when there is room), -6 otherwise.
int copyAnswer(const std::string &text, char *buffer, int size);

// 0 answer copied; -1 library failure or no connection; -3 unreadable request; -6 no room.
int query(onvif_device &device, const char *json, char *buffer, int size);
// 0 when the library took the set; -1 otherwise or without connection; -3 unreadable request.
int set(onvif_device &device, const char *json);

}  // namespace onvifparam
