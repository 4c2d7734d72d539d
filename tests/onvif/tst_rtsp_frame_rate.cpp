#include "kx_test.h"

#include "rtsp_units.h"

#include <random>

// The frame rate our RTSP reader gives a stream: taken from the pictures' times over a window, so
// that a camera whose clock or network makes the spacing uneven still reads at its own rate.
class TstRtspFrameRate : public QObject {
    Q_OBJECT
private slots:
    // Pictures missing from the stream (the camera dropped them, or its sending stalled and its
    // schedule moved on) leave gaps in the times; the rate stays the stream's own. On a busy machine
    // the simulated camera's stalls moved its 10 fps stream's times by 0.2 to 1.7 s, and the window's
    // span alone read it as 6 to 9 fps.
    void rateFromWindow_data()
    {
        QTest::addColumn<double>("fps");
        QTest::addColumn<double>("jitterMs");  // uniform, either side of each picture's time
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("reordered");  // B frames: every pair of pictures swapped
        QTest::addColumn<int>("gapEvery");    // after every so many pictures (0: never) the times
        QTest::addColumn<double>("gapMs");    // move on by this much more than one interval
        QTest::addColumn<int>("expected");
        QTest::newRow("25 fps, exact") << 25.0 << 0.0 << 100 << false << 0 << 0.0 << 25;
        // Spacings from 10 to 60 ms: one interval alone would read anything from 16 to 100.
        QTest::newRow("25 fps, 12 ms jitter") << 25.0 << 12.0 << 200 << false << 0 << 0.0 << 25;
        QTest::newRow("10 fps, 20 ms jitter") << 10.0 << 20.0 << 60 << false << 0 << 0.0 << 10;
        QTest::newRow("NTSC 29.97 fps") << 30000.0 / 1001.0 << 5.0 << 200 << false << 0 << 0.0 << 30;
        QTest::newRow("30 fps, B frames") << 30.0 << 3.0 << 120 << true << 0 << 0.0 << 30;
        QTest::newRow("1 fps") << 1.0 << 30.0 << 12 << false << 0 << 0.0 << 1;
        // Too few pictures to tell: the rate given meanwhile.
        QTest::newRow("four pictures") << 25.0 << 0.0 << 4 << false << 0 << 0.0 << 7;
        QTest::newRow("10 fps, a picture missing in 10") << 10.0 << 0.0 << 60 << false << 10 << 100.0 << 10;
        QTest::newRow("10 fps, stalls of 190 ms") << 10.0 << 2.0 << 60 << false << 7 << 190.0 << 10;
        QTest::newRow("10 fps, a stall of 1.2 s") << 10.0 << 0.0 << 40 << false << 25 << 1200.0 << 10;
        QTest::newRow("25 fps, 5 ms jitter, 3 missing") << 25.0 << 5.0 << 100 << false << 16 << 120.0 << 25;
        QTest::newRow("30 fps, gaps of 80 ms") << 30.0 << 1.0 << 90 << false << 9 << 80.0 << 30;
    }
    void rateFromWindow()
    {
        QFETCH(double, fps);
        QFETCH(double, jitterMs);
        QFETCH(int, pictures);
        QFETCH(bool, reordered);
        QFETCH(int, gapEvery);
        QFETCH(double, gapMs);
        QFETCH(int, expected);
        std::mt19937 random(42);
        std::uniform_real_distribution<double> jitter(-jitterMs / 1000.0, jitterMs / 1000.0);
        kxonvif::FrameRateWindow window;
        std::vector<double> times;
        double moved = 0;
        for (int i = 0; i < pictures; ++i) {
            if (gapEvery > 0 && i > 0 && i % gapEvery == 0)
                moved += gapMs / 1000.0;
            times.push_back(1000.0 + i / fps + moved + jitter(random));
        }
        if (reordered)
            for (size_t i = 0; i + 1 < times.size(); i += 2)
                std::swap(times[i], times[i + 1]);
        int rate = 7;
        for (double t : times) {
            window.add(t);
            rate = window.rate(7);
        }
        QCOMPARE(rate, expected);
    }

    // A camera that restarts its clock (or a time stamp that wraps) starts the window afresh: the
    // rate is the new stream's, not a mix spanning the jump.
    void clockRestartStartsAfresh()
    {
        kxonvif::FrameRateWindow window;
        for (int i = 0; i < 40; ++i)
            window.add(5000.0 + i / 25.0);
        QCOMPARE(window.rate(0), 25);
        for (int i = 0; i < 3; ++i)
            window.add(2.0 + i / 10.0);
        QCOMPARE(window.rate(0), 0);  // too few since the restart
        for (int i = 3; i < 20; ++i)
            window.add(2.0 + i / 10.0);
        QCOMPARE(window.rate(0), 10);
    }
};

KX_TEST(TstRtspFrameRate)
#include "tst_rtsp_frame_rate.moc"
