#include "kx_test.h"

#include "decode_pool.h"
#include "kxplay_test_util.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

using namespace kxplaytest;

// While many live streams play, a few shared player threads decode them: every stream's
// pictures are still decoded, each stream's in the order fed, and streams started while few
// played move onto the shared threads.
class TstKxplayPool : public QObject {
    Q_OBJECT
private:
    struct Stream {
        KXPlayHandle player = nullptr;
        std::atomic<int> decoded{0};
        std::atomic<int64_t> lastUs{-1};
        std::atomic<int> outOfOrder{0};
        int holdMs = 0;    // the callback keeps the player thread this long per picture
        int started = -1;  // what starting the player answered
        struct Threads {
            std::mutex mutex;
            std::set<std::thread::id> seen;  // the threads that decoded a picture
            int mostWoken = 0;               // the most pool threads woken meanwhile
        };
        std::atomic<Threads *> threads{nullptr};  // set while the decoding threads are looked at
        ~Stream()
        {
            if (player)
                KXPlayDestroyPlayInstance(player);
        }
    };

    static void onDecoded(const KXPlayDecodedFrame *frame, void *ctx)
    {
        auto *s = static_cast<Stream *>(ctx);
        if (frame->timestampUs <= s->lastUs.exchange(frame->timestampUs))
            ++s->outOfOrder;
        ++s->decoded;
        if (Stream::Threads *t = s->threads) {
            const int woken = kxplay::DecodePool::instance().activeWorkers();
            std::lock_guard<std::mutex> lock(t->mutex);
            t->seen.insert(std::this_thread::get_id());
            t->mostWoken = std::max(t->mostWoken, woken);
        }
        if (s->holdMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(s->holdMs));
    }

    // Starts `count` live streams of small pictures whose callbacks hold the player thread
    // `holdMs` per picture.
    static std::vector<std::unique_ptr<Stream>> startStreams(int count, int holdMs)
    {
        std::vector<std::unique_ptr<Stream>> streams;
        for (int i = 0; i < count; ++i) {
            auto s = std::make_unique<Stream>();
            s->holdMs = holdMs;
            s->player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
            KXPlaySetCushionRange(s->player, 1, 200);
            KXPlayRegisterManyCallbacks(s->player, s.get(), &TstKxplayPool::onDecoded, nullptr, nullptr);
            s->started = KXPlayStartPlay(s->player);
            streams.push_back(std::move(s));
        }
        return streams;
    }

    // Feeds every stream at 25 frames a second for `ms`, one frame of each stream after the
    // other, as live video comes.
    static void feedLive(const kxmedia::EncodedClip &c, std::vector<std::unique_ptr<Stream>> &streams, int ms,
                         size_t first = 0)
    {
        const auto start = std::chrono::steady_clock::now();
        for (size_t f = 0; f < size_t(ms / 40); ++f) {
            for (auto &s : streams)
                feed(s->player, frameAt(c, first + f));
            std::this_thread::sleep_until(start + std::chrono::milliseconds(40 * int(f + 1)));
            QCoreApplication::processEvents();
        }
    }

    // Threads of this process named as the player names its threads.
    static int playerThreads()
    {
        int n = 0;
        const QString dir = QStringLiteral("/proc/self/task");
        for (const QString &tid : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(dir + "/" + tid + "/comm");
            if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "kxplay")
                ++n;
        }
        return n;
    }

private slots:
    void manyStreamsShareThreadsInOrder()
    {
        constexpr int kStreams = 20, kFrames = 30;
        auto c = clip(QStringLiteral("POOL"), 160, 120);
        QVERIFY(c);
        auto streams = startStreams(kStreams, 0);
        for (auto &s : streams) {
            QVERIFY(s->player);
            QCOMPARE(s->started, KXPLAY_OK);
        }
        // Frames come in the order of live video: one of every stream, then the next.
        for (int f = 0; f < kFrames; ++f)
            for (auto &s : streams)
                QCOMPARE(feed(s->player, frameAt(*c, size_t(f))), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (auto &s : streams)
                    if (s->decoded < kFrames)
                        return false;
                return true;
            },
            10000));
        for (auto &s : streams) {
            QCOMPARE(s->decoded.load(), kFrames);
            QCOMPARE(s->outOfOrder.load(), 0);
        }
        // The threads of the streams started first end once those streams move over.
        QVERIFY2(QTest::qWaitFor([&] { return playerThreads() <= 16; }, 3000),
                 qPrintable(
                     QStringLiteral("%1 player threads for %2 streams").arg(playerThreads()).arg(kStreams)));
    }

    // The shared threads woken follow the decoding's demand: two while little is to be done
    // (each wake-up then serves more pictures), all of them while the pictures keep the threads
    // busy, here with callbacks that hold them.
    void wokenThreadsFollowDemand()
    {
        auto c = clip(QStringLiteral("POOL DEMAND"), 160, 120);
        QVERIFY(c);
        auto light = startStreams(12, 0);
        feedLive(*c, light, 1500);
        kxplay::DecodePool &pool = kxplay::DecodePool::instance();
        QCOMPARE(pool.activeWorkers(), 2);
        // Of the threads, the one idle the shortest time is woken first: the same few serve
        // every picture, not each of the pool's threads in turn.
        Stream::Threads threads;
        for (auto &s : light)
            s->threads = &threads;
        feedLive(*c, light, 1000, 1500 / 40);
        for (auto &s : light)
            s->threads = nullptr;
        size_t decodedOn;
        int mostWoken;
        {
            std::lock_guard<std::mutex> lock(threads.mutex);
            decodedOn = threads.seen.size();
            mostWoken = threads.mostWoken;
        }
        QVERIFY2(
            decodedOn <= size_t(mostWoken),
            qPrintable(QStringLiteral("%1 threads decoded, %2 woken at most").arg(decodedOn).arg(mostWoken)));
        light.clear();
        if (pool.workers() <= 2)
            QSKIP("the process may run on two cores only: the pool has no more threads to wake");
        // 12 streams at 25 pictures a second, each picture holding a thread for 20 ms: six
        // threads busy all the time.
        auto heavy = startStreams(12, 20);
        feedLive(*c, heavy, 2000);
        QVERIFY2(pool.activeWorkers() >= std::min(pool.workers(), 6),
                 qPrintable(
                     QStringLiteral("%1 of %2 threads woken").arg(pool.activeWorkers()).arg(pool.workers())));
        // Every picture is still decoded, in order.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (auto &s : heavy)
                    if (s->decoded < 2000 / 40)
                        return false;
                return true;
            },
            10000));
        for (auto &s : heavy)
            QCOMPARE(s->outOfOrder.load(), 0);
    }

    // A stream stopped while the shared threads serve it gets no callback after the stop
    // returns, and starts again on them.
    void stopWhileSharedThreadsServe()
    {
        auto c = clip(QStringLiteral("POOL STOP"), 160, 120);
        QVERIFY(c);
        std::vector<std::unique_ptr<Stream>> others;
        for (int i = 0; i < 3; ++i) {
            others.push_back(std::make_unique<Stream>());
            others.back()->player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
            QCOMPARE(KXPlayStartPlay(others.back()->player), KXPLAY_OK);
        }
        Stream s;
        s.player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlaySetCushionRange(s.player, 1, 200);
        KXPlayRegisterManyCallbacks(s.player, &s, &TstKxplayPool::onDecoded, nullptr, nullptr);
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(KXPlayStartPlay(s.player), KXPLAY_OK);
            std::atomic<bool> feeding{true};
            std::thread feeder([&] {
                for (size_t i = 0; feeding; ++i)
                    if (feed(s.player, frameAt(*c, i)) != KXPLAY_OK)
                        std::this_thread::yield();
            });
            const int before = s.decoded;
            QVERIFY(QTest::qWaitFor([&] { return s.decoded > before + 20; }, 10000));
            QCOMPARE(KXPlayStopPlay(s.player), KXPLAY_OK);
            const int atStop = s.decoded;
            QTest::qWait(50);
            feeding = false;
            feeder.join();
            QCOMPARE(s.decoded.load(), atStop);
            s.lastUs = -1;  // the next round feeds the clip from its start again
        }
    }
};

KX_TEST(TstKxplayPool)
#include "tst_kxplay_pool.moc"
