#include "kx_test.h"

#include "direct_put.h"
#include "kxplay_test_util.h"
#include "play_util.h"
#include "playview/play_surface.h"
#include "shown_picture.h"
#include "window_pixels.h"

#include <QBuffer>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QStackedWidget>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <thread>

using namespace kxplaytest;

// The player draws the decoded video into the widget whose window id it is given.
// A window only puts draw into, as a player's surface is: Qt paints nothing in it, so an
// exposure does not paint its background over the pictures put there.
class PutWindow : public QWidget {
public:
    PutWindow()
    {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent *) override {}
};

class TstKxplayRender : public QObject {
    Q_OBJECT
private:
    struct Pane {
        QWidget widget;
        KXPlayHandle player = nullptr;
        std::shared_ptr<const kxmedia::EncodedClip> clip;
        size_t next = 0;
        ~Pane()
        {
            if (player)
                KXPlayDestroyPlayInstance(player);
        }
    };

    static bool openPane(Pane &pane, const QString &label)
    {
        pane.clip = clip(label);
        if (!pane.clip)
            return false;
        pane.widget.resize(320, 240);
        pane.widget.show();
        if (!QTest::qWaitForWindowExposed(&pane.widget))
            return false;
        pane.player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlayRenderOptions options{};
        return pane.player && KXPlaySetPlayWndEx(pane.player, pane.widget.winId(), &options) == KXPLAY_OK &&
               KXPlaySetCushionRange(pane.player, 1, 200) == KXPLAY_OK &&
               KXPlayStartPlay(pane.player) == KXPLAY_OK;
    }

    // Feeds frames up to index `last` and waits until the last one is shown.
    static bool playUntil(Pane &pane, size_t last)
    {
        for (; pane.next <= last; ++pane.next)
            if (feed(pane.player, frameAt(*pane.clip, pane.next)) != KXPLAY_OK)
                return false;
        const uint64_t wanted = uint64_t(kStartMs + int64_t(last) * 40) * 1000;
        return QTest::qWaitFor([&] { return KXPlayGetPlayedTime(pane.player) == wanted; }, 5000);
    }

    // The widget as the screen shows it (the X server's pixels of its window), once it differs
    // from `previous`.
    static QImage grabChanged(QWidget &w, const QImage &previous)
    {
        QImage shot;
        const bool changed = grabUntil(w, &shot, [&](const QImage &now) { return now != previous; });
        Q_UNUSED(changed);  // the caller compares what it got
        return shot;
    }

    // Reads the widget's pixels on the screen until `seen` holds for them (three seconds at most);
    // the last reading stays in *shot.
    template <typename Seen>
    static bool grabUntil(QWidget &w, QImage *shot, Seen seen)
    {
        return QTest::qWaitFor(
            [&] {
                *shot = screenOf(w);
                return seen(*shot);
            },
            3000);
    }

    // A pane's control: a magenta square in the top left corner.
    static void paintAsControl(QWidget &control)
    {
        control.setGeometry(0, 0, 40, 40);
        control.setAutoFillBackground(true);
        QPalette palette = control.palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        control.setPalette(palette);
    }

    // What the X server holds for the widget's window (children included), even where windows of
    // other test programs on the same display cover it.
    static QImage screenOf(QWidget &w) { return kxtest::windowPixels(&w); }

private slots:
    void showsDecodedPictures()
    {
        Pane a, b;
        QVERIFY(openPane(a, QStringLiteral("NORTH GATE")));
        QVERIFY(openPane(b, QStringLiteral("LOADING BAY")));
        const QImage empty = screenOf(a.widget);

        QVERIFY(playUntil(a, 5));
        const QImage a1 = grabChanged(a.widget, empty);
        QVERIFY2(kxtest::distinctColours(a1) > 2, "the widget shows no picture");

        QVERIFY(playUntil(a, 30));
        const QImage a2 = grabChanged(a.widget, a1);
        QVERIFY2(a2 != a1, "the picture does not change over time");

        QVERIFY(playUntil(b, 30));
        const QImage b2 = grabChanged(b.widget, empty);
        QVERIFY2(kxtest::distinctColours(b2) > 2, "the second widget shows no picture");
        QVERIFY2(b2 != a2, "two streams with different labels look the same");

        int w = 0, h = 0;
        QCOMPARE(KXPlayGetPlayPicSize(a.player, &w, &h), KXPLAY_OK);
        QCOMPARE(w, 320);
        QCOMPARE(h, 240);
    }

    // With hardware decoders allowed, a machine without a device to decode on shows the pictures
    // decoded in software, and the player holds no hardware decoder slot for them.
    void hardwareDecodingFallsBackToSoftware()
    {
        if (QFileInfo::exists(QStringLiteral("/dev/dri")))
            QSKIP("this machine has a graphics device: the fallback is not what runs here");
        QCOMPARE(KXPlaySetMaxHardwareDecodeNumber(2), KXPLAY_OK);
        const auto reset = qScopeGuard([] { KXPlaySetMaxHardwareDecodeNumber(0); });
        Pane a;
        QVERIFY(openPane(a, QStringLiteral("GPU LESS")));
        const QImage empty = screenOf(a.widget);
        QVERIFY(playUntil(a, 10));
        QVERIFY2(kxtest::distinctColours(grabChanged(a.widget, empty)) > 2, "the widget shows no picture");
        QCOMPARE(kxplay::hardwareDecodersInUse(), 0);
    }

    static kxplay::PlaySurface *surfaceOf(QWidget &w)
    {
        QWidget *found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = w.findChild<QWidget *>("kxPlaySurface")); }, 3000))
            return nullptr;
        return static_cast<kxplay::PlaySurface *>(found);
    }

    // A player destroyed on a thread of its caller's (not the GUI thread) takes its surface with it:
    // the GUI thread deletes the surface and lets go of the sink in the work queued to it. The
    // thread is joined only after that, so the thread checker sees the hand-over only as marked.
    void aPlayerDestroyedOnAnotherThreadTakesItsSurface()
    {
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("SIDE DOOR")));
        QVERIFY(playUntil(pane, 5));
        QVERIFY(surfaceOf(pane.widget));
        KXPlayHandle player = pane.player;
        pane.player = nullptr;
        std::atomic<bool> destroyed{false};
        std::thread caller([player, &destroyed] {
            KXPlayDestroyPlayInstance(player);
            destroyed = true;
        });
        const bool gone = QTest::qWaitFor(
            [&] { return destroyed && !pane.widget.findChild<QWidget *>("kxPlaySurface"); }, 10000);
        caller.join();
        QVERIFY(gone);
    }

    // Each picture is converted once: by the player thread while the pane keeps up, and a
    // burst of pictures fed faster than the pane paints converts no picture that is not shown.
    void convertsOnlyPicturesShown()
    {
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("ONCE")));
        kxplay::PlaySurface *surface = surfaceOf(pane.widget);
        QVERIFY(surface);
        for (size_t last = 0; last < 8; ++last) {
            QVERIFY(playUntil(pane, last));
            QVERIFY(QTest::qWaitFor([&] { return surface->picturesShown() == int(last) + 1; }, 3000));
        }
        QCOMPARE(surface->conversions(), 8);
        QCOMPARE(surface->lateConversions(), 0);

        QVERIFY(playUntil(pane, 60));
        QVERIFY(QTest::qWaitFor(
            [&] { return KXPlayGetPlayedTime(pane.player) == uint64_t(kStartMs + 60 * 40) * 1000; }, 3000));
        QTest::qWait(100);
        QVERIFY2(surface->conversions() <= surface->picturesShown() + 1,
                 qPrintable(QStringLiteral("%1 converted, %2 shown")
                                .arg(surface->conversions())
                                .arg(surface->picturesShown())));
        const QImage shot = screenOf(pane.widget);
        QVERIFY2(kxtest::distinctColours(shot) > 2, "the pane shows no picture");
    }

    // The picture goes under the window widget's own children (a pane's controls stay visible).
    void childWidgetsStayOnTop()
    {
        Pane pane;
        QWidget control(&pane.widget);
        paintAsControl(control);
        QVERIFY(openPane(pane, QStringLiteral("CONTROLS")));
        QVERIFY(playUntil(pane, 3));
        QImage shot;
        QVERIFY(grabUntil(pane.widget, &shot,
                          [](const QImage &now) { return kxtest::distinctColours(now) > 3; }));
        QCOMPARE(shot.pixel(20, 20), qRgb(255, 0, 255));
    }

    // What the draw callback draws appears over the picture.
    void drawsOverlaysFromDrawCallback()
    {
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("OVERLAY")));
        struct Ctx {
            std::atomic<int> calls{0};
        } ctx;
        auto draw = [](KXPlayHandle player, void *context) {
            static_cast<Ctx *>(context)->calls++;
            const KXPlayColor green{0.0f, 1.0f, 0.0f};
            KXPlaySetColor(player, &green);
            const KXPlayRectF box{0.25f, 0.25f, 0.75f, 0.75f};
            KXPlayDrawSolidRect(player, &box, 255);
        };
        QCOMPARE(KXPlayRegisterSdkwrapperDrawCallback(pane.player, draw, &ctx), KXPLAY_OK);
        QVERIFY(playUntil(pane, 3));
        QVERIFY(ctx.calls > 0);
        QImage shot;
        QVERIFY(grabUntil(pane.widget, &shot,
                          [](const QImage &now) { return now.pixel(160, 120) == qRgb(0, 255, 0); }));
        QVERIFY(shot.pixel(10, 10) != qRgb(0, 255, 0));
    }

    void proportionKeepsAspect_data()
    {
        QTest::addColumn<int>("proportion");
        QTest::addColumn<bool>("blackBars");
        QTest::newRow("full window") << int(KXPLAY_PROPORTION_FULL_WINDOW) << false;
        QTest::newRow("16:9") << int(KXPLAY_PROPORTION_16_9) << true;
    }
    void proportionKeepsAspect()
    {
        QFETCH(int, proportion);
        QFETCH(bool, blackBars);
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("ASPECT")));
        QCOMPARE(KXPlayRenderActualProportion(pane.player, proportion), KXPLAY_OK);
        QVERIFY(playUntil(pane, 3));
        QImage shot;
        // 16:9 in a 320x240 window leaves 30 black rows above and below the picture.
        QVERIFY(grabUntil(pane.widget, &shot,
                          [](const QImage &now) { return kxtest::distinctColours(now) > 2; }));
        QCOMPARE(shot.pixel(160, 5) == qRgb(0, 0, 0), blackBars);
    }

    // The screen shows what the pane paints, whether the pictures are put straight into the
    // surface's window from memory shared with the X server or painted by Qt: the picture, the
    // bars of a kept aspect and what the draw callback draws.
    void screenShowsWhatThePanePaints_data()
    {
        QTest::addColumn<bool>("direct");
        QTest::addColumn<int>("proportion");
        QTest::addColumn<bool>("overlay");
        QTest::newRow("put straight") << true << int(KXPLAY_PROPORTION_FULL_WINDOW) << false;
        QTest::newRow("put straight, 16:9") << true << int(KXPLAY_PROPORTION_16_9) << false;
        QTest::newRow("put straight, drawn over") << true << int(KXPLAY_PROPORTION_16_9) << true;
        QTest::newRow("painted by Qt, 16:9") << false << int(KXPLAY_PROPORTION_16_9) << false;
    }
    void screenShowsWhatThePanePaints()
    {
        QFETCH(bool, direct);
        QFETCH(int, proportion);
        QFETCH(bool, overlay);
        kxplay::DirectPut::setEnabled(direct);
        auto restore = qScopeGuard([] { kxplay::DirectPut::setEnabled(true); });
        if (direct && !kxplay::DirectPut::instance())
            QSKIP("the X server shares no memory with this process");
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("ON SCREEN")));
        QCOMPARE(KXPlayRenderActualProportion(pane.player, proportion), KXPLAY_OK);
        auto draw = [](KXPlayHandle player, void *) {
            const KXPlayColor green{0.0f, 1.0f, 0.0f};
            KXPlaySetColor(player, &green);
            const KXPlayRectF box{0.4f, 0.4f, 0.6f, 0.6f};
            KXPlayDrawSolidRect(player, &box, 255);
        };
        if (overlay)
            QCOMPARE(KXPlayRegisterSdkwrapperDrawCallback(pane.player, draw, nullptr), KXPLAY_OK);
        QVERIFY(playUntil(pane, 3));
        kxplay::PlaySurface *surface = surfaceOf(pane.widget);
        QVERIFY(surface);
        QCOMPARE(surface->putsStraight(), direct);
        QImage screen, painted;
        const bool same = QTest::qWaitFor(
            [&] {
                painted = pane.widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
                screen = screenOf(pane.widget);
                return kxtest::distinctColours(screen) > 2 && screen == painted;
            },
            3000);
        QVERIFY2(same, "the screen does not show what the pane paints");
        if (proportion == KXPLAY_PROPORTION_16_9)
            QCOMPARE(screen.pixel(160, 5), qRgb(0, 0, 0));
        if (overlay)
            QCOMPARE(screen.pixel(160, 120), qRgb(0, 255, 0));
    }

    // Panes enough that shared player threads serve them, each thread sending the pictures of a
    // turn together: every pane's last picture reaches the screen once the feeding stops.
    void manyPanesShowTheirLastPictures()
    {
        if (!kxplay::DirectPut::instance())
            QSKIP("the X server shares no memory with this process");
        constexpr int kPanes = 6, kFrames = 12;
        QWidget window;
        window.resize(3 * 164, 2 * 124);
        struct Stream {
            QWidget *pane = nullptr;
            KXPlayHandle player = nullptr;
            std::shared_ptr<const kxmedia::EncodedClip> clip;
        };
        std::vector<Stream> streams(kPanes);
        auto destroy = qScopeGuard([&] {
            for (Stream &s : streams)
                if (s.player)
                    KXPlayDestroyPlayInstance(s.player);
        });
        for (int i = 0; i < kPanes; ++i) {
            Stream &s = streams[size_t(i)];
            s.pane = new QWidget(&window);
            s.pane->setGeometry((i % 3) * 164, (i / 3) * 124, 160, 120);
            s.clip = clip(QStringLiteral("P%1").arg(i), 160, 120);
            QVERIFY(s.clip);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (Stream &s : streams) {
            s.player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
            KXPlayRenderOptions options{};
            QCOMPARE(KXPlaySetPlayWndEx(s.player, s.pane->winId(), &options), KXPLAY_OK);
            QCOMPARE(KXPlaySetCushionRange(s.player, 1, 200), KXPLAY_OK);
            QCOMPARE(KXPlayStartPlay(s.player), KXPLAY_OK);
        }
        for (int f = 0; f < kFrames; ++f) {
            for (Stream &s : streams)
                QCOMPARE(feed(s.player, frameAt(*s.clip, size_t(f))), KXPLAY_OK);
            QTest::qWait(40);
        }
        const uint64_t last = uint64_t(kStartMs + int64_t(kFrames - 1) * 40) * 1000;
        for (Stream &s : streams)
            QVERIFY(waitUntilPlayed(s.player, last));
        for (int i = 0; i < kPanes; ++i) {
            Stream &s = streams[size_t(i)];
            kxplay::PlaySurface *surface = surfaceOf(*s.pane);
            QVERIFY(surface && surface->putsStraight());
            QImage screen, painted;
            const bool same = QTest::qWaitFor(
                [&] {
                    painted = s.pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    screen = screenOf(*s.pane);
                    return kxtest::distinctColours(screen) > 2 && screen == painted;
                },
                5000);
            QVERIFY2(same, qPrintable(QStringLiteral("pane %1 does not show its last picture").arg(i)));
        }
    }

    // Pictures put by a player thread a few milliseconds apart go to the X server together, at
    // most once a display refresh, and the last of them reaches the screen with no call after it.
    void putsAreSentAtMostOnceARefresh()
    {
        kxplay::DirectPut *put = kxplay::DirectPut::instance();
        if (!put)
            QSKIP("the X server shares no memory with this process");
        PutWindow window;
        window.resize(64, 48);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const uintptr_t id = uintptr_t(window.winId());
        QVERIFY(put->accepts(id));
        constexpr int kPuts = 40;
        std::vector<QImage> pictures;
        for (int i = 0; i < kPuts; ++i) {
            pictures.push_back(put->makeImage(window.size()));
            QVERIFY(put->isShared(pictures.back()));
            pictures.back().fill(i + 1 == kPuts ? qRgb(0, 255, 0) : qRgb(255, 0, 255));
        }
        put->sync();
        const uint64_t before = put->sendings();
        QElapsedTimer elapsed;
        elapsed.start();
        std::thread player([&] {
            for (const QImage &picture : pictures) {
                put->put(id, picture, QPoint(0, 0));
                put->flushSoon();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        player.join();
        const qint64 ms = elapsed.elapsed();
        // Sent one by one they would be 40 sendings; paced, one a refresh and the one after them
        // (and one more at most, left due by the pictures of an earlier test).
        const uint64_t sent = put->sendings() - before;
        QVERIFY2(sent >= 1 && sent <= uint64_t(ms / 16 + 3),
                 qPrintable(QStringLiteral("%1 sendings in %2 ms").arg(sent).arg(ms)));
        // An exposure of the window after the puts (a late one on a busy display) leaves them as
        // they are: Qt paints nothing there.
        window.repaint();
        QRgb seen = 0;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         seen = screenOf(window).pixel(10, 10);
                         return seen == qRgb(0, 255, 0);
                     },
                     3000),
                 qPrintable(QStringLiteral("the last picture did not reach the screen (#%1 there)")
                                .arg(seen & 0xffffff, 6, 16, QLatin1Char('0'))));
    }

    // A child the window widget gets while the pictures go straight to the screen stays on top
    // of the video there, and the video goes on.
    void childAddedWhilePuttingStaysOnTop()
    {
        if (!kxplay::DirectPut::instance())
            QSKIP("the X server shares no memory with this process");
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("LATE CHILD")));
        QVERIFY(playUntil(pane, 3));
        kxplay::PlaySurface *surface = surfaceOf(pane.widget);
        QVERIFY(surface && surface->putsStraight());
        QWidget control(&pane.widget);
        paintAsControl(control);
        control.show();
        QImage before;
        QVERIFY(QTest::qWaitFor(
            [&] {
                before = screenOf(pane.widget);
                return before.pixel(20, 20) == qRgb(255, 0, 255) && kxtest::distinctColours(before) > 3;
            },
            3000));
        QVERIFY(playUntil(pane, 30));
        QImage after;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         after = screenOf(pane.widget);
                         return after != before;
                     },
                     3000),
                 "the video stopped on the screen");
        QCOMPARE(after.pixel(20, 20), qRgb(255, 0, 255));
    }

    // Until the first picture the window shows the loading picture of the picture record.
    void loadingPictureUntilFirstFrame()
    {
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("LOADING")));
        QImage loading(16, 16, QImage::Format_RGB32);
        loading.fill(qRgb(0, 0, 255));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(loading.save(&buffer, "PNG"));
        KXPlayPictureParam param{};
        param.pictureData = png.constData();
        param.pictureLength = png.size();
        QCOMPARE(KXPlayRegisterPictureCallback(pane.player, &param), KXPLAY_OK);
        QVERIFY(
            QTest::qWaitFor([&] { return screenOf(pane.widget).pixel(160, 120) == qRgb(0, 0, 255); }, 3000));
        QVERIFY(playUntil(pane, 2));
        QVERIFY(
            QTest::qWaitFor([&] { return screenOf(pane.widget).pixel(160, 120) != qRgb(0, 0, 255); }, 3000));
    }

    // Without a window the picture callback receives encoded pictures, at most five a second, each
    // with the time of the frame it shows.
    void pictureCallbackGivesStills()
    {
        auto c = clip(QStringLiteral("STILLS"));
        QVERIFY(c);
        struct Ctx {
            std::mutex mutex;
            std::vector<QByteArray> pictures;
            std::vector<int64_t> times;
        } ctx;
        auto onPicture = [](const unsigned char *data, int length, int64_t timeUs, void *p) {
            auto *x = static_cast<Ctx *>(p);
            std::lock_guard<std::mutex> lock(x->mutex);
            x->pictures.emplace_back(reinterpret_cast<const char *>(data), length);
            x->times.push_back(timeUs);
        };
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlayPictureParam param{};
        param.callback = onPicture;
        param.context = &ctx;
        QCOMPARE(KXPlayRegisterPictureCallback(player, &param), KXPLAY_OK);
        KXPlayStartPlay(player);
        QElapsedTimer timer;
        timer.start();
        for (size_t i = 0; i < 25; ++i) {
            QCOMPARE(feed(player, frameAt(*c, i)), KXPLAY_OK);
            QTest::qWait(40);  // a live source delivers in real time
        }
        QVERIFY(QTest::qWaitFor(
            [&] { return KXPlayGetPlayedTime(player) == uint64_t(kStartMs + 24 * 40) * 1000; }, 3000));
        const qint64 elapsed = timer.elapsed();
        KXPlayDestroyPlayInstance(player);
        QVERIFY(!ctx.pictures.empty());
        QVERIFY(int(ctx.pictures.size()) <= int(elapsed / 200) + 1);
        QCOMPARE(QImage::fromData(ctx.pictures.front()).size(), QSize(320, 240));
        // Frame k was stamped kStartMs + 40k ms: every picture carries one of these, later ones later.
        for (size_t i = 0; i < ctx.times.size(); ++i) {
            const int64_t sinceStart = ctx.times[i] - int64_t(kStartMs) * 1000;
            QVERIFY2(sinceStart >= 0 && sinceStart <= 24 * 40000 && sinceStart % 40000 == 0,
                     qPrintable(QString::number(ctx.times[i])));
            if (i > 0)
                QVERIFY(ctx.times[i] > ctx.times[i - 1]);
        }
    }

    void zoomReportsViewArea()
    {
        Pane pane;
        QVERIFY(openPane(pane, QStringLiteral("ZOOM")));
        struct Ctx {
            std::mutex mutex;
            std::vector<KXPlayZoomInfo> reports;
        } ctx;
        auto zoom = [](const KXPlayZoomInfo *info, void *context) {
            auto *c = static_cast<Ctx *>(context);
            std::lock_guard<std::mutex> lock(c->mutex);
            c->reports.push_back(*info);
        };
        QCOMPARE(KXPlaySetZoomCallback(pane.player, zoom, &ctx), KXPLAY_OK);
        QVERIFY(playUntil(pane, 2));
        QCOMPARE(KXPlayAdjustViewArea(pane.player, 80, 240, 60, 180), KXPLAY_OK);
        QVERIFY(playUntil(pane, 4));
        std::lock_guard<std::mutex> lock(ctx.mutex);
        QVERIFY(ctx.reports.size() >= 2);
        const KXPlayZoomInfo first = ctx.reports.front(), last = ctx.reports.back();
        QCOMPARE(first.pictureWidth, 320);
        QCOMPARE(first.zoomWidth, 320);
        QCOMPARE(last.zoomLeft, 80);
        QCOMPARE(last.zoomTop, 60);
        QCOMPARE(last.zoomWidth, 160);
        QCOMPARE(last.zoomHeight, 120);
    }
    // A pane on a page that is not shown, or in a minimised window, converts and paints no
    // picture; shown again, it shows video within a second.
    void hiddenPaneStopsAndResumes_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::newRow("another page") << false;
        QTest::newRow("minimised window") << true;
    }
    void hiddenPaneStopsAndResumes()
    {
        QFETCH(bool, minimise);
        auto c = clip(QStringLiteral("HIDDEN"));
        QVERIFY(c);
        QStackedWidget pages;
        auto *pane = new QWidget;
        pages.addWidget(pane);
        pages.addWidget(new QWidget);
        pages.resize(320, 240);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        QCOMPARE(KXPlaySetPlayWnd(player, pane->winId()), KXPLAY_OK);
        QCOMPARE(KXPlaySetCushionRange(player, 1, 200), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        size_t next = 0;
        auto feedUpTo = [&](size_t last) {
            for (; next <= last; ++next)
                feed(player, frameAt(*c, next));
            const uint64_t wanted = uint64_t(kStartMs + int64_t(last) * 40) * 1000;
            return QTest::qWaitFor([&] { return KXPlayGetPlayedTime(player) == wanted; }, 5000);
        };
        QVERIFY(feedUpTo(3));
        QWidget *found = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (found = pane->findChild<QWidget *>("kxPlaySurface")); }, 3000));
        auto *surface = static_cast<kxplay::PlaySurface *>(found);
        QVERIFY(QTest::qWaitFor([&] { return surface->picturesShown() > 0; }, 3000));

        if (minimise)
            pages.showMinimized();
        else
            pages.setCurrentIndex(1);
        QCoreApplication::processEvents();
        // The picture the player thread was converting as the pane went out of sight is done.
        QVERIFY(QTest::qWaitFor(
            [&] {
                const int before = surface->conversions();
                QTest::qWait(50);
                return surface->conversions() == before;
            },
            3000));
        const int converted = surface->conversions(), shown = surface->picturesShown();
        QVERIFY(feedUpTo(40));
        // Every picture has been decoded; whatever repaint was asked for has had its turn.
        QCoreApplication::processEvents();
        QCOMPARE(surface->conversions(), converted);
        QCOMPARE(surface->picturesShown(), shown);

        if (minimise)
            pages.showNormal();
        else
            pages.setCurrentIndex(0);
        // A live source goes on delivering in real time.
        QElapsedTimer clock;
        clock.start();
        const bool resumed = QTest::qWaitFor(
            [&] {
                if (clock.elapsed() >= qint64(next - 41) * 40)
                    feed(player, frameAt(*c, next++));
                return surface->picturesShown() > shown;
            },
            1000);
        KXPlayDestroyPlayInstance(player);
        QVERIFY2(resumed, "no picture within a second of the pane being shown again");
    }
};

KX_TEST(TstKxplayRender)
#include "tst_kxplay_render.moc"
