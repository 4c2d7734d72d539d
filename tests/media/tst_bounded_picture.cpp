// The bounded decoding of pictures from devices and files: a header that claims a huge picture,
// a cut-off picture, bytes that are no picture and too many bytes are refused before any pixel is
// decoded; ordinary pictures decode, scaled down where the caller shows them small.
#include "kx_test.h"

#include "bounded_picture.h"
#include "hostile_pictures.h"

#include <QFile>
#include <QTemporaryDir>

using kxmedia::PictureRefusal;
using namespace hostilepictures;

Q_DECLARE_METATYPE(kxmedia::PictureRefusal)

class TstBoundedPicture : public QObject {
    Q_OBJECT
private slots:
    void hostilePictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<PictureRefusal>("refusal");
        QTest::addColumn<QSize>("shown");
        const QByteArray jpeg = encoded(QSize(640, 480));
        const QByteArray png = encoded(QSize(64, 64), "PNG");
        QTest::newRow("JPEG claiming 16000 x 16000")
            << jpegClaiming(QSize(16000, 16000)) << QSize() << PictureRefusal::TooLarge << QSize(0, 0);
        QTest::newRow("PNG claiming 30000 x 30000")
            << pngClaiming(QSize(30000, 30000)) << QSize() << PictureRefusal::TooLarge << QSize(0, 0);
        QTest::newRow("JPEG claiming 9000 x 9000, shown small")
            << jpegClaiming(QSize(9000, 9000)) << QSize(96, 96) << PictureRefusal::TooLarge << QSize(0, 0);
        QTest::newRow("JPEG longer than the longest side")
            << jpegClaiming(QSize(20000, 8)) << QSize() << PictureRefusal::TooLarge << QSize(0, 0);
        QTest::newRow("JPEG cut in its header")
            << jpeg.left(40) << QSize() << PictureRefusal::NotAPicture << QSize(0, 0);
        QTest::newRow("PNG cut after its header")
            << png.left(40) << QSize() << PictureRefusal::NotAPicture << QSize(0, 0);
        QTest::newRow("PNG cut in its data")
            << png.left(png.size() - 30) << QSize() << PictureRefusal::Broken << QSize(0, 0);
        QTest::newRow("text") << QByteArray("{\"Result\": 0, \"FaceImage\": \"\"}") << QSize()
                              << PictureRefusal::NotAPicture << QSize(0, 0);
        QTest::newRow("drawing, not a picture")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" height=\"60000\"/>")
            << QSize() << PictureRefusal::NotAPicture << QSize(0, 0);
        QTest::newRow("no bytes") << QByteArray() << QSize() << PictureRefusal::Empty << QSize(0, 0);
        QTest::newRow("more bytes than the limit") << jpeg + QByteArray(int(kxmedia::kMaxPictureBytes), '\0')
                                                   << QSize() << PictureRefusal::TooManyBytes << QSize(0, 0);
        QTest::newRow("ordinary JPEG") << jpeg << QSize() << PictureRefusal::None << QSize(640, 480);
        QTest::newRow("ordinary JPEG shown small")
            << jpeg << QSize(64, 64) << PictureRefusal::None << QSize(64, 48);
        QTest::newRow("ordinary BMP")
            << encoded(QSize(100, 50), "BMP") << QSize() << PictureRefusal::None << QSize(100, 50);
    }
    void hostilePictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, fit);
        QFETCH(PictureRefusal, refusal);
        QFETCH(QSize, shown);
        PictureRefusal why = PictureRefusal::None;
        const QImage image = kxmedia::decodePicture(bytes, kxmedia::PictureLimits::fitting(fit), &why);
        QCOMPARE(why, refusal);
        QCOMPARE(image.size(), shown);
        // The same through Base64 text, as device answers carry pictures.
        const QImage fromText = kxmedia::decodeBase64Picture(QString::fromLatin1(bytes.toBase64()),
                                                             kxmedia::PictureLimits::fitting(fit));
        QCOMPARE(fromText.size(), shown);
    }

    // Files: the size on disk is checked before anything is read, then the header as for bytes.
    void pictureFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return f.fileName();
        };
        PictureRefusal why = PictureRefusal::None;
        QVERIFY(kxmedia::readPictureFile(write("huge.jpg", jpegClaiming(QSize(16000, 16000))), {}, &why)
                    .isNull());
        QCOMPARE(why, PictureRefusal::TooLarge);
        // A file larger than the limit (sparse: nothing is written) is refused by its size alone.
        const QString large = write("large.jpg", encoded(QSize(32, 32)));
        QVERIFY(QFile(large).resize(kxmedia::kMaxPictureBytes + 1));
        QVERIFY(kxmedia::readPictureFile(large, {}, &why).isNull());
        QCOMPARE(why, PictureRefusal::TooManyBytes);
        QVERIFY(kxmedia::readPictureFile(dir.filePath("missing.jpg"), {}, &why).isNull());
        QCOMPARE(why, PictureRefusal::Empty);
        QVERIFY(kxmedia::readPictureFile(dir.path(), {}, &why).isNull());
        QCOMPARE(why, PictureRefusal::Empty);
        const QImage fitted =
            kxmedia::readPictureFile(write("wide.png", encoded(QSize(400, 100), "PNG")),
                                     kxmedia::PictureLimits::fitting(QSize(100, 100)), &why);
        QCOMPARE(why, PictureRefusal::None);
        QCOMPARE(fitted.size(), QSize(100, 25));
    }

    // Base64 text longer than the byte limit allows is refused before it is decoded.
    void longBase64TextIsRefusedUndecoded()
    {
        kxmedia::PictureLimits limits;
        limits.maxBytes = 1000;
        PictureRefusal why = PictureRefusal::None;
        QVERIFY(kxmedia::decodeBase64Picture(QByteArray(4000, 'A'), limits, &why).isNull());
        QCOMPARE(why, PictureRefusal::TooManyBytes);
    }
};

KX_TEST(TstBoundedPicture)
#include "tst_bounded_picture.moc"
