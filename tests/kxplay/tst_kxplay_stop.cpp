/*
 * Checks that stopping or destroying a player, or ending a talk, silences its callbacks, and that
 * a stop from inside a callback is refused. Callbacks report to a Watch passed through their
 * context pointer, and the test body sets `stopped` only once the stopping call has returned, so a
 * hit that sees the flag is late. The first test keeps a second thread feeding frames across that
 * call, which is why the flag and counters are atomic. Contexts live on the test's stack, so the
 * instance is destroyed before they go out of scope.
 */
#include "kx_test.h"

#include "kxplay_test_util.h"

#include <QWidget>

#include <atomic>
#include <thread>

using namespace kxplaytest;

// Stopping or destroying is synchronous: once the call returns, no callback of the instance
// runs, even while another thread keeps feeding frames.
class TstKxplayStop : public QObject {
    Q_OBJECT
private:
    struct Watch {
        std::atomic<bool> stopped{false};
        std::atomic<int> calls{0};
        std::atomic<int> late{0};
        void hit()
        {
            // Counted before the flag is read, so `calls` includes late hits. A callback that runs
            // while the stopping call is still in progress finds `stopped` false and is not held
            // against it.
            ++calls;
            if (stopped)
                ++late;
        }
    };

    static void onMessage(int, void *ctx) { static_cast<Watch *>(ctx)->hit(); }
    static void onDraw(KXPlayHandle player, void *ctx)
    {
        static_cast<Watch *>(ctx)->hit();
        const KXPlayRectF r{0.1f, 0.1f, 0.2f, 0.2f};
        // Enters the library again on the same handle, so the stop also has to cope with a
        // callback that is itself inside an API call.
        KXPlayDrawRect(player, &r, 1);
    }
    static void onDecoded(const KXPlayDecodedFrame *, void *ctx) { static_cast<Watch *>(ctx)->hit(); }
    static void onInfo(int, int, int, int, void *ctx) { static_cast<Watch *>(ctx)->hit(); }
    static void onPicture(const unsigned char *, int, int64_t, void *ctx)
    {
        static_cast<Watch *>(ctx)->hit();
    }

private slots:
    void noCallbackAfterReturn_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<bool>("window");
        QTest::newRow("stop") << false << false;
        QTest::newRow("stop with window") << false << true;
        QTest::newRow("destroy") << true << false;
        QTest::newRow("destroy with window") << true << true;
    }
    void noCallbackAfterReturn()
    {
        QFETCH(bool, destroy);
        QFETCH(bool, window);
        auto c = clip(QStringLiteral("STOP"));
        QVERIFY(c);
        QWidget pane;
        pane.resize(160, 120);
        if (window) {
            pane.show();
            QVERIFY(QTest::qWaitForWindowExposed(&pane));
        }
        Watch watch;
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        QVERIFY(player);
        if (window)
            KXPlaySetPlayWnd(player, pane.winId());
        KXPlaySetCallbackMessageEx(player, &TstKxplayStop::onMessage, &watch);
        KXPlayRegisterSdkwrapperDrawCallback(player, &TstKxplayStop::onDraw, &watch);
        KXPlayRegisterManyCallbacks(player, &watch, &TstKxplayStop::onDecoded, &TstKxplayStop::onInfo,
                                    nullptr);
        KXPlayPictureParam pic{};
        pic.callback = &TstKxplayStop::onPicture;
        pic.context = &watch;
        KXPlayRegisterPictureCallback(player, &pic);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);

        std::atomic<bool> feeding{true};
        std::atomic<int> fed{0};
        std::thread feeder([&] {
            for (size_t i = 0; feeding; ++i) {
                const int rc = feed(player, frameAt(*c, i));
                if (rc == KXPLAY_OK)
                    ++fed;
                else if (rc == KXPLAY_E_OUTOFMEMORY)
                    std::this_thread::yield();
                else if (rc == KXPLAY_ERR_FAIL && destroy)
                    std::this_thread::yield();  // the handle is gone: refused, never a crash
            }
        });
        // More than 50 hits, summed over all the registered callbacks, show that they are really
        // running when the stop arrives; without this a silent player would pass.
        QVERIFY(QTest::qWaitFor([&] { return watch.calls > 50; }, 10000));
        if (destroy)
            QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
        else
            QCOMPARE(KXPlayStopPlay(player), KXPLAY_OK);
        watch.stopped = true;
        // With 60 frames accepted so far, the wait below ends at 161, or after 300 ms. Either
        // outcome is accepted, since a stopped or destroyed player may refuse frames.
        const int fedAtStop = fed;
        // Frames keep coming for a while; none may reach a callback.
        const bool fedMore = QTest::qWaitFor([&] { return fed > fedAtStop + 100; }, 300);
        Q_UNUSED(fedMore);
        // Gives a callback still under way on another thread time to show up as late.
        QTest::qWait(100);
        // The feeder uses the clip, the counters and this flag by reference, so it must be joined
        // before they go out of scope.
        feeding = false;
        feeder.join();
        QCOMPARE(watch.late.load(), 0);
        if (destroy) {
            // The old handle value is used on purpose: after destruction, calls on it must return
            // an error.
            QCOMPARE(KXPlayStopPlay(player), KXPLAY_ERR_FAIL);
            QCOMPARE(feed(player, frameAt(*c, 0)), KXPLAY_ERR_FAIL);
        } else {
            QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
        }
    }

    // A callback that tries to stop its own instance is refused instead of deadlocking.
    void stopInsideCallbackRefused()
    {
        auto c = clip(QStringLiteral("SELF"));
        QVERIFY(c);
        struct Ctx {
            KXPlayHandle player = nullptr;
            // 1 means the callback has not answered yet; the wait below ends when the result of
            // the stop replaces it.
            std::atomic<int> answer{1};
        } ctx;
        ctx.player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        auto onMsg = [](int, void *p) {
            auto *x = static_cast<Ctx *>(p);
            x->answer = KXPlayStopPlay(x->player);
        };
        KXPlaySetCallbackMessageEx(ctx.player, onMsg, &ctx);
        KXPlayStartPlay(ctx.player);
        QCOMPARE(feed(ctx.player, frameAt(*c, 0)), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return ctx.answer != 1; }, 5000));
        QCOMPARE(ctx.answer.load(), KXPLAY_ERR_FAIL);
        QCOMPARE(KXPlayDestroyPlayInstance(ctx.player), KXPLAY_OK);
    }

    void talkStopsItsCallbacks()
    {
        struct Ctx {
            Watch watch;
            std::atomic<int> lastLength{0};
        } ctx;
        KXPlayHandle talk = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
        auto onAudio = [](int length, const unsigned char *, void *p) {
            auto *x = static_cast<Ctx *>(p);
            // Stored before the hit is counted, so once the test sees two calls a length is
            // already there.
            x->lastLength = length;
            x->watch.hit();
        };
        QCOMPARE(KXPlayRegisterSetDualCallback(talk, onAudio, &ctx), KXPLAY_OK);
        const KXPlayTalkAudioFormat format{8000, 16, 1, 1, 0};
        QCOMPARE(KXPlayStartDualTalk(talk, &format), KXPLAY_OK);
        // A second start is refused while the talk runs, and the first must carry on delivering
        // audio.
        QCOMPARE(KXPlayStartDualTalk(talk, &format), KXPLAY_ERR_FAIL);
        QVERIFY(QTest::qWaitFor([&] { return ctx.watch.calls >= 2; }, 3000));
        // 8000 samples a second for 0.04 s is 320 samples, at one byte each; 16-bit samples would
        // give 640.
        QCOMPARE(ctx.lastLength.load(), 320);  // 40 ms of 8 kHz G.711
        QCOMPARE(KXPlayStopDualTalk(talk), KXPLAY_OK);
        ctx.watch.stopped = true;
        // Three 40 ms periods, long enough for a talk still running to deliver again.
        QTest::qWait(120);
        QCOMPARE(ctx.watch.late.load(), 0);
        QCOMPARE(KXPlayDestroyPlayInstance(talk), KXPLAY_OK);
    }
};

KX_TEST(TstKxplayStop)
#include "tst_kxplay_stop.moc"
