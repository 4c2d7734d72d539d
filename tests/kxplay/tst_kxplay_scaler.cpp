/*
 * Checks the picture scaler's output size, converter choice, reuse of its resources and refusal of
 * bad input. Tests encode a labelled clip, decode it and hand the decoder's current picture to a
 * scaler writing into a QImage. A scaler's engine can be forced, which lets the libyuv and
 * libswscale results be compared by mean colour difference; without one it chooses for itself.
 * Each test builds its own decoder and scalers, so none depends on another having run.
 */
#include "kx_test.h"

#include "kxplay_test_util.h"
#include "picture_scaler.h"
#include "video_decoder.h"

#include <QImage>

using namespace kxplaytest;
using Engine = kxplay::PictureScaler::Engine;

// Conversion of decoded pictures to the exact size of a pane.
class TstKxplayScaler : public QObject {
    Q_OBJECT
private:
    // Mean difference of the red, green and blue values of two images of one size.
    static double meanDifference(const QImage &a, const QImage &b)
    {
        double sum = 0;
        int n = 0;
        // Every third pixel of every third row is enough for a mean. The bounds come from the
        // first image alone, so the second must be at least as large.
        for (int y = 0; y < a.height(); y += 3) {
            for (int x = 0; x < a.width(); x += 3, ++n) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
            }
        }
        // Three channels per sampled pixel: images 6 apart in red alone give 6n / 3n = 2.0. Empty
        // images give 0.0, which reads as a perfect match, so callers check sizes first.
        return n ? sum / (3.0 * n) : 0.0;
    }

    // Decodes the first picture of a 320x240 clip.
    static bool decodeFirst(kxmedia::VideoDecoder &decoder, const QString &label)
    {
        // The codec must match because callers fix the decoder's codec before the clip is known.
        auto c = clip(label);
        return c && c->spec.codec == decoder.codec() &&
               decoder.decode(c->frames[0].data.data(), c->frames[0].data.size(), 0) == 1;
    }

private slots:
    void bothConvertersAgree_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("source");
        QTest::newRow("same size") << QSize(320, 240) << QRect();
        QTest::newRow("odd pane, smaller") << QSize(199, 111) << QRect();
        QTest::newRow("odd pane, larger") << QSize(801, 449) << QRect();
        // Origin and size are all odd, so the area is off the 2x2 chroma grid of 4:2:0, yet it
        // ends at 194,140, inside the picture.
        QTest::newRow("odd view area") << QSize(157, 93) << QRect(33, 21, 161, 119);
    }
    void bothConvertersAgree()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, source);
        kxmedia::VideoDecoder decoder(kxmedia::Codec::H264);
        QVERIFY(decodeFirst(decoder, QStringLiteral("SCALER")));
        kxplay::PictureScaler yuv(Engine::Yuv), sws(Engine::Swscale);
        // Without these two checks a fallback could leave one converter being compared with
        // itself.
        QVERIFY(yuv.usesYuv(decoder.picture(), source, size));
        QVERIFY(!sws.usesYuv(decoder.picture(), source, size));
        QImage a, b;
        QVERIFY(yuv.convert(decoder.picture(), source, size, a));
        QVERIFY(sws.convert(decoder.picture(), source, size, b));
        QCOMPARE(a.size(), size);
        QCOMPARE(b.size(), size);
        // Filters differ at edges; the colours must not.
        QVERIFY2(meanDifference(a, b) < 12.0, qPrintable(QString::number(meanDifference(a, b))));
    }

    // The buffer is reused and the libswscale context kept while the same conversion is
    // asked for, odd widths included; a new size makes one new context.
    void keepsBufferAndContext()
    {
        auto c = clip(QStringLiteral("REUSE"));
        QVERIFY(c);
        kxmedia::VideoDecoder decoder(c->spec.codec);
        kxplay::PictureScaler sws(Engine::Swscale);
        QImage image;
        const uchar *bits = nullptr;
        for (size_t i = 0; i < 10; ++i) {
            // A frame that yields no picture is skipped, so the first conversion need not be at
            // frame 0.
            if (decoder.decode(c->frames[i].data.data(), c->frames[i].data.size(), int64_t(i)) != 1)
                continue;
            QVERIFY(sws.convert(decoder.picture(), QRect(), QSize(399, 223), image));
            // constBits() does not detach the image; bits() could copy shared pixels and change
            // the address by itself.
            if (!bits)
                bits = image.constBits();
            QCOMPARE(image.constBits(), bits);
        }
        // The count is cumulative, hence 2 after the new size below.
        QCOMPARE(sws.contextsBuilt(), 1);
        QVERIFY(sws.convert(decoder.picture(), QRect(), QSize(199, 111), image));
        QCOMPARE(sws.contextsBuilt(), 2);
    }

    // Left to itself, the scaler takes libyuv for 8-bit 4:2:0 pictures at any size.
    void choosesConverter_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("yuv");
        QTest::newRow("a quarter") << QSize(79, 59) << true;
        QTest::newRow("a half") << QSize(160, 120) << true;
        QTest::newRow("near its own size") << QSize(301, 201) << true;
        QTest::newRow("enlarged") << QSize(641, 481) << true;
    }
    void choosesConverter()
    {
        QFETCH(QSize, size);
        QFETCH(bool, yuv);
        kxmedia::VideoDecoder decoder(kxmedia::Codec::H264);
        QVERIFY(decodeFirst(decoder, QStringLiteral("CHOICE")));
        QCOMPARE(kxplay::PictureScaler().usesYuv(decoder.picture(), QRect(), size), yuv);
    }

    void refusesBadRequests()
    {
        kxmedia::VideoDecoder decoder(kxmedia::Codec::H264);
        QVERIFY(decodeFirst(decoder, QStringLiteral("BAD")));
        kxplay::PictureScaler scaler;
        QImage image;
        // Each call spoils one argument and keeps the others usable, so a refusal points at that
        // argument.
        QVERIFY(!scaler.convert(nullptr, QRect(), QSize(10, 10), image));
        // A default QSize is -1 x -1, not 0 x 0.
        QVERIFY(!scaler.convert(decoder.picture(), QRect(), QSize(), image));
        QVERIFY(!scaler.convert(decoder.picture(), QRect(), QSize(100000, 10), image));
        // The area starts at 400,400, wholly outside the 320x240 picture.
        QVERIFY(!scaler.convert(decoder.picture(), QRect(400, 400, 10, 10), QSize(10, 10), image));
    }
};

KX_TEST(TstKxplayScaler)
#include "tst_kxplay_scaler.moc"
