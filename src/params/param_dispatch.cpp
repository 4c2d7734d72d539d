#include "params/param_dispatch.h"

#include "params/param_registry.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxnet.h>

#include <atomic>
#include <cstring>
#include <mutex>

// Generated from the KX_REGISTER_PARAM_PAGE lines of src/params.
void kx_param_register_all_pages(::kxparam::PageRegistrar &registrar);

namespace kxparam {

void PageRegistrar::add(int32_t code, std::unique_ptr<CParamBase> page)
{
    if (!page)
        return;
    if (pages.count(code)) {
        duplicates.push_back(code);
        return;
    }
    pages.emplace(code, std::move(page));
}

}  // namespace kxparam

namespace {

struct ParamRegistryState {
    std::atomic<bool> built{false};
    kxwrap::critical_section lock{1500};
    // Page objects live until the process ends; only a build that throws frees its own objects.
    std::map<int32_t, CParamBase *> pages;
    std::vector<int32_t> duplicates;
};

ParamRegistryState &paramRegistry()
{
    // Never destroyed: a request on another thread during process exit must not meet freed pages.
    static ParamRegistryState *state = new ParamRegistryState;
    return *state;
}

}  // namespace

void buildParamPageRegistry()
{
    ParamRegistryState &state = paramRegistry();
    if (state.built.load(std::memory_order_acquire))
        return;
    kxwrap::scoped_lock hold(state.lock);
    if (state.built.load(std::memory_order_relaxed))
        return;
    kxparam::PageRegistrar registrar;
    kx_param_register_all_pages(registrar);
    for (auto &entry : registrar.pages)
        state.pages[entry.first] = entry.second.release();
    state.duplicates = registrar.duplicates;
    state.built.store(true, std::memory_order_release);
}

CParamBase *paramPage(int32_t code)
{
    buildParamPageRegistry();
    ParamRegistryState &state = paramRegistry();
    kxwrap::scoped_lock hold(state.lock);
    const auto it = state.pages.find(code);
    const auto &pages = state.pages;
    return it == pages.end() ? nullptr : it->second;
}

std::vector<int32_t> paramPageCodes()
{
    buildParamPageRegistry();
    std::vector<int32_t> codes;
    kxwrap::scoped_lock hold(paramRegistry().lock);
    for (const auto &entry : paramRegistry().pages)
        codes.push_back(entry.first);
    return codes;
}

std::vector<int32_t> paramPageDuplicates()
{
    buildParamPageRegistry();
    return paramRegistry().duplicates;
}

bool registerParamPage(int32_t code, std::unique_ptr<CParamBase> page)
{
    buildParamPageRegistry();
    if (!page)
        return false;
    ParamRegistryState &state = paramRegistry();
    kxwrap::scoped_lock hold(state.lock);
    if (state.pages.count(code))
        return false;
    state.pages[code] = page.release();
    return true;
}

// ---- dispatch -----------------------------------------------------------------------------------

// Reads the envelope: "message" and "type" must be numbers (or absent), "data" a text (or absent);
// anything else is treated as unreadable.
static bool kxparamReadEnvelope(const char *json, int32_t &code, int32_t &type, std::string *data)
{
    Json::Value envelope;
    if (!kxwrap::parse_json(json, envelope) || !envelope.isObject())
        return false;
    const Json::Value &message = envelope["message"];
    const Json::Value &typeValue = envelope["type"];
    if (!(message.isNull() || message.isInt()) || !(typeValue.isNull() || typeValue.isInt()))
        return false;
    code = message.isNull() ? 0 : message.asInt();
    type = typeValue.isNull() ? 0 : typeValue.asInt();
    if (data) {
        const Json::Value &d = envelope["data"];
        if (!(d.isNull() || d.isString()))
            return false;
        *data = d.isString() ? d.asString() : std::string();
    }
    return true;
}

int wrapper_param_request(connection *session, const char *json, char *buffer, int bufferSize)
{
    buildParamPageRegistry();
    if (!session)
        return kWrapperNullSession;
    int32_t code = 0;
    int32_t type = 0;
    std::string data;
    if (!kxparamReadEnvelope(json, code, type, &data))
        return kWrapperBadJson;
    CParamBase *page = paramPage(code);
    if (!page)
        return kWrapperNoPage;

    std::string answer = CParamBase::kErr;
    {
        std::lock_guard<std::recursive_mutex> hold(page->requestLock());
        page->owner = session;
        if (type == 1000)
            answer = page->queryAll(false);
        else if (type == 900)
            answer = page->queryWithRequest(data);
        else if (type == 1200)
            answer = page->queryAll(true);
        else if (type == 1100)
            answer = page->queryState();
        else if (type == 1300)
            answer = page->queryExtra();
        else if (type >= 300 && type <= 554)
            answer = page->queryChannelExtra(type);
        else if (type >= 0 && type <= 254)
            answer = page->queryChannel(type);
    }

    if (answer == CParamBase::kErr)
        return kWrapperFail;
    if (answer == CParamBase::kNoRight)
        return kWrapperNoRight;
    if (answer.empty() || !buffer || bufferSize <= 0 || answer.size() >= size_t(bufferSize))
        return kWrapperBufferTooSmall;
    std::memcpy(buffer, answer.data(), answer.size());
    buffer[answer.size()] = '\0';
    return kWrapperOk;
}

int wrapper_param_set(connection *session, const char *json, const char *data)
{
    buildParamPageRegistry();
    if (!session)
        return kWrapperNullSession;
    int32_t code = 0;
    int32_t type = 0;
    if (!kxparamReadEnvelope(json, code, type, nullptr))
        return kWrapperBadJson;
    CParamBase *page = paramPage(code);
    if (!page)
        return kWrapperNoPage;

    const std::string text = data ? data : "";
    int result = CParamBase::kSetFailed;
    {
        std::lock_guard<std::recursive_mutex> hold(page->requestLock());
        page->owner = session;
        if (type == 2000)
            result = page->setAll(text);
        else if (type == 800)
            result = page->setExtra(text);
        else if (type == 801)
            result = page->setExtra2(text);
        else if (type >= 0 && type <= 254)
            result = page->setChannel(type, text);
        else
            return kWrapperFail;
    }
    if (result == CParamBase::kSetOk)
        return kWrapperOk;
    if (result == CParamBase::kSetNoRight)
        return kWrapperNoRight;
    return kWrapperFail;
}

// ---- asynchronous JSON requests -----------------------------------------------------------------

uint32_t wrapper_async_query_param(connection *session, const wrapper_param_query_record *record)
{
    if (!session || !record || !session->sdkHandle())
        return 0;
    KXNetParamJsonQuery request{};
    request.pageCode = record->code;
    request.text = record->text;
    request.length = record->length;
    request.hook = record->hook;
    request.context = record->context;
    return KXNetAsyncStartQueryParamJson(session->sdkHandle(), &request);
}

uint32_t wrapper_async_set_param(connection *session, const wrapper_param_set_record *record)
{
    if (!session || !record || !session->sdkHandle())
        return 0;
    KXNetParamJsonSet request{};
    request.pageCode = record->code;
    request.text = record->text;
    request.length = record->length;
    request.hook = record->hook;
    request.context = record->context;
    request.async = record->async;
    return KXNetAsyncStartSetParamJson(session->sdkHandle(), &request);
}

int wrapper_async_stop_param(connection *session, uint32_t request)
{
    if (!session || request == 0)
        return kWrapperNullInstance;
    if (!session->sdkHandle())
        return kWrapperFail;
    KXNetAsyncStopQueryParamJson(session->sdkHandle(), request);
    return kWrapperOk;
}

namespace {

// The session's parameter-report hook, kept with the session.
struct ParamReportHook {
    std::mutex lock;
    wrapper_code_text_callback callback = nullptr;
    void *context = nullptr;
};

}  // namespace

int wrapper_set_param_report_hook(connection *session, wrapper_code_text_callback hook, void *context)
{
    if (!session)
        return kWrapperNullSession;
    const auto report = session->attached<ParamReportHook>();
    std::lock_guard<std::mutex> hold(report->lock);
    report->callback = hook;
    report->context = context;
    return kWrapperOk;
}

bool reportParamJson(connection *session, int code, const Json::Value &value)
{
    if (!session)
        return false;
    const auto report = session->attached<ParamReportHook>();
    wrapper_code_text_callback callback = nullptr;
    void *context = nullptr;
    {
        std::lock_guard<std::mutex> hold(report->lock);
        callback = report->callback;
        context = report->context;
    }
    if (!callback)
        return false;
    const std::string text = kxwrap::write_json(value);
    callback(code, text.c_str(), context);
    return true;
}
