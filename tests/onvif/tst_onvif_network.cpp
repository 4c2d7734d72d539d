/*
 * Drives the client library against simulated cameras running in this same process. Each test
 * starts with a fresh login to "cam", recorded in m_log, and ends with that connection stopped and
 * the camera online. Results are checked from two sides: what the library returned or called back,
 * collected by ConnectionLog, Found and Viewer, and what the camera side wrote in the WorldControl
 * journal. Waits go through qWaitFor because the test thread's event loop also serves sockets,
 * those of TransportRefusingProxy among them.
 */
#include "kx_test.h"
#include "window_pixels.h"
#include "shown_picture.h"
#include "onvif_world.h"

#include "kxonvif_net.h"
#include "kxplay.h"
#include "onvif_http.h"
#include "onvif_rtsp.h"
#include "onvif_servers.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <atomic>
#include <thread>

using namespace onviftest;
using kxsim::WorldControl;

namespace onvifnettest {

// Collects the answers of one device search. Callbacks and test thread share the fields, so both
// sides take the mutex.
struct Found {
    std::mutex mutex;
    QVector<KXNetFoundDevice> devices;
    bool ended = false;
    static int32_t onDevice(const KXNetFoundDevice *d, void *ctx)
    {
        auto *self = static_cast<Found *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        // A null device marks the end of the search; the test waits for `ended` instead of
        // guessing how long answers may take.
        if (d)
            self->devices.append(*d);
        else
            self->ended = true;
        return 1;
    }
};

// Frames of a preview, handed to a player as the device layer does.
struct Viewer {
    // Read by onFrame without a lock, so it has to be set before the preview starts and stay valid
    // until the preview has stopped. Left null, frames are just counted.
    KXPlayHandle player = nullptr;
    std::atomic<int> frames{0};
    std::mutex mutex;
    QVector<int> statuses;
    static void onFrame(const void *data, int32_t length, void *ctx)
    {
        auto *self = static_cast<Viewer *>(ctx);
        ++self->frames;
        if (self->player)
            KXPlayInputNetFrame(self->player, data, length);
    }
    static void onStatus(int32_t code, void *ctx)
    {
        auto *self = static_cast<Viewer *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->statuses.append(code);
    }
    int count(int code)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(statuses.count(code));
    }
};

// The preview keeps `v` as its user pointer, so the viewer must live until the preview is stopped.
// autoConnect is set for every preview made here; offlineCameraComesBack needs it to see frames
// resume under the same preview.
KXOnvifPreviewParam previewParam(Viewer *v, int channel = 0)
{
    KXOnvifPreviewParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = channel;
    p.autoConnect = 1;
    p.frameCallback = &Viewer::onFrame;
    p.statusCallback = &Viewer::onStatus;
    p.userPointer = v;
    return p;
}

// An RTSP proxy in front of a simulated camera that refuses one transport in SETUP, as cameras
// behind some firewalls or with some settings do; the transports it let through are listed.
class TransportRefusingProxy : public QObject {
public:
    explicit TransportRefusingProxy(int upstreamPort) : m_upstreamPort(upstreamPort)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                relay(client);
        });
    }
    int port() const { return m_server.serverPort(); }
    bool refuseTcp = true;  // else UDP is refused
    QStringList accepted;   // "tcp" / "udp", in order
    QStringList refused;

private:
    // Pairs the client with its own upstream connection. Camera answers pass through unparsed; the
    // client's bytes are cut into messages so that a SETUP can be held back and answered here.
    void relay(QTcpSocket *client)
    {
        // A child of the client socket, so deleting the client also deletes the upstream side.
        auto *up = new QTcpSocket(client);
        up->connectToHost(QHostAddress::LocalHost, quint16(m_upstreamPort));
        auto *buffer = new QByteArray;
        // The buffer lives as long as the client socket, since the readyRead handler keeps using
        // it between reads.
        connect(client, &QObject::destroyed, this, [buffer] { delete buffer; });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // When the camera side closes, the client is disconnected too, which in turn triggers the
        // deletion above.
        connect(up, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(up, &QTcpSocket::readyRead, client, [up, client] { client->write(up->readAll()); });
        connect(client, &QTcpSocket::readyRead, client, [this, client, up, buffer] {
            buffer->append(client->readAll());
            // One read may bring several messages or part of one. Whole ones are handled in turn;
            // an incomplete rest stays in the buffer for the next read.
            for (;;) {
                if (buffer->startsWith('$')) {  // the client's interleaved packets pass
                    if (buffer->size() < 4)
                        return;
                    // An interleaved packet is '$', a channel byte, a two-byte big-endian length
                    // and the payload. Length bytes 0x01 0x02 give 4 + 258 = 262 bytes in total.
                    // The uchar casts keep bytes from 0x80 up from turning negative.
                    const int len = 4 + ((uchar(buffer->at(2)) << 8) | uchar(buffer->at(3)));
                    if (buffer->size() < len)
                        return;
                    up->write(buffer->left(len));
                    buffer->remove(0, len);
                    continue;
                }
                // A request ends at its blank line, so the proxy relies on the client sending
                // requests without a body.
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray request = buffer->left(end + 4);
                buffer->remove(0, end + 4);
                if (request.startsWith("SETUP ")) {
                    // RTP over UDP is named RTP/AVP or RTP/AVP/UDP, so this longer text is found
                    // just in requests for TCP.
                    const bool tcp = request.contains("RTP/AVP/TCP");
                    const QString kind = tcp ? QStringLiteral("tcp") : QStringLiteral("udp");
                    // Equal means refused. With refuseTcp true, a TCP request (true == true) is
                    // refused and a UDP one (false == true) passes; with refuseTcp false it is the
                    // other way round.
                    if (tcp == refuseTcp) {
                        refused << kind;
                        QByteArray cseq;
                        // The answer must carry the request's CSeq for the client to match the
                        // two. The name is compared without regard to case, and trimming removes
                        // the carriage return left by the split: "CSeq: 3\r" gives "3".
                        for (const QByteArray &line : request.split('\n'))
                            if (line.toLower().startsWith("cseq:"))
                                cseq = line.mid(5).trimmed();
                        // The refused SETUP is not forwarded, so the camera does not learn of it
                        // and the client may try another transport on the same connection.
                        client->write("RTSP/1.0 461 Unsupported transport\r\nCSeq: " + cseq + "\r\n\r\n");
                        continue;
                    }
                    accepted << kind;
                }
                up->write(request);
            }
        });
    }

    QTcpServer m_server;
    int m_upstreamPort;
};

// Gives an empty object when nothing of that kind was recorded; reading a value from it then
// yields a default such as an empty string or 0.
QJsonObject lastJournal(const QString &kind)
{
    const QVector<kxsim::JournalEntry> j = WorldControl::instance().journal(kind);
    return j.isEmpty() ? QJsonObject() : j.last().detail;
}

}  // namespace onvifnettest

using namespace onvifnettest;

// The ONVIF library against the simulated cameras over loopback: SOAP, WS-Discovery and RTSP.
class TstOnvifNetwork : public QObject {
    Q_OBJECT
private:
    kxsim::OnvifServers m_servers;
    ConnectionLog m_log;
    KXOnvifHandle m_connection = nullptr;

    // Tests that need a second login pass a log of their own, because m_log already holds the
    // success of the login made in init.
    KXOnvifHandle login(ConnectionLog *log, const char *password, const char *device = "cam")
    {
        return connectTo(log, "127.0.0.1", m_servers.servicePort(device), password);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(onvifWorld(), &error), qPrintable(error));
        QVERIFY2(m_servers.start(&error), qPrintable(error));
        QVERIFY(m_servers.servicePort("cam") > 0 && m_servers.rtspPort("cam") > 0);
        QVERIFY(m_servers.servicePort("cam2") > 0);
    }
    void cleanupTestCase()
    {
        // Repeated here because a failed check in discoveryFindsCameras returns before that test
        // resets the targets itself.
        kxonvif::setProbeTargets({});
        m_servers.stop();
    }
    void init()
    {
        // Journal and log are emptied before the login, so the counts a test reads start with its
        // own connection.
        WorldControl::instance().clearJournal();
        {
            std::lock_guard<std::mutex> lock(m_log.mutex);
            m_log.statuses.clear();
            m_log.messages.clear();
        }
        m_connection = login(&m_log, "pw");
        QVERIFY(m_connection);
        QVERIFY(QTest::qWaitFor([&] { return m_log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0; }, 10000));
    }
    void cleanup()
    {
        KXOnvifConnectionStop(&m_connection);
        // Also covers a test that failed while the camera was offline; otherwise the next login in
        // init would fail with it.
        WorldControl::instance().setDeviceOnline("cam", true);
    }

    void discoveryFindsCameras()
    {
        // Directs the probe at the simulator's discovery port on this machine.
        kxonvif::setProbeTargets({{QStringLiteral("127.0.0.1"), m_servers.discoveryPort()}});
        Found found;
        KXOnvifSearchParam s{&Found::onDevice, &found, 0};
        KXOnvifHandle h = KXOnvifSearchDevStart(&s);
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(found.mutex);
                return found.ended;
            },
            10000));
        KXOnvifSearchDevStop(&h);
        kxonvif::setProbeTargets({});
        // Both cameras answer from the same address and differ by port. A set absorbs repeated
        // answers from one camera, and the address filter below leaves out real devices that might
        // answer.
        QSet<int> ports;
        QStringList names;
        std::lock_guard<std::mutex> lock(found.mutex);
        for (const KXNetFoundDevice &d : found.devices)
            if (QByteArray(d.ip) == "127.0.0.1") {
                ports.insert(int(d.mediaPort));
                names << QString::fromUtf8(d.deviceName);
            }
        QCOMPARE(ports, (QSet<int>{m_servers.servicePort("cam"), m_servers.servicePort("cam2")}));
        QVERIFY(names.contains("Street cam"));
    }

    void wrongPasswordIsRefused()
    {
        ConnectionLog log;
        KXOnvifHandle h = login(&log, "bad");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_PASSWORD_ERROR) > 0; }, 10000));
        QCOMPARE(log.count(KXNET_STATUS_LOGIN_SUCCESS), 0);
        KXOnvifConnectionStop(&h);
        QCOMPARE(lastJournal("onvif auth").value("accepted").toBool(), false);
    }

    void deviceInformationAndNetwork()
    {
        QByteArray info;
        KXOnvifQueryRequest q;
        std::memset(&q, 0, sizeof q);
        q.pageCode = KXONVIF_PAGE_BASE;
        // A lambda without captures converts to the plain function pointer the request needs, so
        // the target array travels through userPointer. It is read right after the query returns,
        // which relies on the callback having run by then.
        q.deviceInfoCallback = [](const void *r, void *user) {
            *static_cast<QByteArray *>(user) =
                QByteArray(static_cast<const char *>(r), int(kKXOnvifDeviceInfoSize));
        };
        q.userPointer = &info;
        QCOMPARE(KXOnvifQueryParam(m_connection, &q), 1);
        // The record is read at fixed byte offsets. Each text is taken up to its first zero byte,
        // so these checks also need the fields to be terminated.
        QCOMPARE(QByteArray(info.constData() + 4), QByteArray("Street cam"));
        QCOMPARE(QByteArray(info.constData() + 81), QByteArray("00:4B:58:00:00:09"));
        QCOMPARE(QByteArray(info.constData() + 117), QByteArray("V1.2"));
        QCOMPARE(QByteArray(info.constData() + 517), QByteArray("SN0001"));

        QByteArray net(int(kKXOnvifNetworkSize), '\0');
        KXOnvifQueryExRequest qx;
        std::memset(&qx, 0, sizeof qx);
        qx.pageCode = KXONVIF_PAGE_NETWORK;
        qx.answer = net.data();
        qx.answerSize = net.size();
        QCOMPARE(KXOnvifQueryParamEx(m_connection, &qx), 1);
        // The length is given because an address contains zero bytes: read as text, these four
        // would end after the first.
        QCOMPARE(QByteArray(net.constData() + 4, 4), QByteArray("\x0A\x00\x00\x09", 4));
        QCOMPARE(QByteArray(net.constData() + 8, 4), QByteArray("\xFF\xFF\xFF\x00", 4));
        // Bytes 4 to 7 hold the address, so this changes its last number from 9 to 19. The rest of
        // the record goes back as it was read.
        net[7] = char(19);
        KXOnvifSetRequest set;
        std::memset(&set, 0, sizeof set);
        set.pageCode = KXONVIF_PAGE_NETWORK;
        set.networkRecord = net.constData();
        QCOMPARE(KXOnvifSetParam(m_connection, &set), 1);
        QCOMPARE(lastJournal("network").value("change ip").toString(), QStringLiteral("10.0.0.19"));

        QByteArray general(int(kKXOnvifGeneralSize), '\0');
        qx.pageCode = KXONVIF_PAGE_GENERAL;
        qx.answer = general.data();
        qx.answerSize = general.size();
        QCOMPARE(KXOnvifQueryParamEx(m_connection, &qx), 1);
        uint32_t year = 0;
        // Copied out rather than read through a cast pointer, which would depend on the alignment
        // of the byte array.
        std::memcpy(&year, general.constData() + 20, 4);
        QCOMPARE(int(year), QDateTime::currentDateTimeUtc().date().year());
        QCOMPARE(QByteArray(general.constData() + 32), QByteArray("pool.ntp.org"));

        // The same request is used again with another page code; its networkRecord still points to
        // the earlier record.
        set.pageCode = KXONVIF_PAGE_REBOOT;
        QCOMPARE(KXOnvifSetParam(m_connection, &set), 1);
        QCOMPARE(WorldControl::instance().journal("reboot").size(), 1);
    }

    void liveVideoReachesWindow()
    {
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        // The pixels are read from the window itself, so it has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        Viewer v;
        // The player is created and started before the preview, so it is ready when the first
        // frame is called back.
        v.player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        KXPlayRenderOptions options{};
        QCOMPARE(KXPlaySetPlayWndEx(v.player, pane.winId(), &options), KXPLAY_OK);
        QCOMPARE(KXPlayStartPlay(v.player), KXPLAY_OK);
        KXOnvifPreviewParam p = previewParam(&v);
        const uint32_t id = KXOnvifStartPreview(m_connection, &p);
        QVERIFY(id != 0);
        QVERIFY(QTest::qWaitFor([&] { return v.count(KXNET_STREAM_FRAME_ARRIVED) > 0; }, 10000));
        QImage first;
        QVERIFY(QTest::qWaitFor(
            [&] {
                first = kxtest::windowPixels(&pane);
                // A pane without a picture has a single colour; two or more show that something
                // was drawn.
                return kxtest::distinctColours(first) >= 2;
            },
            10000));
        // The clock in the picture runs: what the window shows keeps changing.
        QVERIFY(QTest::qWaitFor([&] { return kxtest::windowPixels(&pane) != first; }, 10000));
        QCOMPARE(KXOnvifStopPreview(m_connection, id), 1);
        const int after = v.frames;
        // At the camera's 10 frames per second, 300 ms would bring about three more frames if the
        // stream were still running.
        QTest::qWait(300);
        QCOMPARE(v.frames.load(), after);  // nothing after the stop returned
        // Comes after the preview has stopped, because onFrame hands frames to this player.
        KXPlayStopPlay(v.player);
        KXPlayDestroyPlayInstance(v.player);
    }

    void ptzCommandsReachCamera()
    {
        // The second value is 0 to start a move and 1, as in `stop` below, to end it. The speed 4
        // reaches the camera as 0.5, with the sign giving the direction: tilt up is 0.5, zoom out
        // is -0.5.
        KXOnvifPtzParam start{0, 0, 4, 0, 0};
        QVERIFY(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_UP, &start) != 0);
        QJsonObject move = lastJournal("ptz");
        QCOMPARE(move.value("operation").toString(), QStringLiteral("ContinuousMove"));
        QCOMPARE(move.value("tilt").toDouble(), 0.5);
        QCOMPARE(move.value("pan").toDouble(), 0.0);
        KXOnvifPtzParam stop{0, 1, 4, 0, 0};
        QVERIFY(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_UP, &stop) != 0);
        QCOMPARE(lastJournal("ptz").value("operation").toString(), QStringLiteral("Stop"));
        QVERIFY(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_ZOOM_OUT, &start) != 0);
        QCOMPARE(lastJournal("ptz").value("zoom").toDouble(), -0.5);

        KXOnvifPtzParam preset{0, 3, 1, 0, 0};
        QCOMPARE(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_PRESET_CALL, &preset), 0);  // not set yet
        QVERIFY(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_PRESET_SET, &preset) != 0);
        QVERIFY(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_PRESET_CALL, &preset) != 0);
        // Remembered from the call to check that the later clear names the same preset.
        const QString token = lastJournal("ptz").value("token").toString();
        QCOMPARE(lastJournal("ptz").value("operation").toString(), QStringLiteral("GotoPreset"));
        QVERIFY(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_PRESET_CLEAR, &preset) != 0);
        QCOMPARE(lastJournal("ptz").value("operation").toString(), QStringLiteral("RemovePreset"));
        QCOMPARE(lastJournal("ptz").value("token").toString(), token);
    }

    void ptzRefusedWithoutPtzChannel()
    {
        ConnectionLog log;
        KXOnvifHandle h = login(&log, "pw", "cam2");
        QVERIFY(QTest::qWaitFor([&] { return log.count(KXNET_STATUS_LOGIN_SUCCESS) > 0; }, 10000));
        KXOnvifPtzParam start{0, 0, 4, 0, 0};
        QCOMPARE(KXOnvifPTZControl(h, KXONVIF_PTZ_LEFT, &start), 0);
        // The journal was emptied in init, so zero entries means the refused command left no trace
        // at the camera.
        QCOMPARE(WorldControl::instance().journal("ptz").size(), 0);
        KXOnvifConnectionStop(&h);
    }

    // The camera's snapshot address asks for HTTP Digest: the first picture takes one challenge,
    // the next ones reuse its nonce.
    void snapshotOpens()
    {
        // Nonces outlast a single request, so any left from earlier work are dropped; the first
        // capture then has to be challenged and the count of one below holds.
        kxonvif::forgetDigestNonces();
        QTemporaryDir dir;
        for (int i = 0; i < 2; ++i) {
            KXOnvifCaptureParam c;
            std::memset(&c, 0, sizeof c);
            const QString path = dir.path() + QStringLiteral("/shot%1.jpg").arg(i);
            qstrncpy(c.fileName, path.toUtf8().constData(), sizeof c.fileName);
            QVERIFY(KXOnvifAsyncCapture(m_connection, &c) != 0);
            // The picture is loaded as soon as the file exists, so the test relies on the file
            // being complete by the time its name appears.
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(path); }, 15000));
            QVERIFY(!QImage(path).isNull());
        }
        QCOMPARE(WorldControl::instance().journal("snapshot").size(), 2);
        QCOMPARE(WorldControl::instance().journal("onvif challenge").size(), 1);
    }

    // A camera without a snapshot address: the picture comes from its RTSP stream (H.265 here).
    // The grab runs off the test thread, whose event loop serves part of the in-process RTSP server.
    void snapshotFromStream_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("udp");
        QTest::addColumn<bool>("written");
        QTest::newRow("account") << "pw" << false << true;
        QTest::newRow("account, UDP") << "pw" << true << true;
        QTest::newRow("wrong password") << "wrong" << false << false;
    }
    void snapshotFromStream()
    {
        QFETCH(QString, password);
        QFETCH(bool, udp);
        QFETCH(bool, written);
        QTemporaryDir dir;
        kxonvif::RtspSource src;
        src.url = QStringLiteral("rtsp://127.0.0.1:%1/ch0/main").arg(m_servers.rtspPort("cam2"));
        src.user = "admin";
        src.password = password;
        src.udp = udp;
        std::atomic<bool> cancel{false};
        // -1 while the grab runs, then 1 for a written picture or 0 for a failure.
        std::atomic<int> result{-1};
        std::thread grab(
            [&] { result = kxonvif::grabSnapshot(src, dir.path() + "/s.jpg", &cancel) ? 1 : 0; });
        const bool ended = QTest::qWaitFor([&] { return result >= 0; }, 30000);
        // Cancelling keeps the join from waiting on a grab that overran the time limit. The join
        // comes before the first check because a failed check returns, and destroying a thread
        // that is still joinable ends the process.
        cancel = true;
        grab.join();
        QVERIFY(ended);
        QCOMPARE(result == 1, written);
        // Loading a file that does not exist gives a null image of size 0 x 0, so this one line
        // covers both outcomes.
        QCOMPARE(QImage(dir.path() + "/s.jpg").size(), written ? QSize(320, 240) : QSize(0, 0));
    }

    void motionEventArrivesAsAlarm()
    {
        // Raised first on purpose: if it were delivered as motion too, there would be three
        // messages instead of the two expected below.
        QVERIFY(
            WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Io, true));  // not an ONVIF event
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, true));
        // The first message is awaited before the alarm is cleared, which fixes the order: m[0] is
        // the start and m[1] the end.
        QVERIFY(
            QTest::qWaitFor([&] { return !m_log.messagesOf(KXONVIF_MSG_MOTION_ALARM).isEmpty(); }, 10000));
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, false));
        QVERIFY(
            QTest::qWaitFor([&] { return m_log.messagesOf(KXONVIF_MSG_MOTION_ALARM).size() >= 2; }, 10000));
        const QVector<QByteArray> m = m_log.messagesOf(KXONVIF_MSG_MOTION_ALARM);
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].size(), 616);
        uint32_t on = 0, off = 1;
        // The four bytes at offset 4 hold the alarm state, 1 for on and 0 for off.
        std::memcpy(&on, m[0].constData() + 4, 4);
        std::memcpy(&off, m[1].constData() + 4, 4);
        QCOMPARE(on, 1u);
        QCOMPARE(off, 0u);
    }

    void offlineCameraComesBack()
    {
        Viewer v;
        KXOnvifPreviewParam p = previewParam(&v);
        const uint32_t id = KXOnvifStartPreview(m_connection, &p);
        QVERIFY(id != 0);
        QVERIFY(QTest::qWaitFor([&] { return v.frames > 0; }, 10000));
        QVERIFY(WorldControl::instance().setDeviceOnline("cam", false));
        // The loss has to be reported twice: to the login through m_log and to the preview through
        // its own status callback.
        QVERIFY(QTest::qWaitFor([&] { return m_log.count(KXNET_STATUS_CLOSE) > 0; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return v.count(KXNET_STREAM_CLOSED) > 0; }, 10000));
        QVERIFY(WorldControl::instance().setDeviceOnline("cam", true));
        // Two, because the log already holds the login from init.
        QVERIFY(QTest::qWaitFor([&] { return m_log.count(KXNET_STATUS_LOGIN_SUCCESS) >= 2; }, 15000));
        // Taken after the second login; more than five further frames, half a second's worth at 10
        // per second, show a running stream rather than a late leftover. The test does not start a
        // new preview, so the old one has to recover.
        const int before = v.frames;
        QVERIFY(QTest::qWaitFor([&] { return v.frames > before + 5; }, 15000));  // the stream reconnected
        QCOMPARE(KXOnvifStopPreview(m_connection, id), 1);
    }

    // A camera refusing RTP over TCP is read over UDP; when it later refuses UDP, over TCP again.
    void transportFallsBackAndReturns()
    {
        // The proxy works on the test thread, so its lists and its switch can be used without a
        // lock while the stream connects to it from outside.
        TransportRefusingProxy proxy(m_servers.rtspPort("cam"));
        Viewer v;
        kxonvif::RtspSource src;
        src.url = QStringLiteral("rtsp://127.0.0.1:%1/ch0/main").arg(proxy.port());
        src.user = QStringLiteral("admin");
        src.password = QStringLiteral("pw");
        KXOnvifPreviewParam p = previewParam(&v);
        auto stream = std::make_shared<kxonvif::RtspStream>(src, p);
        stream->start();
        QVERIFY(QTest::qWaitFor([&] { return v.frames > 10; }, 30000));
        // The first refusal being TCP shows that the stream tries TCP before UDP. Frames have
        // arrived by now, so `accepted` has at least one entry for last() to return.
        QCOMPARE(proxy.refused.value(0), QStringLiteral("tcp"));
        QCOMPARE(proxy.accepted.last(), QStringLiteral("udp"));

        // The camera goes away and comes back refusing UDP.
        QVERIFY(WorldControl::instance().setDeviceOnline("cam", false));
        QVERIFY(QTest::qWaitFor([&] { return v.count(KXNET_STREAM_CLOSED) > 0; }, 20000));
        // Switched while the camera is away, so the next SETUP that could succeed already meets
        // the new rule.
        proxy.refuseTcp = false;
        QVERIFY(WorldControl::instance().setDeviceOnline("cam", true));
        const int before = v.frames;
        QVERIFY(QTest::qWaitFor([&] { return v.frames > before + 10; }, 30000));
        // Stopped before the comparisons, since a failed one returns at once while the stream
        // still points to `v`.
        stream->stop();
        QCOMPARE(proxy.refused.last(), QStringLiteral("udp"));
        QCOMPARE(proxy.accepted.last(), QStringLiteral("tcp"));
    }

    void ffprobeReadsStream()
    {
        const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
        if (ffprobe.isEmpty())
            QSKIP("ffprobe is not installed (Debian package ffmpeg)");
        for (const char *device : {"cam", "cam2"}) {
            QProcess p;
            p.start(
                ffprobe,
                {"-v", "error", "-rtsp_transport", "tcp", "-show_entries", "stream=codec_name,width,height",
                 "-of", "compact",
                 QStringLiteral("rtsp://admin:pw@127.0.0.1:%1/ch0/main").arg(m_servers.rtspPort(device))});
            QVERIFY(p.waitForStarted(5000));
            // Polled with qWaitFor because a blocking wait for the process would halt the event
            // loop that part of the RTSP server depends on.
            QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000));
            const QByteArray out = p.readAllStandardOutput();
            QCOMPARE(p.exitCode(), 0);
            // Comparing through QByteArray compares the text; two plain char pointers would be
            // compared by address.
            QVERIFY2(out.contains(device == QByteArray("cam") ? "codec_name=h264" : "codec_name=hevc"), out);
            // The compact format separates fields with '|', so width and height are matched as one
            // piece.
            QVERIFY2(out.contains("width=320|height=240"), out);
        }
    }
};

KX_TEST(TstOnvifNetwork)
#include "tst_onvif_network.moc"
