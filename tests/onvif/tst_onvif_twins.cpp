// Two ONVIF devices behind one address and port (an encoder or a gateway with several devices behind
// one port), played by the test's own discovery answerer and HTTP server on 127.0.0.1: the search
// finds both, each with its device service's whole address and its endpoint reference, and a login
// with one's whole address talks to that device's service.
#include "kx_test.h"
#include "hostile_servers.h"

#include "kxonvif.h"
#include "kxonvif_net.h"
#include "twin_answerer.h"

#include <mutex>

using namespace hostiletest;

namespace onviftwinstest {

struct TwinsFound {
    std::mutex mutex;
    QVector<KXOnvifFoundDevice> devices;
    bool ended = false;
    static int32_t onDevice(const KXNetFoundDevice *d, void *ctx)
    {
        auto *self = static_cast<TwinsFound *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (d)
            self->devices.append(*reinterpret_cast<const KXOnvifFoundDevice *>(d));
        else
            self->ended = true;
        return 1;
    }
};

struct TwinStatuses {
    static void onStatus(int32_t, void *) {}
    static void onMessage(int32_t, const void *, int32_t, void *) {}
};

QString serviceAddress(int port, int device)
{
    return QStringLiteral("http://127.0.0.1:%1/onvif/dev%2/device_service").arg(port).arg(device);
}

}  // namespace onviftwinstest

using namespace onviftwinstest;

class TstOnvifTwins : public QObject {
    Q_OBJECT
private slots:
    void twinsAreFoundApart()
    {
        const int httpPort = 18080;  // named only, never connected to
        // Each device behind the port answers the probe with its own endpoint and service address.
        kxtest::TwinAnswerer answerer([&](int device) { return serviceAddress(httpPort, device); });
        QVERIFY(answerer.bound());
        kxonvif::setProbeTargets({{QStringLiteral("127.0.0.1"), answerer.port()}});
        TwinsFound found;
        KXOnvifSearchParam s{&TwinsFound::onDevice, &found, 0};
        KXOnvifHandle h = KXOnvifSearchDevStart(&s);
        QVERIFY(h);
        const bool ended = QTest::qWaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(found.mutex);
                return found.ended;
            },
            15000);
        KXOnvifSearchDevStop(&h);
        kxonvif::setProbeTargets({});
        QVERIFY(ended);
        QMap<QString, QString> endpoints;  // service address -> endpoint reference
        std::lock_guard<std::mutex> lock(found.mutex);
        for (const KXOnvifFoundDevice &d : found.devices)
            if (int(d.device.mediaPort) == httpPort) {
                QCOMPARE(QByteArray(d.device.ip), QByteArray("127.0.0.1"));
                endpoints.insert(QString::fromUtf8(d.serviceAddress), QString::fromUtf8(d.endpointReference));
            }
        QCOMPARE(endpoints.size(), 2);
        QCOMPARE(endpoints.value(serviceAddress(httpPort, 1)), kxtest::TwinAnswerer::endpoint(1));
        QCOMPARE(endpoints.value(serviceAddress(httpPort, 2)), kxtest::TwinAnswerer::endpoint(2));
    }

    // A login with the whole address of the second device asks that device's service, not the usual
    // path of the shared address and port.
    void loginReachesItsOwnService()
    {
        QList<QByteArray> targets;
        ScriptedServer gateway([&](QTcpSocket *s, QByteArray *buffer) {
            kxsoap::HttpMessage request;
            while (takeRequest(buffer, &request)) {
                targets << request.target;
                s->write(kxsoap::httpResponse(500, "text/plain", "not now"));
            }
        });
        const QByteArray address = serviceAddress(gateway.port(), 2).toUtf8();
        KXOnvifLoginInfo info;
        std::memset(&info, 0, sizeof info);
        info.address = address.constData();
        info.mediaPort = gateway.port();
        info.user = "admin";
        info.password = "pw";
        info.messageEnabled = 1;
        info.messageCallback = &TwinStatuses::onMessage;
        info.statusEnabled = 1;
        info.statusCallback = &TwinStatuses::onStatus;
        KXOnvifHandle h = KXOnvifConnectionStart(&info);
        QVERIFY(h);
        const bool asked = QTest::qWaitFor([&] { return !targets.isEmpty(); }, 15000);
        KXOnvifConnectionStop(&h);
        QVERIFY(asked);
        for (const QByteArray &target : targets)
            QCOMPARE(target, QByteArray("/onvif/dev2/device_service"));
    }
};

KX_TEST(TstOnvifTwins)
#include "tst_onvif_twins.moc"
