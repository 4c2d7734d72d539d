/*
 * Drives the HTTP client of a device and checks the JSON answers it emits under the caller's
 * index. Most tests log the lobby recorder in through logIn, wait for webApiReachable so that the
 * login's own request is over, then attach a signal spy and post with an index of their own. The
 * world's journal, emptied before each test, tells how many logins and requests reached the
 * device, while m_web changes the sessions on the server side. The last two tests leave the world
 * out and point an httpObj at a small local TCP server.
 */
#include "app/model_service_locator.h"
#include "challenging_server.h"
#include "device/device_iteminfo.h"
#include "device/device_web_api.h"
#include "kx_test.h"
#include "sim_web_server.h"
#include "users/users_services.h"
#include "world_control.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// The device web API client of a logged-in device of the default world, against the device's web
// server that the client's start-up starts on 127.0.0.1.
class TstDeviceWebApi : public QObject {
    Q_OBJECT
    QObject m_services;
    // Looked up in initTestCase, not owned here. The same server serves the whole class, so a
    // setting changed in one test stays in force for the next unless it is put back.
    kxsimweb::DeviceWebService *m_web = nullptr;
    // One login per test: logIn replaces it and cleanup ends it. It stays null in the tests that
    // build their own item.
    std::unique_ptr<DeviceIteminfo> m_item;

    // Counts the journal entries of one kind for one device, so that entries of the world's other
    // devices do not disturb the totals.
    static int count(const QString &kind, const QString &device = QStringLiteral("nvr-lobby"))
    {
        int n = 0;
        for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(kind))
            n += e.device == device ? 1 : 0;
        return n;
    }
    // The answers of one index that arrived so far.
    static QList<QJsonObject> answersOf(const QSignalSpy &spy, int index)
    {
        // Argument 0 of the signal is the index, argument 1 the answer. The order of arrival is
        // kept, so first() is the earliest answer.
        QList<QJsonObject> list;
        for (const QList<QVariant> &args : spy)
            if (args.at(0).toInt() == index)
                list << args.at(1).toJsonObject();
        return list;
    }
    // Logs the lobby recorder in, directly (login type 0) or through P2P (login type 2).
    bool logIn(int loginType = 0)
    {
        m_item.reset(new DeviceIteminfo(true));
        m_item->ID = 1;
        m_item->Name = "Lobby NVR";
        m_item->Address = "192.168.1.64";
        m_item->Port = 9000;
        m_item->User = "admin";
        m_item->Password = "admin123";
        m_item->LoginType = loginType;
        // Set for both login types; only type 2 is expected to end up with a tunnel port.
        m_item->P2PID = "KX8NVR00000001";
        m_item->login(true);
        // The login completes through the event loop, which qWaitFor keeps running. False means
        // either that the login did not succeed within 20 seconds or that the item has no web API
        // client.
        return QTest::qWaitFor([&] { return m_item->loginState == DeviceIteminfo::Success; }, 20000) &&
               m_item->webApi();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        // The client's start-up starts the world's web servers and points the devices at them.
        usersservices::startWorldWebService(&m_services);
        // The service is looked up after the start-up call that provides it. A failure here ends
        // initTestCase, and Qt Test then runs none of the tests.
        m_web = Model_ServiceLocator::service<kxsimweb::DeviceWebService>();
        QVERIFY(m_web && m_web->isListening());
    }
    void init() { kxsim::WorldControl::instance().clearJournal(); }
    void cleanup()
    {
        // Qt Test calls this after a failed test too, so a QVERIFY that returns early leaves no
        // login behind.
        if (m_item)
            m_item->logout();
        m_item.reset();
    }

    // The login reads the device information (index 0) itself; a later request goes out on the
    // same session, and the logout ends it on the device.
    void logsInKeepsItsSessionAndLogsOut_data()
    {
        QTest::addColumn<int>("loginType");
        QTest::newRow("direct") << 0;
        QTest::newRow("through the P2P tunnel") << 2;
    }
    void logsInKeepsItsSessionAndLogsOut()
    {
        QFETCH(int, loginType);
        QVERIFY(logIn(loginType));
        // The login's own request must be over before the journal is counted below.
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApiReachable; }, 20000));
        QVERIFY(m_item->webApi()->loggedIn());
        // Both sides are booleans: a tunnel port exists exactly when the login type is not 0.
        QCOMPARE(m_item->TunnelPort != 0, loginType != 0);
        QSignalSpy answers(m_item.get(), &DeviceIteminfo::sendHttpObjsig);
        m_item->webApi()->postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 7);
        QVERIFY(QTest::qWaitFor([&] { return !answersOf(answers, 7).isEmpty(); }, 20000));
        const QJsonObject answer = answersOf(answers, 7).first();
        QCOMPARE(answer.value("result").toString(), QString("success"));
        QCOMPARE(answer.value("data").toObject().value("device_name").toString(), QString("Lobby NVR"));
        // The index comes back twice, as the signal's first argument and inside the answer.
        QCOMPARE(answer.value("currentIndex").toInt(), 7);
        // One login served both requests.
        QCOMPARE(count("web login"), 1);
        // Two requests: the one of the login under index 0 and the one posted here under index 7.
        QCOMPARE(count("web api"), 2);
        if (loginType == 0) {
            m_item->logout();
            // The logout travels to the server like any request, so its journal entry shows up
            // later than the call. The item itself lives on, which is why loggedIn can still be
            // asked, and cleanup calls logout on it again.
            QVERIFY(QTest::qWaitFor([&] { return count("web logout") == 1; }, 20000));
            QVERIFY(
                kxsim::WorldControl::instance().journal("web logout").first().detail.value("ended").toBool());
            QVERIFY(!m_item->webApi()->loggedIn());
        }
    }

    // Requests that overlap (here both waiting for the first login) each get their own answer under
    // their own index.
    void overlappingRequestsKeepTheirIndex()
    {
        QVERIFY(logIn());
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApiReachable; }, 20000));
        // With the session ended on the server, both requests need a new login. No event loop runs
        // between the two posts, so no network reply can be handled before both are out.
        m_web->expireSessions("nvr-lobby");
        QSignalSpy answers(m_item.get(), &DeviceIteminfo::sendHttpObjsig);
        m_item->webApi()->postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 1);
        m_item->webApi()->postJson("/API/Unknown/Get", QJsonObject(), 2);
        QVERIFY(QTest::qWaitFor([&] { return answers.size() >= 2; }, 20000));
        // Waiting until nothing is pending gives a surplus answer the chance to arrive before the
        // exact count is checked.
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApi()->pendingCount() == 0; }, 20000));
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answersOf(answers, 1).size(), 1);
        QCOMPARE(answersOf(answers, 1).first().value("result").toString(), QString("success"));
        QCOMPARE(answersOf(answers, 2).size(), 1);
        // An unknown path gives an error where the other request gives a success, so swapped
        // answers would be noticed.
        QCOMPARE(answersOf(answers, 2).first().value("error_code").toString(), QString("not_supported"));
        QCOMPARE(answersOf(answers, 2).first().value("currentIndex").toInt(), 2);
    }

    // The session ends on the server while the client still counts on it. The caller sees a single
    // success; the renewal shows only in the journal, as the second login after the one made by
    // logIn.
    void anExpiredLoginIsRenewedOnceAndTheRequestAnswered()
    {
        QVERIFY(logIn());
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApiReachable; }, 20000));
        QSignalSpy answers(m_item.get(), &DeviceIteminfo::sendHttpObjsig);
        m_web->expireSessions("nvr-lobby");
        m_item->webApi()->postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 3);
        QVERIFY(QTest::qWaitFor([&] { return !answersOf(answers, 3).isEmpty(); }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApi()->pendingCount() == 0; }, 20000));
        QCOMPARE(answersOf(answers, 3).size(), 1);
        QCOMPARE(answersOf(answers, 3).first().value("result").toString(), QString("success"));
        QCOMPARE(count("web login"), 2);
    }

    // A device whose sessions last no time at all: the client renews the login once for the
    // request, then passes the device's answer on instead of logging in forever.
    void aLoginThatExpiresAtOnceEndsAfterOneRenewal()
    {
        QVERIFY(logIn());
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApiReachable; }, 20000));
        QSignalSpy answers(m_item.get(), &DeviceIteminfo::sendHttpObjsig);
        // The lifetime of 0 hits the renewed session, and expireSessions ends the present one. The
        // repeated request therefore finds its session expired again.
        m_web->setSessionLifetimeMs(0);
        m_web->expireSessions("nvr-lobby");
        m_item->webApi()->postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 6);
        // Kept in a variable because a failing QVERIFY would return at once and leave the shared
        // server with a lifetime of 0 for the following tests. The lifetime is set to ten minutes
        // first, then the result is checked.
        const bool answered = QTest::qWaitFor([&] { return !answersOf(answers, 6).isEmpty(); }, 20000);
        m_web->setSessionLifetimeMs(10 * 60 * 1000);
        QVERIFY(answered);
        QCOMPARE(answersOf(answers, 6).first().value("error_code").toString(), QString("expired"));
        // The login of logIn and one renewal; a third would mean that the client renews again
        // after the second expiry.
        QCOMPARE(count("web login"), 2);
    }

    // The token the client holds no longer matches the one on the server. The device's code
    // arrives in error_code, whereas a refused account is reported as a message in error.
    void aWrongTokenEndsWithTheDevicesError()
    {
        QVERIFY(logIn());
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApiReachable; }, 20000));
        QSignalSpy answers(m_item.get(), &DeviceIteminfo::sendHttpObjsig);
        m_web->replaceTokens("nvr-lobby");
        m_item->webApi()->postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 4);
        QVERIFY(QTest::qWaitFor([&] { return !answersOf(answers, 4).isEmpty(); }, 20000));
        const QJsonObject answer = answersOf(answers, 4).first();
        QCOMPARE(answer.value("result").toString(), QString("failed"));
        QCOMPARE(answer.value("error_code").toString(), QString("token_error"));
    }

    // The present session was opened with the right password, so it has to end before the wrong
    // one matters. The refusal shows that the renewal takes the password from the item at that
    // moment, not from the first login.
    void aRefusedAccountEndsWithAnError()
    {
        QVERIFY(logIn());
        QVERIFY(QTest::qWaitFor([&] { return m_item->webApiReachable; }, 20000));
        QSignalSpy answers(m_item.get(), &DeviceIteminfo::sendHttpObjsig);
        m_web->expireSessions("nvr-lobby");
        m_item->Password = "wrong";
        m_item->webApi()->postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 5);
        QVERIFY(QTest::qWaitFor([&] { return !answersOf(answers, 5).isEmpty(); }, 20000));
        QCOMPARE(answersOf(answers, 5).first().value("error").toString(),
                 QString("the device refused the user name or password"));
        QCOMPARE(answersOf(answers, 5).first().value("currentIndex").toInt(), 5);
    }

    // A server that asks for Basic over plain HTTP gets no credentials: the password would cross
    // the network in clear. Digest is answered (once: a second challenge is the account's refusal).
    void onlyDigestIsAnsweredOverPlainHttp_data()
    {
        // The challenge the server sends, whether the client is to repeat the request with
        // credentials, and the message the caller gets.
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("error");
        const QString clear =
            QStringLiteral("the device asks for the password in clear over plain HTTP; it was not sent");
        const QString refused = QStringLiteral("the device refused the user name or password");
        QTest::newRow("Basic") << QByteArray("Basic realm=\"camera\"") << false << clear;
        // Scheme names are case-insensitive in HTTP, and the realm may come without quotes.
        QTest::newRow("Basic, lower case") << QByteArray("basic realm=camera") << false << clear;
        QTest::newRow("Digest") << QByteArray("Digest realm=\"camera\", qop=\"auth\", nonce=\"abc123\"")
                                << true << refused;
        // Basic stands first, yet Digest has to be picked. This challenge also has no qop, the
        // older form of Digest.
        QTest::newRow("Basic and Digest")
            << QByteArray("Basic realm=\"camera\", Digest realm=\"camera\", nonce=\"abc123\"") << true
            << refused;
        // A scheme the client can't answer ends after one request and is reported as a refusal.
        QTest::newRow("unknown scheme") << QByteArray("Bearer realm=\"camera\"") << false << refused;
    }
    void onlyDigestIsAnsweredOverPlainHttp()
    {
        QFETCH(QByteArray, challenge);
        QFETCH(bool, answered);
        QFETCH(QString, error);
        ChallengingServer server(challenge);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        DeviceIteminfo item(false);
        item.Address = "127.0.0.1";
        item.WebPort = server.serverPort();
        item.User = "admin";
        item.Password = "secret-pw";
        httpObj api(nullptr, &item);
        QSignalSpy answers(&api, &httpObj::HttpResp);
        api.postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 11);
        QVERIFY(answers.wait(20000));
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().at(0).toInt(), 11);
        QCOMPARE(answers.first().at(1).toJsonObject().value("error").toString(), error);
        // With Digest: the bare request, then the one with credentials. A third would mean that
        // the second challenge was answered as well.
        QCOMPARE(server.requests.size(), answered ? 2 : 1);
        // Credentials must not go out before a challenge. Header names are case-insensitive, hence
        // toLower; the leading line break ties the match to the start of a header line.
        QVERIFY(!server.requests.first().toLower().contains("\r\nauthorization:"));
        for (const QByteArray &request : qAsConst(server.requests)) {
            QVERIFY(!request.toLower().contains("authorization: basic"));
            QVERIFY(!request.contains("secret-pw"));
            // Basic sends user and password joined by a colon as Base64, so searching for the
            // plain password alone would miss it.
            QVERIFY(!request.contains(QByteArray("admin:secret-pw").toBase64()));
        }
        if (answered)
            QVERIFY(server.requests.last().contains("\r\nAuthorization: Digest username=\"admin\""));
        QCOMPARE(api.pendingCount(), 0);
    }

    // A server that accepts and then sends one byte a second never answers: the request ends with
    // the time-out.
    void aDrippingServerEndsWithTheTimeOut()
    {
        QTcpServer drip;
        QVERIFY(drip.listen(QHostAddress::LocalHost, 0));
        QList<QTcpSocket *> clients;
        connect(&drip, &QTcpServer::newConnection, this, [&] {
            while (QTcpSocket *s = drip.nextPendingConnection())
                clients << s;
        });
        // A well-formed answer, one byte a second.
        const QByteArray slow =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 20\r\n\r\n"
            "{\"result\":\"success\"}";
        // Position in the answer, which is 91 bytes long: 71 of head and 20 of body. At one byte a
        // second it takes about a minute and a half to complete, so the time-out has to come
        // earlier.
        int sent = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            for (QTcpSocket *s : clients)
                if (s->state() == QAbstractSocket::ConnectedState && sent < slow.size())
                    s->write(slow.mid(sent, 1));
            // Stays at 0 until someone connects, so the first client gets the answer from its
            // first byte.
            sent += clients.isEmpty() ? 0 : 1;
        });
        tick.start(1000);
        DeviceIteminfo item(false);
        item.Address = "127.0.0.1";
        item.WebPort = drip.serverPort();
        httpObj api(nullptr, &item);
        QSignalSpy answers(&api, &httpObj::HttpResp);
        QElapsedTimer clock;
        clock.start();
        api.postJson("/API/Login/DeviceInfo/Get", QJsonObject(), 9);
        QVERIFY(answers.wait(httpObj::kRequestTimeoutMs + 30000));
        // An early end would be some other failure, such as a refused connection; one second is
        // allowed for timer inaccuracy. As bytes keep coming, the limit has to cover the whole
        // request and not just the silence between bytes.
        QVERIFY(clock.elapsed() >= httpObj::kRequestTimeoutMs - 1000);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().at(0).toInt(), 9);
        QCOMPARE(answers.first().at(1).toJsonObject().value("timeout").toString(), QString("Timeout"));
        // The time-out counts only if the server did accept the connection.
        QVERIFY(!clients.isEmpty());
        QCOMPARE(api.pendingCount(), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class.
KX_TEST(TstDeviceWebApi)
#include "tst_device_web_api.moc"
