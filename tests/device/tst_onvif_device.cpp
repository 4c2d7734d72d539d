#include "kx_test.h"
#include "window_pixels.h"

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

QByteArray onvifLoginJson(int port, const char *password = "pw", const char *address = "127.0.0.1")
{
    return QJsonDocument(
               QJsonObject{
                   {"ip or id", address}, {"media port", port}, {"user", "admin"}, {"password", password}})
        .toJson(QJsonDocument::Compact);
}

// The picture values the device answers to a picture settings request, or what went wrong: a
// "timeout" or the failed "result".
QJsonObject pictureValues(const OnvifDevicePtr &device, const QString &request, EventSink &answers)
{
    const int before = answers.count(1027);
    device->queryParamAsync(request, 508, &answers);
    if (!answers.waitCount(1027, before + 1, 15000))
        return QJsonObject{{"timeout", true}};
    const devtest::SeenEvent e = answers.ofType(1027).last();
    return e.result == 0 ? QJsonDocument::fromJson(e.payload).object() : QJsonObject{{"result", e.result}};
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
        OnvifDevicePtr device(createDevice(DeviceKind::Onvif));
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
        OnvifDevicePtr device(createDevice(DeviceKind::Onvif));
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
        const QImage blank = kxtest::windowPixels(&pane);
        EventSink paneSink;
        StreamRequest request;
        request.receiver = &paneSink;
        const QByteArray json = R"({"channel": 0, "stream type": "main stream", "auto connect": true})";
        request.json = json.constData();
        request.window = uintptr_t(pane.winId());
        const SessionId id = device->startPreview(request);
        QVERIFY(id);
        QVERIFY(paneSink.waitStatus(1003, "network frame arrieved", kFirstFrameMs));
        QVERIFY(QTest::qWaitFor([&] { return kxtest::windowPixels(&pane) != blank; }, 10000));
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

    // The picture settings of a channel as the live view asks every device for them (message 508
    // through the relay): the camera's imaging values on the 0..255 scale, and a change of one
    // value reaching the camera on its own scale. What the camera does not have is refused.
    void pictureSettingsFromImaging()
    {
        EventSink sink;
        OnvifDevicePtr device = loggedIn(sink);
        QVERIFY(device);
        const QString request = QStringLiteral(R"({"message": 508, "type": 0, "data": ""})");
        EventSink answers;
        auto query = [&] { return pictureValues(device, request, answers); };
        auto set = [&](const QJsonObject &data) {
            const int before = answers.count(1028);
            device->setParamAsync(request, QString::fromUtf8(QJsonDocument(data).toJson()), 508, &answers);
            return answers.waitCount(1028, before + 1, 15000) ? answers.ofType(1028).last().result : -99;
        };
        // The camera's values start in the middle of its 0..100.
        QCOMPARE(
            query(),
            (QJsonObject{{"Brightness", 128}, {"contrast", 128}, {"saturation", 128}, {"Sharpness", 128}}));
        // Key 1: the brightness alone, 204 of 255 being 80 of the camera's 100.
        QCOMPARE(set({{"key", 1}, {"Chroma", 7}, {"Brightness", 204}, {"contrast", 3}, {"saturation", 3}}),
                 0);
        const QJsonObject sent = WorldControl::instance().journal("imaging").last().detail;
        QCOMPARE(sent.value("brightness").toDouble(), 80.0);
        QCOMPARE(sent.value("contrast").toDouble(), 50.0);
        QCOMPARE(query().value("Brightness").toInt(), 204);
        QCOMPARE(query().value("contrast").toInt(), 128);
        // Colour (hue) is no ONVIF setting: refused, not pretended.
        const int before = WorldControl::instance().journal("imaging").size();
        QCOMPARE(set({{"key", 4}, {"Chroma", 7}, {"Brightness", 204}, {"contrast", 3}, {"saturation", 3}}),
                 -1);
        QCOMPARE(WorldControl::instance().journal("imaging").size(), before);
        // The defaults: every value back to the middle.
        QCOMPARE(set({{"key", 6}, {"Chroma", 0}, {"Brightness", 0}, {"contrast", 0}, {"saturation", 0}}), 0);
        QCOMPARE(query().value("Brightness").toInt(), 128);
        // A channel the camera does not have.
        const int asked = answers.count(1027);
        device->queryParamAsync(QStringLiteral(R"({"message": 508, "type": 3, "data": ""})"), 508, &answers);
        QVERIFY(answers.waitCount(1027, asked + 1, 15000));
        QCOMPARE(answers.ofType(1027).last().result, -1);
    }

    // The same picture settings of a camera served in-process at its world address (the camera a
    // person adds from the README): its values are read, a change is kept and read back.
    void pictureSettingsOfTheWorldCamera()
    {
        EventSink sink;
        OnvifDevicePtr device(createDevice(DeviceKind::Onvif));
        const QByteArray login = onvifLoginJson(80, "pw", "10.0.0.9");
        device->login(DeviceRequest{&sink, nullptr, login.constData()});
        QVERIFY(sink.waitStatus(1000, "success", 10000));
        const QString request = QStringLiteral(R"({"message": 508, "type": 0, "data": ""})");
        EventSink answers;
        auto query = [&] { return pictureValues(device, request, answers); };
        QCOMPARE(
            query(),
            (QJsonObject{{"Brightness", 128}, {"contrast", 128}, {"saturation", 128}, {"Sharpness", 128}}));
        const int before = answers.count(1028);
        device->setParamAsync(request, QStringLiteral(R"({"key": 1, "Brightness": 204, "contrast": 3})"), 508,
                              &answers);
        QVERIFY(answers.waitCount(1028, before + 1, 15000));
        QCOMPARE(answers.ofType(1028).last().result, 0);
        QCOMPARE(WorldControl::instance().journal("imaging").last().detail.value("brightness").toDouble(),
                 80.0);
        const QJsonObject after = query();
        QCOMPARE(after.value("Brightness").toInt(), 204);
        QCOMPARE(after.value("contrast").toInt(), 128);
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
        request.kind = DeviceKind::Onvif;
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
