/*
 * Records two short clips through a live player, then plays those files back and checks the played
 * time the player reports against the frame times written. Frames lie 40 ms apart from kStartMs,
 * while the player's times are in microseconds, so expected values are milliseconds times 1000.
 * The recordings are made once before the tests and shared by them; each test opens its own
 * players on them and destroys these at its end. Progress is observed by polling the played time
 * or by counting message codes collected through a callback. The reverse test needs no file and
 * feeds its frames directly.
 */
#include "kx_test.h"

#include "kxplay_test_util.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

#include <mutex>

using namespace kxplaytest;

// Playing record files: pacing, speed, pause, seeking, the end of a list and synchronous groups.
class TstKxplayPlayback : public QObject {
    Q_OBJECT
private:
    // Removes the recordings when the test object goes, so they last for all the tests.
    QTemporaryDir m_dir;
    QString m_fileA, m_fileB;  // 4 s each; B starts 10 s after A ends

    // Codes received by onMessage. The mutex lets a test poll count() while the callback appends,
    // whichever thread it runs on. The object must outlive the player it is registered with.
    struct Messages {
        std::mutex mutex;
        std::vector<int> codes;
        int count(int code)
        {
            std::lock_guard<std::mutex> lock(mutex);
            return int(std::count(codes.begin(), codes.end(), code));
        }
    };
    static void onMessage(int code, void *ctx)
    {
        auto *m = static_cast<Messages *>(ctx);
        std::lock_guard<std::mutex> lock(m->mutex);
        m->codes.push_back(code);
    }

    // Makes a record file by playing a clip live with local recording on. Recording starts before
    // the first frame is fed, and after a failure the remaining steps are skipped but the player
    // is still destroyed. Needs at least one frame.
    static bool writeFile(const QString &file, int64_t startMs, size_t frames)
    {
        auto c = clip(QStringLiteral("PLAYBACK"));
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlaySetCushionRange(player, 1, 1000);
        // Kept in a named variable because param.fileName only points into it.
        const QByteArray name = file.toUtf8();
        KXPlayLocalRecordParam param{};
        param.fileName = name.constData();
        bool ok =
            c && KXPlayStartlocalrecordFileEx(player, &param) == KXPLAY_OK && KXPlayStartPlay(player) == 0;
        for (size_t i = 0; ok && i < frames; ++i)
            ok = feed(player, frameAt(*c, i, startMs)) == KXPLAY_OK;
        // Time of the last frame: 100 frames end at startMs + 99 * 40 = startMs + 3960 ms.
        // Recording is stopped only after this frame has been played.
        const uint64_t last = uint64_t(startMs + int64_t(frames - 1) * 40) * 1000;
        ok = ok && waitUntilPlayed(player, last);
        ok = ok && KXPlayStoplocalrecord(player, nullptr, nullptr) == KXPLAY_OK;
        KXPlayDestroyPlayInstance(player);
        return ok;
    }

    // Opens the files as one list, in the order given. The caller owns the returned handle; null
    // means the list did not open, and the player is already destroyed then.
    static KXPlayHandle openList(const std::vector<QString> &files)
    {
        std::vector<KXPlayFileEntry> entries(files.size());
        std::memset(entries.data(), 0, entries.size() * sizeof(KXPlayFileEntry));
        // The entries were zeroed and the last byte is never written, so each path stays
        // terminated; a longer path would be cut.
        for (size_t i = 0; i < files.size(); ++i)
            std::strncpy(entries[i].path, files[i].toUtf8().constData(), sizeof entries[i].path - 1);
        KXPlayFileList list{};
        list.entries = entries.data();
        list.count = int32_t(entries.size());
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        if (KXPlayNewOpenPlayFileListExV1(player, &list) != KXPLAY_OK) {
            KXPlayDestroyPlayInstance(player);
            return nullptr;
        }
        return player;
    }

private slots:
    void initTestCase()
    {
        m_fileA = m_dir.filePath(QStringLiteral("a.rf"));
        m_fileB = m_dir.filePath(QStringLiteral("b.lf"));
        QVERIFY(writeFile(m_fileA, kStartMs, 100));
        QVERIFY(writeFile(m_fileB, kStartMs + 14000, 100));
    }

    void listPlaysToItsEnd()
    {
        Messages messages;
        KXPlayHandle player = openList({m_fileA, m_fileB});
        QVERIFY(player);
        uint64_t begin = 0, end = 0;
        QCOMPARE(KXPlayGetPlayFileTimeRange(player, &begin, &end), KXPLAY_OK);
        QCOMPARE(begin, uint64_t(kStartMs) * 1000);
        // The range spans the gap too: B begins at 14000 ms and its last frame is 3960 ms later,
        // at 17960 ms.
        QCOMPARE(end, uint64_t(kStartMs + 14000 + 99 * 40) * 1000);
        KXPlaySetCallbackMessageEx(player, &TstKxplayPlayback::onMessage, &messages);
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_FAST16, 0), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        // The gap between the files is skipped, not waited out.
        QVERIFY(QTest::qWaitFor([&] { return messages.count(KXPLAY_MSG_FILE_END) == 1; }, 5000));
        // After the end the played time stays at the last frame of the last file.
        QCOMPARE(KXPlayGetPlayedTime(player), end);
        // One such message for the whole list, not one per file or frame.
        QCOMPARE(messages.count(KXPLAY_MSG_NORMAL_FRAME), 1);
        KXPlayDestroyPlayInstance(player);
    }

    void pacedBySpeed()
    {
        KXPlayHandle player = openList({m_fileA});
        QVERIFY(player);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        // The played time is 0 until a first frame has been played, so timing starts only then.
        QVERIFY(QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) != 0; }, 3000));
        QElapsedTimer timer;
        timer.start();
        const uint64_t t0 = KXPlayGetPlayedTime(player);
        // 400000 us are ten frames. The check below allows 100 ms less than real time, since t0
        // may be read late in a frame's turn.
        QVERIFY(QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) >= t0 + 400000; }, 3000));
        // At normal speed 0.4 s of video take about 0.4 s.
        QVERIFY2(timer.elapsed() >= 300, qPrintable(QString::number(timer.elapsed())));

        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_PAUSE, 0), KXPLAY_OK);
        const uint64_t paused = KXPlayGetPlayedTime(player);
        QTest::qWait(200);
        QVERIFY(KXPlayGetPlayedTime(player) <= paused + 40000);  // at most the frame under way
        // Read again after the wait, as a frame under way may have moved the time past `paused`.
        // The single step must then land exactly one frame later.
        const uint64_t held = KXPlayGetPlayedTime(player);
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_SINGLE_FRAME, 0), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) == held + 40000; }, 3000));
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_NORMAL, 0), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) > held + 200000; }, 3000));
        KXPlayDestroyPlayInstance(player);
    }

    void seeks_data()
    {
        QTest::addColumn<qint64>("targetMs");
        QTest::addColumn<qint64>("expectedMs");
        QTest::addColumn<int>("answer");
        const qint64 t0 = kStartMs;
        // 2500 is no multiple of 40, so the next frame is number 63, at 2520 ms. In the second
        // file 15020 is 1020 ms after its start, which leads to frame 26, at 14000 + 1040.
        QTest::newRow("inside first file") << t0 + 2500 << t0 + 2520 << 0;
        QTest::newRow("on a frame") << t0 + 3000 << t0 + 3000 << 0;
        QTest::newRow("inside second file") << t0 + 15020 << t0 + 15040 << 0;
        QTest::newRow("in the gap") << t0 + 8000 << t0 + 14000 << 0;
        // The expected time is unused here, because a refused seek has no position to check.
        QTest::newRow("beyond the end") << t0 + 60000 << qint64(0) << -1;
    }
    void seeks()
    {
        QFETCH(qint64, targetMs);
        QFETCH(qint64, expectedMs);
        QFETCH(int, answer);
        KXPlayHandle player = openList({m_fileA, m_fileB});
        QVERIFY(player);
        // Paused before starting, so that playing on cannot carry the time past the frame the seek
        // lands on.
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_PAUSE, 0), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        QCOMPARE(KXPlaySetCurPlayedTimeEX(player, uint64_t(targetMs) * 1000), answer);
        if (answer == 0) {
            // Paused: the seek shows the first frame at or after the target, and stays there.
            QVERIFY2(QTest::qWaitFor(
                         [&] { return KXPlayGetPlayedTime(player) == uint64_t(expectedMs) * 1000; }, 3000),
                     qPrintable(QString::number(qint64(KXPlayGetPlayedTime(player) / 1000) - kStartMs)));
        }
        KXPlayDestroyPlayInstance(player);
    }

    void seekByKeyFrame()
    {
        KXPlayHandle player = openList({m_fileA, m_fileB});
        QVERIFY(player);
        KXPlaySetPlayMode(player, KXPLAY_MODE_PAUSE, 0);
        KXPlayStartPlay(player);
        // File and key frame both count from 0: key frame 2 of the second file is at 14000 + 2 *
        // 1000 ms.
        QCOMPARE(KXPlaySeekByKeyFrameIndex(player, 1, 2, 0), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor(
            [&] { return KXPlayGetPlayedTime(player) == uint64_t(kStartMs + 16000) * 1000; }, 3000));
        // A step after the seek goes to the very next frame, not to the next key frame.
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_SINGLE_FRAME, 0), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor(
            [&] { return KXPlayGetPlayedTime(player) == uint64_t(kStartMs + 16040) * 1000; }, 3000));
        // Four seconds hold key frames 0 to 3, so 4 is out of range, as is file 2 in a list of
        // two.
        QCOMPARE(KXPlaySeekByKeyFrameIndex(player, 0, 4, 0), KXPLAY_ERR_FAIL);
        QCOMPARE(KXPlaySeekByKeyFrameIndex(player, 2, 0, 0), KXPLAY_ERR_FAIL);
        KXPlayDestroyPlayInstance(player);
    }

    // A remote playback reverses on its own by walking back over the key frames it has shown.
    void remoteReverseWalksBackKeyFrames()
    {
        auto c = clip(QStringLiteral("REVERSE"));
        QVERIFY(c);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_REMOTE);
        KXPlaySetCushionRange(player, 1, 200);
        for (size_t i = 0; i < 100; ++i)
            QCOMPARE(feed(player, frameAt(*c, i)), KXPLAY_OK);
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_FAST16, 0), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        const uint64_t last = uint64_t(kStartMs + 99 * 40) * 1000;
        // Reversing must wait for the last frame, since only key frames already shown can be
        // walked back over.
        QVERIFY(waitUntilPlayed(player, last));
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_REVERSE, 0), KXPLAY_OK);
        std::vector<uint64_t> seen;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const uint64_t t = KXPlayGetPlayedTime(player);
                // Stores a time only when it changes. The first entry may be the last frame, at
                // 3960 ms, which is no key frame, so the checks below start at the second. Polling
                // may miss a step, and they allow for that.
                if (seen.empty() || seen.back() != t)
                    seen.push_back(t);
                return t == uint64_t(kStartMs) * 1000;
            },
            5000));
        // Every step goes back, and only whole key frames (one per second) are shown.
        for (size_t i = 1; i < seen.size(); ++i) {
            QVERIFY(seen[i] < seen[i - 1]);
            QCOMPARE((seen[i] / 1000 - uint64_t(kStartMs)) % 1000, uint64_t(0));
        }
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_FORWARD, 0), KXPLAY_OK);
        KXPlayDestroyPlayInstance(player);
    }

    void synchronousGroup()
    {
        Messages groupMessages;
        KXPlayHandle a = openList({m_fileA});
        // Both members play the same file, so their played times can be compared directly.
        KXPlayHandle b = openList({m_fileA});
        KXPlayHandle group = KXPlayCreatePlayInstance(KXPLAY_KIND_SYNC);
        QVERIFY(a && b && group);
        QCOMPARE(KXPlayAddSyncPlayInstance(group, a), KXPLAY_OK);
        QCOMPARE(KXPlayAddSyncPlayInstance(group, b), KXPLAY_OK);
        QCOMPARE(KXPlayAddSyncPlayInstance(group, a), KXPLAY_ERR_FAIL);  // already a member
        QCOMPARE(KXPlayAddSyncPlayInstance(group, group), KXPLAY_ERR_FAIL);
        KXPlaySetCallbackMessageEx(group, &TstKxplayPlayback::onMessage, &groupMessages);
        QCOMPARE(KXPlayStartPlay(group), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return KXPlayGetPlayedTime(a) >= uint64_t(kStartMs + 1000) * 1000; },
                                5000));
        // The members run on one clock: they stay within a few frames of each other.
        const int64_t apart = int64_t(KXPlayGetPlayedTime(a)) - int64_t(KXPlayGetPlayedTime(b));
        // 200000 us are five frames. The times are made signed before subtracting, because either
        // member may be ahead.
        QVERIFY2(std::abs(apart) <= 200000, qPrintable(QString::number(apart)));
        QCOMPARE(KXPlaySetPlayMode(group, KXPLAY_MODE_FAST8, 0), KXPLAY_OK);
        // The group reports the end once, though two members reach it.
        QVERIFY(QTest::qWaitFor([&] { return groupMessages.count(KXPLAY_MSG_FILE_END) == 1; }, 5000));
        QCOMPARE(KXPlayGetPlayedTime(group), uint64_t(kStartMs + 99 * 40) * 1000);
        // A seek after the end sets the group playing again, so the end is reported a second time.
        QCOMPARE(KXPlaySetCurPlayedTimeEX(group, uint64_t(kStartMs + 1000) * 1000), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return groupMessages.count(KXPLAY_MSG_FILE_END) == 2; }, 5000));
        QCOMPARE(KXPlayStopPlay(group), KXPLAY_OK);
        QCOMPARE(KXPlayDelSyncPlayInstance(group, a), KXPLAY_OK);
        QCOMPARE(KXPlayDelSyncPlayInstance(group, a), KXPLAY_ERR_FAIL);
        // b is still a member here. Destroying the group leaves the members to their owner, who
        // destroys them afterwards.
        KXPlayDestroyPlayInstance(group);
        KXPlayDestroyPlayInstance(a);
        KXPlayDestroyPlayInstance(b);
    }
};

KX_TEST(TstKxplayPlayback)
#include "tst_kxplay_playback.moc"
