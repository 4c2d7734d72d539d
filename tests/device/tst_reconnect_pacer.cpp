#include "kx_test.h"

#include "device/reconnect_pacer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <vector>

// The one queue of the device items' connection retries: due order, a retry at most once per
// owner, none for an owner gone, and a turn of the event loop never spent on retries for long.
class TstReconnectPacer : public QObject {
    Q_OBJECT
private slots:
    void retriesRunInTheOrderTheyFallDue()
    {
        ReconnectPacer *pacer = ReconnectPacer::instance();
        QVERIFY(pacer);
        QObject a, b, c;
        QStringList ran;
        pacer->schedule(&a, 60, [&] { ran << "a"; });
        pacer->schedule(&b, 0, [&] { ran << "b"; });
        pacer->schedule(&c, 30, [&] { ran << "c"; });
        // An owner already waiting keeps its time and its retry.
        pacer->schedule(&b, 90, [&] { ran << "b again"; });
        QVERIFY(pacer->scheduled(&b));
        QVERIFY(QTest::qWaitFor([&] { return ran.size() == 3; }, 5000));
        QCOMPARE(ran, (QStringList{"b", "c", "a"}));
        QCOMPARE(pacer->pending(), 0);
        QCOMPARE(pacer->remainingMs(&a), qint64(-1));
    }

    void cancelledOrDeletedOwnersGetNoRetry()
    {
        ReconnectPacer *pacer = ReconnectPacer::instance();
        QObject kept;
        auto gone = std::make_unique<QObject>();
        auto cancelled = std::make_unique<QObject>();
        int keptRuns = 0;
        int otherRuns = 0;
        pacer->schedule(gone.get(), 10, [&] { ++otherRuns; });
        pacer->schedule(cancelled.get(), 10, [&] { ++otherRuns; });
        pacer->schedule(&kept, 40, [&] { ++keptRuns; });
        pacer->cancel(cancelled.get());
        QVERIFY(!pacer->scheduled(cancelled.get()));
        gone.reset();
        QVERIFY(QTest::qWaitFor([&] { return keptRuns == 1; }, 5000));
        QTest::qWait(20);
        QCOMPARE(otherRuns, 0);
        QCOMPARE(pacer->pending(), 0);
    }

    // A new object at the address of one deleted while it waited is scheduled as any other.
    void anOwnerAtAGoneOwnersAddressIsScheduled()
    {
        ReconnectPacer *pacer = ReconnectPacer::instance();
        int runs = 0;
        QObject *first = new QObject;
        pacer->schedule(first, 100000, [&] { runs += 100; });
        delete first;
        // Whatever the allocator hands out next, scheduling it must not be refused for the dead entry.
        std::vector<std::unique_ptr<QObject>> objects;
        QObject *same = nullptr;
        for (int i = 0; i < 64 && !same; ++i) {
            objects.push_back(std::make_unique<QObject>());
            if (objects.back().get() == first)
                same = objects.back().get();
        }
        if (!same)
            QSKIP("the allocator gave no object the freed address");
        pacer->schedule(same, 0, [&] { ++runs; });
        QVERIFY(QTest::qWaitFor([&] { return runs > 0; }, 5000));
        QCOMPARE(runs, 1);
        QCOMPARE(pacer->pending(), 0);
    }

    // Retries that fall due together (every device of a site lost at once) are run a slice at a
    // time: what waits in the event loop meanwhile gets its turn between the slices.
    void retriesDueTogetherLeaveTurnsBetween()
    {
        ReconnectPacer *pacer = ReconnectPacer::instance();
        constexpr int kOwners = 40;
        std::vector<std::unique_ptr<QObject>> owners;
        int ran = 0;
        int ranWhenOtherWorkCame = -1;
        bool otherWorkQueued = false;
        for (int i = 0; i < kOwners; ++i) {
            owners.push_back(std::make_unique<QObject>());
            pacer->schedule(owners.back().get(), 0, [&] {
                if (!otherWorkQueued) {
                    otherWorkQueued = true;
                    QTimer::singleShot(0, this, [&] { ranWhenOtherWorkCame = ran; });
                }
                QElapsedTimer busy;
                busy.start();
                while (busy.elapsed() < 2) {
                }
                ++ran;
            });
        }
        QVERIFY(QTest::qWaitFor([&] { return ran == kOwners; }, 10000));
        QVERIFY(ranWhenOtherWorkCame > 0);
        QVERIFY2(ranWhenOtherWorkCame < kOwners, "every retry ran in one turn");
    }
};

KX_TEST(TstReconnectPacer)
#include "tst_reconnect_pacer.moc"
