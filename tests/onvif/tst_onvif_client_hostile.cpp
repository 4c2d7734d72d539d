#include "kx_test.h"
#include "hostile_servers.h"
#include "onvif_world.h"

#include "onvif_http.h"
#include "onvif_session.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace hostiletest;
using namespace onviftest;

namespace clienthostiletest {

// A camera of the tests: the calls made before the account is known answer freely; the others ask
// for HTTP Digest, offered after Basic as some cameras list them. What clients did is counted.
struct FakeCamera {
    int profiles = 2;
    int bootingAnswers = 0;   // first answers that are a web server's 404 page
    QString mediaAddress;     // the media service's address it names (empty: its own)
    QString snapshotAddress;  // the snapshot address it names
    int ownPort = 0;
    bool offersDigest = true;  // false: Basic alone, as some cameras (and impostors) ask

    int challenges = 0;
    int authorizationsSeen = 0;
    int basicSeen = 0;
    QStringList operations;
    QByteArray realm = "cam";
    QByteArray nonce = "c0ffee" + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    quint32 lastCount = 0;

    bool digestOk(const kxsoap::HttpMessage &r)
    {
        QByteArray scheme;
        QMap<QByteArray, QByteArray> p;
        const QByteArray auth = r.header("authorization");
        if (!auth.isEmpty())
            ++authorizationsSeen;
        if (auth.startsWith("Basic"))
            ++basicSeen;
        if (!kxsoap::parseAuthParams(auth, &scheme, &p) || scheme != "digest" || p.value("nonce") != nonce ||
            p.value("realm") != realm || p.value("username") != "admin")
            return false;
        const quint32 count = p.value("nc").toUInt(nullptr, 16);
        const QByteArray expected =
            kxsoap::digestResponse("MD5", "admin", realm, "pw", r.method, p.value("uri"), nonce,
                                   p.value("nc"), p.value("cnonce"), "auth");
        if (expected != p.value("response") || count <= lastCount)
            return false;
        lastCount = count;
        return true;
    }

    QByteArray answer(const kxsoap::HttpMessage &r)
    {
        if (bootingAnswers > 0) {
            --bootingAnswers;
            return kxsoap::httpResponse(404, "text/html", "<html><body>Starting...</body></html>");
        }
        const QString op = operationOf(r);
        operations << op;
        const bool free =
            op == QLatin1String("GetSystemDateAndTime") || op == QLatin1String("GetCapabilities");
        if (!free && !digestOk(r)) {
            ++challenges;
            // Written by hand as HTTP quotes a string: a quote or backslash inside takes a backslash.
            auto quoted = [](QByteArray text) {
                return '"' + text.replace('\\', "\\\\").replace('"', "\\\"") + '"';
            };
            QList<QPair<QByteArray, QByteArray>> offered{
                {"WWW-Authenticate", "Basic realm=" + quoted(realm)}};
            if (offersDigest)
                offered.append({"WWW-Authenticate",
                                "Digest realm=" + quoted(realm) + ", qop=\"auth\", nonce=" + quoted(nonce)});
            return kxsoap::httpResponse(401, "text/plain", "no", offered);
        }
        const QString own = QStringLiteral("http://127.0.0.1:%1").arg(ownPort);
        if (op == QLatin1String("GetSystemDateAndTime")) {
            const QDateTime t = QDateTime::currentDateTimeUtc();
            return soapAnswer(
                QStringLiteral(
                    "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>NTP"
                    "</tt:DateTimeType><tt:DaylightSavings>false</tt:DaylightSavings><tt:UTCDateTime>"
                    "<tt:Time><tt:Hour>%1</tt:Hour><tt:Minute>%2</tt:Minute><tt:Second>%3</tt:Second>"
                    "</tt:Time><tt:Date><tt:Year>%4</tt:Year><tt:Month>%5</tt:Month><tt:Day>%6</tt:Day>"
                    "</tt:Date></tt:UTCDateTime></tds:SystemDateAndTime>"
                    "</tds:GetSystemDateAndTimeResponse>")
                    .arg(t.time().hour())
                    .arg(t.time().minute())
                    .arg(t.time().second())
                    .arg(t.date().year())
                    .arg(t.date().month())
                    .arg(t.date().day()));
        }
        if (op == QLatin1String("GetCapabilities"))
            return soapAnswer(
                QStringLiteral("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Device><tt:XAddr>"
                               "%1/onvif/device_service</tt:XAddr></tt:Device><tt:Media><tt:XAddr>"
                               "%2</tt:XAddr></tt:Media></tds:Capabilities>"
                               "</tds:GetCapabilitiesResponse>")
                    .arg(own, mediaAddress.isEmpty() ? own + QStringLiteral("/onvif/media") : mediaAddress));
        if (op == QLatin1String("GetDeviceInformation"))
            return soapAnswer(
                "<tds:GetDeviceInformationResponse><tds:Manufacturer>M</tds:Manufacturer><tds:Model>X</"
                "tds:Model>"
                "<tds:FirmwareVersion>1</tds:FirmwareVersion><tds:SerialNumber>S</tds:SerialNumber>"
                "</tds:GetDeviceInformationResponse>");
        if (op == QLatin1String("GetProfiles")) {
            QString xml = QStringLiteral("<trt:GetProfilesResponse>");
            for (int i = 0; i < profiles; ++i)
                xml +=
                    QStringLiteral(
                        "<trt:Profiles token=\"p%1\"><tt:Name>p%1</tt:Name><tt:VideoSourceConfiguration "
                        "token=\"vsc%2\"><tt:SourceToken>vs%2</tt:SourceToken></tt:VideoSourceConfiguration>"
                        "<tt:VideoEncoderConfiguration token=\"ve%1\"><tt:Encoding>H264</tt:Encoding>"
                        "<tt:Resolution><tt:Width>640</tt:Width><tt:Height>480</tt:Height></tt:Resolution>"
                        "</tt:VideoEncoderConfiguration></trt:Profiles>")
                        .arg(i)
                        .arg(i / 2);
            return soapAnswer(xml + QStringLiteral("</trt:GetProfilesResponse>"));
        }
        if (op == QLatin1String("GetSnapshotUri"))
            return soapAnswer(QStringLiteral("<trt:GetSnapshotUriResponse><trt:MediaUri><tt:Uri>%1</tt:Uri>"
                                             "</trt:MediaUri></trt:GetSnapshotUriResponse>")
                                  .arg(snapshotAddress));
        return kxsoap::httpResponse(500, "application/soap+xml",
                                    kxsoap::faultEnvelope("s:Receiver", "ter:ActionNotSupported", "no"));
    }

    ScriptedServer::Handler handler()
    {
        return [this](QTcpSocket *s, QByteArray *buffer) {
            kxsoap::HttpMessage r;
            if (takeRequest(buffer, &r)) {
                s->write(answer(r));
                s->disconnectFromHost();
            }
        };
    }
};

}  // namespace clienthostiletest

using namespace clienthostiletest;

// Our ONVIF client against cameras written here: how it authenticates, what it accepts, which
// addresses it uses, and that nothing a camera does keeps it busy.
class TstOnvifClientHostile : public QObject {
    Q_OBJECT
private slots:
    void init() { kxonvif::forgetDigestNonces(); }

    // Digest is answered, Basic never sent although offered first, and the nonce kept: one
    // challenge for the whole login.
    void digestPreferredAndNonceKept()
    {
        FakeCamera cam;
        ScriptedServer server(cam.handler());
        cam.ownPort = server.port();
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", server.port(), "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0; }, 15000));
        KXOnvifConnectionStop(&h);
        QCOMPARE(cam.basicSeen, 0);
        QVERIFY(cam.operations.contains("GetProfiles"));
        QCOMPARE(cam.challenges, 1);
    }

    // A realm or nonce may hold any text a quoted string can carry: the credentials quote them back,
    // so the camera reads its own realm and nonce and the response made of them.
    void digestAnswersWhateverItsRealmHolds_data()
    {
        QTest::addColumn<QByteArray>("realm");
        QTest::addColumn<QByteArray>("nonce");
        QTest::newRow("plain") << QByteArray("cam") << QByteArray("c0ffee");
        QTest::newRow("quotes in the realm") << QByteArray("Gate \"north\"") << QByteArray("c0ffee");
        QTest::newRow("a backslash in the realm") << QByteArray("site\\gate") << QByteArray("c0ffee");
        QTest::newRow("both, and in the nonce") << QByteArray("a\\\"b\"") << QByteArray("n\"1\\");
    }

    void digestAnswersWhateverItsRealmHolds()
    {
        QFETCH(QByteArray, realm);
        QFETCH(QByteArray, nonce);
        FakeCamera cam;
        cam.realm = realm;
        cam.nonce = nonce + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
        ScriptedServer server(cam.handler());
        cam.ownPort = server.port();
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", server.port(), "pw");
        const bool loggedIn = QTest::qWaitFor(
            [&] {
                return log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0 ||
                       log.count(KXNET_STATUS_PASSWORD_ERROR) > 0;
            },
            15000);
        KXOnvifConnectionStop(&h);
        QVERIFY(loggedIn);
        QCOMPARE(log.count(KXNET_STATUS_PASSWORD_ERROR), 0);
        QCOMPARE(log.count(KXNET_STATUS_LOGIN_SUCCESS), 1);
        QVERIFY(cam.operations.contains("GetProfiles"));
        QCOMPARE(cam.challenges, 1);
    }

    // A camera offering Basic alone gets nothing: over plain HTTP the password would be readable by
    // whoever answers on its address. The login ends with that reason (not as a wrong password) and
    // no request ever carried the account.
    void basicOnlyIsRefused()
    {
        FakeCamera cam;
        cam.offersDigest = false;
        ScriptedServer server(cam.handler());
        cam.ownPort = server.port();
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", server.port(), "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXONVIF_STATUS_CLEAR_PASSWORD_REFUSED) > 0; }, 15000));
        KXOnvifConnectionStop(&h);
        QCOMPARE(log.count(KXNET_STATUS_LOGIN_SUCCESS), 0);
        QCOMPARE(log.count(KXNET_STATUS_PASSWORD_ERROR), 0);
        QCOMPARE(cam.basicSeen, 0);
        QCOMPARE(cam.authorizationsSeen, 0);
        QVERIFY(!cam.operations.contains("GetProfiles"));
    }

    // Digest is answered whatever is offered beside it; a wrong password is told as such.
    void basicOnlyAndWrongPassword()
    {
        QVERIFY(kxonvif::authorizationFor({"Basic realm=\"x\""}, "GET", "/", "admin", "pw").isEmpty());
        QVERIFY(kxonvif::authorizationFor({"Basic realm=\"x\", Digest realm=\"x\", nonce=\"n\""}, "GET", "/",
                                          "a", "pw")
                    .startsWith("Digest "));
        QVERIFY(kxonvif::authorizationFor({"Negotiate abc"}, "GET", "/", "a", "pw").isEmpty());
        FakeCamera cam;
        ScriptedServer server(cam.handler());
        cam.ownPort = server.port();
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", server.port(), "wrong");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_PASSWORD_ERROR) > 0; }, 15000));
        KXOnvifConnectionStop(&h);
        QCOMPARE(log.count(KXNET_STATUS_LOGIN_SUCCESS), 0);
        QCOMPARE(cam.basicSeen, 0);
    }

    // Recorders and encoders list many profiles: all are taken.
    void manyProfiles()
    {
        FakeCamera cam;
        cam.profiles = 40;
        ScriptedServer server(cam.handler());
        cam.ownPort = server.port();
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", server.port(), "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0; }, 15000));
        const auto session = kxonvif::netSessionOf(h);
        QVERIFY(session);
        QCOMPARE(session->profiles().size(), 40);
        QCOMPARE(kxonvif::NetSession::channelsOf(session->profiles()).size(), 20);
        KXOnvifConnectionStop(&h);
    }

    // The media service and the snapshot at the addresses the camera names; a named address that
    // does not answer is reached at the camera's own address instead.
    void namedAddressesAreUsed_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::newRow("named address answers") << true;
        QTest::newRow("named address unreachable") << false;
    }
    void namedAddressesAreUsed()
    {
        QFETCH(bool, reachable);
        FakeCamera cam;
        FakeCamera mediaService;  // a server of its own, with its own nonces
        mediaService.nonce = "beef" + cam.nonce;
        ScriptedServer device(cam.handler());
        ScriptedServer media(mediaService.handler());
        int closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        cam.ownPort = device.port();
        cam.mediaAddress =
            QStringLiteral("http://127.0.0.1:%1/media/v1").arg(reachable ? media.port() : closedPort);
        QByteArray snapshotRequest;
        ScriptedServer snapshots([&](QTcpSocket *s, QByteArray *buffer) {
            kxsoap::HttpMessage r;
            if (takeRequest(buffer, &r)) {
                snapshotRequest = r.method + ' ' + r.target;
                s->write(kxsoap::httpResponse(200, "image/jpeg", QByteArray("\xFF\xD8\xFF\xE0jpeg", 8)));
                s->disconnectFromHost();
            }
        });
        cam.snapshotAddress = QStringLiteral("http://127.0.0.1:%1/pictures/now.jpg").arg(snapshots.port());
        mediaService.snapshotAddress = cam.snapshotAddress;
        mediaService.ownPort = cam.ownPort;
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", device.port(), "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0; }, 15000));
        QCOMPARE(mediaService.operations.contains("GetProfiles"), reachable);
        QCOMPARE(cam.operations.contains("GetProfiles"), !reachable);

        QTemporaryDir dir;
        KXOnvifCaptureParam c;
        std::memset(&c, 0, sizeof c);
        const QString path = dir.path() + QStringLiteral("/shot.jpg");
        qstrncpy(c.fileName, path.toUtf8().constData(), sizeof c.fileName);
        QVERIFY(KXOnvifAsyncCapture(h, &c) != 0);
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(path); }, 15000));
        KXOnvifConnectionStop(&h);
        QCOMPARE(snapshotRequest, QByteArray("GET /pictures/now.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\xFF\xD8\xFF\xE0jpeg", 8));
    }

    // A camera still starting answers with a web page: the session waits for it and logs in.
    void notSoapWhileStartingThenLogsIn()
    {
        FakeCamera cam;
        cam.bootingAnswers = 3;
        ScriptedServer server(cam.handler());
        cam.ownPort = server.port();
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", server.port(), "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0; }, 20000));
        KXOnvifConnectionStop(&h);
        QCOMPARE(log.count(KXNET_STATUS_CLOSE_BY_DEVICE), 1);  // told once while it was starting
        QCOMPARE(cam.bootingAnswers, 0);
    }

    // A snapshot whose camera never answers: the capture call returns at once, and so does the
    // stop of the connection that cancels it.
    void captureIsAsynchronousAndStopsPromptly()
    {
        FakeCamera cam;
        ScriptedServer device(cam.handler());
        ScriptedServer silent([](QTcpSocket *, QByteArray *) {});
        cam.ownPort = device.port();
        cam.snapshotAddress = QStringLiteral("http://127.0.0.1:%1/snap.jpg").arg(silent.port());
        ConnectionLog log;
        KXOnvifHandle h = connectTo(&log, "127.0.0.1", device.port(), "pw");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0; }, 15000));
        QTemporaryDir dir;
        KXOnvifCaptureParam c;
        std::memset(&c, 0, sizeof c);
        qstrncpy(c.fileName, (dir.path() + QStringLiteral("/s.jpg")).toUtf8().constData(), sizeof c.fileName);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(KXOnvifAsyncCapture(h, &c) != 0);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(QTest::qWaitFor([&] { return silent.connections > 0; }, 10000));
        clock.restart();
        QCOMPARE(KXOnvifConnectionStop(&h), 1);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/s.jpg")));
    }
};

KX_TEST(TstOnvifClientHostile)
#include "tst_onvif_client_hostile.moc"
