/*
 * Runs jobs through kxDiskWorkThreadWrap and checks their order, repetition, restart and teardown.
 * The tests call startWork first, then let jobs write to locals of the test, and end the thread
 * with stopWorkSig or by destroying the wrap. What the jobs left behind is compared only once the
 * thread has ended.
 */
#include "kx_test.h"

#include "localrecord/kx_disk_work_thread_wrap.h"

#include <QAtomicInt>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>

class TstDiskWorkThread : public QObject {
    Q_OBJECT

private slots:
    void postedJobsRunInOrderThenStop()
    {
        kxDiskWorkThreadWrap wrap;
        wrap.startWork(0, threadCallback(), false);
        QMutex mutex;
        QList<int> order;
        QThread *jobThread = nullptr;
        for (int i = 0; i < 5; ++i) {
            wrap.postWork([&, i] {
                QMutexLocker lock(&mutex);
                order << i;
                jobThread = QThread::currentThread();
            });
        }
        // A default-constructed callback behind the five real jobs must not keep the stop from
        // being reached.
        wrap.postWork(threadCallback());
        emit wrap.stopWorkSig();
        // Once the thread has ended no job can touch order or jobThread, so the checks below read
        // them without the mutex.
        QVERIFY(QTest::qWaitFor([&] { return !wrap.thread()->isRunning(); }, 10000));
        QCOMPARE(order, QList<int>({0, 1, 2, 3, 4}));
        QVERIFY(jobThread && jobThread != QThread::currentThread());
    }

    void repeatingJobRunsAtStartAndOnTicks()
    {
        kxDiskWorkThreadWrap wrap;
        QAtomicInt runs;
        wrap.startWork(
            20, [&runs] { runs.ref(); }, true);
        QVERIFY(QTest::qWaitFor([&] { return runs.loadAcquire() >= 3; }, 10000));
        emit wrap.stopWorkSig();
        QVERIFY(QTest::qWaitFor([&] { return !wrap.thread()->isRunning(); }, 10000));
        const int stopped = runs.loadAcquire();
        // The wait is three times the 20 given to startWork, so a tick that outlived the stop
        // would raise the count.
        QTest::qWait(60);
        QCOMPARE(runs.loadAcquire(), stopped);
    }

    void stoppedThreadStartsAgain()
    {
        kxDiskWorkThreadWrap wrap;
        for (int round = 0; round < 2; ++round) {
            wrap.startWork(0, threadCallback(), false);
            QAtomicInt ran;
            wrap.postWork([&ran] { ran.ref(); });
            emit wrap.stopWorkSig();
            QVERIFY(QTest::qWaitFor([&] { return !wrap.thread()->isRunning(); }, 10000));
            QCOMPARE(ran.loadAcquire(), 1);
        }
    }

    void destroyingARunningPairStopsIt()
    {
        // The counter sits outside the inner block so that it outlives the wrap and can be read
        // after the destruction.
        QAtomicInt runs;
        {
            kxDiskWorkThreadWrap wrap;
            wrap.startWork(
                10, [&runs] { runs.ref(); }, true);
            QVERIFY(QTest::qWaitFor([&] { return runs.loadAcquire() >= 1; }, 10000));
        }
        const int after = runs.loadAcquire();
        QTest::qWait(40);
        QCOMPARE(runs.loadAcquire(), after);
    }
};

KX_TEST(TstDiskWorkThread)
#include "tst_disk_work_thread.moc"
