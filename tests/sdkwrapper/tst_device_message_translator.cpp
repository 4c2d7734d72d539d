#include "kx_test.h"

#include "sdkwrapper/device_message_translator.h"
#include "sdkwrapper/wrapper_utilities.h"

#include <QByteArray>
#include <QVector>

#include <cstring>
#include <memory>

namespace {

void dmtPutU32(QByteArray &b, int off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[off + i] = char((v >> (8 * i)) & 0xFF);
}

struct DmtReport {
    QString name;
    Json::Value json;
};

// A translator over a device information record of the given kind, with every report kept.
struct DmtFixture {
    QByteArray info = QByteArray(1232, '\0');
    std::unique_ptr<device_message_translator> t;
    QVector<DmtReport> reports;
    QVector<int> queries;

    DmtFixture(int kind, int channels, int analog = 0, bool getAlarmChns = false, bool pageControl18 = true)
    {
        info[5] = char(kind);
        info[166] = char(channels);
        info[245] = char(analog);
        if (getAlarmChns)
            info[247] = char(0x04);
        if (pageControl18)
            dmtPutU32(info, 416, 1u << 18);
        t.reset(new device_message_translator(reinterpret_cast<const unsigned char *>(info.constData())));
        t->setReporter([this](const char *name, const std::string &json) {
            Json::Value v;
            kxwrap::parse_json(json, v);
            reports.push_back({QString::fromUtf8(name), v});
        });
        t->setStatusQuery([this](int sub) { queries.push_back(sub); });
        t->setReporting(true);
        t->setLoggedIn(true);
    }
    void send(int type, const QByteArray &payload)
    {
        t->translate_device_message(type, reinterpret_cast<const unsigned char *>(payload.constData()),
                                    size_t(payload.size()));
    }
    void sendJson(int type, const QByteArray &text)
    {
        t->translate_device_json(type, text.constData(), size_t(text.size()));
    }
    QStringList names() const
    {
        QStringList out;
        for (const DmtReport &r : reports)
            out << r.name;
        return out;
    }
    Json::Value last(const QString &name) const
    {
        for (int i = reports.size() - 1; i >= 0; --i) {
            if (reports[i].name == name)
                return reports[i].json;
        }
        return Json::Value();
    }
};

// Short common alarm record (36 bytes).
QByteArray dmtShortAlarm(uint32_t channelMask, int32_t status, uint32_t alarmType = 0)
{
    QByteArray b(36, '\0');
    dmtPutU32(b, 0, channelMask);
    dmtPutU32(b, 4, uint32_t(status));
    b[8] = char(2024 & 0xFF);
    b[9] = char(2024 >> 8);
    b[10] = 3;
    b[11] = 5;
    b[12] = 10;
    b[13] = 20;
    b[14] = 30;
    dmtPutU32(b, 24, alarmType);
    return b;
}

// Long common alarm record (616 bytes).
QByteArray dmtLongAlarm(uint32_t channelMask, int32_t status, uint32_t alarmType = 0)
{
    QByteArray b(616, '\0');
    dmtPutU32(b, 0, channelMask);
    dmtPutU32(b, 4, uint32_t(status));
    dmtPutU32(b, 100, alarmType);
    b[99] = 0x3;
    return b;
}

QByteArray dmtChannelRecords(const QVector<int> &states, uint32_t recordSize = 312)
{
    QByteArray all;
    for (int n = 0; n < states.size(); ++n) {
        QByteArray r(int(recordSize), '\0');
        dmtPutU32(r, 0, recordSize);
        if (recordSize > 36)
            r[36] = char(states[n]);
        all += r;
    }
    return all;
}

}  // namespace

class TstDeviceMessageTranslator : public QObject {
    Q_OBJECT
private slots:
    void motionAlarmOnCameraNamesChannelZero()
    {
        DmtFixture f(4, 1);
        f.send(191, dmtShortAlarm(0, 1));
        QCOMPARE(f.names(), QStringList({"MsgMotionAlarm", "KXSDKAlarmStatus"}));
        const Json::Value msg = f.last("MsgMotionAlarm");
        QCOMPARE(msg["AlarmTime"].asString(), std::string("2024-03-05-10-20-30"));
        QVERIFY(!msg.isMember("bBoxEnable"));
        const Json::Value sum = f.last("KXSDKAlarmStatus");
        QCOMPARE(sum.size(), 1u);
        QCOMPARE(sum[0]["motion"].asInt(), 1);
        QCOMPARE(sum[0].size(), 16u);
        // The same state again changes nothing and reports no summary.
        f.reports.clear();
        f.send(191, dmtShortAlarm(0, 1));
        QCOMPARE(f.names(), QStringList({"MsgMotionAlarm"}));
    }

    void cameraWithAlarmChannelsGetsLongRecord()
    {
        DmtFixture f(4, 2, 0, true);
        f.send(187, dmtLongAlarm(0x2, 1));
        const Json::Value msg = f.last("MsgPirAlarm");
        QCOMPARE(msg["bBoxEnable"].asInt(), 1);
        QCOMPARE(msg["bBoxDisplay"].asInt(), 1);
        QCOMPARE(f.last("KXSDKAlarmStatus")[1]["pir"].asInt(), 1);
    }

    void motionDuringMotionRecordingIsIgnored()
    {
        DmtFixture f(4, 1);
        QByteArray rec(24, '\0');
        dmtPutU32(rec, 0, 2);  // motion-triggered recording
        rec[16] = 1;
        f.send(212, rec);
        QCOMPARE(f.last("KXSDKAlarmStatus")[0]["motion"].asInt(), 2);
        f.reports.clear();
        f.send(191, dmtShortAlarm(1, 0));
        QCOMPARE(f.names(), QStringList({"MsgMotionAlarm"}));
        QCOMPARE(f.t->alarmValues(0).motion, 2);
        // Type 5 ends the motion recording; later motion alarms count again.
        dmtPutU32(rec, 0, 5);
        rec[16] = 0;
        f.send(212, rec);
        QCOMPARE(f.t->alarmValues(0).motion, 0);
        f.send(191, dmtShortAlarm(1, 1));
        QCOMPARE(f.t->alarmValues(0).motion, 1);
    }

    // Which name a common alarm record gets on which kind of device, or none.
    void commonAlarmNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("camera motion") << 4 << 191 << "MsgMotionAlarm";
        QTest::newRow("camera io") << 4 << 192 << "MsgIOAlarm";
        QTest::newRow("camera pea") << 4 << 215 << "MsgIntelIpcPeaAlarm";
        QTest::newRow("camera password") << 4 << 285 << "MsgPWDChange";
        QTest::newRow("recorder motion") << 3 << 191 << "MsgAlarmIntManage";
        QTest::newRow("recorder sound") << 3 << 272 << "MsgAlarmIntManage";
        QTest::newRow("hybrid sound") << 6 << 272 << "MsgSoundAlarmReport";
        QTest::newRow("hybrid smart") << 6 << 251 << "MsgAlarmIntManage";
        QTest::newRow("hybrid motion") << 6 << 191 << "";
        QTest::newRow("unknown kind") << 7 << 191 << "";
    }
    void commonAlarmNames()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(QString, name);
        DmtFixture f(kind, 4);
        f.send(type, dmtLongAlarm(1, 1));
        if (name.isEmpty()) {
            QVERIFY(f.reports.isEmpty());
        } else {
            QCOMPARE(f.reports.value(0).name, name);
            if (kind != 4 && name == "MsgAlarmIntManage")
                QVERIFY(!f.reports[0].json.isMember("bBoxEnable"));
        }
    }

    void recorderSmartAlarmMarksEveryNamedChannel()
    {
        DmtFixture f(3, 4);
        f.send(251, dmtLongAlarm(0x5, 0x5, 0x8 | 0x100));
        const Json::Value sum = f.last("KXSDKAlarmStatus");
        QCOMPARE(sum.size(), 4u);
        QCOMPARE(sum[0]["smart"].asInt(), 1);
        QCOMPARE(sum[1]["smart"].asInt(), 0);
        QCOMPARE(sum[2]["smart"].asInt(), 1);
        QCOMPARE(sum[2]["smart lcd"].asInt(), 1);
        QCOMPARE(sum[2]["smart fd"].asInt(), 1);
        QCOMPARE(sum[2]["smart sod"].asInt(), 0);
        QCOMPARE(sum[1]["smart lcd"].asInt(), 0);
    }

    // Status record rules: record type r and the channel's motion bit.
    void statusRecord_data()
    {
        QTest::addColumn<int>("recordType");
        QTest::addColumn<bool>("motionBit");
        QTest::addColumn<uint32_t>("intelligentStatus");
        QTest::addColumn<QVector<int>>("expected");  // motion, io, record, smart, pir
        QTest::newRow("idle") << 0 << false << 0u << QVector<int>{0, 0, 0, 0, 0};
        QTest::newRow("motion+io recording") << 5 << false << 0u << QVector<int>{2, 2, 0, 0, 0};
        QTest::newRow("motion bit wins") << 5 << true << 0u << QVector<int>{1, 2, 0, 0, 0};
        QTest::newRow("normal recording") << 1 << false << 0u << QVector<int>{0, 0, 2, 0, 0};
        QTest::newRow("smart recording") << 6 << false << 0u << QVector<int>{0, 0, 0, 2, 0};
        QTest::newRow("pir recording") << 7 << false << 0u << QVector<int>{0, 0, 0, 0, 2};
        QTest::newRow("everything") << 17 << false << 0u << QVector<int>{2, 2, 0, 2, 2};
        QTest::newRow("intelligent status") << 0 << false << 0x20u << QVector<int>{0, 0, 0, 1, 0};
    }
    void statusRecord()
    {
        QFETCH(int, recordType);
        QFETCH(bool, motionBit);
        QFETCH(uint32_t, intelligentStatus);
        QFETCH(QVector<int>, expected);
        DmtFixture f(3, 2);
        QByteArray rec(2220, '\0');
        rec[36] = 1;  // first disk fine
        rec[300 + 1] = char(recordType);
        if (motionBit)
            dmtPutU32(rec, 20, 1u << 1);
        dmtPutU32(rec, 372, intelligentStatus);
        f.send(610, rec);
        const device_message_translator::alarm_values a = f.t->alarmValues(1);
        QCOMPARE((QVector<int>{a.motion, a.io, a.record, a.smart, a.pir}), expected);
        QCOMPARE(a.hdd, 0);
        QCOMPARE(a.smartSod, intelligentStatus ? 1 : 0);
        QVERIFY(f.names().contains("MsgDevAllStatusReq"));
    }

    void statusRecordNeedsPageControlBit()
    {
        DmtFixture f(3, 1, 0, false, false);
        QByteArray rec(2220, '\0');
        rec[300] = 5;
        f.send(610, rec);
        QCOMPARE(f.names(), QStringList({"MsgDevAllStatusReq"}));
        QCOMPARE(f.t->alarmValues(0).motion, 0);
    }

    void hybridVideoLoss()
    {
        DmtFixture f(6, 4, 2);
        QByteArray rec(88, '\0');
        dmtPutU32(rec, 0, 0x3);  // channels 0 and 1 valid
        dmtPutU32(rec, 4, 0x2);  // channel 1 lost its video
        f.send(189, rec);
        QCOMPARE(f.names(), QStringList({"MsgVLossAlarm", "KXSDKChannelStatus", "KXSDKChannelStatusEx"}));
        const Json::Value msg = f.last("MsgVLossAlarm");
        QCOMPARE(msg.size(), 2u);
        QCOMPARE(msg[1]["state"].asInt(), 1);
        QCOMPARE(f.last("KXSDKChannelStatus")[0]["online"].asBool(), true);
        QCOMPARE(f.last("KXSDKChannelStatus")[1]["online"].asBool(), false);
        QCOMPARE(f.last("KXSDKChannelStatusEx")[1]["online"].asInt(), 0);
        QCOMPARE(f.last("KXSDKChannelStatusEx")[0]["online"].asInt(), 1);
        QCOMPARE(f.queries, QVector<int>{610});
    }

    void videoLossOnRecorderOnlyAsksForStatus()
    {
        DmtFixture f(3, 4);
        QByteArray rec(88, '\0');
        dmtPutU32(rec, 0, 0x3);
        f.send(189, rec);
        QVERIFY(f.reports.isEmpty());
        QCOMPARE(f.queries, QVector<int>{610});
    }

    void channelRecordsKeptWithoutAlarmCallback()
    {
        DmtFixture f(3, 2);
        f.t->setReporting(false);
        f.send(611, dmtChannelRecords({2, 0}));
        QVERIFY(f.reports.isEmpty());
        QVERIFY(f.t->hasChannelRecords());
        unsigned char rec[312];
        QVERIFY(f.t->channelRecord(1, rec));
        QVERIFY(!f.t->channelRecord(2, rec));
        // A newer message replaces them.
        f.send(611, dmtChannelRecords({2}));
        QVERIFY(!f.t->channelRecord(1, rec));
    }

    void channelRecordsDriveBothOnlineSummaries()
    {
        DmtFixture f(3, 3);
        QByteArray records = dmtChannelRecords({2, 0, 2});
        records[2 * 312 + 41] = 1;                   // channel 2 marked not available
        dmtPutU32(records, 312 + 8 + 44, 1u << 25);  // channel 1 is a low-power camera
        records[312 + 8 + 28] = 3;                   // asleep
        f.send(611, records);
        QCOMPARE(f.names(),
                 QStringList({"MsgRemoteCHStatusReq", "KXSDKChannelStatus", "KXSDKChannelStatusEx"}));
        QCOMPARE(f.last("MsgRemoteCHStatusReq").size(), 3u);
        const Json::Value online = f.last("KXSDKChannelStatus");
        QCOMPARE(online[0]["online"].asBool(), true);
        QCOMPARE(online[2]["online"].asBool(), false);
        QCOMPARE(f.last("KXSDKChannelStatusEx")[1]["online"].asInt(), 3);
    }

    // Sizes and counts that do not fit: nothing is read past the payload.
    void malformedChannelRecords_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("stored");
        QByteArray zeroSize(40, '\0');
        QTest::newRow("size zero") << zeroSize << 0;
        QTest::newRow("too short for a size") << QByteArray(3, '\x10') << 0;
        QByteArray big(100, '\0');
        dmtPutU32(big, 0, 0x7FFFFFFF);
        QTest::newRow("size beyond payload") << big << 1;
        QByteArray tiny(10, '\0');
        dmtPutU32(tiny, 0, 1);
        QTest::newRow("size one") << tiny << 10;
        QByteArray partial = dmtChannelRecords({2, 2});
        partial.chop(200);
        QTest::newRow("last record cut") << partial << 2;
    }
    void malformedChannelRecords()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, stored);
        DmtFixture f(3, 16);
        f.send(611, payload);
        unsigned char rec[312];
        for (int n = 0; n < 16; ++n)
            QCOMPARE(f.t->channelRecord(n, rec), n < stored);
    }

    void shortPayloadReadsAsZeros()
    {
        DmtFixture f(4, 1);
        QByteArray rec(1, '\x02');
        f.send(213, rec);
        const Json::Value msg = f.last("MsgHddStatusReport");
        QCOMPARE(msg["HddStatus"].asInt(), 2);
        QCOMPARE(msg["HddSN"].asString(), std::string());
        QCOMPARE(msg["AlarmTime"].asString(), std::string("0000-00-00-00-00-00"));
        f.send(113, QByteArray(6, '\x01'));
        const Json::Value forbid = f.last("KXNetMsgLoginForbidIP");
        QCOMPARE(forbid["times"].asUInt(), 0x0101u);
        QCOMPARE(forbid["Month"].asInt(), 0);
    }

    void longPayloadIsCutToItsRecord()
    {
        DmtFixture f(4, 1);
        QByteArray rec(2000, 'x');  // texts without terminator up to the end
        f.send(615, rec);
        const Json::Value msg = f.last("MsgGetRemoteParam");
        QCOMPARE(msg["OldVersion"].asString(), std::string(8, 'x'));
        QCOMPARE(msg["message"].asString(), std::string(256, 'x'));
        QCOMPARE(msg["NewVersionEX"].asString(), std::string(32, 'x'));
        f.send(256, QByteArray(20, 'y'));
        QCOMPARE(f.last("MsgDevNameChange")["Name"].asString(), std::string(12, 'y'));
    }

    void deviceJsonPassedOn()
    {
        DmtFixture f(4, 1);
        f.send(287, QByteArray("{\"kind\": \"custom\"}"));
        QCOMPARE(f.names(), QStringList({"MsgAlarmJsonInfo"}));
        QCOMPARE(f.last("MsgAlarmJsonInfo")["kind"].asString(), std::string("custom"));
        f.send(287, QByteArray("{not json"));
        f.send(205, QByteArray(64, '\x01'));
        f.send(206, QByteArray(64, '\x01'));
        f.send(9999, QByteArray(64, '\x01'));
        QCOMPARE(f.reports.size(), 1);
    }

    void nothingReportedWhenLoggedOut()
    {
        DmtFixture f(4, 1);
        f.t->setLoggedIn(false);
        f.send(191, dmtShortAlarm(1, 1));
        QVERIFY(f.reports.isEmpty());
        QCOMPARE(f.t->alarmValues(0).motion, 0);
    }

    void deviceStatReportUpdatesExtendedTable()
    {
        DmtFixture f(3, 4);
        QByteArray rec(36, '\0');
        dmtPutU32(rec, 0, 2);  // a channel number here
        dmtPutU32(rec, 4, 2);  // connected
        f.send(190, rec);
        QCOMPARE(f.names(), QStringList({"MsgDevStatReport", "KXSDKChannelStatusEx"}));
        QCOMPARE(f.last("KXSDKChannelStatusEx")[2]["online"].asInt(), 1);
        f.reports.clear();
        dmtPutU32(rec, 0, 0xFFFFFFFF);
        f.send(190, rec);
        QCOMPARE(f.names(), QStringList({"MsgDevStatReport"}));
        dmtPutU32(rec, 0, 300);
        f.send(190, rec);
        QCOMPARE(f.names(), QStringList({"MsgDevStatReport", "MsgDevStatReport"}));
    }

    // Every channel the valid mask names carries the mode byte at 552; a mask naming no channel
    // still reports the message, with an empty list.
    void channelModeReport_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<uint32_t>("lowMask");
        QTest::addColumn<uint32_t>("extMask");
        QTest::addColumn<QVector<int>>("named");
        QTest::newRow("channels 0 and 2") << 4 << 0x5u << 0u << QVector<int>{0, 2};
        QTest::newRow("channel 33 from the second word") << 40 << 0x1u << 0x2u << QVector<int>{0, 33};
        QTest::newRow("beyond the channel count") << 2 << 0xCu << 0u << QVector<int>{};
        QTest::newRow("no channel named") << 4 << 0u << 0u << QVector<int>{};
    }
    void channelModeReport()
    {
        QFETCH(int, channels);
        QFETCH(uint32_t, lowMask);
        QFETCH(uint32_t, extMask);
        QFETCH(QVector<int>, named);
        DmtFixture f(3, channels);
        QByteArray rec(616, '\0');
        dmtPutU32(rec, 0, lowMask);
        dmtPutU32(rec, 28, extMask);
        rec[552] = 7;
        f.send(259, rec);
        QCOMPARE(f.names(), QStringList({"MsgDevChModeReport"}));
        const Json::Value modes = f.last("MsgDevChModeReport")["arrChMode"];
        QVERIFY(modes.isArray());
        QCOMPARE(int(modes.size()), named.size());
        for (int i = 0; i < named.size(); ++i) {
            QCOMPARE(modes[i]["Channel"].asInt(), named[i]);
            QCOMPARE(modes[i]["bChnMode"].asInt(), 7);
        }
    }

    void channelListJson()
    {
        DmtFixture f(3, 3);
        f.sendJson(65501, R"({"data": {"channel_param": {"items": [
            {"channel": "Gate camera with a long name", "connect_status": "Online", "ability": ["Ptz"]},
            {"channel": "Yard", "connect_status": "Sleep"},
            {"channel": "Spare", "connect_status": "NotConfigured"}]}}})");
        const Json::Value ex = f.last("KXSDKChannelStatusEx");
        QCOMPARE(ex.size(), 3u);
        QCOMPARE(ex[0]["online"].asInt(), 1);
        QCOMPARE(ex[1]["online"].asInt(), 3);
        QCOMPARE(ex[2]["online"].asInt(), -1);
        f.reports.clear();
        // The alarm list finds its channels by the (cut) directory name.
        f.sendJson(65502, R"({"data": {"alarm_list": [{}, {
            "system_alarm": [{"hdd": {"hdd_alarm_type": "Full"}}],
            "channel_alarm": [
                {"channel": "Yard", "camera_connect_status": {"connect_status": "Offline"},
                 "record_flag": {"m": "R", "c": "x", "r": ""}, "alarm_state": [{"int_subtype": "pd"}]},
                {"channel": "Gate camera wit", "record_flag": {"p": "R", "h": "x"}},
                {"channel": "Nobody", "record_flag": {"m": "R"}}]}]}})");
        QCOMPARE(f.names(), QStringList({"KXSDKChannelStatusEx", "KXSDKAlarmStatus"}));
        QCOMPARE(f.last("KXSDKChannelStatusEx")[1]["online"].asInt(), 0);
        const Json::Value alarms = f.last("KXSDKAlarmStatus");
        QCOMPARE(alarms[1]["motion"].asInt(), 2);
        QCOMPARE(alarms[1]["lens cover"].asInt(), 1);
        QCOMPARE(alarms[1]["record"].asInt(), 2);
        QCOMPARE(alarms[1]["smart pd"].asInt(), 1);
        QCOMPARE(alarms[0]["pir"].asInt(), 2);
        QCOMPARE(alarms[0]["hdd"].asInt(), 1);
        QCOMPARE(alarms[2]["motion"].asInt(), 0);
    }

    void malformedJsonMessagesAreIgnored_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("unreadable") << 65501 << QByteArray("{\"data\": ");
        QTest::newRow("array root") << 65501 << QByteArray("[1,2]");
        QTest::newRow("data not object") << 65502 << QByteArray("{\"data\": 5}");
        QTest::newRow("items not array")
            << 65501 << QByteArray("{\"data\": {\"channel_param\": {\"items\": 3}}}");
        QTest::newRow("channel_param array") << 65501 << QByteArray("{\"data\": {\"channel_param\": [1]}}");
        QTest::newRow("alarm entries odd")
            << 65502
            << QByteArray(
                   "{\"data\": {\"alarm_list\": [5, [1], {\"channel_alarm\": [3, {\"channel\": 1}]}]}}");
        QTest::newRow("ability not text")
            << 65501
            << QByteArray("{\"data\": {\"channel_param\": {\"items\": [5, {\"ability\": [1, {}]}]}}}");
    }
    void malformedJsonMessagesAreIgnored()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, text);
        DmtFixture f(3, 2);
        f.sendJson(type, text);
        for (const DmtReport &r : f.reports)
            QCOMPARE(r.name, QStringLiteral("KXSDKChannelStatusEx"));
    }

    void capabilityFlag()
    {
        DmtFixture f(3, 1);
        f.t->setReporting(false);
        f.sendJson(65500, R"({"data": {"support_playback_new_rec_detail": true}})");
        QVERIFY(f.t->capabilityFlag());
        QVERIFY(f.reports.isEmpty());
    }
};

KX_TEST(TstDeviceMessageTranslator)
#include "tst_device_message_translator.moc"
