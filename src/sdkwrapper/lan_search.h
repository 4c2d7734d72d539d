// LAN search for devices of our family and the change of a found device's network settings;
// process-wide, no session needed.
#pragma once

#include <json/json.h>
#include <kxnet.h>

// The result JSON of one found device ("ip", "netmask", ..., "p2p id", "analogy channel number").
Json::Value lanFoundDeviceJson(const KXNetFoundDevice &device);
// "oem type" of a search ("zirpa cctv" searches as the default edition).
int lanSearchOemCode(const std::string &text);
