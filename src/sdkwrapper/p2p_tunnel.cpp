#include "sdkwrapper/p2p_tunnel.h"

#include "sdkwrapper/wrapper_log.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <algorithm>
#include <cctype>

p2p_tunnel::p2p_tunnel() : base_instance(nullptr, kKindP2pTunnel, "p2p_tunnel") {}

p2p_tunnel::~p2p_tunnel()
{
    stop();
}

int p2p_tunnel::p2pTypeCode(const std::string &text)
{
    static const struct {
        const char *text;
        int code;
    } kCodes[] = {{"ip", 0},        {"id", 1},       {"tutk", 2},        {"taspo", 4},
                  {"vv", 5},        {"kxvv", 7},     {"shangyun v2", 9}, {"golvind", 10},
                  {"dovik jz", 11}, {"besnoga", 12}, {"wofa", 21},       {"ddns", 23}};
    for (const auto &entry : kCodes) {
        if (text == entry.text)
            return entry.code;
    }
    return 0;
}

std::string p2p_tunnel::statusText(int32_t status, int32_t localPort)
{
    Json::Value report(Json::objectValue);
    switch (status) {
        case 0:
            report["status"] = "connecting";
            break;
        case 2:
        case 3:
        case 4:
            report["status"] = "close";
            break;
        case KXNET_TUNNEL_SUCCESS:
            report["status"] = "success";
            report["port"] = Json::Int(localPort);
            break;
        default:
            report["status"] = "";
            break;
    }
    return kxwrap::write_json(report);
}

int p2p_tunnel::start(const char *json, wrapper_text_callback callback, void *context)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(json, request)) {
        wrapper_log("[%s] call <p2p_tunnel start> error:kx_parse_json_error\n", m_logName.c_str());
        return kWrapperBadJson;
    }
    m_callback = callback;
    m_context = context;
    m_logName = kxwrap::json_text(request, "ip or id");
    const std::string ddns = kxwrap::json_text(request, "ddns id server addr");

    KXNetTunnelParam param{};
    param.address = m_logName.c_str();
    param.mediaPort = kxwrap::json_int(request, "media port");
    param.p2pType = p2pTypeCode(kxwrap::json_text(request, "p2p type"));
    param.ddnsServer = ddns.empty() ? nullptr : ddns.c_str();
    param.statusCallback = &p2p_tunnel::tunnelStatusHandler;
    param.context = this;
    return openHandle(m_tunnelHandle, [&] { return KXNetStartP2PTunnel(&param); });
}

int p2p_tunnel::stop()
{
    closeHandle(m_tunnelHandle, &KXNetStopP2PTunnel, [this] {
        m_callback = nullptr;
        m_context = nullptr;
    });
    return 0;
}

void p2p_tunnel::tunnelStatusHandler(const KXNetTunnelStatus *status)
{
    if (!status)
        return;
    auto *job = static_cast<p2p_tunnel *>(status->context);
    if (!job || !job->running())
        return;
    const wrapper_text_callback callback = job->m_callback;
    if (!callback)
        return;
    const std::string text = statusText(status->status, status->localPort);
    callback(text.c_str(), job->m_context);
}

base_instance *create_p2p_tunnel(const char *json, wrapper_text_callback callback, void *context)
{
    auto *job = new p2p_tunnel;
    return keep_started(job, job->start(json, callback, context));
}

// ---- HTTP client --------------------------------------------------------------------------------

kx_wrapper_http_client::kx_wrapper_http_client()
    : base_instance(nullptr, kKindHttpClient, "kx_wrapper_http_client")
{
    m_logName.clear();
}

kx_wrapper_http_client::~kx_wrapper_http_client()
{
    stop();
}

uint8_t kx_wrapper_http_client::methodFlag(const std::string &method)
{
    std::string lower = method;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "get" ? 0 : 1;
}

int kx_wrapper_http_client::start(const wrapper_http_record &record)
{
    stop();
    Json::Value request;
    if (!kxwrap::parse_json(record.json, request)) {
        wrapper_log("[%s] call <kx_wrapper_http_client start> error:kx_parse_json_error\n",
                    m_logName.c_str());
        return kWrapperBadJson;
    }
    m_callback = record.callback;
    m_context = record.context;
    // Texts live for the start call; the library copies what it keeps.
    const std::string url = kxwrap::json_text(request, "url");
    const bool hasBody = kxwrap::json_has(request, "post_data");
    const std::string body = kxwrap::json_text(request, "post_data");

    KXNetHttpClientParam param{};
    param.url = url.c_str();
    param.postData = hasBody ? body.c_str() : nullptr;
    param.method = methodFlag(kxwrap::json_text(request, "http_method"));
    param.responseCallback = &kx_wrapper_http_client::httpResponseHandler;
    param.context = this;
    return openHandle(m_clientHandle, [&] { return KXNetStartHttpClient(&param); });
}

int kx_wrapper_http_client::stop()
{
    closeHandle(m_clientHandle, &KXNetStopHttpClient, [this] {
        m_callback = nullptr;
        m_context = nullptr;
    });
    return 0;
}

void kx_wrapper_http_client::httpResponseHandler(const KXNetHttpResponse *response, int32_t status,
                                                 int32_t length)
{
    if (!response || !response->text)
        return;
    auto *job = static_cast<kx_wrapper_http_client *>(response->context);
    if (!job || !job->running())
        return;
    const wrapper_http_response_callback callback = job->m_callback;
    if (callback)
        callback(response->text, job->m_context, status, length);
}

base_instance *wrapper_create_http_client(const wrapper_http_record *record)
{
    if (!record)
        return nullptr;
    auto *job = new kx_wrapper_http_client;
    return keep_started(job, job->start(*record));
}
