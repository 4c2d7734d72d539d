#include "vendors/vendor_api.h"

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

void copyTextField(char *field, size_t width, const std::string &text)
{
    if (!field || width == 0)
        return;
    const size_t n = std::min(text.size(), width - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

}  // namespace vendors
