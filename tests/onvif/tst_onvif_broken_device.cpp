/*
 * Logs in to a local server that sends the same useless bytes to whatever it receives, once per
 * data row. The test waits for the first status of any kind, then requires that no login success
 * was reported and that stopping the connection still returns 1. Server and test share a thread,
 * so the wait must keep the event loop running.
 */
#include "kx_test.h"
#include "onvif_world.h"

#include "http_message.h"
#include "soap_xml.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace onviftest;

// A device whose answers are garbage: the login fails cleanly and the session stays stoppable.
class TstOnvifBrokenDevice : public QObject {
    Q_OBJECT
private slots:
    void garbageAnswersFailLogin_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not http") << QByteArray("hello\r\n\r\n");
        // The length is right: "<a/>x" is 5 bytes. What is wrong is the body, with text after the
        // root element.
        QTest::newRow("not soap") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n<a/>x");
        // Four bytes of body arrive before the connection closes, far fewer than announced.
        QTest::newRow("lying length")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\n<a/>");
        // Sound HTTP and SOAP around a clock answer that holds no date or time.
        const QByteArray clock = kxsoap::envelope(
            "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>X</tt:DateTimeType>"
            "</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>");
        QTest::newRow("bad clock") << kxsoap::httpResponse(200, "application/soap+xml", clock);
    }
    void garbageAnswersFailLogin()
    {
        QFETCH(QByteArray, answer);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s, answer] {
                    s->readAll();
                    // Sent on the first bytes received, without waiting for a whole request; the
                    // disconnect lets pending output go out first.
                    s->write(answer);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", server.serverPort(), "pw");
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(log.mutex);
                return !log.statuses.isEmpty();
            },
            15000));
        QCOMPARE(log.count(KXNET_STATUS_LOGIN_SUCCESS), 0);
        QCOMPARE(KXOnvifConnectionStop(&h), 1);
    }
};

KX_TEST(TstOnvifBrokenDevice)
#include "tst_onvif_broken_device.moc"
