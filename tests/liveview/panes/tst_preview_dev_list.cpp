// The channel list as a plain check list (no login device): rows follow a channel list, checked
// rows are read and set, and without a device a right click or a drag does nothing.
#include "kx_test.h"
#include "pane_fixture.h"

#include "app/model_app_config.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/preview_dev_list.h"
#include "tree/kx_item_data.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

class TstPreviewDevList : public QObject {
    Q_OBJECT
    std::vector<std::unique_ptr<kxChannelData>> m_records;

    // Each record is held by its own unique_ptr, so the raw pointers handed out stay valid when
    // m_records grows. Nothing is removed between tests, so the records outlive the local lists
    // that use them.
    QList<kxChannelData *> channels(const QStringList &names)
    {
        QList<kxChannelData *> out;
        for (const QString &name : names) {
            m_records.push_back(std::make_unique<kxChannelData>());
            m_records.back()->m_strName = name;
            out << m_records.back().get();
        }
        return out;
    }
    static QStringList texts(const PreviewDevList &list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text();
        return out;
    }

private slots:
    // Written through the returned reference once, before the first test, and not changed again
    // here.
    void initTestCase() { deviceLoginMode() = 0; }

    void setChannelsFollowsTheList_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("longer") << QStringList{"A", "B"} << QStringList{"X", "Y", "Z"};
        QTest::newRow("shorter") << QStringList{"A", "B", "C"} << QStringList{"X"};
        QTest::newRow("emptied") << QStringList{"A"} << QStringList{};
        QTest::newRow("same length") << QStringList{"A", "B"} << QStringList{"X", "Y"};
    }
    void setChannelsFollowsTheList()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        PreviewDevList list(panetest::context(), nullptr, nullptr);
        list.setChannels(channels(first));
        QCOMPARE(texts(list), first);
        // The check belongs to the row, not to the channel: in the case "longer", A becomes X and
        // stays checked, while Z is appended unchecked. In "emptied" no row is left and the loop
        // below does not run.
        list.setCheckedRows({0});
        list.setChannels(channels(second));
        QCOMPARE(texts(list), second);
        // Appended rows are unchecked check rows; kept rows keep their check.
        for (int i = 0; i < list.count(); ++i) {
            QVERIFY(list.item(i)->flags() & Qt::ItemIsUserCheckable);
            QCOMPARE(list.item(i)->checkState(), i == 0 ? Qt::Checked : Qt::Unchecked);
        }
    }

    void checkedRowsAppendAndSetIgnoresStrangers()
    {
        PreviewDevList list(panetest::context(), nullptr, nullptr);
        list.setChannels(channels({"A", "B", "C"}));
        // The list has rows 0 to 2, so 7 and -1 are skipped while the valid rows are still
        // checked.
        list.setCheckedRows({0, 2, 7, -1});
        // The 9 shows that checkedRows() appends to what the caller passes: the result is 9, then
        // the checked rows 0 and 2.
        QList<int> rows{9};
        list.checkedRows(rows);
        QCOMPARE(rows, QList<int>({9, 0, 2}));
        // An empty list unchecks all rows, so setCheckedRows() replaces the earlier selection
        // instead of adding to it.
        list.setCheckedRows({});
        rows.clear();
        list.checkedRows(rows);
        QVERIFY(rows.isEmpty());
    }

    // A device's channels from the shared tree become unchecked check rows after the rows there
    // were; another device's channels are not listed.
    void showDeviceChannelsAppendsTheTreesChannels()
    {
        panetest::World world;
        QVERIFY(panetest::startWorld(world, {"10.9.1.10", "10.9.1.20"}));
        PreviewDevList list(panetest::context(), nullptr, nullptr);
        list.setChannels(channels({"first"}));
        list.showDeviceChannels(world.device("10.9.1.20"));
        // One row from setChannels() plus the four channels of this device.
        QCOMPARE(list.count(), 5);
        QStringList names = texts(list).mid(1);
        QStringList expected;
        for (LiveChannel *c : world.channelsOf(world.device("10.9.1.20")))
            expected << c->record()->name();
        // Both sides are sorted because the order of the tree's channels is not part of this
        // check.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        QList<int> rows;
        list.checkedRows(rows);
        QVERIFY(rows.isEmpty());
        list.showDeviceChannels(nullptr);
        QCOMPARE(list.count(), 5);
    }

    // Without a login device there is no menu and nothing to drag.
    void withoutDeviceInert()
    {
        PreviewDevList list(panetest::context(), nullptr, nullptr);
        list.setChannels(channels({"A", "B"}));
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The row's rectangle is in viewport coordinates, so the event goes to the viewport, with
        // the same point mapped to the screen as its global position.
        const QPoint at = list.visualItemRect(list.item(0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
        QVERIFY(!list.streamMenu()->isVisible());
        treedrag::Payload payload;
        QVERIFY(!list.dragPayloadAt(at, &payload));
        // Row 0 exists, but it came from setChannels() without a login device, so channelAt() has
        // nothing to give for it.
        QVERIFY(!list.channelAt(0));
    }
};

KX_TEST(TstPreviewDevList)
#include "tst_preview_dev_list.moc"
