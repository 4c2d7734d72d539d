/*
 * Exercises the parameter, JSON and device-log calls of the KXNet client API against a simulated
 * recorder, checking return codes, delivered data and the simulator's journal. The helpers build
 * zero-filled requests whose static callbacks copy each reply into a log object handed over as the
 * context pointer. Device state is prepared and inspected through the WorldControl singleton,
 * while calls go through the connection opened before each test. Requests hold raw pointers, so
 * masks, texts, buffers and logs must live until the call has returned or, for asynchronous calls,
 * until it has answered or been stopped.
 */
#include "kx_test.h"
#include "kxnet_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

using namespace kxnettest;
using kxsim::WorldControl;

namespace paramstest {

// Collects what a binary query delivers. The record callbacks get no length, so both sizes must be
// set before the query runs, which listQuery does; a size of 0 would store empty records.
struct Records {
    QVector<QByteArray> lead;
    QVector<QByteArray> list;
    uint32_t leadSize = 0;
    uint32_t listSize = 0;
    static void onLead(const void *r, void *ctx)
    {
        auto *self = static_cast<Records *>(ctx);
        // Copies the bytes, so the record can be compared after the callback has returned.
        self->lead.append(QByteArray(static_cast<const char *>(r), int(self->leadSize)));
    }
    static void onList(const void *r, void *ctx)
    {
        auto *self = static_cast<Records *>(ctx);
        self->list.append(QByteArray(static_cast<const char *>(r), int(self->listSize)));
    }
};

// Selects channels the recorder does not have as well; the tests expect the surplus bits to add no
// records.
KXNetChannelMask allChannels()
{
    KXNetChannelMask m;
    m.size = sizeof m;
    std::fill(std::begin(m.bits), std::end(m.bits), 0xFFFFFFFFU);
    return m;
}

// Builds a query that reports each record through Records callbacks. It also writes the record
// sizes into `out`, so one Records object should not be shared by two queries of different sizes.
// The request keeps only pointers to `mask` and `out`.
KXNetParamRequest listQuery(int page, const KXNetChannelMask *mask, Records *out, uint32_t listSize,
                            uint32_t leadSize = 0)
{
    KXNetParamRequest r;
    // What an at-field means depends on the call: here at16 is a size and at24 a callback, while a
    // set request uses at16 for the records and at24 for their count. Zeroing first keeps every
    // field not used here empty.
    std::memset(&r, 0, sizeof r);
    r.pageCode = page;
    r.at8.pointer = mask;
    out->leadSize = leadSize;
    out->listSize = listSize;
    if (leadSize) {
        r.at16.value = leadSize;
        r.at24.callback = &Records::onLead;
    }
    r.at32.value = listSize;
    r.at40.callback = &Records::onList;
    r.at48.pointer = out;
    return r;
}

// Makes a record with its size in bytes 0 to 3, the channel word in bytes 4 to 7 and `fill` in the
// rest. The size must be at least 8, or the two copies would run past the end.
QByteArray channelRecord(uint32_t size, int channel, char fill)
{
    QByteArray b(int(size), fill);
    // Channels 0 to 31 are one bit each, so channel 1 gives 2. A shift by 32 or more is undefined,
    // so higher channels carry their number in the low half: channel 40 gives 0xFFFF0028.
    const uint32_t word = channel < 32 ? 1U << channel : 0xFFFF0000U + uint32_t(channel);
    std::memcpy(b.data(), &size, 4);
    std::memcpy(b.data() + 4, &word, 4);
    return b;
}

// Gathers JSON replies, which for an asynchronous request come while the test is waiting, hence
// the mutex. Only set replies add an id, so `ids` and `replies` do not share indexes once a query
// has been logged too.
struct JsonLog {
    std::mutex mutex;
    QVector<QByteArray> replies;
    QVector<uint32_t> ids;
    static void onQuery(const char *reply, int32_t length, void *ctx)
    {
        auto *log = static_cast<JsonLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->replies.append(QByteArray(reply, length));
    }
    static void onSet(uint32_t id, const char *reply, int32_t length, void *ctx)
    {
        auto *log = static_cast<JsonLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->replies.append(QByteArray(reply, length));
        log->ids.append(id);
    }
    // Takes the lock itself, so it can be polled from qWaitFor but must not be called with the
    // mutex already held.
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return replies.size();
    }
};

struct LogAnswer {
    QByteArray answer;
    // Starts at -1 so that a callback that never ran differs from one that reported 0 or 1.
    int hasAnswer = -1;
    static void onLog(const void *answer, int32_t has, void *ctx)
    {
        auto *self = static_cast<LogAnswer *>(ctx);
        // The callback gets no length, so it comes from the answer's first two words, the record
        // count and the record size. One record of 64 bytes makes 8 + 1 * 64 = 72 bytes to copy.
        uint32_t head[2];
        std::memcpy(head, answer, 8);
        self->answer = QByteArray(static_cast<const char *>(answer), int(8 + head[0] * head[1]));
        self->hasAnswer = has;
    }
};

// The JSON channel's query and set requests begin alike; `text` must outlive the request.
template <typename Request, typename Hook>
Request jsonRequest(const QByteArray &text, Hook hook, JsonLog *log)
{
    // Callers name the request type and the hook type is deduced, which lets the set and query
    // requests share this code although their callbacks have different signatures.
    Request r;
    // Leaves the fields not set here at zero; the asynchronous test turns on `async` afterwards.
    std::memset(&r, 0, sizeof r);
    r.pageCode = KXNET_JSON_PAGE;
    r.text = text.constData();
    r.length = text.size();
    r.hook = hook;
    r.context = log;
    return r;
}

}  // namespace paramstest

using namespace paramstest;

class TstKxnetParams : public QObject {
    Q_OBJECT
private:
    SessionLog m_session;
    KXNetHandle m_connection = nullptr;

    // The request is a local, which is enough because the synchronous call is done with it on
    // return; the reply is expected in the log by then.
    int32_t setJson(const QByteArray &text, JsonLog *log)
    {
        const auto s = jsonRequest<KXNetParamJsonSet>(text, &JsonLog::onSet, log);
        return KXNetSetParamJson(m_connection, &s);
    }
    int32_t queryJson(const QByteArray &text, JsonLog *log)
    {
        const auto q = jsonRequest<KXNetParamJsonQuery>(text, &JsonLog::onQuery, log);
        return KXNetQueryParamJson(m_connection, &q);
    }

private slots:
    // Qt Test runs init before and cleanup after each test function and each data row, even when a
    // check has failed. The tests count journal entries from zero, so they depend on starting with
    // an empty journal.
    void init() { openNvrSession(&m_session, &m_connection); }
    void cleanup() { closeNvrSession(&m_connection); }

    void pageWithoutStoredRecordsAnswersOnePerChannel()
    {
        const KXNetChannelMask mask = allChannels();
        Records got;
        const KXNetParamRequest r = listQuery(516, &mask, &got, 440);
        QCOMPARE(KXNetQueryParam(m_connection, &r), int(KXNET_PARAM_OK));
        // The mask asks for every channel, yet the recorder has three, so three records come back,
        // in channel order.
        QCOMPARE(got.list.size(), 3);
        for (int ch = 0; ch < 3; ++ch) {
            QCOMPARE(u32At(got.list[ch], 0), 440u);
            QCOMPARE(u32At(got.list[ch], 4), 1u << ch);
        }
        KXNetChannelMask one{};
        one.size = sizeof one;
        // Bit 1 stands for channel 1, so a single record comes back with the channel word 1 << 1 =
        // 2.
        one.bits[0] = 0x2;
        Records single;
        const KXNetParamRequest r1 = listQuery(516, &one, &single, 440);
        QCOMPARE(KXNetQueryParam(m_connection, &r1), int(KXNET_PARAM_OK));
        QCOMPARE(single.list.size(), 1);
        QCOMPARE(u32At(single.list[0], 4), 2u);
    }

    void setThenGetRoundTripAndJournal()
    {
        QVector<QByteArray> records{channelRecord(440, 0, 'a'), channelRecord(440, 1, 'b'),
                                    channelRecord(440, 2, 'c')};
        // Records of a list page lie back to back, here 3 * 440 = 1320 bytes, with at24 giving the
        // number of records rather than bytes.
        QByteArray all = records[0] + records[1] + records[2];
        KXNetParamRequest set;
        std::memset(&set, 0, sizeof set);
        set.pageCode = 516;
        set.at16.pointer = all.constData();
        set.at24.value = 3;
        QCOMPARE(KXNetSetParam(m_connection, &set), int(KXNET_PARAM_OK));

        // One channel alone replaces only its record.
        const QByteArray changed = channelRecord(440, 1, 'z');
        set.at16.pointer = changed.constData();
        set.at24.value = 1;
        QCOMPARE(KXNetSetParam(m_connection, &set), int(KXNET_PARAM_OK));

        const KXNetChannelMask mask = allChannels();
        Records got;
        const KXNetParamRequest q = listQuery(516, &mask, &got, 440);
        QCOMPARE(KXNetQueryParam(m_connection, &q), int(KXNET_PARAM_OK));
        // The replaced record must keep its place between its neighbours, whose bytes stay as
        // first set.
        QCOMPARE(got.list, (QVector<QByteArray>{records[0], changed, records[2]}));

        // The journal has one entry for each set call, not for each record, and keeps the raw
        // bytes that were sent.
        const QVector<kxsim::JournalEntry> journal = WorldControl::instance().journal("param set");
        QCOMPARE(journal.size(), 2);
        QCOMPARE(journal[0].device, QStringLiteral("nvr"));
        QCOMPARE(journal[0].detail["page"].toInt(), 516);
        QCOMPARE(journal[0].detail["records"].toInt(), 3);
        QCOMPARE(journal[0].data, all);
        QCOMPARE(journal[1].data, changed);
    }

    void oneRecordPageThroughBuffers()
    {
        QByteArray lead(292, 'x');
        const uint32_t size = 292;
        // The first word states the record's length, since a record passed through at8 has no
        // separate count or size in the request.
        std::memcpy(lead.data(), &size, 4);
        KXNetParamRequest set;
        std::memset(&set, 0, sizeof set);
        set.pageCode = 524;
        set.at8.pointer = lead.constData();
        QCOMPARE(KXNetSetParam(m_connection, &set), int(KXNET_PARAM_OK));

        // The caller's buffer is larger and carries its own size field, which stays.
        QByteArray buffer(400, '\0');
        const uint32_t mine = 400;
        std::memcpy(buffer.data(), &mine, 4);
        KXNetParamRequest q;
        std::memset(&q, 0, sizeof q);
        q.pageCode = 524;
        q.at16.pointer = buffer.data();
        // This form of the query fills a caller's buffer instead of calling back, so the request
        // must state how much room there is.
        q.at24.value = uint32_t(buffer.size());
        QCOMPARE(KXNetQueryParamEx(m_connection, &q), int(KXNET_PARAM_OK));
        QCOMPARE(u32At(buffer, 0), 400u);
        // The record's 292 bytes less its size word leave 288 to compare. The 400 - 292 = 108
        // bytes behind them must stay untouched.
        QCOMPARE(buffer.mid(4, 288), lead.mid(4));
        QCOMPARE(buffer.mid(292), QByteArray(108, '\0'));
    }

    // The last three columns are the return values expected from the list query, the buffer query
    // and the set. A missing right gives 2, except that the buffer query of a guest gives 0; a
    // plain refusal by the device gives 0 everywhere.
    void refusals_data()
    {
        QTest::addColumn<bool>("guest");
        QTest::addColumn<int>("forced");
        QTest::addColumn<int>("query");
        QTest::addColumn<int>("buffers");
        QTest::addColumn<int>("set");
        QTest::newRow("no parameter right") << true << int(WorldControl::kNoFailure) << 2 << 0 << 2;
        QTest::newRow("device refuses") << false << 0 << 0 << 0 << 0;
        QTest::newRow("device says no right") << false << 2 << 2 << 2 << 2;
    }
    void refusals()
    {
        QFETCH(bool, guest);
        QFETCH(int, forced);
        QFETCH(int, query);
        QFETCH(int, buffers);
        QFETCH(int, set);
        SessionLog session;
        // The guest row needs a login of its own, because its refusal must come from the account
        // and not from a forced failure.
        KXNetHandle c = guest ? loginOk(&session, "10.0.0.1", "guest", "g") : m_connection;
        QVERIFY(c);
        const KXNetChannelMask mask = allChannels();
        Records got;
        const KXNetParamRequest q = listQuery(516, &mask, &got, 440);
        QByteArray buffer(64, '\0');
        KXNetParamRequest qb;
        std::memset(&qb, 0, sizeof qb);
        qb.pageCode = 524;
        qb.at16.pointer = buffer.data();
        qb.at24.value = 64;
        const QByteArray rec = channelRecord(440, 0, 'q');
        KXNetParamRequest s;
        std::memset(&s, 0, sizeof s);
        s.pageCode = 516;
        s.at16.pointer = rec.constData();
        s.at24.value = 1;
        // The failure is armed for the next call of one kind, so it is armed anew right before
        // each call it should hit.
        auto arm = [&](kxsim::Call call) {
            if (forced != WorldControl::kNoFailure)
                WorldControl::instance().failNext(call, forced);
        };
        arm(kxsim::Call::ParamQuery);
        QCOMPARE(KXNetQueryParam(c, &q), query);
        arm(kxsim::Call::ParamQuery);
        QCOMPARE(KXNetQueryParamEx(c, &qb), buffers);
        arm(kxsim::Call::ParamSet);
        QCOMPARE(KXNetSetParam(c, &s), set);
        // A refusal must leave no trace: no record delivered by the query and no journal entry
        // from the set.
        QVERIFY(got.list.isEmpty());
        QVERIFY(WorldControl::instance().journal("param set").isEmpty());
        // Only the guest's connection belongs to this test; cleanup closes m_connection.
        if (guest)
            KXNetConnectionStop(&c);
    }

    void unusableSetRecordsAreRefused()
    {
        QByteArray bad(16, '\0');
        uint32_t huge = 0xFFFFFFFFU;
        // The record claims a size of 0xFFFFFFFF although the block has 16 bytes, so the set must
        // be refused.
        std::memcpy(bad.data(), &huge, 4);
        KXNetParamRequest s;
        std::memset(&s, 0, sizeof s);
        s.pageCode = 516;
        s.at16.pointer = bad.constData();
        s.at24.value = 1;
        QCOMPARE(KXNetSetParam(m_connection, &s), 0);
        // Clears the list fields of the first attempt, so the second one carries a single record
        // through at8 only.
        std::memset(&s, 0, sizeof s);
        s.pageCode = 700;
        const QByteArray sizeless(8, '\0');  // no size and nothing stored to take it from
        s.at8.pointer = sizeless.constData();
        QCOMPARE(KXNetSetParam(m_connection, &s), 0);
        QCOMPARE(KXNetSetParam(m_connection, nullptr), 0);
        QCOMPARE(KXNetQueryParam(nullptr, nullptr), 0);
        QVERIFY(WorldControl::instance().journal("param set").isEmpty());
    }

    void defaultValues()
    {
        // Gives current and default records different fill bytes, so an answer taken from the
        // wrong list shows at once.
        WorldControl::instance().modifyDevice("nvr", [](kxsim::Device &d) {
            d.params[516].list = {channelRecord(440, 0, 'c')};
            d.params[516].hasDefaults = true;
            d.params[516].defaultList = {channelRecord(440, 0, 'd')};
        });
        const KXNetChannelMask mask = allChannels();
        Records current, defaults;
        const KXNetParamRequest q1 = listQuery(516, &mask, &current, 440);
        const KXNetParamRequest q2 = listQuery(516, &mask, &defaults, 440);
        QCOMPARE(KXNetQueryParam(m_connection, &q1), 1);
        QCOMPARE(KXNetQueryDefaultParam(m_connection, &q2, KXNET_DEFAULT_PARAM_CODE), 1);
        // Byte 8 is the first one after the size and channel words, so it holds the fill
        // character.
        QCOMPARE(current.list.value(0).at(8), 'c');
        QCOMPARE(defaults.list.value(0).at(8), 'd');
    }

    void jsonChannelSetAndGet()
    {
        JsonLog log;
        QCOMPARE(setJson(R"({"msgType": "setPushSubscribe", "data": {"enable": 1}})", &log), 1);
        QCOMPARE(queryJson(R"({"msgType": "getPushSubscribe", "data": {}})", &log), 1);
        QCOMPARE(log.count(), 2);
        const QJsonObject setReply = QJsonDocument::fromJson(log.replies[0]).object();
        QCOMPARE(setReply["data"].toObject()["result"].toString(), QStringLiteral("success"));
        const QJsonObject getReply = QJsonDocument::fromJson(log.replies[1]).object();
        // The value must come from what the set stored, which shows that both message types work
        // on the same state.
        QCOMPARE(getReply["data"].toObject()["enable"].toInt(), 1);
        QCOMPARE(WorldControl::instance().journal("json set").size(), 1);
        // Text that does not parse is refused by the return value alone, so the log still holds
        // two replies.
        QCOMPARE(queryJson("not json", &log), 0);
        QCOMPARE(log.count(), 2);
    }

    void asyncJsonSetAnswersLaterAndStops()
    {
        JsonLog log;
        // Both asynchronous requests below point at this text and at `log`, so the two must stay
        // alive to the end of the test.
        const QByteArray text = R"({"msgType": "setMobileDevInfo", "data": {"x": 2}})";
        auto s = jsonRequest<KXNetParamJsonSet>(text, &JsonLog::onSet, &log);
        s.async = 1;
        const uint32_t id = KXNetAsyncStartSetParamJson(m_connection, &s);
        QVERIFY(id != 0);
        QVERIFY(QTest::qWaitFor([&] { return log.count() == 1; }, 2000));
        // The id returned by the start is the one handed to the callback, which lets a caller
        // match replies to requests.
        QCOMPARE(log.ids.value(0), id);

        const uint32_t cancelled = KXNetAsyncStartSetParamJson(m_connection, &s);
        QCOMPARE(KXNetAsyncStopQueryParamJson(m_connection, cancelled), 1);
        // Gives a reply that escaped the stop time to arrive; the count must stay at the one from
        // the first request.
        QTest::qWait(150);
        QCOMPARE(log.count(), 1);
    }

    void deviceLog()
    {
        WorldControl::instance().modifyDevice("nvr", [](kxsim::Device &d) {
            kxsim::DeviceLogEntry a;
            a.timeMs = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC).toMSecsSinceEpoch();
            a.mainType = 2;
            a.channel = 3;
            kxsim::DeviceLogEntry b = a;
            // Moves the second entry ten days on, to 12 January, so it falls outside the searched
            // range and only the first may be found.
            b.timeMs += 86400000LL * 10;
            d.log = {a, b};
        });
        // 2026-01-01 .. 2026-01-05, main type 2.
        QByteArray search(24, '\0');
        // In each 8-byte time, byte 4 is the day, byte 5 the month and bytes 6 and 7 the year, low
        // byte first: 2026 is 0x07EA, stored as 0xEA, 0x07.
        const char begin[8] = {0, 0, 0, 0, 1, 1, char(2026 & 0xFF), char(2026 >> 8)};
        const char end[8] = {0, 0, 0, 0, 5, 1, char(2026 & 0xFF), char(2026 >> 8)};
        std::memcpy(search.data(), begin, 8);
        std::memcpy(search.data() + 8, end, 8);
        search[16] = 2;
        LogAnswer got;
        KXNetLogQuery q{search.constData(), &got, &LogAnswer::onLog};
        QCOMPARE(KXNetQueryLog(m_connection, &q), 1);
        QCOMPARE(got.hasAnswer, 1);
        QCOMPARE(u32At(got.answer, 0), 1u);
        QCOMPARE(u32At(got.answer, 4), 64u);
        // Skips the two leading words of the answer to reach the first record.
        const QByteArray rec = got.answer.mid(8, 64);
        QCOMPARE(int(rec[9]), 2);      // main type
        QCOMPARE(u32At(rec, 16), 3u);  // channel
        // The entry was made for 2 January 2026 at 03:04:05 UTC, so the day is 2 and the hour 3.
        QCOMPARE(int(rec[4]), 2);      // day
        QCOMPARE(int(rec[3]), 3);      // hour
    }
};

KX_TEST(TstKxnetParams)
#include "tst_kxnet_params.moc"
