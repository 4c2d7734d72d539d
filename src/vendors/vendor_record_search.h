// What the record search jobs of the Hikvision and Dahua adapters share: where a search reports,
// and the records it found, each under the process-wide index it was given
// (vendors::nextFoundRecordIndex), which a download of the same connection asks for by its "index".
#pragma once

#include "vendors/vendor_api.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace vendors {

// Where a record search reports: a month search the days that hold records ({"day": n}) to `month`,
// a day search the items of its found records to `day`, and every search that ran its end, a report
// without text, also when the request or the device broke it off.
struct SearchReports {
    DevTextCallback month = nullptr;
    DevTextCallback day = nullptr;
    void *user = nullptr;

    void monthDay(int dayOfMonth) const
    {
        if (!month)
            return;
        Json::Value item;
        item["day"] = dayOfMonth;
        month(kxwrap::write_json(item).c_str(), user);
    }
    void found(const std::string &item) const
    {
        if (day)
            day(item.c_str(), user);
    }
    // The end marker through one of the two callbacks (none for a null one).
    void end(DevTextCallback callback) const
    {
        if (callback)
            callback(nullptr, user);
    }
};

// `Record` holds the SDK's found file (`file`, with a fixed text field `fileName`) and the channel
// of the search that found it (`channel`).
template <class Record>
class FoundRecords {
public:
    // Keeps a found file with the search's channel and answers its new index. The device's file
    // name need not be terminated: the kept one ends at the field's last byte at the latest.
    template <class File>
    int32_t add(const File &file, int32_t channel)
    {
        const int32_t index = nextFoundRecordIndex();
        Record record;
        record.file = file;
        record.file.fileName[sizeof record.file.fileName - 1] = '\0';
        record.channel = channel;
        m_found[index] = record;
        return index;
    }

    // The record kept under an index; null for an unknown one.
    const Record *find(int32_t index) const
    {
        auto it = m_found.find(index);
        return it == m_found.end() ? nullptr : &it->second;
    }

    // Copies the record kept under an index into out (zeroed first); false for an unknown index.
    bool copy(int32_t index, Record *out) const
    {
        const Record *record = find(index);
        if (!record || !out)
            return false;
        std::memset(out, 0, sizeof *out);
        *out = *record;
        return true;
    }

private:
    std::map<int32_t, Record> m_found;
};

}  // namespace vendors
