#include "kx_test.h"

#include "jobs_fixture.h"
#include "sdkwrapper/upgrade.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <QFile>
#include <QTemporaryDir>

using namespace jobtest;

namespace {

std::string upgradeRequest(const QString &file, const char *type, const char *channel = nullptr)
{
    Json::Value v(Json::objectValue);
    v["file name"] = file.toStdString();
    v["file type"] = type;
    if (channel)
        v["channel"] = channel;
    return kxwrap::write_json(v);
}

}  // namespace

class TstUpgrade : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        loadWorld();
        QVERIFY(m_dir.isValid());
        m_firmware = m_dir.filePath("firmware.bin");
        QFile f(m_firmware);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'F'));
    }
    void init() { kxsim::WorldControl::instance().clearFailures(); }

    void fileTypes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("normal") << "normal" << 3;
        QTest::newRow("dovik ipc") << "dovik ipc" << 4;
        QTest::newRow("quorvane ipc") << "quorvane ipc" << 5;
        QTest::newRow("98c") << "98c" << 6;
        QTest::newRow("srp6") << "srp6" << 7;
        QTest::newRow("letter case differs") << "Normal" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void fileTypes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(upgrade::fileTypeCode(text.toStdString()), code);
    }

    void channelLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("mask");
        QTest::addColumn<uint>("word1");
        QTest::addColumn<uint>("word16");
        QTest::newRow("0 5 33") << "0 5 33" << true << 0x21u << 0x2u << 0u;
        QTest::newRow("543") << "543" << true << 0u << 0u << 0x80000000u;
        QTest::newRow("stray text") << "2 abc" << false << 0u << 0u << 0u;
        QTest::newRow("digits with a tail") << "3x" << false << 0u << 0u << 0u;
        QTest::newRow("above 543") << "544" << false << 0u << 0u << 0u;
        QTest::newRow("negative") << "-2" << false << 0u << 0u << 0u;
        QTest::newRow("trailing blank") << "1 " << false << 0u << 0u << 0u;
        QTest::newRow("empty") << "" << false << 0u << 0u << 0u;
    }
    void channelLists()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, mask);
        QFETCH(uint, word1);
        QFETCH(uint, word16);
        uint32_t first = 0xFFFFFFFFu;
        uint32_t ex[17];
        QCOMPARE(upgrade::channelMasks(text.toStdString(), first, ex), ok);
        if (ok) {
            QCOMPARE(uint(first), mask);
            QCOMPARE(uint(ex[0]), 0u);
            QCOMPARE(uint(ex[1]), word1);
            QCOMPARE(uint(ex[16]), word16);
        }
    }

    void progressTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("percent");
        QTest::newRow("percent") << 394 << 57 << "percent" << 57;
        QTest::newRow("ok") << 391 << 0 << "upgrade ok" << -1;
        QTest::newRow("close") << 390 << 0 << "upgrade close" << -1;
        QTest::newRow("read file error") << 392 << 0 << "read file error" << -1;
        QTest::newRow("version same") << 397 << 0 << "version same" << -1;
        QTest::newRow("write flash") << 764 << 0 << "write flash progress" << -1;
        QTest::newRow("unknown 400") << 400 << 0 << "unknown error" << -1;
    }
    void progressTexts()
    {
        QFETCH(int, code);
        QFETCH(int, value);
        QFETCH(QString, status);
        QFETCH(int, percent);
        const Json::Value v = parse(upgrade::progressText(code, value));
        QCOMPARE(QString::fromStdString(v["status"].asString()), status);
        QCOMPARE(v.isMember("percent"), percent >= 0);
        if (percent >= 0)
            QCOMPARE(v["percent"].asInt(), percent);
    }

    void cameraResultTexts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("status");
        QTest::newRow("in progress") << 0 << "ipc upgrade percent";
        QTest::newRow("success") << 1 << "ipc upgrade success";
        QTest::newRow("error") << 254 << "ipc upgrade error";
        QTest::newRow("failure") << 255 << "ipc upgrade fail";
        QTest::newRow("other") << 7 << "ipc upgrade unknown error";
    }
    void cameraResultTexts()
    {
        QFETCH(int, result);
        QFETCH(QString, status);
        KXNetIpcUpgradeResult r{};
        r.channel = 2;
        r.result = uint8_t(result);
        r.percent = 30;
        const Json::Value v = parse(upgrade::progressText(402, reinterpret_cast<intptr_t>(&r)));
        QCOMPARE(QString::fromStdString(v["status"].asString()), status);
        QCOMPARE(v["channel"].asInt(), 2);
        QCOMPARE(v.isMember("percent"), result == 0);
        if (result == 0)
            QCOMPARE(v["percent"].asInt(), 30);
    }

    void deviceUpgradeReportsProgressAndResult()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        LogCapture log;
        TextSink sink;
        const std::string request = upgradeRequest(m_firmware, "normal", "1 2");
        base_instance *job = wrapper_start_upgrade(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(job);
        QVERIFY(s.get()->hasInstance(job));
        QVERIFY(sink.waitFor([](const std::vector<std::string> &t) {
            return !t.empty() && parse(t.back())["status"].asString() == "upgrade ok";
        }));
        std::vector<int> percents;
        for (const Json::Value &v : sink.json()) {
            if (v["status"].asString() == "percent")
                percents.push_back(v["percent"].asInt());
        }
        QVERIFY(percents.size() >= 2);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(percents.back(), 100);
        // The normal type sends no channel list whatever the request says.
        QCOMPARE(lastJournalDetail("upgrade")["channels"].size(), 0u);
        QCOMPARE(wrapper_destroy_instance(job), 0);
        QVERIFY(log.contains(QStringLiteral("call <upgrade start> result:success")));
        QVERIFY(log.contains(QStringLiteral("call <upgrade stop> result:success")));
    }

    void cameraUpgradeOnChosenChannels()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        const std::string request = upgradeRequest(m_firmware, "dovik ipc", "0 3");
        base_instance *job = wrapper_start_upgrade(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(job);
        QVERIFY(sink.waitFor([](const std::vector<std::string> &t) {
            int done = 0;
            for (const std::string &x : t)
                done += parse(x)["status"].asString() == "ipc upgrade success" ? 1 : 0;
            return done == 2;
        }));
        const Json::Value channels = lastJournalDetail("upgrade")["channels"];
        QCOMPARE(channels.size(), 2u);
        QCOMPARE(channels[0].asInt(), 0);
        QCOMPARE(channels[1].asInt(), 3);
        wrapper_destroy_instance(job);
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("not JSON") << "{";
        QTest::newRow("unknown type") << R"({"file name": "@F@", "file type": "NORMAL"})";
        QTest::newRow("camera type, all channels")
            << R"({"file name": "@F@", "file type": "quorvane ipc", "channel": "all"})";
        QTest::newRow("camera type, no channels") << R"({"file name": "@F@", "file type": "dovik ipc"})";
        QTest::newRow("camera type, stray text")
            << R"({"file name": "@F@", "file type": "dovik ipc", "channel": "1 two"})";
        QTest::newRow("camera type, channel 600")
            << R"({"file name": "@F@", "file type": "dovik ipc", "channel": "600"})";
    }
    void refusedStarts()
    {
        QFETCH(QString, request);
        Session s;
        QVERIFY(s.login(kNvr1));
        const int before = journalCount("upgrade");
        TextSink sink;
        const QByteArray text = request.replace("@F@", m_firmware).toUtf8();
        QVERIFY(!wrapper_start_upgrade(s.get(), text.constData(), &TextSink::collect, &sink));
        QVERIFY(!wrapper_start_upgrade(nullptr, text.constData(), &TextSink::collect, &sink));
        QCOMPARE(s.get()->instanceCount(), size_t(0));
        QTest::qWait(50);
        QCOMPARE(journalCount("upgrade"), before);
        QCOMPARE(sink.count(), size_t(0));
    }

    void jobStatusCodesAreTranslated()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        kxsim::WorldControl::instance().failNext(kxsim::Call::Upgrade, 393);
        const std::string request = upgradeRequest(m_firmware, "normal");
        base_instance *job = wrapper_start_upgrade(s.get(), request.c_str(), &TextSink::collect, &sink);
        QVERIFY(job);
        QVERIFY(sink.waitForCount(1));
        QCOMPARE(parse(sink.texts()[0])["status"].asString(), std::string("invalid file"));
        // An outcome does not end the job: the caller destroys it.
        QVERIFY(job->running());
        QCOMPARE(wrapper_destroy_instance(job), 0);
    }

    void logoutStopsTheUpgrade()
    {
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink sink;
        const std::string request = upgradeRequest(m_firmware, "normal");
        QVERIFY(wrapper_start_upgrade(s.get(), request.c_str(), &TextSink::collect, &sink));
        QCOMPARE(wrapper_logout(s.get()), 0);
        QCOMPARE(s.get()->instanceCount(), size_t(0));
        const size_t seen = sink.count();
        QTest::qWait(100);
        QCOMPARE(sink.count(), seen);
    }

private:
    QTemporaryDir m_dir;
    QString m_firmware;
};

KX_TEST(TstUpgrade)
#include "tst_upgrade.moc"
