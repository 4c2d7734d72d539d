#include "kx_test.h"

#include "vendors/hikvision/hik_records.h"

#include "sdkwrapper/wrapper_utilities.h"

#include <cstring>

namespace {

hikrec::ChannelLayout layout(int analog, int firstAnalog, int ip, int firstIp)
{
    hikrec::ChannelLayout l;
    l.analog = analog;
    l.firstAnalog = firstAnalog;
    l.ip = ip;
    l.firstIp = firstIp;
    return l;
}

Json::Value parsed(const std::string &text)
{
    Json::Value v;
    kxwrap::parse_json(text, v);
    return v;
}

}  // namespace

class TstHikRecords : public QObject {
    Q_OBJECT

private slots:
    void channelIndexToSdkChannel_data()
    {
        QTest::addColumn<int>("analog");
        QTest::addColumn<int>("ip");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sdk");
        QTest::newRow("analog part of a hybrid") << 4 << 4 << 3 << 4;
        QTest::newRow("IP part of a hybrid") << 4 << 4 << 4 << 33;
        QTest::newRow("IP only") << 0 << 8 << 0 << 33;
        QTest::newRow("analog only, no range check") << 4 << 0 << 9 << 10;
        QTest::newRow("nothing") << 0 << 0 << 0 << 33;
    }
    void channelIndexToSdkChannel()
    {
        QFETCH(int, analog);
        QFETCH(int, ip);
        QFETCH(int, index);
        QFETCH(int, sdk);
        QCOMPARE(hikrec::sdkChannel(layout(analog, 1, ip, 33), uint32_t(index)), sdk);
    }

    void alarmRecordsBecomeMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channel");
        QTest::newRow("motion on an IP channel") << 0x4000 << 3 << 32 << 1 << "MsgMotionAlarm" << 4;
        QTest::newRow("video loss, short record") << 0x1100 << 2 << 1 << 1 << "MsgVLossAlarm" << 1;
        QTest::newRow("io input") << 0x1100 << 0 << 3 << 1 << "MsgIOAlarm" << 3;
        QTest::newRow("video hide") << 0x4000 << 6 << 0 << 1 << "MsgVideoHideAlarm" << 0;
        QTest::newRow("unknown type keeps an empty name") << 0x4000 << 9 << 2 << 1 << "" << 2;
        QTest::newRow("flag 2 is no alarm") << 0x4000 << 3 << 2 << 2 << "-" << -1;
        QTest::newRow("disk alarm sends nothing") << 0x4000 << 1 << 2 << 1 << "-" << -1;
        QTest::newRow("position below the IP channels") << 0x4000 << 3 << 10 << 1 << "-" << -1;
        QTest::newRow("other message code") << 0x1234 << 3 << 0 << 1 << "-" << -1;
    }
    void alarmRecordsBecomeMessages()
    {
        QFETCH(int, code);
        QFETCH(int, type);
        QFETCH(int, position);
        QFETCH(int, flag);
        QFETCH(QString, name);
        QFETCH(int, channel);
        std::vector<uint8_t> bytes;
        if (code == 0x1100) {
            HikAlarmRecord r{};
            r.alarmType = type;
            (type == 0 ? r.ioFlags : r.channelFlags)[position] = flag;
            bytes.assign(reinterpret_cast<uint8_t *>(&r), reinterpret_cast<uint8_t *>(&r) + 120);
        } else {
            HikAlarmRecordV30 r{};
            r.alarmType = type;
            (type == 0 ? r.ioFlags : r.channelFlags)[position] = uint8_t(flag);
            bytes.assign(reinterpret_cast<uint8_t *>(&r), reinterpret_cast<uint8_t *>(&r) + sizeof r);
        }
        hikrec::AlarmReport report;
        const bool sent = hikrec::alarmReport(code, bytes.data(), bytes.size(), layout(4, 1, 4, 33),
                                              "12-13-2026 10:00:00", &report);
        QCOMPARE(sent, channel >= 0);
        if (!sent)
            return;
        QCOMPARE(QString::fromStdString(report.name), name);
        const Json::Value list = parsed(report.json);
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(list[0]["Channel"].asInt(), channel);
        QCOMPARE(QString::fromStdString(list[0]["AlarmTime"].asString()), QString("12-13-2026 10:00:00"));
    }

    void channelStatusReadsOnlyWhatTheAnswerHolds()
    {
        std::vector<uint8_t> answer(kHikWorkStateSize, 0);
        HikChannelState offline{};
        offline.signalLost = 1;
        offline.channelNumber = 34;
        std::memcpy(answer.data() + kHikWorkStateFirstChannel + sizeof offline, &offline, sizeof offline);
        HikChannelState beyond{};
        beyond.channelNumber = 40;
        std::memcpy(answer.data() + kHikWorkStateFirstChannel + 2 * sizeof beyond, &beyond, sizeof beyond);
        const Json::Value states =
            parsed(hikrec::channelStatusJson(answer.data(), answer.size(), layout(1, 1, 2, 33)));
        QCOMPARE(int(states.size()), 3);
        QCOMPARE(states[0]["online"].asBool(), true);
        QCOMPARE(states[1]["online"].asBool(), false);
        QCOMPARE(states[2]["online"].asBool(), false);
        QVERIFY(hikrec::channelStatusJson(answer.data(), answer.size(), layout(0, 1, 0, 33)).empty());
        // A device that claims more channels than the answer can hold is read to its end only.
        const Json::Value many = parsed(hikrec::channelStatusJson(
            answer.data(), kHikWorkStateFirstChannel + 2 * 892 + 10, layout(200, 1, 255, 33)));
        QCOMPARE(int(many.size()), 2);
    }

    void deviceTypes_data()
    {
        QTest::addColumn<int>("analog");
        QTest::addColumn<int>("ip");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("one IP channel is a recorder") << 0 << 1 << 3 << "NVR";
        QTest::newRow("one analog channel") << 1 << 0 << 4 << "IPC";
        QTest::newRow("hybrid") << 2 << 2 << 6 << "HYDVR";
        QTest::newRow("analog recorder") << 8 << 0 << 0 << "DVR";
    }
    void deviceTypes()
    {
        QFETCH(int, analog);
        QFETCH(int, ip);
        QFETCH(int, code);
        QFETCH(QString, text);
        const char *name = nullptr;
        QCOMPARE(hikrec::deviceTypeCode(layout(analog, 1, ip, 33), &name), code);
        QCOMPARE(QString(name), text);
    }

    void fileTypesBothWays()
    {
        QCOMPARE(hikrec::searchFileType(1), 0u);
        QCOMPARE(hikrec::searchFileType(2), 2u);
        QCOMPARE(hikrec::searchFileType(4), 1u);
        QCOMPARE(hikrec::searchFileType(8), 13u);
        QCOMPARE(hikrec::searchFileType(3), 255u);
        QCOMPARE(hikrec::itemType(3), 4u);
        QCOMPARE(hikrec::itemType(13), 8u);
        QCOMPARE(hikrec::itemType(7), 4294967295u);
    }

    void foundFileItem()
    {
        HikFoundFile f{};
        f.start = HikTime{2026, 12, 13, 8, 0, 0};
        f.stop = HikTime{2026, 12, 13, 8, 59, 59};
        f.fileSize = 3000000000U;
        f.fileType = 2;
        const Json::Value item = parsed(hikrec::foundFileItem(f, 11));
        QCOMPARE(item["index"].asInt(), 11);
        QCOMPARE(QString::fromStdString(item["time"].asString()),
                 QString("2026-12-13 08:00:00 - 2026-12-13 08:59:59"));
        QCOMPARE(item["size"].asUInt(), 3000000000U);
        QCOMPARE(item["type"].asUInt(), 2U);
    }
};

KX_TEST(TstHikRecords)
#include "tst_hik_records.moc"
