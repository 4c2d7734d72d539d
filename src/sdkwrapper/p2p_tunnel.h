// Two small jobs that need no logged-in session: a peer-to-peer tunnel to a device (reporting its
// state and, once it stands, the local port through which the device's web interface answers) and
// a one-request HTTP client. Neither belongs to a session's job set; the caller destroys them
// through wrapper_destroy_instance.
#pragma once

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/sdk_wrapper.h"

#include <kxnet.h>

#include <cstdint>
#include <string>

// (response text, context, HTTP status, text length) of an HTTP client.
typedef void (*wrapper_http_response_callback)(const char *text, void *context, int status, int length);

// {"http_method", "url", "post_data"} and where the response goes.
struct wrapper_http_record {
    const char *json = nullptr;
    wrapper_http_response_callback callback = nullptr;
    void *context = nullptr;
};

// {"ip or id", "media port", "p2p type", "ddns id server addr"}: the running tunnel or null. Its
// reports: {"status": "connecting" | "close" | "success" (with "port") | ""}.
base_instance *create_p2p_tunnel(const char *json, wrapper_text_callback callback, void *context);
// The running client or null.
base_instance *wrapper_create_http_client(const wrapper_http_record *record);

class p2p_tunnel : public base_instance {
public:
    p2p_tunnel();
    ~p2p_tunnel() override;

    // 0 started, -1 refused, -3 unreadable JSON.
    int start(const char *json, wrapper_text_callback callback, void *context);
    int stop() override;

    // Exact, case-sensitive texts; anything else is 0.
    static int p2pTypeCode(const std::string &text);
    static std::string statusText(int32_t status, int32_t localPort);

private:
    static void tunnelStatusHandler(const KXNetTunnelStatus *status);

    KXNetHandle m_tunnelHandle = nullptr;
    wrapper_text_callback m_callback = nullptr;
    void *m_context = nullptr;
};

class kx_wrapper_http_client : public base_instance {
public:
    kx_wrapper_http_client();
    ~kx_wrapper_http_client() override;

    // 0 started, -1 refused, -3 unreadable JSON.
    int start(const wrapper_http_record &record);
    int stop() override;

    // 0 for GET in any letter case, 1 for every other method.
    static uint8_t methodFlag(const std::string &method);

private:
    static void httpResponseHandler(const KXNetHttpResponse *response, int32_t status, int32_t length);

    KXNetHandle m_clientHandle = nullptr;
    wrapper_http_response_callback m_callback = nullptr;
    void *m_context = nullptr;
};
