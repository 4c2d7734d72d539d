#include "vendors/vendor_api.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <atomic>
#include <cstring>

namespace vendors {

int32_t nextFoundRecordIndex()
{
    static std::atomic<int32_t> foundRecordIndex{10};
    return foundRecordIndex.fetch_add(1) + 1;
}

int copyAnswerText(const std::string &text, char *buffer, int size, int tooLong)
{
    if (!buffer || text.empty() || size <= 0 || text.size() >= size_t(size))
        return tooLong;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return kVendorOk;
}

int64_t jsonInt64(const Json::Value &object, const char *key)
{
    const Json::Value &v = object[key];
    return v.isIntegral() ? v.asInt64() : 0;
}

std::string statusJson(const char *status)
{
    Json::Value v;
    v["status"] = status;
    return kxwrap::write_json(v);
}

void sendStatus(DevTextCallback callback, void *user, const char *status)
{
    if (callback)
        callback(statusJson(status).c_str(), user);
}

void copyTextField(char *field, size_t width, const std::string &text)
{
    if (!field || width == 0)
        return;
    const size_t n = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

}  // namespace vendors
