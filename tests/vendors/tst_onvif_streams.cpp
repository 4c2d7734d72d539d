#include "kx_test.h"
#include "window_pixels.h"
#include "shown_picture.h"
#include "onvif_test_support.h"

#include "kxonvif_net.h"
#include "world_control.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <mutex>

using namespace onviftest;
using kxsim::WorldControl;

namespace onvifstreamtest {

// What a LAN search hands to the device layer.
struct Found {
    std::mutex mutex;
    QVector<QJsonObject> devices;
    int ends = 0;
    static void onResult(const char *text, void *user, int, int)
    {
        auto *self = static_cast<Found *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (text)
            self->devices << QJsonDocument::fromJson(text).object();
        else
            ++self->ends;
    }
    int endCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ends;
    }
};

}  // namespace onvifstreamtest

using onvifstreamtest::Found;

// Live video, PTZ and LAN search of the ONVIF adapter against the simulated cameras.
class TstOnvifStreams : public QObject {
    Q_OBJECT
private:
    kxsim::OnvifServers m_servers;
    std::unique_ptr<AdapterSession> m_session;

    OnvifInstance startPreview(hiktest::Probe *probe, QWidget *pane, const char *stream = "main stream",
                               DevPictureCallback pictures = nullptr, int channel = 0)
    {
        const QByteArray request =
            compact({{"channel", channel}, {"stream type", stream}, {"auto connect", true}});
        VendorStreamParams params;
        params.session = m_session->connection;
        params.json = request.constData();
        params.window = pane ? uintptr_t(pane->winId()) : 0;
        params.statusCallback = &hiktest::Probe::onStream;
        params.pictureCallback = pictures;
        params.user = probe;
        return onvifStartPreview(&params);
    }

    static void onPicture(const unsigned char *, int, int64_t, void *) {}

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startLoggedIn(m_servers, m_session, &error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        kxonvif::setProbeTargets({});
        m_session.reset();
        m_servers.stop();
    }
    void init() { WorldControl::instance().clearJournal(); }

    // The pane shows the camera's picture, and the picture moves.
    void liveVideoReachesTheWindow()
    {
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        hiktest::Probe probe;
        OnvifInstance preview = startPreview(&probe, &pane);
        QVERIFY(preview);
        QVERIFY(probe.waitStream("network frame arrieved"));
        QImage first;
        QVERIFY(QTest::qWaitFor(
            [&] {
                first = kxtest::windowPixels(&pane);
                return kxtest::distinctColours(first) >= 2;
            },
            10000));
        QVERIFY(QTest::qWaitFor([&] { return kxtest::windowPixels(&pane) != first; }, 10000));
        QCOMPARE(onvifDestroyInstance(preview), 0);
        const int seen = probe.stream().size();
        QTest::qWait(300);
        QCOMPARE(probe.stream().size(), seen);  // nothing once the stop returned
    }

    // The window draws the picture whenever one is given, also when the pane takes pictures too.
    void windowShowsThePictureWithOrWithoutPictureCallback_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("window only") << false;
        QTest::newRow("window and pictures") << true;
    }

    void windowShowsThePictureWithOrWithoutPictureCallback()
    {
        QFETCH(bool, pictures);
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        const QImage blank = kxtest::windowPixels(&pane);
        hiktest::Probe probe;
        OnvifInstance preview = startPreview(&probe, &pane, "main stream", pictures ? &onPicture : nullptr);
        QVERIFY(preview);
        QVERIFY(QTest::qWaitFor([&] { return kxtest::windowPixels(&pane) != blank; }, 10000));
        QCOMPARE(onvifDestroyInstance(preview), 0);
    }

    // The session's callback is kept only with a player: without one the stream still runs and the
    // open succeeds, but the pane hears nothing of it (a second preview that has a player shows the
    // stream statuses arrive meanwhile).
    void previewWithoutPlayerReportsNothing_data()
    {
        QTest::addColumn<bool>("player");
        QTest::newRow("player") << true;
        QTest::newRow("no player") << false;
    }

    void previewWithoutPlayerReportsNothing()
    {
        QFETCH(bool, player);
        if (!player)
            WorldControl::instance().failNext(kxsim::Call::PlayInstance, 0);
        hiktest::Probe probe;
        OnvifInstance preview = startPreview(&probe, nullptr);
        QVERIFY(preview);
        hiktest::Probe witness;
        OnvifInstance other = startPreview(&witness, nullptr);
        QVERIFY(other);
        QVERIFY(witness.waitStream("network frame arrieved"));
        if (player) {
            QVERIFY(probe.waitStream("network frame arrieved"));
            QCOMPARE(onvifCapturePicture(preview, "{bad"), -3);
        } else {
            QTest::qWait(500);
            QCOMPARE(probe.stream().size(), 0);
            QCOMPARE(onvifCapturePicture(preview, "{bad"), -1);  // no player
        }
        QCOMPARE(onvifDestroyInstance(other), 0);
        QCOMPARE(onvifDestroyInstance(preview), 0);
        WorldControl::instance().clearFailures();
    }

    // A channel the camera does not have: the library refuses the stream and nothing is started.
    void channelTheCameraLacksIsRefused_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("minus one") << -1;
        QTest::newRow("beyond") << 300;
    }

    void channelTheCameraLacksIsRefused()
    {
        QFETCH(int, channel);
        hiktest::Probe probe;
        QVERIFY(!startPreview(&probe, nullptr, "main stream", nullptr, channel));
        QTest::qWait(200);
        QCOMPARE(probe.stream().size(), 0);
    }

    // A switch opens the stream again with the new type into the stored window and the pane keeps
    // hearing of it; a preview without a window starts nothing and hears nothing more.
    void switchKeepsTheStatusCallback_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<int>("answer");
        QTest::newRow("window") << true << 0;
        QTest::newRow("no window") << false << -1;
    }

    void switchKeepsTheStatusCallback()
    {
        QFETCH(bool, window);
        QFETCH(int, answer);
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        hiktest::Probe probe;
        OnvifInstance preview = startPreview(&probe, window ? &pane : nullptr);
        QVERIFY(preview);
        QVERIFY(probe.waitStream("network frame arrieved"));
        QCOMPARE(onvifSwitchStream(preview, R"({"stream type": "main stream"})"), -1);  // already
        QCOMPARE(onvifSwitchStream(preview, "{"), -3);
        probe.clear();
        QCOMPARE(onvifSwitchStream(preview, R"({"stream type": "sub stream"})"), answer);
        if (answer == 0) {
            QVERIFY(probe.waitStream("network frame arrieved"));
        } else {
            QTest::qWait(1000);
            QCOMPARE(probe.stream().size(), 0);
            QCOMPARE(onvifOpenSound(preview), -1);  // closed
        }
        QCOMPARE(onvifDestroyInstance(preview), 0);
    }

    void recordingAndPictureOfThePreview()
    {
        QTemporaryDir dir;
        hiktest::Probe probe;
        OnvifInstance preview = startPreview(&probe, nullptr);
        QVERIFY(preview);
        QVERIFY(probe.waitStream("network frame arrieved"));
        const QString file = dir.path() + "/live.mp4";
        const QByteArray record =
            compact({{"file name", file}, {"picture name", ""}, {"max single file size", 0}});
        QCOMPARE(onvifStopLocalRecord(preview, nullptr), -1);  // nothing records yet
        QCOMPARE(onvifStartLocalRecord(preview, record.constData()), 0);
        QCOMPARE(onvifStartLocalRecord(preview, record.constData()), -1);  // one at a time
        QTest::qWait(1200);
        VendorRecordInfo info;
        QCOMPARE(onvifStopLocalRecord(preview, &info), 0);
        QVERIFY(QFileInfo(file).size() > 0);
        const QString picture = dir.path() + "/live.jpg";
        QVERIFY(QTest::qWaitFor(
            [&] {
                return onvifCapturePicture(preview, compact({{"picture name", picture}}).constData()) == 0;
            },
            10000));
        QVERIFY(!QImage(picture).isNull());
        QCOMPARE(onvifOpenSound(preview), 0);
        QCOMPARE(onvifCloseSound(preview), 0);
        QCOMPARE(onvifDigitalZoom(preview, DevShape{0.25f, 0.25f, 0.25f, 0.25f, nullptr}), 0);
        QCOMPARE(onvifDestroyInstance(preview), 0);
    }

    void instanceCallsWithoutInstance()
    {
        QCOMPARE(onvifDestroyInstance(nullptr), -5);
        QCOMPARE(onvifOpenSound(nullptr), -5);
        QCOMPARE(onvifSwitchStream(nullptr, "{}"), -5);
        QCOMPARE(onvifStopLocalRecord(nullptr, nullptr), -5);
        QCOMPARE(onvifDrawRect(nullptr, DevShape(), 1), -5);
        QVERIFY(!onvifStartPreview(nullptr));
        VendorStreamParams params;
        QVERIFY(!onvifStartPreview(&params));
    }

    // A login of the connection again ends its previews.
    void loginEndsThePreviews()
    {
        AdapterSession s;
        QVERIFY(s.loginAndWait(loginJson(m_servers.servicePort("cam"))));
        hiktest::Probe probe;
        const QByteArray request = compact({{"channel", 0}, {"stream type", "sub stream"}});
        VendorStreamParams params;
        params.session = s.connection;
        params.json = request.constData();
        params.statusCallback = &hiktest::Probe::onStream;
        params.user = &probe;
        QVERIFY(onvifStartPreview(&params));
        QVERIFY(probe.waitStream("network frame arrieved"));
        QVERIFY(s.loginAndWait(loginJson(m_servers.servicePort("cam"))));
        probe.clear();
        QTest::qWait(500);
        QVERIFY(probe.stream().isEmpty());
    }

    // PTZ requests as the camera receives them; refused ones reach nothing.
    void ptzCommands_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("operation");
        QTest::newRow("up")
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "up", "flag": "start", "speed": 4})")
            << 0 << "ContinuousMove";
        QTest::newRow("stop")
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "up", "flag": "stop", "speed": 4})")
            << 0 << "Stop";
        QTest::newRow("zoom out stop")
            << QByteArray(R"({"ptz type": "normal", "channel": 0, "operation": "zoom out", "flag": "stop"})")
            << 0 << "Stop";
        QTest::newRow("preset set")
            << QByteArray(R"({"ptz type": "preset", "channel": 0, "operation": "set", "index": 3})") << 0
            << "SetPreset";
        QTest::newRow("unknown move")
            << QByteArray(R"({"ptz type": "normal", "channel": 0, "operation": "spin"})") << -1 << "";
        QTest::newRow("negative channel")
            << QByteArray(R"({"ptz type": "normal", "channel": -1, "operation": "up"})") << -1 << "";
        QTest::newRow("preset operation")
            << QByteArray(R"({"ptz type": "preset", "channel": 0, "operation": "move", "index": 3})") << -12
            << "";
        QTest::newRow("unknown type") << QByteArray(R"({"ptz type": "circle", "channel": 0})") << -12 << "";
        QTest::newRow("unreadable") << QByteArray("{") << -3 << "";
    }
    void ptzCommands()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, answer);
        QFETCH(QString, operation);
        QCOMPARE(onvifPtzControl(m_session->connection, request.constData()), answer);
        QCOMPARE(lastJournal("ptz").value("operation").toString(), operation);
    }

    void ptzSpeedAndPresets()
    {
        OnvifHandle c = m_session->connection;
        QCOMPARE(
            onvifPtzControl(c, R"({"ptz type": "normal", "channel": 0, "operation": "left", "speed": 2})"),
            0);
        QCOMPARE(lastJournal("ptz").value("pan").toDouble(), -0.25);
        QCOMPARE(
            onvifPtzControl(c, R"({"ptz type": "normal", "channel": 0, "operation": "left", "speed": 8})"),
            0);
        QCOMPARE(lastJournal("ptz").value("pan").toDouble(), -1.0);
        QCOMPARE(
            onvifPtzControl(c, R"({"ptz type": "preset", "channel": 0, "operation": "set", "index": 5})"), 0);
        const QString token = lastJournal("ptz").value("token").toString();
        QCOMPARE(
            onvifPtzControl(c, R"({"ptz type": "preset", "channel": 0, "operation": "call", "index": 5})"),
            0);
        QCOMPARE(lastJournal("ptz").value("operation").toString(), QStringLiteral("GotoPreset"));
        QCOMPARE(lastJournal("ptz").value("token").toString(), token);
        QCOMPARE(
            onvifPtzControl(c, R"({"ptz type": "preset", "channel": 0, "operation": "clear", "index": 5})"),
            0);
        QCOMPARE(lastJournal("ptz").value("operation").toString(), QStringLiteral("RemovePreset"));
        AdapterSession loggedOut;
        QCOMPARE(onvifPtzControl(loggedOut.connection, R"({"ptz type": "preset", "operation": "call"})"),
                 -12);
        QCOMPARE(onvifPtzControl(nullptr, "{}"), -4);
    }

    void lanSearchFindsTheCameras()
    {
        kxonvif::setProbeTargets({{QStringLiteral("127.0.0.1"), m_servers.discoveryPort()}});
        Found found;
        QCOMPARE(onvifSearchDevStart("{}", &Found::onResult, nullptr), -1);
        QCOMPARE(onvifSearchDevStart("{}", nullptr, &found), -1);
        QCOMPARE(onvifSearchDevStart(nullptr, &Found::onResult, &found), 0);
        QVERIFY(QTest::qWaitFor([&] { return found.endCount() == 1; }, 15000));
        QCOMPARE(onvifSearchDevStop(), 0);
        kxonvif::setProbeTargets({});
        QSet<int> ports;
        std::lock_guard<std::mutex> lock(found.mutex);
        for (const QJsonObject &d : found.devices) {
            if (d.value("ip").toString() == QLatin1String("127.0.0.1"))
                ports.insert(d.value("media port").toInt());
            QVERIFY(!d.contains("analogy channel number"));
        }
        QCOMPARE(ports, (QSet<int>{m_servers.servicePort("cam"), m_servers.servicePort("cam2")}));
    }

    // A stop while results may still come: later results and the end marker no longer arrive.
    void lanSearchStoppedEarly()
    {
        kxonvif::setProbeTargets({{QStringLiteral("127.0.0.1"), m_servers.discoveryPort()}});
        Found found;
        QCOMPARE(onvifSearchDevStart("{}", &Found::onResult, &found), 0);
        QCOMPARE(onvifSearchDevStop(), 0);
        QTest::qWait(2500);
        kxonvif::setProbeTargets({});
        QCOMPARE(found.endCount(), 0);
        QCOMPARE(onvifSearchDevStop(), 0);  // a second stop is harmless
    }
};

KX_TEST(TstOnvifStreams)
#include "tst_onvif_streams.moc"
