#include "kx_test.h"

#include "audio_codec.h"
#include "kxplay_test_util.h"
#include "private_pulse.h"
#include "record_file.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace kxplaytest;

namespace kxplaysoundtest {

// Feeds a live player pictures and a channel's tone in real time, as the network library does: on
// a thread of its own, so that the test's waits (which record the speaker) do not hold it up.
class LiveFeeder {
public:
    LiveFeeder(KXPlayHandle player, std::shared_ptr<const kxmedia::EncodedClip> clip,
               std::shared_ptr<const kxmedia::EncodedTone> tone)
        : m_player(player), m_clip(std::move(clip)), m_tone(std::move(tone))
    {
        const int64_t now = QDateTime::currentMSecsSinceEpoch();
        m_audioIndex = now * m_tone->rate / 1000 / m_tone->samplesPerFrame;
        m_nextVideoMs = now;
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
            const auto &p = m_tone->frames[size_t(m_audioIndex) % m_tone->frames.size()];
            feed(m_player, kxmedia::packAudioFrame(m_tone->codec, m_tone->rate, p.data(), p.size(), at,
                                                   uint32_t(m_sequence++)));
            ++m_audioIndex;
        }
    }
    KXPlayHandle m_player;
    std::shared_ptr<const kxmedia::EncodedClip> m_clip;
    std::shared_ptr<const kxmedia::EncodedTone> m_tone;
    std::atomic<bool> m_stop{false};
    int64_t m_audioIndex = 0;
    int64_t m_nextVideoMs = 0;
    size_t m_videoIndex = 0;
    int m_sequence = 0;
    std::thread m_thread;
};

// What a talk sends, decoded.
struct TalkSink {
    std::mutex mutex;
    std::vector<int16_t> heard;
    kxmedia::AudioDecoder decoder;
    int blocks = 0;
    int lastRecordLevel = -1;
    bool aac = false;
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
        if (!kxtest::PrivatePulse::installed())
            QSKIP("pulseaudio is not installed (scripts/deps.sh installs it)");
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
    }
    // The default input (the server's 700 Hz sine) goes out encoded as asked; levels tell it.
    void talkCapturesTheInput()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
        TalkSink sink;
        sink.aac = format == 10;
        auto onBlock = [](int length, const unsigned char *data, void *ctx) {
            auto *s = static_cast<TalkSink *>(ctx);
            std::lock_guard<std::mutex> lock(s->mutex);
            ++s->blocks;
            const bool adts = kxmedia::adtsHeaderLength(data, size_t(length)) > 0;
            if (adts != s->aac)
                return;
            s->decoder.decode(s->aac ? kxmedia::Codec::Aac : kxmedia::Codec::G711A, s->aac ? 16000 : 8000,
                              data, size_t(length), s->heard);
        };
        auto onLevels = [](int recordDb, int, void *ctx) {
            auto *s = static_cast<TalkSink *>(ctx);
            std::lock_guard<std::mutex> lock(s->mutex);
            s->lastRecordLevel = recordDb;
        };
        KXPlayRegisterSetDualCallback(player, onBlock, &sink);
        KXPlayRegisterSetAudioDbCallback(player, onLevels, &sink);
        KXPlayTalkAudioFormat f{};
        f.sampleRate = rate;
        f.bitsPerSample = 16;
        f.audioFormat = format;
        QCOMPARE(KXPlayStartDualTalk(player, &f), KXPLAY_OK);
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(sink.mutex);
                return sink.heard.size() >= size_t(rate * 2) && sink.lastRecordLevel > 0;
            },
            20000));
        QCOMPARE(KXPlayStopDualTalk(player), KXPLAY_OK);
        std::lock_guard<std::mutex> lock(sink.mutex);
        const size_t skip = size_t(rate / 4);
        QVERIFY(std::abs(kxmedia::toneFrequency(sink.heard.data() + skip, sink.heard.size() - skip, rate) -
                         700) < 10);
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
        KXPlayTalkAudioFormat f{};
        f.sampleRate = 8000;
        f.bitsPerSample = 16;
        f.audioFormat = 1;
        QCOMPARE(KXPlayStartDualTalk(player, &f), KXPLAY_OK);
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
