/*
 * Operates the login dialog through its widgets, against simulated devices and local HTTPS
 * services that exchange short identifiers, and compares what the operator sees with what the
 * device and the database then hold. The network library, the certificate authorities and the
 * services are set up once; the simulated world, the database and the service settings are renewed
 * for each test. A login runs asynchronously after the click, so a test waits for doneRequest, the
 * tip line or a page change. The device item belongs to no dialog and survives it, and cleanup()
 * deletes it between tests.
 */
#include "https_exchange_server.h"
#include "users_fixture.h"

#include "app/language_text_table.h"
#include "edition_guard.h"
#include "database/password_cipher.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "users/device_login_items.h"
#include "users/device_secret_store.h"
#include "users/device_login_state.h"
#include "users/p2p_id_exchange.h"
#include "users/widget_user_login.h"
#include "widgets/kx_combo_box.h"
#include "world_control.h"

#include <kxnet.h>

#include <QCheckBox>
#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStackedWidget>

#include <algorithm>

using userstest::click;
using userstest::formChild;
using userstest::typeInto;

namespace {

// The recorder with two accounts serves the address and rights tests, the two fresh devices still
// have the factory password, and the camera off the LAN is found by identifier. The text is loaded
// anew in init(), so a password changed on a device by one test is back to its first value for the
// next.
const char kWorld[] = R"({
  "connectTimeoutMs": 300,
  "devices": [
    {"id": "nvr1", "type": "nvr", "address": "10.9.0.20", "port": 9000,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true},
                  {"user": "viewer", "password": "View-Pw1", "preview": [1], "playback": []}],
     "channels": [{"name": "A"}, {"name": "B"}]},
    {"id": "fresh", "type": "ipc", "address": "10.9.0.30", "port": 9000,
     "accounts": [{"user": "admin", "password": "47194719", "admin": true}],
     "channels": [{"name": "Hall"}]},
    {"id": "freshlong", "type": "nvr", "address": "10.9.0.31", "port": 9000, "longPasswords": true,
     "accounts": [{"user": "admin", "password": "47194719", "admin": true}],
     "channels": [{"name": "Yard"}]},
    {"id": "p2pcam", "type": "ipc", "p2pId": "KXNEW00000000456", "shortP2pId": "KXOLD0000123",
     "remoteLogin": true, "lan": false,
     "accounts": [{"user": "admin", "password": "Cam-Pw123", "admin": true}],
     "channels": [{"name": "Porch"}]}
  ]
})";

// The password a fresh device's administrator account has until it is changed.
const char kFactoryPassword[] = "47194719";

// Reads the password from the simulated device itself, not from the client's copy, so it shows
// whether a change really arrived. Without such an account the result stays empty.
QString worldPassword(const QString &device, const QString &user)
{
    QString password;
    kxsim::WorldControl::instance().withDevice(device, [&](const kxsim::Device &d) {
        if (const kxsim::Account *a = d.account(user))
            password = a->password;
    });
    return password;
}

// Keeps the order in which the rights list the channels, and dereferences current(), so a login
// has to have succeeded before the call.
QList<int> liveChannelNumbers()
{
    QList<int> out;
    for (const RightsChannel &c : KXCurUserRight::current()->liveViewChannels())
        out.append(c.channelNo);
    return out;
}

}  // namespace

namespace devicelogintest {

// Keeps the text of the first parameter answer it is sent.
class AnswerCatcher : public QObject {
public:
    QByteArray text;

protected:
    // The event's type is tested before its fields are read, as other custom events may lack them.
    // The bytes are copied, because Qt deletes a posted event after delivery, and a later answer
    // does not replace the first.
    void customEvent(QEvent *event) override
    {
        const auto *e = static_cast<QDevDataEvent *>(event);
        if (int(event->type()) == KxEventType::ParameterGet && text.isEmpty() && e->data)
            text = QByteArray(e->data, e->length);
    }
};

}  // namespace devicelogintest

using devicelogintest::AnswerCatcher;

class TstDeviceLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<kxtest::EditionGuard> m_edition;
    std::unique_ptr<userstest::Database> m_db;
    std::unique_ptr<userstest::TestAuthority> m_authority;
    std::unique_ptr<userstest::TestAuthority> m_rogueAuthority;
    // Each service is made from an authority declared above it; members are destroyed in reverse
    // order, so the services go first.
    std::unique_ptr<userstest::HttpsExchangeServer> m_server;
    std::unique_ptr<userstest::HttpsExchangeServer> m_rogue;

    static QString devTip(QWidget *w)
    {
        return formChild<QLabel>(w, QStringLiteral("m_pLabDevTips"))->text();
    }

    // Fills the device page and clicks its login button, as a person does.
    static void deviceLogin(Widget_UserLogin *w, const QString &address, const QString &user,
                            const QString &pwd, bool remember = false)
    {
        click(formChild<QPushButton>(w, QStringLiteral("m_LBtnDeviceLogin")));
        QCOMPARE(w->stack()->currentIndex(), 1);
        typeInto(formChild<KXComboBox>(w, QStringLiteral("m_EdtDeviceIP"))->lineEdit(), address);
        typeInto(formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePort")), QStringLiteral("9000"));
        typeInto(formChild<QLineEdit>(w, QStringLiteral("m_EdtDeviceName")), user);
        typeInto(formChild<QLineEdit>(w, QStringLiteral("m_EdtDevicePwd")), pwd);
        auto *box = formChild<QCheckBox>(w, QStringLiteral("m_pChkRemeber"));
        // A click toggles the box, so it is made just when the state differs; a second login in
        // the same dialog may find it already set.
        if (box->isChecked() != remember)
            click(box);
        click(formChild<QPushButton>(w, QStringLiteral("m_pBtnDeviceLogin")));
    }

    // The trusted authority is m_authority whatever the URL. Pointing this at the rogue service
    // therefore gives a server whose certificate was signed by an authority the client does not
    // accept, and the TLS handshake has to fail.
    void useService(const QString &url)
    {
        Model_AppConfig::settings().setValue(QLatin1String(P2PIdExchange::kServiceKey), url);
        Model_AppConfig::settings().setValue(QLatin1String(P2PIdExchange::kAuthorityKey),
                                             m_authority->caFile());
    }

private slots:
    void initTestCase()
    {
        // Taken before applyBrand() changes the edition, and released last in cleanupTestCase(),
        // after the network library.
        m_edition.reset(new kxtest::EditionGuard);
        KXNetInit();
        m_authority.reset(new userstest::TestAuthority(QStringLiteral("Exchange Test CA")));
        m_rogueAuthority.reset(new userstest::TestAuthority(QStringLiteral("Rogue CA")));
        QVERIFY(m_authority->ok() && m_rogueAuthority->ok());
        m_server.reset(new userstest::HttpsExchangeServer(*m_authority));
        m_rogue.reset(new userstest::HttpsExchangeServer(*m_rogueAuthority));
        QVERIFY(m_server->isListening() && m_rogue->isListening());
        m_server->newIds.insert(QStringLiteral("KXOLD0000123"), QStringLiteral("KXNEW00000000456"));
        // The rogue service would give the same correct answer, so its certificate is the one
        // thing left to refuse it for.
        m_rogue->newIds = m_server->newIds;
        // The relay edition exchanges short identifiers.
        Model_AppConfig::instance().applyBrand(QStringLiteral("Velmora"), QStringLiteral("1.0.0"), false,
                                               true);
    }
    void cleanupTestCase()
    {
        KXNetRelease();
        m_edition.reset();
    }
    void init()
    {
        m_db.reset(new userstest::Database);
        Model_ServiceLocator::appConfig()->completeVersion = true;
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(kWorld, &error), qPrintable(error));
        // The function returns a reference to a shared limit. Some tests lower it to 1500 or 2500
        // ms to reach the time-out quickly, so it is put back here.
        Widget_UserLogin::loginTimeoutMs() = 60000;
        usersservices::installChannelSource();
        m_server->answerFor.clear();
        m_server->asked.clear();
        m_rogue->asked.clear();
        // An earlier test may have left the rogue service in the settings or removed both keys, so
        // they are written again.
        useService(m_server->baseUrl());
    }
    // A test that started no login may have no item, and deleting a null pointer does nothing. The
    // database goes last, after the items that were used with it.
    void cleanup()
    {
        // The device items outlive every dialog; each test starts without them.
        delete devicelogin::loginDeviceItem();
        delete devicelogin::secondLoginDeviceItem();
        m_db.reset();
    }

    void addressLoginFailsThenSucceedsAndIsRemembered()
    {
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"), QStringLiteral("wrong"));
        // The kind of login is recorded at the click, before the outcome is known: the password is
        // wrong here and the values are already 1.
        QCOMPARE(Model_AppConfig::instance().readIntSetting(AppSetting::LastLoginType), 1);
        QCOMPARE(deviceLoginMode(), 1);
        QVERIFY(QTest::qWaitFor([&] { return devTip(&dialog) == textById(Text::WrongUserNameOrPassword); },
                                10000));
        QVERIFY(formChild<QLineEdit>(&dialog, QStringLiteral("m_EdtDevicePwd"))->isEnabled());

        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"),
                    QStringLiteral("s3cret-Pw!"), true);
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
        // The first argument of doneRequest tells how the dialog ended: 1 after a device login, -1
        // when it was closed.
        QCOMPARE(done.at(0).at(0).toInt(), 1);
        QCOMPARE(devicelogin::sessionPassword(), QStringLiteral("s3cret-Pw!"));
        KXDevForCMSLogins list;
        // One entry after two attempts: the refused login left none. The list is created here, so
        // it shows what was stored and not what the dialog had in memory.
        QCOMPARE(list.entries().size(), 1);
        QCOMPARE(list.entries().at(0)->IP, QStringLiteral("10.9.0.20"));
        QCOMPARE(list.entries().at(0)->Password, QStringLiteral("s3cret-Pw!"));
        QVERIFY(list.entries().at(0)->LastLogin);
        // Kept reversibly (the cipher form without a secret store), never as typed.
        QVERIFY(!m_db->fileBytes().contains("s3cret-Pw!"));
        // With a secret store in use the row need not contain the cipher text, so this part
        // applies to the cipher backend alone.
        if (devicesecret::backend() == devicesecret::Backend::Cipher)
            QVERIFY(m_db->fileBytes().contains(encryptPassword(QStringLiteral("s3cret-Pw!")).toLatin1()));
    }

    // A login with a field missing or wrong starts nothing: the tip line names the field at once
    // instead of "Logging in..." until the time-out.
    void badFieldsStartNoLogin_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("tip");
        // With several fields wrong, the tip names the first: address before port before user. The
        // later rows fill in the fields ahead of the faulty one, so that its own tip appears.
        QTest::newRow("every field empty") << ""
                                           << ""
                                           << "" << 591;
        QTest::newRow("address part above 255") << "999.1.1.1"
                                                << "9000"
                                                << "admin" << 5611;
        QTest::newRow("no port") << "192.168.1.64"
                                 << ""
                                 << "admin" << 592;
        QTest::newRow("port above 65535") << "192.168.1.64"
                                          << "70000"
                                          << "admin" << 5610;
        QTest::newRow("no user") << "192.168.1.64"
                                 << "9000"
                                 << "" << 593;
    }
    void badFieldsStartNoLogin()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(int, tip);
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_LBtnDeviceLogin")));
        typeInto(formChild<KXComboBox>(&dialog, QStringLiteral("m_EdtDeviceIP"))->lineEdit(), address);
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_EdtDevicePort")), port);
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_EdtDeviceName")), user);
        auto *button = formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnDeviceLogin"));
        click(button);
        QCOMPARE(devTip(&dialog), textById(Text::Id(tip)));
        QCOMPARE(button->text(), textById(Text::Login));
        QVERIFY(formChild<QLineEdit>(&dialog, QStringLiteral("m_EdtDevicePort"))->isEnabled());
        // The item may be missing altogether or be there without a device; either way no
        // connection was begun.
        DeviceIteminfo *item = devicelogin::loginDeviceItem();
        QVERIFY(!item || !item->device());
    }

    // What a status the device item reports does to a running attempt: its text, and whether the
    // attempt goes on (closed connection, P2P and relay notices) or ends with the device logged out.
    void loginStatusesEndOrKeepTheAttempt_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("close") << 2 << int(Text::TheConnectionWasClosed) << true;
        QTest::newRow("unknown error") << 3 << int(Text::UnknownError) << false;
        QTest::newRow("user logged in") << 4 << int(Text::ThisUserIsAlreadyLoggedIn) << false;
        QTest::newRow("max user") << 8 << int(Text::TheDeviceHasReachedItsMaximum) << false;
        QTest::newRow("force close browser") << 11 << int(Text::CloseTheDevicesWebPageAnd) << false;
        QTest::newRow("p2p mode") << 13 << int(Text::ConnectedThroughP2P) << true;
        QTest::newRow("relay mode") << 14 << int(Text::ConnectedThroughARelayServer) << true;
        QTest::newRow("no such status") << 42 << int(Text::NoText) << false;
    }
    void loginStatusesEndOrKeepTheAttempt()
    {
        QFETCH(int, status);
        QFETCH(int, tip);
        QFETCH(bool, goesOn);
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"),
                    QStringLiteral("s3cret-Pw!"));
        auto *button = formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnDeviceLogin"));
        // The button turns to Cancel while an attempt runs. This and the device pointer confirm
        // that there is an attempt for the status to act on.
        QCOMPARE(button->text(), textById(Text::Cancel_28));
        DeviceIteminfo *item = devicelogin::loginDeviceItem();
        QVERIFY(item && item->device());
        // Reported before the device's own answer is let in.
        dialog.recvDevConnectStatus(status, false, 0);
        QCOMPARE(devTip(&dialog), textById(Text::Id(tip)));
        QVERIFY(formChild<QLineEdit>(&dialog, QStringLiteral("m_EdtDevicePwd"))->isEnabled());
        // Button and device have to tell the same story: Cancel with the device kept if the
        // attempt goes on, Login with the device dropped if it ended. The password field is
        // enabled in both cases.
        QCOMPARE(button->text(), textById(goesOn ? Text::Cancel_28 : Text::Login));
        QCOMPARE(bool(item->device()), goesOn);
        // A report about a device that was online before is not this attempt's.
        dialog.recvDevConnectStatus(5, true, 0);
        QCOMPARE(devTip(&dialog), textById(Text::Id(tip)));
        // A status that does not end the attempt must not spoil it either: the device's real
        // answer still arrives and completes the login.
        if (goesOn) {
            QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
            QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
            QCOMPARE(done.at(0).at(0).toInt(), 1);
        }
    }

    void devicePasswordsWithoutASecretServiceUseTheCipherForm()
    {
        const QString busName = QStringLiteral("kx-no-session-bus");
        {
            // The connection object lives in an inner scope, so it is gone before
            // disconnectFromBus() drops the name. Its path leads to no bus, so the probe has to
            // settle for the cipher form.
            const QDBusConnection none =
                QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/kx-bus"), busName);
            QCOMPARE(devicesecret::probeBackend(none), devicesecret::Backend::Cipher);
        }
        QDBusConnection::disconnectFromBus(busName);
        // From here on the result depends on the machine: where a secret store is running,
        // storeForm() would not return the cipher text.
        if (devicesecret::backend() != devicesecret::Backend::Cipher)
            QSKIP("this desktop runs a Secret Service");
        const QString form = devicesecret::storeForm(QStringLiteral("10.0.0.1"), 9000,
                                                     QStringLiteral("admin"), QStringLiteral("Pw-1"));
        QCOMPARE(form, encryptPassword(QStringLiteral("Pw-1")));
        QCOMPARE(devicesecret::passwordFrom(QStringLiteral("10.0.0.1"), 9000, QStringLiteral("admin"), form),
                 QStringLiteral("Pw-1"));
        // A row whose password went to a secret store that is not running now reads back empty.
        QVERIFY(devicesecret::passwordFrom(QStringLiteral("10.0.0.1"), 9000, QStringLiteral("admin"),
                                           QStringLiteral("secret-store"))
                    .isEmpty());
    }

    void unrememberedDevicePasswordIsNotStored()
    {
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"),
                    QStringLiteral("s3cret-Pw!"));
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
        KXDevForCMSLogins list;
        // The device is still listed after a login without the remember box; what is left out is
        // the password, in the entry and in the file.
        QCOMPARE(list.entries().size(), 1);
        QVERIFY(list.entries().at(0)->Password.isEmpty());
        QVERIFY(!m_db->fileBytes().contains(encryptPassword(QStringLiteral("s3cret-Pw!")).toLatin1()));
    }

    // The remembered device logins: the first of two equal addresses is found, and clearing the
    // last-login marks changes the database, not the entries already loaded.
    void rememberedDeviceLogins()
    {
        KXDevForCMSLogins list;
        QVERIFY(list.entries().isEmpty());
        QVERIFY(!list.current());
        for (const char *user : {"first", "second"}) {
            auto *record = new KXDevForCMSLogin;
            record->IP = QStringLiteral("10.9.0.20");
            record->Port = 9000;
            record->User = QLatin1String(user);
            record->LastLogin = true;
            QVERIFY(list.add(record));
            QVERIFY(record->ID > 0);
        }
        // The address matches but the port does not, so nothing is found and there is still no
        // current entry.
        QVERIFY(!list.findByAddress(QStringLiteral("10.9.0.20"), 9001));
        QVERIFY(!list.current());
        // A successful search also makes its match the current entry; both records fit, and the
        // one added first wins.
        QVERIFY(list.findByAddress(QStringLiteral("10.9.0.20"), 9000));
        QCOMPARE(list.current()->User, QStringLiteral("first"));
        QVERIFY(list.clearLastLogin());
        QVERIFY(list.entries().at(0)->LastLogin);
        KXDevForCMSLogins reloaded;
        QCOMPARE(reloaded.entries().size(), 2);
        QVERIFY(!reloaded.entries().at(0)->LastLogin && !reloaded.entries().at(1)->LastLogin);
        // The ID is copied out first, because the entry it is read from goes away with the
        // removal.
        const qint64 firstId = list.entries().at(0)->ID;
        list.removeById(firstId);
        QVERIFY(!list.findById(firstId));
        QCOMPARE(list.entries().size(), 1);
    }

    void shortIdentifierIsExchangedOverHttps()
    {
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("KXOLD0000123"), QStringLiteral("admin"),
                    QStringLiteral("Cam-Pw123"));
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 15000));
        // Comparing the whole list shows that the service was asked exactly once, and for the
        // identifier as it was typed.
        QCOMPARE(m_server->asked, QStringList{QStringLiteral("KXOLD0000123")});
        const DeviceIteminfo *item = devicelogin::loginDeviceItem();
        QCOMPARE(item->LoginType, 2);
        QVERIFY(item->loggedIn);
        QCOMPARE(dialog.newP2PID(), QStringLiteral("KXNEW00000000456"));
        KXDevForCMSLogins list;
        QCOMPARE(list.entries().at(0)->newP2PID, QStringLiteral("KXNEW00000000456"));
        QVERIFY(!dialog.exchange()->isRunning());
    }

    void exchangeAnswersThatCanNotBeTrustedStartNoLogin_data()
    {
        // The first row fails at the TLS handshake, before a request is sent. The second gets
        // through to the right service, but the answer names an identifier that was not asked for.
        // An empty answerFor leaves the service's normal answer in place.
        QTest::addColumn<bool>("rogueCertificate");
        QTest::addColumn<QString>("answerFor");
        QTest::newRow("certificate of another authority") << true << QString();
        QTest::newRow("answer for another identifier") << false << QStringLiteral("KXOTHER00001");
    }
    void exchangeAnswersThatCanNotBeTrustedStartNoLogin()
    {
        QFETCH(bool, rogueCertificate);
        QFETCH(QString, answerFor);
        m_server->answerFor = answerFor;
        if (rogueCertificate)
            useService(m_rogue->baseUrl());
        // A refused exchange shows no message of its own, so the attempt ends by time-out. The
        // limit is cut to 2500 ms to keep the test short, and the 15 s wait leaves a wide margin.
        Widget_UserLogin::loginTimeoutMs() = 2500;
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("KXOLD0000123"), QStringLiteral("admin"),
                    QStringLiteral("Cam-Pw123"));
        QVERIFY(QTest::qWaitFor([&] { return devTip(&dialog) == textById(Text::LoginTimedOut); }, 15000));
        QCOMPARE(done.count(), 0);
        QVERIFY(dialog.newP2PID().isEmpty());
        QVERIFY(!devicelogin::loginDeviceItem()->device());
        // The rogue service never even saw the request: the handshake failed first.
        QVERIFY(m_rogue->asked.isEmpty());
    }

    // The service's answer names the new identifier in "id"; one that also names the identifier
    // asked for must name ours.
    void exchangeAnswerGivesTheNewIdentifier_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("newId");
        QTest::newRow("id alone") << QByteArray(R"({"id":"KXNEW00000000456"})") << "KXNEW00000000456";
        QTest::newRow("id with our uid")
            << QByteArray(R"({"uid":"KXOLD0000123","id":"KXNEW00000000456"})") << "KXNEW00000000456";
        QTest::newRow("answer for another uid")
            << QByteArray(R"({"uid":"KXOTHER00001","id":"KXNEW00000000456"})") << QString();
        QTest::newRow("no id") << QByteArray(R"({"uid":"KXOLD0000123"})") << QString();
        // Characters such as & and = have a meaning in a URL query, so a value with them must not
        // pass as an identifier.
        QTest::newRow("id not an identifier") << QByteArray(R"({"id":"KX&uid=1"})") << QString();
        QTest::newRow("not JSON") << QByteArray("id=KXNEW00000000456") << QString();
    }
    void exchangeAnswerGivesTheNewIdentifier()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, newId);
        // A static function on plain bytes, so the rows need neither network nor dialog; an
        // unusable body gives an empty string.
        QCOMPARE(P2PIdExchange::newIdFromBody(body, QStringLiteral("KXOLD0000123")), newId);
    }

    void malformedIdentifierIsNotSent()
    {
        Widget_UserLogin::loginTimeoutMs() = 1500;
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        deviceLogin(&dialog, QStringLiteral("KX&uid=99999"), QStringLiteral("admin"), QStringLiteral("x"));
        // Checked right after the click: a malformed identifier has to be stopped before the
        // request, not after an answer. The dialog then runs into its shortened time-out.
        QVERIFY(!dialog.exchange()->isRunning());
        QVERIFY(QTest::qWaitFor([&] { return devTip(&dialog) == textById(Text::LoginTimedOut); }, 10000));
        QVERIFY(m_server->asked.isEmpty());
        // The slash at the end of the base is not doubled when the path is added. An identifier
        // with a space gives an empty URL instead of an escaped one.
        QCOMPARE(P2PIdExchange::requestUrl(QStringLiteral("https://h:8443/"), QStringLiteral("AB12")),
                 QStringLiteral("https://h:8443/v1/exchange?uid=AB12"));
        QVERIFY(P2PIdExchange::requestUrl(QStringLiteral("https://h"), QStringLiteral("A B")).isEmpty());
    }

    // A new user's client: no service in the settings, the simulated world's own service and its
    // authority alone.
    void worldServiceExchangesWithoutSettings_data()
    {
        QTest::addColumn<bool>("foreignAuthority");
        QTest::newRow("the world's authority") << false;
        QTest::newRow("an operator's authority file that did not sign it") << true;
    }
    void worldServiceExchangesWithoutSettings()
    {
        QFETCH(bool, foreignAuthority);
        // init() has just written both keys, so they are removed again. The second row then sets
        // an authority alone, still without a service.
        Model_AppConfig::settings().remove(QLatin1String(P2PIdExchange::kServiceKey));
        Model_AppConfig::settings().remove(QLatin1String(P2PIdExchange::kAuthorityKey));
        if (foreignAuthority)
            Model_AppConfig::settings().setValue(QLatin1String(P2PIdExchange::kAuthorityKey),
                                                 m_rogueAuthority->caFile());
        // Declared ahead of the dialog, so it is destroyed after it, and what it owns remains
        // available as long as the dialog exists.
        QObject owner;
        usersservices::startWorldExchangeService(&owner);
        auto *service = Model_ServiceLocator::service<kxsimexchange::WorldExchangeService>();
        QVERIFY(service && service->isListening());
        QVERIFY(service->baseUrl().startsWith(QLatin1String("https://127.0.0.1:")));
        Widget_UserLogin::loginTimeoutMs() = foreignAuthority ? 2500 : 60000;
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("KXOLD0000123"), QStringLiteral("admin"),
                    QStringLiteral("Cam-Pw123"));
        if (foreignAuthority) {
            QVERIFY(QTest::qWaitFor([&] { return devTip(&dialog) == textById(Text::LoginTimedOut); }, 15000));
            QCOMPARE(done.count(), 0);
            // The service was running and reachable, but an authority file set by the operator
            // replaces the world's own, so no request got past the handshake.
            QVERIFY(service->server()->asked.isEmpty());
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 15000));
        QCOMPARE(service->server()->asked, QStringList{QStringLiteral("KXOLD0000123")});
        QCOMPARE(dialog.newP2PID(), QStringLiteral("KXNEW00000000456"));
        QVERIFY(devicelogin::loginDeviceItem()->loggedIn);
    }

    void closingTheDialogCancelsTheExchange()
    {
        // A service that accepts and never answers.
        QTcpServer silent;
        // Port 0 lets the system choose a free one. Nobody takes the connections from this server,
        // so the TLS handshake gets no reply and the exchange stays pending.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        useService(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("KXOLD0000123"), QStringLiteral("admin"),
                    QStringLiteral("Cam-Pw123"));
        QVERIFY(dialog.exchange()->isRunning());
        // Waits until the client has really connected, so that the close button interrupts an
        // exchange under way and not one that is about to start.
        QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10000));
        click(formChild<QWidget>(&dialog, QStringLiteral("m_pBtnClose")));
        QCOMPARE(done.count(), 1);
        // -1 reports a closed dialog. The exchange has to be stopped by then, without waiting for
        // its time-out.
        QCOMPARE(done.at(0).at(0).toInt(), -1);
        QVERIFY(!dialog.exchange()->isRunning());
    }

    void closingTheDialogKeepsTheDeviceLoggedIn()
    {
        {
            // The inner block destroys the dialog before the checks, so what they find cannot
            // depend on it being alive.
            Widget_UserLogin dialog(nullptr, false);
            dialog.show();
            QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
            deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"),
                        QStringLiteral("s3cret-Pw!"));
            QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
        }
        // The rest of the client works with the item the dialog logged in.
        DeviceIteminfo *item = devicelogin::loginDeviceItem();
        QVERIFY(item);
        QVERIFY(item->loggedIn);
        QVERIFY(item->device());
        QCOMPARE(item->Address, QStringLiteral("10.9.0.20"));
        QCOMPARE(item->channels.size(), 2);
        // Its session still answers after the dialog is gone: the device's accounts, masked.
        AnswerCatcher answers;
        // The answer comes back later as an event to the catcher, which therefore has to exist
        // until the wait is over. The text is expected to be a JSON array of the two accounts,
        // with the viewer second and without his password.
        item->device()->queryParamAsync(QStringLiteral(R"({"data": "", "type": 1000, "message": 505})"), 505,
                                        &answers);
        QVERIFY(QTest::qWaitFor([&] { return !answers.text.isEmpty(); }, 10000));
        const QJsonArray accounts = QJsonDocument::fromJson(answers.text).array();
        QCOMPARE(accounts.size(), 2);
        QCOMPARE(accounts.at(1).toObject().value(QStringLiteral("UserName")).toString(),
                 QStringLiteral("viewer"));
        QVERIFY(!answers.text.contains("View-Pw1"));
    }

    void rightsComeFromTheDeviceAccount_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QList<int>>("liveChannels");
        QTest::addColumn<bool>("deviceRight");
        // Channels count from 0, so the administrator's two are 0 and 1. The viewer has preview
        // for 1 and an empty playback list in the world: one live channel, no device right, and no
        // playback even for the channel he may watch.
        QTest::newRow("administrator") << "admin"
                                       << "s3cret-Pw!" << QList<int>{0, 1} << true;
        QTest::newRow("account limited to channel 1") << "viewer"
                                                      << "View-Pw1" << QList<int>{1} << false;
    }
    void rightsComeFromTheDeviceAccount()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QList<int>, liveChannels);
        QFETCH(bool, deviceRight);
        // A local administrator was the last account user: a device login must not inherit him.
        m_db->addUser(QStringLiteral("admin"), QStringLiteral("Local-Pw1"), 0);
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), user, password);
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
        QVERIFY(KXCurUserRight::current());
        QCOMPARE(liveChannelNumbers(), liveChannels);
        QCOMPARE(KXCurUserRight::current()->hasDeviceRight(), deviceRight);
        // False even for the device's administrator: his rights are those of the device and do not
        // extend to the client's own accounts.
        QCOMPARE(KXCurUserRight::current()->canManageUsers(), false);
        const QList<RightsChannel> all = RightsChannelSource::installed()->channels();
        QCOMPARE(all.size(), 2);
        // The world's viewer may watch channel 1 but play nothing back.
        QCOMPARE(KXCurUserRight::current()->canPlayback(all.at(1)), deviceRight);
    }

    // A device login after an earlier one (the device item still logged in) replaces its session.
    void aNewLoginReplacesTheEarlierSession()
    {
        // Two logins at one device with a new dialog each. The item is not deleted in between, so
        // the viewer's login meets a session still open for admin. If that session stayed, the
        // item would name admin and the live channels would be 0 and 1, not 1 alone.
        for (const auto &account : {qMakePair(QStringLiteral("admin"), QStringLiteral("s3cret-Pw!")),
                                    qMakePair(QStringLiteral("viewer"), QStringLiteral("View-Pw1"))}) {
            Widget_UserLogin dialog(nullptr, false);
            dialog.show();
            QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
            deviceLogin(&dialog, QStringLiteral("10.9.0.20"), account.first, account.second);
            QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
            QCOMPARE(done.at(0).at(0).toInt(), 1);
        }
        QCOMPARE(devicelogin::loginDeviceItem()->User, QStringLiteral("viewer"));
        QCOMPARE(liveChannelNumbers(), QList<int>{1});
    }

    // The device's administrator still has the factory password: the dialog asks for a new one,
    // writes it to the device's accounts and the operator logs in with it. A device of long
    // passwords keeps them in their own field, which it writes only when told the password changed.
    void forcedPasswordChangeReachesTheDevice_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("password");
        // The rows differ in length, 7 and 21 characters, to reach both ways in which a device
        // stores its password.
        QTest::newRow("short passwords") << "10.9.0.30"
                                         << "fresh"
                                         << "New-Pw1";
        QTest::newRow("long passwords") << "10.9.0.31"
                                        << "freshlong"
                                        << "A-much-longer-Pw-2026";
    }
    void forcedPasswordChangeReachesTheDevice()
    {
        QFETCH(QString, address);
        QFETCH(QString, device);
        QFETCH(QString, password);
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, address, QStringLiteral("admin"), QString::fromLatin1(kFactoryPassword));
        // Page 2 asks for the new password, page 1 is the device login. The login itself was
        // accepted, yet doneRequest must not come before the password is changed.
        QVERIFY(QTest::qWaitFor([&] { return dialog.stack()->currentIndex() == 2; }, 10000));
        QCOMPARE(done.count(), 0);
        QVERIFY(!formChild<QPushButton>(&dialog, QStringLiteral("m_LBtnDeviceLogin"))->isEnabled());
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtNewPwd")), password);
        // The lower-case copy, new-pw1 against New-Pw1, differs in case alone and has to be
        // rejected as a mismatch. The correct repetition follows in the same page.
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtConPwd")), password.toLower());
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnOK")));
        QCOMPARE(formChild<QLabel>(&dialog, QStringLiteral("m_pLabTip"))->text(),
                 textById(Text::ThePasswordsAreEmptyOrDo_943));
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtConPwd")), password);
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnOK")));
        QVERIFY(QTest::qWaitFor([&] { return dialog.stack()->currentIndex() == 1; }, 10000));
        // The new password has to be in the device and in the client's item. The item is logged
        // out all the same, since its session was opened with the old one.
        QCOMPARE(worldPassword(device, QStringLiteral("admin")), password);
        QCOMPARE(devicelogin::loginDeviceItem()->Password, password);
        QVERIFY(!devicelogin::loginDeviceItem()->device());
        // The button was disabled during the change; deviceLogin() clicks it again for the login
        // with the new password.
        QVERIFY(formChild<QPushButton>(&dialog, QStringLiteral("m_LBtnDeviceLogin"))->isEnabled());

        deviceLogin(&dialog, address, QStringLiteral("admin"), password);
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
        QCOMPARE(done.at(0).at(0).toInt(), 1);
        QVERIFY(devicelogin::loginDeviceItem()->loggedIn);
    }

    void cancellingTheForcedChangeLogsOut()
    {
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        deviceLogin(&dialog, QStringLiteral("10.9.0.30"), QStringLiteral("admin"),
                    QString::fromLatin1(kFactoryPassword));
        QVERIFY(QTest::qWaitFor([&] { return dialog.stack()->currentIndex() == 2; }, 10000));
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnCancel")));
        // No wait is needed: cancelling returns to the login page and drops the device within the
        // click. The device's account must still have its first password.
        QCOMPARE(dialog.stack()->currentIndex(), 1);
        QVERIFY(!devicelogin::loginDeviceItem()->device());
        QCOMPARE(worldPassword(QStringLiteral("fresh"), QStringLiteral("admin")),
                 QString::fromLatin1(kFactoryPassword));
    }
};

KX_TEST(TstDeviceLogin)
#include "tst_device_login.moc"
