#include "kx_test.h"

#include "device/picture_pacer.h"

// The spacing of the pictures a live stream hands to a configuration page: counted from the
// stream's start, more than 200 ms between two that go on, each stream on its own.
class TstPicturePacer : public QObject {
    Q_OBJECT
private slots:
    void picturesGoOnAtMostEvery200Ms_data()
    {
        QTest::addColumn<int>("everyMs");
        QTest::addColumn<QList<int>>("passedAt");
        // Pictures arriving every 100 ms from the start: the one at 300 ms, then every third.
        QTest::newRow("every 100 ms") << 100 << QList<int>{300, 600, 900};
        // Exactly 200 ms is not more than 200 ms.
        QTest::newRow("every 200 ms") << 200 << QList<int>{400, 800};
        QTest::newRow("every 250 ms") << 250 << QList<int>{250, 500, 750, 1000};
        QTest::newRow("every 40 ms") << 40 << QList<int>{240, 480, 720, 960};
    }
    void picturesGoOnAtMostEvery200Ms()
    {
        QFETCH(int, everyMs);
        QFETCH(QList<int>, passedAt);
        PicturePacer pacer;
        const qint64 start = 5000;
        pacer.begin(7, start);
        QList<int> passed;
        for (int t = everyMs; t <= 1000; t += everyMs)
            if (pacer.pass(7, start + t))
                passed << t;
        QCOMPARE(passed, passedAt);
    }

    void streamsAreSpacedEachOnItsOwn()
    {
        PicturePacer pacer;
        pacer.begin(1, 0);
        pacer.begin(2, 150);
        QVERIFY(pacer.pass(1, 201));
        // The second stream's start is its own: 201 ms is only 51 ms after it.
        QVERIFY(!pacer.pass(2, 201));
        QVERIFY(pacer.pass(2, 351));
        QVERIFY(!pacer.pass(1, 351));
        // A stream that ended and comes back under the same number starts afresh.
        pacer.end(1);
        QVERIFY(pacer.pass(1, 360));
    }
};

KX_TEST(TstPicturePacer)
#include "tst_picture_pacer.moc"
