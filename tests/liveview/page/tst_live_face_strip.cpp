// The face-strip button of the live page as the operator uses it: offered once a device with face
// alarms is online in the editions that have it; a click shows the strip with the face-alarm cards,
// the next hides it.
#include "kx_test.h"
#include "page_fixture.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "face/requests/face_operate_obj.h"
#include "face/strip/kx_face_alarm_report.h"
#include "face/strip/preview_face_list.h"
#include "face/strip/preview_face_list_item.h"
#include "liveview/panes/video_grid.h"
#include "tree/kx_tree_model.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QPainter>
#include <QSettings>
#include <QToolButton>

using namespace pagetest;

namespace {

// A drawn face as the Base64 text of a JPEG picture.
QString facePicture(const QColor &skin, const QColor &background)
{
    // The format has no alpha channel, as JPEG stores none, and the fill is needed because a new
    // QImage starts with undefined pixels.
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(skin);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(24, 14, 48, 62));
    p.setBrush(Qt::black);
    p.drawEllipse(QRect(36, 36, 7, 5));
    p.drawEllipse(QRect(54, 36, 7, 5));
    // Painting ends before the image is encoded below, so the painter no longer holds it.
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from.
    image.save(&buffer, "JPG");
    return QString::fromLatin1(jpeg.toBase64());
}

// Builds a report holding a single face. Channel, group, id and name vary by call; the rest is
// fixed, and the two pictures differ in their colours.
QByteArray faceReport(int channel, int group, qint64 id, const QString &name)
{
    const QJsonObject face{{"Chn", channel},
                           {"Id", id},
                           {"GrpId", group},
                           {"Similarity", 91.2},
                           {"Name", name},
                           {"StartTime", 1765700000},
                           {"EndTime", 1765700004},
                           {"Gender", 0},
                           {"fAttrAge", 34},
                           {"MouthMask", 0},
                           {"GlassesType", 1},
                           {"Image1", facePicture(QColor(224, 182, 150), QColor(200, 210, 220))},
                           {"Image2", facePicture(QColor(214, 170, 140), QColor(90, 100, 110))}};
    return QJsonDocument(QJsonObject{{"FaceInfo", QJsonArray{face}}}).toJson(QJsonDocument::Compact);
}

}  // namespace

// The edition flag and the online flag live outside the page, so they outlast it: a test sets them
// before opening its page, and cleanup() puts them back.
class TstLiveFaceStrip : public QObject, public LivePageFixture {
    Q_OBJECT

    // The thin button at the right of the page (the left panel's button shares its object name).
    QToolButton *faceButton() const
    {
        for (QToolButton *b : m_page->findChildren<QToolButton *>("showorhide")) {
            // A button without this property gives an invalid variant, whose text is empty, so it
            // does not match.
            if (b->property("formName").toString() == QLatin1String("m_pShowFace"))
                return b;
        }
        return nullptr;
    }
    // The strip belongs to the page's grid, so the pointer must be fetched anew after a page is
    // reopened.
    KXFaceAlarmReport *strip() const { return m_page->grid()->faceStrip(); }

private slots:
    void initTestCase() { QVERIFY(startServices()); }

    // Runs after each data row too, so no row inherits the flags of the one before.
    void cleanup()
    {
        m_page.reset();
        Model_AppConfig::instance().faceEnabled = true;
        faceAlarmDeviceOnline() = false;
    }

    void cleanupTestCase() { stopServices(); }

    void buttonOfferedByEditionAndFaceDevice_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("offered");
        QTest::newRow("face functions, face device online") << true << true << true;
        QTest::newRow("face functions, no face device") << true << false << false;
        QTest::newRow("edition without face functions") << false << true << false;
    }

    void buttonOfferedByEditionAndFaceDevice()
    {
        QFETCH(bool, flag);
        QFETCH(bool, online);
        QFETCH(bool, offered);
        // Both flags are set before the page opens, because the first check looks at the button
        // before any notice has arrived.
        Model_AppConfig::instance().faceEnabled = flag;
        faceAlarmDeviceOnline() = online;
        openPage();
        QCOMPARE(faceButton()->isVisible(), offered);
        // A device announcing its face alarms offers the button where the face functions are.
        m_notices.supportFaceAlarmResp();
        // The notice stands in for the online flag: the second row goes from hidden to shown,
        // while the third stays hidden because its edition flag is false.
        QCOMPARE(faceButton()->isVisible(), flag);
    }

    void buttonShowsAndHidesTheStrip()
    {
        Model_AppConfig::instance().faceEnabled = true;
        faceAlarmDeviceOnline() = true;
        openPage();
        QVERIFY(strip()->isHidden());
        QTest::mouseClick(faceButton(), Qt::LeftButton);
        QVERIFY(strip()->isVisible());
        // QRect::right() is left + width - 1, so a strip flush with the right edge of an 800 wide
        // grid ends at 799.
        const QRect onGrid(strip()->mapTo(m_page->grid(), QPoint(0, 0)), strip()->size());
        QCOMPARE(onGrid.right(), m_page->grid()->width() - 1);
        QTest::mouseClick(faceButton(), Qt::LeftButton);
        QVERIFY(strip()->isHidden());
        QTest::mouseClick(faceButton(), Qt::LeftButton);
        QVERIFY(strip()->isVisible());
    }

    void cardsOfTheDevicesAppearInTheStrip()
    {
        const QString folder = screenshotFolder();
        Model_AppConfig::instance().faceEnabled = true;
        faceAlarmDeviceOnline() = true;
        openPage();
        QTest::mouseClick(faceButton(), Qt::LeftButton);
        DeviceIteminfo *recorder = m_hooks->items.at(2).get();
        // The keys match the GrpId of the reports: 2 and 5 for the two checked cards, 3 for the
        // card added only for the picture.
        recorder->faceGroups.insert(2, QJsonObject{{"Id", 2}, {"Name", "Staff"}});
        recorder->faceGroups.insert(3, QJsonObject{{"Id", 3}, {"Name", "Blocklist"}});
        recorder->faceGroups.insert(5, QJsonObject{{"Id", 5}, {"Name", "Visitors"}});
        FaceOperateObj::shared()->cacheSnapshot(faceReport(1, 2, 11, "Ann Lee"), recorder);
        FaceOperateObj::shared()->cacheSnapshot(faceReport(0, 5, 12, "Bo Chen"), recorder);
        PreViewFaceList *list = strip()->faceList();
        // The cards are not expected at once; the wait ends as soon as both are there and fails
        // after 20 seconds.
        QVERIFY(QTest::qWaitFor([list] { return list->count() == 2; }, 20000));
        QVERIFY(list->cardAt(0)->isVisible());
        // Both reports come from the recorder, so this holds whichever card is first.
        QCOMPARE(list->cardAt(0)->device(), recorder);

        // Without a folder the test ends here as passed; what follows only prepares the picture.
        if (folder.isEmpty())
            return;
        // The picture of docs/: run with KX_LIVE_SHOTS=<folder> to write it.
        m_page->grid()->openDroppedItems(KXVideoScreen::kChannelItem, {kCameraChannel}, QPoint(5, 5));
        QVERIFY(waitForMovingVideo(m_page->grid()));
        FaceOperateObj::shared()->cacheSnapshot(faceReport(0, 3, 13, "Cy Park"), recorder);
        QVERIFY(QTest::qWaitFor([list] { return list->count() == 3; }, 20000));
        // Lets the event loop lay out and paint the third card before the page is grabbed.
        QTest::qWait(200);
        // The suffix selects PNG; a folder that does not exist makes save() return false and fails
        // the test.
        QVERIFY(m_page->grab().save(QDir(folder).filePath("face-strip.png")));
    }
};

// Qt Test finds the slots through the meta-object, and as the class is declared in a .cpp file,
// its moc output has to be included here.
KX_TEST(TstLiveFaceStrip)
#include "tst_live_face_strip.moc"
