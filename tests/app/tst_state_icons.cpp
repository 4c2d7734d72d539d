/*
 * Checks that state numbers lead to the right shared pictures and that numbers out of range lead
 * to none. The pictures are built once before the tests, and the icon and list functions then
 * answer from that set. Icons are compared by rendering them to pixels, against the picture file
 * that the state should use.
 */
#include "kx_test.h"

#include "app/resource_path.h"
#include "app/state_icons.h"

#include <QIcon>

// The shared pictures of channel, group and map states, pane overlays and tour layouts.
class TstStateIcons : public QObject {
    Q_OBJECT

    static QImage pixels(const QIcon &icon) { return icon.pixmap(16, 16).toImage(); }
    // Loads the expected picture straight from its resource and renders it like pixels() does, at
    // 16 by 16, so that the two images can be compared.
    static QImage picture(const QString &name)
    {
        return QIcon(pngResourcePath(name, true)).pixmap(16, 16).toImage();
    }

private slots:
    void initTestCase()
    {
        // Must run before the other slots, which read the icons and lists built here.
        stateicons::buildChannelAndGroupIcons();
        stateicons::buildRecordAndMapIcons();
        stateicons::buildPictureLists();
    }

    void channelStatesPickTheirPictures_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("name");
        QTest::newRow("offline") << 0 << "ch_offline";
        QTest::newRow("online") << 1 << "ch_online";
        QTest::newRow("asleep") << 6 << "ch_sleep";
        QTest::newRow("on a map") << 9 << "ch_online+map";
        // States 5 and 11 share one picture, so two different numbers must give the same name.
        QTest::newRow("5 is alarm while playing") << 5 << "ch_alarm+play";
        QTest::newRow("11 is alarm while playing") << 11 << "ch_alarm+play";
    }
    void channelStatesPickTheirPictures()
    {
        QFETCH(int, state);
        QFETCH(QString, name);
        QCOMPARE(stateicons::channelStateName(state), name);
        // Each state has a second picture of the same name in the dome folder: state 1 is checked
        // as model/ch_online and as model/Ball_machine/ch_online.
        for (bool dome : {false, true}) {
            const QString path =
                (dome ? QStringLiteral("model/Ball_machine/") : QStringLiteral("model/")) + name;
            // Needed before the pixel comparison: if the file were missing, both sides could come
            // out as null images and compare equal.
            QVERIFY2(QFile::exists(pngResourcePath(path, true)), qPrintable(path));
            QCOMPARE(pixels(stateicons::channelStateIcon(state, dome)), picture(path));
        }
        QCOMPARE(pixels(stateicons::channelOnlineIcon(true, true)), picture("model/Ball_machine/ch_online"));
    }

    void unknownGroupsAndColoursHaveNoPicture()
    {
        // Probes both sides of the limits: group state 0 has a picture and 3 has none, colour 6
        // has one while 7 and -1 give a null icon instead of reading outside the list.
        QVERIFY(!stateicons::groupStateIcon(0).isNull());
        QVERIFY(stateicons::groupStateIcon(3).isNull());
        QVERIFY(!stateicons::emapColorIcon(6).isNull());
        QVERIFY(stateicons::emapColorIcon(7).isNull());
        QVERIFY(stateicons::emapColorIcon(-1).isNull());
    }

    void overlayListsKeepTheirOrder()
    {
        const QList<QImage> pane = stateicons::paneStatusImages();
        const QList<QImage> alarm = stateicons::alarmStateImages();
        // The position in a list is its meaning to callers, so a picture added or moved shifts the
        // later ones. The sizes and the entries at 2 and 8 guard against that.
        QCOMPARE(pane.size(), 12);
        QCOMPARE(alarm.size(), 9);
        for (const QImage &image : pane + alarm) {
            QVERIFY(!image.isNull());
            // QImage comparison depends on the format as well, so the expected pictures below are
            // converted to the same one.
            QCOMPARE(image.format(), QImage::Format_ARGB32);
        }
        QCOMPARE(pane.at(2),
                 QImage(pngResourcePath("model/motion", true)).convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(alarm.at(8),
                 QImage(pngResourcePath("model/Red_preson", true)).convertToFormat(QImage::Format_ARGB32));
        // A second build changes nothing.
        stateicons::buildPictureLists();
        // If the build appended instead of starting over, the list would hold 24 pictures here.
        QCOMPARE(stateicons::paneStatusImages().size(), 12);
    }

    void tourLayoutIcons()
    {
        QCOMPARE(cruiseLayoutIconPath(6), pngResourcePath("cruise/Cruise_10-1", true));
        // 18 is the last number with a layout picture; 19 and -1 on either side of the range give
        // an empty path.
        QVERIFY(QFile::exists(cruiseLayoutIconPath(18)));
        QCOMPARE(cruiseLayoutIconPath(19), QString());
        QCOMPARE(cruiseLayoutIconPath(-1), QString());
    }
};

KX_TEST(TstStateIcons)
#include "tst_state_icons.moc"
