/*
 * Drives the device model and its roster through a fixture that is built anew for each test:
 * stored rows are loaded, the model or roster is asked to change something, and the result is read
 * back as row order, role data, signals or stored rows. Model and roster work on the same device
 * items, so a test often changes an item through one and checks it through the other. Logins,
 * deletions and relay answers finish later, so their tests wait with the event loop running before
 * they look. The last tests log in to a simulated recorder and feed found devices straight into
 * the roster.
 */
#include "devicemgmt_fixture.h"
#include "device/kx_dev_wrap.h"
#include "world_control.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>

#include <atomic>

// The added-device model: loading, order, look-ups, check states, the start-up login and deletes.
class TstEquipmentModel : public QObject {
    Q_OBJECT

    std::unique_ptr<devtest::Devices> m_devices;

    // The model and roster belong to the fixture, so these references hold only from init() until
    // cleanup().
    KXEquipmentModel &model() { return *m_devices->model; }
    DeviceRoster &roster() { return *m_devices->roster; }

    static bool loadWorld()
    {
        // The result goes back to the caller because QVERIFY leaves its function with a plain
        // return, which only a void function allows.
        return kxsim::WorldControl::instance().loadFile(
            kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"));
    }

    // Lists a device (not reachable) that holds the P2P identifier, and the lobby recorder beside it,
    // logging in by address or by its own P2P identifier.
    DeviceIteminfo *addLobbyBeside(const QString &heldId, bool byId)
    {
        // The holder is listed before the recorder, so its identifier is already held when the
        // recorder logs in and reports one.
        auto *holder = new DeviceIteminfo(true);
        holder->ID = 7;
        holder->Name = "Holder";
        holder->Address = "10.99.0.1";
        holder->P2PID = heldId;
        holder->IsVirtualDevice = true;
        roster().addDevice(holder);
        auto *item = new DeviceIteminfo(true);
        item->ID = 8;
        item->Name = "Lobby";
        item->Address = "192.168.1.64";
        item->Port = 9000;
        item->User = "admin";
        item->Password = "admin123";
        // The address stays set in both cases. By P2P the item also starts with an identifier of
        // its own, while by address it starts with none.
        if (byId) {
            item->LoginType = 2;
            item->P2PID = "KX8NVR00000001";
        }
        // The callers start no login themselves, they only wait for one after this call, so
        // everything a login needs must be filled in by here.
        roster().addDevice(item);
        return item;
    }

private slots:
    // Qt Test runs this before each test function and before each data row of one, so no row sees
    // devices or a sort left by the row before.
    void init() { m_devices.reset(new devtest::Devices); }
    // The roster, with any busy check a test gave it, goes with the fixture.
    void cleanup() { m_devices.reset(); }

    void sortsByTheColumnsThatHaveAnOrder_data()
    {
        // The six rows expect the six possible orders of three names, one each, so a sort by the
        // wrong column or in the wrong direction cannot pass for the right one.
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("names");
        // Character codes decide: B (66) and Z (90) come before a (97). An order blind to case
        // would start with alpha.
        QTest::newRow("name ascending: upper case first") << 2 << 0 << QStringList{"Bravo", "Zulu", "alpha"};
        QTest::newRow("name descending") << 2 << 1 << QStringList{"alpha", "Zulu", "Bravo"};
        QTest::newRow("address numeric field by field") << 3 << 0 << QStringList{"Zulu", "alpha", "Bravo"};
        QTest::newRow("address descending") << 3 << 1 << QStringList{"Bravo", "alpha", "Zulu"};
        // The types DVR, IPC and NVR belong to alpha, Bravo and Zulu in that order.
        QTest::newRow("type") << 4 << 0 << QStringList{"alpha", "Bravo", "Zulu"};
        QTest::newRow("type descending") << 4 << 1 << QStringList{"Zulu", "Bravo", "alpha"};
    }
    void sortsByTheColumnsThatHaveAnOrder()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, names);
        QVERIFY(m_devices->load({"'Zulu', '192.168.1.9', 9000, 1, 'NVR', 'B', ''",
                                 "'alpha', '192.168.1.10', 9000, 1, 'DVR', 'C', ''",
                                 "'Bravo', '192.168.2.1', 9000, 1, 'IPC', 'A', ''"}));
        model().sort(column, Qt::SortOrder(order));
        QCOMPARE(m_devices->names(), names);
        QCOMPARE(roster().sortColumn(), column);
    }

    void columnsWithoutOrderKeepTheSort_data()
    {
        QTest::addColumn<int>("column");
        // Columns 2, 3 and 4 are missing because they are the name, address and type columns,
        // which do sort.
        for (int column : {0, 1, 7, 8, 9, 10})
            QTest::newRow(qPrintable(QString::number(column))) << column;
    }
    void columnsWithoutOrderKeepTheSort()
    {
        QFETCH(int, column);
        QVERIFY(m_devices->load({"'b', '10.0.0.2', 1, 1, '', '', ''", "'a', '10.0.0.1', 1, 1, '', '', ''"}));
        // Descending by address gives b, a, while ascending by name or by address would give a, b.
        // A sort that slipped through would therefore show in the names as well as in
        // sortColumn().
        model().sort(KXEquipmentModel::AddressColumn, Qt::DescendingOrder);
        model().sort(column, Qt::AscendingOrder);
        QCOMPARE(roster().sortColumn(), int(KXEquipmentModel::AddressColumn));
        QCOMPARE(m_devices->names(), (QStringList{"b", "a"}));
        // With the switch off even a sortable column is refused: ascending by name would have
        // turned the list into a, b.
        model().sortEnabled = false;
        model().sort(KXEquipmentModel::NameColumn, Qt::AscendingOrder);
        QCOMPARE(m_devices->names(), (QStringList{"b", "a"}));
    }

    void statusSortPutsOfflineFirst()
    {
        QVERIFY(m_devices->load({"'c', '10.0.0.3', 1, 1, '', '', ''", "'a', '10.0.0.1', 1, 1, '', '', ''",
                                 "'b', '10.0.0.2', 1, 1, '', '', ''"}));
        // The flag is set by hand, with no login, and before the sort that reads it.
        roster().findDevice(1)->loggedIn = true;  // "c"
        model().sort(KXEquipmentModel::StatusColumn, Qt::AscendingOrder);
        QCOMPARE(m_devices->names(), (QStringList{"a", "b", "c"}));
        model().sort(KXEquipmentModel::StatusColumn, Qt::DescendingOrder);
        // Only the first name is compared, which leaves open how the two offline devices stand to
        // each other in a descending sort.
        QCOMPARE(m_devices->names().first(), QString("c"));
    }

    void duplicatesAreFoundAmongOtherDevices()
    {
        QVERIFY(m_devices->load({"'Gate', '10.0.0.1', 9000, 1, '', '', 'KX8IPC00000002'",
                                 "'Lobby', '10.0.0.2', 9000, 1, '', '', ''"}));
        // The first argument is the ID of the device to leave out of the search, so that an edited
        // device does not clash with itself. -1 is no listed device's ID and leaves nobody out.
        QCOMPARE(roster().isNameTaken(-1, "Gate"), 1);
        QCOMPARE(roster().isNameTaken(-1, "gate"), 0);
        QCOMPARE(roster().isNameTaken(1, "Gate"), 0);  // its own name
        QCOMPARE(roster().isAddressTaken(-1, "10.0.0.1", 9000), 1);
        // An address counts as taken only together with its port: 9001 is free although 9000 is in
        // use.
        QCOMPARE(roster().isAddressTaken(-1, "10.0.0.1", 9001), 0);
        QCOMPARE(roster().isP2pIdTaken(-1, "KX8IPC00000002"), 1);
        QVERIFY(roster().isDeviceAdded(QString(), "10.0.0.2", 9000));
        // A matching identifier is enough on its own; no listed device has this address and port.
        QVERIFY(roster().isDeviceAdded("KX8IPC00000002", "1.1.1.1", 1));
        QVERIFY(!roster().isDeviceAdded(QString(), "10.0.0.2", 1));
    }

    void uniqueNamesCountUp()
    {
        QVERIFY(m_devices->load(
            {"'Cam', '10.0.0.1', 1, 1, '', '', ''", "'Cam(1)', '10.0.0.2', 1, 1, '', '', ''"}));
        QCOMPARE(roster().uniqueName("Free", "Free"), QString("Free"));
        // Cam and Cam(1) are both listed, so 2 is the first free number.
        QCOMPARE(roster().uniqueName("Cam", "Cam"), QString("Cam(2)"));
        // Cam(2) was handed out by the call before but never listed, and still it is not given
        // twice. The roster remembers what it gave, so the order of these calls matters.
        QCOMPARE(roster().uniqueName("Cam", "Cam"), QString("Cam(3)"));
    }

    void rolesTellTheDelegateWhatToDraw()
    {
        QVERIFY(m_devices->load({"'nvr', '10.0.0.1', 9000, 1, 'NVR', 'own', 'KX8NVR00000001'"}));
        DeviceIteminfo *item = model().deviceAt(0);
        item->upgradeState = 2;
        item->p2pIdKnown = true;
        item->loginState = 12;
        item->lockSecondsLeft = "7";
        const QModelIndex first = model().index(0, 0);
        QCOMPARE(model().data(first, KXEquipmentModel::UpgradeRole).toInt(), 2);
        // upgradeState is still 2 here; the role gives 0 because of the device type alone, and it
        // does so without a refresh of the row.
        item->deviceType = DeviceType::Ipc;  // a camera never offers the upgrade button
        QCOMPARE(model().data(first, KXEquipmentModel::UpgradeRole).toInt(), 0);
        QCOMPARE(model().data(first, KXEquipmentModel::StatusRole).toJsonObject().value("times").toString(),
                 QString("7"));
        QVERIFY(model().data(first, KXEquipmentModel::HasP2pIdRole).toBool());
        // data() without a role asks for the display text. The P2P column has none, so the
        // delegate has to go by HasP2pIdRole.
        QVERIFY(!model().index(0, KXEquipmentModel::P2pColumn).data().isValid());
        QCOMPARE(model().index(0, KXEquipmentModel::NumberColumn).data().toInt(), 1);
        // The whole set of flags is compared, so one more, such as ItemIsEditable, would fail
        // here.
        QCOMPARE(model().flags(first), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        QCOMPARE(model().headerData(1, Qt::Horizontal).toString(), textById(Text::No));
    }

    // Every role of a row speaks of the same device, also before anything refreshed the rows.
    void rowsAreTheLoadedDevicesAtOnce()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''"},
                                false));
        QCOMPARE(model().rowCount(), 2);
        // Only row 1 gets the check and the online flag, so a role that read the other device
        // would be wrong in both rows.
        model().setData(model().index(1, KXEquipmentModel::CheckColumn), Qt::Checked, Qt::CheckStateRole);
        // The ID comes from the model's row and the look-up goes through the roster, which ties
        // the two views of the list together.
        roster().findDevice(model().deviceAt(1)->ID)->loggedIn = true;
        for (int row = 0; row < 2; ++row) {
            const DeviceIteminfo *item = model().deviceAt(row);
            QCOMPARE(model().index(row, KXEquipmentModel::NameColumn).data().toString(), item->Name);
            QCOMPARE(model().index(row, KXEquipmentModel::CheckColumn).data(Qt::CheckStateRole).toInt(),
                     row == 1 ? int(Qt::Checked) : int(Qt::Unchecked));
            QCOMPARE(model().index(row, 0).data(KXEquipmentModel::OnlineRole).toBool(), row == 1);
        }
    }

    void checkStatesReachTheHeader()
    {
        QSignalSpy header(&model(), &KXEquipmentModel::checkStateToHeaderView);
        model().updateCheckAllState();
        // last() needs at least one recorded signal, so the state has to be announced even for an
        // empty list.
        QCOMPARE(header.last().at(0).toInt(), 0);  // no devices
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''"}));
        QVERIFY(model().setData(model().index(0, 0), 2, Qt::CheckStateRole));
        // The header gets 0 for no row checked, 1 for some and 2 for all, the values of
        // Qt::CheckState. One of two rows is checked here.
        QCOMPARE(header.last().at(0).toInt(), 1);
        QVERIFY(model().setData(model().index(1, 0), 2, Qt::CheckStateRole));
        QCOMPARE(header.last().at(0).toInt(), 2);
        // The way back: a state chosen in the header is carried to the rows.
        model().onCheckStateChange(0);
        QCOMPARE(model().index(1, 0).data(Qt::CheckStateRole).toInt(), 0);
        // Rows accept a change of their check state only; a write to the display text is refused
        // with false.
        QVERIFY(!model().setData(model().index(0, 0), 2, Qt::DisplayRole));
    }

    void startupLoginUsesTheQueueAboveThirty_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("queued");
        // 30 and 31 stand on either side of the limit: 30 devices still log in directly, one more
        // brings in the queue.
        QTest::newRow("30 at once") << 30 << false;
        QTest::newRow("31 through the queue") << 31 << true;
    }
    void startupLoginUsesTheQueueAboveThirty()
    {
        QFETCH(int, count);
        QFETCH(bool, queued);
        // Set before any login starts, so that attempts which get no connection end soon and the
        // queue can run empty within the 15 seconds allowed below.
        kxsim::WorldControl::instance().setConnectTimeoutMs(100);
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("'d%1', '10.77.0.%2', 9000, 0, '', '', ''")
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(i + 1);
        QVERIFY(m_devices->load(rows));
        auto started = [&] {
            int n = 0;
            // Either sign counts, a device handle or a loginState other than 0, so the count does
            // not hang on which of the two a login shows at the moment.
            for (DeviceIteminfo *item : roster().devices())
                n += item->device() || item->loginState != 0 ? 1 : 0;
            return n;
        };
        roster().loginAllDevices();
        QCOMPARE(roster().loginQueueRunning(), queued);
        // No event has been processed since loginAllDevices() returned. The direct way has begun
        // every login by then, the queue none.
        QCOMPARE(started(), queued ? 0 : count);
        if (!queued)
            return;
        // The wait ends as soon as five logins have begun, which catches the queue midway. A queue
        // that started all 31 in one step would fail the next check.
        QVERIFY(QTest::qWaitFor([&] { return started() >= 5; }, 5000));
        QVERIFY(started() < count);
        QVERIFY(QTest::qWaitFor([&] { return !roster().loginQueueRunning(); }, 15000));
        QCOMPARE(started(), count);
    }

    void deletingCheckedDevicesRemovesTheirRows()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''",
                                 "'c', '10.0.0.3', 1, 1, '', '', ''"}));
        // The checked rows lie around an unchecked one. Once row 0 is gone the old row 2 is row 1,
        // so a deletion that went by stale row numbers would miss "c".
        model().setData(model().index(0, 0), 2, Qt::CheckStateRole);
        model().setData(model().index(2, 0), 2, Qt::CheckStateRole);
        devtest::DeviceEvents events;
        // A QPointer becomes null when its object is destroyed, so the test can watch the item go
        // without touching freed memory.
        QPointer<DeviceIteminfo> gone = model().deviceAt(0);
        model().deleteChecked(&events);
        QVERIFY(roster().batchDeleteRunning);
        // The rows leave the list at once, while the stored devices are deleted in the background;
        // the event below reports that part.
        QCOMPARE(m_devices->names(), QStringList{"b"});
        QVERIFY(events.waitFor(QDataBaseEvent::Delete));
        QCOMPARE(m_devices->storedDevices(), 1);
        // The item may outlive its row for a while, so its destruction is waited for rather than
        // expected at once.
        QVERIFY(QTest::qWaitFor([&] { return gone.isNull(); }));
    }

    void aBusyDeviceWaitsForItsDeletion()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''", "'b', '10.0.0.2', 1, 1, '', '', ''"}));
        DeviceIteminfo *busy = model().deviceAt(1);
        roster().setBusyCheck([busy](const DeviceIteminfo *item) { return item == busy; });
        model().onCheckStateChange(2);
        devtest::DeviceEvents events;
        model().deleteChecked(&events);
        // Both devices are checked, but only the free one is deleted now. The busy one is put off
        // by its ID and does not hold up the other.
        QCOMPARE(roster().postponedDeletes(), QList<qint64>{busy->ID});
        QVERIFY(events.waitFor(QDataBaseEvent::Delete));
        // While the device is busy the call returns false and the roster keeps the item as the one
        // whose deletion waits.
        QVERIFY(!roster().deleteSingleDevice(-1, &events, busy));
        QCOMPARE(roster().busyDeleteItem(), busy);
        roster().setBusyCheck([](const DeviceIteminfo *) { return false; });
        // The same call goes through once the busy check answers false, so a refused deletion can
        // simply be asked for again.
        QVERIFY(roster().deleteSingleDevice(-1, &events, busy));
        QVERIFY(QTest::qWaitFor([&] { return m_devices->storedDevices() == 0; }));
    }

    // Every request the relay ran is the cue for a deletion that waits on a busy device; with
    // nothing waiting the cue goes no further.
    void theRelaysCueContinuesOnlyAWaitingDeletion()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''"}));
        QSignalSpy cue(&roster(), &DeviceRoster::CompleteQueryDevInfo);
        // Counts the relay's answers.
        class Answers : public QObject {
        public:
            int count = 0;

        protected:
            // Qt hands events of the user types to customEvent(), so each answer posted to this
            // object adds one.
            void customEvent(QEvent *) override { ++count; }
        } answers;
        // A kind without that call answers -1 at once, without reaching a device.
        kxDevWrap::instance()->sendSimpleMsg(-1, nullptr, 0, 1, &answers);
        QVERIFY(QTest::qWaitFor([&] { return answers.count == 1; }, 10000));
        // The relay has told of the request once a task queued after it ran.
        std::atomic<bool> told{false};
        // The flag is atomic because the task may set it on another thread than the one that reads
        // it. The task writes through a reference, so the test waits for it before going on.
        kxDevWrap::instance()->runOnRelay([&told] { told = true; });
        QVERIFY(QTest::qWaitFor([&] { return told.load(); }, 10000));
        // A cue already posted to this thread is delivered here; without this step a count of 0
        // could just mean that it had not arrived yet.
        QCoreApplication::processEvents();
        QCOMPARE(cue.count(), 0);
        devtest::DeviceEvents ran;

        DeviceIteminfo *busy = model().deviceAt(0);
        roster().setBusyCheck([busy](const DeviceIteminfo *item) { return item == busy; });
        // The refused deletion leaves a device waiting, the one thing that differs from the first
        // request.
        QVERIFY(!roster().deleteSingleDevice(-1, &ran, busy));
        QCOMPARE(roster().busyDeleteItem(), busy);
        kxDevWrap::instance()->sendSimpleMsg(-1, nullptr, 0, 2, &answers);
        // At least one cue, not exactly one, since each further request the relay runs may bring
        // another.
        QVERIFY(QTest::qWaitFor([&] { return cue.count() >= 1; }, 10000));
        roster().setBusyCheck([](const DeviceIteminfo *) { return false; });
    }

    void aFailedUpdateChangesNothingListed()
    {
        QVERIFY(m_devices->load({"'a', '10.0.0.1', 1, 1, '', '', ''"}));
        DeviceIteminfo *item = model().deviceAt(0);
        auto *replacement = new DeviceIteminfo(false);
        replacement->ID = item->ID;
        replacement->Name = "renamed";
        replacement->IsVirtualDevice = true;
        replacement->Password = QString(40, 'p');  // too long for the stored form
        // The caller gives the replacement away even when the update fails: the roster has to
        // destroy it, and the test never deletes it.
        QPointer<DeviceIteminfo> watched(replacement);
        QVERIFY(!roster().modifyDevice(0, replacement));
        // Pointers are compared, so the listed item must be the very same object and not a copy
        // with the old values.
        QCOMPARE(model().deviceAt(0), item);
        QCOMPARE(m_devices->names(), QStringList{"a"});
        QVERIFY(QTest::qWaitFor([&] { return watched.isNull(); }));
        // Read from the database file and not from the roster, so a name changed only in storage
        // would be noticed.
        QCOMPARE(sqltest::committedValue(m_devices->db.path, "SELECT Name FROM TDevice").toString(),
                 QString("a"));
    }

    // A device that reports a P2P identifier another listed device already has does not take it: a
    // device logged in through P2P logs out, one logged in by address stays.
    void aP2pIdAnotherDeviceHasIsNotTaken_data()
    {
        // adopted is expected both as the return value and as the changed flag. staysIn is
        // separate, because a refusal ends only a login made through P2P.
        QTest::addColumn<bool>("byId");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<bool>("adopted");
        QTest::addColumn<bool>("staysIn");
        QTest::newRow("by address, identifier held") << false << "KX8HELD0001" << false << true;
        QTest::newRow("by P2P, identifier held") << true << "KX8HELD0001" << false << false;
        QTest::newRow("by address, free identifier") << false << "KX8FREE0001" << true << true;
    }
    void aP2pIdAnotherDeviceHasIsNotTaken()
    {
        QFETCH(bool, byId);
        QFETCH(QString, reported);
        QFETCH(bool, adopted);
        QFETCH(bool, staysIn);
        // The simulated recorder has to exist before the device is listed, or the login waited for
        // below could not succeed.
        QVERIFY(loadWorld());
        DeviceIteminfo *item = addLobbyBeside(QStringLiteral("KX8HELD0001"), byId);
        QSignalSpy clash(item, &DeviceIteminfo::p2pIdClash);
        QVERIFY(QTest::qWaitFor([&] { return item->loggedIn; }, 15000));
        // Taken after the login, which can itself bring an identifier, so a refusal is measured
        // against what the item held just before the call.
        const QString before = item->P2PID;
        bool changed = false;
        QCOMPARE(item->adoptP2pId(reported, changed), adopted);
        QCOMPARE(changed, adopted);
        QCOMPARE(item->P2PID, adopted ? reported : before);
        // Checked with no wait in between: a refused P2P device is already out when adoptP2pId()
        // returns.
        QCOMPARE(item->loggedIn, staysIn);
        QCOMPARE(clash.count(), adopted ? 0 : 1);
        // The signal's second argument names the device that holds the identifier.
        if (!adopted)
            QCOMPARE(clash.at(0).at(1).toString(), QString("Holder"));
    }

    // The recorder itself reports the identifier of another listed device after its login.
    void theRecordersOwnAnswerIsChecked()
    {
        QVERIFY(loadWorld());
        // The recorder's device information page carries its P2P identifier.
        QByteArray info(700, '\0');
        // The page starts with its own length, low byte first: 700 is 0x02BC, so the bytes are
        // 0xBC and 0x02.
        info[0] = char(700 & 0xff);
        info[1] = char(700 >> 8);
        // Fourteen bytes give way to fourteen characters, so the page stays 700 bytes long and the
        // length written above stays true.
        info.replace(340, 14, "KX8NVR00000001");
        QVERIFY(
            kxsim::WorldControl::instance().modifyDevice(QStringLiteral("nvr-lobby"), [&](kxsim::Device &d) {
                // The page is put in place before the device is listed, so the first login already
                // meets it.
                d.params[502].lead = info;
                d.params[502].list = {info};
            }));
        DeviceIteminfo *item = addLobbyBeside(QStringLiteral("KX8NVR00000001"), false);
        QSignalSpy clash(item, &DeviceIteminfo::p2pIdClash);
        // The clash is awaited instead of the login, because the recorder's answer comes only
        // after it.
        QVERIFY(QTest::qWaitFor([&] { return clash.count() == 1; }, 20000));
        // Listed by address, the item began without an identifier and must not have picked up the
        // holder's.
        QVERIFY(item->P2PID.isEmpty());
        QVERIFY(item->loggedIn);
    }

    // The periodic ONVIF search keeps one record per device of a round; unusable P2P identifiers are
    // dropped and nameless devices numbered over the whole process.
    void onvifSearchKeepsOneRecordPerDevice()
    {
        // Builds one answer of a search; each call makes a new record, which is moved into the
        // roster.
        const auto record = [](const QString &ip, int port, const QString &mac, const QString &p2p,
                               const QString &name) {
            auto r = std::make_unique<DEV_INFO_S>();
            r->ip = ip;
            r->mediaPort = quint16(port);
            r->macAddress = mac;
            r->p2pId = p2p;
            r->deviceName = name;
            return r;
        };
        // The result is null when the device was already found in this round. Otherwise the
        // pointer stays usable through later calls: shortId is read again after another record was
        // accepted.
        const DEV_INFO_S *first = roster().acceptFoundDevice(record("10.0.0.1", 80, "m1", "ABCDEFGH", "A"));
        QVERIFY(first);
        QCOMPARE(first->p2pId, QString("ABCDEFGH"));
        // Same address and port, another MAC: the same device.
        QVERIFY(!roster().acceptFoundDevice(record("10.0.0.1", 80, "m2", "", "A2")));
        // Same address and MAC, another port: the same device.
        QVERIFY(!roster().acceptFoundDevice(record("10.0.0.1", 81, "m1", "", "A3")));
        // Two ONVIF answers without MAC at one address (an encoder's devices): told apart by port.
        QVERIFY(roster().acceptFoundDevice(record("10.0.0.7", 80, "", "", "E1")));
        // The port alone separates E1 from E2, and the same address and port once more is a
        // repeat.
        QVERIFY(roster().acceptFoundDevice(record("10.0.0.7", 8080, "", "", "E2")));
        QVERIFY(!roster().acceptFoundDevice(record("10.0.0.7", 8080, "", "", "E2 again")));
        // Another address with the same P2P identifier: the same device.
        QVERIFY(!roster().acceptFoundDevice(record("10.0.0.2", 80, "m3", "ABCDEFGH", "B")));
        // Seven characters are one too few: the eight of "ABCDEFGH" were kept above. The device
        // itself is still accepted, only its identifier is emptied.
        const DEV_INFO_S *shortId = roster().acceptFoundDevice(record("10.0.0.3", 80, "m4", "ABCDEFG", ""));
        QVERIFY(shortId);
        QVERIFY(shortId->p2pId.isEmpty());
        // Nine characters are long enough, so here it is the dash that makes the identifier
        // unusable.
        const DEV_INFO_S *dashed = roster().acceptFoundDevice(record("10.0.0.4", 80, "m5", "ABCD-EFGH", ""));
        QVERIFY(dashed);
        QVERIFY(dashed->p2pId.isEmpty());
        // Nameless devices get the next numbers, in order.
        const int a =
            shortId->deviceName.mid(shortId->deviceName.lastIndexOf(QRegularExpression("\\D")) + 1).toInt();
        // Takes the digits after the last non-digit, as for the device before: a name ending in
        // "x12" gives 12.
        const int b =
            dashed->deviceName.mid(dashed->deviceName.lastIndexOf(QRegularExpression("\\D")) + 1).toInt();
        QVERIFY(!shortId->deviceName.isEmpty());
        // Only the step between the two is compared, since the count runs on through the process
        // and its start depends on what ran earlier.
        QCOMPARE(b, a + 1);
        // Handing in records by hand does not count as starting the periodic search.
        QVERIFY(!roster().onvifDiscoveryStarted());
    }
};

KX_TEST(TstEquipmentModel)
#include "tst_equipment_model.moc"
