/*
 * Checks how RTSP traffic between a client and a camera is changed on its way, by playing the
 * camera with a scripted server on the loopback address and comparing what arrives at either end.
 * One test speaks raw RTSP to an RtspGuard; the others open streams with RtspReader or RtspStream
 * and then look at the requests, credentials, packets or status codes that resulted. The camera is
 * served from the test thread's event loop, so a blocking open runs on a thread of its own while
 * the test waits with qWaitFor. What the reader thread writes, such as the error text, is read
 * only after that thread is joined.
 */
#include "kx_test.h"
#include "hostile_servers.h"

#include "onvif_rtsp.h"
#include "rtsp_description.h"
#include "rtsp_guard.h"

#include <QTcpSocket>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

using namespace hostiletest;

namespace rtspguardtest {

// Finds a header's value whatever the case of its name, taking the first match. The split is at
// '\n' alone, so each line keeps its '\r' until trimmed() drops it: "CSeq: 3\r" gives "3". A
// missing header and one without a value both give an empty result.
QByteArray lineOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return QByteArray();
}

// A request without a CSeq, or with one that is not a number, gives 0, since toInt() returns 0 for
// text it cannot convert.
int cseqOf(const QByteArray &request)
{
    return lineOf(request, "CSeq").toInt();
}

// Takes whole requests (heads only) off the front of the buffer.
QList<QByteArray> takeRequests(QByteArray *buffer)
{
    QList<QByteArray> requests;
    for (;;) {
        // A '$' opens an interleaved packet: one byte of channel, then a big-endian length of two
        // bytes, then the data. With length bytes 0x01 0x2C the packet takes 4 + 300 = 304 bytes.
        // It has to be skipped by its length, because its binary data would otherwise be searched
        // for the end of a request.
        if (buffer->startsWith('$')) {
            // An incomplete packet or head stays in the buffer, so that a later call can finish it
            // when more bytes have come.
            if (buffer->size() < 4)
                break;
            const int length = 4 + ((uchar(buffer->at(2)) << 8) | uchar(buffer->at(3)));
            if (buffer->size() < length)
                break;
            buffer->remove(0, length);
            continue;
        }
        // Only the head is removed. A request with a body would leave that body at the front, to
        // be read as the start of the next head, so the requests served here must have none.
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            break;
        requests << buffer->left(end + 4);
        buffer->remove(0, end + 4);
    }
    return requests;
}

// The extra text must be whole header lines, each with its own "\r\n", because the blank line that
// ends the head follows directly. Content-Length is written only when there is a body.
QByteArray reply(int cseq, const QByteArray &extra, const QByteArray &body = QByteArray())
{
    return "RTSP/1.0 200 OK\r\nCSeq: " + QByteArray::number(cseq) + "\r\n" + extra +
           (body.isEmpty() ? QByteArray() : "Content-Length: " + QByteArray::number(body.size()) + "\r\n") +
           "\r\n" + body;
}

// One H.264 video track is enough for an open: the reader has a single SETUP to make, for the
// track named by the control line.
const QByteArray kDescription =
    "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=cam\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\n"
    "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
    "a=fmtp:96 packetization-mode=1\r\na=control:track1\r\n";

// The values a camera's Digest challenge carries, as the camera means them (unquoted).
struct DigestValues {
    QByteArray realm = "cam";
    QByteArray nonce = "n0nce";
    // Empty means that the challenge carries no opaque. The answer must then carry none either, or
    // an empty one, since a missing parameter also reads as empty in the comparison.
    QByteArray opaque;
};

// A camera on 127.0.0.1 that asks every request for the account with the challenge line it is
// given, takes only Digest credentials made for the very address the request names with the
// challenge's own values, and serves a stream over TCP. It keeps what it was asked.
class AccountCamera {
public:
    // The handler captures this object, so a camera must stay where it was built and outlive the
    // serving. The challenge is copied into the handler, while the values are kept as a member for
    // answer() to compare with.
    explicit AccountCamera(const QByteArray &challenge, const DigestValues &values = DigestValues())
        : m_values(values), m_server([this, challenge](QTcpSocket *s, QByteArray *buffer) {
              for (const QByteArray &request : takeRequests(buffer))
                  answer(s, request, challenge);
          })
    {
    }
    int port() const { return m_server.port(); }
    // The closing slash matters for the prefix checks: without it an address on port 5540 would
    // also pass as one on port 554.
    QByteArray ownAddress() const { return "rtsp://127.0.0.1:" + QByteArray::number(port()) + '/'; }
    // Holds the refused requests as well as the accepted ones, in order of arrival.
    QList<QByteArray> requestLines;
    // Only requests that carried an Authorization header add an entry, so an empty list means that
    // no credentials were sent.
    QList<QByteArray> authorizations;
    // Counts the requests whose Digest credentials matched; one answered with 401 does not count.
    int accepted = 0;

private:
    void answer(QTcpSocket *s, const QByteArray &request, const QByteArray &challenge)
    {
        const QByteArray line = request.left(request.indexOf("\r\n"));
        requestLines << line;
        const QList<QByteArray> words = line.split(' ');
        const QByteArray method = words.value(0);
        const QByteArray uri = words.value(1);
        const int cseq = cseqOf(request);
        const QByteArray authorization = lineOf(request, "Authorization");
        if (!authorization.isEmpty())
            authorizations << authorization;
        QByteArray scheme;
        QMap<QByteArray, QByteArray> p;
        const DigestValues &v = m_values;
        // The response is computed again from the method and address as they arrived here.
        // Credentials made for another address, the guard's for example, therefore fail even with
        // the right password: both the uri parameter and the hash must agree with the request
        // line. The nc, cnonce and qop are taken from the client's answer, because the client
        // chooses them.
        const bool digest = kxsoap::parseAuthParams(authorization, &scheme, &p) && scheme == "digest" &&
                            p.value("uri") == uri && p.value("realm") == v.realm &&
                            p.value("nonce") == v.nonce && p.value("opaque") == v.opaque &&
                            p.value("response") == kxsoap::digestResponse("MD5", "admin", v.realm, "secret",
                                                                          method, uri, v.nonce, p.value("nc"),
                                                                          p.value("cnonce"), p.value("qop"));
        // Each request is judged by itself, without any memory of the connection, so PLAY needs
        // valid credentials just as DESCRIBE does. The nonce stays the same throughout, and a
        // client may go on using it.
        if (!digest) {
            s->write("RTSP/1.0 401 Unauthorized\r\nCSeq: " + QByteArray::number(cseq) +
                     "\r\nWWW-Authenticate: " + challenge + "\r\n\r\n");
            return;
        }
        ++accepted;
        if (method == "DESCRIBE")
            s->write(reply(cseq, "Content-Type: application/sdp\r\n", kDescription));
        else if (method == "SETUP")
            s->write(reply(cseq, "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 77\r\n"));
        else
            s->write(reply(cseq, "Session: 77\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n"));
    }

    // Declared before the server so that it is built first and destroyed last: the server's
    // handler reads these values.
    DigestValues m_values;
    ScriptedServer m_server;
};

// Opens the camera's stream with its account "admin"/"secret"; false with the reason when it does
// not open.
bool openAccountStream(const AccountCamera &camera, QString *error)
{
    // The reader keeps a pointer to this flag, so the flag has to live until the thread is joined.
    std::atomic<bool> cancel{false};
    // Three states: -1 while the open runs, 0 when it failed, 1 when it succeeded. Waiting for a
    // value of 0 or more thus ends on either outcome.
    std::atomic<int> opened{-1};
    std::thread reader([&] {
        kxonvif::RtspSource source;
        source.url = QStringLiteral("rtsp://127.0.0.1:%1/live/main").arg(camera.port());
        source.user = QStringLiteral("admin");
        source.password = QStringLiteral("secret");
        kxonvif::RtspReader r(&cancel);
        opened = r.open(source, 8000, error) ? 1 : 0;
    });
    // The wait runs the event loop that serves the camera. Joining the thread straight away would
    // leave the reader's requests unanswered until its own limit of 8 seconds. The 30 seconds here
    // are a wider bound, for an open that does not keep that limit.
    const bool ended = QTest::qWaitFor([&] { return opened.load() >= 0; }, 30000);
    // Set before the join, so that an open still running is told to give up and the join can
    // return.
    cancel = true;
    reader.join();
    // The reader thread may write the same string, so it is replaced only after the join.
    if (!ended)
        *error = QStringLiteral("the open did not end");
    return ended && opened.load() == 1;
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
        // The name is a column of its own because header names have no fixed case; the row in
        // lower case checks that the guard finds the header all the same.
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
        // Commas separate alternative transports, and each is judged by itself. The UDP one gains
        // a source before its comma, while the TCP one after it stays as it was.
        QTest::newRow("header in lower case, two transports")
            << QByteArray("transport")
            << QByteArray("RTP/AVP;unicast;server_port=6000-6001,RTP/AVP/TCP;unicast;interleaved=0-1")
            << QByteArray(
                   "RTP/AVP;unicast;server_port=6000-6001;source=127.0.0.1,RTP/AVP/"
                   "TCP;unicast;interleaved=0-1");
        QTest::newRow("interleaved in the connection")
            << QByteArray("Transport") << QByteArray("RTP/AVP/TCP;unicast;interleaved=0-1")
            << QByteArray("RTP/AVP/TCP;unicast;interleaved=0-1");
        // Multicast is UDP too, but its packets go to the group address, so this transport has to
        // pass unchanged.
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
        // The answer depends on the row alone, not on the transport the client asked for, so the
        // same SETUP below serves for all rows.
        ScriptedServer camera([&](QTcpSocket *s, QByteArray *buffer) {
            for (const QByteArray &request : takeRequests(buffer))
                s->write(reply(cseqOf(request), header + ": " + answered + "\r\nSession: 1234\r\n"));
        });
        kxonvif::RtspGuard guard;
        QString error;
        QVERIFY2(guard.start(QStringLiteral("127.0.0.1"), camera.port(), 5000, &error), qPrintable(error));
        QTcpSocket client;
        // The client connects to the guard's port, not to the camera's; the guard makes the
        // connection to the camera given to start().
        client.connectToHost(QHostAddress::LocalHost, quint16(guard.port()));
        QVERIFY(client.waitForConnected(10000));
        client.write(
            "SETUP rtsp://127.0.0.1/stream/track1 RTSP/1.0\r\nCSeq: 3\r\n"
            "Transport: RTP/AVP;unicast;client_port=5000-5001\r\n\r\n");
        QByteArray answer;
        // The answer can arrive in several pieces, so it is gathered until the blank line that
        // ends the head.
        QVERIFY(QTest::qWaitFor(
            [&] {
                answer += client.readAll();
                return answer.contains("\r\n\r\n");
            },
            10000));
        // lineOf() ignores case, so this lookup also works for the row whose header is in lower
        // case.
        QCOMPARE(lineOf(answer, "Transport"), passed);
        // The rest of the head must survive the change to the Transport line: without its session
        // a client could not go on to PLAY.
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
        // Stands for the camera's RTCP port, which has to be exactly one above its RTP port.
        QUdpSocket rtcp;
        bool bound = false;
        // The system picks a free RTP port, but the one after it may be taken, so the pair is
        // tried again up to 50 times. Port 65535 is passed over because adding 1 to it would wrap
        // to 0 in 16 bits, which asks for any free port.
        for (int attempt = 0; attempt < 50 && !bound; ++attempt) {
            // A socket that is already bound cannot be bound again, so the port of the previous
            // attempt is given up first.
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
                    // Interleaved transport is refused, so the stream can open only over UDP and
                    // the packets have to use the two sockets above.
                    if (transport.contains("/TCP")) {
                        s->write("RTSP/1.0 461 Unsupported transport\r\nCSeq: " + QByteArray::number(cseq) +
                                 "\r\n\r\n");
                        continue;
                    }
                    // The 12 is the length of "client_port=". From
                    // "RTP/AVP;unicast;client_port=5000-5001" this leaves "5000-5001", which is
                    // echoed in the answer and compared with the senders' ports at the end.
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
            // The result is stored after open() has returned, while the reader object still
            // exists; the loop below keeps that object, and with it the stream, alive.
            opened = r.open(source, 8000, &error) ? 1 : 0;
            // Held open until the test has seen the packets.
            while (!cancel.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        });
        QList<QNetworkDatagram> toRtp;
        QList<QNetworkDatagram> toRtcp;
        // Serves the camera and empties both sockets in the same wait. All three conditions are
        // needed, because the packets and the end of the open can come in any order.
        const bool arrived = QTest::qWaitFor(
            [&] {
                while (rtp.hasPendingDatagrams())
                    toRtp << rtp.receiveDatagram();
                while (rtcp.hasPendingDatagrams())
                    toRtcp << rtcp.receiveDatagram();
                return opened.load() >= 0 && !toRtp.isEmpty() && !toRtcp.isEmpty();
            },
            20000);
        // Releases the thread from its holding loop; without it the join would never return.
        cancel = true;
        reader.join();
        // The open is checked before the packets, so that a failed open shows the reader's own
        // reason and not just a list of methods.
        QVERIFY2(opened.load() == 1, qPrintable(error));
        QVERIFY2(arrived, qPrintable(methods.join(' ')));
        QVERIFY(methods.contains("PLAY"));
        const QList<QByteArray> ports = clientPorts.split('-');
        // The first packet on each socket must come from the port announced for it, RTP from the
        // first and RTCP from the second. Packets sent from some other socket would reach the
        // camera but fail here.
        QCOMPARE(toRtp.first().senderPort(), ports.value(0).toInt());
        QCOMPARE(toRtcp.first().senderPort(), ports.value(1).toInt());
    }

    // A camera asking for the account: the reader answers Digest wherever it is offered (also beside
    // Basic in one challenge line, of which libavformat would take Basic), every request reaches the
    // camera with the camera's own address (not the guard's) and Digest credentials made for it,
    // and no Basic credentials ever leave.
    void accountCameraOpens_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<bool>("opens");
        const QByteArray digest = "Digest realm=\"cam\", nonce=\"n0nce\", qop=\"auth\"";
        QTest::newRow("Digest alone") << digest << true;
        QTest::newRow("Basic and Digest in one line") << "Basic realm=\"cam\", " + digest << true;
        QTest::newRow("Digest and Basic in one line") << digest + ", Basic realm=\"cam\"" << true;
        // Without qop the client sends no nc or cnonce, and the response is the older, shorter
        // hash. The camera reads the missing parameters as empty and computes the same form.
        QTest::newRow("Digest without qop beside Basic")
            << QByteArray("Basic realm=\"cam\", Digest realm=\"cam\", nonce=\"n0nce\"") << true;
        QTest::newRow("Basic alone") << QByteArray("Basic realm=\"cam\"") << false;
    }
    void accountCameraOpens()
    {
        QFETCH(QByteArray, challenge);
        QFETCH(bool, opens);
        AccountCamera camera(challenge);
        QString error;
        // Failing is the right result for the Basic row, so the outcome is compared with the
        // column, and the error is looked at only afterwards.
        QCOMPARE(openAccountStream(camera, &error), opens);
        for (const QByteArray &line : camera.requestLines)
            QVERIFY2(line.split(' ').value(1).startsWith(camera.ownAddress()), line.constData());
        // Checks every header that arrived, so that one Basic answer among Digest ones would be
        // found.
        for (const QByteArray &authorization : camera.authorizations)
            QVERIFY2(authorization.toLower().startsWith("digest "), authorization.constData());
        if (opens) {
            QVERIFY(camera.requestLines.size() > 3);  // the description's look, then the reader's
            QVERIFY(camera.requestLines.last().startsWith("PLAY "));
        } else {
            // The exact text is compared, so that an open that failed for another reason, such as
            // running out of time, does not pass as a refusal.
            QCOMPARE(error, kxonvif::rtspClearPasswordRefusal());
            QCOMPARE(camera.accepted, 0);
        }
    }

    // A camera whose challenge values hold quotes and backslashes, escaped as HTTP quoted strings:
    // every request reaches it with Digest credentials made from its own values, so it opens.
    void quotedChallengeValuesAreTheCamerasOwn_data()
    {
        // The columns hold the plain values. The escapes in them belong to C++ only; the quoting
        // for the header is added when the challenge is built.
        QTest::addColumn<QByteArray>("realm");
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<QByteArray>("opaque");
        QTest::addColumn<QByteArray>("otherScheme");
        QTest::newRow("quote in the realm")
            << QByteArray("Front \"gate\"") << QByteArray("n0nce") << QByteArray() << QByteArray();
        QTest::newRow("backslash in the realm")
            << QByteArray("site\\cam") << QByteArray("n0nce") << QByteArray() << QByteArray();
        QTest::newRow("quote and backslash in the nonce and opaque")
            << QByteArray("cam") << QByteArray("a\"b\\c") << QByteArray("o\"p\\q") << QByteArray();
        // The Basic part is escaped by hand and ends in a comma and a space, so that the Digest
        // part can follow directly. Its realm also holds escaped quotes, which a parser has to
        // step over correctly to find where Digest begins.
        QTest::newRow("quote in the realm, beside Basic")
            << QByteArray("Front \"gate\"") << QByteArray("n0nce") << QByteArray()
            << QByteArray("Basic realm=\"Front \\\"gate\\\"\", ");
    }
    void quotedChallengeValuesAreTheCamerasOwn()
    {
        QFETCH(QByteArray, realm);
        QFETCH(QByteArray, nonce);
        QFETCH(QByteArray, opaque);
        QFETCH(QByteArray, otherScheme);
        DigestValues values;
        values.realm = realm;
        values.nonce = nonce;
        values.opaque = opaque;
        // The realm Front "gate" goes out as "Front \"gate\"", while the camera compares and
        // hashes with the plain value. An answer made from the escaped text, or escaped twice,
        // gives another realm or response and is refused.
        QByteArray challenge = otherScheme + "Digest realm=" + kxsoap::quotedString(realm) +
                               ", nonce=" + kxsoap::quotedString(nonce) + ", qop=\"auth\"";
        // The parameter is left out for an empty value, to match what DigestValues means by it.
        if (!opaque.isEmpty())
            challenge += ", opaque=" + kxsoap::quotedString(opaque);
        AccountCamera camera(challenge, values);
        QString error;
        QVERIFY2(openAccountStream(camera, &error), qPrintable(error));
        QVERIFY(camera.requestLines.last().startsWith("PLAY "));
        for (const QByteArray &line : camera.requestLines)
            QVERIFY2(line.split(' ').value(1).startsWith(camera.ownAddress()), line.constData());
    }

    // A live stream of a camera whose RTSP asks for Basic only: nothing is sent, and the stream says
    // why (once; it is not opened again).
    void basicOnlyStreamSaysWhy()
    {
        AccountCamera camera("Basic realm=\"cam\"");
        // The callback can run on another thread than the test, so the codes are shared under a
        // mutex.
        struct Statuses {
            std::mutex mutex;
            QList<int> codes;
        } statuses;
        // Value initialization sets the members not assigned here to zero.
        KXOnvifPreviewParam param{};
        param.userPointer = &statuses;
        // The lambda captures nothing, so that it can serve as a plain function pointer; the list
        // reaches it through userPointer.
        param.statusCallback = [](int32_t code, void *user) {
            auto *s = static_cast<Statuses *>(user);
            std::lock_guard<std::mutex> lock(s->mutex);
            s->codes << code;
        };
        kxonvif::RtspSource source;
        source.url = QStringLiteral("rtsp://127.0.0.1:%1/live/main").arg(camera.port());
        source.user = QStringLiteral("admin");
        source.password = QStringLiteral("secret");
        auto stream = std::make_shared<kxonvif::RtspStream>(source, param);
        stream->start();
        // Returns a copy made under the lock, so that the checks can search it while further codes
        // arrive.
        const auto codes = [&] {
            std::lock_guard<std::mutex> lock(statuses.mutex);
            return statuses.codes;
        };
        QVERIFY(
            QTest::qWaitFor([&] { return codes().contains(KXONVIF_STREAM_CLEAR_PASSWORD_REFUSED); }, 30000));
        // Counts request lines, not connections, so a retry on the same connection would be
        // noticed too.
        const int connections = camera.requestLines.size();
        // Not asked again: the camera sees no further request while the stream would have retried.
        QTest::qWait(1500);
        // Stopped before the final checks, so that they look at the stream's whole run.
        stream->stop();
        QCOMPARE(camera.requestLines.size(), connections);
        QCOMPARE(codes().count(KXONVIF_STREAM_CLEAR_PASSWORD_REFUSED), 1);
        // The refusal must come in place of the general open failure, not beside it, so that a
        // receiver of the codes can tell the two apart.
        QVERIFY(!codes().contains(KXNET_STREAM_OPEN_FAILED));
        QVERIFY(camera.authorizations.isEmpty());
    }
};

KX_TEST(TstRtspGuard)
#include "tst_rtsp_guard.moc"
