#pragma once

// Record files of the Hikvision stand-in: the names under which a device's search lists its files
// (the name tells the channel, the span and the stream); downloads are the shared download entries.

#include "hik_engine.h"
#include "vendor_sim_download.h"

#include <QString>

namespace hikimpl {

struct FileName {
    int32_t sdkChannel = 0;
    int64_t beginMs = 0;
    int64_t endMs = 0;
    int streamType = 0;
};
// "ch0033_20241213080000_20241213090000_0": channel, begin, end (UTC), stream type.
std::string formatFileName(const FileName &name);
bool parseFileName(const char *text, FileName *out);

using vendorsim::DownloadEntry;

}  // namespace hikimpl
