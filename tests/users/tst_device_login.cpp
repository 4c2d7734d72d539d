#include "https_exchange_server.h"
#include "users_fixture.h"

#include "app/language_text_table.h"
#include "database/password_cipher.h"
#include "users/device_login_state.h"
#include "users/p2p_id_exchange.h"
#include "users/widget_user_login.h"
#include "widgets/kx_combo_box.h"
#include "world_control.h"

#include <kxnet.h>

#include <QCheckBox>
#include <QStackedWidget>

using userstest::click;
using userstest::formChild;
using userstest::typeInto;

namespace {

const char kWorld[] = R"({
  "connectTimeoutMs": 300,
  "devices": [
    {"id": "nvr1", "type": "nvr", "address": "10.9.0.20", "port": 9000,
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "channels": [{"name": "A"}, {"name": "B"}]},
    {"id": "p2pcam", "type": "ipc", "p2pId": "KXNEW00000000456", "remoteLogin": true, "lan": false,
     "accounts": [{"user": "admin", "password": "Cam-Pw123", "admin": true}],
     "channels": [{"name": "Porch"}]}
  ]
})";

// Stands for the device when the page's own steps are under test: it answers what it is told to.
class FakeDevice : public DeviceLoginBackend {
public:
    using DeviceLoginBackend::DeviceLoginBackend;
    void login(const Params &p) override
    {
        params_ = p;
        logged = true;
        if (forceChange)
            QMetaObject::invokeMethod(
                this, [this] { emit devLoginCancel(); }, Qt::QueuedConnection);
    }
    void logout() override { logged = false, ++logouts; }
    bool hasDevice() const override { return logged; }
    QJsonObject loginInfo() const override { return QJsonObject{{"ISAdmin", 1}}; }
    Params params() const override { return params_; }
    void setPassword(const QString &p) override { params_.password = p; }
    void readUsers() override
    {
        emit usersRead(QJsonArray{QJsonObject{{"UserName", "admin"}, {"Password", "old"}}, QJsonObject{}});
    }
    void writeUsers(const QJsonArray &users) override
    {
        written = users;
        emit usersWritten(0);
    }
    Params params_;
    bool logged = false;
    bool forceChange = true;
    int logouts = 0;
    QJsonArray written;
};

}  // namespace

class TstDeviceLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;
    std::unique_ptr<userstest::TestAuthority> m_authority;
    std::unique_ptr<userstest::TestAuthority> m_rogueAuthority;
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
        if (box->isChecked() != remember)
            click(box);
        click(formChild<QPushButton>(w, QStringLiteral("m_pBtnDeviceLogin")));
    }

    void useService(const QString &url)
    {
        Model_AppConfig::settings().setValue(QLatin1String(P2PIdExchange::kServiceKey), url);
        Model_AppConfig::settings().setValue(QLatin1String(P2PIdExchange::kAuthorityKey),
                                             m_authority->caFile());
    }

private slots:
    void initTestCase()
    {
        KXNetInit();
        m_authority.reset(new userstest::TestAuthority(QStringLiteral("Exchange Test CA")));
        m_rogueAuthority.reset(new userstest::TestAuthority(QStringLiteral("Rogue CA")));
        QVERIFY(m_authority->ok() && m_rogueAuthority->ok());
        m_server.reset(new userstest::HttpsExchangeServer(*m_authority));
        m_rogue.reset(new userstest::HttpsExchangeServer(*m_rogueAuthority));
        QVERIFY(m_server->isListening() && m_rogue->isListening());
        m_server->newIds.insert(QStringLiteral("KXOLD0000123"), QStringLiteral("KXNEW00000000456"));
        m_rogue->newIds = m_server->newIds;
        // The relay edition exchanges short identifiers.
        Model_AppConfig::instance().applyBrand(QStringLiteral("Velmora"), QStringLiteral("1.0.0"), false,
                                               true);
    }
    void cleanupTestCase() { KXNetRelease(); }
    void init()
    {
        m_db.reset(new userstest::Database);
        Model_ServiceLocator::appConfig()->completeVersion = true;
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(kWorld, &error), qPrintable(error));
        Widget_UserLogin::loginTimeoutMs() = 60000;
        m_server->answerFor.clear();
        m_server->asked.clear();
        m_rogue->asked.clear();
        useService(m_server->baseUrl());
    }
    void cleanup() { m_db.reset(); }

    void addressLoginFailsThenSucceedsAndIsRemembered()
    {
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"), QStringLiteral("wrong"));
        QCOMPARE(Model_AppConfig::instance().readIntSetting(AppSetting::LastLoginType), 1);
        QCOMPARE(deviceLoginMode(), 1);
        QVERIFY(QTest::qWaitFor([&] { return devTip(&dialog) == textById(305); }, 10000));
        QVERIFY(formChild<QLineEdit>(&dialog, QStringLiteral("m_EdtDevicePwd"))->isEnabled());

        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"),
                    QStringLiteral("s3cret-Pw!"), true);
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
        QCOMPARE(done.at(0).at(0).toInt(), 1);
        QCOMPARE(devicelogin::sessionPassword(), QStringLiteral("s3cret-Pw!"));
        KXDevForCMSLogins list;
        QCOMPARE(list.entries().size(), 1);
        QCOMPARE(list.entries().at(0)->IP, QStringLiteral("10.9.0.20"));
        QCOMPARE(list.entries().at(0)->Password, QStringLiteral("s3cret-Pw!"));
        QVERIFY(list.entries().at(0)->LastLogin);
        // Stored in its reversible cipher form, never as typed.
        QVERIFY(!m_db->fileBytes().contains("s3cret-Pw!"));
        QVERIFY(m_db->fileBytes().contains(encryptPassword(QStringLiteral("s3cret-Pw!")).toLatin1()));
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
        QCOMPARE(list.entries().size(), 1);
        QVERIFY(list.entries().at(0)->Password.isEmpty());
        QVERIFY(!m_db->fileBytes().contains(encryptPassword(QStringLiteral("s3cret-Pw!")).toLatin1()));
    }

    void shortIdentifierIsExchangedOverHttps()
    {
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("KXOLD0000123"), QStringLiteral("admin"),
                    QStringLiteral("Cam-Pw123"));
        QVERIFY(QTest::qWaitFor([&] { return done.count() == 1; }, 15000));
        QCOMPARE(m_server->asked, QStringList{QStringLiteral("KXOLD0000123")});
        QCOMPARE(dialog.backend()->params().p2pType, 2);
        QCOMPARE(dialog.backend()->params().p2pId, QStringLiteral("KXNEW00000000456"));
        KXDevForCMSLogins list;
        QCOMPARE(list.entries().at(0)->newP2PID, QStringLiteral("KXNEW00000000456"));
        QVERIFY(!dialog.exchange()->isRunning());
    }

    void exchangeAnswersThatCanNotBeTrustedStartNoLogin_data()
    {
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
        Widget_UserLogin::loginTimeoutMs() = 2500;
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("KXOLD0000123"), QStringLiteral("admin"),
                    QStringLiteral("Cam-Pw123"));
        QVERIFY(QTest::qWaitFor([&] { return devTip(&dialog) == textById(129); }, 15000));
        QCOMPARE(done.count(), 0);
        QVERIFY(dialog.newP2PID().isEmpty());
        QVERIFY(!dialog.backend()->hasDevice());
        // The rogue service never even saw the request: the handshake failed first.
        QVERIFY(m_rogue->asked.isEmpty());
    }

    void malformedIdentifierIsNotSent()
    {
        Widget_UserLogin::loginTimeoutMs() = 1500;
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        deviceLogin(&dialog, QStringLiteral("KX&uid=99999"), QStringLiteral("admin"), QStringLiteral("x"));
        QVERIFY(!dialog.exchange()->isRunning());
        QVERIFY(QTest::qWaitFor([&] { return devTip(&dialog) == textById(129); }, 10000));
        QVERIFY(m_server->asked.isEmpty());
        QCOMPARE(P2PIdExchange::requestUrl(QStringLiteral("https://h:8443/"), QStringLiteral("AB12")),
                 QStringLiteral("https://h:8443/v1/exchange?uid=AB12"));
        QVERIFY(P2PIdExchange::requestUrl(QStringLiteral("https://h"), QStringLiteral("A B")).isEmpty());
    }

    void closingTheDialogCancelsTheExchange()
    {
        // A service that accepts and never answers.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        useService(QStringLiteral("https://127.0.0.1:%1").arg(silent.serverPort()));
        Widget_UserLogin dialog(nullptr, false);
        dialog.show();
        QSignalSpy done(&dialog, &Widget_UserLogin::doneRequest);
        deviceLogin(&dialog, QStringLiteral("KXOLD0000123"), QStringLiteral("admin"),
                    QStringLiteral("Cam-Pw123"));
        QVERIFY(dialog.exchange()->isRunning());
        QVERIFY(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10000));
        click(formChild<QWidget>(&dialog, QStringLiteral("m_pBtnClose")));
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), -1);
        QVERIFY(!dialog.exchange()->isRunning());
    }

    void forcedPasswordChangeWritesTheFirstUser()
    {
        auto *device = new FakeDevice;
        Widget_UserLogin dialog(nullptr, false, device);
        dialog.show();
        deviceLogin(&dialog, QStringLiteral("10.9.0.20"), QStringLiteral("admin"),
                    QStringLiteral("47194719"));
        QVERIFY(QTest::qWaitFor([&] { return dialog.stack()->currentIndex() == 2; }, 5000));
        QVERIFY(!formChild<QPushButton>(&dialog, QStringLiteral("m_LBtnDeviceLogin"))->isEnabled());
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtNewPwd")), QStringLiteral("New-Pw1"));
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtConPwd")), QStringLiteral("new-pw1"));
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnOK")));
        QCOMPARE(formChild<QLabel>(&dialog, QStringLiteral("m_pLabTip"))->text(), textById(943));
        typeInto(formChild<QLineEdit>(&dialog, QStringLiteral("m_pEdtConPwd")), QStringLiteral("New-Pw1"));
        click(formChild<QPushButton>(&dialog, QStringLiteral("m_pBtnOK")));
        QCOMPARE(device->written.at(0).toObject().value(QStringLiteral("Password")).toString(),
                 QStringLiteral("New-Pw1"));
        QCOMPARE(device->written.at(0).toObject().value(QStringLiteral("Password2")).toString(),
                 QStringLiteral("New-Pw1"));
        QCOMPARE(dialog.stack()->currentIndex(), 1);
        QVERIFY(!device->hasDevice());
    }
};

KX_TEST(TstDeviceLogin)
#include "tst_device_login.moc"
