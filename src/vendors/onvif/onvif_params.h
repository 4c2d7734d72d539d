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

// Requests by message number ({"message": 508, "type": channel}): the picture settings of a
// channel, as {"Brightness", "contrast", "saturation", "Sharpness"} (0..255, only the values the
// camera offers; no "Chroma", which ONVIF does not know). A set takes the live view's image data
// {"key", ...}: key 1 brightness, 2 contrast, 3 saturation, 7 sharpness, 6 every value to the
// middle of its range, none all the values given. -1 for any other message, a value the camera
// does not offer or a failed call; -3 unreadable request; -6 no room.
int queryMessage(onvif_device &device, const char *json, char *buffer, int size);
int setMessage(onvif_device &device, const char *json, const char *data);

}  // namespace onvifparam
