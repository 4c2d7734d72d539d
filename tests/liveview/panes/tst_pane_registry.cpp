#include "kx_test.h"

#include "device/device_iteminfo.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_pane.h"
#include "widgets/channel_drag_mime.h"

#include <QWidget>

class TstPaneRegistry : public QObject {
    Q_OBJECT

private slots:
    void panesAreFoundByChannelAndByDeviceChannel()
    {
        DeviceIteminfo device(false);
        device.ID = 42;
        LiveChannel a(&device, 3, 4203);
        LiveChannel b(&device, 4, 4204);
        QWidget host;
        PreviewVideo p1(nullptr, &host);
        PreviewVideo p2(nullptr, &host);
        registerPreviewPane(&a, &p1);
        registerPreviewPane(&a, &p1);  // the same pair twice stays one entry
        registerPreviewPane(&a, &p2);
        registerPreviewPane(&b, &p2);
        QCOMPARE(previewPanesOfChannel(&a), QList<PreviewVideo *>({&p2, &p1}));
        QCOMPARE(previewPanesOfDevChannel(42, 3), QList<PreviewVideo *>({&p2, &p1}));
        QCOMPARE(previewPanesOfDevChannel(42, 4), QList<PreviewVideo *>({&p2}));
        QVERIFY(previewPanesOfDevChannel(43, 3).isEmpty());
        unregisterPreviewPane(&a, &p1);
        QCOMPARE(previewPanesOfChannel(&a), QList<PreviewVideo *>({&p2}));
        QCOMPARE(previewPanesOfDevChannel(42, 3), QList<PreviewVideo *>({&p2}));
        unregisterPreviewPane(&a, &p2);
        unregisterPreviewPane(&b, &p2);
        QVERIFY(previewPanesOfChannel(&a).isEmpty());
        QVERIFY(previewPanesOfDevChannel(42, 4).isEmpty());
    }

    void channelWithoutDeviceIsKeyedUnderDeviceZero()
    {
        LiveChannel orphan(nullptr, 1, 7);
        QWidget host;
        PreviewVideo pane(nullptr, &host);
        registerPreviewPane(&orphan, &pane);
        QCOMPARE(previewPanesOfChannel(&orphan).size(), 1);
        QVERIFY(previewPanesOfDevChannel(0, 1).isEmpty());
        unregisterPreviewPane(&orphan, &pane);
        QVERIFY(previewPanesOfChannel(&orphan).isEmpty());
    }

    void panesAreNamedBySerial()
    {
        QWidget host;
        auto *pane = new PreviewVideo(nullptr, &host);
        const quint64 serial = pane->serial();
        QCOMPARE(PreviewVideo::bySerial(serial), pane);
        delete pane;
        QCOMPARE(PreviewVideo::bySerial(serial), static_cast<PreviewVideo *>(nullptr));
    }

    // What a drag carries comes back only when this process wrote it.
    void dragPayloads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        ChannelDrag::TreeItems items;
        items.kind = ChannelDrag::Channel;
        items.ids = {4203, 4204};
        QTest::newRow("written here") << ChannelDrag::encodeTreeItems(items) << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("raw index bytes") << QByteArray(24, '\x01') << false;
        QByteArray cut = ChannelDrag::encodeTreeItems(items);
        cut.chop(3);
        QTest::newRow("cut short") << cut << false;
        QTest::newRow("trailing bytes") << ChannelDrag::encodeTreeItems(items) + "x" << false;
        items.kind = 9;
        QTest::newRow("unknown kind") << ChannelDrag::encodeTreeItems(items) << false;
    }
    void dragPayloads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        ChannelDrag::TreeItems out;
        QCOMPARE(ChannelDrag::decodeTreeItems(bytes, &out), valid);
        if (valid)
            QCOMPARE(out.ids, QList<qint64>({4203, 4204}));
        quint64 serial = 0;
        QVERIFY(ChannelDrag::decodePane(ChannelDrag::encodePane(17), &serial));
        QCOMPARE(serial, quint64(17));
        QVERIFY(!ChannelDrag::decodePane(QByteArray(8, '\x11'), &serial));
        QVERIFY(!ChannelDrag::fromOwnWidget(nullptr));
    }
};

KX_TEST(TstPaneRegistry)
#include "tst_pane_registry.moc"
