/*
 * Runs StartupLoader against a fresh temporary store and checks its event chain from both ends:
 * one QObject takes the window's place and counts the final event, while a loader subclass logs
 * what arrives on the way. The chain moves on through Qt events, so the tests wait with calls that
 * keep the event loop running. The services are registered after the store is up and deleted
 * before it goes.
 */
#include "kx_test.h"
#include "store_test_fixture.h"

#include "alarms/kx_channel_alarm.h"
#include "app/model_service_locator.h"
#include "database/post_database_event.h"
#include "device/device_iteminfo.h"
#include "devicemgmt/device_roster.h"
#include "emap/kx_emaps_model.h"
#include "localrecord/kx_local_record_strategy.h"
#include "startup/startup_loader.h"
#include "widgets/model_msg_helper.h"

#include <QPointer>

#include <memory>

namespace chaintest {

// Stands in for the main window: counts the start-up events it gets.
class StartupReceiver : public QObject {
public:
    int startupEvents = 0;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == KxEventType::StartupLoaded)
            ++startupEvents;
    }
};

// Records the order of the table events the loader sees.
class OrderProbe : public StartupLoader {
public:
    QList<int> seen;

protected:
    void customEvent(QEvent *event) override
    {
        // Logged before the base handler runs, so the list keeps arrival order even if that
        // handler triggers further events.
        seen << int(event->type());
        StartupLoader::customEvent(event);
    }
};

}  // namespace chaintest

using namespace chaintest;

// The loading chain of account mode against a database built from the schema.
class TstStartupChain : public QObject {
    Q_OBJECT

    Model_MsgHelper m_notices;
    std::unique_ptr<storetest::TempStore> m_store;
    // Parent handed to the four registered services, so deleting it takes them along. It stays
    // null if init() stops at the store check, and deleting null does nothing.
    QPointer<QObject> m_services;

    void registerStores()
    {
        m_services = new QObject;
        Model_ServiceLocator::registerService(new DeviceRoster(m_services));
        Model_ServiceLocator::registerService(new KXEMapsModel(m_services));
        Model_ServiceLocator::registerService(new localrecordscheduleModelMng(m_services));
        Model_ServiceLocator::registerService(new kxChannelAlarm(m_services));
    }

    bool addVirtualDevices(int count)
    {
        QStringList rows;
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral(
                        "INSERT INTO TDevice (Name, Address, Port, IsVirtualDevice) VALUES "
                        "('dev%1', '10.0.%2.%3', 9000, 1)")
                        .arg(i)
                        .arg(i / 250)
                        .arg(i % 250 + 1);
        return m_store->exec(rows);
    }

private slots:
    void init()
    {
        // Qt Test calls init() for each data row too, so rows inserted for one case don't leak
        // into the next.
        m_store.reset(new storetest::TempStore);
        QVERIFY(m_store->ok);
        registerStores();
    }
    void cleanup()
    {
        delete m_services;
        m_store.reset();
    }

    void chainRunsInOrderAndEndsWithOneStartupEvent_data()
    {
        QTest::addColumn<int>("devices");
        QTest::newRow("empty device table") << 0;
        QTest::newRow("three devices") << 3;
    }
    void chainRunsInOrderAndEndsWithOneStartupEvent()
    {
        QFETCH(int, devices);
        QVERIFY(addVirtualDevices(devices));
        StartupReceiver window;
        OrderProbe loader;
        loader.start(&window);
        QVERIFY(QTest::qWaitFor([&] { return window.startupEvents > 0; }, 20000));
        // Compares the whole list, so a missing, repeated or swapped event fails. It has to come
        // before the reload below, whose events to the loader would be logged as well.
        QCOMPARE(loader.seen, (QList<int>{1030, 1045, 1048, 1049}));
        QCOMPARE(Model_ServiceLocator::service<DeviceRoster>()->devices().size(), devices);
        // A later reload of the maps is not a second start-up.
        Model_ServiceLocator::service<KXEMapsModel>()->loadFromDatabase(&loader);
        // Gives a wrong second start-up event time to arrive before the counts are checked.
        QTest::qWait(300);
        QCOMPARE(window.startupEvents, 1);
        QCOMPARE(loader.handOvers(), 1);
    }

    void changeReportsOfTheDeviceTableAreIgnored()
    {
        // With an empty table the final check would pass even if a report did trigger a load.
        QVERIFY(addVirtualDevices(2));
        StartupLoader loader;
        for (int op : {QDataBaseEvent::Update, QDataBaseEvent::Delete, QDataBaseEvent::Insert}) {
            QDataBaseEvent change(KxEventType::DeviceTable, op, true, &loader);
            QCoreApplication::sendEvent(&loader, &change);
        }
        QVERIFY(Model_ServiceLocator::service<DeviceRoster>()->devices().isEmpty());
    }

    void withoutWindowTheChainPostsNothing()
    {
        StartupLoader loader;
        StartupReceiver other;
        loader.start(nullptr);
        // No event marks the end here, so the test waits a fixed time.
        QTest::qWait(500);
        QCOMPARE(loader.handOvers(), 0);
        QCOMPARE(other.startupEvents, 0);
    }

    void treeStepsRunWhenInstalled()
    {
        QStringList steps;
        // A reference to shared steps: what is installed here outlives the test unless it is
        // reset.
        StartupTreeSteps &tree = startupTreeSteps();
        tree.importGroups = [&] { steps << "groups"; };
        tree.onChannelsLoaded = [&] { steps << "channels"; };
        tree.applyChannelRecords = [&] { steps << "records"; };
        tree.rebuildTree = [&] { steps << "rebuild"; };
        tree.loadGroups = [](QObject *receiver) {
            postDatabaseEvent(KxEventType::GroupTable, 3, 1, receiver);
            postDatabaseEvent(KxEventType::GroupChannelTable, 3, 1, receiver);
        };
        StartupReceiver window;
        StartupLoader loader;
        loader.start(&window);
        const bool done = QTest::qWaitFor([&] { return window.startupEvents > 0; }, 20000);
        // The lambdas refer to the local list, so they are removed before QVERIFY, which returns
        // from the function on failure. That is why the result of the wait is stored first.
        tree = StartupTreeSteps();
        QVERIFY(done);
        QCOMPARE(steps, (QStringList{"groups", "channels", "records", "rebuild"}));
    }
};

KX_TEST(TstStartupChain)
#include "tst_startup_chain.moc"
