// Small readers shared by the record search, download, upgrade, face and remote-test jobs: channel
// lists and SDK date-times. Little-endian numbers inside device records: base/byte_order.h.
#pragma once

#include "base/byte_order.h"

#include <kxnet.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kxjobs {

// Channel numbers separated by single blanks ("0 5 33"). False for an empty text, an empty piece,
// a piece that is not a plain number, or a number above maxChannel: stray text never becomes a
// channel.
bool parseChannelList(const std::string &text, int maxChannel, std::vector<int> &out);

// "%d-%d-%d %d:%d:%d" into the SDK's date-time; false when it does not parse or a field is out of
// range.
bool parseRecordTime(const std::string &text, KXNetDateTime &out);

}  // namespace kxjobs
