#include "kx_test.h"

#include "audio_codec.h"
#include "container_writer.h"
#include "kxplay_test_util.h"
#include "private_pulse.h"
#include "record_file.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace kxplaytest;

namespace kxplaysoundtest {

// 40 ms of G.711 A-law at 8 kHz from stream time `atMs` (a multiple of 40): a beep of 1 kHz over
// the first 200 ms of every whole second, silence otherwise.
inline std::vector<uint8_t> beepFrame(int64_t atMs)
{
    std::vector<int16_t> pcm(320, 0);
    if (atMs % 1000 < 200)
        kxmedia::toneSamples(1000, 8000, atMs * 8, pcm.size(), pcm.data());
    std::vector<uint8_t> out(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        out[i] = kxmedia::linearToAlaw(pcm[i]);
    return out;
}

// Starts a talk whose device asked for 16-bit sound of `format` (1 G.711, 10 AAC, 38 G.726).
inline int startTalk(KXPlayHandle player, int rate = 8000, int format = 1)
{
    KXPlayTalkAudioFormat f{};
    f.sampleRate = rate;
    f.bitsPerSample = 16;
    f.audioFormat = format;
    return KXPlayStartDualTalk(player, &f);
}

// Feeds a live player pictures and a channel's tone (or beeps) in real time, as the network
// library does: on a thread of its own, so that the test's waits (which record the speaker) do
// not hold it up. Pictures come every 40 ms on the stream's whole 40 ms, so one falls on each
// whole second.
class LiveFeeder {
public:
    LiveFeeder(KXPlayHandle player, std::shared_ptr<const kxmedia::EncodedClip> clip,
               std::shared_ptr<const kxmedia::EncodedTone> tone, bool beeps = false)
        : m_player(player), m_clip(std::move(clip)), m_tone(std::move(tone)), m_beeps(beeps)
    {
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        m_audioIndex = now * m_tone->rate / 1000 / m_tone->samplesPerFrame;
        m_nextVideoMs = (now / 40 + 1) * 40;
        m_thread = std::thread([this] {
            while (!m_stop) {
                tick();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~LiveFeeder()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void tick()
    {
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        while (m_nextVideoMs <= now) {
            const auto f = kxmedia::packFrame(*m_clip, m_videoIndex % m_clip->frames.size(), m_nextVideoMs,
                                              uint32_t(m_sequence++));
            ++m_videoIndex;
            feed(m_player, f);
            m_nextVideoMs += 40;
        }
        for (;;) {
            const int64_t at = m_audioIndex * m_tone->samplesPerFrame * 1000 / m_tone->rate;
            if (at >= now + 120)
                break;
            const auto p =
                m_beeps ? beepFrame(at) : m_tone->frames[size_t(m_audioIndex) % m_tone->frames.size()];
            feed(m_player, kxmedia::packAudioFrame(m_tone->codec, m_tone->rate, p.data(), p.size(), at,
                                                   uint32_t(m_sequence++)));
            ++m_audioIndex;
        }
    }
    KXPlayHandle m_player;
    std::shared_ptr<const kxmedia::EncodedClip> m_clip;
    std::shared_ptr<const kxmedia::EncodedTone> m_tone;
    bool m_beeps = false;
    std::atomic<bool> m_stop{false};
    int64_t m_audioIndex = 0;
    int64_t m_nextVideoMs = 0;
    size_t m_videoIndex = 0;
    int m_sequence = 0;
    std::thread m_thread;
};

// Measures how far sound and pictures of a player are apart, as the speaker and the screen give
// them: when each picture was shown (the player's decoded-picture callback, called as it presents
// one) and when each beep was heard on the private server's speaker (its monitor, read in 10 ms
// steps; as a read can only return late on a busy machine, never early, the recording's samples
// are timed by the earliest of its reads). The recording runs from before the player plays.
//
// What is measured is the player's own sync, not the machine's scheduling: on a busy machine a
// thread of the player, of the feeder or of the audio server may be held up for a tenth of a second
// and more, which shows a picture late or cuts a gap into the sound; that is a stall, the same for
// any player, not sound and pictures apart. So a beep is counted only when it was heard whole (as
// long as it was sent, without a gap: a stall cut nothing from it), and it is compared with when its
// second's picture was due on the player's picture schedule: the pictures around it (a second
// either side) as the quickest of them were shown, which a picture held up alone does not move.
// Sound or pictures that are steadily apart, drift, or a whole beep out of place still show.
//
// Beeps of the first 3 s are not counted: the test server's speaker (a null sink) starts with a
// buffer of seconds that it shortens once streams ask for less, and until then it hands its sound on
// ahead of when it counts it as heard, and a stream's first write waits for it to wake.
class SyncMeter {
public:
    explicit SyncMeter(KXPlayHandle player)
    {
        KXPlayRegisterManyCallbacks(player, this, &SyncMeter::onPicture, nullptr, nullptr);
        m_settled = kxplay::AudioOutput::steadyNowUs() + 3000000;
        m_thread = std::thread([this] { record(); });
    }
    ~SyncMeter() { finish(); }

    // Whole beeps heard so far (after the first 3 s), and beeps a gap cut.
    size_t wholeBeeps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_beeps.size();
    }
    int cutBeeps() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cut;
    }

    // Ends the recording; for each whole beep heard, how much later (ms) it was heard than the
    // picture of its whole second was due on the picture schedule (negative: earlier).
    std::vector<double> finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> gaps;
        for (int64_t sample : m_beeps) {
            const int64_t heard = m_firstSampleUs + sample * 1000000 / kRate;
            int64_t best = INT64_MAX;
            for (const auto &[streamMs, shownUs] : m_shown) {
                (void)shownUs;
                if (streamMs % 1000 != 0)
                    continue;
                const int64_t due = scheduledUs(streamMs);
                if (std::abs(heard - due) < std::abs(best))
                    best = heard - due;
            }
            if (best != INT64_MAX && std::abs(best) < 500000)
                gaps.push_back(double(best) / 1000.0);
        }
        return gaps;
    }

private:
    static constexpr int kRate = 16000;
    static constexpr int64_t kBeepSamples = kRate / 5;  // 200 ms, as sent
    static constexpr int64_t kBeepSlack = kRate / 40;   // 25 ms either way: the coders' edges
    static constexpr size_t kGapSamples = kRate / 200;  // 5 ms below the level: a gap in a beep
    static constexpr int kLoud = 2000;

    // When the picture of stream time `streamMs` was due on the schedule the pictures around it
    // keep (m_mutex held).
    int64_t scheduledUs(int64_t streamMs) const
    {
        int64_t offset = INT64_MAX;
        for (auto it = m_shown.lower_bound(streamMs - 1000);
             it != m_shown.end() && it->first <= streamMs + 1000; ++it)
            offset = std::min(offset, it->second - it->first * 1000);
        return streamMs * 1000 + offset;
    }

    void record()
    {
        constexpr size_t kStep = kRate / 100;
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.channels = 1;
        spec.rate = kRate;
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = uint32_t(kStep * sizeof(int16_t));
        int error = 0;
        pa_simple *s = pa_simple_new(nullptr, "kxtest", PA_STREAM_RECORD, "kxsink.monitor", "sync", &spec,
                                     nullptr, &attr, &error);
        if (!s)
            return;
        std::vector<int16_t> block(kStep);
        size_t quiet = 0;
        int64_t samples = 0;
        int64_t onset = -1;     // where the beep being heard began, -1 between beeps
        int64_t lastLoud = -1;  // the last loud sample of it
        bool countIt = false;   // it began after the first 3 s
        // Bounded: the test ends it long before.
        const int64_t end = kxplay::AudioOutput::steadyNowUs() + 90000000;
        while (!m_stop && kxplay::AudioOutput::steadyNowUs() < end) {
            if (pa_simple_read(s, block.data(), block.size() * sizeof(int16_t), &error) < 0)
                break;
            const int64_t now = kxplay::AudioOutput::steadyNowUs();
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t i = 0; i < block.size(); ++i, ++samples) {
                if (std::abs(int(block[i])) < kLoud) {
                    ++quiet;
                    if (onset >= 0 && quiet == kGapSamples) {
                        // The beep ended, or a gap cut it: counted only when it is as long as sent.
                        const int64_t length = lastLoud + 1 - onset;
                        if (countIt && std::abs(length - kBeepSamples) <= kBeepSlack)
                            m_beeps.push_back(onset);
                        else if (countIt)
                            ++m_cut;
                        onset = -1;
                    }
                    continue;
                }
                if (onset < 0 && quiet >= size_t(kRate / 10)) {
                    onset = samples;
                    countIt = now > m_settled;
                }
                lastLoud = samples;
                quiet = 0;
            }
            if (now > m_settled)
                m_firstSampleUs = std::min(m_firstSampleUs, now - (samples - 1) * 1000000 / kRate);
        }
        pa_simple_free(s);
    }

    static void onPicture(const KXPlayDecodedFrame *f, void *context)
    {
        auto *self = static_cast<SyncMeter *>(context);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_shown.emplace(f->timestampUs / 1000, kxplay::AudioOutput::steadyNowUs());
    }
    mutable std::mutex m_mutex;
    std::map<int64_t, int64_t> m_shown;   // stream time (ms) -> steady time (us) it was first shown
    std::vector<int64_t> m_beeps;         // samples of the recording at which whole beeps began
    int m_cut = 0;                        // beeps heard with a gap or cut short
    int64_t m_firstSampleUs = INT64_MAX;  // steady time (us) the recording's first sample was heard
    int64_t m_settled = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What a talk sends, decoded.
struct TalkSink {
    std::mutex mutex;
    std::vector<int16_t> heard;
    kxmedia::AudioDecoder decoder;
    int blocks = 0;
    int lastRecordLevel = -1;
    kxmedia::Codec codec = kxmedia::Codec::G711A;
    int rate = 8000;
};

}  // namespace kxplaysoundtest

using namespace kxplaysoundtest;

// The player's sound through a private audio server: live and recorded sound reach the speaker
// while the sound is open, at the normal speed only; the talk captures the default input.
class TstKxplaySound : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<kxtest::PrivatePulse> m_pulse;
    QTemporaryDir m_dir;

    // A record file of `seconds` of pictures with the tone of `hz` sent ahead of them.
    QString recordWithSound(const QString &name, int seconds, int hz)
    {
        auto c = clip(QStringLiteral("SOUND FILE"));
        auto tone = kxmedia::encodedTone(kxmedia::Codec::G711A, 8000, hz);
        if (!c || !tone)
            return {};
        kxmedia::RecordFileWriter w;
        const QString path = m_dir.filePath(name);
        if (!w.open(path))
            return {};
        int64_t k = kStartMs / 40;
        uint32_t seq = 0;
        for (size_t i = 0; i < size_t(seconds) * 25; ++i) {
            const auto v = frameAt(*c, i);
            w.write(v.data(), v.size());
            const int64_t t = kStartMs + int64_t(i) * 40;
            while (k * 40 < t + 120) {
                const auto &p = tone->frames[0];
                const auto a =
                    kxmedia::packAudioFrame(kxmedia::Codec::G711A, 8000, p.data(), p.size(), k * 40, seq++);
                w.write(a.data(), a.size());
                ++k;
            }
        }
        return w.close() ? path : QString();
    }

private slots:
    void initTestCase()
    {
        KX_REQUIRE_PULSEAUDIO();
        m_pulse = std::make_unique<kxtest::PrivatePulse>(700);
        QString why;
        QVERIFY2(m_pulse->start(&why), qPrintable(why));
        QCOMPARE(KXPlayIsSoundAvailable(), 1);
    }
    void cleanupTestCase() { m_pulse.reset(); }

    void liveSound_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::newRow("a-law 8 kHz") << int(kxmedia::Codec::G711A) << 8000;
        QTest::newRow("u-law 16 kHz") << int(kxmedia::Codec::G711U) << 16000;
        QTest::newRow("AAC 16 kHz") << int(kxmedia::Codec::Aac) << 16000;
    }
    // Open sound plays the stream's tone; volume 0 and closed sound are silent.
    void liveSound()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        const int hz = kxmedia::channelToneHz(2);
        auto tone = kxmedia::encodedTone(kxmedia::Codec(codec), rate, hz);
        QVERIFY(tone);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        QVERIFY(player);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        LiveFeeder feeder(player, clip(QStringLiteral("LIVE SOUND")), tone);
        // Closed: nothing is heard.
        QTest::qWait(500);
        QCOMPARE(m_pulse->heardTone(), 0.0);
        QCOMPARE(KXPlayOpenSound(player), KXPLAY_OK);
        QCOMPARE(KXPlaySetVolume(player, 80), KXPLAY_OK);
        QVERIFY(m_pulse->waitForTone(hz));
        QCOMPARE(KXPlaySetVolume(player, 0), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return m_pulse->heardTone() == 0.0; }, 10000));
        QCOMPARE(KXPlaySetVolume(player, 60), KXPLAY_OK);
        QVERIFY(m_pulse->waitForTone(hz));
        QCOMPARE(KXPlayCloseSound(player), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return m_pulse->heardTone() == 0.0; }, 10000));
        QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
    }

    // Sound and pictures of a live stream and of an .mp4 file with sound stay within 80 ms of each
    // other, as the speaker and the screen give them: the beep at each whole second of the stream
    // is heard while the picture of that second shows (SyncMeter: a stall of the machine is not
    // counted as sound and pictures apart).
    void soundKeepsWithThePictures_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("live stream") << true;
        QTest::newRow("mp4 file") << false;
    }
    void soundKeepsWithThePictures()
    {
        QFETCH(bool, live);
        auto c = clip(QStringLiteral("LIP SYNC"));
        QVERIFY(c);
        // The file: 40 s of pictures with the beeps sent 120 ms ahead of them, converted to .mp4.
        const QString file = m_dir.filePath(QStringLiteral("sync.mp4"));
        if (!live) {
            kxmedia::ContainerWriter w;
            QVERIFY(w.open(file));
            int64_t k = kStartMs / 40;
            for (size_t i = 0; i < 40 * 25; ++i) {
                const int64_t t = kStartMs + int64_t(i) * 40;
                for (; k * 40 < t + 120; ++k) {
                    const auto p = beepFrame(k * 40);
                    const auto a = kxmedia::packAudioFrame(kxmedia::Codec::G711A, 8000, p.data(), p.size(),
                                                           k * 40, uint32_t(k));
                    QVERIFY(w.write(a.data(), a.size()));
                }
                const auto v = frameAt(*c, i);
                QVERIFY(w.write(v.data(), v.size()));
            }
            QVERIFY(w.close());
        }
        KXPlayHandle player = KXPlayCreatePlayInstance(live ? KXPLAY_KIND_LIVE : KXPLAY_KIND_FILE);
        QVERIFY(player);
        SyncMeter meter(player);
        std::unique_ptr<LiveFeeder> feeder;
        if (live) {
            QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
            feeder = std::make_unique<LiveFeeder>(
                player, c, kxmedia::encodedTone(kxmedia::Codec::G711A, 8000, 1000), true);
        } else {
            QCOMPARE(KXPlayOpenPlayFile(player, file.toUtf8().constData()), KXPLAY_OK);
        }
        QCOMPARE(KXPlayOpenSound(player), KXPLAY_OK);
        QCOMPARE(KXPlaySetVolume(player, 100), KXPLAY_OK);
        if (!live)
            QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        // Five whole beeps; a busy machine may cut a few, which takes a few seconds more.
        (void)QTest::qWaitFor([&] { return meter.wholeBeeps() >= 5; }, 35000);
        const std::vector<double> gaps = meter.finish();
        feeder.reset();
        QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
        QString told;
        for (double g : gaps)
            told += QStringLiteral(" %1").arg(g, 0, 'f', 1);
        qInfo() << "sound minus picture (ms):" << qPrintable(told) << "beeps cut:" << meter.cutBeeps();
        QVERIFY2(gaps.size() >= 5,
                 qPrintable(QStringLiteral("whole beeps heard:%1, cut: %2").arg(told).arg(meter.cutBeeps())));
        for (double g : gaps)
            QVERIFY2(std::abs(g) <= 80, qPrintable(QStringLiteral("sound minus picture (ms):%1").arg(told)));
    }

    // Recorded sound is heard at the normal speed and not while playing faster; a file played
    // from a record file keeps its sound.
    void fileSoundAtNormalSpeedOnly()
    {
        const QString file = recordWithSound(QStringLiteral("sound.rf"), 30, 1250);
        QVERIFY(!file.isEmpty());
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        QCOMPARE(KXPlayOpenPlayFile(player, file.toUtf8().constData()), KXPLAY_OK);
        QCOMPARE(KXPlayOpenSound(player), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        QVERIFY(m_pulse->waitForTone(1250));
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_FAST2, 0), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return m_pulse->heardTone() == 0.0; }, 10000));
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_NORMAL, 0), KXPLAY_OK);
        QVERIFY(m_pulse->waitForTone(1250));
        QCOMPARE(KXPlaySetPlayMode(player, KXPLAY_MODE_PAUSE, 0), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor([&] { return m_pulse->heardTone() == 0.0; }, 10000));
        QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
    }

    void talkCapturesTheInput_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::newRow("G.711 A-law 8 kHz") << 1 << 8000;
        QTest::newRow("AAC 16 kHz") << 10 << 16000;
        QTest::newRow("G.726 at its 8 kHz") << 38 << 8000;
        QTest::newRow("G.726 asked at 16 kHz") << 38 << 16000;
    }
    // The default input (the server's 700 Hz sine) goes out encoded as asked; levels tell it.
    void talkCapturesTheInput()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
        TalkSink sink;
        sink.codec = format == 10   ? kxmedia::Codec::Aac
                     : format == 38 ? kxmedia::Codec::G726
                                    : kxmedia::Codec::G711A;
        sink.rate = format == 38 ? 8000 : rate;  // G.726 is coded at 8 kHz whatever was asked
        auto onBlock = [](int length, const unsigned char *data, void *ctx) {
            auto *s = static_cast<TalkSink *>(ctx);
            std::lock_guard<std::mutex> lock(s->mutex);
            ++s->blocks;
            const bool adts = kxmedia::adtsHeaderLength(data, size_t(length)) > 0;
            if (adts != (s->codec == kxmedia::Codec::Aac))
                return;
            s->decoder.decode(s->codec, s->rate, data, size_t(length), s->heard);
        };
        auto onLevels = [](int recordDb, int, void *ctx) {
            auto *s = static_cast<TalkSink *>(ctx);
            std::lock_guard<std::mutex> lock(s->mutex);
            s->lastRecordLevel = recordDb;
        };
        KXPlayRegisterSetDualCallback(player, onBlock, &sink);
        KXPlayRegisterSetAudioDbCallback(player, onLevels, &sink);
        QCOMPARE(startTalk(player, rate, format), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(sink.mutex);
                return sink.heard.size() >= size_t(sink.rate * 2) && sink.lastRecordLevel > 0;
            },
            20000));
        QCOMPARE(KXPlayStopDualTalk(player), KXPLAY_OK);
        std::lock_guard<std::mutex> lock(sink.mutex);
        const size_t skip = size_t(sink.rate / 4);
        QVERIFY(
            std::abs(kxmedia::toneFrequency(sink.heard.data() + skip, sink.heard.size() - skip, sink.rate) -
                     700) < 10);
        QVERIFY(kxmedia::pcmLevel(sink.heard.data() + skip, sink.heard.size() - skip) > 10);
        KXPlayDestroyPlayInstance(player);
    }

    // An alarm's sound file is heard once through the same output; files that are not sound
    // files are refused without a sound.
    void alarmSoundFile()
    {
        std::vector<int16_t> samples(16000 * 3);
        kxmedia::toneSamples(1500, 16000, 0, samples.size(), samples.data());
        QByteArray wav("RIFF");
        auto put32 = [&](uint32_t v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
        auto put16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
        put32(uint32_t(36 + samples.size() * 2));
        wav.append("WAVEfmt ");
        put32(16);
        put16(1);
        put16(1);
        put32(16000);
        put32(32000);
        put16(2);
        put16(16);
        wav.append("data");
        put32(uint32_t(samples.size() * 2));
        wav.append(reinterpret_cast<const char *>(samples.data()), int(samples.size() * 2));
        const QString good = m_dir.filePath(QStringLiteral("alarm.wav"));
        QFile f(good);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(wav);
        f.close();
        const int64_t id = KXPlayPlaySoundFile(good.toUtf8().constData());
        QVERIFY(id > 0);
        QCOMPARE(KXPlayIsSoundFilePlaying(id), 1);
        QVERIFY(m_pulse->waitForTone(1500));
        QCOMPARE(KXPlayStopSoundFile(id), KXPLAY_OK);
        QCOMPARE(KXPlayIsSoundFilePlaying(id), 0);
        QVERIFY(QTest::qWaitFor([&] { return m_pulse->heardTone() == 0.0; }, 10000));

        QFile bad(m_dir.filePath(QStringLiteral("bad.wav")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(wav.left(40) + QByteArray(2000, 'x'));  // a data chunk longer than the file
        bad.close();
        QCOMPARE(KXPlayPlaySoundFile(bad.fileName().toUtf8().constData()), int64_t(0));
        QCOMPARE(KXPlayPlaySoundFile(m_dir.filePath(QStringLiteral("none.wav")).toUtf8().constData()),
                 int64_t(0));
    }

    // The device's side of a talk is heard while the talk runs.
    void talkPlaysTheDevice()
    {
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
        QCOMPARE(startTalk(player), KXPLAY_OK);
        auto tone = kxmedia::encodedTone(kxmedia::Codec::G711U, 8000, 875);
        QVERIFY(tone);
        std::atomic<bool> stop{false};
        std::thread device([&] {
            for (int64_t k = QDateTime::currentMSecsSinceEpoch() / 40; !stop; ++k) {
                const auto &p = tone->frames[0];
                feed(player,
                     kxmedia::packAudioFrame(kxmedia::Codec::G711U, 8000, p.data(), p.size(), k * 40, 0));
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        });
        const bool heard = m_pulse->waitForTone(875);
        stop = true;
        device.join();
        QVERIFY(heard);
        QCOMPARE(KXPlayStopDualTalk(player), KXPLAY_OK);
        KXPlayDestroyPlayInstance(player);
    }

    void talkReportsTheDevicesLevel_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("loudness");  // of the tone's quarter of full scale
        QTest::newRow("A-law") << int(kxmedia::Codec::G711A) << 8000 << 1.0;
        QTest::newRow("u-law, quiet") << int(kxmedia::Codec::G711U) << 8000 << 0.25;
        QTest::newRow("AAC 8 kHz") << int(kxmedia::Codec::Aac) << 8000 << 1.0;
        QTest::newRow("AAC 16 kHz, quiet") << int(kxmedia::Codec::Aac) << 16000 << 0.25;
        QTest::newRow("G.726") << int(kxmedia::Codec::G726) << 8000 << 1.0;
        QTest::newRow("G.726, quiet") << int(kxmedia::Codec::G726) << 8000 << 0.25;
        QTest::newRow("G.726, silent") << int(kxmedia::Codec::G726) << 8000 << 0.0;
    }
    // The talk's "play db" tells how loud the device's answer is, whatever its codec, on the same
    // scale as the microphone's level: the level of the samples the answer decodes to.
    void talkReportsTheDevicesLevel()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(double, loudness);
        const auto c = kxmedia::Codec(codec);
        // Six seconds, sent once: a coder whose state runs from frame to frame (G.726) is never
        // given a frame out of order.
        std::vector<int16_t> pcm(size_t(rate) * 6);
        kxmedia::toneSamples(1000, rate, 0, pcm.size(), pcm.data());
        for (int16_t &v : pcm)
            v = int16_t(double(v) * loudness);
        const int expected = kxmedia::pcmLevel(pcm.data(), pcm.size());
        kxmedia::AudioEncoder encoder;
        QVERIFY(encoder.open(c, rate));
        const std::vector<std::vector<uint8_t>> frames = encoder.encode(pcm.data(), pcm.size());
        QVERIFY(frames.size() > 10);

        struct Levels {
            std::mutex mutex;
            std::vector<int> play;
        } levels;
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
        KXPlayRegisterSetAudioDbCallback(
            player,
            [](int, int playDb, void *ctx) {
                auto *l = static_cast<Levels *>(ctx);
                std::lock_guard<std::mutex> lock(l->mutex);
                l->play.push_back(playDb);
            },
            &levels);
        QCOMPARE(startTalk(player), KXPLAY_OK);
        // The device answers at its pace until three reports came while it did.
        std::atomic<bool> stop{false};
        std::thread device([&] {
            const int frameMs = encoder.samplesPerFrame() * 1000 / rate;
            for (size_t k = 0; !stop && k < frames.size(); ++k) {
                const auto &p = frames[k];
                feed(player,
                     kxmedia::packAudioFrame(c, rate, p.data(), p.size(), int64_t(k) * frameMs, uint32_t(k)));
                std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
            }
        });
        const bool reported = QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(levels.mutex);
                return levels.play.size() >= 3;
            },
            20000);
        stop = true;
        device.join();
        QCOMPARE(KXPlayStopDualTalk(player), KXPLAY_OK);
        KXPlayDestroyPlayInstance(player);
        QVERIFY(reported);
        std::lock_guard<std::mutex> lock(levels.mutex);
        // The first report may cover a second before the answer began.
        const int heard = *std::max_element(levels.play.begin() + 1, levels.play.end());
        QVERIFY2(std::abs(heard - expected) <= 4,
                 qPrintable(QStringLiteral("play level %1, the answer's own %2").arg(heard).arg(expected)));
    }

    // The levels come a second apart, also after the talk's thread was held up: a report then
    // covers the second since the last one, not a moment (a stall on a busy machine had three
    // reports come 40 ms apart, each with nothing of the device's answer in it).
    void levelReportsStayASecondApartAfterAStall()
    {
        using Clock = std::chrono::steady_clock;
        struct Reports {
            std::mutex mutex;
            std::vector<Clock::time_point> times;
        } reports;
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
        KXPlayRegisterSetAudioDbCallback(
            player,
            [](int, int, void *ctx) {
                auto *r = static_cast<Reports *>(ctx);
                bool first;
                {
                    // A report's time is when its levels were taken, as it is called.
                    std::lock_guard<std::mutex> lock(r->mutex);
                    first = r->times.empty();
                    r->times.push_back(Clock::now());
                }
                // The first report holds the thread up as a stall would.
                if (first)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            },
            &reports);
        QCOMPARE(startTalk(player), KXPLAY_OK);
        const bool reported = QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(reports.mutex);
                return reports.times.size() >= 4;
            },
            30000);
        QCOMPARE(KXPlayStopDualTalk(player), KXPLAY_OK);
        KXPlayDestroyPlayInstance(player);
        QVERIFY(reported);
        std::lock_guard<std::mutex> lock(reports.mutex);
        for (size_t i = 1; i < reports.times.size(); ++i) {
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(reports.times[i] - reports.times[i - 1])
                    .count();
            QVERIFY2(ms >= 990,
                     qPrintable(QStringLiteral("report %1 came %2 ms after the last").arg(i).arg(ms)));
        }
    }

    // Without an audio server nothing plays and nothing fails: the sound state is kept.
    void withoutAudioServer()
    {
        const QByteArray server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/kx-no-server");
        kxplay::AudioOutput::forgetAvailability();
        QCOMPARE(KXPlayIsSoundAvailable(), 0);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        QCOMPARE(KXPlayStartPlay(player), KXPLAY_OK);
        QCOMPARE(KXPlayOpenSound(player), KXPLAY_OK);
        QCOMPARE(KXPlayIsSoundOpen(player), 1);
        auto tone = kxmedia::encodedTone(kxmedia::Codec::G711A, 8000, 500);
        QVERIFY(tone);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(
                feed(player, kxmedia::packAudioFrame(kxmedia::Codec::G711A, 8000, tone->frames[0].data(),
                                                     tone->frames[0].size(), kStartMs + i * 40, uint32_t(i))),
                KXPLAY_OK);
        QCOMPARE(KXPlayPlaySoundFile("/nonexistent.wav"), int64_t(0));
        QCOMPARE(KXPlayDestroyPlayInstance(player), KXPLAY_OK);
        qputenv("PULSE_SERVER", server);
        kxplay::AudioOutput::forgetAvailability();
        QCOMPARE(KXPlayIsSoundAvailable(), 1);
    }
};

KX_TEST(TstKxplaySound)
#include "tst_kxplay_sound.moc"
