// The records our ONVIF library hands over, read into the JSON the device layer knows, and the
// records the adapter fills from the caller's JSON. Pure functions over bytes (fuzzed): a record
// may be short, long or garbage; missing bytes read as zero and nothing is read past its end.
#pragma once

#include "kxonvif.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace onvifparam {

// The library's code of a page name; 0 for a page the adapter does not know.
int32_t pageCode(const std::string &page);

// The size of a page's record; 0 for a code the adapter does not know.
size_t pageSize(int32_t code);

// {"data": {...}} of a parameter record by the page's table; "data" is null for an unknown code.
// Reads at most the page's size and never past length; a record whose first word states its
// length is taken no further than that.
std::string answerJson(int32_t code, const uint8_t *record, size_t length);

// The channel-name record of a set (kKXOnvifOsdSize bytes, zeroed by the caller).
void liveRecord(const Json::Value &request, uint8_t *record);
// The network record of a set (kKXOnvifNetworkSize bytes, zeroed); false when an address given
// is not a dotted address.
bool networkRecord(const Json::Value &request, uint8_t *record);
// The date-and-time record (524) of a "GeneralParam" set request.
void generalRecord(const Json::Value &request, uint8_t *record);

// A motion alarm as the device layer reads it: [{"Channel": 0, "Status", "AlarmTime"}].
std::string motionAlarmJson(const void *data, int32_t length);

}  // namespace onvifparam
