#include "kx_test.h"

#include "frame_units.h"
#include "kxplay_test_util.h"
#include "video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

#include <QCryptographicHash>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace kxplaytest;

// Fed frames live in buffers used again from one frame to the next, and the decoder reads them
// where they lie: a buffer still held is never written over, a frame of any size is kept whole,
// and the decoder gives the same pictures as from a copy.
class TstKxplayUnits : public QObject {
    Q_OBJECT
private:
    static std::vector<uint8_t> bytes(size_t size, uint8_t seed)
    {
        std::vector<uint8_t> v(size);
        for (size_t i = 0; i < size; ++i)
            v[i] = uint8_t(seed + i * 7);
        return v;
    }

    static bool holds(const kxplay::FrameUnit &unit, const std::vector<uint8_t> &expected)
    {
        if (unit.isNull() || unit.size() != expected.size() ||
            std::memcmp(unit.data(), expected.data(), expected.size()) != 0)
            return false;
        // The decoder may read this far past the end: zeroes.
        for (size_t i = 0; i < AV_INPUT_BUFFER_PADDING_SIZE; ++i)
            if (unit.data()[expected.size() + i] != 0)
                return false;
        return true;
    }

    static QByteArray pictureHash(const AVFrame *picture)
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int y = 0; y < picture->height; ++y)
            hash.addData(reinterpret_cast<const char *>(picture->data[0] + y * picture->linesize[0]),
                         picture->width);
        return hash.result();
    }

private slots:
    // Frames copied one after another, in sizes that grow and shrink; each `kept` one is held
    // (as the queue or the decoder would) while the others are let go at once.
    void keepsEveryHeldFrameWhole_data()
    {
        QTest::addColumn<QVector<int>>("sizes");
        QTest::addColumn<int>("keepEvery");
        QTest::newRow("same size, none held") << QVector<int>(40, 3000) << 0;
        QTest::newRow("growing, every third held")
            << QVector<int>{100, 5000, 200, 90000, 64, 120000, 7, 300000} << 3;
        QTest::newRow("more held than the pool keeps")
            << QVector<int>(int(kxplay::FrameUnitPool::kMaxBuffers) + 20, 1500) << 1;
    }
    void keepsEveryHeldFrameWhole()
    {
        QFETCH(QVector<int>, sizes);
        QFETCH(int, keepEvery);
        kxplay::FrameUnitPool pool;
        std::vector<kxplay::FrameUnit> held;
        std::vector<std::vector<uint8_t>> heldBytes;
        for (int i = 0; i < sizes.size(); ++i) {
            const std::vector<uint8_t> frame = bytes(size_t(sizes[i]), uint8_t(i));
            kxplay::FrameUnit unit = pool.copy(frame.data(), frame.size());
            QVERIFY2(holds(unit, frame), qPrintable(QStringLiteral("frame %1").arg(i)));
            if (keepEvery && i % keepEvery == 0) {
                held.push_back(std::move(unit));
                heldBytes.push_back(frame);
            }
        }
        for (size_t k = 0; k < held.size(); ++k)
            QVERIFY2(holds(held[k], heldBytes[k]), qPrintable(QStringLiteral("held frame %1").arg(k)));
        QVERIFY(pool.buffers() <= kxplay::FrameUnitPool::kMaxBuffers);
    }

    // A frame let go of gives its buffer to the next one: frames of a steady stream take no new
    // memory.
    void usesLetGoBuffersAgain()
    {
        kxplay::FrameUnitPool pool;
        const std::vector<uint8_t> frame = bytes(20000, 1);
        std::vector<const uint8_t *> seen;
        for (int i = 0; i < 50; ++i) {
            kxplay::FrameUnit a = pool.copy(frame.data(), frame.size());
            kxplay::FrameUnit b = pool.copy(frame.data(), frame.size());  // one waiting behind it
            seen.push_back(a.data());
            seen.push_back(b.data());
        }
        QCOMPARE(pool.buffers(), size_t(2));
        std::sort(seen.begin(), seen.end());
        QCOMPARE(std::unique(seen.begin(), seen.end()) - seen.begin(), 2);
    }

    void refusesEmptyFrames()
    {
        kxplay::FrameUnitPool pool;
        const uint8_t one = 1;
        QVERIFY(pool.copy(nullptr, 10).isNull());
        QVERIFY(pool.copy(&one, 0).isNull());
    }

    // The decoder given the frames in their buffers decodes the same pictures as from copies,
    // and lets go of every buffer once the picture is out.
    void decoderReadsFramesWhereTheyLie()
    {
        auto c = clip(QStringLiteral("IN PLACE"), 320, 240);
        QVERIFY(c);
        kxmedia::VideoDecoder copying(c->spec.codec), inPlace(c->spec.codec);
        QVERIFY(copying.isValid() && inPlace.isValid());
        kxplay::FrameUnitPool pool;
        int pictures = 0;
        for (size_t i = 0; i < c->frames.size() + 5; ++i) {
            const auto &data = c->frames[i % c->frames.size()].data;
            kxplay::FrameUnit unit = pool.copy(data.data(), data.size());
            QVERIFY(!unit.isNull());
            const int before = av_buffer_get_ref_count(unit.buffer());
            const int a = copying.decode(data.data(), data.size(), int64_t(i));
            const int b = inPlace.decode(unit.data(), unit.size(), int64_t(i), unit.buffer());
            QCOMPARE(b, a);
            QCOMPARE(av_buffer_get_ref_count(unit.buffer()), before);
            if (a == 1) {
                QCOMPARE(pictureHash(inPlace.picture()), pictureHash(copying.picture()));
                ++pictures;
            }
        }
        QVERIFY(pictures > int(c->frames.size()) / 2);
        QCOMPARE(pool.buffers(), size_t(1));
    }
};

KX_TEST(TstKxplayUnits)
#include "tst_kxplay_units.moc"
