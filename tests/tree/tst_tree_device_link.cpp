#include "kx_test.h"
#include "tree_test_support.h"

#include "app/model_service_locator.h"
#include "tree/dev_msg_distributor.h"
#include "tree/tree_device_link.h"
#include "widgets/model_msg_helper.h"

#include <QDir>

#include <thread>

using namespace treetest;

class TstTreeDeviceLink : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;
    std::unique_ptr<FakeHooks> m_hooks;
    std::unique_ptr<kxTreeModel> m_model;

private slots:
    void initTestCase() { storetest::loadNumberedTexts(QDir::homePath()); }
    void init()
    {
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        QVERIFY(m_store->exec({"INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)",
                               "INSERT INTO TUser(ID, Name, Type) VALUES(2, 'guard', 1)"}));
        m_hooks.reset(new FakeHooks);
        m_model.reset(new kxTreeModel);
        QVERIFY(insertRows(*m_store, {{2, "Dev7", 1}}, {{21, "old", 2, 7, 0}, {25, "gone", 2, 7, 5}}));
        QVERIFY(loadTree(*m_model));
    }
    void cleanup()
    {
        m_model.reset();
        m_hooks.reset();
        m_store.reset();
    }

    // The device reports three channels: the row beyond them goes, the kept one takes the device's
    // name, two rows are added and only the administrator is granted them.
    void channelRowsFollowTheDevice()
    {
        DeviceIteminfo *device = m_hooks->addDevice(7, "Dev7", 2);
        TreeDeviceLink link(m_model.get());
        link.attach(device);
        QSignalSpy stored(&link, &TreeDeviceLink::channelsStored);
        device->rebuildChannels(3, 3);
        QVERIFY(stored.wait(10000));
        QCOMPARE(stored.at(0).at(1).toBool(), true);
        const QString base = storetest::t(1161);
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Dev7")),
                 QString("%1_Dev7|%2_Dev7|%3_Dev7").arg(base + "1", base + "2", base + "3"));
        QVERIFY(!m_model->channelById(25));
        m_store->flush();
        QCOMPARE(m_store
                     ->value("SELECT group_concat(NO) FROM (SELECT NO FROM TGroupChannel WHERE DeviceID = 7 "
                             "ORDER BY NO)")
                     .toString(),
                 QString("0,1,2"));
        QCOMPARE(m_store->value("SELECT Name FROM TGroupChannel WHERE ID = 21").toString(), base + "1_Dev7");
        QTRY_COMPARE(m_store->value("SELECT COUNT(*) FROM TChannelRight WHERE UserID = 1").toInt(), 2);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TChannelRight WHERE UserID = 2").toInt(), 0);
    }

    // The names a device reports are stored in one batch. When the store refuses it, the tree shows
    // the stored name again and the person is told; when the store takes it, nobody is.
    void refusedRenamesLeaveTheStoredNames_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("stored") << false;
        QTest::newRow("refused") << true;
    }
    void refusedRenamesLeaveTheStoredNames()
    {
        QFETCH(bool, refused);
        if (refused)
            QVERIFY(
                m_store->exec({"CREATE TRIGGER RefuseRename BEFORE UPDATE ON TGroupChannel BEGIN SELECT "
                               "RAISE(ABORT, 'refused'); END"}));
        Model_MsgHelper notices;
        m_model->setNotices(&notices);
        DeviceIteminfo *device = m_hooks->addDevice(7, "Dev7", 2);
        TreeDeviceLink link(m_model.get());
        link.attach(device);
        device->rebuildChannels(1, 1);
        const QString reported = storetest::t(1161) + "1_Dev7";
        QCOMPARE(device->channels.list().value(0).name, reported);
        QCOMPARE(m_model->channelById(21)->name(), reported);
        const QString stored = refused ? QStringLiteral("old") : reported;
        m_store->flush();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_store->value("SELECT Name FROM TGroupChannel WHERE ID = 21").toString(), stored);
        QTRY_COMPARE(m_model->channelById(21)->name(), stored);
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Dev7")), stored);
        if (refused) {
            QTRY_VERIFY(notices.popup() && notices.popup()->isVisible());
            QCOMPARE(notices.popup()->contentText(), storetest::t(9977));
            QCOMPARE(notices.popup()->noticeKind(), NoticeKind::Error);
        } else {
            QVERIFY(!notices.popup() || !notices.popup()->isVisible());
        }
        m_model->setNotices(nullptr);
    }

    // A login with the same channel numbering keeps the stored name ("old", a rename or a device's
    // own name read earlier) from the first paint on: the device item's made-up default does not
    // replace it, and the device item takes the stored name.
    void storedNamesStayAtLogin()
    {
        DeviceIteminfo *device = m_hooks->addDevice(7, "Dev7", 2);
        TreeDeviceLink link(m_model.get());
        link.attach(device);
        QSignalSpy stored(&link, &TreeDeviceLink::channelsStored);
        device->rebuildChannels(3, 0);
        QVERIFY(stored.wait(10000));
        const QString base = storetest::t(1162);  // digital channels: "IP CH"
        QCOMPARE(m_model->channelById(21)->name(), QStringLiteral("old"));
        QCOMPARE(device->channels.list().value(0).name, QStringLiteral("old"));
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Dev7")),
                 QString("old|%1_Dev7|%2_Dev7").arg(base + "2", base + "3"));
        m_store->flush();
        QCOMPARE(m_store->value("SELECT Name FROM TGroupChannel WHERE ID = 21").toString(),
                 QStringLiteral("old"));
    }

    // A stored device's list is made when first read, not when listed: its stored number of channels,
    // each under the tree's name where it holds one (sharing the tree's text, not a copy of it), a
    // made-up name elsewhere; a stored row beyond the count is left out. The start-up's renaming of
    // the made lists passes over it until then.
    void aStoredListIsMadeWhenFirstRead()
    {
        DeviceIteminfo *device = m_hooks->addDevice(7, "Dev7", 2, 3);
        TreeDeviceLink link(m_model.get());
        link.attach(device);
        DeviceIteminfo::storedChannelNames() = [&link](const DeviceIteminfo &d,
                                                       QVector<DevChannelInfo> &list) {
            link.nameStoredChannels(d, list);
        };
        device->channels.makeWhenUsed();
        link.takeStoredNames();
        QVERIFY(!device->channels.isMade());

        const QString base = storetest::t(1162);  // digital channels: "IP CH"
        QStringList names;
        QList<bool> made;
        for (const DevChannelInfo &c : qAsConst(device->channels)) {
            names << c.name;
            made << c.defaultName;
        }
        DeviceIteminfo::storedChannelNames() = nullptr;
        QVERIFY(device->channels.isMade());
        QCOMPARE(names, QStringList({"old", base + "2_Dev7", base + "3_Dev7"}));
        QCOMPARE(made, QList<bool>({false, true, true}));
        QCOMPARE(device->channels.at(0).name.constData(), m_model->channelById(21)->name().constData());
        // Once made, the list is the device item's own: a change stays.
        device->channels[1].name = QStringLiteral("renamed");
        QCOMPARE(device->channels.at(1).name, QStringLiteral("renamed"));
    }

    // The list is made by a read on the item's thread only: a read from another thread (a fault of
    // that caller) leaves it unmade, so nothing writes it under the GUI thread's readers.
    void aStoredListIsMadeOnTheItemsThreadOnly()
    {
        DeviceIteminfo *device = m_hooks->addDevice(7, "Dev7", 2, 3);
        device->channels.makeWhenUsed();
        QVERIFY(!device->channels.isMade());
        int sizeElsewhere = -1;
        std::thread reader([&] {
            const DeviceIteminfo *d = device;
            sizeElsewhere = d->channels.size();
        });
        reader.join();
        QCOMPARE(sizeElsewhere, 0);
        QVERIFY(!device->channels.isMade());
        const DeviceIteminfo *d = device;
        QCOMPARE(d->channels.size(), 3);
        QVERIFY(device->channels.isMade());
    }

    void statesAndAlarmsReachTreeAndDistributor()
    {
        DeviceIteminfo *device = m_hooks->addDevice(7, "Dev7", 2);
        TreeDeviceLink link(m_model.get());
        link.attach(device);
        link.attach(device);
        DevMsgDistributor distributor;
        Model_ServiceLocator::registerService(&distributor);
        FakeHooks::logIn(device);
        device->updateChannelStates(-1, false, true);
        QVERIFY(m_model->channelById(21)->m_bOnline);
        QCOMPARE(m_model->groupById(2)->m_nIconState, 0);
        device->addChAlaram(0, 191, 1, DateTime());
        QCOMPARE(distributor.cachedCount(), 1);
        Model_ServiceLocator::registerService<DevMsgDistributor>(nullptr);
        // Without the window's distributor a channel alarm is dropped, not handed to another one.
        const int elsewhere = DevMsgDistributor::instance()->cachedCount();
        device->addChAlaram(1, 191, 1, DateTime());
        QCOMPARE(distributor.cachedCount(), 1);
        QCOMPARE(DevMsgDistributor::instance()->cachedCount(), elsewhere);
    }

    // A listed device makes its capability record only when first used (its login): the link attached
    // before then hears the record's alarm states once it is made.
    void capabilityAlarmsOfALaterRecordReachTheTree()
    {
        DeviceIteminfo listed(true);
        QVERIFY(!listed.madeCapabilities());
        QVERIFY(listed.capabilities());
        QCOMPARE(listed.madeCapabilities(), listed.capabilities());

        DeviceIteminfo *device = m_hooks->addDevice(7, "Dev7", 2);
        TreeDeviceLink link(m_model.get());
        link.attach(device);
        DevMsgDistributor distributor;
        Model_ServiceLocator::registerService(&distributor);
        Model_ServiceLocator::registerService(m_model.get());
        QVERIFY(!device->madeCapabilities());
        device->CreateConnection();
        kxChannelData *channel = m_model->channelById(21);
        QVERIFY(channel);
        const qulonglong number = quint64(channel->m_nChNo);
        emit device->capabilities()->updatePreviewAlarmPic(number, 191, 1, DateTime());
        QCOMPARE(channel->m_alarmTypes.size(), 1);
        emit device->capabilities()->updatePreviewAlarmPic(number, 191, 0, DateTime());
        QCOMPARE(channel->m_alarmTypes.size(), 0);
        // Detached, the device's record no longer reaches the tree.
        link.detach(device);
        emit device->capabilities()->updatePreviewAlarmPic(number, 191, 1, DateTime());
        QCOMPARE(channel->m_alarmTypes.size(), 0);
        Model_ServiceLocator::registerService<kxTreeModel>(nullptr);
        Model_ServiceLocator::registerService<DevMsgDistributor>(nullptr);
    }
};

KX_TEST(TstTreeDeviceLink)
#include "tst_tree_device_link.moc"

#include <thread>
