#include "users_fixture.h"

#include "base/session_end.h"
#include "device/device_iteminfo.h"
#include "users/device_login_items.h"
#include "users/device_login_state.h"

#include <QStandardPaths>

// The end of a session in a process that may start another: what the session left in the process
// (its user, the device-login mode, items and password, its services, the settings object of its
// home) is gone, so that the next session starts as the first did.
class TstSessionEnd : public QObject {
    Q_OBJECT

private slots:
    void endLeavesNothingOfTheSessionBehind()
    {
        userstest::Database db;
        QVERIFY(db.addUser(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"), 0) > 0);
        QCOMPARE(kxAccountTableModel::instance()->login(QStringLiteral("admin"), QStringLiteral("Admin-Pw1"),
                                                        false, false, false),
                 kxAccountTableModel::LoginResult::Ok);
        QVERIFY(KXCurUserRight::current());
        QVERIFY(Model_ServiceLocator::currentUser());
        deviceLoginMode() = 1;
        devicelogin::setLoginDeviceParams(QStringLiteral("10.9.0.20"), 9000, QStringLiteral("admin"),
                                          QStringLiteral("Dev-Pw1"));
        QPointer<DeviceIteminfo> item = devicelogin::loginDeviceItem();
        QPointer<DeviceIteminfo> second = devicelogin::secondLoginDeviceItem();
        QVERIFY(item && second);
        devicelogin::setSessionPassword(QStringLiteral("Dev-Pw1"));
        auto *service = new QObject(qApp);
        Model_ServiceLocator::registerService(service, QStringLiteral("probe"));
        const QString oldSettings = Model_AppConfig::settingsFileName();

        // A later session of the process has another settings root (a test class's own home).
        QTemporaryDir nextHome;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nextHome.path());
        kxsession::endSession();

        QVERIFY(!KXCurUserRight::current());
        QVERIFY(!Model_ServiceLocator::currentUser());
        QCOMPARE(deviceLoginMode(), 0);
        QVERIFY(!item && !second);
        QVERIFY(!devicelogin::loginDeviceItem());
        QVERIFY(devicelogin::sessionPassword().isEmpty());
        QVERIFY(!Model_ServiceLocator::service<QObject>(QStringLiteral("probe")));
        const QString nextSettings = Model_AppConfig::settingsFileName();
        QVERIFY2(nextSettings.startsWith(nextHome.path()), qPrintable(nextSettings));
        QVERIFY(nextSettings != oldSettings);
        delete service;
        kxsession::endSession();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        Model_AppConfig::reopenSettings();
    }
};

KX_TEST(TstSessionEnd)
#include "tst_session_end.moc"
