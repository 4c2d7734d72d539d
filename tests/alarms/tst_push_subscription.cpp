#include "kx_test.h"

#include "alarms/kx_channel_alarm_config.h"
#include "alarms/push_subscription.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

KXChannelAlarmConfig row(int type, bool capture, int intelligentBits = 0)
{
    KXChannelAlarmConfig r;
    r.AlarmType = type;
    r.TriggerCapture = capture;
    r.IntelligentBit = intelligentBits;
    return r;
}

const char kNine[] =
    R"({"MotionAlarm":{"ChnFlags":[0,0,0]},"IOAlarm":{"ChnFlags":[0]},"VideoLoss":{"ChnFlags":[0]},
    "PIRAlarm":{"ChnFlags":[0]},"SmartAlarm":{"ChnFlags":[0],"Level":2},"HddAlarm":{"Enable":1},
    "HumanVehicle":{},"LowPower":{},"FaceAlarm":{}})";

}  // namespace

// The subscription the alarm configuration sends: which channel bits of which kinds it sets, what it
// keeps, drops and leaves alone.
class TstPushSubscription : public QObject {
    Q_OBJECT

private slots:
    void merged_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<bool>("motionOn");
        QTest::addColumn<int>("intelligentBits");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("channel 10 sets bit 2 of element 1")
            << QByteArray(kNine) << QList<int>{10} << true << 0 << QByteArray("MotionAlarm")
            << QByteArray(R"({"ChnFlags":[0,4,0]})");
        QTest::newRow("three channels of one device in one message")
            << QByteArray(kNine) << QList<int>{0, 1, 3} << true << 0 << QByteArray("MotionAlarm")
            << QByteArray(R"({"ChnFlags":[11,0,0]})");
        QTest::newRow("switches off set no bit")
            << QByteArray(kNine) << QList<int>{0} << false << 0 << QByteArray("MotionAlarm")
            << QByteArray(R"({"ChnFlags":[0,0,0]})");
        QTest::newRow("bits are never cleared")
            << QByteArray(R"({"MotionAlarm":{"ChnFlags":[5]}})") << QList<int>{0} << false << 0
            << QByteArray("MotionAlarm") << QByteArray(R"({"ChnFlags":[5]})");
        QTest::newRow("intelligent follows its kind bits, other keys pass")
            << QByteArray(kNine) << QList<int>{2} << false << 1 << QByteArray("SmartAlarm")
            << QByteArray(R"({"ChnFlags":[4],"Level":2})");
        QTest::newRow("an empty array stays empty")
            << QByteArray(R"({"MotionAlarm":{"ChnFlags":[]}})") << QList<int>{0} << true << 0
            << QByteArray("MotionAlarm") << QByteArray(R"({"ChnFlags":[]})");
        QTest::newRow("a kind without an array gains an empty one")
            << QByteArray(R"({"IOAlarm":{"Enable":1}})") << QList<int>{0} << true << 0
            << QByteArray("IOAlarm") << QByteArray(R"({"ChnFlags":[],"Enable":1})");
        QTest::newRow("a channel beyond the array is skipped")
            << QByteArray(R"({"MotionAlarm":{"ChnFlags":[0]}})") << QList<int>{9} << true << 0
            << QByteArray("MotionAlarm") << QByteArray(R"({"ChnFlags":[0]})");
        QTest::newRow("a missing kept kind becomes an empty object")
            << QByteArray(kNine) << QList<int>{0} << true << 0 << QByteArray("LowPower") << QByteArray("{}");
        QTest::newRow("kept kinds pass unchanged") << QByteArray(kNine) << QList<int>{0} << true << 0
                                                   << QByteArray("HddAlarm") << QByteArray(R"({"Enable":1})");
    }

    void merged()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, channels);
        QFETCH(bool, motionOn);
        QFETCH(int, intelligentBits);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, expected);
        const KXChannelAlarmConfig motion = row(KXChannelAlarmConfig::Motion, motionOn);
        const KXChannelAlarmConfig io = row(KXChannelAlarmConfig::AlarmInput, motionOn);
        const KXChannelAlarmConfig smart = row(KXChannelAlarmConfig::Intelligent, false, intelligentBits);
        pushsubscription::SourceRows rows;
        rows.motion = &motion;
        rows.io = &io;
        rows.intelligent = &smart;
        const QJsonObject result = pushsubscription::merged(json(stored.constData()), channels, rows);
        QCOMPARE(result.value(QLatin1String(key)).toObject(), json(expected.constData()));
        QCOMPARE(result.size(), 9);
    }

    // A motion row whose triggers are all off sets no bit, even with kind bits; an unknown stored key
    // is dropped; a subscription that gains no bit comes back equal, so nothing need be sent.
    void unchangedAndDropped()
    {
        const KXChannelAlarmConfig motion = row(KXChannelAlarmConfig::Motion, false, 63);
        pushsubscription::SourceRows rows;
        rows.motion = &motion;
        QJsonObject stored = json(kNine);
        QCOMPARE(pushsubscription::merged(stored, {0}, rows), stored);
        stored.insert(QStringLiteral("Extra"), 1);
        QVERIFY(!pushsubscription::merged(stored, {0}, rows).contains(QStringLiteral("Extra")));
    }
};

KX_TEST(TstPushSubscription)
#include "tst_push_subscription.moc"
