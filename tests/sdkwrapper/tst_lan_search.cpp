#include "kx_test.h"

#include "sdkwrapper/lan_search.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"
#include "wrapper_test_support.h"

#include <QThread>

#include <cstring>
#include <mutex>

// One search's results, in arrival order; the end call is kept as a null entry.
struct LanCollector {
    std::mutex lock;
    QVector<Json::Value> results;
    int endCalls = 0;
    bool resultAfterEnd = false;
    int endValue1 = -1;

    static void callback(const char *text, void *context, int value1, int)
    {
        auto *c = static_cast<LanCollector *>(context);
        std::lock_guard<std::mutex> guard(c->lock);
        if (!text) {
            ++c->endCalls;
            c->endValue1 = value1;
            return;
        }
        if (c->endCalls)
            c->resultAfterEnd = true;
        Json::Value v;
        kxwrap::parse_json(text, v);
        c->results << v;
    }
    int ended()
    {
        std::lock_guard<std::mutex> guard(lock);
        return endCalls;
    }
    QStringList addresses()
    {
        std::lock_guard<std::mutex> guard(lock);
        QStringList out;
        for (const Json::Value &v : results)
            out << QString::fromStdString(v["ip"].asString());
        out.sort();
        return out;
    }
};

namespace {

KXNetFoundDevice lanRecord()
{
    KXNetFoundDevice d;
    std::memset(&d, 0, sizeof d);
    std::strcpy(d.ip, "192.168.1.64");
    std::strcpy(d.netmask, "255.255.255.0");
    d.mediaPort = 9000;
    d.webPort = 80;
    d.networkMode = 2;
    d.deviceTypeUll = 0x0000040000000001ULL;
    std::strcpy(d.p2pId, "KX123");
    d.analogChannels = -1;
    d.channelNumber = 16;
    return d;
}

}  // namespace

class TstLanSearch : public QObject {
    Q_OBJECT
private slots:
    void init() { wraptest::loadWorld(); }

    void searchReportsDevicesThenOneEnd()
    {
        LanCollector c;
        wraptest::LogCapture log;
        QCOMPARE(searh_device(R"({"oem type": "default"})", &LanCollector::callback, &c), 0);
        QVERIFY(QTest::qWaitFor([&] { return c.ended() > 0; }, 5000));
        QCOMPARE(c.addresses(), QStringList({"10.9.0.10", "10.9.0.11", "10.9.0.20"}));
        QVERIFY(!c.resultAfterEnd);
        QCOMPARE(c.endValue1, 3);
        QVERIFY(log.contains("[:] call <searh_device normal> result:success\n"));
        // Exactly one end call.
        QTest::qWait(100);
        QCOMPARE(c.ended(), 1);
        std::lock_guard<std::mutex> guard(c.lock);
        for (const Json::Value &v : c.results) {
            if (v["ip"].asString() == "10.9.0.20") {
                QCOMPARE(v["mac addr"].asString(), std::string("00:4B:58:09:00:20"));
                QCOMPARE(v["channel number"].asInt(), 4);
                QCOMPARE(v["media port"].asInt(), 9000);
                QCOMPARE(v["network mode"].asString(), std::string("static"));
            }
        }
    }

    void rangeSearchNeedsBothAddresses_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("range") << QByteArray(R"({"start ip": "10.9.0.11", "stop ip": "10.9.0.25"})")
                               << QStringList({"10.9.0.11", "10.9.0.20"}) << "udp_point_to_point";
        QTest::newRow("start only") << QByteArray(R"({"start ip": "10.9.0.11"})")
                                    << QStringList({"10.9.0.10", "10.9.0.11", "10.9.0.20"}) << "normal";
    }
    void rangeSearchNeedsBothAddresses()
    {
        QFETCH(QByteArray, request);
        QFETCH(QStringList, found);
        QFETCH(QString, logLine);
        LanCollector c;
        wraptest::LogCapture log;
        QCOMPARE(searh_device(request.constData(), &LanCollector::callback, &c), 0);
        QVERIFY(QTest::qWaitFor([&] { return c.ended() > 0; }, 5000));
        QCOMPARE(c.addresses(), found);
        QVERIFY(log.contains("[:] call <searh_device " + logLine + "> result:success\n"));
    }

    void unreadableSearch()
    {
        LanCollector c;
        wraptest::LogCapture log;
        QCOMPARE(searh_device("{", &LanCollector::callback, &c), -3);
        QVERIFY(log.contains("[:] call <searh_device> error:kx_parse_json_error\n"));
        QTest::qWait(100);
        QCOMPARE(c.ended(), 0);
    }

    void foundDeviceJson_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("p2pId");
        QTest::addColumn<QString>("modeText");
        QTest::addColumn<QString>("p2pText");
        QTest::newRow("static") << 2 << QByteArray("KX123") << "static"
                                << "KX123";
        QTest::newRow("dhcp") << 0 << QByteArray("9abc") << "dhcp"
                              << "9abc";
        QTest::newRow("pppoe") << 1 << QByteArray("z") << "pppoe"
                               << "z";
        QTest::newRow("mode 7") << 7 << QByteArray("KX123") << "unknown"
                                << "KX123";
        QTest::newRow("mode -1") << -1 << QByteArray("KX123") << "unknown"
                                 << "KX123";
        QTest::newRow("zero byte id") << 2 << QByteArray("\0KX123", 6) << "static"
                                      << "";
        QTest::newRow("punctuation id") << 2 << QByteArray("#KX123") << "static"
                                        << "";
    }
    void foundDeviceJson()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, p2pId);
        QFETCH(QString, modeText);
        QFETCH(QString, p2pText);
        KXNetFoundDevice d = lanRecord();
        d.networkMode = mode;
        std::memset(d.p2pId, 0, sizeof d.p2pId);
        std::memcpy(d.p2pId, p2pId.constData(), size_t(p2pId.size()));
        const Json::Value j = lanFoundDeviceJson(d);
        QCOMPARE(QString::fromStdString(j["network mode"].asString()), modeText);
        QCOMPARE(QString::fromStdString(j["p2p id"].asString()), p2pText);
        QCOMPARE(j["device type ull"].asUInt64(), 0x0000040000000001ULL);
        QCOMPARE(j["analogy channel number"].asInt(), -1);
        QCOMPARE(j["channel number"].asInt(), 16);
        QCOMPARE(j.size(), 16u);
    }

    void foundDeviceTextsStayInTheirFields()
    {
        KXNetFoundDevice d = lanRecord();
        std::memset(d.ip, '1', sizeof d.ip);
        std::memset(d.deviceName, 'n', sizeof d.deviceName);
        std::memset(d.p2pId, 'p', sizeof d.p2pId);
        const Json::Value j = lanFoundDeviceJson(d);
        QCOMPARE(j["ip"].asString(), std::string(52, '1'));
        QCOMPARE(j["device name"].asString(), std::string(36, 'n'));
        QCOMPARE(j["p2p id"].asString(), std::string(72, 'p'));
    }

    void searchOemCodes()
    {
        QCOMPARE(lanSearchOemCode("zirpa cctv"), 0);
        QCOMPARE(lanSearchOemCode("galvoru"), 6);
        QCOMPARE(lanSearchOemCode("jzv"), 8);
        QCOMPARE(lanSearchOemCode("anything"), 0);
    }

    void modifyDevice_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("changed");
        const QByteArray base = R"("user": "admin", "password": "s3cret-Pw!", "mac addr": "00:4B:58:09:00:20",
            "original ip": "10.9.0.20", "netmask": "255.255.0.0", "gateway": "10.9.0.1", "network mode": "static",
            "media port": 9000, "web port": 80)";
        QTest::newRow("accepted") << "{" + base + R"(, "change ip": "10.9.0.120"})" << 0 << true;
        QTest::newRow("wrong password")
            << QByteArray(
                   R"({"user": "admin", "password": "x", "mac addr": "00:4B:58:09:00:20", "change ip": "10.9.0.120"})")
            << -1 << false;
        QTest::newRow("part above 255") << "{" + base + R"(, "change ip": "192.168.1.300"})" << -1 << false;
        QTest::newRow("three parts") << "{" + base + R"(, "change ip": "10.9.120"})" << -1 << false;
        QTest::newRow("bad gateway") << "{" + base + R"(, "change ip": "10.9.0.120", "gateway": "gw"})" << -1
                                     << false;
        QTest::newRow("unreadable") << QByteArray("{\"user\": ") << -3 << false;
    }
    void modifyDevice()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, answer);
        QFETCH(bool, changed);
        wraptest::LogCapture log;
        QCOMPARE(modify_device(request.constData()), answer);
        const auto journal = kxsim::WorldControl::instance().journal("network");
        QCOMPARE(journal.size(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(journal[0].detail.value("change ip").toString(), QStringLiteral("10.9.0.120"));
            QCOMPARE(journal[0].detail.value("netmask").toString(), QStringLiteral("255.255.0.0"));
            QCOMPARE(journal[0].detail.value("network mode").toInt(), 2);
            QVERIFY(log.contains("[:] call <modify_device> result:success\n"));
        }
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains("s3cret"), qPrintable(line));
    }
};

KX_TEST(TstLanSearch)
#include "tst_lan_search.moc"
