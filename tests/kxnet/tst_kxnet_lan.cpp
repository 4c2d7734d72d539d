#include "kx_test.h"
#include "kxnet_fixture.h"

#include <atomic>

using namespace kxnettest;
using kxsim::WorldControl;

namespace lantest {

struct LanFound {
    std::mutex mutex;
    QVector<KXNetFoundDevice> devices;
    int ends = 0;
    int resultsAfterEnd = 0;
    int endCount = -1;
    static int32_t onDevice(const KXNetFoundDevice *d, void *ctx, int32_t a, int32_t)
    {
        auto *self = static_cast<LanFound *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (!d) {
            ++self->ends;
            self->endCount = a;
            return 1;
        }
        if (self->ends)
            ++self->resultsAfterEnd;
        self->devices.append(*d);
        return 1;
    }
    bool ended()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ends > 0;
    }
    QStringList ips()
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList out;
        for (const KXNetFoundDevice &d : devices)
            out << QString::fromLatin1(d.ip);
        out.sort();
        return out;
    }
};

KXNetNewDevInfo change(const char *mac, const char *user, const char *password, std::array<uint8_t, 4> ip)
{
    KXNetNewDevInfo n;
    std::memset(&n, 0, sizeof n);
    qstrncpy(n.user, user, sizeof n.user);
    qstrncpy(n.password, password, sizeof n.password);
    qstrncpy(n.macAddr, mac, sizeof n.macAddr);
    std::memcpy(n.changeIp, ip.data(), 4);
    const uint8_t mask[4] = {255, 255, 0, 0};
    std::memcpy(n.netmask, mask, 4);
    n.mediaPort = 9000;
    n.networkMode = 2;
    n.one = 1;
    return n;
}

}  // namespace lantest

using namespace lantest;

class TstKxnetLan : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(loadSmallWorld()); }
    void cleanup() { KXNetRelease(); }

    void searchReportsEachDeviceThenEnds()
    {
        LanFound found;
        KXNetSearchParam p{&LanFound::onDevice, &found, 0, {}};
        QCOMPARE(KXNetSearchDev(&p), 1);
        QVERIFY(QTest::qWaitFor([&] { return found.ended(); }, 3000));
        QTest::qWait(50);
        std::lock_guard<std::mutex> lock(found.mutex);
        QCOMPARE(found.ends, 1);
        QCOMPARE(found.resultsAfterEnd, 0);
        QCOMPARE(found.endCount, 2);
        QCOMPARE(found.devices.size(), 2);  // not the P2P-only device, not the ONVIF one
        const KXNetFoundDevice &nvr =
            QByteArray(found.devices[0].ip) == "10.0.0.1" ? found.devices[0] : found.devices[1];
        QCOMPARE(nvr.mediaPort, 9000u);
        QCOMPARE(QByteArray(nvr.p2pId), QByteArray("KXTESTNVR"));
        QCOMPARE(QByteArray(nvr.macAddr), QByteArray("00:4B:58:00:00:01"));
        QCOMPARE(int((nvr.deviceTypeUll >> 40) & 0xF), int(KXNET_DEVTYPE_NVR));
        QCOMPARE(nvr.channelNumber, 3u);
        QCOMPARE(nvr.networkMode, 2);
    }

    void rangeSearch_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("ips");
        QTest::newRow("one device") << "10.0.0.2"
                                    << "10.0.0.5" << QStringList{"10.0.0.2"};
        QTest::newRow("both") << "10.0.0.0"
                              << "10.0.0.255" << QStringList{"10.0.0.1", "10.0.0.2"};
        QTest::newRow("reversed bounds") << "10.0.0.2"
                                         << "10.0.0.1" << QStringList{"10.0.0.1", "10.0.0.2"};
        QTest::newRow("none") << "192.168.0.1"
                              << "192.168.0.9" << QStringList{};
    }
    void rangeSearch()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, ips);
        LanFound found;
        KXNetSearchRangeParam p;
        std::memset(&p, 0, sizeof p);
        p.callback = &LanFound::onDevice;
        p.context = &found;
        qstrncpy(p.startIp, from.toLatin1().constData(), sizeof p.startIp);
        qstrncpy(p.stopIp, to.toLatin1().constData(), sizeof p.stopIp);
        QCOMPARE(KXNetSearchDevPoint2Point(&p), 1);
        QVERIFY(QTest::qWaitFor([&] { return found.ended(); }, 3000));
        QCOMPARE(found.ips(), ips);
    }

    void rangeSearchRefusesBadAddresses()
    {
        LanFound found;
        KXNetSearchRangeParam p;
        std::memset(&p, 0, sizeof p);
        p.callback = &LanFound::onDevice;
        p.context = &found;
        std::memset(p.startIp, '9', sizeof p.startIp);  // no terminating zero
        qstrncpy(p.stopIp, "10.0.0.9", sizeof p.stopIp);
        QCOMPARE(KXNetSearchDevPoint2Point(&p), 0);
        QCOMPARE(KXNetSearchDev(nullptr), 0);
    }

    void offlineDevicesAreNotFound()
    {
        WorldControl::instance().setDeviceOnline("ipc", false);
        LanFound found;
        KXNetSearchParam p{&LanFound::onDevice, &found, 0, {}};
        KXNetSearchDev(&p);
        QVERIFY(QTest::qWaitFor([&] { return found.ended(); }, 3000));
        QCOMPARE(found.ips(), QStringList{"10.0.0.1"});
    }

    void networkChangeMovesTheDevice()
    {
        KXNetNewDevInfo n = change("00:4b:58:00:00:02", "admin", "pw", {10, 0, 1, 50});
        QCOMPARE(KXNetSetNewDevInfoEx(&n), 1);
        const QVector<kxsim::JournalEntry> j = WorldControl::instance().journal("network");
        QCOMPARE(j.size(), 1);
        QCOMPARE(j[0].device, QStringLiteral("ipc"));
        QCOMPARE(j[0].detail["change ip"].toString(), QStringLiteral("10.0.1.50"));
        QCOMPARE(j[0].detail["netmask"].toString(), QStringLiteral("255.255.0.0"));

        SessionLog moved;
        KXNetHandle h = loginOk(&moved, "10.0.1.50");
        QVERIFY2(h, "the device answers at its new address");
        KXNetConnectionStop(&h);
        SessionLog old;
        h = startLogin(&old, "10.0.0.2", 9000, "admin", "pw");
        QVERIFY(QTest::qWaitFor([&] { return old.hasStatus(KXNET_STATUS_CLOSE_TIMEOUT); }, 3000));
        KXNetConnectionStop(&h);
    }

    void networkChangeRefusals_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << "00:4B:58:00:00:02"
                                        << "nope";
        QTest::newRow("unknown device") << "00:4B:58:00:00:77"
                                        << "pw";
    }
    void networkChangeRefusals()
    {
        QFETCH(QString, mac);
        QFETCH(QString, password);
        KXNetNewDevInfo n =
            change(mac.toLatin1().constData(), "admin", password.toLatin1().constData(), {10, 0, 1, 50});
        QCOMPARE(KXNetSetNewDevInfoEx(&n), 0);
        QVERIFY(WorldControl::instance().journal("network").isEmpty());
        QCOMPARE(KXNetSetNewDevInfoEx(nullptr), 0);
    }
};

KX_TEST(TstKxnetLan)
#include "tst_kxnet_lan.moc"
