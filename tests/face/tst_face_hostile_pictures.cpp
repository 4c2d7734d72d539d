// Pictures in device answers that claim to be huge, are cut off or are no picture at all: the
// search result cards, the compare list cards and the face views of the face pages show them as
// missing (at once, without decoding a huge picture); ordinary pictures show, at the card's size.
#include "kx_test.h"

#include "hostile_pictures.h"

#include "face/search/kx_compare_pic_widget.h"
#include "face/search/kx_search_pic_widget.h"
#include "face/widgets/face_widget_util.h"

#include <QJsonObject>
#include <QLabel>

#include <functional>

using namespace hostilepictures;

namespace facehostiletest {

enum Site { SearchCard, CompareCard, FaceView };

// Shows a record carrying the picture at the call site; whether a picture shows, and its size.
bool showAt(Site site, const QByteArray &picture, QSize *shownSize)
{
    const QString text = QString::fromLatin1(picture.toBase64());
    QLabel *label = nullptr;
    bool has = false;
    std::unique_ptr<QWidget> widget;
    switch (site) {
        case SearchCard: {
            auto *card = new KXFacePicCard(
                QJsonObject{{"FaceImage", text}, {"Chn", 0}, {"UUId", "u1"}, {"StartTime", 0}}, "Door");
            widget.reset(card);
            has = card->hasPicture();
            break;
        }
        case CompareCard: {
            auto *card =
                new KXComparePicCard(QJsonObject{{"Image1", text}, {"Name", "Ann"}, {"bUpload", true}});
            widget.reset(card);
            has = card->hasPicture();
            break;
        }
        case FaceView: {
            auto *view = new FacePicView;
            view->resize(160, 200);
            view->setPicture(text);
            widget.reset(view);
            has = view->hasPicture();
            label = view;
            break;
        }
    }
    if (!label)
        label = widget->findChild<QLabel *>(QStringLiteral("m_pLabPic"));
    const QPixmap pixmap = label ? label->pixmap(Qt::ReturnByValue) : QPixmap();
    *shownSize = pixmap.size();
    // What the person sees agrees with what the widget says.
    return has && !pixmap.isNull();
}

}  // namespace facehostiletest

using facehostiletest::Site;
using namespace facehostiletest;

Q_DECLARE_METATYPE(facehostiletest::Site)

class TstFaceHostilePictures : public QObject {
    Q_OBJECT
private slots:
    void picturesOfDeviceAnswers_data()
    {
        QTest::addColumn<Site>("site");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<bool>("shown");
        const struct {
            Site site;
            const char *name;
        } sites[] = {{SearchCard, "search card"}, {CompareCard, "compare card"}, {FaceView, "face view"}};
        for (const auto &s : sites) {
            const QByteArray name(s.name);
            QTest::newRow(name + ": JPEG claiming 9000 x 9000")
                << s.site << jpegClaiming(QSize(9000, 9000)) << false;
            QTest::newRow(name + ": PNG claiming 20000 x 20000")
                << s.site << pngClaiming(QSize(20000, 20000)) << false;
            QTest::newRow(name + ": cut off") << s.site << encoded(QSize(200, 200)).left(50) << false;
            QTest::newRow(name + ": not a picture") << s.site << QByteArray("GIF87a?") << false;
            QTest::newRow(name + ": ordinary 3000 x 2000 JPEG")
                << s.site << encoded(QSize(3000, 2000)) << true;
        }
    }
    void picturesOfDeviceAnswers()
    {
        QFETCH(Site, site);
        QFETCH(QByteArray, picture);
        QFETCH(bool, shown);
        QSize size;
        QCOMPARE(showAt(site, picture, &size), shown);
        if (shown) {
            // Shown within the card, never at the picture's own size.
            QVERIFY2(size.width() <= 400 && size.height() <= 400,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        }
    }
};

KX_TEST(TstFaceHostilePictures)
#include "tst_face_hostile_pictures.moc"
