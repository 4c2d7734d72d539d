// Base of the parameter converters: one object per device parameter page (page code), turning the
// page's SDK records into JSON on a get and JSON back into records on a set. The dispatcher writes
// the calling session into `owner` and calls one of the operations chosen by the request type,
// holding the page's request lock so two requests never interleave on the page.
//
// The page object serves every device, but what a get read belongs to the session (and the login
// of it) that asked: each login keeps its own records, so a set only ever sends back records that
// a get of the same login filled, and a set without such a get is refused.
//
// Get operations answer the page's JSON text, kErr or kNoRight. Set operations answer kSetOk,
// kSetNoRight or kSetFailed. An operation a page does not provide fails in both directions: a set
// that reaches no device is never reported as a success.
#pragma once

#include "params/param_fields.h"
#include "params/param_session.h"

#include <kxnet.h>

#include <json/json.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class connection;

class CParamBase {
public:
    static constexpr const char *kErr = "err";
    static constexpr const char *kNoRight = "no_right";
    enum SetResult : int { kSetFailed = 0, kSetOk = 1, kSetNoRight = 2 };
    // What a get answers in place of a secret (password, key, token, community) that is set; a set
    // that carries this text, or leaves the key out, keeps the device's secret.
    static constexpr const char *kSecretMask = "********";
    // More list records than this from one query are not kept.
    static constexpr size_t kMaxListRecords = 1024;
    // Logins whose records a page keeps at once; the least recently used is dropped first.
    static constexpr size_t kMaxHeldSessions = 64;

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

    // Logins whose records the page holds.
    size_t heldSessionCount() const { return m_sessions.size(); }

    // False when the object's member `key` is an array longer than max: a set whose array runs
    // past what the record holds is refused rather than cut.
    static bool arrayWithin(const Json::Value &object, const char *key, uint32_t max);
    // The same for every array field of a table.
    static bool arraysWithin(const Json::Value &object, const kxparam::FieldDesc *table, size_t count);
    template <size_t N>
    static bool arraysWithin(const Json::Value &object, const kxparam::FieldDesc (&table)[N])
    {
        return arraysWithin(object, table, N);
    }

protected:
    // What one login of one session read from its device. Buffers start zeroed.
    struct SessionRecords {
        std::vector<uint8_t> lead;  // leading or single record
        std::vector<uint8_t> list;  // list records back to back
        uint32_t listSize = 0;      // bytes of one list record
        size_t count = 0;           // list records held
        bool filled = false;        // a get of this login succeeded
        Json::Value extra;          // small page state kept between requests of this login
        std::vector<uint8_t> side;  // a page's one-channel record, kept across gets of all
        uint64_t lastUse = 0;

        uint8_t *at(size_t i) { return list.data() + i * listSize; }
        const uint8_t *at(size_t i) const { return list.data() + i * listSize; }
        // Appends a zeroed record; null when the list is full.
        uint8_t *append();
    };

    // Starts a get for the owner: its records emptied, a zeroed lead of leadSize bytes with the
    // size in its first field, no list records of listSize bytes yet. `extra` is kept.
    SessionRecords &beginRecords(uint32_t leadSize, uint32_t listSize);
    // The owner's records when a get of its current login filled them; null otherwise.
    SessionRecords *heldRecords();
    // The owner's records whether filled or not (for page state such as a client kind).
    SessionRecords &ownRecords();

    // Query with callbacks: the lead (when r.lead is not empty) is copied over r.lead, each list
    // record (when r.listSize is not 0) appended. Marks r filled on success. The SDK result.
    // `condition` is a channel mask, or a page's own record where the device wants that instead.
    int32_t queryCallbacks(SessionRecords &r, int32_t pageCode, const void *condition, bool defaults);
    // Query of one channel's record into r.side (zeroed first, its size in the first field); the
    // last record the device delivers wins. The SDK result.
    int32_t queryChannelRecord(SessionRecords &r, int32_t pageCode, int channel, uint32_t size);
    // The start of a one-channel set: the text read as one object and the owner's record of that
    // channel with its size and channel words written. Null refuses the set: the owner's last
    // one-channel get did not read this channel, so the set would send another channel's bytes.
    uint8_t *beginChannelSet(int channel, const std::string &text, uint32_t size, Json::Value &object);
    // The usual start of a get: the owner's records begun (beginRecords) and queried with callbacks
    // for all channels, or without a channel mask. `failure` is empty on success, else the answer.
    struct Queried {
        SessionRecords &records;
        std::string failure;
    };
    Queried queryRecords(uint32_t leadSize, uint32_t listSize, int32_t pageCode, bool defaults,
                         bool channelMask = true);
    // Query of r.lead into its buffer. Marks r filled on success. The SDK result.
    int32_t queryBuffer(SessionRecords &r, int32_t pageCode, bool defaults);
    // A set of a leading record and/or count list records (null pointers leave a part out).
    int sendRecords(int32_t pageCode, const void *lead, const void *list, size_t count);
    // Empty when the query result is a success, else the get's answer. Queries into buffers and
    // default queries never answer kNoRight.
    static std::string queryFailure(int32_t result, bool noRightPossible);

    static KXNetChannelMask allChannels();
    static KXNetChannelMask oneChannel(int channel);

    // A set call's answer (2 no right, 0 failure, anything else success) as a set result.
    static int setOutcome(int32_t sdkResult);

    // Device information of the owner's login.
    kxparam::DeviceFacts ownerFacts() const;
    // The owner's SDK connection handle, null without owner.
    KXNetHandle sdkHandle() const;

    // Secrets of a record: masked in a get answer; a set writes one only when the text carries a
    // new value (present, not the mask).
    struct SecretKeys {
        const char *const *keys = nullptr;
        size_t count = 0;
    };
    static void maskSecrets(Json::Value &object, const SecretKeys &secrets);
    // Copies the object with every unchanged secret replaced by the record's current value, so
    // the table writes the device's own secret back.
    static Json::Value withKeptSecrets(const Json::Value &object, const SecretKeys &secrets,
                                       const kxparam::FieldDesc *table, size_t tableCount,
                                       const uint8_t *record, size_t recordSize);
    // True when the set text carries a new value for the secret.
    static bool secretChanged(const Json::Value &object, const char *key);

    // The per-record JSON object of the page's last conversion.
    Json::Value work;

private:
    std::recursive_mutex m_requestLock;
    std::map<uint64_t, SessionRecords> m_sessions;
    uint64_t m_useTick = 0;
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
        SecretKeys secrets = {};
        // A get of defaults asks for them (false: it answers the current values).
        bool hasDefaults = true;
        // A set with more entries than the records held, or with an array longer than its field,
        // is refused instead of cut.
        bool refuseOverflow = false;
    };

    explicit CParamListPage(const Layout &layout);

    std::string queryAll(bool defaults) override;
    int setAll(const std::string &text) override;

    const Layout &layout() const { return m_layout; }

protected:
    // The page code of the owner's device (the layout's unless a page says otherwise).
    virtual int32_t pageCode() const { return m_layout.pageCode; }

    std::string standardQueryChannel(int channel);
    int standardSetChannel(int channel, const std::string &text);

    // Fills `work` from record i (the table, "ch" when asked for, secrets masked).
    virtual void recordToJson(const SessionRecords &r, size_t i);
    // Writes one JSON object into record i (the table, then the size and channel word).
    virtual void jsonToRecord(SessionRecords &r, size_t i, const Json::Value &object);
    // Checks a whole set text before anything is written; false refuses the set. By default every
    // element must pass acceptElement.
    virtual bool acceptSet(const SessionRecords &r, const Json::Value &root);
    // Checks one element of a set text; by default, with refuseOverflow, its table's arrays.
    virtual bool acceptElement(const Json::Value &object);

private:
    static void fillSlot(const void *record, void *context);

    Layout m_layout;
};

// A page of one record kept per login: queried into a buffer, set from it, so fields the JSON
// does not carry go back as the device reported them.
class CParamRecordPage : public CParamBase {
public:
    // A nested JSON object whose keys come from their own table ("" for the top level).
    struct Section {
        const char *object;
        const kxparam::FieldDesc *table;
        size_t tableCount;
    };
    struct Layout {
        int32_t pageCode;
        uint32_t recordSize;
        const kxparam::FieldDesc *table;
        size_t tableCount;
        SecretKeys secrets = {};
        const Section *sections = nullptr;
        size_t sectionCount = 0;
        // Defaults are asked for (false: a get of defaults answers the current values).
        bool hasDefaults = true;
        // Query with callbacks (true) instead of into a buffer.
        bool callbackQuery = false;
        // A query with callbacks passes the record itself where a channel mask would go.
        bool conditionIsRecord = false;
    };

    explicit CParamRecordPage(const Layout &layout);

    std::string queryAll(bool defaults) override;
    int setAll(const std::string &text) override;

    const Layout &layout() const { return m_layout; }

protected:
    virtual void recordToJson(const uint8_t *record);
    virtual void jsonToRecord(uint8_t *record, const Json::Value &object);
    // Checks a set text before anything is written; false refuses the set.
    virtual bool acceptSet(const Json::Value &) { return true; }

private:
    Layout m_layout;
};
