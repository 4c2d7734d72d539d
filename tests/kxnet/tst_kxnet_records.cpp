/*
 * Covers recorded video on a simulated recorder: searching by day and month, playing back, and
 * downloading to a file. Searches, playbacks and downloads all start with a request that carries
 * callbacks and a log as context, report their outcome through those callbacks, and end with a
 * stop call on their handle. The tests poll the mutex-guarded logs with qWaitFor and then compare
 * counts and timestamps with the recordings of March 2026 in the simulated world. A download can
 * also start from a record that a search returned.
 */
#include "kx_test.h"

#include "audio_codec.h"
#include "kxnet_fixture.h"

#include "kx_frame.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>

using namespace kxnettest;
using kxsim::WorldControl;

namespace recordstest {

// Builds the time in UTC, so expected frame times do not shift with the time zone of the machine.
qint64 msOf(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch();
}

// Keeps results both as single records and as batch sizes. A search that finds nothing still adds
// a batch of 0, which lets a test tell an empty answer from no answer.
struct SearchLog {
    std::mutex mutex;
    QVector<QByteArray> records;  // one entry per record
    QVector<int> batches;         // count of each batch
    QVector<QByteArray> texts;
    int recordSize = 28;

    static void onResults(const void *records, int32_t count, void *ctx)
    {
        auto *log = static_cast<SearchLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->batches.append(count);
        const char *p = static_cast<const char *>(records);
        // The null check lets an empty batch come without a record pointer; it is still counted
        // above.
        for (int i = 0; p && i < count; ++i) {
            // Each record opens with its own length, so the walk works for all the kinds used
            // here: 28 bytes for classic, 48 for detailed and 12 for month results.
            uint32_t len = 0;
            std::memcpy(&len, p, 4);
            log->records.append(QByteArray(p, int(len)));
            p += len;
        }
    }
    static void onStatus(const char *text, void *ctx)
    {
        auto *log = static_cast<SearchLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->texts.append(text);
    }
    // Locks by itself, so tests call it before they take the mutex to look at the records.
    int batchCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return batches.size();
    }
};

// The record must hold at least the size of the struct, since that many bytes are copied without a
// check.
KXNetRecordFile classicAt(const QByteArray &r)
{
    KXNetRecordFile f;
    std::memcpy(&f, r.constData(), sizeof f);
    return f;
}

// Records what a playback delivers and can play a consumer that has no room: while `full` is set,
// each frame is turned away with 0 and counted in `refused`.
struct PlayLog {
    std::mutex mutex;
    QVector<qint64> times;  // frame times accepted
    QVector<int> kinds;
    QVector<int> statuses;
    std::atomic<bool> full{false};
    std::atomic<int> refused{0};

    static int32_t onData(const void *data, int32_t length, void *ctx)
    {
        auto *log = static_cast<PlayLog *>(ctx);
        // Decided before anything is stored, so a frame that is refused and offered again appears
        // only once in `times`.
        if (log->full) {
            ++log->refused;
            return 0;
        }
        // An invalid frame is accepted but not logged. It then shows up as a missing frame in the
        // count instead of being offered again and again.
        if (!kxmedia::isValidFrame(data, size_t(length)))
            return 1;
        kxmedia::KxFrameHeader h;
        std::memcpy(&h, data, sizeof h);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->times.append(h.timestampMs);
        log->kinds.append(int(h.kind));
        return 1;
    }
    static void onStatus(int32_t code, void *ctx)
    {
        auto *log = static_cast<PlayLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->statuses.append(code);
    }
    bool has(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses.contains(code);
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times.size();
    }
};

// Keeps each status as a pair of code and percentage, in the order reported; the third number of
// the callback is not recorded.
struct DownloadLog {
    std::mutex mutex;
    QVector<QPair<int, int>> statuses;
    std::atomic<bool> stopReturned{false};
    std::atomic<int> late{0};
    static void onStatus(int32_t code, int32_t percent, int32_t, void *ctx)
    {
        auto *log = static_cast<DownloadLog *>(ctx);
        if (log->stopReturned)
            ++log->late;
        std::lock_guard<std::mutex> lock(log->mutex);
        log->statuses.append(qMakePair(int(code), int(percent)));
    }
    bool has(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &s : statuses)
            if (s.first == code)
                return true;
        return false;
    }
};

// Splits a downloaded file into its frames; empty when any frame is malformed.
QVector<kxmedia::KxFrameHeader> framesOfFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened also gives an empty list, so a test that expects frames fails
    // on its count.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    QVector<kxmedia::KxFrameHeader> out;
    int pos = 0;
    while (pos < all.size()) {
        kxmedia::KxFrameHeader h;
        // Checks the rest of the file before reading a header, so a tail shorter than a header
        // makes the whole file count as malformed.
        if (all.size() - pos < int(sizeof h))
            return {};
        std::memcpy(&h, all.constData() + pos, sizeof h);
        const int total = int(sizeof h) + int(h.payloadSize);
        // The magic shows that the walk is still at a frame start, and the length check catches a
        // payload cut off at the end of the file.
        if (h.magic != kxmedia::kFrameMagic || all.size() - pos < total)
            return {};
        out.append(h);
        pos += total;
    }
    return out;
}

}  // namespace recordstest

using namespace recordstest;

class TstKxnetRecords : public QObject {
    Q_OBJECT
private:
    SessionLog m_session;
    KXNetHandle m_connection = nullptr;

    // Starts a day search that reports to `log`, on m_connection unless another connection is
    // given. The request itself is a local, but `log` must live until the search is stopped.
    KXNetHandle daySearch(SearchLog *log, int channel, KXNetDateTime begin, KXNetDateTime end, int type,
                          int kind, int count = 0, KXNetHandle connection = nullptr)
    {
        KXNetRecordDaySearch s;
        std::memset(&s, 0, sizeof s);
        s.channel = channel;
        s.recordType = type;
        s.begin = begin;
        s.end = end;
        s.searchKind = kind;
        // With 0 the tests expect all results in one batch; the detailed test passes 2 to have
        // them split.
        s.count = count;
        s.resultCallback = &SearchLog::onResults;
        s.statusCallback = &SearchLog::onStatus;
        s.context = log;
        return KXNetAsyncQueryRecordFileByDayV1(connection ? connection : m_connection, &s);
    }
    // Starts a playback whose frames and statuses go to `log`, which must outlive the handle.
    // `mode` is passed on as networkMode, and 0 is what the forward tests use.
    KXNetHandle play(PlayLog *log, int channel, KXNetDateTime begin, KXNetDateTime end, int mode = 0)
    {
        KXNetRecordPlayParam p;
        std::memset(&p, 0, sizeof p);
        p.channel = uint32_t(channel);
        p.begin = begin;
        p.end = end;
        p.dataCallback = &PlayLog::onData;
        p.statusCallback = &PlayLog::onStatus;
        p.context = log;
        p.networkMode = uint8_t(mode);
        return KXNetStartRecordPlayEx(m_connection, &p);
    }

private slots:
    void init() { openNvrSession(&m_session, &m_connection); }
    void cleanup() { closeNvrSession(&m_connection); }

    // On 5 March channel 0 has recordings of types 1, 4 and 2, in order of time. Types work as
    // bits: mask 0x4 finds only type 4, 0x3 finds 1 and 2, and both 0 and -1 find all. The last
    // row asks channel 1 for a day on which it recorded nothing.
    void daySearch_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("toHour");
        QTest::addColumn<int>("typeMask");
        QTest::addColumn<QVector<int>>("types");
        QTest::newRow("whole day, every type") << 0 << 0 << 23 << 0 << QVector<int>{1, 4, 2};
        QTest::newRow("all bits") << 0 << 0 << 23 << -1 << QVector<int>{1, 4, 2};
        QTest::newRow("motion only") << 0 << 0 << 23 << 0x4 << QVector<int>{4};
        QTest::newRow("normal or alarm") << 0 << 0 << 23 << 0x3 << QVector<int>{1, 2};
        QTest::newRow("morning") << 0 << 0 << 10 << 0 << QVector<int>{1};
        QTest::newRow("other channel, other day") << 1 << 0 << 23 << 0 << QVector<int>{};
    }
    void daySearch()
    {
        QFETCH(int, channel);
        QFETCH(int, fromHour);
        QFETCH(int, toHour);
        QFETCH(int, typeMask);
        QFETCH(QVector<int>, types);
        SearchLog log;
        KXNetHandle h = daySearch(&log, channel, netTime(2026, 3, 5, fromHour, 0, 0),
                                  netTime(2026, 3, 5, toHour, 59, 59), typeMask, KXNET_SEARCH_CLASSIC);
        QVERIFY(h);
        // One batch is expected even in the row without matches, where its count is 0.
        QVERIFY(QTest::qWaitFor([&] { return log.batchCount() == 1; }, 3000));
        std::lock_guard<std::mutex> lock(log.mutex);
        QCOMPARE(log.records.size(), types.size());
        for (int i = 0; i < types.size(); ++i) {
            QCOMPARE(log.records[i].size(), 28);
            QCOMPARE(int(classicAt(log.records[i]).type), types[i]);
        }
        // These details hold for the first row only: narrower rows lack some records, and the row
        // with all bits has a mask of -1.
        if (channel == 0 && typeMask == 0 && toHour == 23) {
            const KXNetRecordFile first = classicAt(log.records[0]);
            QCOMPARE(int(first.begin.hour), 10);
            QCOMPARE(int(first.end.second), 20);
            // The bytes the 20 seconds take in a record file of the stream the device really sends.
            QVERIFY(first.size > 0);
            // The span runs from 10:00:00 to 10:00:20, so the size must be a whole number of bytes
            // per second times 20. The next check keeps that rate between 1024 bytes and 1 MiB a
            // second.
            QCOMPARE(first.size % 20u, 0u);
            QVERIFY2(first.size / 20u >= 1024u && first.size / 20u <= 1024u * 1024u,
                     qPrintable(QString::number(first.size)));
            const KXNetRecordFile last = classicAt(log.records[2]);
            QCOMPARE(int(last.end.day), 6);  // the span runs to midnight
            QCOMPARE(int(last.end.hour), 0);
        }
        KXNetAsyncQueryRecordFileStopV1(m_connection, h);
    }

    void detailedSearchInBatches()
    {
        SearchLog log;
        KXNetHandle h = daySearch(&log, 0, netTime(2026, 3, 5, 0, 0, 0), netTime(2026, 3, 5, 23, 59, 59), 0,
                                  KXNET_SEARCH_DETAILED, 2);
        QVERIFY(QTest::qWaitFor([&] { return log.batchCount() == 2; }, 3000));
        std::lock_guard<std::mutex> lock(log.mutex);
        // Three records with a batch limit of 2 come as a full batch of 2 and a rest of 1.
        QCOMPARE(log.batches, (QVector<int>{2, 1}));
        for (const QByteArray &r : log.records)
            QCOMPARE(r.size(), 48);
        KXNetAsyncQueryRecordFileStopV1(m_connection, h);
    }

    void searchWithoutPlaybackRight()
    {
        SessionLog session;
        KXNetHandle c = loginOk(&session, "10.0.0.1", "guest", "g");
        QVERIFY(c);
        SearchLog log;
        // Channel 1 does have a recording on 7 March, as the month search shows, so a missing
        // result can only come from the missing right.
        KXNetHandle h = daySearch(&log, 1, netTime(2026, 3, 7, 0, 0, 0), netTime(2026, 3, 7, 23, 59, 59), 0,
                                  KXNET_SEARCH_CLASSIC, 0, c);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // There is no locking accessor for `texts`, so the condition takes the mutex
                // itself on each poll.
                std::lock_guard<std::mutex> lock(log.mutex);
                return !log.texts.isEmpty();
            },
            3000));
        // The refusal is told as a status text, and no batch may come with it, not even an empty
        // one.
        QCOMPARE(log.batchCount(), 0);
        KXNetAsyncQueryRecordFileStopV1(c, h);
        KXNetConnectionStop(&c);
    }

    // The mask has one bit for each channel, and the result is the list of days with recordings:
    // day 5 for channel 0, day 7 for channel 1, both in rising order for all.
    void monthSearch_data()
    {
        QTest::addColumn<uint32_t>("mask");
        QTest::addColumn<QVector<int>>("days");
        QTest::newRow("channel 0") << 0x1u << QVector<int>{5};
        QTest::newRow("channel 1") << 0x2u << QVector<int>{7};
        QTest::newRow("all") << 0xFFFFFFFFu << QVector<int>{5, 7};
    }
    void monthSearch()
    {
        QFETCH(uint32_t, mask);
        QFETCH(QVector<int>, days);
        SearchLog log;
        KXNetRecordMonthSearch s;
        std::memset(&s, 0, sizeof s);
        // Only the first mask word is set; the words for higher channels stay 0 from the memset.
        s.channelMask[0] = mask;
        s.begin = netTime(2026, 3, 1, 0, 0, 0);
        s.end = netTime(2026, 3, 31, 23, 59, 59);
        s.resultCallback = &SearchLog::onResults;
        s.statusCallback = &SearchLog::onStatus;
        s.context = &log;
        KXNetHandle h = KXNetAsyncQueryRecordFileByMonthV1(m_connection, &s);
        QVERIFY(QTest::qWaitFor([&] { return log.batchCount() == 1; }, 3000));
        QVector<int> found;
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            for (const QByteArray &r : log.records) {
                QCOMPARE(r.size(), 12);
                // The day is read from byte 7 of the 12-byte record and cast to unsigned, so it
                // compares as a plain number.
                found.append(uint8_t(r[7]));
            }
        }
        QCOMPARE(found, days);
        KXNetAsyncQueryRecordFileStopV1(m_connection, h);
    }

    void playbackDeliversRecordedTimes()
    {
        PlayLog log;
        KXNetHandle p = play(&log, 0, netTime(2026, 3, 5, 10, 0, 0), netTime(2026, 3, 5, 10, 0, 3));
        QVERIFY(p);
        QVERIFY(QTest::qWaitFor([&] { return log.has(KXNET_PLAYBACK_END); }, 5000));
        KXNetStopRecordPlay(&p);
        std::lock_guard<std::mutex> lock(log.mutex);
        // Three seconds at ten frames a second give 30 frames. The end is exclusive: the last
        // frame lies at 10:00:02.900, and one at 10:00:03 would make 31.
        QCOMPARE(log.times.size(), 30);
        QCOMPARE(log.times.first(), msOf(2026, 3, 5, 10, 0, 0));
        // Playback has to begin with a key frame, or the first pictures could not be decoded.
        QCOMPARE(log.kinds.first(), int(kxmedia::FrameKind::Key));
        for (int i = 1; i < log.times.size(); ++i)
            QCOMPARE(log.times[i] - log.times[i - 1], qint64(100));
        QVERIFY(log.statuses.indexOf(KXNET_PLAYBACK_OPEN_SUCCESS) < log.statuses.indexOf(KXNET_PLAYBACK_END));
    }

    void refusedDataIsOfferedAgain()
    {
        PlayLog log;
        KXNetHandle p = play(&log, 0, netTime(2026, 3, 5, 10, 0, 0), netTime(2026, 3, 5, 10, 0, 2));
        // Lets a few frames through first, so the refusal hits a playback that is already running.
        QVERIFY(QTest::qWaitFor([&] { return log.count() >= 3; }, 5000));
        log.full = true;
        QVERIFY(QTest::qWaitFor([&] { return log.refused >= 1; }, 2000));
        // Taken after the first refusal, when `full` is surely seen by the callback, so the count
        // must not move until `full` is cleared.
        const int held = log.count();
        QTest::qWait(250);
        QCOMPARE(log.count(), held);
        log.full = false;
        // `full` is cleared before this call; in the other order the data offered again could be
        // refused once more.
        QCOMPARE(KXNetReqRecordData(p), 1);
        QVERIFY(QTest::qWaitFor([&] { return log.has(KXNET_PLAYBACK_END); }, 5000));
        KXNetStopRecordPlay(&p);
        std::lock_guard<std::mutex> lock(log.mutex);
        // Two seconds give 20 frames. With the even 100 ms steps below, this proves that the
        // refused frame was neither lost nor delivered twice.
        QCOMPARE(log.times.size(), 20);
        for (int i = 1; i < log.times.size(); ++i)
            QCOMPARE(log.times[i] - log.times[i - 1], qint64(100));
    }

    void reversePlaysKeyFramesBackwards()
    {
        PlayLog log;
        KXNetHandle p = play(&log, 0, netTime(2026, 3, 5, 10, 0, 0), netTime(2026, 3, 5, 10, 0, 20), 23);
        QVERIFY(QTest::qWaitFor([&] { return log.count() >= 4; }, 5000));
        KXNetStopRecordPlay(&p);
        std::lock_guard<std::mutex> lock(log.mutex);
        // The recording ends at 10:00:20 and has a key frame every second, so the last one, and
        // the first to be played in reverse, is at 10:00:19.
        QCOMPARE(log.times.first(), msOf(2026, 3, 5, 10, 0, 19));
        for (int i = 1; i < log.times.size(); ++i) {
            // The earlier entry is the later time, so each step back is one whole key frame
            // interval of 1000 ms.
            QCOMPARE(log.times[i - 1] - log.times[i], qint64(1000));
            QCOMPARE(log.kinds[i], int(kxmedia::FrameKind::Key));
        }
    }

    // Both rows get a playback handle and learn the failure from a status, without any frame: one
    // asks for a day with no recordings, the other for a device that has gone off line.
    void playbackOutcomes_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("expected");
        QTest::newRow("no recordings") << 6 << false << int(KXNET_PLAYBACK_NO_DATA);
        QTest::newRow("device off line") << 5 << true << int(KXNET_PLAYBACK_OPEN_FAILED);
    }
    void playbackOutcomes()
    {
        QFETCH(int, day);
        QFETCH(bool, offline);
        QFETCH(int, expected);
        // The device goes away after init has logged in, so the playback starts on a session that
        // existed.
        if (offline)
            WorldControl::instance().setDeviceOnline("nvr", false);
        PlayLog log;
        KXNetHandle p = play(&log, 0, netTime(2026, 3, day, 10, 0, 0), netTime(2026, 3, day, 10, 0, 20));
        QVERIFY(p);
        QVERIFY(QTest::qWaitFor([&] { return log.has(expected); }, 3000));
        QCOMPARE(log.count(), 0);
        KXNetStopRecordPlay(&p);
    }

    void downloadByTimeWritesFrames()
    {
        QTemporaryDir dir;
        const QByteArray file = (dir.path() + "/clip.rf").toUtf8();
        DownloadLog log;
        KXNetDownloadByTimeParam d;
        std::memset(&d, 0, sizeof d);
        d.channel = 0;
        // Starts a minute before the recording does, to show that the empty part adds nothing to
        // the file.
        d.begin = netTime(2026, 3, 5, 9, 59, 0);
        d.end = netTime(2026, 3, 5, 10, 0, 10);
        // The name is copied into a fixed field of the request. qstrncpy always ends it with a
        // zero byte but would cut a path that is too long.
        qstrncpy(d.fileName, file.constData(), sizeof d.fileName);
        d.statusCallback = &DownloadLog::onStatus;
        d.context = &log;
        KXNetHandle h = KXNetStartDownloadByTime(m_connection, &d);
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor([&] { return log.has(KXNET_DOWNLOAD_CLOSE); }, 5000));
        // The file is read only after the stop, when nothing writes to it any more.
        KXNetStopDownloadFile(&h);
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            // A whole file: "ok" at 100 %, then the session's close.
            QCOMPARE(log.statuses.last(), qMakePair(int(KXNET_DOWNLOAD_CLOSE), 100));
            QCOMPARE(log.statuses.at(log.statuses.size() - 2), qMakePair(int(KXNET_DOWNLOAD_OK), 100));
            // Progress may stand still but must never go back, across all status codes.
            for (int i = 1; i < log.statuses.size(); ++i)
                QVERIFY(log.statuses[i].second >= log.statuses[i - 1].second);
        }
        const QVector<kxmedia::KxFrameHeader> frames = framesOfFile(QString::fromUtf8(file));
        // From 10:00:00 to 10:00:10 at ten frames a second.
        QCOMPARE(frames.size(), 100);  // only the recorded 10 seconds
        // The header is packed: its fields are read into locals before comparing.
        const qint64 first = frames.first().timestampMs;
        const qint64 last = frames.last().timestampMs;
        const kxmedia::FrameKind kind = frames.first().kind;
        QCOMPARE(first, msOf(2026, 3, 5, 10, 0, 0));
        QCOMPARE(kind, kxmedia::FrameKind::Key);
        // The last frame is at 10:00:09.900, so a frame at the end time itself is not part of the
        // download.
        QCOMPARE(last, msOf(2026, 3, 5, 10, 0, 9) + 900);
    }

    // A recorder channel with a microphone (AAC at 16 kHz here) plays back and downloads its
    // tone with the pictures, within the recorded span only.
    void recordedSoundInPlaybackAndDownload()
    {
        // The session from init belongs to the old world, so it is closed before another one is
        // loaded.
        KXNetConnectionStop(&m_connection);
        QByteArray world = smallWorld();
        // Edits the world's JSON text. The pattern must match the fixture exactly, because replace
        // does nothing when it finds no match and the channel would then have no sound.
        world.replace(
            R"("name": "Front", "ptz": true,)",
            R"("name": "Front", "ptz": true, "audio": true, "audioCodec": "aac", "audioRate": 16000,)");
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(world, &error), qPrintable(error));
        {
            std::lock_guard<std::mutex> lock(m_session.mutex);
            // Drops the statuses of the first login, so they cannot be taken for those of the
            // second.
            m_session.statuses.clear();
        }
        // Stored in the member, so cleanup closes this connection like the one it replaces.
        m_connection = loginOk(&m_session);
        QVERIFY(m_connection);

        PlayLog log;
        KXNetHandle p = play(&log, 0, netTime(2026, 3, 5, 10, 0, 0), netTime(2026, 3, 5, 10, 0, 3));
        QVERIFY(p);
        QVERIFY(QTest::qWaitFor([&] { return log.has(KXNET_PLAYBACK_END); }, 10000));
        KXNetStopRecordPlay(&p);
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            int audio = 0;
            for (int i = 0; i < log.kinds.size(); ++i) {
                if (log.kinds[i] != int(kxmedia::FrameKind::Audio))
                    continue;
                ++audio;
                QVERIFY(log.times[i] >= msOf(2026, 3, 5, 10, 0, 0));
                // Sound comes in blocks that need not line up with the end of the range, so 200 ms
                // of overrun are allowed.
                QVERIFY(log.times[i] < msOf(2026, 3, 5, 10, 0, 3) + 200);
            }
            // An AAC frame holds 1024 samples, which is 64 ms at 16 kHz; 3000 / 64 is about 46, so
            // 40 leaves some slack.
            QVERIFY(audio >= 40);  // 64 ms frames over about three seconds
        }

        QTemporaryDir dir;
        const QByteArray file = (dir.path() + "/sound.rf").toUtf8();
        DownloadLog dl;
        KXNetDownloadByTimeParam d;
        std::memset(&d, 0, sizeof d);
        d.channel = 0;
        d.begin = netTime(2026, 3, 5, 10, 0, 0);
        d.end = netTime(2026, 3, 5, 10, 0, 10);
        qstrncpy(d.fileName, file.constData(), sizeof d.fileName);
        d.statusCallback = &DownloadLog::onStatus;
        d.context = &dl;
        KXNetHandle h = KXNetStartDownloadByTime(m_connection, &d);
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor([&] { return dl.has(KXNET_DOWNLOAD_OK); }, 10000));
        KXNetStopDownloadFile(&h);
        QFile f(QString::fromUtf8(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray all = f.readAll();
        kxmedia::AudioDecoder decoder;
        std::vector<int16_t> pcm;
        int video = 0;
        // Walks the file frame by frame as framesOfFile does, but keeps the payloads, which the
        // decoder needs. The inner `h` is a frame header and hides the download handle of the same
        // name.
        for (int pos = 0; pos + int(sizeof(kxmedia::KxFrameHeader)) <= all.size();) {
            kxmedia::KxFrameHeader h;
            std::memcpy(&h, all.constData() + pos, sizeof h);
            const auto *payload = reinterpret_cast<const uint8_t *>(all.constData()) + pos + sizeof h;
            if (h.kind == kxmedia::FrameKind::Audio) {
                QCOMPARE(h.codec, kxmedia::Codec::Aac);
                QCOMPARE(kxmedia::audioRateOf(h), 16000);
                QVERIFY(h.timestampMs < msOf(2026, 3, 5, 10, 0, 10));
                // Samples of all frames gather in `pcm`, so frames must be decoded in file order.
                QVERIFY(decoder.decode(h.codec, 16000, payload, h.payloadSize, pcm));
            } else {
                ++video;
            }
            // Header and payload lie back to back, so their sizes together lead to the next
            // header.
            pos += int(sizeof h) + int(h.payloadSize);
        }
        QCOMPARE(video, 100);  // the pictures are as they were
        // Ten seconds at 16 kHz would be 160000 samples; at least eight seconds' worth, 128000,
        // must have been decoded.
        QVERIFY(pcm.size() > 16000 * 8);
        // Leaves out the first 4000 samples, a quarter of a second, since AAC output needs a
        // moment to settle and would blur the measured tone.
        QVERIFY(std::abs(kxmedia::toneFrequency(pcm.data() + 4000, pcm.size() - 4000, 16000) -
                         kxmedia::channelToneHz(0)) < 3);
    }

    void downloadByFileOfSearchedRecord()
    {
        SearchLog search;
        KXNetHandle s = daySearch(&search, 0, netTime(2026, 3, 5, 10, 0, 0), netTime(2026, 3, 5, 10, 59, 59),
                                  0, KXNET_SEARCH_DETAILED);
        QVERIFY(QTest::qWaitFor([&] { return search.batchCount() == 1; }, 3000));
        QByteArray record;
        {
            std::lock_guard<std::mutex> lock(search.mutex);
            QCOMPARE(search.records.size(), 1);
            // Takes a copy while the lock is held; the download request below points into this
            // copy and not into the log.
            record = search.records[0];
        }
        QTemporaryDir dir;
        const QByteArray file = (dir.path() + "/file.rf").toUtf8();
        DownloadLog log;
        KXNetDownloadByFileParam d;
        std::memset(&d, 0, sizeof d);
        // Goes with the detailed kind of record that the search above asked for.
        d.recordForm = 2;
        d.record = record.constData();
        // Unlike the request by time, this one holds a pointer to the name, so `file` and `record`
        // must stay alive while the download runs.
        d.fileName = file.constData();
        d.statusCallback = &DownloadLog::onStatus;
        d.context = &log;
        KXNetHandle h = KXNetStartDownloadByFile(m_connection, &d);
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor([&] { return log.has(KXNET_DOWNLOAD_OK); }, 5000));
        KXNetStopDownloadFile(&h);
        // The search found the recording of 10:00:00 to 10:00:20, and 20 seconds at ten frames a
        // second are 200 frames.
        QCOMPARE(framesOfFile(QString::fromUtf8(file)).size(), 200);
        KXNetAsyncQueryRecordFileStopV1(m_connection, s);
    }

    // Each row has one reason to fail: the guest asks for a day that has recordings, and the
    // admin, who may download, asks for a day that has none.
    void downloadRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expected");
        QTest::newRow("no backup right") << "guest" << 5 << int(KXNET_DOWNLOAD_NO_AUTHORITY);
        QTest::newRow("nothing recorded") << "admin" << 6 << int(KXNET_DOWNLOAD_NO_FILE);
    }
    void downloadRefusals()
    {
        QFETCH(QString, user);
        QFETCH(int, day);
        QFETCH(int, expected);
        SessionLog session;
        KXNetHandle c = loginAs(&session, user);
        QVERIFY(c);
        QTemporaryDir dir;
        DownloadLog log;
        KXNetDownloadByTimeParam d;
        // Leaves the channel at 0, the one with recordings on 5 March.
        std::memset(&d, 0, sizeof d);
        d.begin = netTime(2026, 3, day, 10, 0, 0);
        d.end = netTime(2026, 3, day, 10, 0, 10);
        // The temporary path lives until the end of this statement, which is enough because
        // qstrncpy copies it.
        qstrncpy(d.fileName, (dir.path() + "/x.rf").toUtf8().constData(), sizeof d.fileName);
        d.statusCallback = &DownloadLog::onStatus;
        d.context = &log;
        KXNetHandle h = KXNetStartDownloadByTime(c, &d);
        QVERIFY(QTest::qWaitFor([&] { return log.has(expected); }, 3000));
        KXNetStopDownloadFile(&h);
        // A refused download must not leave an empty file behind.
        QVERIFY(!QFile::exists(dir.path() + "/x.rf"));
        KXNetConnectionStop(&c);
    }

    void downloadStopIsSynchronous()
    {
        QTemporaryDir dir;
        DownloadLog log;
        KXNetDownloadByTimeParam d;
        std::memset(&d, 0, sizeof d);
        d.begin = netTime(2026, 3, 5, 11, 0, 0);
        // Half an hour is long enough for the first progress status to come while much of the
        // download is still ahead.
        d.end = netTime(2026, 3, 5, 11, 30, 0);
        qstrncpy(d.fileName, (dir.path() + "/long.rf").toUtf8().constData(), sizeof d.fileName);
        d.statusCallback = &DownloadLog::onStatus;
        d.context = &log;
        KXNetHandle h = KXNetStartDownloadByTime(m_connection, &d);
        QVERIFY(QTest::qWaitFor([&] { return log.has(KXNET_DOWNLOAD_PERCENT); }, 3000));
        KXNetStopDownloadFile(&h);
        // Set only after the stop has returned, so statuses sent during the stop do not count as
        // late.
        log.stopReturned = true;
        QTest::qWait(300);
        QCOMPARE(log.late.load(), 0);
        // No final status may have come, which shows that the stop cut the download short and did
        // not wait for it to finish.
        QVERIFY(!log.has(KXNET_DOWNLOAD_OK));
    }
};

KX_TEST(TstKxnetRecords)
#include "tst_kxnet_records.moc"
