/*
 * Checks how a live pane is found again: by the channel it shows, by its serial and from the bytes
 * of a drag. Channels come from LiveChannel::of(), are paired with panes by registerPreviewPane(),
 * and must then be found both by channel and by device id plus channel number until
 * unregisterPreviewPane() removes the pair. The relay time limit is checked as well. Tests with a
 * _data twin run once per row of its table.
 */
#include "app_context_fixture.h"
#include "kx_test.h"

#include "device/device_iteminfo.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/pane_drag.h"
#include "tree/kx_item_data.h"

#include <QWidget>

class TstPaneRegistry : public QObject {
    Q_OBJECT

private slots:
    void panesAreFoundByChannelAndByDeviceChannel()
    {
        DeviceIteminfo device(false);
        device.ID = 42;
        kxChannelData recordA;
        recordA.m_nChNo = 3;
        kxChannelData recordB;
        recordB.m_nChNo = 4;
        LiveChannel &a = *LiveChannel::of(&recordA, &device);
        LiveChannel &b = *LiveChannel::of(&recordB, &device);
        // No device is passed here, yet the lookups under device 42 below still find the channel,
        // so the first binding stays.
        QCOMPARE(LiveChannel::of(&recordA), &a);  // one live channel per record
        // Declared before the panes so that they are destroyed first; a parent that went first
        // would delete children living on the stack.
        QWidget host;
        PreviewVideo p1(kxtest::appContext(), nullptr, &host);
        PreviewVideo p2(kxtest::appContext(), nullptr, &host);
        registerPreviewPane(&a, &p1);
        registerPreviewPane(&a, &p1);  // the same pair twice stays one entry
        registerPreviewPane(&a, &p2);
        registerPreviewPane(&b, &p2);
        // The newest registration comes first: p2 was added to this channel after p1.
        QCOMPARE(previewPanesOfChannel(&a), QList<PreviewVideo *>({&p2, &p1}));
        QCOMPARE(previewPanesOfChannel(&recordA), QList<PreviewVideo *>({&p2, &p1}));
        // LiveChannel::of() was not called for this record, so the lookup must cope with an
        // unbound one.
        kxChannelData unbound;
        QVERIFY(previewPanesOfChannel(&unbound).isEmpty());
        QCOMPARE(previewPanesOfDevChannel(42, 3), QList<PreviewVideo *>({&p2, &p1}));
        QCOMPARE(previewPanesOfDevChannel(42, 4), QList<PreviewVideo *>({&p2}));
        QVERIFY(previewPanesOfDevChannel(43, 3).isEmpty());
        unregisterPreviewPane(&a, &p1);
        QCOMPARE(previewPanesOfChannel(&a), QList<PreviewVideo *>({&p2}));
        QCOMPARE(previewPanesOfDevChannel(42, 3), QList<PreviewVideo *>({&p2}));
        // p2 sits under both channels, so each pair needs its own call; the entries must be gone
        // before the stack objects are.
        unregisterPreviewPane(&a, &p2);
        unregisterPreviewPane(&b, &p2);
        QVERIFY(previewPanesOfChannel(&a).isEmpty());
        QVERIFY(previewPanesOfDevChannel(42, 4).isEmpty());
    }

    void channelWithoutDeviceIsKeyedUnderDeviceZero()
    {
        kxChannelData record;
        record.m_nChNo = 1;
        LiveChannel &orphan = *LiveChannel::of(&record);
        QWidget host;
        PreviewVideo pane(kxtest::appContext(), nullptr, &host);
        registerPreviewPane(&orphan, &pane);
        QCOMPARE(previewPanesOfChannel(&orphan).size(), 1);
        // A channel without a device is found through the channel alone; asking for device 0 and
        // its number 1 gives nothing.
        QVERIFY(previewPanesOfDevChannel(0, 1).isEmpty());
        unregisterPreviewPane(&orphan, &pane);
        QVERIFY(previewPanesOfChannel(&orphan).isEmpty());
    }

    void panesAreNamedBySerial()
    {
        QWidget host;
        auto *pane = new PreviewVideo(kxtest::appContext(), nullptr, &host);
        // Read before the delete, since the pane can't be asked afterwards; the old serial then
        // gives null, not a dangling pointer.
        const quint64 serial = pane->serial();
        QCOMPARE(PreviewVideo::bySerial(serial), pane);
        delete pane;
        QCOMPARE(PreviewVideo::bySerial(serial), static_cast<PreviewVideo *>(nullptr));
    }

    // Streams of devices reached through a relay server end after five minutes; the rule is the
    // device's peer-to-peer id and its relay mode.
    void relayLimitedStreams_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("relayMode");
        QTest::addColumn<bool>("limited");
        QTest::newRow("relayed") << "KXV123456" << 1 << true;
        QTest::newRow("lower case prefix") << "kxv123456" << 1 << true;
        // The length limit lies between this row and the next: KXV plus 16 digits is 19 characters
        // and limited, KXV plus 17 is 20 and not.
        QTest::newRow("nineteen characters") << "KXV1234567890123456" << 1 << true;
        QTest::newRow("twenty characters") << "KXV12345678901234567" << 1 << false;
        QTest::newRow("direct") << "KXV123456" << 0 << false;
        QTest::newRow("other prefix") << "ABC123456" << 1 << false;
    }
    void relayLimitedStreams()
    {
        QFETCH(QString, uid);
        QFETCH(int, relayMode);
        QFETCH(bool, limited);
        DeviceIteminfo device(false);
        device.loginInfo.insert("P2pUID", uid);
        device.relayMode = relayMode;
        QCOMPARE(PreviewVideo::relayTimeLimited(&device), limited);
        QVERIFY(!PreviewVideo::relayTimeLimited(nullptr));
    }

    // A pane drag carries a serial that comes back only when this process wrote it.
    void paneDragPayloads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("written here") << PaneDrag::encode(17) << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("raw address bytes") << QByteArray(8, '\x11') << false;
        QByteArray cut = PaneDrag::encode(17);
        cut.chop(3);
        QTest::newRow("cut short") << cut << false;
        QTest::newRow("trailing bytes") << PaneDrag::encode(17) + "x" << false;
        // encode() takes 0 but decode() refuses it, so 0 can't come back as a pane's serial.
        QTest::newRow("serial 0") << PaneDrag::encode(0) << false;
    }
    void paneDragPayloads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        quint64 serial = 0;
        QCOMPARE(PaneDrag::decode(bytes, &serial), valid);
        if (valid)
            QCOMPARE(serial, quint64(17));
        QWidget plain;
        QVERIFY(!PaneDrag::isPaneSource(nullptr));
        QVERIFY(!PaneDrag::isPaneSource(&plain));
    }
};

KX_TEST(TstPaneRegistry)
#include "tst_pane_registry.moc"
