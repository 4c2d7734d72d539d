#include "kx_test.h"

#include "device/kx_dev_param_wrap.h"

#include <QByteArray>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtEndian>

namespace {

void putU32(QByteArray &b, int offset, quint32 v)
{
    if (b.size() < offset + 4)
        b.resize(offset + 4);
    qToLittleEndian(v, reinterpret_cast<uchar *>(b.data() + offset));
}

QJsonObject loginResult(int channels, int getAlarmChns = 0)
{
    return QJsonObject{{"ChannelNum", channels}, {"AnalogChNum", 0}, {"GetAlarmChns", getAlarmChns}};
}

// A channel record of the 611 message: its size, the online state and the abilities.
QByteArray channelRecord(int size, int state, quint32 abilities, const QByteArray &name = QByteArray())
{
    QByteArray r(size, '\0');
    putU32(r, 0, quint32(size));
    if (size > 36)
        r[36] = char(state);
    if (size >= 56)
        putU32(r, 52, abilities);
    if (size >= 184)
        r.replace(56, name.size(), name);
    return r.left(size);
}

}  // namespace

class TstDevPushMessages : public QObject {
    Q_OBJECT

private slots:
    void intelligentAlarmResolvesBySubKind_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<int>("resolved");
        QTest::newRow("0x28 -> 215 (0x8 first)") << 251 << 0x28u << 215;
        QTest::newRow("0x20") << 251 << 0x20u << 216;
        QTest::newRow("0x800") << 251 << 0x800u << 207;
        QTest::newRow("no flag") << 251 << 0u << 251;
        QTest::newRow("unknown flag") << 251 << 0x1u << 251;
        QTest::newRow("other code keeps") << 191 << 0x8u << 191;
    }
    void intelligentAlarmResolvesBySubKind()
    {
        QFETCH(int, code);
        QFETCH(quint32, flags);
        QFETCH(int, resolved);
        QCOMPARE(resolveIntelligentAlarm(code, flags), resolved);
        // The same through a single-form record on channel 1.
        KXDevParamWrap wrap;
        wrap.init(DeviceType::Nvr, loginResult(4), DeviceKind::Own);
        QSignalSpy alarms(&wrap, &KXDevParamWrap::updateChAlaram);
        QByteArray r(36, '\0');
        putU32(r, 0, 1);
        putU32(r, 4, 1);
        putU32(r, 24, flags);
        wrap.inputStrcut(code, r.constData(), r.size());
        QCOMPARE(alarms.size(), 1);
        QCOMPARE(alarms.at(0).at(0).toULongLong(), 1ull);
        QCOMPARE(alarms.at(0).at(1).toInt(), resolved);
    }

    // The single form reports only on updateChAlaram and reports a channel the device has no record
    // of on its last record (a one-channel camera names its channel by the mask 1); the masked form
    // (GetAlarmChns) drives the live panes too.
    void singleAndMaskedAlarmForms()
    {
        KXDevParamWrap single;
        single.init(DeviceType::Nvr, loginResult(16), DeviceKind::Own);
        QSignalSpy singleAlarms(&single, &KXDevParamWrap::updateChAlaram);
        QSignalSpy singlePreview(&single, &KXDevParamWrap::updatePreviewAlarmPic);
        QByteArray r(36, '\0');
        putU32(r, 0, 40);
        putU32(r, 4, 1);
        single.inputStrcut(191, r.constData(), r.size());
        QCOMPARE(singleAlarms.size(), 1);
        QCOMPARE(singleAlarms.at(0).at(0).toULongLong(), 15ull);
        putU32(r, 0, 15);
        r[8] = char(0xE8);  // 2024
        r[9] = char(0x07);
        r[10] = 2;
        r[11] = 20;
        single.inputStrcut(191, r.constData(), r.size());
        QCOMPARE(singleAlarms.size(), 2);
        QCOMPARE(singlePreview.size(), 0);
        QCOMPARE(QByteArray(single.channelRecord(15)->alarmTime), QByteArray("02-20-2024 00:00:00"));

        KXDevParamWrap masked;
        masked.init(DeviceType::Nvr, loginResult(40, 1), DeviceKind::Own);
        QSignalSpy maskedAlarms(&masked, &KXDevParamWrap::updateChAlaram);
        QSignalSpy maskedPreview(&masked, &KXDevParamWrap::updatePreviewAlarmPic);
        QByteArray m(616, '\0');
        putU32(m, 0, 0x5);    // channels 0 and 2 valid
        putU32(m, 4, 0x4);    // channel 2 on
        putU32(m, 28, 0x80);  // channel 39 valid
        putU32(m, 60, 0x80);  // and on
        masked.inputStrcut(192, m.constData(), m.size());
        QCOMPARE(maskedPreview.size(), 3);
        QCOMPARE(maskedAlarms.size(), 3);
        QCOMPARE(maskedAlarms.at(0).at(2).toInt(), 0);
        QCOMPARE(maskedAlarms.at(1).at(2).toInt(), 1);
        QCOMPARE(maskedAlarms.at(2).at(0).toULongLong(), 39ull);
    }

    void videoLossOfAModelWithItsOwnRuleIsNotStored()
    {
        KXDevParamWrap wrap;
        QJsonObject login = loginResult(4);
        login["HighType"] = 0x4B580305;
        login["LowType"] = 0x07220100;
        wrap.init(DeviceType::Nvr, login, DeviceKind::Own);
        QVERIFY(wrap.modelFlag());
        QSignalSpy alarms(&wrap, &KXDevParamWrap::updateChAlaram);
        QByteArray r(36, '\0');
        putU32(r, 0, 2);
        putU32(r, 4, 1);
        wrap.inputStrcut(189, r.constData(), r.size());
        QCOMPARE(alarms.size(), 1);
        QCOMPARE(int(wrap.channelRecord(2)->videoLoss), 0);
    }

    // The 611 walk: records of the first record's size, size-dependent fields only when present,
    // and a record too short for its fixed fields (or reaching past the data) ends the walk.
    void channelRecordWalk_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<int>("records");
        QTest::addColumn<QVector<int>>("states");
        QTest::addColumn<bool>("nameTaken");
        QByteArray sixteen;
        for (int i = 0; i < 16; ++i)
            sixteen += channelRecord(200, 2, 0x200, "cam");
        QTest::newRow("16 records of 200") << sixteen << 16 << QVector<int>(16, 2) << true;
        QTest::newRow("fewer device records") << sixteen << 4 << QVector<int>(4, 2) << true;
        QByteArray shortOnes = channelRecord(60, 2, 0) + channelRecord(60, 2, 0);
        QTest::newRow("60-byte records: no name") << shortOnes << 4 << QVector<int>{2, 2, 0, 0} << false;
        QByteArray tooShort = channelRecord(40, 2, 0) + channelRecord(40, 2, 0);
        QTest::newRow("shorter than the fixed fields") << tooShort << 4 << QVector<int>{0, 0, 0, 0} << false;
        QByteArray truncated = channelRecord(200, 2, 0, "cam") + channelRecord(200, 2, 0, "cam").left(100);
        QTest::newRow("second record cut") << truncated << 4 << QVector<int>{2, 0, 0, 0} << true;
        QByteArray bad = channelRecord(200, 2, 0, "cam");
        putU32(bad, 0, 0xFFFFFFF0u);
        QTest::newRow("negative size") << bad << 4 << QVector<int>{0, 0, 0, 0} << false;
        QTest::newRow("empty") << QByteArray() << 4 << QVector<int>{0, 0, 0, 0} << false;
    }
    void channelRecordWalk()
    {
        QFETCH(QByteArray, message);
        QFETCH(int, records);
        QFETCH(QVector<int>, states);
        QFETCH(bool, nameTaken);
        KXDevParamWrap wrap;
        wrap.init(DeviceType::Nvr, loginResult(records), DeviceKind::Own);
        QSignalSpy changed(&wrap, &KXDevParamWrap::updateChState);
        // An exact copy, so that a read past the message is a read past the buffer.
        QByteArray exact(message.constData(), message.size());
        wrap.inputStrcut(611, exact.isEmpty() ? nullptr : exact.constData(), exact.size());
        for (int c = 0; c < records; ++c)
            QCOMPARE(wrap.channelOnlineState(c), states.value(c));
        QCOMPARE(QByteArray(wrap.channelRecord(0)->chnNameEx) == "cam", nameTaken);
        QCOMPARE(changed.size(), message.size() >= 4 && states.value(0) != 0 ? 1 : changed.size());
    }

    void fullStatusReport()
    {
        KXDevParamWrap wrap;
        wrap.init(DeviceType::Nvr, loginResult(4), DeviceKind::Own);
        QSignalSpy loss(&wrap, &KXDevParamWrap::videoLossReq);
        QSignalSpy hdd(&wrap, &KXDevParamWrap::hddAlaramSig);
        QByteArray r(2220, '\0');
        putU32(r, 20, 0x2);  // motion on channel 1
        putU32(r, 32, 0x8);  // video loss on channel 3
        const char disks[8] = {1, 1, 3, 2, 0, 0, 0, 0};
        r.replace(36, 8, QByteArray(disks, 8));
        r[300 + 2] = 1;
        wrap.inputStrcut(610, r.constData(), r.size());
        QCOMPARE(loss.size(), 1);
        QCOMPARE(loss.at(0).at(1).toInt(), 3);
        QCOMPARE(hdd.size(), 1);
        QCOMPARE(hdd.at(0).at(0).toInt(), 3);
        QVERIFY(wrap.channelHasState(1, 191));
        QCOMPARE(wrap.channelStatus(2), 1);
        // Only the first report after a login reports video loss changes.
        putU32(r, 32, 0x0);
        wrap.inputStrcut(610, r.constData(), r.size());
        QCOMPARE(loss.size(), 1);
        QCOMPARE(int(wrap.channelRecord(3)->videoLoss), 0);
    }

    void statusChangeAsksForTheDeviceStatus()
    {
        KXDevParamWrap wrap;
        wrap.init(DeviceType::Nvr, loginResult(4), DeviceKind::Own);
        QSignalSpy query(&wrap, &KXDevParamWrap::queryDevStatus);
        QSignalSpy changed(&wrap, &KXDevParamWrap::updateChState);
        QByteArray r(32, '\0');
        putU32(r, 0, 2);
        r[4] = 2;
        putU32(r, 20, 0x400);
        wrap.inputStrcut(190, r.constData(), r.size());
        QCOMPARE(query.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 2);
        QVERIFY(wrap.channelPtzShown(2));
        putU32(r, 0, 9);  // no such channel
        wrap.inputStrcut(190, r.constData(), r.size());
        QCOMPARE(changed.size(), 1);
    }

    void recordsBecomeJsonObjects()
    {
        KXDevParamWrap wrap;
        QSignalSpy hdd(&wrap, &KXDevParamWrap::updateHddStatus);
        QSignalSpy hddAlarm(&wrap, &KXDevParamWrap::updateHddAlarm);
        QList<QJsonObject> upgrade;
        connect(&wrap, &KXDevParamWrap::httpUgradeInfo, this, [&](QJsonObject &info) { upgrade << info; });
        QSignalSpy lock(&wrap, &KXDevParamWrap::updateLoginForbidIP);
        QByteArray disk(44, '\0');
        disk[0] = 4;
        disk.replace(4, 6, "SN-123");
        disk[36] = char(0xE8);
        disk[37] = 0x07;
        disk[38] = 12;
        disk[39] = 14;
        wrap.inputStrcut(213, disk.constData(), 20);  // a short record reads as zero-filled
        QCOMPARE(hdd.size(), 1);
        QCOMPARE(hdd.at(0).at(0).toJsonObject().value("HddSN").toString(), QString("SN-123"));
        QCOMPARE(hdd.at(0).at(0).toJsonObject().value("HddStatus").toInt(), 4);
        QCOMPARE(hdd.at(0).at(0).toJsonObject().value("AlarmTime").toString(),
                 QString("00-00-0000 00:00:00"));
        QCOMPARE(hddAlarm.size(), 1);
        QByteArray info(1056, '\0');
        info.replace(0, 8, "V1.0.0.1");  // fills the field: no terminator inside it
        info.replace(8, 3, "V2\0", 3);
        info.replace(32, 5, "hello");
        wrap.inputStrcut(615, info.constData(), info.size());
        QCOMPARE(upgrade.size(), 1);
        const QJsonObject u = upgrade.at(0);
        QCOMPARE(u.value("OldVersion").toString(), QString("V1.0.0.1"));
        QCOMPARE(u.value("NewVersion").toString(), QString("V2"));
        QCOMPARE(u.value("message").toString(), QString("hello"));
        QByteArray forbid(528, '\0');
        putU32(forbid, 4, 30);
        putU32(forbid, 80, 5);
        wrap.inputStrcut(113, forbid.constData(), forbid.size());
        QCOMPARE(lock.at(0).at(0).toJsonObject().value("times").toInt(), 30);
        QCOMPARE(lock.at(0).at(0).toJsonObject().value("loginlimitcount").toInt(), 5);
    }

    void channelStatusJson()
    {
        KXDevParamWrap wrap;
        wrap.init(DeviceType::Nvr, loginResult(3), DeviceKind::Own);
        QSignalSpy changed(&wrap, &KXDevParamWrap::updateChState);
        wrap.inputChannelStatus(
            R"([{"online": true}, {"online": false}, {"online": true}, {"online": true}])");
        QCOMPARE(wrap.channelOnlineState(0), 2);
        QCOMPARE(wrap.channelOnlineState(1), -1);
        wrap.inputChannelStatus("not json");
        QCOMPARE(changed.size(), 2);
    }

    void vendorAlarmStartsOnceAndEnds()
    {
        KXDevParamWrap wrap;
        wrap.init(DeviceType::Nvr, loginResult(4), DeviceKind::Dahua);
        QSignalSpy alarms(&wrap, &KXDevParamWrap::updateChAlaram);
        const char *motion = R"([{"AlarmTime": "02-20-2024 10:00:00", "Channel": 1, "Status": 1}])";
        wrap.inputVendorAlarm("MsgMotionAlarm", motion);
        wrap.inputVendorAlarm("MsgMotionAlarm", motion);
        wrap.inputVendorAlarm("KXSDKAlarmStatus", motion);
        QCOMPARE(alarms.size(), 1);
        QCOMPARE(alarms.at(0).at(1).toInt(), 191);
        wrap.expireVendorAlarms();
        QCOMPARE(alarms.size(), 1);
    }

    // A device that reports every channel's alarm states at once (a Dahua recorder): each flag that
    // changes starts or ends that channel's alarm once; channels beyond the device's are left out.
    void alarmStatesStartAndEndChannelAlarms()
    {
        KXDevParamWrap wrap;
        wrap.init(DeviceType::Nvr, loginResult(2), DeviceKind::Dahua);
        QSignalSpy alarms(&wrap, &KXDevParamWrap::updateChAlaram);
        const auto states = [](int motion1, int loss0) {
            return QStringLiteral(
                       R"([{"io": 0, "motion": 0, "video loss": %2}, {"io": 0, "motion": %1, "video loss": 0},
                                      {"motion": 1}])")
                .arg(motion1)
                .arg(loss0)
                .toUtf8();
        };
        wrap.inputVendorAlarm("KXSDKAlarmStatus", states(1, 0).constData());
        wrap.inputVendorAlarm("KXSDKAlarmStatus", states(1, 0).constData());
        QCOMPARE(alarms.size(), 1);
        QCOMPARE(alarms.at(0).at(0).toULongLong(), 1ull);
        QCOMPARE(alarms.at(0).at(1).toInt(), 191);
        QCOMPARE(alarms.at(0).at(2).toInt(), 1);
        wrap.inputVendorAlarm("KXSDKAlarmStatus", states(0, 1).constData());
        QCOMPARE(alarms.size(), 3);
        QCOMPARE(alarms.at(1).at(0).toULongLong(), 0ull);
        QCOMPARE(alarms.at(1).at(1).toInt(), 189);
        QCOMPARE(alarms.at(1).at(2).toInt(), 1);
        QCOMPARE(alarms.at(2).at(1).toInt(), 191);
        QCOMPARE(alarms.at(2).at(2).toInt(), 0);
        wrap.inputVendorAlarm("KXSDKAlarmStatus", "not json");
        QCOMPARE(alarms.size(), 3);
    }
};

KX_TEST(TstDevPushMessages)
#include "tst_dev_push_messages.moc"
