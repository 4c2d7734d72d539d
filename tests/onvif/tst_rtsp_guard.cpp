#include "kx_test.h"
#include "hostile_servers.h"

#include "onvif_rtsp.h"
#include "rtsp_guard.h"

#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace hostiletest;

namespace rtspguardtest {

QByteArray lineOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return QByteArray();
}

int cseqOf(const QByteArray &request)
{
    return lineOf(request, "CSeq").toInt();
}

// Takes whole requests (heads only) off the front of the buffer.
QList<QByteArray> takeRequests(QByteArray *buffer)
{
    QList<QByteArray> requests;
    for (;;) {
        if (buffer->startsWith('$')) {
            if (buffer->size() < 4)
                break;
            const int length = 4 + ((uchar(buffer->at(2)) << 8) | uchar(buffer->at(3)));
            if (buffer->size() < length)
                break;
            buffer->remove(0, length);
            continue;
        }
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            break;
        requests << buffer->left(end + 4);
        buffer->remove(0, end + 4);
    }
    return requests;
}

QByteArray reply(int cseq, const QByteArray &extra, const QByteArray &body = QByteArray())
{
    return "RTSP/1.0 200 OK\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + extra +
           (body.isEmpty() ? QByteArray() : "Content-Length: " + QByteArray::number(body.size()) + "\r\n") +
           "\r\n" + body;
}

}  // namespace rtspguardtest

using namespace rtspguardtest;

// The guard between libavformat and a camera: RTP and RTCP over UDP do not pass it, so the camera's
// answers name the camera's own address as the source of each UDP transport, and the reader's
// packets (receiver reports, the packets that open a firewall's way back) go to the camera.
class TstRtspGuard : public QObject {
    Q_OBJECT
private slots:
    // What the camera answers to SETUP, and what reaches libavformat through the guard.
    void udpTransportsNameTheCamera_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("answered");
        QTest::addColumn<QByteArray>("passed");
        QTest::newRow("UDP without a source")
            << QByteArray("Transport")
            << QByteArray("RTP/AVP;unicast;client_port=5000-5001;server_port=6000-6001")
            << QByteArray("RTP/AVP;unicast;client_port=5000-5001;server_port=6000-6001;source=127.0.0.1");
        QTest::newRow("UDP naming another source")
            << QByteArray("Transport")
            << QByteArray("RTP/AVP/UDP;unicast;source=192.0.2.7;client_port=5000-5001;server_port=6000-6001")
            << QByteArray("RTP/AVP/UDP;unicast;client_port=5000-5001;server_port=6000-6001;source=127.0.0.1");
        QTest::newRow("header in lower case, two transports")
            << QByteArray("transport")
            << QByteArray("RTP/AVP;unicast;server_port=6000-6001,RTP/AVP/TCP;unicast;interleaved=0-1")
            << QByteArray(
                   "RTP/AVP;unicast;server_port=6000-6001;source=127.0.0.1,RTP/AVP/"
                   "TCP;unicast;interleaved=0-1");
        QTest::newRow("interleaved in the connection")
            << QByteArray("Transport") << QByteArray("RTP/AVP/TCP;unicast;interleaved=0-1")
            << QByteArray("RTP/AVP/TCP;unicast;interleaved=0-1");
        QTest::newRow("multicast to its group")
            << QByteArray("Transport")
            << QByteArray("RTP/AVP;multicast;destination=232.1.1.1;port=5000-5001;ttl=1")
            << QByteArray("RTP/AVP;multicast;destination=232.1.1.1;port=5000-5001;ttl=1");
    }
    void udpTransportsNameTheCamera()
    {
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, answered);
        QFETCH(QByteArray, passed);
        ScriptedServer camera([&](QTcpSocket *s, QByteArray *buffer) {
            for (const QByteArray &request : takeRequests(buffer))
                s->write(reply(cseqOf(request), header + ": " + answered + "\r\nSession: 1234\r\n"));
        });
        kxonvif::RtspGuard guard;
        QString error;
        QVERIFY2(guard.start(QStringLiteral("127.0.0.1"), camera.port(), 5000, &error), qPrintable(error));
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(guard.port()));
        QVERIFY(client.waitForConnected(10000));
        client.write(
            "SETUP rtsp://127.0.0.1/stream/track1 RTSP/1.0\r\nCSeq: 3\r\n"
            "Transport: RTP/AVP;unicast;client_port=5000-5001\r\n\r\n");
        QByteArray answer;
        QVERIFY(QTest::qWaitFor(
            [&] {
                answer += client.readAll();
                return answer.contains("\r\n\r\n");
            },
            10000));
        QCOMPARE(lineOf(answer, "Transport"), passed);
        QCOMPARE(lineOf(answer, "Session"), QByteArray("1234"));
        QVERIFY(answer.endsWith("\r\n\r\n"));
        QVERIFY(guard.refusal().isEmpty());
    }

    // The reader opening a stream over UDP through the guard: the packets it sends to open the way
    // back reach the camera's own RTP and RTCP ports, from the ports it asked the stream on.
    void readerPacketsReachTheCamera()
    {
        // libavformat sends RTCP to the port after the RTP port.
        QUdpSocket rtp;
        QUdpSocket rtcp;
        bool bound = false;
        for (int attempt = 0; attempt < 50 && !bound; ++attempt) {
            rtp.close();
            if (rtp.bind(QHostAddress(QHostAddress::LocalHost), 0) && rtp.localPort() < 65535)
                bound = rtcp.bind(QHostAddress(QHostAddress::LocalHost), quint16(rtp.localPort() + 1));
        }
        QVERIFY(bound);
        const QByteArray serverPorts =
            QByteArray::number(rtp.localPort()) + '-' + QByteArray::number(rtcp.localPort());
        QByteArray clientPorts;
        QList<QByteArray> methods;
        ScriptedServer camera([&](QTcpSocket *s, QByteArray *buffer) {
            for (const QByteArray &request : takeRequests(buffer)) {
                const QByteArray method = request.left(request.indexOf(' '));
                const int cseq = cseqOf(request);
                methods << method;
                if (method == "DESCRIBE") {
                    s->write(reply(cseq, "Content-Type: application/sdp\r\n",
                                   "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=cam\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n"
                                   "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                                   "a=fmtp:96 packetization-mode=1\r\na=control:track1\r\n"));
                } else if (method == "SETUP") {
                    const QByteArray transport = lineOf(request, "Transport");
                    if (transport.contains("/TCP")) {
                        s->write("RTSP/1.0 461 Unsupported transport\r\nCSeq: " + QByteArray::number(cseq) +
                                 "\r\n\r\n");
                        continue;
                    }
                    const int at = transport.indexOf("client_port=");
                    clientPorts = transport.mid(at + 12).split(';').value(0);
                    s->write(reply(cseq, "Transport: RTP/AVP;unicast;client_port=" + clientPorts +
                                             ";server_port=" + serverPorts + "\r\nSession: 1234\r\n"));
                } else {
                    s->write(
                        reply(cseq, "Session: 1234\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n"));
                }
            }
        });
        std::atomic<bool> cancel{false};
        std::atomic<int> opened{-1};
        QString error;
        std::thread reader([&] {
            kxonvif::RtspSource source;
            source.url = QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(camera.port());
            source.udp = true;
            kxonvif::RtspReader r(&cancel);
            opened = r.open(source, 8000, &error) ? 1 : 0;
            // Held open until the test has seen the packets.
            while (!cancel.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        QList<QNetworkDatagram> toRtp;
        QList<QNetworkDatagram> toRtcp;
        const bool arrived = QTest::qWaitFor(
            [&] {
                while (rtp.hasPendingDatagrams())
                    toRtp << rtp.receiveDatagram();
                while (rtcp.hasPendingDatagrams())
                    toRtcp << rtcp.receiveDatagram();
                return opened.load() >= 0 && !toRtp.isEmpty() && !toRtcp.isEmpty();
            },
            20000);
        cancel = true;
        reader.join();
        QVERIFY2(opened.load() == 1, qPrintable(error));
        QVERIFY2(arrived, qPrintable(methods.join(' ')));
        QVERIFY(methods.contains("PLAY"));
        const QList<QByteArray> ports = clientPorts.split('-');
        QCOMPARE(toRtp.first().senderPort(), ports.value(0).toInt());
        QCOMPARE(toRtcp.first().senderPort(), ports.value(1).toInt());
    }
};

KX_TEST(TstRtspGuard)
#include "tst_rtsp_guard.moc"
