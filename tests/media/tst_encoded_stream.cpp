#include "kx_test.h"

#include "encoded_stream.h"
#include "media_test_frames.h"
#include "video_decoder.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QFileInfo>

#include <cstring>
#include <thread>

using namespace kxmedia;

class TstEncodedStream : public QObject {
    Q_OBJECT
private:
    // Decodes the whole clip; answers the Y plane of the picture of `frameIndex`.
    static QByteArray lumaOf(const EncodedClip &clip, size_t frameIndex)
    {
        VideoDecoder decoder(clip.spec.codec);
        for (size_t i = 0; i <= frameIndex && i < clip.frames.size(); ++i) {
            const auto &f = clip.frames[i];
            if (decoder.decode(f.data.data(), f.data.size(), int64_t(i)) < 0)
                return QByteArray();
        }
        const AVFrame *pic = decoder.picture();
        if (!pic)
            return QByteArray();
        QByteArray luma;
        for (int row = 0; row < pic->height; ++row)
            luma.append(reinterpret_cast<const char *>(pic->data[0] + row * pic->linesize[0]), pic->width);
        return luma;
    }

private slots:
    // A decoder asked to decode on the graphics adapter decodes in software when the machine has no
    // device it can open (as here: no render node), picture for picture as the software decoder.
    void hardwareDecoderFallsBackToSoftware_data()
    {
        QTest::addColumn<int>("codec");
        QTest::newRow("h264") << int(Codec::H264);
        QTest::newRow("h265") << int(Codec::H265);
    }
    void hardwareDecoderFallsBackToSoftware()
    {
        QFETCH(int, codec);
        if (QFileInfo::exists(QStringLiteral("/dev/dri")))
            QSKIP("this machine has a graphics device: the fallback is not what runs here");
        auto clip = encodedClip(mediatest::smallSpec(QStringLiteral("HW 1"), Codec(codec)));
        QVERIFY2(clip, "encoder missing");
        VideoDecoder hardware(Codec(codec), 1, DecodeDevice::Hardware);
        VideoDecoder software(Codec(codec), 1, DecodeDevice::Software);
        QVERIFY(hardware.isValid());
        QVERIFY(!hardware.isHardware());
        QCOMPARE(QByteArray(hardware.hardwareName()), QByteArray());
        int pictures = 0;
        for (size_t i = 0; i < clip->frames.size(); ++i) {
            const auto &f = clip->frames[i];
            const int a = hardware.decode(f.data.data(), f.data.size(), int64_t(i));
            QCOMPARE(a, software.decode(f.data.data(), f.data.size(), int64_t(i)));
            pictures += a == 1 ? 1 : 0;
        }
        QCOMPARE(pictures, int(clip->frames.size()));
        QCOMPARE(hardware.picture()->format, software.picture()->format);
        QCOMPARE(std::memcmp(hardware.picture()->data[0], software.picture()->data[0],
                             size_t(hardware.picture()->linesize[0])),
                 0);
    }

    void clipLayout_data()
    {
        QTest::addColumn<int>("codec");
        QTest::newRow("h264") << int(Codec::H264);
        QTest::newRow("h265") << int(Codec::H265);
    }
    void clipLayout()
    {
        QFETCH(int, codec);
        const StreamSpec spec = mediatest::smallSpec(QStringLiteral("CAM 1"), Codec(codec));
        auto clip = encodedClip(spec);
        QVERIFY2(clip, "encoder missing");
        QCOMPARE(clip->frames.size(), size_t(spec.fps * spec.loopSeconds));
        // One key frame per second, each starting with its parameter sets.
        for (size_t i = 0; i < clip->frames.size(); ++i) {
            QCOMPARE(clip->frames[i].key, i % size_t(spec.fps) == 0);
            QVERIFY(clip->frames[i].data.size() > 4);
        }
        const auto &key = clip->frames.front().data;
        QCOMPARE(key[0], uint8_t(0));
        QCOMPARE(key[1], uint8_t(0));
        // Each picture is one slice, with the parameter sets once in front of a key frame: a
        // picture cut in slices reaches RTP receivers as several partial pictures.
        const bool h265 = spec.codec == Codec::H265;
        for (size_t i = 0; i < clip->frames.size(); ++i) {
            const auto &d = clip->frames[i].data;
            int slices = 0, parameterSets = 0;
            for (size_t at = 0; at + 3 < d.size(); ++at) {
                if (d[at] != 0 || d[at + 1] != 0 || d[at + 2] != 1)
                    continue;
                const int type = h265 ? (d[at + 3] >> 1) & 0x3f : d[at + 3] & 0x1f;
                slices += h265 ? type <= 31 : (type >= 1 && type <= 5);
                parameterSets += h265 ? (type >= 32 && type <= 34) : (type == 7 || type == 8);
                at += 2;
            }
            QCOMPARE(slices, 1);
            QCOMPARE(parameterSets, clip->frames[i].key ? (h265 ? 3 : 2) : 0);
        }
        // Every frame decodes to a picture of the requested size.
        VideoDecoder decoder(spec.codec);
        QVERIFY(decoder.isValid());
        int pictures = 0;
        for (size_t i = 0; i < clip->frames.size(); ++i) {
            const int rc =
                decoder.decode(clip->frames[i].data.data(), clip->frames[i].data.size(), int64_t(i));
            QVERIFY(rc >= 0);
            if (rc == 1) {
                ++pictures;
                QCOMPARE(decoder.picture()->width, spec.width);
                QCOMPARE(decoder.picture()->height, spec.height);
            }
        }
        QCOMPARE(pictures, int(clip->frames.size()));
    }

    void cachedOncePerSpec()
    {
        const StreamSpec spec = mediatest::smallSpec(QStringLiteral("CACHE"));
        auto a = encodedClip(spec);
        auto b = encodedClip(spec);
        QVERIFY(a);
        QCOMPARE(a.get(), b.get());
        StreamSpec other = spec;
        other.label = QStringLiteral("CACHE 2");
        QVERIFY(encodedClip(other).get() != a.get());
    }

    void picturesShowLabelAndTime()
    {
        auto one = encodedClip(mediatest::smallSpec(QStringLiteral("DOOR")));
        auto two = encodedClip(mediatest::smallSpec(QStringLiteral("YARD")));
        QVERIFY(one && two);
        const QByteArray a0 = lumaOf(*one, 0), a1 = lumaOf(*one, 30), b0 = lumaOf(*two, 0);
        QVERIFY(!a0.isEmpty() && !a1.isEmpty() && !b0.isEmpty());
        QVERIFY2(a0 != a1, "the picture does not change over time");
        QVERIFY2(a0 != b0, "two labels give the same picture");
    }

    void unusableSpecs_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fps");
        QTest::newRow("odd width") << 321 << 240 << 25;
        QTest::newRow("tiny") << 8 << 8 << 25;
        QTest::newRow("no rate") << 320 << 240 << 0;
        QTest::newRow("huge") << 20000 << 240 << 25;
    }
    void unusableSpecs()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, fps);
        StreamSpec spec = mediatest::smallSpec(QStringLiteral("BAD"));
        spec.width = width;
        spec.height = height;
        spec.fps = fps;
        QVERIFY(!encodedClip(spec));
    }

    void packedFrames()
    {
        auto clip = encodedClip(mediatest::smallSpec(QStringLiteral("PACK")));
        QVERIFY(clip);
        const auto frame = packFrame(*clip, 1, 1700000000123LL, 42);
        QVERIFY(isValidFrame(frame.data(), frame.size()));
        KxFrameHeader h;
        std::memcpy(&h, frame.data(), sizeof h);
        // The header is packed: its fields are compared by value, not bound to references.
        QCOMPARE(FrameKind(h.kind), FrameKind::Delta);
        QCOMPARE(int64_t(h.timestampMs), int64_t(1700000000123LL));
        QCOMPARE(uint32_t(h.sequence), 42U);
        QCOMPARE(int(h.width), 320);
        QCOMPARE(size_t(h.payloadSize), clip->frames[1].data.size());
        QVERIFY(packFrame(*clip, clip->frames.size(), 0, 0).empty());
        // A frame unit that claims more payload than it carries is refused.
        auto cut = frame;
        cut.pop_back();
        QVERIFY(!isValidFrame(cut.data(), cut.size()));
    }

    // A live sender reads a loop from its first frame while the rest is still to be encoded: the
    // first frame is out long before the loop's end, and every frame is the one the whole loop holds.
    void loopReadFromItsStartWhileEncoding_data()
    {
        QTest::addColumn<int>("codec");
        QTest::newRow("h264") << int(Codec::H264);
        QTest::newRow("h265") << int(Codec::H265);
    }
    void loopReadFromItsStartWhileEncoding()
    {
        QFETCH(int, codec);
        StreamSpec spec = mediatest::smallSpec(QStringLiteral("LIVE %1").arg(codec), Codec(codec));
        spec.loopSeconds = 4;
        const size_t count = size_t(spec.fps * spec.loopSeconds);
        auto loop = loopFrames(spec);
        QVERIFY2(loop, "encoder missing");
        QCOMPARE(loop->framesOut(), size_t(0));
        const std::vector<uint8_t> first = loop->pack(0, 1000, 7);
        QVERIFY(isValidFrame(first.data(), first.size()));
        KxFrameHeader h;
        std::memcpy(&h, first.data(), sizeof h);
        QCOMPARE(FrameKind(h.kind), FrameKind::Key);
        QVERIFY2(
            loop->framesOut() < count / 2,
            qPrintable(
                QStringLiteral("%1 of %2 frames encoded for the first").arg(loop->framesOut()).arg(count)));
        // The whole loop is the same frames; the reader wraps at its end.
        auto clip = encodedClip(spec);
        QVERIFY(clip);
        QCOMPARE(clip.get(), loop->whole().get());
        QCOMPARE(clip->frames.size(), count);
        QCOMPARE(first, packFrame(*clip, 0, 1000, 7));
        QCOMPARE(loop->pack(count + 3, 5, 9), packFrame(*clip, 3, 5, 9));
    }

    // Readers of one loop on several threads, one of them waiting for the whole: each gets the
    // frames the finished loop holds.
    void loopSharedByThreads()
    {
        const StreamSpec spec = mediatest::smallSpec(QStringLiteral("SHARED"));
        auto loop = loopFrames(spec);
        QVERIFY(loop);
        const size_t count = size_t(spec.fps * spec.loopSeconds);
        std::vector<std::vector<std::vector<uint8_t>>> seen(3);
        std::shared_ptr<const EncodedClip> whole;
        std::vector<std::thread> readers;
        for (size_t r = 0; r < seen.size(); ++r) {
            readers.emplace_back([&, r] {
                for (size_t i = 0; i < count; ++i)
                    seen[r].push_back(loop->pack(i, int64_t(i), uint32_t(i)));
            });
        }
        readers.emplace_back([&] { whole = loop->whole(); });
        for (std::thread &t : readers)
            t.join();
        QVERIFY(whole);
        for (const auto &frames : seen) {
            QCOMPARE(frames.size(), count);
            for (size_t i = 0; i < count; ++i)
                QCOMPARE(frames[i], packFrame(*whole, i, int64_t(i), uint32_t(i)));
        }
        StreamSpec bad = spec;
        bad.width = 321;
        QVERIFY(!loopFrames(bad));
    }
};

KX_TEST(TstEncodedStream)
#include "tst_encoded_stream.moc"
