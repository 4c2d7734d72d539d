#include "params/json_page.h"

#include "params/param_dispatch.h"
#include "params/param_registry.h"
#include "sdkwrapper/connection.h"

#include <cstring>

KX_REGISTER_PARAM_PAGE(429, JsonPage)

JsonPage::~JsonPage() = default;

static std::string kxJsonPageText(const char *reply, int32_t length)
{
    if (!reply)
        return std::string();
    if (length > 0)
        return std::string(reply, strnlen(reply, size_t(length)));
    return std::string(reply);
}

// The query and the set record carry the page and the request text alike.
template <class Record>
static Record kxJsonPageRecord(const std::string &text)
{
    Record record{};
    record.pageCode = KXNET_JSON_PAGE;
    record.text = text.c_str();
    record.length = int32_t(text.size());
    return record;
}

void JsonPage::queryReply(const char *reply, int32_t length, void *context)
{
    auto *page = static_cast<JsonPage *>(context);
    if (!page || !reply)
        return;
    page->answer = kxJsonPageText(reply, length);
}

std::string JsonPage::queryWithRequest(const std::string &request)
{
    answer = kErr;
    if (request.empty())
        return answer;
    Json::Value parsed;
    if (!readJson(request, parsed))
        return answer;
    KXNetParamJsonQuery record = kxJsonPageRecord<KXNetParamJsonQuery>(request);
    record.hook = &JsonPage::queryReply;
    record.context = this;
    KXNetQueryParamJson(sdkHandle(), &record);
    return answer;
}

bool JsonPage::asyncBusy(connection *session) const
{
    std::lock_guard<std::mutex> hold(m_pendingLock);
    for (const auto &entry : m_pending) {
        if (entry.second.session == session && session && entry.second.login == session->loginCount())
            return true;
    }
    return false;
}

int JsonPage::setAll(const std::string &text)
{
    connection *session = owner;
    const KXNetHandle sdk = sdkHandle();
    const uint64_t login = session ? session->loginCount() : 0;
    uintptr_t token = 0;
    {
        std::lock_guard<std::mutex> hold(m_pendingLock);
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (it->second.session == session) {
                // A set started on an earlier login of this session never completes: the library
                // drops its answers at logout.
                if (it->second.login != login) {
                    it = m_pending.erase(it);
                    continue;
                }
                return kSetFailed;
            }
            ++it;
        }
    }
    if (text == "null")
        return kSetFailed;
    Json::Value root;
    if (!readJson(text, root))
        return kSetFailed;

    KXNetParamJsonSet record = kxJsonPageRecord<KXNetParamJsonSet>(text);
    record.hook = &JsonPage::setCompleted;

    const bool async = root.isObject() && root.isMember("Async") &&
                       root["Async"].isConvertibleTo(Json::booleanValue) && root["Async"].asBool();
    if (!async) {
        record.context = nullptr;  // a synchronous set reports nothing
        return KXNetSetParamJson(sdk, &record) != 0 ? kSetOk : kSetFailed;
    }

    {
        // Entered before the start: the answer may arrive before the start call returns.
        std::lock_guard<std::mutex> hold(m_pendingLock);
        token = m_nextToken++;
        m_pending[token] = PendingSet{session, login, 0};
    }
    record.async = 1;
    record.context = reinterpret_cast<void *>(token);
    const uint32_t request = KXNetAsyncStartSetParamJson(sdk, &record);
    std::lock_guard<std::mutex> hold(m_pendingLock);
    const auto it = m_pending.find(token);
    if (request == 0) {
        if (it != m_pending.end())
            m_pending.erase(it);
        return kSetFailed;
    }
    if (it != m_pending.end())
        it->second.request = request;
    // Started: the device's answer follows through the session's parameter report.
    return kSetOk;
}

void JsonPage::setCompleted(uint32_t, const char *reply, int32_t length, void *context)
{
    if (!context)
        return;
    auto *page = static_cast<JsonPage *>(paramPage(KXNET_JSON_PAGE));
    if (page)
        page->complete(reinterpret_cast<uintptr_t>(context), reply, length);
}

void JsonPage::complete(uintptr_t token, const char *reply, int32_t length)
{
    connection *session = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_pendingLock);
        const auto it = m_pending.find(token);
        if (it == m_pending.end())
            return;
        session = it->second.session;
        m_pending.erase(it);
    }
    Json::Value report(Json::objectValue);
    Json::Value parsed;
    if (readJson(kxJsonPageText(reply, length), parsed) && parsed.isObject()) {
        const Json::Value &readOnly = parsed;
        const Json::Value data = readOnly["data"];
        parsed["result"] = data.isObject() ? data["result"] : Json::Value();
        report["ParamData"] = parsed;
    } else {
        report["ParamData"] = "JsonPage json parse err.";
    }
    report["Page"] = KXNET_JSON_PAGE;
    if (session)
        reportParamJson(session, 35, report);
}
