/*
 * Runs two tests of what adding, deleting and renaming a device does to the page's table, the
 * channel tree and the database. Each test gets newly wired devices, tree and page from init, and
 * cleanup drops them, while the simulated world is loaded once and shared by both. A test acts
 * through clicks, with the answer to a dialog set up before the click that opens it, and polls
 * where the outcome depends on the device. Tree and database are read separately, so neither can
 * stand in for the other.
 */
#include "device_dialog_widgets.h"
#include "devicemgmt_fixture.h"
#include "device_table_widgets.h"
#include "wired_devices.h"

#include "devicemgmt/kx_equipment_delegate.h"
#include "devicemgmt/widget_device_add.h"
#include "devicemgmt/widget_device_table.h"
#include "startup/device_tree_wiring.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "widgets/kxxp_combo_box.h"
#include "widgets/widget_confirm_box.h"
#include "world_control.h"

#include <QSignalSpy>
#include <QTableView>

namespace devicetreetest {

// The tree's channel rows of a device: "name:status" in number order.
QStringList channelRows(kxTreeModel &tree, qint64 deviceId)
{
    QList<kxChannelData *> channels = tree.channelsOfDevice(quint64(deviceId));
    // The test below picks a channel by its position in the result, so the order must not depend
    // on how the tree hands the channels out.
    std::sort(channels.begin(), channels.end(),
              [](const kxChannelData *a, const kxChannelData *b) { return a->m_nChNo < b->m_nChNo; });
    QStringList rows;
    for (const kxChannelData *channel : channels)
        rows << QStringLiteral("%1:%2").arg(channel->name()).arg(channel->m_nPreviewStatus);
    return rows;
}

// The names under the top group, as the tree shows them.
QStringList topGroupRows(kxTreeModel &tree)
{
    QStringList names;
    const QModelIndex top = tree.indexOf(tree.topGroup());
    for (int row = 0; row < tree.rowCount(top); ++row)
        names << tree.index(row, 0, top).data().toString();
    return names;
}

}  // namespace devicetreetest

using namespace devicetreetest;

// Device management and the channel tree together, as start-up joins them: a device added on the page
// shows its group and, once logged in, its channels with their states; deleted, they go.
class TstDeviceTree : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;
    std::unique_ptr<kxTreeModel> m_tree;
    std::unique_ptr<widget_device_table> m_page;

    // Valid only between init and cleanup, since it dereferences what they set and reset.
    KXEquipmentModel &model() { return *m_devices->model; }
    DeviceRoster &roster() { return *m_devices->roster; }

    // The handler must be in place before the click that opens the dialog. A failed QVERIFY here
    // returns from this helper only, so the calling test still runs on to its next check.
    void addThroughDialog(const QString &name, const QString &address)
    {
        bool ran = false;
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            ran = true;
            devtest::fill(dialog, devtest::Entry{name, false, address, "9000", "admin", "admin123"});
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
        userstest::click(devicetable::addButton(m_page.get()));
        QVERIFY(ran);
    }

    void clickRowButton(int row, int i) { devtest::clickRowButton(*m_page, row, i); }

    // Counts what is committed in the database file. A value that does not convert to a number
    // reads as 0.
    int storedRows(const QString &sql) { return sqltest::committedValue(m_devices->db.path, sql).toInt(); }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
    }
    void init() { QVERIFY(startuptest::wireDevicesAndTree(m_devices, m_tree, m_page)); }
    void cleanup()
    {
        // The devices go before the tree. Left to the destructors, the members would go in reverse
        // order of declaration: page, tree, devices.
        m_page.reset();
        m_devices.reset();
        m_tree.reset();
    }

    void addedDeviceShowsItsChannelsAndDeletedTheyGo()
    {
        addThroughDialog(QStringLiteral("Shop DVR"), QStringLiteral("192.168.1.70"));
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 1; }, 15000));
        DeviceIteminfo *device = model().deviceAt(0);
        // Both IDs are copied now because they are still needed after the device has been deleted.
        const qint64 id = device->ID;
        const qint64 groupId = device->GroupID;
        // The device must have a group of its own: group 1 has to survive the deletion, as the
        // last check of this test shows.
        QVERIFY(groupId > 1);
        QCOMPARE(topGroupRows(*m_tree), QStringList{"Shop DVR"});
        // Logged in, the recorder's four channels appear, named after it, each online.
        const QString online = QString::number(kxChannelData::Online);
        const auto allOnline = [&] {
            const QStringList rows = channelRows(*m_tree, id);
            // The size is checked first because all_of is true for an empty list, which would pass
            // before any channel had arrived.
            return rows.size() == 4 && std::all_of(rows.begin(), rows.end(), [&](const QString &row) {
                       return row.endsWith("_Shop DVR:" + online);
                   });
        };
        QVERIFY2(QTest::qWaitFor(allOnline, 30000), qPrintable(channelRows(*m_tree, id).join(", ")));
        // The rows are polled for, as the tree showing the channels does not prove that they are
        // stored yet.
        QVERIFY(QTest::qWaitFor([&] {
            return storedRows(QString("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)) == 4;
        }));
        // The administrator gets the new channels.
        QVERIFY(QTest::qWaitFor([&] {
            return storedRows(
                       QString("SELECT COUNT(*) FROM TChannelRight WHERE GroupChannelID IN (SELECT ID FROM "
                               "TGroupChannel WHERE DeviceID = %1)")
                           .arg(id)) == 4;
        }));
        // A channel taken offline in the world shows offline in the tree.
        kxsim::WorldControl::instance().setChannelOnline(QStringLiteral("dvr-shop"), 1, false);
        const QString offline = QString::number(kxChannelData::Offline);
        // The result is kept and checked only after the channel is back online, so a failure here
        // does not leave the shared world changed. With fewer than two rows, value(1) gives an
        // empty string and the wait goes on.
        const bool wentOffline =
            QTest::qWaitFor([&] { return channelRows(*m_tree, id).value(1).endsWith(":" + offline); }, 30000);
        kxsim::WorldControl::instance().setChannelOnline(QStringLiteral("dvr-shop"), 1, true);
        QVERIFY2(wentOffline, qPrintable(channelRows(*m_tree, id).join(", ")));

        // A channel alarm state the device reports marks its tree channel while it lasts.
        const auto alarmTypes = [&](int number) {
            QList<kxChannelData *> channels;
            m_tree->findDeviceChannels(quint64(id), channels, number);
            // A missing channel gives -1, so it cannot be mistaken for a channel with no alarm,
            // which gives 0.
            return channels.isEmpty() ? -1 : channels.first()->m_alarmTypes.size();
        };
        // The signal is emitted directly and the tree read at once, with no wait, so the mark must
        // be set before emit returns. The third argument switches it: 1 takes channel 2 from 0
        // alarm types to 1, and 0 takes it back, while channel 1 stays at 0.
        emit device->capabilities()->updatePreviewAlarmPic(2, 191, 1, DateTime());
        QCOMPARE(alarmTypes(2), 1);
        QCOMPARE(alarmTypes(1), 0);
        emit device->capabilities()->updatePreviewAlarmPic(2, 191, 0, DateTime());
        QCOMPARE(alarmTypes(2), 0);

        userstest::whenModal<Widget_ConfirmBox>(
            [](Widget_ConfirmBox *box) { userstest::click(box->yesButton()); });
        clickRowButton(0, 2);
        // A device whose queries are still answered is deleted once they are.
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 0; }, 30000));
        QVERIFY(channelRows(*m_tree, id).isEmpty());
        QVERIFY(!m_tree->groupById(quint64(groupId)));
        QCOMPARE(topGroupRows(*m_tree), QStringList());
        // Unlike the tree, which is checked as soon as the table is empty, the database gets time
        // to follow. Both counts must be 0 in the same poll.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return storedRows(
                           QString("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = %1").arg(id)) == 0 &&
                       storedRows(QString("SELECT COUNT(*) FROM TGroup WHERE ID = %1").arg(groupId)) == 0;
            },
            30000));
        QCOMPARE(storedRows("SELECT COUNT(*) FROM TGroup WHERE ID = 1"), 1);
    }

    void renamedDeviceRenamesItsGroup()
    {
        addThroughDialog(QStringLiteral("Gate"), QStringLiteral("192.168.1.65"));
        QVERIFY(QTest::qWaitFor([&] { return model().rowCount() == 1; }, 15000));
        const qint64 groupId = model().deviceAt(0)->GroupID;
        bool ran = false;
        // Editing uses the same dialog and the same confirming button as adding, but only the name
        // is typed.
        userstest::whenModal<Widget_Device_Add>([&](Widget_Device_Add *dialog) {
            ran = true;
            userstest::typeInto(devicedialog::find<QLineEdit>(dialog, "m_pDeviceName"),
                                QStringLiteral("Front gate"));
            userstest::click(devicedialog::find<QPushButton>(dialog, "m_pAddDevice"));
        });
        clickRowButton(0, 0);
        QVERIFY(ran);
        // Nothing is waited for here: the tree and the committed row must both carry the new name
        // by the time the click returns.
        QCOMPARE(topGroupRows(*m_tree), QStringList{"Front gate"});
        QCOMPARE(sqltest::committedValue(m_devices->db.path,
                                         QString("SELECT Name FROM TGroup WHERE ID = %1").arg(groupId))
                     .toString(),
                 QString("Front gate"));
    }
};

KX_TEST(TstDeviceTree)
#include "tst_device_tree.moc"
