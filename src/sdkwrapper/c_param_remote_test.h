// Remote tests of a session: the device tries one of its settings or runs a maintenance action
// (e-mail, DDNS, FTP, Wi-Fi scan and join, disks, address check, bandwidth, analytics ...) named by
// a test code, and its binary answer comes back as JSON through the session's remote-test hook.
#pragma once

#include "sdkwrapper/sdk_wrapper.h"

#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <vector>

class CParamRemoteTest {
public:
    // How a test reaches the device.
    enum class Call { Plain, Background, StopBackground };

    struct Request {
        int code = 0;
        std::vector<uint8_t> block;  // empty: no parameter block
        int timeoutMs = 0;
        Call call = Call::Plain;
    };

    explicit CParamRemoteTest(connection *session);
    virtual ~CParamRemoteTest();

    // Builds the request of the code and hands it to the device: positive when it was taken,
    // 0 or less when not (also for a code this program does not know).
    int run(int code, const Json::Value &values);

    // The request of a test code; false for an unknown code (or an analytics request of an
    // unknown sub-type), which is never sent.
    static bool buildRequest(int code, const Json::Value &values, Request &out);
    // The device's answer as JSON; false when nothing is to be reported. A Wi-Fi scan answer never
    // carries the networks' keys.
    static bool answerToJson(int code, const uint8_t *data, int length, Json::Value &out);

private:
    static void resultCallback(int32_t code, const void *data, int32_t length, void *context);

    connection *m_session;
    std::mutex m_lock;
    int32_t m_backgroundTestId = 0;
};
