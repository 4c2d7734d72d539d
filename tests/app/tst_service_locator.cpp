#include "kx_test.h"

#include "app_test_names.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"

#include "database/data_base_wrap.h"

#include <QtConcurrent>

class TstServiceLocator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setAppTestNames(); }

    void publishesTheFirstLocatorOnly()
    {
        QVERIFY(!Model_ServiceLocator::instance());
        {
            Model_ServiceLocator locator;
            Model_ServiceLocator second;
            QCOMPARE(Model_ServiceLocator::instance(), &locator);
            QCOMPARE(Model_ServiceLocator::appConfig(), &Model_AppConfig::instance());
            locator.createSingletons(&locator);
            locator.createSharedModels(&locator);
        }
        QVERIFY(!Model_ServiceLocator::instance());
    }

    void schemaUpgradeStartsTheWorkerItOwns()
    {
        QPointer<DataBaseWrap> worker;
        {
            Model_ServiceLocator locator;
            locator.upgradeDatabaseSchema();
            worker = DataBaseWrap::instance();
            QVERIFY(worker);
            QVERIFY(worker->isRunning());
            QCOMPARE(worker->parent(), &locator);
        }
        // The services end with the locator, and the thread with them.
        QVERIFY(!worker);
        QVERIFY(!DataBaseWrap::instance());
    }

    void firstMainWindowStays()
    {
        auto first = std::make_unique<QObject>();
        QObject second;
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
        Model_ServiceLocator::setActiveDownloadPath(QString());
        QVERIFY(Model_ServiceLocator::activeDownloadPath().isEmpty());
    }
};

KX_TEST(TstServiceLocator)
#include "tst_service_locator.moc"
