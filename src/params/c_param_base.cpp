#include "params/c_param_base.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <cstring>

CParamBase::~CParamBase() = default;

std::string CParamBase::queryWithRequest(const std::string &)
{
    return kErr;
}

std::string CParamBase::queryAll(bool)
{
    return kErr;
}

std::string CParamBase::queryExtra()
{
    return kErr;
}

std::string CParamBase::queryChannel(int)
{
    return kErr;
}

std::string CParamBase::queryChannelExtra(int)
{
    return kErr;
}

std::string CParamBase::queryState()
{
    return kErr;
}

// A set the page does not provide reaches no device, so it must not look like a success.
int CParamBase::setAll(const std::string &)
{
    return kSetFailed;
}

int CParamBase::setChannel(int, const std::string &)
{
    return kSetFailed;
}

int CParamBase::setExtra(const std::string &)
{
    return kSetFailed;
}

int CParamBase::setExtra2(const std::string &)
{
    return kSetFailed;
}

std::string CParamBase::fastWrite(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value) + "\n";
}

bool CParamBase::readJson(const std::string &text, Json::Value &out)
{
    return kxwrap::parse_json(text, out, false);
}

int CParamBase::setOutcome(int32_t sdkResult)
{
    if (sdkResult == KXNET_PARAM_NO_RIGHT)
        return kSetNoRight;
    if (sdkResult == KXNET_PARAM_FAIL)
        return kSetFailed;
    return kSetOk;
}

KXNetHandle CParamBase::sdkHandle() const
{
    return owner ? owner->sdkHandle() : nullptr;
}

void CParamBase::markDataFromOwner()
{
    m_dataSession = owner;
    m_dataLogin = owner ? owner->loginCount() : 0;
}

void CParamBase::clearDataOwner()
{
    m_dataSession = nullptr;
    m_dataLogin = 0;
}

bool CParamBase::dataFromOwner() const
{
    return owner && m_dataSession == owner && m_dataLogin == owner->loginCount() && sdkHandle();
}

// ---- list pages ---------------------------------------------------------------------------------

CParamListPage::CParamListPage(const Layout &layout) : m_layout(layout) {}

void CParamListPage::appendRecord(const void *record, void *context)
{
    auto *page = static_cast<CParamListPage *>(context);
    if (!page || !record)
        return;
    const uint32_t size = page->m_layout.recordSize;
    const auto *bytes = static_cast<const uint8_t *>(record);
    page->records.insert(page->records.end(), bytes, bytes + size);
    ++page->m_recordCount;
}

// Overwrites every slot whose channel the record's channel word names; creates no slot.
void CParamListPage::fillSlot(const void *record, void *context)
{
    auto *page = static_cast<CParamListPage *>(context);
    if (!page || !record)
        return;
    const uint32_t size = page->m_layout.recordSize;
    if (size < 8)
        return;
    const auto *bytes = static_cast<const uint8_t *>(record);
    const uint32_t word = kxparam::readU32(bytes + 4);
    for (size_t i = 0; i < page->m_recordCount; ++i) {
        if (kxparam::channelWordMatches(word, int(i)))
            std::memcpy(page->recordAt(i), bytes, size);
    }
}

std::string CParamListPage::queryAll(bool defaults)
{
    records.clear();
    m_recordCount = 0;
    clearDataOwner();

    KXNetChannelMask mask{};
    mask.size = sizeof(KXNetChannelMask);
    std::memset(mask.bits, 0xFF, sizeof mask.bits);
    KXNetParamRequest request{};
    request.pageCode = m_layout.pageCode;
    request.at8.pointer = &mask;
    request.at32.value = m_layout.recordSize;
    request.at40.callback = &CParamListPage::appendRecord;
    request.at48.pointer = this;

    if (!defaults) {
        const int32_t result = KXNetQueryParam(sdkHandle(), &request);
        if (result == KXNET_PARAM_NO_RIGHT)
            return kNoRight;
        if (result == KXNET_PARAM_FAIL)
            return kErr;
    } else if (KXNetQueryDefaultParam(sdkHandle(), &request, KXNET_DEFAULT_PARAM_CODE) == KXNET_PARAM_FAIL) {
        return kErr;
    }

    markDataFromOwner();
    Json::Value array(Json::arrayValue);
    for (size_t i = 0; i < m_recordCount; ++i) {
        recordToJson(i);
        array.append(work);
    }
    return fastWrite(array);
}

std::string CParamListPage::standardQueryChannel(int channel)
{
    // Only slots an earlier get of all on this session created can be filled and answered.
    if (channel < 0 || channel > 254 || size_t(channel) >= m_recordCount || !dataFromOwner())
        return kErr;
    KXNetChannelMask mask{};
    mask.size = sizeof(KXNetChannelMask);
    mask.bits[channel / 32] = 1u << (channel % 32);
    KXNetParamRequest request{};
    request.pageCode = m_layout.pageCode;
    request.at8.pointer = &mask;
    request.at32.value = m_layout.recordSize;
    request.at40.callback = &CParamListPage::fillSlot;
    request.at48.pointer = this;
    const int32_t result = KXNetQueryParam(sdkHandle(), &request);
    if (result == KXNET_PARAM_NO_RIGHT)
        return kNoRight;
    if (result == KXNET_PARAM_FAIL)
        return kErr;
    recordToJson(size_t(channel));
    return fastWrite(work);
}

int CParamListPage::setAll(const std::string &text)
{
    if (text == "null")
        return kSetFailed;
    Json::Value root;
    if (!readJson(text, root) || !root.isArray())
        return kSetFailed;
    // Without an earlier get there is nothing to apply the text to, and sending no record would
    // report a success that changed nothing.
    if (m_recordCount == 0 || !dataFromOwner())
        return kSetFailed;
    const size_t n = std::min<size_t>(root.size(), m_recordCount);
    for (size_t i = 0; i < n; ++i)
        jsonToRecord(i, root[Json::ArrayIndex(i)]);

    KXNetParamRequest request{};
    request.pageCode = m_layout.pageCode;
    request.at16.pointer = records.data();
    request.at24.words.low = uint32_t(m_recordCount);
    return setOutcome(KXNetSetParam(sdkHandle(), &request));
}

int CParamListPage::standardSetChannel(int channel, const std::string &text)
{
    if (channel < 0 || channel > 254 || text == "null")
        return kSetFailed;
    Json::Value root;
    if (!readJson(text, root) || !root.isObject())
        return kSetFailed;
    if (size_t(channel) >= m_recordCount || !dataFromOwner())
        return kSetFailed;
    jsonToRecord(size_t(channel), root);
    uint8_t *rec = recordAt(size_t(channel));
    if (m_layout.channelWord && m_layout.recordSize >= 8)
        kxparam::writeU32(rec + 4, kxparam::channelWord(channel));

    KXNetParamRequest request{};
    request.pageCode = m_layout.pageCode;
    request.at16.pointer = rec;
    request.at24.words.low = 1;
    return setOutcome(KXNetSetParam(sdkHandle(), &request));
}

void CParamListPage::recordToJson(size_t i)
{
    work = Json::Value(Json::objectValue);
    kxparam::recordToJson(m_layout.table, m_layout.tableCount, recordAt(i), m_layout.recordSize, work);
    if (m_layout.reportCh)
        work["ch"] = Json::UInt(i);
}

void CParamListPage::jsonToRecord(size_t i, const Json::Value &object)
{
    uint8_t *rec = recordAt(i);
    kxparam::jsonToRecord(m_layout.table, m_layout.tableCount, object, rec, m_layout.recordSize);
    if (m_layout.recordSize >= 4)
        kxparam::writeU32(rec, m_layout.recordSize);
}

// ---- one-record pages ---------------------------------------------------------------------------

CParamRecordPage::CParamRecordPage(const Layout &layout) : m_buffer(layout.recordSize, 0), m_layout(layout) {}

std::string CParamRecordPage::queryAll(bool defaults)
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0);
    clearDataOwner();
    if (m_buffer.size() >= 4)
        kxparam::writeU32(m_buffer.data(), m_layout.recordSize);
    KXNetParamRequest request{};
    request.pageCode = m_layout.pageCode;
    request.at16.pointer = m_buffer.data();
    request.at24.words.low = m_layout.recordSize;
    const int32_t result = defaults
                               ? KXNetQueryDefaultParamEx(sdkHandle(), &request, KXNET_DEFAULT_PARAM_CODE)
                               : KXNetQueryParamEx(sdkHandle(), &request);
    if (result == KXNET_PARAM_FAIL)
        return kErr;
    markDataFromOwner();
    recordToJson();
    return fastWrite(work);
}

int CParamRecordPage::setAll(const std::string &text)
{
    if (text == "null")
        return kSetFailed;
    Json::Value root;
    if (!readJson(text, root) || !root.isObject())
        return kSetFailed;
    // The fields the text does not carry come from the last get; without one they would be zeros.
    if (!dataFromOwner())
        return kSetFailed;
    jsonToRecord(root);
    KXNetParamRequest request{};
    request.pageCode = m_layout.pageCode;
    request.at8.pointer = m_buffer.data();
    return setOutcome(KXNetSetParam(sdkHandle(), &request));
}

void CParamRecordPage::recordToJson()
{
    work = Json::Value(Json::objectValue);
    kxparam::recordToJson(m_layout.table, m_layout.tableCount, m_buffer.data(), m_buffer.size(), work);
}

void CParamRecordPage::jsonToRecord(const Json::Value &object)
{
    kxparam::jsonToRecord(m_layout.table, m_layout.tableCount, object, m_buffer.data(), m_buffer.size());
    if (m_buffer.size() >= 4)
        kxparam::writeU32(m_buffer.data(), m_layout.recordSize);
}
