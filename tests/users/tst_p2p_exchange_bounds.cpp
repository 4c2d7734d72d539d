// The identifier exchange against a service that answers too much or too slowly: the exchange
// fails within its bounds and drops the connection.
#include "hostile_exchange_server.h"
#include "users_fixture.h"

#include "users/p2p_id_exchange.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using Mode = userstest::HostileExchangeServer::Mode;
Q_DECLARE_METATYPE(userstest::HostileExchangeServer::Mode)

class TstP2pExchangeBounds : public QObject {
    Q_OBJECT
    std::unique_ptr<userstest::Database> m_db;
    std::unique_ptr<userstest::TestAuthority> m_authority;

private slots:
    void initTestCase()
    {
        m_authority.reset(new userstest::TestAuthority(QStringLiteral("Exchange Test CA")));
        QVERIFY(m_authority->ok());
    }
    void init() { m_db.reset(new userstest::Database); }
    void cleanup() { m_db.reset(); }

    void misbehavingServiceFailsInBounds_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("deadlineMs");
        // An endless answer stops at the size cap long before the deadline.
        QTest::newRow("endless answer") << Mode::Endless << 60000;
        QTest::newRow("declared huge answer") << Mode::DeclaredHuge << 60000;
        // One byte every 200 ms never lets the silence limit fire; the whole deadline does.
        QTest::newRow("trickled answer") << Mode::Trickle << 2000;
    }
    void misbehavingServiceFailsInBounds()
    {
        QFETCH(Mode, mode);
        QFETCH(int, deadlineMs);
        userstest::HostileExchangeServer server(*m_authority, mode);
        QVERIFY(server.isListening());
        Model_AppConfig::settings().setValue(QLatin1String(P2PIdExchange::kServiceKey), server.baseUrl());
        Model_AppConfig::settings().setValue(QLatin1String(P2PIdExchange::kAuthorityKey),
                                             m_authority->caFile());

        P2PIdExchange exchange;
        exchange.setDeadlineMs(deadlineMs);
        QSignalSpy failed(&exchange, &P2PIdExchange::failed);
        QSignalSpy exchanged(&exchange, &P2PIdExchange::exchanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("P2P identifier exchange: .*"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(exchange.start(QStringLiteral("KXOLD0000123")));
        QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 45000));
        QVERIFY(exchanged.isEmpty());
        QCOMPARE(failed.first().at(0).toString(), QString("KXOLD0000123"));
        QVERIFY(!exchange.isRunning());
        if (mode == Mode::Trickle) {
            QVERIFY2(failed.first().at(1).toString().contains("in time"),
                     qPrintable(failed.first().at(1).toString()));
            QVERIFY(server.sentBytes < 400);
        } else {
            QVERIFY2(failed.first().at(1).toString().contains("larger than"),
                     qPrintable(failed.first().at(1).toString()));
            // Whatever the kernel and the encryption layer buffered, far less than the server offers.
            QVERIFY2(server.sentBytes < 8 * 1024 * 1024, qPrintable(QString::number(server.sentBytes)));
        }
        // The connection is dropped, not left to run on.
        QVERIFY(QTest::qWaitFor([&] { return server.clientClosed; }, 20000));
        QVERIFY(clock.elapsed() < 40000);
    }
};

KX_TEST(TstP2pExchangeBounds)
#include "tst_p2p_exchange_bounds.moc"
