#include "kx_test.h"

#include "kxplay_test_util.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>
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
        std::vector<std::unique_ptr<Stream>> streams;
        for (int i = 0; i < kStreams; ++i) {
            auto s = std::make_unique<Stream>();
            s->player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
            QVERIFY(s->player);
            KXPlaySetCushionRange(s->player, 1, 200);
            KXPlayRegisterManyCallbacks(s->player, s.get(), &TstKxplayPool::onDecoded, nullptr, nullptr);
            QCOMPARE(KXPlayStartPlay(s->player), KXPLAY_OK);
            streams.push_back(std::move(s));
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
