/*
 * Tests the whole tree model against a temporary database and fake devices. Each test writes rows
 * to the store, registers the devices it needs, loads the tree, and then drives the model through
 * its public calls as pages and dialogs would. Results are read back on three sides: the model's
 * rows and roles, the items behind them, and the rows in the store. The import tests stage items,
 * commit them and wait for importDBEnd, because the work ends after the call has returned. Store,
 * hooks and model are made anew for every test and every table row, while the notices last for the
 * whole run.
 */
#include "kx_test.h"
#include "tree_test_support.h"

#include "app/model_app_config.h"
#include "tree/kx_tree_model_proxy.h"
#include "tree/tree_icons.h"
#include "widgets/model_msg_helper.h"

#include <QDir>
#include <QAbstractItemModelTester>

using namespace treetest;

class TstKxTreeModel : public QObject {
    Q_OBJECT

    std::unique_ptr<storetest::TempStore> m_store;
    // The store is declared before the hooks and the model, so even without cleanup() the members
    // would be destroyed in the order model, hooks, store.
    std::unique_ptr<FakeHooks> m_hooks;
    std::unique_ptr<kxTreeModel> m_model;
    // The notices of this run, ended before the application (their popup is a widget).
    std::unique_ptr<Model_MsgHelper> m_notices;

    // Group 2 "Lobby" (device 7's group) with channels 21, 22; group 3 "Yard" below it with 31; a
    // channel in the top group (never shown).
    void loadSample()
    {
        // A group row is ID, name, parent ID; a channel row is ID, name, group ID, device ID,
        // channel number. The top group, ID 1, is in the fresh store already, which is why "Lobby"
        // can name it as its parent.
        QVERIFY(insertRows(
            *m_store, {{2, "Lobby", 1}, {3, "Yard", 2}},
            {{21, "L1", 2, 7, 0}, {22, "L2", 2, 7, 1}, {31, "Y1", 3, 7, 2}, {11, "Top", 1, 7, 3}}));
        // The device has to be known to the hooks before the tree is loaded. The third argument is
        // its group, so "Lobby" stands for device 7 while "Yard" stands for none.
        m_hooks->addDevice(7, "Dev7", 2, 4);
        QVERIFY(loadTree(*m_model));
    }

private slots:
    void initTestCase()
    {
        storetest::loadNumberedTexts(QDir::homePath());
        // A signal argument of this pointer type can be recorded by a QSignalSpy only once the
        // type is registered with the meta-object system.
        qRegisterMetaType<DeviceIteminfo *>();
        m_notices.reset(new Model_MsgHelper);
        QCOMPARE(Model_MsgHelper::instance(), m_notices.get());
    }
    void cleanupTestCase() { m_notices.reset(); }
    void init()
    {
        // Qt Test calls init() before every test function and before every row of a table, so no
        // row sees what another one stored.
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        m_hooks.reset(new FakeHooks);
        m_model.reset(new kxTreeModel);
        // Its refusals go to the notices of this run, as the start-up hands the session's in.
        m_model->setNotices(m_notices.get());
        // The function returns a reference to a value that outlives the model. It is set afresh
        // each time so that the limit tests can count on 16.
        maxPlaybackChannels() = 16;
    }
    void cleanup()
    {
        // The model goes first, so whatever it does while it is destroyed still finds the hooks
        // and the store.
        m_model.reset();
        m_hooks.reset();
        m_store.reset();
    }

    void loadsGroupsUnderTheirParents()
    {
        loadSample();
        QCOMPARE(m_model->rowCount(), 1);
        const QModelIndex top = m_model->index(0, 0);
        QCOMPARE(top.data().toString(), QString("Device Tree"));
        QCOMPARE(childNames(*m_model, top), QString("Lobby"));
        const QModelIndex lobby = m_model->index(0, 0, top);
        // Groups stand before channels on each level, hence "Yard" ahead of "L1" although its ID
        // is lower than theirs for no reason that counts here.
        QCOMPARE(childNames(*m_model, lobby), QString("Yard|L1|L2"));
        QCOMPARE(childNames(*m_model, m_model->index(0, 0, lobby)), QString("Y1"));
        // A channel of the top group is still loaded and found by ID. It has no parent item, and
        // that is what keeps it out of the rows.
        QVERIFY(m_model->channelById(11));
        QVERIFY(!m_model->channelById(11)->parent());
        QVERIFY(!m_model->treePending());
    }

    void siblingGroupsSortCaseSensitive_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("shown");
        QTest::newRow("upper before lower") << QStringList{"a", "B"} << "B|a";
        QTest::newRow("IDs do not decide") << QStringList{"Z", "M", "A"} << "A|M|Z";
        QTest::newRow("equal names keep load order")
            << QStringList{"Same", "Same", "Other"} << "Other|Same|Same";
    }
    void siblingGroupsSortCaseSensitive()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, shown);
        QList<GroupRow> rows;
        // The IDs rise from 10 in the order of the names. "Z", "M", "A" get 10, 11 and 12 and must
        // still be shown as A, M, Z.
        for (int i = 0; i < names.size(); ++i)
            rows << GroupRow{10 + i, names.at(i), 1};
        QVERIFY(insertRows(*m_store, rows, {}));
        QVERIFY(loadTree(*m_model));
        QCOMPARE(childNames(*m_model, m_model->index(0, 0)), shown);
    }

    void withoutTopGroupTheTreeIsEmpty()
    {
        // Group 1 is the root of all that is shown. Without it the groups are loaded into the
        // index but hang below nothing, so there are no rows and the tree stays pending.
        QVERIFY(m_store->exec({"DELETE FROM TGroup WHERE ID = 1"}));
        QVERIFY(insertRows(*m_store, {{2, "Two", 1}, {3, "Three", 2}, {9, "Lost", 99}}, {}));
        QVERIFY(loadTree(*m_model));
        QCOMPARE(m_model->rowCount(), 0);
        QVERIFY(m_model->treePending());
        QVERIFY(m_model->groupById(2));
        QCOMPARE(m_model->groupById(2)->name(), QString("Two"));
    }

    void groupWithoutParentIsNotShown()
    {
        // Parent 99 does not exist. The group stays reachable by ID, so code that looks up groups
        // by ID cannot assume that each one has a row.
        QVERIFY(insertRows(*m_store, {{2, "Kept", 1}, {9, "Lost", 99}}, {}));
        QVERIFY(loadTree(*m_model));
        QVERIFY(m_model->groupById(9));
        QVERIFY(!findRow(*m_model, "Lost").isValid());
        QVERIFY(findRow(*m_model, "Kept").isValid());
    }

    void rolesAndFlags()
    {
        loadSample();
        const QModelIndex top = m_model->index(0, 0);
        const QModelIndex lobby = findRow(*m_model, "Lobby");
        const QModelIndex l1 = findRow(*m_model, "L1");
        // An item without a check box answers with the text kNoCheckBox instead of a number. A
        // reader has to tell it apart from 0, which means a box that is not ticked.
        QCOMPARE(lobby.data(kxTreeModel::PlaybackCheckRole).toString(), kxTreeModel::kNoCheckBox);
        QCOMPARE(l1.data(kxTreeModel::PlaybackCheckRole).toInt(), 0);
        QCOMPARE(top.data(kxTreeModel::FaceSearchCheckRole).toString(), kxTreeModel::kNoCheckBox);
        // The field is written past setData(), so no rule about ticks comes in between. The test
        // shows merely that the role reads this field.
        m_model->groupById(1)->m_nAlarmCopyCheck = 2;
        QCOMPARE(top.data(kxTreeModel::AlarmCopyCheckRole).toInt(), 2);
        QVERIFY(!top.data(kxTreeModel::PlaybackCheckQuietRole).isValid());
        // A channel is a leaf, a group is not.
        QCOMPARE(int(m_model->flags(l1)), 61 | Qt::ItemNeverHasChildren);
        QCOMPARE(int(m_model->flags(lobby)), 61);
        // Editing rights takes every flag from a channel, even the leaf mark. Leaving that mode
        // has to bring all of them back.
        m_model->setRightsEditMode(true);
        QCOMPARE(int(m_model->flags(l1)), 0);
        m_model->setRightsEditMode(false);
        QCOMPARE(int(m_model->flags(l1)), 61 | Qt::ItemNeverHasChildren);
        // An invalid index stands for the invisible root above the top group, so it has a type of
        // its own rather than being an error.
        QCOMPARE(m_model->itemTypeAt(QModelIndex()), int(kxItemData::HiddenRoot));
        QVERIFY(!m_model->data(m_model->index(0, 1, top)).isValid());
    }

    void deviceGroupToolTipTellsTheConnection_data()
    {
        QTest::addColumn<int>("loginType");
        QTest::addColumn<int>("textId");
        QTest::newRow("address") << 0 << 1295;
        QTest::newRow("peer to peer") << 2 << 1294;
    }
    void deviceGroupToolTipTellsTheConnection()
    {
        QFETCH(int, loginType);
        QFETCH(int, textId);
        loadSample();
        // The login type is changed after the tree was loaded. The tip has to ask the device when
        // it is shown and may not use text prepared at load time.
        m_hooks->findDevice(7)->LoginType = loginType;
        const QString tip = findRow(*m_model, "Lobby").data(Qt::ToolTipRole).toString();
        // Compares only the start of the tip: the name, the line with the kind of connection, and
        // the label of the next line. What follows that label is left open.
        QVERIFY2(tip.startsWith("Lobby\n" + storetest::t(583) + ": " + storetest::t(textId) + "\n" +
                                storetest::t(770) + ": "),
                 qPrintable(tip));
    }

    // The tree and a filtering proxy stay consistent while devices log in, channels change and groups
    // are added, moved and deleted.
    void staysConsistentUnderLiveChanges()
    {
        loadSample();
        kxTreeModelProxy proxy(true);
        proxy.setSourceModel(m_model.get());
        proxy.setMode(1);
        proxy.setSearchRegExp(kxTreeModelProxy::searchPattern("l"));
        proxy.refreshFilter();
        // The testers listen to the models' signals and check the structure at each change. They
        // have to be in place before the first one, and in QtTest mode a broken rule fails this
        // test.
        QAbstractItemModelTester modelTester(m_model.get(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

        DeviceIteminfo *device = m_hooks->findDevice(7);
        // Logging in changes the device alone. The model learns of it through the two update calls
        // that follow, one for the group of the device and one for its channels.
        FakeHooks::logIn(device);
        m_model->updateDeviceGroupState(device);
        // The number -1 means all channels of the device.
        m_model->updateChannelStates(device, -1, true, false);
        QVERIFY(m_model->channelById(21)->m_bOnline);
        QCOMPARE(m_model->groupById(2)->m_nIconState, 0);

        auto *added = new kxGroupData;
        added->setName("Annex");
        added->m_nParentId = 1;
        // The parent ID has to be set before this call, since it decides where the group goes. The
        // store gives out the new ID, which must lie above the 3 already in use.
        QVERIFY(m_model->addGroup(added, true));
        QVERIFY(added->m_nId > 3);
        auto *channel = new kxChannelData;
        channel->setName("A1");
        // Works only after addGroup(), because the group has no stored ID before that.
        channel->m_nGroupId = added->m_nId;
        channel->m_nDevId = 7;
        QVERIFY(m_model->addChannel(channel, true));
        proxy.refreshFilter();

        // Yard moves from Lobby to Annex, with its channel.
        m_model->dragInModRes(findRow(*m_model, "Yard"), findRow(*m_model, "Annex"));
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Annex")), QString("Yard|A1"));
        QCOMPARE(m_store->value("SELECT parentID FROM TGroup WHERE ID = 3").toLongLong(),
                 qint64(added->m_nId));

        // setName() changes only the item in memory. saveChannel() writes it to the store, and
        // refreshItem() then tells the views.
        channel->setName("A1 renamed");
        QVERIFY(m_model->saveChannel(channel));
        m_model->refreshItem(channel);
        QVERIFY(m_model->deleteChannel(22));
        // "Y1" goes before its group "Yard", so the group is empty by the time it is deleted.
        QVERIFY(m_model->deleteChannel(31));
        QVERIFY(m_model->deleteGroup(3));
        proxy.refreshFilter();
        FakeHooks::logOut(device);
        m_model->updateDeviceGroupState(device);
        m_model->updateChannelStates(device, -1, false, false);
        QVERIFY(!m_model->channelById(21)->m_bOnline);
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Annex")), QString("A1 renamed"));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroupChannel WHERE ID IN (22, 31)").toInt(), 0);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroup WHERE ID = 3").toInt(), 0);
        // "A1 renamed" has the digit one but no letter l, so the proxy hides it. "L1" passes
        // because the search ignores case.
        QCOMPARE(findRow(proxy, "A1 renamed").isValid(), false);
        QVERIFY(findRow(proxy, "L1").isValid());
    }

    // The channels of a device are found through an index by device; it must answer what a walk of
    // every channel would, whatever changed the tree before.
    void deviceLookUpFollowsEveryChange()
    {
        // Channels 22 and 23 share number 1 on device 7. A look-up by device and number can thus
        // find more than one channel, and has to return them all.
        QVERIFY(insertRows(*m_store, {{2, "Lobby", 1}, {3, "Yard", 1}},
                           {{21, "L1", 2, 7, 0},
                            {22, "L2", 2, 7, 1},
                            {23, "L3", 2, 7, 1},
                            {31, "Y1", 3, 8, 0},
                            {32, "Y2", 3, 8, 1}}));
        m_hooks->addDevice(7, "Dev7", 2, 2);
        m_hooks->addDevice(8, "Dev8", 3, 2);
        QVERIFY(loadTree(*m_model));
        // The slow reference: it goes through every loaded channel and compares the fields. The
        // IDs are joined to one text, so the index has to agree in order as well as in content.
        const auto byWalk = [this](quint64 device, qint64 number) {
            QStringList ids;
            for (const kxChannelData *channel : m_model->channelMap()) {
                if (channel->m_nDevId == device && (number == -1 || channel->m_nChNo == number))
                    ids << QString::number(channel->m_nId);
            }
            return ids.join(',');
        };
        const auto byIndex = [this](quint64 device, qint64 number) {
            QList<kxChannelData *> found;
            m_model->findDeviceChannels(device, found, number);
            QStringList ids;
            for (const kxChannelData *channel : found)
                ids << QString::number(channel->m_nId);
            return ids.join(',');
        };
        // Returns an empty text if all is well, otherwise a text that names the step and the query
        // that differed. QCOMPARE then prints that text. The macro cannot be used inside this
        // lambda, because on failure it returns without a value.
        const auto check = [&](const char *step, const QString &device7, const QString &device8) {
            // Device 9 has no channels, so the index must give an empty answer for an unknown
            // device too. Three devices with three numbers make nine queries per step.
            for (quint64 device : {7, 8, 9}) {
                for (qint64 number : {-1, 0, 1}) {
                    const QString why = QString("%1: device %2 number %3").arg(step).arg(device).arg(number);
                    if (byIndex(device, number) != byWalk(device, number))
                        return why;
                }
            }
            const auto all = [this](quint64 device) {
                QStringList ids;
                for (const kxChannelData *channel : m_model->channelsOfDevice(device))
                    ids << QString::number(channel->m_nId);
                return ids.join(',');
            };
            if (all(7) != device7 || all(8) != device8)
                return QString("%1: %2 / %3").arg(step).arg(all(7)).arg(all(8));
            return QString();
        };
        QCOMPARE(check("loaded", "21,22,23", "31,32"), QString());
        QCOMPARE(byIndex(7, 1), QString("22,23"));

        auto *added = new kxChannelData;
        added->setName("L0");
        added->m_nGroupId = 2;
        added->m_nDevId = 8;
        added->m_nChNo = 1;
        QVERIFY(m_model->addChannel(added, true));
        // The ID comes from the store during addChannel(), so the expected lists can be put
        // together only from here on.
        const QString addedId = QString::number(added->m_nId);
        QCOMPARE(check("added", "21,22,23", "31,32," + addedId), QString());

        QVERIFY(m_model->deleteChannel(22));
        QCOMPARE(check("deleted", "21,23", "31,32," + addedId), QString());

        QList<quint64> removed;
        // This empties the device's entry in the model but leaves the rows in the store. That is
        // why 21 and 23 are back after the reload below, while 22, removed by deleteChannel(), is
        // not.
        m_model->removeDeviceChannels(7, removed);
        QCOMPARE(check("device's channels removed", "", "31,32," + addedId), QString());

        // A reload reads the rows again: the index names the new items, not the old ones.
        QVERIFY(loadTree(*m_model));
        QCOMPARE(check("reloaded", "21,23", "31,32," + addedId), QString());
        // Equal IDs are not enough: after a reload the index by device and the index by ID have to
        // hold the same objects, or one of them would point at deleted items.
        for (kxChannelData *channel : m_model->channelsOfDevice(7))
            QCOMPARE(m_model->channelById(channel->m_nId), channel);
    }

    void quietStateUpdateLeavesPreviewAlone()
    {
        loadSample();
        DeviceIteminfo *device = m_hooks->findDevice(7);
        FakeHooks::logIn(device);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        // Number 0 on device 7 is channel 21. With the last argument true the online mark is set,
        // but the preview status stays at 0 and no view is told.
        m_model->updateChannelStates(device, 0, true, true);
        QVERIFY(m_model->channelById(21)->m_bOnline);
        QCOMPARE(m_model->channelById(21)->m_nPreviewStatus, 0);
        QCOMPARE(changed.count(), 0);
    }

    // Devices report their states every few seconds; a report that changes nothing repaints no row.
    void onlyChangedStatesRepaintRows()
    {
        loadSample();
        DeviceIteminfo *device = m_hooks->findDevice(7);
        // Puts the device in the state the loaded rows already have. The first report below
        // therefore brings no news, and the count must stay at 0.
        FakeHooks::logOut(device);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        m_model->updateChannelStates(device, -1, false, false);
        m_model->updateDeviceGroupState(device);
        QCOMPARE(changed.count(), 0);
        FakeHooks::logIn(device);
        m_model->updateChannelStates(device, -1, true, false);
        m_model->updateDeviceGroupState(device);
        // L1 and L2 in one range of Lobby, Y1 in Yard, and the two groups themselves, which now look
        // online (channel 11 is not shown).
        QCOMPARE(changed.count(), 4);
        // The same report a second time. The count staying at 4 shows that the model compares with
        // what it holds before it tells the views.
        m_model->updateChannelStates(device, -1, true, false);
        m_model->updateDeviceGroupState(device);
        QCOMPARE(changed.count(), 4);
        QVERIFY(m_model->channelById(21)->m_bOnline);
    }

    // Yard stands for no device: it looks online while its channel is, and empty once it has none.
    void groupOfNoDeviceLooksLikeItsChannels()
    {
        loadSample();
        DeviceIteminfo *device = m_hooks->findDevice(7);
        // A plain index may be kept here because nothing below moves or removes "Yard" or a row
        // beside it. Deleting its child leaves it valid.
        const QModelIndex yard = m_model->indexOf(m_model->groupById(3));
        // QIcon has no comparison operator. Copies of one icon share a cache key, so the test
        // relies on groupStateIcon() handing out the same icon for the same state.
        const auto look = [&] { return qvariant_cast<QIcon>(yard.data(Qt::DecorationRole)).cacheKey(); };
        FakeHooks::logOut(device);
        m_model->updateChannelStates(device, -1, false, false);
        QCOMPARE(look(), treeicons::groupStateIcon(1).cacheKey());
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        FakeHooks::logIn(device);
        m_model->updateChannelStates(device, -1, true, false);
        QCOMPARE(look(), treeicons::groupStateIcon(0).cacheKey());
        // Looks for a signal whose first index is "Yard" itself. Signals about its channels come
        // as well, so a plain count would prove nothing.
        const auto told = [&] {
            for (const QList<QVariant> &args : qAsConst(changed)) {
                if (args.at(0).toModelIndex() == yard)
                    return true;
            }
            return false;
        };
        QVERIFY(told());
        // Drops the signals of the login, so the last check can be met only by what deleting the
        // channel sends.
        changed.clear();
        QVERIFY(m_model->deleteChannel(31));
        QCOMPARE(look(), treeicons::groupStateIcon(1).cacheKey());
        QVERIFY(told());
    }

    void failedDeleteChangesNothing()
    {
        loadSample();
        // The trigger makes SQLite abort each DELETE on the channel table, which gives a store
        // failure at will.
        QVERIFY(m_store->exec(
            {"CREATE TRIGGER keep BEFORE DELETE ON TGroupChannel BEGIN SELECT RAISE(ABORT, 'no'); END"}));
        QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
        // The result of the store has to be known before a row is taken out. Otherwise the channel
        // would vanish from the view and come back with the next load.
        QVERIFY(!m_model->deleteChannel(21));
        QVERIFY(m_model->channelById(21));
        QCOMPARE(removed.count(), 0);
    }

    void playbackTicksStopAtTheLimit()
    {
        QList<ChannelRow> rows;
        // One channel more than the limit of 16 set in init(): IDs 100 to 115 can be ticked, and
        // 116 is the one refused.
        for (int i = 0; i < 17; ++i)
            rows << ChannelRow{100 + i, QString("C%1").arg(i), 2, 7, i};
        QVERIFY(insertRows(*m_store, {{2, "G", 1}}, rows));
        m_hooks->addDevice(7, "Dev7", 2, 17);
        QVERIFY(loadTree(*m_model));
        for (int i = 0; i < 16; ++i)
            QVERIFY(m_model->setData(m_model->indexOf(m_model->channelById(100 + i)), 2,
                                     kxTreeModel::PlaybackCheckRole));
        // A refused tick leaves three traces: setData() returns false, a notice pops up, and the
        // channel's field stays at 0.
        QVERIFY(!m_model->setData(m_model->indexOf(m_model->channelById(116)), 2,
                                  kxTreeModel::PlaybackCheckRole));
        QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(), storetest::t(285));
        QCOMPARE(m_model->playbackSelection().size(), 16);
        QCOMPARE(m_model->channelById(116)->m_nPlaybackCheck, quint16(0));

        m_model->clearPlaybackSelection();
        m_model->setSinglePlaybackSelection(true);
        QSignalSpy toPage(m_model.get(), &kxTreeModel::SendCkBoxChangeToPB);
        // The quiet role ticks the channel like the normal one but sends nothing to the page,
        // hence the count of 0.
        QVERIFY(m_model->setData(m_model->indexOf(m_model->channelById(100)), 2,
                                 kxTreeModel::PlaybackCheckQuietRole));
        QCOMPARE(toPage.count(), 0);
        // With single selection on, channel 100 is not swapped for 101; the second tick is refused
        // with a notice of its own. The user has to untick 100 first.
        QVERIFY(!m_model->setData(m_model->indexOf(m_model->channelById(101)), 2,
                                  kxTreeModel::PlaybackCheckRole));
        QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(), storetest::t(1391));
        QVERIFY(
            m_model->setData(m_model->indexOf(m_model->channelById(100)), 0, kxTreeModel::PlaybackCheckRole));
        QVERIFY(
            m_model->setData(m_model->indexOf(m_model->channelById(101)), 2, kxTreeModel::PlaybackCheckRole));
        // Two signals, from unticking 100 and ticking 101. The quiet tick and the refused one sent
        // none.
        QCOMPARE(toPage.count(), 2);
    }

    void rightsSpreadDownAndUp()
    {
        QVERIFY(insertRows(*m_store, {{2, "Site", 1}, {3, "Dev", 2}},
                           {{31, "c1", 3, 7, 0}, {32, "c2", 3, 7, 1}}));
        m_hooks->addDevice(7, "Dev7", 3, 2);
        QVERIFY(loadTree(*m_model));
        const QModelIndex dev = findRow(*m_model, "Dev");
        // The values are those of Qt::CheckState: 0 unticked, 1 partly, 2 ticked. The tick goes
        // down to both channels and up to "Site", whose only child is now fully ticked.
        QVERIFY(m_model->setData(dev, 2, kxTreeModel::RightsCheckRole));
        QCOMPARE(m_model->channelById(31)->m_nRightsCheck, 2);
        QCOMPARE(m_model->channelById(32)->m_nRightsCheck, 2);
        QCOMPARE(m_model->groupById(2)->m_nRightsCheck, 2);
        // One of two channels is left, so "Dev" becomes 1, and "Site" above it follows. The top
        // group stays at 0: the spread upwards ends below it.
        QVERIFY(m_model->setData(findRow(*m_model, "c2"), 0, kxTreeModel::RightsCheckRole));
        QCOMPARE(m_model->groupById(3)->m_nRightsCheck, 1);
        QCOMPARE(m_model->groupById(2)->m_nRightsCheck, 1);
        QCOMPARE(m_model->groupById(1)->m_nRightsCheck, 0);
    }

    void pictureTicksStayOnOneDevice()
    {
        QVERIFY(insertRows(*m_store, {{2, "A", 1}, {3, "B", 1}}, {{21, "a1", 2, 7, 0}, {31, "b1", 3, 8, 0}}));
        m_hooks->addDevice(7, "Dev7", 2, 1);
        m_hooks->addDevice(8, "Dev8", 3, 1);
        QVERIFY(loadTree(*m_model));
        QVERIFY(m_model->setData(findRow(*m_model, "a1"), 2, kxTreeModel::PicturePlaybackCheckRole));
        // The tick on device 8 is accepted and takes the one on device 7 away. Nothing is refused
        // here, unlike with the playback limit.
        QVERIFY(m_model->setData(findRow(*m_model, "b1"), 2, kxTreeModel::PicturePlaybackCheckRole));
        QCOMPARE(m_model->channelById(21)->m_nPicturePlaybackCheck, quint16(0));
        QCOMPARE(m_model->firstCheckedDevice(), m_hooks->findDevice(8));
    }

    // Attendance, repeat visitors and face statistics count one device at a time: a group ticked
    // unticks every other group's channels and the page is told the group's device.
    void oneDeviceRolesTickOneDeviceAtATime_data()
    {
        // The signal travels as the text made by SIGNAL(), since a table column cannot easily hold
        // member pointers. QSignalSpy has a constructor that takes this text.
        QTest::addColumn<int>("role");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("attendance") << int(kxTreeModel::AttendanceCheckRole)
                                    << QByteArray(SIGNAL(UpdataAttendance(DeviceIteminfo *)));
        QTest::newRow("repeat visitors") << int(kxTreeModel::RepeatVisitorCheckRole)
                                         << QByteArray(SIGNAL(UpdataRepeatVisitors(DeviceIteminfo *)));
        QTest::newRow("face statistics") << int(kxTreeModel::FaceStatisticsCheckRole)
                                         << QByteArray(SIGNAL(UpdataFaceStatistics(DeviceIteminfo *)));
    }
    void oneDeviceRolesTickOneDeviceAtATime()
    {
        QFETCH(int, role);
        QFETCH(QByteArray, signal);
        QVERIFY(
            insertRows(*m_store, {{2, "A", 1}, {3, "B", 1}, {4, "Off", 1}},
                       {{21, "a1", 2, 7, 0}, {22, "a2", 2, 7, 1}, {31, "b1", 3, 8, 0}, {41, "o1", 4, 9, 0}}));
        FakeHooks::logIn(m_hooks->addDevice(7, "Dev7", 2, 2));
        FakeHooks::logIn(m_hooks->addDevice(8, "Dev8", 3, 1));
        m_hooks->addDevice(9, "Dev9", 4, 1);
        QVERIFY(loadTree(*m_model));
        // Sets the look of the groups by hand instead of reporting the logins: 0 for the two
        // devices logged in, 1 for the one that is not.
        m_model->groupById(2)->m_nIconState = 0;
        m_model->groupById(3)->m_nIconState = 0;
        m_model->groupById(4)->m_nIconState = 1;
        QSignalSpy told(m_model.get(), signal.constData());
        // Finds the row by name on each call, so no index is kept across the changes.
        const auto state = [&](const QString &name) { return findRow(*m_model, name).data(role).toInt(); };

        // "b1" is the only channel of "B", so ticking it ticks the whole group and the page is
        // told device 8.
        QVERIFY(m_model->setData(findRow(*m_model, "b1"), 2, role));
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.last().at(0).value<DeviceIteminfo *>(), m_hooks->findDevice(8));
        QCOMPARE(state("B"), 2);

        QVERIFY(m_model->setData(findRow(*m_model, "A"), 2, role));
        QCOMPARE(state("b1"), 0);
        QCOMPARE(state("B"), 0);
        QCOMPARE(state("a1"), 2);
        QCOMPARE(state("a2"), 2);
        QCOMPARE(state("A"), 2);
        // Only the counter of the role under test may have changed, so the sum of the three works
        // for each table row. It is 1, partly ticked, because "A" is ticked and the other groups
        // are not.
        QCOMPARE(m_model->topGroup()->m_nAttendanceCheck + m_model->topGroup()->m_nRepeatVisitorCheck +
                     m_model->topGroup()->m_nFaceStatisticsCheck,
                 1);
        QCOMPARE(told.count(), 2);
        QCOMPARE(told.last().at(0).value<DeviceIteminfo *>(), m_hooks->findDevice(7));
        const QList<kxChannelData *> selected =
            role == kxTreeModel::AttendanceCheckRole      ? m_model->attendanceSelection()
            : role == kxTreeModel::RepeatVisitorCheckRole ? m_model->repeatVisitorSelection()
                                                          : m_model->faceStatisticsSelection();
        QCOMPARE(selected, (QList<kxChannelData *>{m_model->channelById(21), m_model->channelById(22)}));

        // The group of a device that is not logged in takes no tick and tells nothing.
        QVERIFY(m_model->setData(findRow(*m_model, "Off"), 2, role));
        QVERIFY(m_model->setData(findRow(*m_model, "o1"), 2, role));
        QCOMPARE(state("Off"), 0);
        QCOMPARE(state("o1"), 0);
        QCOMPARE(told.count(), 2);

        // Unticked, the page is told no device.
        QVERIFY(m_model->setData(findRow(*m_model, "A"), 0, role));
        QCOMPARE(state("a1"), 0);
        QCOMPARE(told.count(), 3);
        QCOMPARE(told.last().at(0).value<DeviceIteminfo *>(), static_cast<DeviceIteminfo *>(nullptr));
    }

    void faceSearchKeepsToThreeDevices()
    {
        QList<GroupRow> groups;
        QList<ChannelRow> channels;
        // Four groups, each with one channel on a device of its own: channel 100 + d in group 10 +
        // d on device 50 + d.
        for (int d = 0; d < 4; ++d) {
            groups << GroupRow{10 + d, QString("D%1").arg(d), 1};
            channels << ChannelRow{100 + d, QString("c%1").arg(d), 10 + d, 50 + d, 0};
        }
        QVERIFY(insertRows(*m_store, groups, channels));
        for (int d = 0; d < 4; ++d) {
            FakeHooks::logIn(m_hooks->addDevice(50 + d, QString("Dev%1").arg(d), 10 + d, 1));
        }
        QVERIFY(loadTree(*m_model));
        // The face search role is tested with groups that look logged in, so that the refusal
        // below comes from the number of devices and nothing else.
        for (int d = 0; d < 4; ++d)
            m_model->groupById(10 + d)->m_nIconState = 0;
        for (int d = 0; d < 3; ++d)
            QVERIFY(m_model->setData(findRow(*m_model, QString("c%1").arg(d)), 2,
                                     kxTreeModel::FaceSearchCheckRole));
        // "c3" would bring in a fourth device. It is refused with a notice, and the three earlier
        // ticks stay.
        QVERIFY(!m_model->setData(findRow(*m_model, "c3"), 2, kxTreeModel::FaceSearchCheckRole));
        QCOMPARE(Model_MsgHelper::instance()->popup()->contentText(), storetest::t(752));
        QCOMPARE(m_model->faceSearchSelection().size(), 3);
    }

    // A channel number alone names a channel on every device: the entry must match both.
    void playbackSelectionLosesTheRightChannel()
    {
        QVERIFY(insertRows(*m_store, {{2, "A", 1}},
                           {{21, "a0", 2, 7, 0}, {22, "b0", 2, 8, 0}, {23, "b1", 2, 8, 1}}));
        m_hooks->addDevice(7, "Dev7", 2, 1);
        m_hooks->addDevice(8, "Dev8", 0, 2);
        QVERIFY(loadTree(*m_model));
        for (quint64 id : {21, 22, 23})
            QVERIFY(m_model->setData(m_model->indexOf(m_model->channelById(id)), 2,
                                     kxTreeModel::PlaybackCheckRole));
        // Number 0 exists on devices 7 and 8, as channels 21 and 22. Only 22 may go; matching by
        // number alone would take 21 out as well.
        m_model->removeFromPlaybackSelection(8, 0);
        QCOMPARE(m_model->playbackSelection(),
                 (QList<kxChannelData *>{m_model->channelById(21), m_model->channelById(23)}));
    }

    void deletedChannelsLeaveEverySelection()
    {
        loadSample();
        FakeHooks::logIn(m_hooks->findDevice(7));
        kxChannelData *l1 = m_model->channelById(21);
        // The same channel is put in three selections. Each holds pointers to items, so an entry
        // that outlived the channel would point at freed memory.
        QVERIFY(m_model->setData(m_model->indexOf(l1), 2, kxTreeModel::PlaybackCheckRole));
        QVERIFY(m_model->setData(m_model->indexOf(l1), 2, kxTreeModel::LocalPlaybackCheckRole));
        QVERIFY(m_model->setData(m_model->indexOf(l1), 2, kxTreeModel::LogSearchCheckRole));
        QList<quint64> removed;
        m_model->removeDeviceChannels(7, removed);
        // Four and not three: channel 11 in the top group has no row but belongs to device 7 too,
        // so it is removed with the others.
        QCOMPARE(removed.size(), 4);
        QVERIFY(m_model->playbackSelection().isEmpty());
        QVERIFY(m_model->localPlaybackSelection().isEmpty());
        QVERIFY(m_model->logSearchSelection().isEmpty());
        QVERIFY(!m_model->channelById(21));
    }

    void moveIntoOwnSubtreeChangesNothing()
    {
        loadSample();
        QSignalSpy moved(m_model.get(), &QAbstractItemModel::rowsMoved);
        // "Yard" lies inside "Lobby". Carrying out the move would make each an ancestor of the
        // other and cut both off from the top, so both kinds of drag have to turn it down.
        m_model->dragInModRes(findRow(*m_model, "Lobby"), findRow(*m_model, "Yard"));
        m_model->dragItemRes(findRow(*m_model, "Lobby"), findRow(*m_model, "Yard"));
        QCOMPARE(moved.count(), 0);
        QCOMPARE(m_model->groupById(2)->m_nParentId, quint64(1));
        // The store is checked as well, since a wrong parent written there would show only at the
        // next load.
        QCOMPARE(m_store->value("SELECT parentID FROM TGroup WHERE ID = 2").toLongLong(), qint64(1));
    }

    void channelMovesOfTheAddChannelTree()
    {
        loadSample();
        // Onto another channel: into that channel's group, right after it.
        m_model->dragItemRes(findRow(*m_model, "Y1"), findRow(*m_model, "L1"));
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Lobby")), QString("Yard|L1|Y1|L2"));
        QCOMPARE(m_store->value("SELECT GroupID FROM TGroupChannel WHERE ID = 31").toLongLong(), qint64(2));
        // In the device-group tree a channel dropped on a channel stays.
        m_model->dragInModRes(findRow(*m_model, "L2"), findRow(*m_model, "L1"));
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Lobby")), QString("Yard|L1|Y1|L2"));
    }

    // An imported device that can not be stored takes its channels with it: none is written without
    // a device. The imported channels grant their rights to the administrator only.
    void importStoresWhatItCanMap()
    {
        // SQLite gives out the highest number used plus one in a table with this sequence, so 9
        // makes the next group 10. The expected IDs below build on that.
        QVERIFY(m_store->exec({"UPDATE sqlite_sequence SET seq = 9 WHERE name = 'TGroup'",
                               "INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)",
                               "INSERT INTO TUser(ID, Name, Type) VALUES(2, 'guard', 1)"}));
        QVERIFY(loadTree(*m_model));
        auto *group = new kxGroupData;
        // 500 is an ID from the imported file. It links the staged items to each other and is
        // replaced by a stored ID at the commit.
        group->m_nId = 500;
        group->m_nParentId = 1;
        group->setName("Imported");
        m_model->stageImportGroup(group);
        auto *device = new DeviceIteminfo(false);
        device->ID = 70;
        device->Name = "NewDev";
        device->GroupID = 500;
        m_model->stageImportDevice(device);
        auto *stray = new DeviceIteminfo(false);
        stray->ID = 71;
        stray->Name = "NoGroup";
        // No group 501 is staged, so this device has nowhere to go and must not be written.
        stray->GroupID = 501;
        m_model->stageImportDevice(stray);
        for (int i = 0; i < 3; ++i) {
            auto *channel = new kxChannelData;
            // No device is set on the channel. It gets one through its group: the first two name
            // 500, as "NewDev" does, and end up with the stored ID of that device. The third names
            // 501 and is dropped.
            channel->m_nId = 900 + i;
            channel->m_nGroupId = i < 2 ? 500 : 501;
            channel->m_nChNo = i;
            channel->setName(QString("imp%1").arg(i));
            m_model->stageImportChannel(channel);
        }
        // The spy is made before the commit so that the end of the import cannot be missed. The
        // signal arrives through the event loop, which wait() keeps running.
        QSignalSpy done(m_model.get(), &kxTreeModel::importDBEnd);
        m_model->commitStagedImport();
        QVERIFY(done.wait(10000));
        QCOMPARE(
            m_store->value("SELECT ID || '|' || parentID FROM TGroup WHERE Name = 'Imported'").toString(),
            QString("10|1"));
        const qint64 deviceId = m_store->value("SELECT ID FROM TDevice WHERE Name = 'NewDev'").toLongLong();
        QVERIFY(deviceId > 0);
        QCOMPARE(m_store->value("SELECT GroupID FROM TDevice WHERE Name = 'NewDev'").toLongLong(),
                 qint64(10));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TDevice WHERE Name = 'NoGroup'").toInt(), 0);
        // Both channels carry the new group ID 10 and the new device ID, not the 500 and 70 of the
        // file.
        QCOMPARE(
            m_store
                ->value("SELECT group_concat(Name || ':' || GroupID || ':' || DeviceID) FROM TGroupChannel")
                .toString(),
            QString("imp0:10:%1,imp1:10:%1").arg(deviceId));
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TGroupChannel WHERE DeviceID = 0").toInt(), 0);
        // One right for each of the two stored channels, all for user 1. The user of type 1 gets
        // none.
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TChannelRight WHERE UserID = 1").toInt(), 2);
        QCOMPARE(m_store->value("SELECT COUNT(*) FROM TChannelRight WHERE UserID = 2").toInt(), 0);
        // The hooks may hear of the device a little after importDBEnd, so this check is repeated
        // until it holds or its time runs out.
        QTRY_COMPARE(m_hooks->imported, QStringList{"NewDev"});
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Imported")), QString("imp0|imp1"));
    }

    // An imported group may name a stored group other than the top group as its parent: it is stored
    // and shown below that group, with its own imported groups and its channels, which the index
    // finds. A parent that is neither stored nor imported keeps its group out.
    void importedGroupsGoBelowTheirStoredParents()
    {
        loadSample();
        QVERIFY(m_store->exec({"UPDATE sqlite_sequence SET seq = 9 WHERE name = 'TGroup'"}));
        QAbstractItemModelTester tester(m_model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // File ID, name, parent: 2 and 3 are the stored Lobby and Yard, 500 is imported, 99 is nothing.
        const QList<GroupRow> groups{
            {500, "Annex", 2}, {501, "Shed", 3}, {502, "Inner", 500}, {503, "Lost", 99}};
        for (const GroupRow &row : groups) {
            auto *group = new kxGroupData;
            group->m_nId = quint64(row.id);
            group->m_nParentId = quint64(row.parent);
            group->setName(row.name);
            m_model->stageImportGroup(group);
        }
        // 501 is left out, so a group without a device is imported too. 503 has a device and a
        // channel, which must be lost together with it.
        for (qint64 groupId : {500, 502, 503}) {
            auto *device = new DeviceIteminfo(false);
            device->ID = 70 + groupId;
            device->Name = QString("Dev%1").arg(groupId);
            device->GroupID = groupId;
            m_model->stageImportDevice(device);
            auto *channel = new kxChannelData;
            channel->m_nId = quint64(900 + groupId);
            channel->m_nGroupId = quint64(groupId);
            channel->m_nChNo = 0;
            channel->setName(QString("C%1").arg(groupId));
            m_model->stageImportChannel(channel);
        }
        QSignalSpy done(m_model.get(), &kxTreeModel::importDBEnd);
        m_model->commitStagedImport();
        QVERIFY(done.wait(10000));
        // Gives each new group as name<parent name, sorted by name. "Inner" under "Annex" shows
        // that a parent's file ID, 500, was replaced by its stored ID. "Lost" is absent.
        QCOMPARE(m_store
                     ->value("SELECT group_concat(Row, ',') FROM (SELECT Name || '<' || (SELECT Name FROM "
                             "TGroup p WHERE p.ID = g.parentID) AS Row FROM TGroup g WHERE ID > 9 ORDER "
                             "BY Name)")
                     .toString(),
                 QString("Annex<Lobby,Inner<Annex,Shed<Yard"));
        QCOMPARE(m_store->value("SELECT group_concat(Name) FROM (SELECT Name FROM TDevice ORDER BY Name)")
                     .toString(),
                 QString("Dev500,Dev502"));
        const QModelIndex lobby = findRow(*m_model, "Lobby");
        QCOMPARE(childNames(*m_model, lobby), QString("Annex|Yard|L1|L2"));
        const QModelIndex annex = findRow(*m_model, "Annex");
        QCOMPARE(childNames(*m_model, annex), QString("Inner|C500"));
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Inner")), QString("C502"));
        QCOMPARE(childNames(*m_model, findRow(*m_model, "Yard")), QString("Shed|Y1"));
        QVERIFY(!findRow(*m_model, "Lost").isValid());
        QVERIFY(!findRow(*m_model, "C503").isValid());
        // The index holds the stored channels under their new IDs, each in its group.
        const QString stored =
            m_store->value("SELECT group_concat(ID || ':' || Name) FROM TGroupChannel WHERE ID > 31")
                .toString();
        const QStringList rows = stored.split(',');
        QCOMPARE(rows.size(), 2);
        for (const QString &row : rows) {
            kxChannelData *channel = m_model->channelById(row.section(':', 0, 0).toULongLong());
            QVERIFY2(channel, qPrintable(row));
            QCOMPARE(channel->name(), row.section(':', 1));
            QVERIFY(channel->parentItem());
            // The item the channel hangs under and the group ID it carries are set apart from each
            // other, so they are compared here.
            QCOMPARE(channel->parentItem()->m_nId, channel->m_nGroupId);
        }
        QVERIFY(!m_model->groupById(503));
        QTRY_COMPARE(m_hooks->imported, (QStringList{"Dev500", "Dev502"}));
    }

    // Imported groups under the top group take the places they would take one by one (by name, after
    // groups of an equal name), and the views see one insertion per run of them between two groups,
    // not one per group.
    void importedGroupsJoinInRunsInTheirSortedPlaces()
    {
        QVERIFY(insertRows(*m_store, {{2, "B", 1}, {3, "D", 1}}, {}));
        QVERIFY(loadTree(*m_model));
        QAbstractItemModelTester tester(m_model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Staged out of order on purpose. Sorted, they fall around the stored B and D as A, then B
        // C C, then E F a. These are seven groups in three runs.
        const QStringList names{"A", "C", "E", "B", "C", "F", "a"};
        for (int i = 0; i < names.size(); ++i) {
            auto *group = new kxGroupData;
            group->m_nId = quint64(600 + i);
            group->m_nParentId = 1;
            group->setName(names.at(i));
            m_model->stageImportGroup(group);
        }
        // Created after the load, so the rows inserted by loading are not counted.
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy done(m_model.get(), &kxTreeModel::importDBEnd);
        m_model->commitStagedImport();
        QVERIFY(done.wait(10000));
        const QModelIndex top = m_model->index(0, 0);
        QCOMPARE(childNames(*m_model, top), QString("A|B|B|C|C|D|E|F|a"));
        // Before B, between B and D, after D.
        QCOMPARE(inserted.size(), 3);
        for (const QList<QVariant> &args : qAsConst(inserted))
            QCOMPARE(args.at(0).value<QModelIndex>(), top);
        // The existing B stays before the imported one.
        QCOMPARE(m_model->itemFromIndex(m_model->index(1, 0, top)),
                 static_cast<kxItemData *>(m_model->groupById(2)));
    }

    // A chain of groups, each the parent of the next, staged deepest first (the deepest has the
    // smallest file ID): every group is stored once, top down, under its own new parent, with its name,
    // and the device of the deepest lands in it.
    void chainedImportStoresEveryGroupInOrder()
    {
        constexpr int kDepth = 50;
        QVERIFY(m_store->exec({"UPDATE sqlite_sequence SET seq = 9 WHERE name = 'TGroup'"}));
        QVERIFY(loadTree(*m_model));
        // File ID 2000 - depth: group at depth d sits under the one at depth d - 1, depth 0 under the root.
        for (int depth = kDepth - 1; depth >= 0; --depth) {
            auto *group = new kxGroupData;
            group->m_nId = quint64(2000 - depth);
            group->m_nParentId = depth == 0 ? 1 : quint64(2000 - depth + 1);
            group->setName(QString("Level %1").arg(depth));
            m_model->stageImportGroup(group);
        }
        auto *device = new DeviceIteminfo(false);
        device->ID = 70;
        device->Name = "Deepest";
        // 2000 - 49 = 1951, the group at the bottom of the chain.
        device->GroupID = 2000 - (kDepth - 1);
        m_model->stageImportDevice(device);
        QSignalSpy done(m_model.get(), &kxTreeModel::importDBEnd);
        m_model->commitStagedImport();
        QVERIFY(done.wait(30000));
        QStringList expected;
        for (int depth = 0; depth < kDepth; ++depth)
            expected
                << QString("%1|%2|Level %3").arg(10 + depth).arg(depth == 0 ? 1 : 10 + depth - 1).arg(depth);
        QCOMPARE(
            m_store
                ->value("SELECT group_concat(Row, ',') FROM (SELECT ID || '|' || parentID || '|' || Name "
                        "AS Row FROM TGroup WHERE ID > 9 ORDER BY ID)")
                .toString(),
            expected.join(','));
        QCOMPARE(m_store->value("SELECT GroupID FROM TDevice WHERE Name = 'Deepest'").toLongLong(),
                 qint64(10 + kDepth - 1));
        QTRY_COMPARE(m_hooks->imported, QStringList{"Deepest"});
    }

    void recordPlanSelection()
    {
        loadSample();
        m_model->channelById(21)->m_nRecordPlanId = 5;
        // Ticks the channels that already have plan 5. Channel 22 has another value there and
        // stays at 0.
        m_model->selectRecordPlan(5);
        QCOMPARE(m_model->channelById(21)->m_nRecordPlanCheck, 2);
        QCOMPARE(m_model->channelById(22)->m_nRecordPlanCheck, 0);
        // A newly ticked channel goes to the checked map, the unticked one to the ID list.
        QVERIFY(m_model->setData(findRow(*m_model, "L2"), 2, kxTreeModel::RecordPlanCheckRole));
        QVERIFY(m_model->setData(findRow(*m_model, "L1"), 0, kxTreeModel::RecordPlanCheckRole));
        QList<quint64> ids;
        QMap<quint64, kxChannelData *> checked;
        // Reports only the differences from the plan as it was selected. 21 had the plan and lost
        // its tick, 22 gained one.
        m_model->applyRecordPlanSelection(ids, checked);
        QCOMPARE(ids, QList<quint64>{21});
        QCOMPARE(checked.keys(), QList<quint64>{22});
    }

    void addChannelTreeBuildsOncePerDevice()
    {
        loadSample();
        // The number is set before the tree is built, because that is when the channel entries are
        // made from it.
        m_hooks->findDevice(7)->AnalogNum = 4;
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        m_model->buildAddChannelTree();
        // The second top row belongs to device 7; the first is the normal tree.
        QCOMPARE(m_model->rowCount(), 2);
        QCOMPARE(m_model->addTreeChannels().size(), 4);
        // The entries are named by a text and a number that starts at 1, not at 0 like the channel
        // numbers.
        QCOMPARE(m_model->addTreeChannels().first()->name(), storetest::t(1161) + "1");
        m_hooks->addDevice(8, "Dev8", 0, 0);
        m_model->buildAddChannelTree();
        // The second call must find both devices in place and add nothing. Three rows remain: the
        // normal tree, device 7 and device 8.
        m_model->buildAddChannelTree();
        QCOMPARE(m_model->rowCount(), 3);
        QCOMPARE(m_model->rowCount(findRow(*m_model, "Dev8")), 0);
        // Takes the row of the device and its four entries. Device 8 has no channels, so the list
        // is then empty.
        m_model->removeDevice(7);
        QCOMPARE(m_model->rowCount(), 2);
        QVERIFY(m_model->addTreeChannels().isEmpty());
    }
};

KX_TEST(TstKxTreeModel)
#include "tst_kx_tree_model.moc"
