// Page 429: hands a JSON request to the device unchanged and answers the device's JSON reply. A
// set may run asynchronously: the set answers that it started, and the device's answer reaches the
// session that started it through the session's parameter-report hook. Each session has at most
// one asynchronous set pending; a pending set of one device does not hold up any other device.
#pragma once

#include "params/c_param_base.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class JsonPage : public CParamBase {
public:
    JsonPage() = default;
    ~JsonPage() override;

    std::string queryWithRequest(const std::string &request) override;
    int setAll(const std::string &text) override;

    // True while the session has an asynchronous set whose answer has not come yet.
    bool asyncBusy(connection *session) const;

    // The answer of the last query; "err" until a reply comes.
    std::string answer;

private:
    struct PendingSet {
        connection *session = nullptr;
        uint64_t login = 0;  // the session's login the set was started on
        uint32_t request = 0;
    };

    static void queryReply(const char *reply, int32_t length, void *context);
    static void setCompleted(uint32_t request, const char *reply, int32_t length, void *context);
    void complete(uintptr_t token, const char *reply, int32_t length);

    mutable std::mutex m_pendingLock;
    // Keyed by a token handed to the library as context, so a late answer never meets a freed
    // object; one entry per session at most.
    std::map<uintptr_t, PendingSet> m_pending;
    uintptr_t m_nextToken = 1;
};
