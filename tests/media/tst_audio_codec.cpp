#include "kx_test.h"

#include "audio_codec.h"
#include "container_writer.h"
#include "media_test_frames.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>

using namespace kxmedia;

// The sound of our streams: G.711 both ways, the channels' tones in every codec and rate, and
// sound tracks in .mp4 and .avi files.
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
        auto clip = encodedClip(mediatest::smallSpec(QStringLiteral("SOUND")));
        QVERIFY(clip);
        auto tone = encodedTone(Codec(codec), rate, 750);
        QVERIFY(tone);
        const auto video = mediatest::clipFrames(*clip, 75, kStartMs);  // 3 s
        const QString file = m_dir.filePath(name);
        ContainerWriter w;
        QVERIFY(w.open(file));
        int64_t k = kStartMs * rate / 1000 / tone->samplesPerFrame;
        uint32_t seq = 0;
        for (const auto &v : video) {
            KxFrameHeader h;
            std::memcpy(&h, v.data(), sizeof h);
            for (;;) {
                const int64_t at = k * tone->samplesPerFrame * 1000 / rate;
                if (at >= h.timestampMs + 120)
                    break;
                const auto &p = tone->frames[size_t(k) % tone->frames.size()];
                const auto a = packAudioFrame(Codec(codec), rate, p.data(), p.size(), at, seq++);
                QVERIFY(w.write(a.data(), a.size()));
                ++k;
            }
            QVERIFY(w.write(v.data(), v.size()));
        }
        QVERIFY(w.close());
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
};

KX_TEST(TstAudioCodec)
#include "tst_audio_codec.moc"
