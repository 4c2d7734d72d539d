/*
 * Exercises the process-wide locator: which instance is published, the registry of objects by type
 * and name, the database worker it owns, the main window and the download folder. All of these are
 * reached through static functions, so state outlives a test unless it is taken back. The tests
 * therefore destroy their locators and clear most of what they registered. Several checks depend
 * on lifetime: an object that has been destroyed must no longer be handed out.
 */
#include "kx_test.h"

#include "app_test_names.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"

#include "database/data_base_wrap.h"

#include <QTimer>
#include <QtConcurrent>

class TstServiceLocator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setAppTestNames(); }

    void publishesTheFirstLocatorOnly()
    {
        // Holds only while no locator is alive, so an earlier test must not leave one behind.
        QVERIFY(!Model_ServiceLocator::instance());
        {
            Model_ServiceLocator locator;
            // Constructed while the first is alive, so it must not replace it. Both end with the
            // block, and the instance must then be null again.
            Model_ServiceLocator second;
            QCOMPARE(Model_ServiceLocator::instance(), &locator);
            QCOMPARE(Model_ServiceLocator::appConfig(), &Model_AppConfig::instance());
        }
        QVERIFY(!Model_ServiceLocator::instance());
    }

    // Areas above register their objects by type; a lookup answers the object of exactly that type
    // and name, and never one that has been destroyed.
    void registryHandsOutLiveObjectsByTypeAndName()
    {
        // Created on the heap so that it can be deleted halfway through; the timer and the first
        // object are its children and go with it.
        auto *locator = new Model_ServiceLocator;
        auto *timer = new QTimer(locator);
        auto *first = new QObject(locator);
        QObject second;
        Model_ServiceLocator::registerService(timer);
        Model_ServiceLocator::registerService(first, QStringLiteral("first"));
        Model_ServiceLocator::registerService(&second, QStringLiteral("second"));

        QCOMPARE(Model_ServiceLocator::service<QTimer>(), timer);
        // The name "first" is taken, but by an entry registered as QObject, so asking for a QTimer
        // under it finds nothing.
        QVERIFY(!Model_ServiceLocator::service<QTimer>(QStringLiteral("first")));
        QVERIFY(!Model_ServiceLocator::service<QObject>());  // a base type is another entry
        QCOMPARE(Model_ServiceLocator::service<QObject>(QStringLiteral("first")), first);
        QCOMPARE(Model_ServiceLocator::service<QObject>(QStringLiteral("second")), &second);

        QObject replacement;
        // Registering again under the same type and name replaces the entry, although the old
        // object is still alive.
        Model_ServiceLocator::registerService(&replacement, QStringLiteral("second"));
        QCOMPARE(Model_ServiceLocator::service<QObject>(QStringLiteral("second")), &replacement);
        // A null pointer clears the entry. The type must be written out because it cannot be
        // deduced from nullptr.
        Model_ServiceLocator::registerService<QObject>(nullptr, QStringLiteral("second"));
        QVERIFY(!Model_ServiceLocator::service<QObject>(QStringLiteral("second")));

        // Objects owned by the locator end with it, and are not handed out after.
        delete locator;
        QVERIFY(!Model_ServiceLocator::service<QTimer>());
        QVERIFY(!Model_ServiceLocator::service<QObject>(QStringLiteral("first")));
    }

    void registryAnswersOtherThreads()
    {
        QTimer timer;
        Model_ServiceLocator::registerService(&timer);
        // The lookup runs on a pool thread, and result() blocks until it is done, so the timer on
        // this stack outlives the access.
        QTimer *seen = QtConcurrent::run([] { return Model_ServiceLocator::service<QTimer>(); }).result();
        QCOMPARE(seen, &timer);
        // Takes the entry back so that later tests find no QTimer registered.
        Model_ServiceLocator::registerService<QTimer>(nullptr);
    }

    void schemaUpgradeStartsTheWorkerItOwns()
    {
        // A QPointer turns null when its object is destroyed, which lets the check after the block
        // detect the end of the worker without touching freed memory.
        QPointer<DataBaseWrap> worker;
        {
            Model_ServiceLocator locator;
            locator.upgradeDatabaseSchema();
            worker = DataBaseWrap::instance();
            QVERIFY(worker);
            QVERIFY(worker->isRunning());
            // The parent link is what ties the worker's lifetime to the locator.
            QCOMPARE(worker->parent(), &locator);
        }
        // The services end with the locator, and the thread with them.
        QVERIFY(!worker);
        QVERIFY(!DataBaseWrap::instance());
    }

    void firstMainWindowStays()
    {
        // Held by pointer so that it can be destroyed while the test still runs.
        auto first = std::make_unique<QObject>();
        QObject second;
        // Starts from an empty slot. The null must not count as the first window, or the next call
        // would be ignored.
        Model_ServiceLocator::setMainWindow(nullptr);
        Model_ServiceLocator::setMainWindow(first.get());
        Model_ServiceLocator::setMainWindow(&second);
        QCOMPARE(Model_ServiceLocator::mainWindow(), first.get());
        first.reset();
        QVERIFY(!Model_ServiceLocator::mainWindow());  // a destroyed window is never handed out
    }

    void downloadFolderIsSharedAcrossThreads()
    {
        Model_ServiceLocator::setActiveDownloadPath(QStringLiteral("/downloads/now"));
        const QString seen =
            QtConcurrent::run([] { return Model_ServiceLocator::activeDownloadPath(); }).result();
        QCOMPARE(seen, QStringLiteral("/downloads/now"));
        // Resets the shared path, and shows that an empty one is accepted and replaces the old
        // value.
        Model_ServiceLocator::setActiveDownloadPath(QString());
        QVERIFY(Model_ServiceLocator::activeDownloadPath().isEmpty());
    }
};

KX_TEST(TstServiceLocator)
#include "tst_service_locator.moc"
