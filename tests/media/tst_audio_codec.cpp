#include "kx_test.h"

#include "audio_codec.h"
#include "container_writer.h"
#include "frame_source.h"
#include "media_test_frames.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

using namespace kxmedia;

// The sound of our streams: G.711 both ways, G.726 for talk, the channels' tones in every codec
// and rate, and sound tracks in .mp4 and .avi files, written and read back.
class TstAudioCodec : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    static constexpr int64_t kStartMs = 1700000000000LL;

    // The sound of a media file as another program decodes it: mono 16-bit at 16 kHz.
    static std::vector<int16_t> decodedByFfmpeg(const QString &file)
    {
        QProcess p;
        p.start(
            QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-vn"),
             QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("16000"),
             QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
        if (!p.waitForFinished(60000))
            return {};
        const QByteArray raw = p.readAllStandardOutput();
        std::vector<int16_t> out(size_t(raw.size()) / 2);
        std::memcpy(out.data(), raw.constData(), out.size() * 2);
        return out;
    }

    // Writes 3 s of pictures with sound sent 120 ms ahead of them (as cameras send it): the frame
    // of sound that starts at `at` ms is `soundAt(at)`.
    template <class SoundAt>
    static bool writeWithSound(ContainerWriter &w, Codec codec, int rate, int samplesPerFrame,
                               SoundAt soundAt)
    {
        auto clip = encodedClip(mediatest::smallSpec(QStringLiteral("SOUND")));
        if (!clip)
            return false;
        int64_t k = kStartMs * rate / 1000 / samplesPerFrame;
        uint32_t seq = 0;
        for (const auto &v : mediatest::clipFrames(*clip, 75, kStartMs)) {
            KxFrameHeader h;
            std::memcpy(&h, v.data(), sizeof h);
            for (;;) {
                const int64_t at = k * samplesPerFrame * 1000 / rate;
                if (at >= h.timestampMs + 120)
                    break;
                const std::vector<uint8_t> p = soundAt(at, k);
                const auto a = packAudioFrame(codec, rate, p.data(), p.size(), at, seq++);
                if (!w.write(a.data(), a.size()))
                    return false;
                ++k;
            }
            if (!w.write(v.data(), v.size()))
                return false;
        }
        return w.close();
    }

    // The sound of a file as our reader gives it: the samples, each with its time (ms).
    struct ReadSound {
        std::vector<int16_t> samples;
        std::vector<double> timesMs;
        int rate = 0;
        int videoFrames = 0;
        int64_t firstVideoMs = 0;
        QString problem;
    };
    static ReadSound readBack(const QString &file)
    {
        ReadSound r;
        OpenResult rc = OpenResult::AccessError;
        auto source = FrameSource::open(file, &rc);
        if (!source) {
            r.problem = QStringLiteral("not opened: %1").arg(int(rc));
            return r;
        }
        AudioDecoder decoder;
        std::vector<uint8_t> frame;
        while (source->readNext(frame)) {
            if (!isValidFrame(frame.data(), frame.size())) {
                r.problem = QStringLiteral("a malformed frame");
                return r;
            }
            KxFrameHeader h;
            std::memcpy(&h, frame.data(), sizeof h);
            if (h.kind != FrameKind::Audio) {
                if (r.videoFrames++ == 0)
                    r.firstVideoMs = h.timestampMs;
                continue;
            }
            r.rate = audioRateOf(h);
            const size_t before = r.samples.size();
            if (!decoder.decode(h.codec, r.rate, frame.data() + sizeof h, h.payloadSize, r.samples)) {
                r.problem = QStringLiteral("a sound frame did not decode");
                return r;
            }
            for (size_t i = before; i < r.samples.size(); ++i)
                r.timesMs.push_back(double(h.timestampMs) + double(i - before) * 1000.0 / r.rate);
        }
        return r;
    }

private slots:
    void g711RoundTrip_data()
    {
        QTest::addColumn<bool>("alaw");
        QTest::newRow("a-law") << true;
        QTest::newRow("u-law") << false;
    }
    // Every sample comes back within the law's step for its size, and the sign is kept.
    void g711RoundTrip()
    {
        QFETCH(bool, alaw);
        for (int v = -32768; v <= 32767; v += 7) {
            const int16_t s = int16_t(v);
            const int16_t back = alaw ? alawToLinear(linearToAlaw(s)) : ulawToLinear(linearToUlaw(s));
            const int tolerance = std::max(40, std::abs(v) / 14);
            QVERIFY2(std::abs(int(back) - v) <= tolerance,
                     qPrintable(QStringLiteral("%1 -> %2").arg(v).arg(back)));
        }
        QCOMPARE(linearToAlaw(0), uint8_t(0xD5));  // A-law silence as devices send it
        QCOMPARE(linearToUlaw(0), uint8_t(0xFF));
    }

    void toneSurvivesItsCodec_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channel");
        QTest::newRow("a-law 8 kHz") << int(Codec::G711A) << 8000 << 0;
        QTest::newRow("u-law 8 kHz") << int(Codec::G711U) << 8000 << 3;
        QTest::newRow("u-law 16 kHz") << int(Codec::G711U) << 16000 << 7;
        QTest::newRow("AAC 8 kHz") << int(Codec::Aac) << 8000 << 1;
        QTest::newRow("AAC 16 kHz") << int(Codec::Aac) << 16000 << 12;
    }
    // A channel's encoded tone decodes to its own frequency, frame after frame in a loop.
    void toneSurvivesItsCodec()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(int, channel);
        const int hz = channelToneHz(channel);
        auto tone = encodedTone(Codec(codec), rate, hz);
        QVERIFY(tone);
        QVERIFY(!tone->frames.empty());
        AudioDecoder decoder;
        std::vector<int16_t> pcm;
        for (int i = 0; i < 40; ++i) {
            const auto &f = tone->frames[size_t(i) % tone->frames.size()];
            QVERIFY(decoder.decode(Codec(codec), rate, f.data(), f.size(), pcm));
        }
        QVERIFY(pcm.size() >= size_t(rate / 2));
        // The decoder's start-up aside, the loop is one steady tone.
        const size_t skip = size_t(rate / 10);
        QVERIFY(std::abs(toneFrequency(pcm.data() + skip, pcm.size() - skip, rate) - hz) < 2.0);
        QVERIFY(pcmLevel(pcm.data() + skip, pcm.size() - skip) > 10);
    }

    void g726RoundTrip_data()
    {
        QTest::addColumn<int>("hz");
        QTest::newRow("700 Hz") << 700;
        QTest::newRow("1500 Hz") << 1500;
    }
    // G.726 at 32 kbit/s: 40 ms frames of 160 bytes that decode, frame by frame, to the tone put in.
    void g726RoundTrip()
    {
        QFETCH(int, hz);
        AudioEncoder encoder;
        QVERIFY(encoder.open(Codec::G726, 8000));
        QVERIFY(!AudioEncoder().open(Codec::G726, 16000));  // its only rate is 8 kHz
        std::vector<int16_t> block(320);
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < 50; ++i) {  // 2 s in the 40 ms blocks a microphone gives
            toneSamples(hz, 8000, int64_t(i) * 320, block.size(), block.data());
            for (auto &f : encoder.encode(block.data(), block.size()))
                frames.push_back(std::move(f));
        }
        QVERIFY(frames.size() >= 40);
        AudioDecoder decoder;
        std::vector<int16_t> pcm;
        for (const auto &f : frames) {
            QCOMPARE(f.size(), size_t(160));
            QVERIFY(decoder.decode(Codec::G726, 8000, f.data(), f.size(), pcm));
        }
        QCOMPARE(pcm.size(), frames.size() * 320);
        const size_t skip = 800;
        QVERIFY(std::abs(toneFrequency(pcm.data() + skip, pcm.size() - skip, 8000) - hz) < 5);
        QVERIFY(pcmLevel(pcm.data() + skip, pcm.size() - skip) > 10);
        std::vector<int16_t> none;
        QVERIFY(!decoder.decode(Codec::G726, 16000, frames[0].data(), frames[0].size(), none));
    }

    void tonesOfChannelsDiffer()
    {
        QCOMPARE(channelToneHz(0), 500);
        QVERIFY(channelToneHz(1) != channelToneHz(0));
        QVERIFY(channelToneHz(19) * 2 < 8000);  // below the limit of 8 kHz sound
    }

    void badAudioRefused_data()
    {
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("AAC without a header") << int(Codec::Aac) << 16000 << QByteArray(200, char(0x11));
        QTest::newRow("rate out of range") << int(Codec::G711A) << 1000 << QByteArray(320, char(0xD5));
        QTest::newRow("video codec") << int(Codec::H264) << 8000 << QByteArray(320, char(0));
        QTest::newRow("oversized frame") << int(Codec::G711A) << 8000 << QByteArray(70000, char(0xD5));
    }
    // Audio from outside that is not what it claims gives no samples and harms nothing.
    void badAudioRefused()
    {
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(QByteArray, bytes);
        AudioDecoder decoder;
        std::vector<int16_t> pcm;
        QVERIFY(!decoder.decode(Codec(codec), rate, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                size_t(bytes.size()), pcm));
        QVERIFY(pcm.empty());
    }

    void containerKeepsSound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("stored");
        QTest::newRow("mp4 from a-law") << "a.mp4" << int(Codec::G711A) << 8000 << "aac";
        QTest::newRow("mp4 from AAC") << "b.mp4" << int(Codec::Aac) << 16000 << "aac";
        QTest::newRow("avi from u-law") << "c.avi" << int(Codec::G711U) << 8000 << "pcm_mulaw";
        QTest::newRow("avi from AAC") << "d.avi" << int(Codec::Aac) << 16000 << "aac";
    }
    // Pictures with sound sent ahead of them (as cameras send it) make a file with both tracks, and
    // another program hears the tone in it.
    void containerKeepsSound()
    {
        QFETCH(QString, name);
        QFETCH(int, codec);
        QFETCH(int, rate);
        QFETCH(QString, stored);
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            QSKIP("ffmpeg is not installed");
        auto tone = encodedTone(Codec(codec), rate, 750);
        QVERIFY(tone);
        const QString file = m_dir.filePath(name);
        ContainerWriter w;
        QVERIFY(w.open(file));
        QVERIFY(writeWithSound(w, Codec(codec), rate, tone->samplesPerFrame, [&](int64_t, int64_t k) {
            return tone->frames[size_t(k) % tone->frames.size()];
        }));
        // Our own reader gives the sound back beside the pictures.
        const ReadSound ours = readBack(file);
        QVERIFY2(ours.problem.isEmpty(), qPrintable(ours.problem));
        QCOMPARE(ours.videoFrames, 75);
        QVERIFY(ours.samples.size() > size_t(ours.rate * 2));
        QVERIFY(std::abs(ours.timesMs.front() - double(kStartMs)) < 200);
        QVERIFY(std::abs(toneFrequency(ours.samples.data() + ours.rate / 4,
                                       ours.samples.size() - ours.rate / 4, ours.rate) -
                         750) < 8);
        const QJsonObject probe = kxtest::ffprobe(file);
        QString audioCodec;
        for (const QJsonValue &s : probe.value("streams").toArray())
            if (s.toObject().value("codec_type").toString() == QLatin1String("audio"))
                audioCodec = s.toObject().value("codec_name").toString();
        QCOMPARE(audioCodec, stored);
        const std::vector<int16_t> heard = decodedByFfmpeg(file);
        QVERIFY(heard.size() > 16000);
        const size_t skip = 4000;
        QVERIFY(std::abs(toneFrequency(heard.data() + skip, heard.size() - skip, 16000) - 750) < 8);
    }

    void soundKeepsItsPlaceInTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("codec");
        QTest::addColumn<int>("rate");
        QTest::newRow("mp4 from a-law 8 kHz") << "p.mp4" << int(Codec::G711A) << 8000;
        QTest::newRow("mp4 from u-law 16 kHz") << "q.mp4" << int(Codec::G711U) << 16000;
        QTest::newRow("avi from a-law 8 kHz") << "r.avi" << int(Codec::G711A) << 8000;
    }
    // A beep at each whole second of the stream is read back at its second: the file keeps sound
    // and pictures together (an .mp4's sound is coded again as AAC, whose coder primes its output).
    void soundKeepsItsPlaceInTheFile()
    {
        QFETCH(QString, name);
        QFETCH(int, codec);
        QFETCH(int, rate);
        const int per = rate / 25;
        const QString file = m_dir.filePath(name);
        ContainerWriter w;
        QVERIFY(w.open(file));
        QVERIFY(writeWithSound(w, Codec(codec), rate, per, [&](int64_t at, int64_t k) {
            std::vector<int16_t> pcm(size_t(per), 0);
            if (at % 1000 < 200)  // 200 ms of 1 kHz from each whole second
                toneSamples(1000, rate, k * per, pcm.size(), pcm.data());
            std::vector<uint8_t> bytes(pcm.size());
            for (size_t i = 0; i < pcm.size(); ++i)
                bytes[i] = Codec(codec) == Codec::G711A ? linearToAlaw(pcm[i]) : linearToUlaw(pcm[i]);
            return bytes;
        }));
        const ReadSound r = readBack(file);
        QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
        QCOMPARE(r.rate, rate);
        // Where each beep starts: the first loud sample after a quiet stretch.
        QList<double> offsets;
        size_t quiet = 0;
        for (size_t i = 0; i < r.samples.size(); ++i) {
            if (std::abs(r.samples[i]) > 3000) {
                if (quiet >= size_t(rate / 10)) {
                    const double t = r.timesMs[i];
                    offsets << t - 1000.0 * std::round(t / 1000.0);
                }
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        QVERIFY2(offsets.size() >= 2, qPrintable(QString::number(offsets.size())));
        for (double o : offsets)
            QVERIFY2(std::abs(o) < 20, qPrintable(QStringLiteral("a beep read %1 ms from its place").arg(o)));
    }
};

KX_TEST(TstAudioCodec)
#include "tst_audio_codec.moc"
