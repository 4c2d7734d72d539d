#include "sdkwrapper/record_index.h"

#include "sdkwrapper/job_helpers.h"
#include "sdkwrapper/wrapper_log.h"

#include "base/date_time.h"

#include <cstdio>
#include <cstring>

uint32_t murmur3_x86_32(const void *data, size_t length, uint32_t seed)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    const size_t blocks = length / 4;
    uint32_t h = seed;
    const uint32_t c1 = 0xcc9e2d51u;
    const uint32_t c2 = 0x1b873593u;
    auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t *p = bytes + i * 4;
        uint32_t k = kxbase::readLe32(p);
        k *= c1;
        k = rotl(k, 15);
        k *= c2;
        h ^= k;
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const uint8_t *tail = bytes + blocks * 4;
    uint32_t k = 0;
    switch (length & 3) {
        case 3:
            k ^= uint32_t(tail[2]) << 16;
            [[fallthrough]];
        case 2:
            k ^= uint32_t(tail[1]) << 8;
            [[fallthrough]];
        case 1:
            k ^= tail[0];
            k *= c1;
            k = rotl(k, 15);
            k *= c2;
            h ^= k;
    }
    h ^= uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

static int64_t recidxSeconds(const unsigned char *t)
{
    return kxbase::secondsSinceEpoch(kxbase::readPackedTime(t));
}

static int64_t recidxSeconds(const KXNetDateTime &t)
{
    return kxbase::secondsSinceEpoch(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

RecordIndexEntry::RecordIndexEntry(const std::string &addressOrId, int mediaPort, int channel)
    : m_address(addressOrId), m_port(mediaPort), m_channel(channel)
{
}

void RecordIndexEntry::clearLocked()
{
    m_classic.clear();
    m_newer.clear();
    m_classicMap.clear();
    m_newerMap.clear();
    m_streamKind = 0;
}

void RecordIndexEntry::clear_results()
{
    kxwrap::scoped_lock hold(m_lock);
    clearLocked();
}

void RecordIndexEntry::set_keys(const std::string &addressOrId, int mediaPort)
{
    kxwrap::scoped_lock hold(m_lock);
    m_address = addressOrId;
    m_port = mediaPort;
}

uint32_t RecordIndexEntry::indexOf(const unsigned char *record, bool newer) const
{
    // Key area: the record, the address text (zero-padded, cut at 64 bytes), channel, port.
    unsigned char key[120] = {};
    const size_t recordSize = newer ? kNewerSize : kClassicSize;
    std::memcpy(key, record, recordSize);
    std::memcpy(key + recordSize, m_address.data(), std::min(m_address.size(), kAddressWidth));
    kxbase::writeLe32(key + recordSize + kAddressWidth, uint32_t(m_channel));
    kxbase::writeLe32(key + recordSize + kAddressWidth + 4, uint32_t(m_port));
    return murmur3_x86_32(key, recordSize + kAddressWidth + 8, kSeed);
}

bool RecordIndexEntry::store(const void *records, int count, int streamKind, bool newer,
                             std::vector<uint32_t> &indices)
{
    indices.clear();
    kxwrap::scoped_lock hold(m_lock);
    std::vector<unsigned char> &buffer = newer ? m_newer : m_classic;
    std::map<uint32_t, size_t> &map = newer ? m_newerMap : m_classicMap;
    // One form at a time: a batch of the other form replaces the entry's records.
    if ((newer && !m_classic.empty()) || (!newer && !m_newer.empty()))
        clearLocked();
    if (!records || count <= 0)
        return true;
    const auto *bytes = static_cast<const unsigned char *>(records);
    const size_t formSize = newer ? kNewerSize : kClassicSize;
    const uint32_t stride = kxbase::readLe32(bytes);
    // Each record starts with its own length; a length that cannot be a record stops the batch.
    if (stride < 4 || stride > 4096)
        return false;
    try {
        buffer.reserve(buffer.size() + size_t(count) * formSize);
        for (int i = 0; i < count; ++i) {
            const unsigned char *src = bytes + size_t(i) * stride;
            unsigned char rec[kNewerSize] = {};
            std::memcpy(rec, src, std::min<size_t>(stride, formSize));
            kxbase::writeLe32(rec, uint32_t(formSize));
            const size_t position = buffer.size() / formSize;
            buffer.insert(buffer.end(), rec, rec + formSize);
            const uint32_t index = indexOf(rec, newer);
            map.emplace(index, position);  // the first record with an index keeps it
            indices.push_back(index);
        }
    } catch (const std::bad_alloc &) {
        indices.clear();
        return false;
    }
    m_streamKind = streamKind;
    return true;
}

bool RecordIndexEntry::find(uint32_t index, download_source &out) const
{
    kxwrap::scoped_lock hold(m_lock);
    auto it = m_classicMap.find(index);
    if (it != m_classicMap.end()) {
        out = download_source{};
        out.channel = uint32_t(m_channel);
        out.streamKind = uint32_t(m_streamKind);
        std::memcpy(out.record, m_classic.data() + it->second * kClassicSize, kClassicSize);
        out.newerForm = false;
        return true;
    }
    it = m_newerMap.find(index);
    if (it != m_newerMap.end()) {
        out = download_source{};
        out.channel = uint32_t(m_channel);
        out.streamKind = uint32_t(m_streamKind);
        std::memcpy(out.record, m_newer.data() + it->second * kNewerSize, kNewerSize);
        out.newerForm = true;
        return true;
    }
    return false;
}

uint64_t RecordIndexEntry::sizeInRange(const KXNetDateTime &begin, const KXNetDateTime &end, bool newer) const
{
    kxwrap::scoped_lock hold(m_lock);
    const std::vector<unsigned char> &buffer = newer ? m_newer : m_classic;
    const size_t formSize = newer ? kNewerSize : kClassicSize;
    const int64_t a = recidxSeconds(begin);
    const int64_t b = recidxSeconds(end);
    uint64_t total = 0;
    for (size_t off = 0; off + formSize <= buffer.size(); off += formSize) {
        const unsigned char *rec = buffer.data() + off;
        const int64_t g = recidxSeconds(rec + 4);
        const int64_t o = recidxSeconds(rec + 12);
        const uint32_t size = kxbase::readLe32(rec + 24);
        if (g > b || o < a)
            continue;
        if (a < g && o < b) {
            total += size;
            continue;
        }
        int64_t overlap = 0;
        if (g <= a && o <= b)
            overlap = o - a;
        else if (g <= a && o > b)
            overlap = b - a;
        else
            overlap = b - g;
        // A record without duration that only touches the span adds nothing.
        if (o - g <= 0 || overlap <= 0)
            continue;
        total += uint64_t(float(overlap) / float(o - g) * float(size));
    }
    return total;
}

size_t RecordIndexEntry::classicCount() const
{
    kxwrap::scoped_lock hold(m_lock);
    return m_classic.size() / kClassicSize;
}

size_t RecordIndexEntry::newerCount() const
{
    kxwrap::scoped_lock hold(m_lock);
    return m_newer.size() / kNewerSize;
}

// ---- the session's table ------------------------------------------------------------------------

std::shared_ptr<RecordIndexEntry> RecordIndex::entry(int channel, bool create) const
{
    if (!m_session || channel < 0 || channel >= connection::kRecordCacheSlots)
        return nullptr;
    auto found = std::dynamic_pointer_cast<RecordIndexEntry>(m_session->recordCache(channel));
    if (found || !create)
        return found;
    auto made = std::make_shared<RecordIndexEntry>(m_session->addressOrId(), m_session->mediaPort(), channel);
    m_session->setRecordCache(channel, made);
    return std::dynamic_pointer_cast<RecordIndexEntry>(m_session->recordCache(channel));
}

bool RecordIndex::storeRecords(int channel, int streamKind, const void *records, int count,
                               std::vector<uint32_t> &indices)
{
    auto e = entry(channel, true);
    return e && e->store(records, count, streamKind, false, indices);
}

bool RecordIndex::storeNewRecords(int channel, int streamKind, const void *records, int count,
                                  std::vector<uint32_t> &indices)
{
    auto e = entry(channel, true);
    return e && e->store(records, count, streamKind, true, indices);
}

bool RecordIndex::findRecord(int channel, uint32_t index, download_source &out) const
{
    auto e = entry(channel, false);
    return e && e->find(index, out);
}

// ---- downloads of indexed recordings ------------------------------------------------------------

base_instance *connection::downloadByFile(const char *json, wrapper_text_callback cb, void *context)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !kxwrap::json_has(request, "channel"))
        return nullptr;
    const int channel = kxwrap::json_int(request, "channel");
    const uint32_t index = kxwrap::json_uint(request, "index");
    download_source source;
    if (!RecordIndex(this).findRecord(channel, index, source))
        return nullptr;
    return download_record::create(
        this, source, json, cb, context, true,
        source.newerForm ? download_record::kFormNewer : download_record::kFormClassic, 0);
}

base_instance *connection::downloadByTime(const char *json, wrapper_text_callback cb, void *context)
{
    Json::Value request;
    if (!kxwrap::parse_json(json, request) || !kxwrap::json_has(request, "channel"))
        return nullptr;
    const int channel = kxwrap::json_int(request, "channel");
    const uint32_t index = kxwrap::json_uint(request, "index");
    RecordIndex records(this);
    download_source source;
    if (!records.findRecord(channel, index, source))
        return nullptr;
    if (kxwrap::json_has(request, "streamtype"))
        source.streamKind = kxwrap::json_uint(request, "streamtype");
    if (kxwrap::json_has(request, "type"))
        source.setRecordType(kxwrap::json_uint(request, "type"));
    uint64_t expected = 0;
    KXNetDateTime begin{};
    KXNetDateTime end{};
    auto entry = records.entry(channel, false);
    if (entry && kxjobs::parseRecordTime(kxwrap::json_text(request, "begin time"), begin) &&
        kxjobs::parseRecordTime(kxwrap::json_text(request, "end time"), end))
        expected = entry->sizeInRange(begin, end, source.newerForm);
    return download_record::create(
        this, source, json, cb, context, false,
        source.newerForm ? download_record::kFormNewer : download_record::kFormClassic, expected);
}

base_instance *wrapper_download_by_file(connection *session, const char *json, wrapper_text_callback cb,
                                        void *context)
{
    return session ? session->downloadByFile(json, cb, context) : nullptr;
}

base_instance *wrapper_download_by_time(connection *session, const char *json, wrapper_text_callback cb,
                                        void *context)
{
    return session ? session->downloadByTime(json, cb, context) : nullptr;
}
