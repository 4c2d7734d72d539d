#include "params/c_param_base.h"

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

bool CParamBase::arrayWithin(const Json::Value &object, const char *key, uint32_t max)
{
    const Json::Value *v = object.isObject() ? object.find(key, key + std::strlen(key)) : nullptr;
    return !v || !v->isArray() || v->size() <= max;
}

bool CParamBase::arraysWithin(const Json::Value &object, const kxparam::FieldDesc *table, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (table[i].count > 1 && !arrayWithin(object, table[i].key, table[i].count))
            return false;
    }
    return true;
}

KXNetHandle CParamBase::sdkHandle() const
{
    return kxparam::sessionHandle(owner);
}

kxparam::DeviceFacts CParamBase::ownerFacts() const
{
    uint8_t info[kxparam::kDeviceInfoSize];
    kxparam::sessionDeviceInfo(owner, info);
    kxparam::DeviceFacts f;
    f.alarmOutNum = info[kxnet_devinfo::kAlarmOutNum];
    f.analogChNum = info[kxnet_devinfo::kAnalogChNum];
    f.videoFormat = info[kxnet_devinfo::kVideoFormat];
    f.uiType = info[kxnet_devinfo::kUiType];
    f.highType = kxparam::readU32(info + kxnet_devinfo::kDeviceType + 4);
    f.pageControl = kxparam::readU32(info + kxnet_devinfo::kPageControl);
    f.userKey = kxparam::readU32(info + kxnet_devinfo::kUserKey);
    return f;
}

// ---- records per login --------------------------------------------------------------------------

uint8_t *CParamBase::SessionRecords::append()
{
    if (listSize == 0 || count >= kMaxListRecords)
        return nullptr;
    list.resize((count + 1) * size_t(listSize), 0);
    return at(count++);
}

CParamBase::SessionRecords &CParamBase::ownRecords()
{
    const uint64_t stamp = kxparam::sessionStamp(owner);
    auto it = m_sessions.find(stamp);
    if (it == m_sessions.end()) {
        if (m_sessions.size() >= kMaxHeldSessions) {
            auto oldest = m_sessions.begin();
            for (auto i = m_sessions.begin(); i != m_sessions.end(); ++i) {
                if (i->second.lastUse < oldest->second.lastUse)
                    oldest = i;
            }
            m_sessions.erase(oldest);
        }
        it = m_sessions.emplace(stamp, SessionRecords()).first;
    }
    it->second.lastUse = ++m_useTick;
    return it->second;
}

CParamBase::SessionRecords &CParamBase::beginRecords(uint32_t leadSize, uint32_t listSize)
{
    SessionRecords &r = ownRecords();
    r.lead.assign(leadSize, 0);
    if (leadSize >= 4)
        kxparam::writeU32(r.lead.data(), leadSize);
    r.list.clear();
    r.listSize = listSize;
    r.count = 0;
    r.filled = false;
    return r;
}

CParamBase::SessionRecords *CParamBase::heldRecords()
{
    if (kxparam::sessionStamp(owner) == 0 || !sdkHandle())
        return nullptr;
    auto it = m_sessions.find(kxparam::sessionStamp(owner));
    if (it == m_sessions.end() || !it->second.filled)
        return nullptr;
    it->second.lastUse = ++m_useTick;
    return &it->second;
}

// ---- SDK calls ----------------------------------------------------------------------------------

namespace {

// What the record callbacks of one query write into.
struct QueryContext {
    std::vector<uint8_t> *lead;
    uint8_t *(*append)(void *records);
    void *records;
    uint32_t listSize;
};

// A record keeps the size of the buffer it lives in: the library reads as many bytes as the size
// field says when the record is sent back, so a device's larger figure must not survive.
void keepSizeField(uint8_t *record, size_t size)
{
    if (size >= 4)
        kxparam::writeU32(record, uint32_t(size));
}

void copyLeadCallback(const void *record, void *context)
{
    auto *c = static_cast<QueryContext *>(context);
    if (!c || !record || c->lead->empty())
        return;
    std::memcpy(c->lead->data(), record, c->lead->size());
    keepSizeField(c->lead->data(), c->lead->size());
}

void appendCallback(const void *record, void *context)
{
    auto *c = static_cast<QueryContext *>(context);
    if (!c || !record)
        return;
    if (uint8_t *slot = c->append(c->records)) {
        std::memcpy(slot, record, c->listSize);
        keepSizeField(slot, c->listSize);
    }
}

}  // namespace

int32_t CParamBase::queryCallbacks(SessionRecords &r, int32_t pageCode, const void *condition, bool defaults)
{
    QueryContext context{&r.lead,
                         [](void *records) { return static_cast<SessionRecords *>(records)->append(); }, &r,
                         r.listSize};
    KXNetParamRequest request{};
    request.pageCode = pageCode;
    request.at8.pointer = condition;
    if (!r.lead.empty()) {
        request.at16.value = r.lead.size();
        request.at24.callback = &copyLeadCallback;
    }
    if (r.listSize > 0) {
        request.at32.value = r.listSize;
        request.at40.callback = &appendCallback;
    }
    request.at48.pointer = &context;
    const int32_t result = defaults ? KXNetQueryDefaultParam(sdkHandle(), &request, KXNET_DEFAULT_PARAM_CODE)
                                    : KXNetQueryParam(sdkHandle(), &request);
    r.filled = result != KXNET_PARAM_FAIL && !(result == KXNET_PARAM_NO_RIGHT && !defaults);
    return result;
}

CParamBase::Queried CParamBase::queryRecords(uint32_t leadSize, uint32_t listSize, int32_t pageCode,
                                             bool defaults, bool channelMask)
{
    SessionRecords &r = beginRecords(leadSize, listSize);
    const KXNetChannelMask mask = allChannels();
    const int32_t result = queryCallbacks(r, pageCode, channelMask ? &mask : nullptr, defaults);
    return {r, queryFailure(result, !defaults)};
}

namespace {

void copySideCallback(const void *record, void *context)
{
    auto *side = static_cast<std::vector<uint8_t> *>(context);
    if (!side || !record || side->empty())
        return;
    std::memcpy(side->data(), record, side->size());
    keepSizeField(side->data(), side->size());
}

}  // namespace

int32_t CParamBase::queryChannelRecord(SessionRecords &r, int32_t pageCode, int channel, uint32_t size)
{
    r.side.assign(size, 0);
    if (size >= 4)
        kxparam::writeU32(r.side.data(), size);
    const KXNetChannelMask mask = oneChannel(channel);
    KXNetParamRequest request{};
    request.pageCode = pageCode;
    request.at8.pointer = &mask;
    request.at32.value = size;
    request.at40.callback = &copySideCallback;
    request.at48.pointer = &r.side;
    r.extra.removeMember("side channel");
    const int32_t result = KXNetQueryParam(sdkHandle(), &request);
    if (result != KXNET_PARAM_FAIL && result != KXNET_PARAM_NO_RIGHT)
        r.extra["side channel"] = channel;
    return result;
}

uint8_t *CParamBase::beginChannelSet(int channel, const std::string &text, uint32_t size, Json::Value &object)
{
    if (text == "null" || !readJson(text, object) || !object.isObject() || size < 8)
        return nullptr;
    if (kxparam::sessionStamp(owner) == 0 || !sdkHandle())
        return nullptr;
    SessionRecords &r = ownRecords();
    const Json::Value read = r.extra.isObject() ? r.extra.get("side channel", Json::Value()) : Json::Value();
    if (r.side.size() != size || !read.isInt() || read.asInt() != channel)
        return nullptr;
    uint8_t *rec = r.side.data();
    kxparam::writeU32(rec, size);
    kxparam::writeU32(rec + 4, kxparam::channelWord(channel));
    return rec;
}

int32_t CParamBase::queryBuffer(SessionRecords &r, int32_t pageCode, bool defaults)
{
    KXNetParamRequest request{};
    request.pageCode = pageCode;
    request.at16.pointer = r.lead.data();
    request.at24.words.low = uint32_t(r.lead.size());
    const int32_t result = defaults
                               ? KXNetQueryDefaultParamEx(sdkHandle(), &request, KXNET_DEFAULT_PARAM_CODE)
                               : KXNetQueryParamEx(sdkHandle(), &request);
    r.filled = result != KXNET_PARAM_FAIL;
    return result;
}

int CParamBase::sendRecords(int32_t pageCode, const void *lead, const void *list, size_t count)
{
    if (!lead && (!list || count == 0))
        return kSetFailed;
    KXNetParamRequest request{};
    request.pageCode = pageCode;
    request.at8.pointer = lead;
    if (list && count > 0) {
        request.at16.pointer = list;
        request.at24.words.low = uint32_t(count);
    }
    return setOutcome(KXNetSetParam(sdkHandle(), &request));
}

std::string CParamBase::queryFailure(int32_t result, bool noRightPossible)
{
    if (result == KXNET_PARAM_FAIL)
        return kErr;
    if (noRightPossible && result == KXNET_PARAM_NO_RIGHT)
        return kNoRight;
    return std::string();
}

KXNetChannelMask CParamBase::allChannels()
{
    KXNetChannelMask mask{};
    mask.size = sizeof(KXNetChannelMask);
    std::memset(mask.bits, 0xFF, sizeof mask.bits);
    return mask;
}

KXNetChannelMask CParamBase::oneChannel(int channel)
{
    KXNetChannelMask mask{};
    mask.size = sizeof(KXNetChannelMask);
    if (channel >= 0 && channel < 256)
        mask.bits[channel / 32] = 1u << (channel % 32);
    return mask;
}

// ---- secrets ------------------------------------------------------------------------------------

void CParamBase::maskSecrets(Json::Value &object, const SecretKeys &secrets)
{
    if (!object.isObject())
        return;
    for (size_t k = 0; k < secrets.count; ++k) {
        const char *key = secrets.keys[k];
        if (!object.isMember(key))
            continue;
        const Json::Value &v = object[key];
        const bool empty = v.isNull() || (v.isString() && v.asString().empty()) || (v.isArray() && v.empty());
        object[key] = empty ? "" : kSecretMask;
    }
}

bool CParamBase::secretChanged(const Json::Value &object, const char *key)
{
    if (!object.isObject() || !object.isMember(key))
        return false;
    const Json::Value &v = object[key];
    return !v.isNull() && !(v.isString() && v.asString() == kSecretMask);
}

Json::Value CParamBase::withKeptSecrets(const Json::Value &object, const SecretKeys &secrets,
                                        const kxparam::FieldDesc *table, size_t tableCount,
                                        const uint8_t *record, size_t recordSize)
{
    if (!object.isObject() || secrets.count == 0)
        return object;
    Json::Value copy = object;
    Json::Value current(Json::objectValue);
    kxparam::recordToJson(table, tableCount, record, recordSize, current);
    for (size_t k = 0; k < secrets.count; ++k) {
        const char *key = secrets.keys[k];
        if (!secretChanged(object, key) && current.isMember(key))
            copy[key] = current[key];
    }
    return copy;
}

// ---- list pages ---------------------------------------------------------------------------------

CParamListPage::CParamListPage(const Layout &layout) : m_layout(layout) {}

// Overwrites the slot whose channel the record's channel word names exactly; creates no slot.
void CParamListPage::fillSlot(const void *record, void *context)
{
    auto *r = static_cast<SessionRecords *>(context);
    if (!r || !record || r->listSize < 8)
        return;
    const auto *bytes = static_cast<const uint8_t *>(record);
    const uint32_t word = kxparam::readU32(bytes + 4);
    for (size_t i = 0; i < r->count; ++i) {
        if (kxparam::channelWordMatches(word, int(i))) {
            std::memcpy(r->at(i), bytes, r->listSize);
            kxparam::writeU32(r->at(i), r->listSize);
        }
    }
}

std::string CParamListPage::queryAll(bool defaults)
{
    const Queried q = queryRecords(0, m_layout.recordSize, pageCode(), defaults && m_layout.hasDefaults);
    if (!q.failure.empty())
        return q.failure;
    const SessionRecords &r = q.records;
    Json::Value array(Json::arrayValue);
    for (size_t i = 0; i < r.count; ++i) {
        recordToJson(r, i);
        array.append(work);
    }
    return fastWrite(array);
}

std::string CParamListPage::standardQueryChannel(int channel)
{
    // Only slots an earlier get of all of this login created can be filled and answered.
    SessionRecords *r = heldRecords();
    if (!r || channel < 0 || channel > 254 || size_t(channel) >= r->count)
        return kErr;
    const KXNetChannelMask mask = oneChannel(channel);
    KXNetParamRequest request{};
    request.pageCode = pageCode();
    request.at8.pointer = &mask;
    request.at32.value = m_layout.recordSize;
    request.at40.callback = &CParamListPage::fillSlot;
    request.at48.pointer = r;
    const std::string failure = queryFailure(KXNetQueryParam(sdkHandle(), &request), true);
    if (!failure.empty())
        return failure;
    recordToJson(*r, size_t(channel));
    return fastWrite(work);
}

bool CParamListPage::acceptSet(const SessionRecords &, const Json::Value &root)
{
    for (const Json::Value &object : root) {
        if (!acceptElement(object))
            return false;
    }
    return true;
}

bool CParamListPage::acceptElement(const Json::Value &object)
{
    return !m_layout.refuseOverflow || arraysWithin(object, m_layout.table, m_layout.tableCount);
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
    SessionRecords *r = heldRecords();
    if (!r || r->count == 0 || !acceptSet(*r, root))
        return kSetFailed;
    if (m_layout.refuseOverflow && root.size() > r->count)
        return kSetFailed;
    const size_t n = std::min<size_t>(root.size(), r->count);
    for (size_t i = 0; i < n; ++i)
        jsonToRecord(*r, i, root[Json::ArrayIndex(i)]);
    return sendRecords(pageCode(), nullptr, r->list.data(), r->count);
}

int CParamListPage::standardSetChannel(int channel, const std::string &text)
{
    if (channel < 0 || channel > 254 || text == "null")
        return kSetFailed;
    Json::Value root;
    if (!readJson(text, root) || !root.isObject())
        return kSetFailed;
    SessionRecords *r = heldRecords();
    if (!r || size_t(channel) >= r->count)
        return kSetFailed;
    jsonToRecord(*r, size_t(channel), root);
    uint8_t *rec = r->at(size_t(channel));
    if (m_layout.channelWord && m_layout.recordSize >= 8)
        kxparam::writeU32(rec + 4, kxparam::channelWord(channel));
    return sendRecords(pageCode(), nullptr, rec, 1);
}

void CParamListPage::recordToJson(const SessionRecords &r, size_t i)
{
    work = Json::Value(Json::objectValue);
    kxparam::recordToJson(m_layout.table, m_layout.tableCount, r.at(i), m_layout.recordSize, work);
    maskSecrets(work, m_layout.secrets);
    if (m_layout.reportCh)
        work["ch"] = Json::UInt(i);
}

void CParamListPage::jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object)
{
    uint8_t *rec = r.at(i);
    const Json::Value in = withKeptSecrets(object, m_layout.secrets, m_layout.table, m_layout.tableCount, rec,
                                           m_layout.recordSize);
    kxparam::jsonToRecord(m_layout.table, m_layout.tableCount, in, rec, m_layout.recordSize);
    if (m_layout.recordSize >= 4)
        kxparam::writeU32(rec, m_layout.recordSize);
}

// ---- one-record pages ---------------------------------------------------------------------------

CParamRecordPage::CParamRecordPage(const Layout &layout) : m_layout(layout) {}

std::string CParamRecordPage::queryAll(bool defaults)
{
    const bool asDefaults = defaults && m_layout.hasDefaults;
    SessionRecords &r = beginRecords(m_layout.recordSize, 0);
    int32_t result;
    if (m_layout.callbackQuery) {
        const KXNetChannelMask mask = allChannels();
        const void *condition = m_layout.conditionIsRecord ? static_cast<const void *>(r.lead.data()) : &mask;
        result = queryCallbacks(r, m_layout.pageCode, condition, asDefaults);
    } else {
        result = queryBuffer(r, m_layout.pageCode, asDefaults);
    }
    const std::string failure = queryFailure(result, m_layout.callbackQuery && !asDefaults);
    if (!failure.empty())
        return failure;
    recordToJson(r.lead.data());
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
    SessionRecords *r = heldRecords();
    if (!r || r->lead.size() != m_layout.recordSize || !acceptSet(root))
        return kSetFailed;
    jsonToRecord(r->lead.data(), root);
    return sendRecords(m_layout.pageCode, r->lead.data(), nullptr, 0);
}

void CParamRecordPage::recordToJson(const uint8_t *record)
{
    work = Json::Value(Json::objectValue);
    kxparam::recordToJson(m_layout.table, m_layout.tableCount, record, m_layout.recordSize, work);
    for (size_t s = 0; s < m_layout.sectionCount; ++s) {
        const Section &section = m_layout.sections[s];
        Json::Value &target = *section.object ? work[section.object] : work;
        if (!target.isObject())
            target = Json::Value(Json::objectValue);
        kxparam::recordToJson(section.table, section.tableCount, record, m_layout.recordSize, target);
    }
    maskSecrets(work, m_layout.secrets);
}

void CParamRecordPage::jsonToRecord(uint8_t *record, const Json::Value &object)
{
    const Json::Value in = withKeptSecrets(object, m_layout.secrets, m_layout.table, m_layout.tableCount,
                                           record, m_layout.recordSize);
    kxparam::jsonToRecord(m_layout.table, m_layout.tableCount, in, record, m_layout.recordSize);
    for (size_t s = 0; s < m_layout.sectionCount; ++s) {
        const Section &section = m_layout.sections[s];
        const Json::Value &source = *section.object ? object[section.object] : object;
        kxparam::jsonToRecord(section.table, section.tableCount,
                              source.isObject() ? source : Json::Value(Json::objectValue), record,
                              m_layout.recordSize);
    }
    if (m_layout.recordSize >= 4)
        kxparam::writeU32(record, m_layout.recordSize);
}
