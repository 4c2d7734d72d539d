#include "kx_test.h"

#include "device/dev_search.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "device_test_support.h"
#include "onvif_servers.h"
#include "onvif_world.h"
#include "world_control.h"

#include "kxonvif_net.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <memory>

using devtest::EventSink;
using kxsim::WorldControl;

namespace onvifdevtest {

struct OnvifDeviceDeleter {
    void operator()(kxDev *d) const { destroyDevice(&d); }
};
using OnvifDevicePtr = std::unique_ptr<kxDev, OnvifDeviceDeleter>;

QByteArray onvifLoginJson(int port, const char *password = "pw")
{
    return QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                     {"media port", port},
                                     {"user", "admin"},
                                     {"password", password}})
        .toJson(QJsonDocument::Compact);
}

}  // namespace onvifdevtest

using namespace onvifdevtest;

// The stream reader's own open deadline is 10 s, and on a loaded machine the first frame may come
// just after it: the wait for the first frame leaves room beyond that deadline.
constexpr int kFirstFrameMs = 30000;

// An ONVIF camera reached through the device layer's own interface: the vendor switch sends
// kind 3 to the ONVIF adapter, and results come back as the events every device sends.
class TstOnvifDevice : public QObject {
    Q_OBJECT
private:
    kxsim::OnvifServers m_servers;

    OnvifDevicePtr loggedIn(EventSink &sink)
    {
        OnvifDevicePtr device(createDevice(kDeviceKindOnvif));
        const QByteArray login = onvifLoginJson(m_servers.servicePort("cam"));
        device->login(DeviceRequest{&sink, nullptr, login.constData()});
        if (!sink.waitStatus(1000, "success", 10000))
            return nullptr;
        return device;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(onviftest::onvifWorld(), &error), qPrintable(error));
        QVERIFY2(m_servers.start(&error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        kxonvif::setProbeTargets({});
        m_servers.stop();
    }
    void init() { WorldControl::instance().clearJournal(); }

    void loginOutcomes_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("status");
        QTest::newRow("right") << QByteArray("pw") << "success";
        QTest::newRow("wrong") << QByteArray("bad") << "user or password error";
    }
    void loginOutcomes()
    {
        QFETCH(QByteArray, password);
        QFETCH(QString, status);
        EventSink sink;
        OnvifDevicePtr device(createDevice(kDeviceKindOnvif));
        const QByteArray login = onvifLoginJson(m_servers.servicePort("cam"), password.constData());
        QCOMPARE(device->login(DeviceRequest{&sink, nullptr, login.constData()}), 0);
        QVERIFY(sink.waitStatus(1000, status, 10000));
        QCOMPARE(device->getDeviceType(), status == "success" ? 4 : 0);
    }

    void channelStateAndDeviceInformation()
    {
        EventSink sink;
        OnvifDevicePtr device = loggedIn(sink);
        QVERIFY(device);
        QVERIFY(sink.waitCount(1043, 1));
        const devtest::SeenEvent state = sink.ofType(1043).first();
        QCOMPARE(state.name, QStringLiteral("KXSDKChannelStatus"));
        QCOMPARE(QJsonDocument::fromJson(state.payload).array().at(0).toObject().value("online").toBool(),
                 true);
        QJsonObject info;
        QVERIFY(device->getDeviceInfoJson(info));
        QCOMPARE(info.value("ChannelNum").toInt(), 1);
        char buffer[4096] = {};
        QCOMPARE(device->onvifQueryParam(R"({"type": "BaseParam", "flag": 0})", buffer, sizeof buffer), 0);
        QCOMPARE(
            QJsonDocument::fromJson(buffer).object().value("data").toObject().value("DeviceName").toString(),
            QStringLiteral("Street cam"));
        QCOMPARE(device->onvifSetParam(R"({"type": "Reboot"})"), 0);
        QCOMPARE(WorldControl::instance().journal("reboot").size(), 1);
    }

    void livePreviewAndPtz()
    {
        EventSink sink;
        OnvifDevicePtr device = loggedIn(sink);
        QVERIFY(device);
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        const QImage blank = pane.grab().toImage();
        EventSink paneSink;
        StreamRequest request;
        request.receiver = &paneSink;
        const QByteArray json = R"({"channel": 0, "stream type": "main stream", "auto connect": true})";
        request.json = json.constData();
        request.window = uintptr_t(pane.winId());
        const SessionId id = device->startPreview(request);
        QVERIFY(id);
        QVERIFY(paneSink.waitStatus(1003, "network frame arrieved", kFirstFrameMs));
        QVERIFY(QTest::qWaitFor([&] { return pane.grab().toImage() != blank; }, 10000));
        QCOMPARE(
            device->ptzControl(
                R"({"ptz type": "normal", "channel": 0, "operation": "right", "flag": "start", "speed": 4})"),
            0);
        const QVector<kxsim::JournalEntry> ptz = WorldControl::instance().journal("ptz");
        QVERIFY(!ptz.isEmpty());
        QCOMPARE(ptz.last().detail.value("pan").toDouble(), 0.5);
        device->stopPreview(id);
        QVERIFY(!device->isSessionAlive(id));
    }

    // A device that goes away while its stream runs and alarms come: nothing of it arrives later.
    void destroyedWhileStreaming()
    {
        EventSink sink;
        OnvifDevicePtr device = loggedIn(sink);
        QVERIFY(device);
        EventSink paneSink;
        StreamRequest request;
        request.receiver = &paneSink;
        request.json = R"({"channel": 0, "stream type": "sub stream"})";
        QVERIFY(device->startPreview(request));
        QVERIFY(paneSink.waitStatus(1003, "network frame arrieved", kFirstFrameMs));
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, true));
        device.reset();
        QCoreApplication::removePostedEvents(&sink);
        QCoreApplication::removePostedEvents(&paneSink);
        const int alarms = sink.count(1043);
        const int statuses = paneSink.count(1003);
        QTest::qWait(1000);
        QCOMPARE(sink.count(1043), alarms);
        QCOMPARE(paneSink.count(1003), statuses);
        WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, false);
    }

    void lanSearchThroughTheDeviceLayer()
    {
        kxonvif::setProbeTargets({{QStringLiteral("127.0.0.1"), m_servers.discoveryPort()}});
        EventSink sink;
        SearchRequest request;
        request.kind = kDeviceKindOnvif;
        request.receiver = &sink;
        request.json = "{}";
        kxDevSearch *search = createDeviceSearch(request);
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const devtest::SeenEvent &e : sink.ofType(1001)) {
                    if (!e.hasData)
                        return true;
                }
                return false;
            },
            15000));
        destroyDeviceSearch(&search);
        kxonvif::setProbeTargets({});
        QSet<int> ports;
        for (const devtest::SeenEvent &e : sink.ofType(1001)) {
            const QJsonObject found = QJsonDocument::fromJson(e.payload).object();
            if (found.value("ip").toString() == QLatin1String("127.0.0.1"))
                ports.insert(found.value("media port").toInt());
        }
        QCOMPARE(ports, (QSet<int>{m_servers.servicePort("cam"), m_servers.servicePort("cam2")}));
    }
};

KX_TEST(TstOnvifDevice)
#include "tst_onvif_device.moc"
