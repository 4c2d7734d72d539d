/*
 * Plays live streams from a simulated recorder and camera and checks their frames, pace, status
 * codes and the ways they end. Each stream gets a log object as its callback context; callbacks
 * fill it under a mutex while the test polls it with qWaitFor. Tests of a stop raise the log's
 * stopReturned flag once the stop call is back, and any later callback is then counted as late. A
 * log must therefore outlive its stream.
 */
#include "kx_test.h"

#include "audio_codec.h"
#include "kxnet_fixture.h"

#include "kx_frame.h"
#include "video_decoder.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <atomic>

using namespace kxnettest;
using kxsim::WorldControl;

namespace previewtest {

// Everything a live stream delivered; counts callbacks that run after the stop returned.
struct StreamLog {
    // Guards the three lists; the atomics below are read and written without it.
    std::mutex mutex;
    QVector<int> statuses;
    QVector<QByteArray> frames;
    // Runs parallel to `frames`: the same index gives the wall-clock time in milliseconds at which
    // that frame came in.
    QVector<qint64> arrivals;
    std::atomic<bool> stopReturned{false};
    std::atomic<int> late{0};
    std::atomic<bool> inCallback{false};

    static void onFrame(const void *data, int32_t length, void *ctx)
    {
        auto *log = static_cast<StreamLog *>(ctx);
        // Stays true for the whole callback, so a test can see right after a stop whether one is
        // still running.
        log->inCallback = true;
        if (log->stopReturned)
            ++log->late;
        {
            std::lock_guard<std::mutex> lock(log->mutex);
            // Bounds the memory a long stream takes. Frames past the 400th are dropped, so a wait
            // for a higher frameCount would never end well.
            if (log->frames.size() < 400) {
                log->frames.append(QByteArray(static_cast<const char *>(data), length));
                log->arrivals.append(QDateTime::currentMSecsSinceEpoch());
            }
        }
        log->inCallback = false;
    }
    static void onStatus(int32_t code, void *ctx)
    {
        auto *log = static_cast<StreamLog *>(ctx);
        if (log->stopReturned)
            ++log->late;
        std::lock_guard<std::mutex> lock(log->mutex);
        log->statuses.append(code);
    }
    bool hasStatus(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses.contains(code);
    }
    int frameCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
    // Returns copies of the frames that are not audio, in order of arrival. It takes the mutex
    // itself, so the caller must not hold it.
    QVector<QByteArray> videoFrames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        QVector<QByteArray> out;
        for (const QByteArray &f : frames) {
            kxmedia::KxFrameHeader h;
            std::memcpy(&h, f.constData(), sizeof h);
            if (h.kind != kxmedia::FrameKind::Audio)
                out.append(f);
        }
        return out;
    }
};

// Starts a stream that reports to `log`. Stream code 0 is the large picture and 1 the small one;
// with autoConnect the stream is expected to reopen by itself once its channel is back.
KXNetHandle startStream(KXNetHandle connection, StreamLog *log, int channel, int streamCode = 0,
                        bool autoConnect = true)
{
    KXNetPreviewParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = channel;
    p.streamCode = uint8_t(streamCode);
    p.autoConnect = autoConnect ? 1 : 0;
    p.frameCallback = &StreamLog::onFrame;
    p.statusCallback = &StreamLog::onStatus;
    p.context = log;
    return KXNetStartPreviewV1(connection, &p);
}

// Copies the header out, because the bytes of a QByteArray need not be aligned for the struct.
kxmedia::KxFrameHeader headerOf(const QByteArray &f)
{
    kxmedia::KxFrameHeader h;
    std::memcpy(&h, f.constData(), sizeof h);
    return h;
}

// Stops its own stream from inside the first frame callback, as a caller may do.
struct SelfStopper {
    // Filled in by the test only after the start call has returned. Frames that arrive earlier
    // find null here and are merely counted.
    std::atomic<KXNetHandle> handle{nullptr};
    std::atomic<int> frames{0};
    std::atomic<int> stops{0};
    static void onFrame(const void *, int32_t, void *ctx)
    {
        auto *self = static_cast<SelfStopper *>(ctx);
        ++self->frames;
        // The exchange hands the handle to one callback only, so the stream is stopped once even
        // if further frames come in.
        KXNetHandle h = self->handle.exchange(nullptr);
        if (h) {
            // Passes no connection, so the stream handle alone must be enough. `stops` goes up
            // only after the call is back, which proves that a stop inside the callback does not
            // wait for itself.
            KXNetStopPreview(nullptr, &h);
            ++self->stops;
        }
    }
};

}  // namespace previewtest

using namespace previewtest;

// How long a wait for what the simulated recorder sends (a stream's opening, its frames) may last:
// on a busy machine (tests side by side, builds) it is seconds late, so the bound only guards
// against what never comes.
constexpr int kArriveMs = 30000;

class TstKxnetPreview : public QObject {
    Q_OBJECT
private:
    SessionLog m_session;
    KXNetHandle m_connection = nullptr;

private slots:
    void init() { openNvrSession(&m_session, &m_connection); }
    void cleanup() { closeNvrSession(&m_connection); }

    // The two channels of the recorder send different codecs, so one test body covers both
    // decoders.
    void framesDecodeAtChannelRate_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("codec");
        QTest::newRow("H.264 channel") << 0 << int(kxmedia::Codec::H264);
        QTest::newRow("H.265 channel") << 1 << int(kxmedia::Codec::H265);
    }
    void framesDecodeAtChannelRate()
    {
        QFETCH(int, channel);
        QFETCH(int, codec);
        StreamLog log;
        KXNetHandle s = startStream(m_connection, &log, channel);
        QVERIFY(s);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STREAM_OPEN_SUCCESS); }, kArriveMs));
        QVERIFY(QTest::qWaitFor([&] { return log.frameCount() >= 25; }, kArriveMs));
        // Stopping first means the list no longer grows while it is decoded; the stop also has to
        // reset the handle to null.
        KXNetStopPreview(m_connection, &s);
        QVERIFY(!s);
        const QVector<QByteArray> frames = log.videoFrames();
        kxmedia::VideoDecoder decoder{kxmedia::Codec(codec)};
        QVERIFY(decoder.isValid());
        int pictures = 0;
        for (int i = 0; i < frames.size(); ++i) {
            QVERIFY(kxmedia::isValidFrame(frames[i].constData(), size_t(frames[i].size())));
            const kxmedia::KxFrameHeader h = headerOf(frames[i]);
            QCOMPARE(int(h.codec), codec);
            QCOMPARE(int(h.width), 320);
            QCOMPARE(int(h.height), 240);
            // Sequence numbers start at 0 and rise by one, so a mismatch with the index means a
            // frame was lost, repeated or out of order.
            QVERIFY2(h.sequence == uint32_t(i),
                     qPrintable(QStringLiteral("frame %1 has sequence %2").arg(i).arg(h.sequence)));
            // Decoding can start only at a key frame, so the stream must open with one.
            if (i == 0)
                QCOMPARE(h.kind, kxmedia::FrameKind::Key);
            QVERIFY(qAbs(h.timestampMs - QDateTime::currentMSecsSinceEpoch()) < 10000);
            const auto *payload = reinterpret_cast<const uint8_t *>(frames[i].constData()) + sizeof h;
            if (decoder.decode(payload, h.payloadSize, h.timestampMs) == 1)
                ++pictures;
        }
        // Up to three frames may yield no picture of their own before the test fails.
        QVERIFY2(pictures >= frames.size() - 3, "every delivered frame decodes");
        // 10 frames per second: the 25 frames took about 2.4 s.
        std::lock_guard<std::mutex> lock(log.mutex);
        // From frame 0 to frame 24 there are 24 gaps of 100 ms, so about 2400 ms; the limits leave
        // room for a busy machine.
        const qint64 span = log.arrivals[24] - log.arrivals[0];
        QVERIFY2(span >= 1700 && span <= 3500, qPrintable(QString::number(span)));
        QVERIFY(log.statuses.contains(KXNET_STREAM_FRAME_ARRIVED));
    }

    void subStreamIsSmaller()
    {
        StreamLog log;
        KXNetHandle s = startStream(m_connection, &log, 0, 1);
        QVERIFY(QTest::qWaitFor([&] { return log.frameCount() >= 2; }, kArriveMs));
        KXNetStopPreview(m_connection, &s);
        // The sub stream is 160 pixels wide, half of the 320 that the main stream of the same
        // channel has.
        QCOMPARE(int(headerOf(log.videoFrames().first()).width), 160);
    }

    void stopIsSynchronous()
    {
        StreamLog logs[2];
        // Two streams run at once, so the first stop happens while the other stream is still
        // delivering.
        KXNetHandle s[2] = {startStream(m_connection, &logs[0], 0), startStream(m_connection, &logs[1], 1)};
        QVERIFY(
            QTest::qWaitFor([&] { return logs[0].frameCount() > 5 && logs[1].frameCount() > 5; }, kArriveMs));
        for (int i = 0; i < 2; ++i) {
            KXNetStopPreview(m_connection, &s[i]);
            // Must be set after the stop call and not before it, since callbacks that run during
            // the stop are allowed.
            logs[i].stopReturned = true;
            QVERIFY(!logs[i].inCallback);
        }
        const int counts[2] = {logs[0].frameCount(), logs[1].frameCount()};
        // At ten frames a second, 300 ms would bring about three more frames if a stream were
        // still alive.
        QTest::qWait(300);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(logs[i].late.load(), 0);
            QCOMPARE(logs[i].frameCount(), counts[i]);
        }
    }

    void connectionStopEndsItsStreams()
    {
        StreamLog log;
        KXNetHandle s = startStream(m_connection, &log, 0);
        QVERIFY(QTest::qWaitFor([&] { return log.frameCount() > 2; }, kArriveMs));
        KXNetConnectionStop(&m_connection);
        log.stopReturned = true;
        QTest::qWait(250);
        QCOMPARE(log.late.load(), 0);
        // The stream ended with its connection, so its old handle no longer names anything and the
        // stop must answer 0 without harm.
        QCOMPARE(KXNetStopPreview(nullptr, &s), 0);
    }

    // Starting a stream gives a handle even when it will be refused; the reason arrives later
    // through the status callback.
    void refusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("expected");
        QTest::newRow("no preview right") << "guest" << 1 << int(KXNET_STREAM_NO_AUTHORITY);
        QTest::newRow("channel off line") << "admin" << 2 << int(KXNET_STREAM_OPEN_FAILED);
    }
    void refusals()
    {
        QFETCH(QString, user);
        QFETCH(int, channel);
        QFETCH(int, expected);
        SessionLog session;
        KXNetHandle c = loginAs(&session, user);
        QVERIFY(c);
        StreamLog log;
        // Auto-connect is off, so the stream is not asked to come back after the refusal.
        KXNetHandle s = startStream(c, &log, channel, 0, false);
        QVERIFY(s);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(expected); }, 3000));
        QTest::qWait(150);
        QCOMPARE(log.frameCount(), 0);
        KXNetStopPreview(c, &s);
        KXNetConnectionStop(&c);
    }

    void maxPreviewNumber()
    {
        StreamLog logs[3];
        KXNetHandle s[3];
        // The third stream asks for channel 0 again, so it is the number of streams that hits the
        // limit and not a missing channel.
        for (int i = 0; i < 3; ++i)
            s[i] = startStream(m_connection, &logs[i], i == 2 ? 0 : i);
        // The slots go to whichever streams open first: two open, one is refused.
        auto count = [&](int code) {
            int n = 0;
            for (auto &l : logs)
                n += l.hasStatus(code) ? 1 : 0;
            return n;
        };
        // A sum of 3 means every stream has had its answer, whichever of them lost.
        QVERIFY(QTest::qWaitFor(
            [&] { return count(KXNET_STREAM_OPEN_SUCCESS) + count(KXNET_STREAM_MAX_PREVIEW) == 3; },
            kArriveMs));
        QCOMPARE(count(KXNET_STREAM_MAX_PREVIEW), 1);
        for (auto &h : s)
            KXNetStopPreview(m_connection, &h);
    }

    void channelOfflineMidStream()
    {
        StreamLog log;
        KXNetHandle s = startStream(m_connection, &log, 0, 0, true);
        QVERIFY(QTest::qWaitFor([&] { return log.frameCount() > 2; }, kArriveMs));
        WorldControl::instance().setChannelOnline("nvr", 0, false);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STREAM_CLOSED); }, 3000));
        // Lets frames already on their way arrive before the count is taken, so the comparison
        // below sees only new ones.
        QTest::qWait(150);
        const int whileOff = log.frameCount();
        QTest::qWait(300);
        QCOMPARE(log.frameCount(), whileOff);
        WorldControl::instance().setChannelOnline("nvr", 0, true);
        QVERIFY2(QTest::qWaitFor([&] { return log.frameCount() > whileOff + 2; }, 3000),
                 "an auto-connecting stream comes back with the channel");
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            // One opening at the start and one after the channel came back; a third would mean the
            // stream was reopened needlessly.
            QCOMPARE(log.statuses.count(KXNET_STREAM_OPEN_SUCCESS), 2);
        }
        KXNetStopPreview(m_connection, &s);
    }

    void deviceOfflineMidStreamWithoutReconnect()
    {
        StreamLog log;
        KXNetHandle s = startStream(m_connection, &log, 0, 0, false);
        QVERIFY(QTest::qWaitFor([&] { return log.frameCount() > 2; }, kArriveMs));
        WorldControl::instance().setDeviceOnline("nvr", false);
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STREAM_CLOSED); }, 3000));
        // Losing the device ends the login session as well as the stream, and each reports it
        // through its own log.
        QVERIFY(QTest::qWaitFor([&] { return m_session.hasStatus(KXNET_STATUS_CLOSE); }, 3000));
        const int n = log.frameCount();
        WorldControl::instance().setDeviceOnline("nvr", true);
        // The device is back, but without auto-connect the stream must stay closed, so no frame
        // may be added.
        QTest::qWait(400);
        QCOMPARE(log.frameCount(), n);
        KXNetStopPreview(m_connection, &s);
    }

    // A camera with a microphone sends its channel's tone (G.711 A-law at 8 kHz by default) in
    // 40 ms frames that follow each other without a gap, a little ahead of the pictures.
    void cameraWithAudioSendsAudioFrames()
    {
        SessionLog session;
        // This address is the camera, a device separate from the recorder that init logs in to.
        KXNetHandle c = loginOk(&session, "10.0.0.2");
        QVERIFY(c);
        StreamLog log;
        KXNetHandle s = startStream(c, &log, 0);
        QVERIFY(QTest::qWaitFor([&] { return log.frameCount() > 60; }, 10000));
        KXNetStopPreview(c, &s);
        std::lock_guard<std::mutex> lock(log.mutex);
        kxmedia::AudioDecoder decoder;
        std::vector<int16_t> pcm;
        // A value of -1 means no audio frame yet, so the first one only sets the base for the 40
        // ms spacing.
        int64_t lastAudio = -1;
        int64_t lastVideo = 0;
        int audio = 0;
        for (const QByteArray &f : log.frames) {
            const kxmedia::KxFrameHeader h = headerOf(f);
            if (h.kind != kxmedia::FrameKind::Audio) {
                lastVideo = h.timestampMs;
                continue;
            }
            ++audio;
            QCOMPARE(h.codec, kxmedia::Codec::G711A);
            QCOMPARE(kxmedia::audioRateOf(h), 8000);
            // 40 ms at 8000 samples a second is 320 samples, and A-law takes one byte for each.
            QCOMPARE(h.payloadSize, 320u);
            if (lastAudio >= 0)
                QCOMPARE(h.timestampMs - lastAudio, int64_t(40));
            lastAudio = h.timestampMs;
            // Sound may lead the latest picture by less than 200 ms. As lastVideo starts at 0,
            // this also requires a picture before the first sound.
            QVERIFY(h.timestampMs < lastVideo + 200);
            QVERIFY(decoder.decode(h.codec, 8000, reinterpret_cast<const uint8_t *>(f.constData()) + sizeof h,
                                   h.payloadSize, pcm));
        }
        QVERIFY(audio > 10);
        // The tone is measured over the sound of all frames together, so gaps or wrongly decoded
        // frames would shift it.
        QVERIFY(std::abs(kxmedia::toneFrequency(pcm.data(), pcm.size(), 8000) - kxmedia::channelToneHz(0)) <
                2);
        KXNetConnectionStop(&c);
    }

    void stopFromInsideItsOwnCallback()
    {
        SelfStopper stopper;
        KXNetPreviewParam p;
        // Leaves the channel and stream code at 0 and sets no status callback, so the stream must
        // work without one.
        std::memset(&p, 0, sizeof p);
        p.frameCallback = &SelfStopper::onFrame;
        p.context = &stopper;
        KXNetHandle h = KXNetStartPreviewV1(m_connection, &p);
        QVERIFY(h);
        stopper.handle = h;
        QVERIFY(QTest::qWaitFor([&] { return stopper.stops == 1; }, kArriveMs));
        const int frames = stopper.frames;
        QTest::qWait(300);
        QCOMPARE(stopper.frames.load(), frames);
        // The local copy of the handle was not reset by the stop in the callback, so this is a
        // second stop of the same stream and must answer 0.
        QCOMPARE(KXNetStopPreview(m_connection, &h), 0);
    }

    void refusedWithoutSession()
    {
        StreamLog log;
        QCOMPARE(startStream(nullptr, &log, 0), nullptr);
        // Keeps the old handle value, because the stop is given the address of m_connection.
        KXNetHandle stale = m_connection;
        KXNetConnectionStop(&m_connection);
        QCOMPARE(startStream(stale, &log, 0), nullptr);
        KXNetPreviewParam p{};
        p.channel = 300;
        QCOMPARE(KXNetStartPreviewV1(m_connection, &p), nullptr);
    }
};

KX_TEST(TstKxnetPreview)
#include "tst_kxnet_preview.moc"
