// The session's index of found recordings: per channel the records of the last day search, each
// under a 32-bit "index" that stays the same for the same recording of the same device and channel
// (a hash over the record, the device address, the channel and the media port). Download requests
// quote the index to find their recording again.
#pragma once

#include "sdkwrapper/connection.h"
#include "sdkwrapper/download_record.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <kxnet.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// MurmurHash3, x86 32-bit variant.
uint32_t murmur3_x86_32(const void *data, size_t length, uint32_t seed);

class RecordIndexEntry : public session_record_cache {
public:
    static constexpr size_t kClassicSize = 28;
    static constexpr size_t kNewerSize = 48;
    static constexpr size_t kAddressWidth = 64;
    // "KXFm" read as a little-endian 32-bit number.
    static constexpr uint32_t kSeed = 0x6D46584Bu;

    RecordIndexEntry(const std::string &addressOrId, int mediaPort, int channel);

    void clear_results() override;
    void set_keys(const std::string &addressOrId, int mediaPort) override;

    // Adds a batch (records of the SDK, each beginning with its own length, at the stride of the
    // first one) and answers one index per record in order. A batch of the other form replaces
    // what the entry held. False when the batch cannot be walked.
    bool store(const void *records, int count, int streamKind, bool newer, std::vector<uint32_t> &indices);
    // Finds the record stored under index: the classic form first, then the newer one.
    bool find(uint32_t index, download_source &out) const;
    // Expected bytes of the span [begin, end] over the stored records of one form.
    uint64_t sizeInRange(const KXNetDateTime &begin, const KXNetDateTime &end, bool newer) const;

    size_t classicCount() const;
    size_t newerCount() const;
    int channel() const { return m_channel; }

    // The index a record would get in this entry.
    uint32_t indexOf(const unsigned char *record, bool newer) const;

private:
    void clearLocked();

    mutable kxwrap::critical_section m_lock{1500};
    std::string m_address;
    int m_port = 0;
    int m_channel = 0;
    int m_streamKind = 0;
    std::vector<unsigned char> m_classic;
    std::vector<unsigned char> m_newer;
    std::map<uint32_t, size_t> m_classicMap;
    std::map<uint32_t, size_t> m_newerMap;
};

// Access to the session's entries (the session keeps one slot per channel 0..255).
class RecordIndex {
public:
    explicit RecordIndex(connection *session) : m_session(session) {}

    // The channel's entry, created when asked and absent; null outside 0..255.
    std::shared_ptr<RecordIndexEntry> entry(int channel, bool create) const;

    bool storeRecords(int channel, int streamKind, const void *records, int count,
                      std::vector<uint32_t> &indices);
    bool storeNewRecords(int channel, int streamKind, const void *records, int count,
                         std::vector<uint32_t> &indices);
    bool findRecord(int channel, uint32_t index, download_source &out) const;

private:
    connection *m_session;
};
