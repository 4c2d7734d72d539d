/*
 * Runs recording searches by day and by month against simulated devices and checks what reaches
 * the caller's callback. A search returns a job handle at once, its results arrive later as JSON
 * texts in a sink, and a null text closes each batch, so the tests wait for ends before they read
 * and destroy the job afterwards. Each result carries an index under which the recording can be
 * found again, and the last tests examine the store behind these indices directly, without a
 * session. The simulated world is loaded once and shared by all tests, so failures armed in it are
 * cleared before each one.
 */
#include "kx_test.h"

#include "jobs_fixture.h"
#include "sdkwrapper/record_index.h"
#include "sdkwrapper/search_record.h"
#include "world_control.h"

#include <cstring>
#include <set>

using namespace jobtest;

namespace {

// Covers the whole recording day on the main stream. The extra text goes in just before the
// closing brace, so it has to bring its own leading comma, as in ", \"count\": 2".
std::string searchDayJson(int channel, const char *extra = "")
{
    return std::string("{\"channel\": ") + std::to_string(channel) +
           ", \"stream type\": \"main stream\", \"record type\": 0, \"begin time\": \"" + kRecordDay +
           " 0:0:0\", \"end time\": \"" + kRecordDay + " 23:59:59\"" + extra + "}";
}

// Builds a record on 20 February 2024 between two full hours. The length field must hold the real
// structure size, because the store refuses records whose length cannot be right; fields not set
// here stay zero.
KXNetRecordFile searchClassicRecord(int beginHour, int endHour, uint32_t size)
{
    KXNetRecordFile r{};
    r.length = sizeof r;
    r.begin = KXNetDateTime{2024, 2, 20, uint8_t(beginHour), 0, 0, 0};
    r.end = KXNetDateTime{2024, 2, 20, uint8_t(endHour), 0, 0, 0};
    r.type = 1;
    r.size = size;
    return r;
}

// Keeps the order of delivery, which lets two searches be compared list against list. Texts
// without an index, such as a status, are passed over.
std::vector<uint32_t> searchIndices(const TextSink &sink)
{
    std::vector<uint32_t> out;
    for (const Json::Value &v : sink.json()) {
        if (v.isMember("index"))
            out.push_back(v["index"].asUInt());
    }
    return out;
}

}  // namespace

class TstRecordSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadWorld(); }
    // Qt Test calls this before every test function and every data row, so a failure armed by one
    // row and not used up cannot hit the next.
    void init() { kxsim::WorldControl::instance().clearFailures(); }

    void monthLength_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("last");
        // February covers the whole leap year rule: 2024 divides by 4, 1900 divides by 100 but not
        // by 400, and 2000 divides by 400.
        QTest::newRow("leap year") << 2024 << 2 << 29;
        QTest::newRow("century") << 1900 << 2 << 28;
        QTest::newRow("400 years") << 2000 << 2 << 29;
        QTest::newRow("april") << 2023 << 4 << 30;
        QTest::newRow("december") << 2023 << 12 << 31;
        // A month outside 1 to 12 has no last day and gives 0, which callers can take as the sign
        // of a bad date.
        QTest::newRow("month 13") << 2023 << 13 << 0;
        QTest::newRow("month 0") << 2023 << 0 << 0;
    }
    void monthLength()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, last);
        QCOMPARE(search_record::lastDayOfMonth(year, month), last);
    }

    void monthChannelMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVector<uint>>("words");
        // No channel text at all means the same as "all": 256 channels, one bit each in eight
        // 32-bit words.
        const QVector<uint> all(8, 0xFFFFFFFFu);
        QTest::newRow("all") << "all" << true << all;
        QTest::newRow("empty") << "" << true << all;
        // Channel n is bit n % 32 of word n / 32. Channels 0, 1 and 2 give 1 + 2 + 4 = 7 in word
        // 0.
        QTest::newRow("0 1 2") << "0 1 2" << true << QVector<uint>{7, 0, 0, 0, 0, 0, 0, 0};
        // 255 / 32 is 7 and 255 % 32 is 31, so the last channel is the top bit of the last word.
        QTest::newRow("0 and 255") << "0 255" << true << QVector<uint>{1, 0, 0, 0, 0, 0, 0, 0x80000000u};
        // From here on the text is refused as a whole, even where it starts with a valid number.
        // The words of these rows are placeholders and are not compared.
        QTest::newRow("stray text") << "1 x" << false << QVector<uint>(8, 0);
        QTest::newRow("digits then letters") << "5x" << false << QVector<uint>(8, 0);
        QTest::newRow("above 255") << "256" << false << QVector<uint>(8, 0);
        QTest::newRow("negative") << "-1" << false << QVector<uint>(8, 0);
        // Exactly one blank separates two numbers; the empty piece between two blanks counts as an
        // error.
        QTest::newRow("double blank") << "1  2" << false << QVector<uint>(8, 0);
    }
    void monthChannelMask()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QVector<uint>, words);
        // Left uninitialised on purpose of the check below: after a refusal only the return value
        // is looked at, so the content of the mask is no part of the contract tested here.
        uint32_t mask[8];
        QCOMPARE(search_record::channelMask(text.toStdString(), mask), ok);
        if (ok) {
            for (int i = 0; i < 8; ++i)
                QCOMPARE(uint(mask[i]), words[i]);
        }
    }

    void daySearchReportsEveryRecordingWithStableIndices()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        LogCapture log;
        TextSink first;
        const std::string request = searchDayJson(0);
        base_instance *job =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &first);
        QVERIFY(job);
        QVERIFY(first.waitForEnds(1));
        // Safe to read only after the end has arrived; before that the list may still be growing.
        const std::vector<Json::Value> results = first.json();
        QCOMPARE(int(results.size()), 3);
        QCOMPARE(QString::fromStdString(results[0]["time"].asString()),
                 QStringLiteral("2024-02-20 08:00:00 - 2024-02-20 08:10:00"));
        QCOMPARE(results[1]["type"].asUInt(), uint(KXNET_REC_NVR_MOTION));
        QVERIFY(results[2]["size"].asUInt() > results[0]["size"].asUInt());
        QVERIFY(!results[0].isMember("record id"));  // classic search on this device
        const std::vector<uint32_t> indices = searchIndices(first);
        // A set drops repeats, so a size of three proves that the three indices differ from each
        // other.
        QCOMPARE(std::set<uint32_t>(indices.begin(), indices.end()).size(), size_t(3));
        // The job has to be destroyed before the log is read, since the line about the stop is
        // expected only then.
        QCOMPARE(wrapper_destroy_instance(job), 0);
        QVERIFY(log.contains(QStringLiteral("ch:0] call <search_record_day start> result:success")));
        QVERIFY(log.contains(QStringLiteral("ch:0] call <search_record_day stop> result:success")));

        // The same recordings searched again keep their indices.
        TextSink again;
        job = wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &again);
        QVERIFY(job);
        QVERIFY(again.waitForEnds(1));
        // Compares values and order, so each recording must come back at the same place with the
        // same index.
        QCOMPARE(searchIndices(again), indices);
        wrapper_destroy_instance(job);

        // The same recordings of another channel get other indices.
        TextSink other;
        const std::string channel1 = searchDayJson(1);
        job = wrapper_search_record_by_day(s.get(), channel1.c_str(), &TextSink::collect, &other);
        QVERIFY(job);
        QVERIFY(other.waitForEnds(1));
        const std::vector<uint32_t> otherIndices = searchIndices(other);
        QCOMPARE(otherIndices.size(), size_t(3));
        // The recordings are alike, which leaves the channel as what sets the indices apart.
        // Without that, an index could name a recording of the wrong channel.
        for (uint32_t i : otherIndices)
            QVERIFY(std::find(indices.begin(), indices.end(), i) == indices.end());
        wrapper_destroy_instance(job);
    }

    void detailedSearchAddsRecordAndDiskIds()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        // A "count" in the request selects the detailed search on a device that otherwise answers
        // with the classic one, and sets the batch size as well.
        const std::string request = searchDayJson(0, ", \"count\": 2");
        base_instance *job =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(job);
        // Three recordings in batches of two: two batches, each ending with the null text.
        QVERIFY(sink.waitForEnds(2));
        const std::vector<Json::Value> results = sink.json();
        QCOMPARE(int(results.size()), 3);
        for (const Json::Value &r : results) {
            QVERIFY(r.isMember("record id"));
            QCOMPARE(r["disk event id"].asInt(), 1);
        }
        // A later batch adds to the index instead of replacing the first one.
        auto entry = RecordIndex(s.get()).entry(0, false);
        QVERIFY(entry);
        QCOMPARE(int(entry->newerCount()), 3);
        download_source source;
        // The indices handed to the caller must lead back to stored recordings, those of the first
        // batch included. After the loop source holds the last one found.
        for (uint32_t index : searchIndices(sink))
            QVERIFY(RecordIndex(s.get()).findRecord(0, index, source));
        QVERIFY(source.newerForm);
        wrapper_destroy_instance(job);
    }

    // A device that reports the newer search in its information gets it without "count".
    void deviceAbilitySelectsTheDetailedSearch()
    {
        Session s;
        QVERIFY(s.login(kNvr2));
        TextSink sink;
        // The same request without "count" gives results without "record id" on the other device,
        // so the difference comes from the device alone.
        const std::string request = searchDayJson(0);
        base_instance *job =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(job);
        QVERIFY(sink.waitForEnds(1));
        QCOMPARE(int(sink.json().size()), 3);
        QVERIFY(sink.json()[0].isMember("record id"));
        wrapper_destroy_instance(job);
    }

    void sameRecordingOnAnotherDeviceGetsAnotherIndex()
    {
        Session a;
        Session b;
        QVERIFY(a.login(kNvr1));
        QVERIFY(b.login(kNvr2));
        // Both in the detailed form, so the records themselves are alike.
        const std::string request = searchDayJson(0, ", \"count\": 10");
        TextSink sa;
        TextSink sb;
        base_instance *ja = wrapper_search_record_by_day(a.get(), request.c_str(), &TextSink::collect, &sa);
        base_instance *jb = wrapper_search_record_by_day(b.get(), request.c_str(), &TextSink::collect, &sb);
        QVERIFY(ja && jb);
        QVERIFY(sa.waitForEnds(1) && sb.waitForEnds(1));
        const auto ia = searchIndices(sa);
        const auto ib = searchIndices(sb);
        QCOMPARE(ia.size(), size_t(3));
        QCOMPARE(ib.size(), size_t(3));
        // Shows that both devices hold a recording of the same time; only then do differing
        // indices say something about the device.
        QCOMPARE(sa.json()[0]["time"].asString(), sb.json()[0]["time"].asString());
        for (uint32_t i : ia)
            QVERIFY(std::find(ib.begin(), ib.end(), i) == ib.end());
        wrapper_destroy_instance(ja);
        wrapper_destroy_instance(jb);
    }

    void monthSearch()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        LogCapture log;
        TextSink days;
        base_instance *job = wrapper_search_record_by_month(
            s.get(), R"({"channel": "0 3", "time": "2024-02", "stream type": "main stream"})",
            &TextSink::collect, &days);
        QVERIFY(job);
        QVERIFY(days.waitForEnds(1));
        // One text per day with recordings, not one per recording or channel: the three recordings
        // of channel 0 on the 20th give a single result.
        QCOMPARE(int(days.json().size()), 1);
        QCOMPARE(days.json()[0]["day"].asInt(), 20);
        wrapper_destroy_instance(job);
        QVERIFY(log.contains(QStringLiteral("call <search_record_month start> result:success")));

        // A month without recordings on the chosen channel ends at once.
        TextSink none;
        job = wrapper_search_record_by_month(s.get(), R"({"channel": 2, "time": "2024-02"})",
                                             &TextSink::collect, &none);
        QVERIFY(job);
        QVERIFY(none.waitForEnds(1));
        // One call and one end leave no room for a day: the end marker is all the caller gets, so
        // a caller waiting for it does not hang.
        QCOMPARE(none.count(), size_t(1));
        wrapper_destroy_instance(job);
    }

    // Each row is refused while the request is read, before a job exists. The first column chooses
    // between the month search and the day search.
    void refusedRequests_data()
    {
        QTest::addColumn<bool>("month");
        QTest::addColumn<QString>("request");
        QTest::newRow("not JSON") << false << "{";
        // The time of day needs all three parts; 0:0 is not filled up with zero seconds.
        QTest::newRow("day: time without seconds")
            << false
            << R"({"channel": 0, "begin time": "2024-02-20 0:0", "end time": "2024-02-20 23:59:59"})";
        QTest::newRow("day: month 13")
            << false
            << R"({"channel": 0, "begin time": "2024-13-20 0:0:0", "end time": "2024-13-20 23:59:59"})";
        // Channels run from 0 to 255 in both searches, so 256 is the first number refused.
        QTest::newRow("day: channel 256")
            << false
            << R"({"channel": 256, "begin time": "2024-02-20 0:0:0", "end time": "2024-02-20 23:59:59"})";
        QTest::newRow("month: stray channel text") << true << R"({"channel": "0 x", "time": "2024-02"})";
        QTest::newRow("month: channel 300") << true << R"({"channel": "300", "time": "2024-02"})";
        QTest::newRow("month: month 13") << true << R"({"channel": "all", "time": "2024-13"})";
        QTest::newRow("month: no month") << true << R"({"channel": "all", "time": "2024"})";
    }
    void refusedRequests()
    {
        QFETCH(bool, month);
        QFETCH(QString, request);
        Session s;
        QVERIFY(s.login(kNvr1));
        // Counted after the login and compared below, so that a refused request is seen to leave
        // no half-made job in the session.
        const size_t before = s.get()->instanceCount();
        TextSink sink;
        const QByteArray text = request.toUtf8();
        base_instance *job =
            month ? wrapper_search_record_by_month(s.get(), text.constData(), &TextSink::collect, &sink)
                  : wrapper_search_record_by_day(s.get(), text.constData(), &TextSink::collect, &sink);
        QVERIFY(!job);
        QCOMPARE(s.get()->instanceCount(), before);
        // A missing session is refused with a null handle too, whatever the text holds.
        QVERIFY(!wrapper_search_record_by_day(nullptr, text.constData(), &TextSink::collect, &sink));
    }

    // Whatever status text the library reports, the caller learns that the device refused.
    void statusIsReportedAsNoAuthority_data()
    {
        QTest::addColumn<bool>("searchFails");
        QTest::newRow("no playback right") << false;
        QTest::newRow("search failed") << true;
    }
    void statusIsReportedAsNoAuthority()
    {
        QFETCH(bool, searchFails);
        Session s;
        // The two rows reach the refusal in different ways: one user lacks the playback right, the
        // other has it but meets a search that is made to fail.
        QVERIFY(s.login(kNvr1, searchFails ? "admin" : "viewer"));
        if (searchFails)
            kxsim::WorldControl::instance().failNext(kxsim::Call::RecordSearch, 1);
        TextSink sink;
        const std::string request = searchDayJson(0);
        base_instance *job =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &sink);
        // The handle is valid even though the search is refused. The caller learns of the refusal
        // through the callback and still has to destroy the job.
        QVERIFY(job);
        QVERIFY(sink.waitForCount(1));
        QCOMPARE(QString::fromStdString(parse(sink.texts()[0])["status"].asString()),
                 QStringLiteral("no authority"));
        wrapper_destroy_instance(job);
    }

    // A kept handle is checked with its serial: a deleted job, or another job at its address,
    // is refused instead of being stopped in its place.
    void keptHandlesAreCheckedBySerial()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        const std::string request = searchDayJson(0);
        base_instance *first =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(first);
        const uint64_t firstSerial = wrapper_instance_serial(first);
        // Zero is kept for handles that name no job, so a live job must not have it.
        QVERIFY(firstSerial != 0);
        // The address is right and the serial is wrong: -5 comes back and the job goes on living,
        // as the count on the next line shows.
        QCOMPARE(wrapper_destroy_instance_serial(first, firstSerial + 1), -5);
        QCOMPARE(s.get()->instanceCount(), size_t(1));
        QCOMPARE(wrapper_destroy_instance_serial(first, firstSerial), 0);
        // Asking with the handle of a destroyed job is allowed and gives 0. That works only if the
        // handle is looked up and not dereferenced.
        QCOMPARE(wrapper_instance_serial(first), uint64_t(0));

        base_instance *second =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(second);
        const uint64_t secondSerial = wrapper_instance_serial(second);
        // Serials grow and are not used again, which is what tells two jobs at the same address
        // apart.
        QVERIFY(secondSerial > firstSerial);
        // The old handle names nothing any more, even where the new job took its address.
        QCOMPARE(wrapper_destroy_instance_serial(first, firstSerial), -5);
        QCOMPARE(s.get()->instanceCount(), size_t(1));
        QCOMPARE(wrapper_destroy_instance_serial(second, secondSerial), 0);
    }

    void nothingArrivesAfterDestroy()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        // Batches of one recording give the most separate deliveries, and so the best chance that
        // one is still under way when the job is destroyed.
        const std::string request = searchDayJson(0, ", \"count\": 1");
        base_instance *job =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(job);
        wrapper_destroy_instance(job);
        // Counted only after the destroy call has returned: texts that came earlier are allowed,
        // later ones are not.
        const size_t seen = sink.count();
        // Keeps the event loop running for 100 ms, so that a late delivery, queued or from another
        // thread, would have time to show up.
        QTest::qWait(100);
        QCOMPARE(sink.count(), seen);
    }

    // Checks the refusals around an index that a search has handed out. A download needs a
    // session, a channel and an index that is known for that channel; otherwise no job is made.
    void downloadsFindTheirRecording()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        const std::string request = searchDayJson(0);
        base_instance *job =
            wrapper_search_record_by_day(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(job && sink.waitForEnds(1));
        wrapper_destroy_instance(job);
        const std::vector<uint32_t> indices = searchIndices(sink);
        QCOMPARE(indices.size(), size_t(3));

        TextSink progress;
        // The exclusive or with a nonzero constant gives a number that differs from the first
        // index for certain.
        const std::string missing = R"({"channel": 0, "index": )" + std::to_string(indices[0] ^ 0x5A5A5A5Au) +
                                    R"(, "file name": "/tmp/kx_jobs_never.rf"})";
        QVERIFY(!wrapper_download_by_file(s.get(), missing.c_str(), &TextSink::collect, &progress));
        QVERIFY(!wrapper_download_by_file(s.get(), R"({"index": 1})", &TextSink::collect, &progress));
        QVERIFY(!wrapper_download_by_file(nullptr, missing.c_str(), &TextSink::collect, &progress));
        // The refusals happen inside the wrapper: no download request may show up in the journal
        // of the simulated device.
        QCOMPARE(journalCount(QStringLiteral("download")), 0);
        QVERIFY(!wrapper_download_by_time(s.get(), R"({"channel": 1, "index": 5})", &TextSink::collect,
                                          &progress));
    }

    // Expected bytes of a span: whole records inside it, a share of those it cuts.
    void sizeInRange_data()
    {
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("fromMinute");
        QTest::addColumn<int>("toHour");
        QTest::addColumn<int>("toMinute");
        QTest::addColumn<qulonglong>("expected");
        // Records: 10:00-11:00 of 3600 bytes, 12:00-14:00 of 1000 bytes.
        QTest::newRow("covers both") << 9 << 0 << 15 << 0 << qulonglong(4600);
        // From 10:30 to 11:30 the span covers 30 of the record's 60 minutes, so half of 3600
        // bytes.
        QTest::newRow("second half of the first") << 10 << 30 << 11 << 30 << qulonglong(1800);
        QTest::newRow("first half of the first") << 9 << 0 << 10 << 30 << qulonglong(1800);
        // 30 of 120 minutes are covered: 1000 * 30 / 120 = 250.
        QTest::newRow("inside the second") << 12 << 30 << 13 << 0 << qulonglong(250);
        QTest::newRow("between them") << 11 << 10 << 11 << 50 << qulonglong(0);
        // One minute of sixty gives 3600 / 60 = 60. The span ends at 11:59, one minute before the
        // second record begins, which therefore adds nothing.
        QTest::newRow("one minute of the first, ends before the second")
            << 10 << 59 << 11 << 59 << qulonglong(60);
    }
    void sizeInRange()
    {
        QFETCH(int, fromHour);
        QFETCH(int, fromMinute);
        QFETCH(int, toHour);
        QFETCH(int, toMinute);
        QFETCH(qulonglong, expected);
        // The entry stands alone here; address, port and channel are only its key and no
        // connection is made.
        RecordIndexEntry entry("10.7.0.20", 9000, 0);
        const KXNetRecordFile records[2] = {searchClassicRecord(10, 11, 3600),
                                            searchClassicRecord(12, 14, 1000)};
        std::vector<uint32_t> indices;
        // The records must be stored before the size is asked for, since the sum is taken over
        // what the entry holds.
        QVERIFY(entry.store(records, 2, 0, false, indices));
        const KXNetDateTime from{2024, 2, 20, uint8_t(fromHour), uint8_t(fromMinute), 0, 0};
        const KXNetDateTime to{2024, 2, 20, uint8_t(toHour), uint8_t(toMinute), 0, 0};
        QCOMPARE(qulonglong(entry.sizeInRange(from, to, false)), expected);
    }

    void entryKeysAndDuplicates()
    {
        // Two records with the same bytes must share one index, while the output list still gets
        // one element per record so that it lines up with the input.
        const KXNetRecordFile twice[2] = {searchClassicRecord(10, 11, 5), searchClassicRecord(10, 11, 5)};
        RecordIndexEntry a("10.7.0.20", 9000, 0);
        std::vector<uint32_t> ia;
        QVERIFY(a.store(twice, 2, 1, false, ia));
        QCOMPARE(ia.size(), size_t(2));
        QCOMPARE(ia[0], ia[1]);
        download_source source;
        QVERIFY(a.find(ia[0], source));
        // The stream kind is the third argument given to store, and the channel comes from the
        // entry itself; neither is read from the record.
        QCOMPARE(source.streamKind, 1u);
        QCOMPARE(source.channel, 0u);
        // Address, port and channel are part of the key.
        RecordIndexEntry otherPort("10.7.0.20", 9001, 0);
        RecordIndexEntry otherChannel("10.7.0.20", 9000, 1);
        RecordIndexEntry otherAddress("10.7.0.21", 9000, 0);
        // The index is computed from the raw bytes of the record together with the key, so the
        // same bytes can be tried against other keys without storing them.
        const auto *rec = reinterpret_cast<const unsigned char *>(&twice[0]);
        QVERIFY(otherPort.indexOf(rec, false) != ia[0]);
        QVERIFY(otherChannel.indexOf(rec, false) != ia[0]);
        QVERIFY(otherAddress.indexOf(rec, false) != ia[0]);
        // A record whose length field cannot be a record is not walked.
        unsigned char broken[28] = {};
        std::vector<uint32_t> none;
        QVERIFY(!a.store(broken, 3, 0, false, none));
        QVERIFY(none.empty());
        // An address longer than the key area is cut, not written past it.
        RecordIndexEntry longAddress(std::string(200, 'a'), 9000, 0);
        // Equal indices show that 200 and 64 characters end up as the same key, so at most 64
        // characters of an address count.
        QCOMPARE(longAddress.indexOf(rec, false),
                 RecordIndexEntry(std::string(64, 'a'), 9000, 0).indexOf(rec, false));
    }

    void murmurKnownValues()
    {
        // Reference values of MurmurHash3 x86 32-bit.
        QCOMPARE(murmur3_x86_32("", 0, 0), 0u);
        QCOMPARE(murmur3_x86_32("", 0, 1), 0x514E28B7u);
        QCOMPARE(murmur3_x86_32("hello", 5, 0), 0x248BFA47u);
        QCOMPARE(murmur3_x86_32("The quick brown fox jumps over the lazy dog", 43, 0x9747b28c), 0x2FA826CDu);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc result has to be included after it, or its
// meta-object would be undefined when linking.
KX_TEST(TstRecordSearch)
#include "tst_record_search.moc"
