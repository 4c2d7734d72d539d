/*
 * Feeds frames and control calls to players through their handle-based calls and compares the
 * answers. Each test creates its own players, and frames come from clips made by the shared
 * helpers, so a frame's index decides what is fed. The cushion tests depend on call order: the
 * range is set before the first frame, and playback is either never started or started only once
 * the cushion is full. The remaining tests need no running playback and check which bytes,
 * handles, modes and control values are accepted.
 */
#include "kx_test.h"

#include "kx_frame.h"
#include "kxplay_test_util.h"

#include <QBuffer>
#include <QImage>

#include <cstring>

using namespace kxplaytest;

// Frames handed to a player: the cushion's flow control and what is refused.
class TstKxplayInput : public QObject {
    Q_OBJECT
private slots:
    void fullCushionAnswersOutOfMemory()
    {
        auto c = clip(QStringLiteral("CUSHION"));
        QVERIFY(c);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_REMOTE);
        QVERIFY(player);
        // The upper bound is the capacity: frames 0 to 9 fit, and frame 10 is the first one
        // refused.
        QCOMPARE(KXPlaySetCushionRange(player, 1, 10), KXPLAY_OK);
        // Not started: nothing drains the cushion.
        for (size_t i = 0; i < 10; ++i)
            QCOMPARE(feed(player, frameAt(*c, i)), KXPLAY_OK);
        QCOMPARE(feed(player, frameAt(*c, 10)), KXPLAY_E_OUTOFMEMORY);
        // Pins the numeric value callers may compare with. The cast to unsigned matters because
        // the literal has its top bit set and does not fit a signed 32-bit int.
        QCOMPARE(uint32_t(KXPLAY_E_OUTOFMEMORY), 0x8007000EU);
        // Clearing must free the room without playback: the same frame 10 that was just refused is
        // accepted next.
        QCOMPARE(KXPlayClearFrameBuffer(player), KXPLAY_OK);
        QCOMPARE(feed(player, frameAt(*c, 10)), KXPLAY_OK);
        QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
    }

    // A remote playback asks for more data once its full cushion has drained to half.
    void drainedCushionAsksForData()
    {
        auto c = clip(QStringLiteral("NEED"));
        QVERIFY(c);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_REMOTE);
        std::atomic<int> needData{0};
        // The lambda captures nothing, so the counter travels through the user pointer. It is
        // atomic so that the callback may count on another thread while the test reads it.
        auto onMsg = [](int m, void *p) {
            if (m == KXPLAY_MSG_NEED_DATA)
                ++*static_cast<std::atomic<int> *>(p);
        };
        KXPlaySetCallbackMessageEx(player, onMsg, &needData);
        KXPlaySetCushionRange(player, 1, 8);
        size_t i = 0;
        // Feeds until the first refusal. The index is not advanced then, so it equals the number
        // of frames accepted, 8 for this range.
        while (feed(player, frameAt(*c, i)) == KXPLAY_OK)
            ++i;
        QCOMPARE(i, size_t(8));
        KXPlaySetPlayMode(player, KXPLAY_MODE_FAST16, 0);
        KXPlayStartPlay(player);
        // Returns as soon as one message has been counted, and fails after 5000 ms without any.
        // Events are processed during the wait.
        QVERIFY(QTest::qWaitFor([&] { return needData > 0; }, 5000));
        QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
    }

    // Every row but the empty one is derived from one good frame with a single thing changed, so a
    // refusal points at that change.
    void refusedInput_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        auto c = clip(QStringLiteral("BAD INPUT"));
        const std::vector<uint8_t> good = frameAt(*c, 0);
        const QByteArray frame(reinterpret_cast<const char *>(good.data()), int(good.size()));
        // QByteArray shares its data until written to, so changing this copy leaves the good frame
        // intact for the rows below.
        QByteArray badMagic = frame;
        badMagic[0] = 'X';
        QByteArray longer = frame;
        longer.append("tail");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << frame.left(32);
        // One missing byte is the smallest possible cut, which catches a length check that is off
        // by one.
        QTest::newRow("payload cut") << frame.left(frame.size() - 1);
        QTest::newRow("bytes after payload") << longer;
        QTest::newRow("bad magic") << badMagic;
    }
    void refusedInput()
    {
        QFETCH(QByteArray, bytes);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        // An empty QByteArray still returns a non-null constData(), so null is passed explicitly
        // to cover a null pointer with size 0.
        QCOMPARE(KXPlayInputNetFrame(player, bytes.isEmpty() ? nullptr : bytes.constData(), bytes.size()),
                 KXPLAY_ERR_FAIL);
        KXPlayDestroyPlayInstance(player);
    }

    void unknownHandles()
    {
        int object = 0;
        KXPlayHandle stale = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        QCOMPARE(KXPlayDestroyPlayInstance(stale), KXPLAY_OK);
        // Three ways to be unknown: null, the address of something that was never a player, and a
        // player already destroyed. For the last, the destroy call below is a second one and must
        // fail too.
        for (KXPlayHandle h : {KXPlayHandle(nullptr), KXPlayHandle(&object), stale}) {
            QCOMPARE(KXPlayStartPlay(h), KXPLAY_ERR_FAIL);
            QCOMPARE(KXPlayStopPlay(h), KXPLAY_ERR_FAIL);
            QCOMPARE(KXPlayDestroyPlayInstance(h), KXPLAY_ERR_FAIL);
            QCOMPARE(KXPlayInputNetFrame(h, "x", 1), KXPLAY_ERR_FAIL);
            // Calls that return a time or a picture id report failure as 0 instead of the error
            // code.
            QCOMPARE(KXPlayGetPlayedTime(h), uint64_t(0));
            QCOMPARE(KXPlayUploadPicture(h, "x", 1), int64_t(0));
            QCOMPARE(KXPlayGetVolume(h), KXPLAY_ERR_FAIL);
        }
        QVERIFY(!KXPlayCreatePlayInstance(5));
        QVERIFY(!KXPlayCreatePlayInstance(-1));
    }

    // The modes are plain numbers, so the rows fix the values callers pass. They also mark the
    // edges: 7 and 19 are accepted, while 8 and 20 are refused. Mode 50 depends on the kind,
    // accepted for remote and refused for file.
    void playModes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("answer");
        QTest::newRow("remote normal") << int(KXPLAY_KIND_REMOTE) << 1 << 0;
        QTest::newRow("remote 16x slower") << int(KXPLAY_KIND_REMOTE) << 7 << 0;
        QTest::newRow("remote 16x faster") << int(KXPLAY_KIND_REMOTE) << 19 << 0;
        QTest::newRow("remote reverse") << int(KXPLAY_KIND_REMOTE) << 50 << 0;
        QTest::newRow("remote forward") << int(KXPLAY_KIND_REMOTE) << 2 << 0;
        QTest::newRow("remote single frame") << int(KXPLAY_KIND_REMOTE) << 48 << 0;
        QTest::newRow("file reverse") << int(KXPLAY_KIND_FILE) << 50 << -1;
        QTest::newRow("file pause") << int(KXPLAY_KIND_FILE) << 3 << 0;
        QTest::newRow("unknown mode") << int(KXPLAY_KIND_REMOTE) << 8 << -1;
        QTest::newRow("32x") << int(KXPLAY_KIND_REMOTE) << 20 << -1;
    }
    void playModes()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, answer);
        KXPlayHandle player = KXPlayCreatePlayInstance(kind);
        QCOMPARE(KXPlaySetPlayMode(player, mode, 0), answer);
        KXPlayDestroyPlayInstance(player);
    }

    void soundVolumeAndControls()
    {
        KXPlayHandle a = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlayHandle b = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        QCOMPARE(KXPlayOpenSound(a), KXPLAY_OK);
        QCOMPARE(KXPlayOpenSound(b, 1), KXPLAY_OK);  // exclusive: a falls silent
        QCOMPARE(KXPlayIsSoundOpen(a), 0);
        QCOMPARE(KXPlayIsSoundOpen(b), 1);
        // Volume is kept apart from whether sound is open: it can be set and read back on a player
        // that has just been silenced.
        QCOMPARE(KXPlaySetVolume(a, 80), KXPLAY_OK);
        QCOMPARE(KXPlayGetVolume(a), 80);
        QCOMPARE(KXPlaySetVolume(a, 101), KXPLAY_ERR_FAIL);
        QCOMPARE(KXPlaySetPlayVolume(30), KXPLAY_OK);
        QCOMPARE(KXPlayGetPlayVolume(), 30);
        QCOMPARE(KXPlaySetMaxHardwareDecodeNumber(12), KXPLAY_OK);
        QCOMPARE(KXPlayGetMaxHardwareDecodeNumber(), 12);
        // This setting takes no handle, so it does not belong to either player. Setting 0 last
        // keeps the 12 from carrying over into later tests.
        QCOMPARE(KXPlaySetMaxHardwareDecodeNumber(0), KXPLAY_OK);

        KXPlayFisheyeControl mouse{};
        mouse.isMouseEvent = 1;
        mouse.code = 5;
        QCOMPARE(KXPlayFishControl(a, &mouse), KXPLAY_OK);
        // As a mouse event, code 5 is accepted and 6 is refused.
        mouse.code = 6;
        QCOMPARE(KXPlayFishControl(a, &mouse), KXPLAY_ERR_FAIL);
        // Zero-initialised, so isMouseEvent stays 0 and the code is judged by other limits: 10
        // passes here although 6 failed as a mouse event.
        KXPlayFisheyeControl ptz{};
        ptz.code = 10;
        ptz.value1 = 2.5f;
        ptz.start = 1;
        QCOMPARE(KXPlayFishControl(a, &ptz), KXPLAY_OK);

        // Overlay pictures: an id for a decodable picture, 0 for anything else.
        QImage icon(8, 8, QImage::Format_ARGB32);
        // A QImage created from a size has uninitialised pixels, so it is filled before being
        // encoded.
        icon.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        const int64_t id = KXPlayUploadPicture(a, png.constData(), png.size());
        // 0 means refusal, so a valid id has to be positive.
        QVERIFY(id > 0);
        QCOMPARE(KXPlayUploadPicture(a, "not a picture", 13), int64_t(0));
        const KXPlayRectF r{0.9f, 0.0f, 1.0f, 0.1f};
        QCOMPARE(KXPlayDrawPicture(a, id, &r, 1.0f), KXPLAY_OK);
        QCOMPARE(KXPlayDeletePicture(a, id), KXPLAY_OK);
        // Deleting ends the id's life: the same draw call that succeeded before now fails.
        QCOMPARE(KXPlayDrawPicture(a, id, &r, 1.0f), KXPLAY_ERR_FAIL);
        KXPlayDestroyPlayInstance(a);
        KXPlayDestroyPlayInstance(b);
    }
};

KX_TEST(TstKxplayInput)
#include "tst_kxplay_input.moc"
