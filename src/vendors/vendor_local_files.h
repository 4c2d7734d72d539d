// The file list of a local-file playback: the files with their time spans, the one playing, and the
// receiver of the playback's statuses. The player's file-end callback reads it on a player thread, so
// every member sits behind one mutex.
#pragma once

#include "vendors/vendor_api.h"

#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vendors {

// The player-port calls of a vendor's player library that reading a file's length needs.
struct FilePortCalls {
    int32_t (*takePort)(int32_t *port);
    int32_t (*openFile)(int32_t port, const char *path);
    int32_t (*play)(int32_t port, uintptr_t window);
    uint32_t (*totalMs)(int32_t port);
    int32_t (*stop)(int32_t port);
    int32_t (*closeFile)(int32_t port);
    int32_t (*freePort)(int32_t port);
    // Writes the debug line "count: <reads left> endtime: <length>" once the length is read.
    bool logReads = false;
};

// The time range of a record file as the JSON answer {"begin time millisecond": 0, "end time
// millisecond": length}: opens the file on a free port, plays it without a window, asks for its
// length every 20 ms until one is known (at most about a second: a length of 0 is answered then),
// then stops, closes and frees the port, in that order. -1 for a file that does not open, or an
// answer larger than the buffer.
int readFileTimeRange(const FilePortCalls &calls, const char *path, char *buffer, int size);

class LocalFileList {
public:
    struct Entry {
        int64_t begin = 0;  // microseconds since the epoch
        int64_t end = 0;
        std::string path;
    };

    // The entries of a "file list" array, one per element in order: objects give "begin time", "end
    // time" and "path"; any other element an entry without path or time span (it never opens and no
    // seek finds it), so the indexes stay those of the array.
    static std::vector<Entry> parse(const Json::Value &list);

    // Starts anew: no files, the first one current, statuses to the callback (none for null).
    void reset(DevTextCallback callback = nullptr, void *context = nullptr);
    // A stopped playback: nobody hears of it any more and the first file is current again; the files
    // stay for as long as the playback lives.
    void detach();
    // Appends an entry; it becomes the current one when makeCurrent is set.
    void add(const Entry &entry, bool makeCurrent);
    // The current entry; false when the list has none at the current index.
    bool current(Entry &out) const;
    bool empty() const;
    // Moves on to the next file.
    void advance();
    // Makes the file holding time t current: its index (-1 when none holds it), the offset into it in
    // milliseconds, and whether it was current already.
    int seek(int64_t t, int64_t &offsetMs, bool &wasCurrent);
    // The end of the current file: "file play end" after the last file, else "file play next", to the
    // receiver. Called on the player's thread; answers the index of the file that ended, or -1 when
    // nobody listens (nothing is reported then).
    int32_t reportFileEnd() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_files;
    int32_t m_current = 0;
    DevTextCallback m_callback = nullptr;
    void *m_context = nullptr;
};

}  // namespace vendors
