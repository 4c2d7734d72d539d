#include "kx_test.h"

#include "fisheye_view.h"
#include "render_sink.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QImage>
#include <QPainter>
#include <QSet>

// Dewarping of the fisheye circle into the display combinations.
class TstKxplayFisheye : public QObject {
    Q_OBJECT

    // A circle split into four coloured quarters on black, as a fisheye lens draws a room.
    static QImage quarters(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        const QRect circle((size.width() - size.height()) / 2, 0, size.height(), size.height());
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colours[i]);
            p.setPen(Qt::NoPen);
            p.drawPie(circle, i * 90 * 16, 90 * 16);
        }
        return image;
    }

private slots:
    // The player thread converts pictures ahead of the surface, but a dewarped picture is made
    // only where the surface converts it: with a combination chosen, pictures go over raw.
    void dewarpedPicturesGoOverRaw_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("convertedAhead");
        QTest::newRow("plain") << 0 << true;
        QTest::newRow("ceiling panorama") << 3 << false;
        QTest::newRow("wall panorama") << 27 << false;
    }
    void dewarpedPicturesGoOverRaw()
    {
        QFETCH(int, mode);
        QFETCH(bool, convertedAhead);
        kxplay::RenderSink sink;
        sink.area = QSize(320, 240);
        sink.fisheyeMode = mode;
        AVFrame *picture = av_frame_alloc();
        picture->width = 640;
        picture->height = 480;
        QSize size;
        QImage buffer;
        const auto handover = sink.prepareHandover(picture, QRect(), true, &size, &buffer);
        av_frame_free(&picture);
        QCOMPARE(handover == kxplay::RenderSink::Handover::Convert, convertedAhead);
    }

    void combinations_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("dewarps");
        QTest::newRow("ceiling circle") << 0 << false;
        QTest::newRow("ceiling panorama 360") << 3 << true;
        QTest::newRow("ceiling four views") << 6 << true;
        QTest::newRow("ceiling circle and eight views") << 12 << true;
        QTest::newRow("desktop circle") << 13 << false;
        QTest::newRow("desktop four views") << 18 << true;
        QTest::newRow("wall circle") << 25 << false;
        QTest::newRow("wall panorama") << 27 << true;
        QTest::newRow("tilted eight views") << 40 << true;
        QTest::newRow("unknown") << 41 << false;
        QTest::newRow("negative") << -1 << false;
    }
    void combinations()
    {
        QFETCH(int, mode);
        QFETCH(bool, dewarps);
        QCOMPARE(kxplay::FisheyeView::dewarps(mode), dewarps);
        const QImage circle = quarters(QSize(160, 120));
        QImage shown = circle;
        kxplay::FisheyeView view;
        view.apply(shown, mode);
        QCOMPARE(shown.size(), circle.size());
        QCOMPARE(shown != circle, dewarps);
    }

    // The 360-degree panorama unrolls the ring: every quarter's colour runs across its own quarter of
    // the strip, in order around the circle.
    void panoramaUnrollsTheRing()
    {
        QImage shown = quarters(QSize(200, 200));
        kxplay::FisheyeView view;
        view.apply(shown, 3);
        const int y = shown.height() / 2;
        QList<QRgb> seen;
        for (int i = 0; i < 4; ++i) {
            const QRgb c = shown.pixel(shown.width() * (2 * i + 1) / 8, y);
            QVERIFY(c != qRgb(0, 0, 0));
            seen << c;
        }
        QCOMPARE(QSet<QRgb>(seen.begin(), seen.end()).size(), 4);
        // Applying again to the next picture of the same size reuses the plan and gives the same view.
        QImage again = quarters(QSize(200, 200));
        view.apply(again, 3);
        QCOMPARE(again, shown);
    }

    void otherFormatsAreLeftAlone()
    {
        QImage rgb = quarters(QSize(64, 48)).convertToFormat(QImage::Format_RGB888);
        const QImage before = rgb;
        kxplay::FisheyeView().apply(rgb, 6);
        QCOMPARE(rgb, before);
    }
};

KX_TEST(TstKxplayFisheye)
#include "tst_kxplay_fisheye.moc"
