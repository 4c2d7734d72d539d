/*
 * Checks kxWebServer, which sends JPEG pictures to one client as a multipart stream, and
 * kxWebPictureFeed, which supplies it from a logged-in device. The tests with a feed share one
 * login and read through curl; most others connect a QTcpSocket and hand the server pictures made
 * by jpeg. A client has to bring the server's token in its path, and request returns true once
 * startStream was emitted and the server has its client. sendHead and sendPicture have an effect
 * only after that. Server and sockets work from the same event loop, so the waits have to keep it
 * running.
 */
#include "device/device_iteminfo.h"
#include "kx_test.h"
#include "remoteconfig/kx_web_server.h"
#include "world_control.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

// The local picture server streams a live channel of the default world's recorder as JPEG parts to
// a client that brings the page's token; curl reads the stream as a browser would.
class TstPictureServer : public QObject {
    Q_OBJECT
    std::unique_ptr<DeviceIteminfo> m_item;

    // Runs curl on the GUI thread's loop (the server answers from it) and returns its output.
    static QByteArray curl(const QStringList &args, int *exitCode = nullptr)
    {
        // When curl can't be started the output is empty and exitCode keeps the caller's value.
        QProcess p;
        p.start(QStringLiteral("curl"), args);
        if (!p.waitForStarted(10000))
            return QByteArray();
        (void)QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 30000);
        // A curl that is still running after 30 seconds is killed, and the wait lets it end before
        // the QProcess is destroyed.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        if (exitCode)
            *exitCode = p.exitCode();
        // Standard output only. A stream cut by --max-time makes curl exit with an error although
        // the output is good, so the stream test judges the output and not the code.
        return p.readAllStandardOutput();
    }

    // A JPEG picture of the given size.
    static QByteArray jpeg(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        // One plain colour will do, since the tests compare sizes and not contents.
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }
    // Connects a client and sends the request line; true when the server asked for the stream.
    static bool request(kxWebServer &server, QTcpSocket &client, const QString &path)
    {
        // The spy must exist before the request goes out. It is new on each call, so a stream
        // started by an earlier client does not count.
        QSignalSpy started(&server, &kxWebServer::startStream);
        client.connectToHost(QHostAddress::LocalHost, quint16(server.listenPort()));
        // This blocks the loop the server lives on, yet it succeeds: the system completes the
        // connection for a listening socket before the server accepts it.
        if (!client.waitForConnected(10000))
            return false;
        client.write(QStringLiteral("GET %1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n").arg(path).toLatin1());
        // write only queues the bytes; this wait sends them and lets the server read them.
        return QTest::qWaitFor([&] { return !started.isEmpty() && server.hasClient(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase leaves out the whole class, not only the tests that run curl.
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            QSKIP("curl is not installed");
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadFile(
                     kxtest::sourceDir() + QStringLiteral("/resources/world/default_world.json"), &error),
                 qPrintable(error));
        m_item.reset(new DeviceIteminfo(true));
        m_item->ID = 1;
        m_item->Address = "192.168.1.64";
        m_item->Port = 9000;
        m_item->User = "admin";
        m_item->Password = "admin123";
        m_item->login(true);
        QVERIFY(QTest::qWaitFor([&] { return m_item->loginState == DeviceIteminfo::Success; }, 20000));
    }
    void cleanupTestCase()
    {
        // Still null when initTestCase ended before creating it.
        if (m_item)
            m_item->logout();
        m_item.reset();
    }

    void streamsJpegPartsOfTheLiveChannel()
    {
        kxWebServer server;
        // The feed ties the server to the device: it has to exist before curl connects, or nothing
        // would supply pictures.
        kxWebPictureFeed feed(&server, m_item.get());
        QVERIFY(server.listenPort() > 0);
        const QString url =
            QStringLiteral("http://127.0.0.1:%1%2").arg(server.listenPort()).arg(server.streamPath(0, 1));
        // The stream has no end of its own, so the six seconds stop it. With -i the response head
        // is part of the output, and -s keeps the progress display away.
        const QByteArray out = curl({"-s", "-i", "--max-time", "6", url});
        const int headEnd = out.indexOf("\r\n\r\n");
        QVERIFY2(headEnd > 0, out.left(200).constData());
        const QByteArray head = out.left(headEnd);
        QVERIFY(head.startsWith("HTTP/1.1 200 OK"));
        QVERIFY(head.contains("Content-Type: multipart/x-mixed-replace; boundary=ThisRandomString"));
        // Without this header a browser does not let scripts of other origins read the pictures.
        QVERIFY(!head.contains("Access-Control-Allow-Origin"));
        // Every part: its head, exactly Content-Length JPEG bytes, then CR LF.
        int pos = headEnd + 4;
        int parts = 0;
        // Ends right before the number, so the text from there to the blank line is the length of
        // the part.
        const QByteArray partHead = "--ThisRandomString\r\nContent-Type: image/jpeg\r\nContent-Length: ";
        while (pos < out.size()) {
            // A part head cut short by the time limit does not match either and ends the loop.
            if (!out.mid(pos).startsWith(partHead))
                break;
            pos += partHead.size();
            const int eol = out.indexOf("\r\n\r\n", pos);
            QVERIFY(eol > pos);
            // Text that is no number gives 0, and the check for the JPEG start below then fails.
            const int length = out.mid(pos, eol - pos).toInt();
            pos = eol + 4;
            // The 2 stands for the CR LF behind the picture. A part of 5000 bytes starting at 1000
            // needs an output of at least 6002 bytes.
            if (pos + length + 2 > out.size())
                break;  // the last part, cut by the time limit
            const QByteArray jpeg = out.mid(pos, length);
            // FF D8 is the marker that starts every JPEG file.
            QVERIFY(jpeg.startsWith("\xFF\xD8"));
            QCOMPARE(out.mid(pos + length, 2), QByteArray("\r\n"));
            QImage image;
            // Decoding shows that the length was right as well: the bytes form a whole picture.
            QVERIFY(image.loadFromData(jpeg, "JPEG"));
            QVERIFY(image.width() <= 300 && image.height() <= 250);
            pos += length + 2;
            ++parts;
        }
        // Several parts within the six seconds show a running stream and not a single still
        // picture.
        QVERIFY2(parts >= 3, qPrintable(QString::number(parts)));
        // Known to the server only from the request, so these are the limits that streamPath wrote
        // into the path.
        QCOMPARE(server.maxWidth(), 300);
        QCOMPARE(server.maxHeight(), 250);
    }

    void refusesARequestWithoutThePagesToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("none") << QString();
        // Has the form of a token but is not the one of this server.
        QTest::newRow("another") << QStringLiteral("token=00112233445566778899aabbccddeeff");
    }
    void refusesARequestWithoutThePagesToken()
    {
        QFETCH(QString, token);
        kxWebServer server;
        kxWebPictureFeed feed(&server, m_item.get());
        const QString path = QStringLiteral("/action?ch=0,streamType=1,w=300,h=250,t=1,%1,end").arg(token);
        int code = -1;
        // The body is thrown away and -w prints the status code, so the output is the bare number.
        const QByteArray status =
            curl({"-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "5",
                  QStringLiteral("http://127.0.0.1:%1%2").arg(server.listenPort()).arg(path)},
                 &code);
        QCOMPARE(status, QByteArray("403"));
        // Still 0, so the refused request did not make the feed open a stream.
        QCOMPARE(feed.session(), quint64(0));
    }
    // The limit the request names; a 0 keeps the previous limit of that dimension; a picture as
    // large as the limit is sent as it is, one pixel more in either dimension is scaled to it.
    void scalesPicturesToTheRequestedLimit_data()
    {
        // The size fields of the request, the limit the server holds after it, the picture handed
        // in and the picture sent.
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<QSize>("limit");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("as large as the limit")
            << "w=300,h=250" << QSize(300, 250) << QSize(300, 250) << QSize(300, 250);
        // The result is 300x250 and not 300x249: the picture is stretched to the limit without
        // keeping its proportions.
        QTest::newRow("one wider") << "w=300,h=250" << QSize(300, 250) << QSize(301, 250) << QSize(300, 250);
        QTest::newRow("one taller") << "w=300,h=250" << QSize(300, 250) << QSize(300, 251) << QSize(300, 250);
        QTest::newRow("smaller") << "w=300,h=250" << QSize(300, 250) << QSize(160, 90) << QSize(160, 90);
        // The width of 352 here and the height of 288 in the next row are the limits a new server
        // starts with. The 640x480 picture is scaled to the kept width and the requested height,
        // 352x200.
        QTest::newRow("0 keeps the width")
            << "w=0,h=200" << QSize(352, 200) << QSize(640, 480) << QSize(352, 200);
        QTest::newRow("0 keeps the height")
            << "w=200,h=0" << QSize(200, 288) << QSize(640, 480) << QSize(200, 288);
    }
    void scalesPicturesToTheRequestedLimit()
    {
        QFETCH(QString, sizes);
        QFETCH(QSize, limit);
        QFETCH(QSize, picture);
        QFETCH(QSize, sent);
        // A new server for each row, so a 0 falls back to the starting limit and not to one left
        // by the row before.
        kxWebServer server;
        QTcpSocket client;
        QVERIFY(request(
            server, client,
            QStringLiteral("/action?ch=0,streamType=2,%1,t=1,token=%2,end").arg(sizes, server.token())));
        QCOMPARE(QSize(server.maxWidth(), server.maxHeight()), limit);
        const QByteArray bytes = jpeg(picture.width(), picture.height());
        // sendHead is not needed here, because the test looks at the picture the server kept and
        // not at the bytes the client got.
        server.sendPicture(bytes.constData(), unsigned(bytes.size()));
        QCOMPARE(server.lastPicture.size(), sent);
    }

    // Fields are read by position: the second is the stream type whatever its name.
    void readsTheFieldsByPosition()
    {
        kxWebServer server;
        QSignalSpy started(&server, &kxWebServer::startStream);
        QTcpSocket client;
        QVERIFY(request(
            server, client,
            QStringLiteral("/action?w=3,ch=1,h=320,streamType=240,t=5,token=%1,end").arg(server.token())));
        // The names in the path are shuffled on purpose. The values 3, 1, 320 and 240 are taken in
        // that order as channel, stream type, width and height, although the first is called w and
        // the fourth streamType.
        QCOMPARE(started.first().at(0).toInt(), 3);
        QCOMPARE(started.first().at(1).toInt(), 1);
        QCOMPARE(QSize(server.maxWidth(), server.maxHeight()), QSize(320, 240));
    }

    // The page's stream type names the device stream the pictures come from.
    void streamTypesNameTheDevicesStreams_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stream");
        QTest::newRow("0") << 0 << "main stream";
        QTest::newRow("1") << 1 << "sub stream";
        QTest::newRow("2") << 2 << "mobile stream";
        // Types outside 0 to 2, negative ones included, fall back to the sub stream.
        QTest::newRow("3") << 3 << "sub stream";
        QTest::newRow("-1") << -1 << "sub stream";
    }
    void streamTypesNameTheDevicesStreams()
    {
        QFETCH(int, type);
        QFETCH(QString, stream);
        // Called on the class, so neither a server nor a login takes part.
        QCOMPARE(kxWebPictureFeed::streamName(type), stream);
    }

    // A second browser connection replaces the first, which is closed and gets no further parts;
    // without a client nothing is sent and nothing is kept.
    void theNewestClientWins()
    {
        kxWebServer server;
        const QByteArray bytes = jpeg(64, 48);
        // No client yet: both calls must return without effect, and lastPicture stays null.
        server.sendHead();
        server.sendPicture(bytes.constData(), unsigned(bytes.size()));
        QVERIFY(server.lastPicture.isNull());
        const QString path =
            QStringLiteral("/action?ch=0,streamType=1,w=300,h=250,t=1,token=%1,end").arg(server.token());
        QTcpSocket first;
        QVERIFY(request(server, first, path));
        QTcpSocket second;
        QVERIFY(request(server, second, path));
        // The server closes the first connection; the client's socket learns of it only while the
        // event loop runs.
        QVERIFY(QTest::qWaitFor([&] { return first.state() == QAbstractSocket::UnconnectedState; }, 10000));
        server.sendHead();
        server.sendPicture(bytes.constData(), unsigned(bytes.size()));
        QVERIFY(QTest::qWaitFor([&] { return second.bytesAvailable() > 0; }, 10000));
        // The new client gets a response head of its own, without which the parts would be no
        // valid answer.
        QVERIFY(second.readAll().startsWith("HTTP/1.1 200 OK"));
        // Nothing was read from this socket, so any byte sent to it would still be waiting here.
        QCOMPARE(first.bytesAvailable(), qint64(0));
    }

    // A connection that has not shown the page's token (not yet, or not at all) leaves the page's
    // stream as it is: its client keeps getting parts and the feed is not stopped.
    void aConnectionWithoutTheTokenLeavesTheStream_data()
    {
        // The bytes the second connection sends, and whether the server is to answer them with a
        // refusal.
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing sent yet") << QByteArray() << false;
        QTest::newRow("no token") << QByteArray(
                                         "GET /action?ch=0,streamType=1,w=300,h=250,t=1,end HTTP/1.1\r\n\r\n")
                                  << true;
        // Asks for channel 1 while the page watches channel 0, so accepting it would also emit
        // startStream a second time.
        QTest::newRow("another token")
            << QByteArray(
                   "GET /action?ch=1,streamType=1,w=300,h=250,t=1,token=00112233445566778899aabbccddeeff,"
                   "end HTTP/1.1\r\n\r\n")
            << true;
    }
    void aConnectionWithoutTheTokenLeavesTheStream()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, refused);
        kxWebServer server;
        // Both spies are in place before the page connects, so the count of started streams
        // includes the page's own.
        QSignalSpy gone(&server, &kxWebServer::clientGone);
        QSignalSpy started(&server, &kxWebServer::startStream);
        const QString path =
            QStringLiteral("/action?ch=0,streamType=1,w=300,h=250,t=1,token=%1,end").arg(server.token());
        QTcpSocket page;
        QVERIFY(request(server, page, path));
        // There is no feed in this test, so the test sends the head itself.
        server.sendHead();
        QVERIFY(QTest::qWaitFor([&] { return page.bytesAvailable() > 0; }, 10000));
        // Reading everything empties the buffer; what arrives later can only come from the picture
        // sent below.
        QVERIFY(page.readAll().startsWith("HTTP/1.1 200 OK"));

        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, quint16(server.listenPort()));
        QVERIFY(other.waitForConnected(10000));
        if (!sent.isEmpty())
            other.write(sent);
        // Either way the server must have dealt with the second connection before the picture goes
        // out. A refused one is over when it is closed; a silent one stays open, so the number of
        // sockets tells that it was taken in.
        if (refused) {
            QVERIFY(
                QTest::qWaitFor([&] { return other.state() == QAbstractSocket::UnconnectedState; }, 10000));
            QVERIFY(other.readAll().startsWith("HTTP/1.1 403"));
        } else {
            // The server has taken the connection in when it is one of the server's sockets.
            QVERIFY(QTest::qWaitFor([&] { return server.findChildren<QTcpSocket *>().size() >= 2; }, 10000));
        }
        const QByteArray bytes = jpeg(64, 48);
        server.sendPicture(bytes.constData(), unsigned(bytes.size()));
        QVERIFY(QTest::qWaitFor([&] { return page.bytesAvailable() > 0; }, 10000));
        // The data starts with a part and not with another response head, so the page's stream
        // went on where it was.
        QVERIFY(page.readAll().startsWith("--ThisRandomString\r\nContent-Type: image/jpeg"));
        QCOMPARE(page.state(), QAbstractSocket::ConnectedState);
        // No client was lost, and the one start is the page's.
        QCOMPARE(gone.count(), 0);
        QCOMPARE(started.count(), 1);
        QVERIFY(server.hasClient());
    }

    // The server listens on the loopback interface only.
    void listensOnLoopbackOnly()
    {
        kxWebServer server;
        QVERIFY(server.listenPort() > 0);
        QCOMPARE(server.streamUrl(0, 1).host(), QString("127.0.0.1"));
        QTcpSocket probe;
        bool other = false;
        // Tries the server's port on each IPv4 address of this machine that is not a loopback one.
        for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
            if (a.isLoopback() || a.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            other = true;
            probe.connectToHost(a, quint16(server.listenPort()));
            // A refused connection and one without any reply within 3 seconds both count as not
            // listening.
            QVERIFY(!probe.waitForConnected(3000));
            // Resets the socket so that it can be used for the next address.
            probe.abort();
        }
        // Without another address the loop has tried nothing, so the test reports a skip and not a
        // pass.
        if (!other)
            QSKIP("this machine has no address but the loopback one");
    }
};

KX_TEST(TstPictureServer)
#include "tst_picture_server.moc"
