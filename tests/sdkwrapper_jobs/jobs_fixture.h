// Fixture of the job tests that run against the simulated device world: a small world, logged-in
// sessions, thread-safe collectors of what the jobs report from the library threads, and a capture
// of the wrapper's log lines.
#pragma once

#include "sdkwrapper/connection.h"
#include "sdkwrapper/sdk_wrapper.h"

#include "../sdkwrapper/wrapper_log_capture.h"

#include <json/json.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace jobtest {

// Every account password of the test world; none may reach a log line.
extern const char *const kPassword;
// Recorders nvr1 and nvr2 hold the same recordings on channel 0 of kRecordDay (08:00-08:10 normal,
// 09:00-09:30 motion, 10:00-11:00 alarm, UTC); cam1 is a face camera; p2pcam is reached by its
// P2P identifier kP2pId.
extern const char *const kNvr1;
extern const char *const kNvr2;
extern const char *const kCam1;
extern const char *const kP2pId;
extern const char *const kRecordDay;

// Loads the test world (replacing any other) and clears failures and journal.
void loadWorld();

// Collects the texts a job reports, from any thread; a null text is kept as "<end>".
class TextSink {
public:
    static void collect(const char *text, void *context);
    static void collectCodeText(int code, const char *text, void *context);
    std::vector<std::string> texts() const;
    std::vector<int> codes() const;
    size_t count() const;
    size_t endCount() const;
    bool waitForCount(size_t n, int timeoutMs = 5000) const;
    bool waitForEnds(size_t n, int timeoutMs = 5000) const;
    bool waitFor(const std::function<bool(const std::vector<std::string> &)> &done,
                 int timeoutMs = 5000) const;
    void clear();
    // The texts that are JSON objects, parsed.
    std::vector<Json::Value> json() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
    std::vector<int> m_codes;
};

// A session logged in to a device of the world; logs out and is destroyed with the object.
class Session {
public:
    Session() = default;
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    bool login(const char *address, const char *user = "admin", const char *password = nullptr);
    connection *get() const { return m_session; }
    TextSink status;

private:
    connection *m_session = nullptr;
    QByteArray m_json;
};

// Captures every wrapper log line while it lives.
using wraptest::LogCapture;

Json::Value parse(const std::string &text);
// The journal entries of a kind, oldest first.
int journalCount(const QString &kind);
QByteArray lastJournalData(const QString &kind);
Json::Value lastJournalDetail(const QString &kind);

}  // namespace jobtest
