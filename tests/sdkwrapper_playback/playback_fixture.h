// Shared fixture of the playback job tests: a small simulated world, logged-in sessions, thread-safe
// collectors for the texts the jobs report, a log capture, and record files written by our player.
#pragma once

#include "sdkwrapper/sdk_wrapper.h"

#include "../sdkwrapper/wrapper_log_capture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pbtest {

// The account password of every device of the test world; it must never reach a log line.
extern const char *const kPassword;
// Addresses of the test devices: fast-playback kind 1 with reverse playback, kind 2 with reverse
// playback, kind 0 without reverse playback.
extern const char *const kNvrKind1;
extern const char *const kNvrKind2;
extern const char *const kIpcKind0;
// The day with a known recording (10:00 to 11:00 UTC on channel 0 of every device).
extern const char *const kRecordDay;

// Loads the test world (once per process) and starts the libraries.
void ensureWorld();

// Collects the texts a job reports, from any thread.
class TextSink {
public:
    static void collect(const char *text, void *context);
    std::vector<std::string> texts() const;
    size_t count() const;
    // Texts whose parsed "status" equals the given status.
    int statusCount(const std::string &status) const;
    bool waitForStatus(const std::string &status, int timeoutMs = 20000) const;
    bool waitFor(const std::function<bool(const std::vector<std::string> &)> &done,
                 int timeoutMs = 20000) const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
};

// Captures every wrapper log line while it lives.
using wraptest::LogCapture;

// A session logged in to the device at the address; null when the login did not succeed.
struct Session {
    connection *session = nullptr;
    TextSink status;
    ~Session();
};
bool login(Session &s, const char *address, const char *password = nullptr);

// The value of a key of a JSON text (empty when missing or unreadable).
QString jsonField(const std::string &text, const char *key);
int64_t jsonNumber(const std::string &text, const char *key);

// Writes an own record file through our player's local recording: `seconds` seconds of the test
// clip stamped from `beginMs` on (ms since the epoch, UTC). False when the player refused.
bool writeRecordFile(const QString &path, int64_t beginMs, int seconds);

// Starts a remote playback on the session, reporting to the sink when one is given; null when refused.
base_instance *startRemotePlayback(connection *session, const std::string &json, TextSink *status = nullptr,
                                   void *window = nullptr);

// The job's played time as text; empty when it has none.
std::string playedTime(base_instance *job);

// Milliseconds since the epoch of a UTC date-time text "yyyy-MM-dd hh:mm:ss".
int64_t utcMs(const char *text);

}  // namespace pbtest
