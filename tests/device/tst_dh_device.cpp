#include "kx_test.h"

#include "device/dev_search.h"
#include "device/kx_dev.h"
#include "device_test_support.h"
#include "world_control.h"

#include <QJsonArray>

#include <memory>

namespace dhdevicetest {

using devtest::EventSink;

// One Dahua recorder with two channels and a camera on the LAN.
const char kWorld[] = R"({"devices": [
  {"id": "dh-rec", "protocol": "dahua", "type": "nvr", "address": "10.3.3.10", "port": 37777,
   "accounts": [{"user": "admin", "password": "12345", "admin": true}],
   "channels": [{"name": "Hall"}, {"name": "Dock"}]},
  {"id": "dh-cam", "protocol": "dahua", "type": "ipc", "address": "10.3.3.11", "port": 37777,
   "accounts": [{"user": "admin", "password": "12345"}], "channels": [{"name": "Door"}]}
]})";

struct DeviceDeleter {
    void operator()(kxDev *d) const { destroyDevice(&d); }
};
using DevicePtr = std::unique_ptr<kxDev, DeviceDeleter>;

QJsonArray arrayOf(const devtest::SeenEvent &e)
{
    return QJsonDocument::fromJson(e.payload).array();
}

// A Dahua device of the device layer: its login, alarms and channel states arrive as events, and
// its LAN search through the search objects.
class TstDhDevice : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QString error;
        QVERIFY2(kxsim::WorldControl::instance().loadJson(kWorld, &error), qPrintable(error));
    }

    void loginAlarmsAndChannelStatesArriveAsEvents()
    {
        EventSink sink;
        DevicePtr device(createDevice(DeviceKind::Dahua));
        QVERIFY(device);
        const QByteArray login =
            R"({"ip or id": "10.3.3.10", "media port": 37777, "user": "admin", "password": "12345"})";
        QCOMPARE(device->login(DeviceRequest{&sink, &sink, login.constData()}), 0);
        QVERIFY(sink.waitStatus(1000, "success"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const devtest::SeenEvent &e : sink.ofType(1043)) {
                    if (e.name == "KXSDKChannelStatus")
                        return arrayOf(e).size() == 2;
                }
                return false;
            },
            8000));
        kxsim::WorldControl::instance().raiseAlarm("dh-rec", 1, kxsim::AlarmKind::Motion, true);
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const devtest::SeenEvent &e : sink.ofType(1043)) {
                    if (e.name == "KXSDKAlarmStatus")
                        return arrayOf(e).at(1).toObject().value("motion").toInt() == 1;
                }
                return false;
            },
            8000));
        QCOMPARE(device->logout(), 0);
    }

    void lanSearchReportsEachDeviceOnce()
    {
        EventSink sink;
        int context = 0;
        SearchRequest request{DeviceKind::Dahua, &sink, &context, "{}"};
        kxDevSearch *search = createDeviceSearch(request);
        QVERIFY(search);
        // Both devices, then the end of the round.
        QVERIFY(sink.waitCount(1001, 3));
        QTest::qWait(200);
        QStringList addresses;
        for (const devtest::SeenEvent &e : sink.ofType(1001)) {
            QCOMPARE(e.context, static_cast<void *>(&context));
            if (e.hasData)
                addresses << QJsonDocument::fromJson(e.payload).object().value("ip").toString();
        }
        addresses.sort();
        QCOMPARE(addresses, (QStringList{"10.3.3.10", "10.3.3.11"}));
        destroyDeviceSearch(&search);
    }
};

KX_TEST(TstDhDevice)

}  // namespace dhdevicetest

#include "tst_dh_device.moc"
