// Base of the parameter converters: one object per device parameter page (page code), shared by
// every session, turning the page's SDK records into JSON on a get and JSON back into records on a
// set. The dispatcher writes the calling session into `owner` and calls one of the operations
// chosen by the request type, holding the page's request lock so two requests never interleave on
// the page's records.
//
// Get operations answer the page's JSON text, kErr or kNoRight. Set operations answer kSetOk,
// kSetNoRight or kSetFailed. An operation a page does not provide fails in both directions: a set
// that reaches no device is never reported as a success.
#pragma once

#include "params/param_fields.h"

#include <kxnet.h>

#include <json/json.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class connection;

class CParamBase {
public:
    static constexpr const char *kErr = "err";
    static constexpr const char *kNoRight = "no_right";
    enum SetResult : int { kSetFailed = 0, kSetOk = 1, kSetNoRight = 2 };

    CParamBase() = default;
    CParamBase(const CParamBase &) = delete;
    CParamBase &operator=(const CParamBase &) = delete;
    virtual ~CParamBase();

    // Type 900: a JSON request.
    virtual std::string queryWithRequest(const std::string &request);
    // Types 1000 (false: current values) and 1200 (true: the device's defaults).
    virtual std::string queryAll(bool defaults);
    // Type 1300.
    virtual std::string queryExtra();
    // Types 0..254: the type is the channel.
    virtual std::string queryChannel(int channel);
    // Types 300..554: the type itself.
    virtual std::string queryChannelExtra(int type);
    // Type 1100.
    virtual std::string queryState();
    // Type 2000.
    virtual int setAll(const std::string &text);
    // Types 0..254.
    virtual int setChannel(int channel, const std::string &text);
    // Type 800.
    virtual int setExtra(const std::string &text);
    // Type 801.
    virtual int setExtra2(const std::string &text);

    // The session of the request being served; written by the dispatcher before every call.
    connection *owner = nullptr;

    // Held by the dispatcher around every call on the page.
    std::recursive_mutex &requestLock() { return m_requestLock; }

    // Page answers are written in one line with sorted keys and a final line feed.
    static std::string fastWrite(const Json::Value &value);
    // Reads a page text the way every page does: comments allowed, any value as root.
    static bool readJson(const std::string &text, Json::Value &out);

protected:
    // A set call's answer (2 no right, 0 failure, anything else success) as a set result.
    static int setOutcome(int32_t sdkResult);

    // The owner's SDK connection handle, null without owner.
    KXNetHandle sdkHandle() const;

    // The page object serves every device: a set may only send back records that a get of the same
    // session (and the same login of it) filled, never another device's.
    void markDataFromOwner();
    void clearDataOwner();
    bool dataFromOwner() const;

    // The per-record JSON object of the page's last conversion.
    Json::Value work;

private:
    std::recursive_mutex m_requestLock;
    connection *m_dataSession = nullptr;
    uint64_t m_dataLogin = 0;
};

// A page whose records are all alike (one per channel, user, disk ...), described by a field
// table: the standard get of all records, get of one channel, set of all and set of one channel.
// Pages that provide the per-channel operations override queryChannel / setChannel and call the
// standard ones.
class CParamListPage : public CParamBase {
public:
    struct Layout {
        int32_t pageCode;
        uint32_t recordSize;
        const kxparam::FieldDesc *table;
        size_t tableCount;
        // The record carries a channel word at offset 4 (per-channel pages).
        bool channelWord;
        // Each JSON object carries "ch": the record's position.
        bool reportCh;
    };

    explicit CParamListPage(const Layout &layout);

    std::string queryAll(bool defaults) override;
    int setAll(const std::string &text) override;

    size_t recordCount() const { return m_recordCount; }
    const uint8_t *recordAt(size_t i) const { return records.data() + i * m_layout.recordSize; }
    const Layout &layout() const { return m_layout; }

protected:
    std::string standardQueryChannel(int channel);
    int standardSetChannel(int channel, const std::string &text);

    // Fills `work` from record i (the table, then "ch" when asked for).
    virtual void recordToJson(size_t i);
    // Writes one JSON object into record i (the table, then the size and channel word).
    virtual void jsonToRecord(size_t i, const Json::Value &object);

    uint8_t *recordAt(size_t i) { return records.data() + i * m_layout.recordSize; }

    // The records of the last get, back to back.
    std::vector<uint8_t> records;

private:
    static void appendRecord(const void *record, void *context);
    static void fillSlot(const void *record, void *context);

    Layout m_layout;
    size_t m_recordCount = 0;
};

// A page of one record kept in a fixed buffer: queried into the buffer, set from it, so fields the
// JSON does not carry go back as the device reported them.
class CParamRecordPage : public CParamBase {
public:
    struct Layout {
        int32_t pageCode;
        uint32_t recordSize;
        const kxparam::FieldDesc *table;
        size_t tableCount;
    };

    explicit CParamRecordPage(const Layout &layout);

    std::string queryAll(bool defaults) override;
    int setAll(const std::string &text) override;

    const std::vector<uint8_t> &buffer() const { return m_buffer; }
    const Layout &layout() const { return m_layout; }

protected:
    virtual void recordToJson();
    virtual void jsonToRecord(const Json::Value &object);

    std::vector<uint8_t> m_buffer;

private:
    Layout m_layout;
};
