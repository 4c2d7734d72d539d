/*
 * Runs logins, alarms, connection losses and logouts against a simulated set of devices.
 * WorldControl changes a device or makes a chosen call fail, the library reacts, and the Probe of
 * the Session collects the statuses and alarm messages it sends. Those arrive through callbacks,
 * so the tests wait for them first and then pause a little longer where a surplus message would be
 * an error. Faults and device states that the login itself has to meet are set before it.
 */
#include "kx_test.h"

#include "dh_test_support.h"

#include "sdkwrapper/wrapper_utilities.h"

#include "world_control.h"

#include <cstring>

namespace dhtest {
namespace sessiontests {

namespace {

// The values of one alarm flag over the channels of a "KXSDKAlarmStatus" array.
QVector<int> flags(const Json::Value &status, const char *key)
{
    // One value per entry in channel order, so a comparison with three values also checks the
    // number of channels. An empty status gives an empty list, which lets the waiting loops below
    // ask before the right message is there.
    QVector<int> values;
    for (const Json::Value &channel : status)
        values << channel[key].asInt();
    return values;
}

}  // namespace

// The tests share no session: each creates its own Session on the stack and talks to the simulated
// devices through it.
class TstDhSession : public QObject {
    Q_OBJECT

private slots:
    // Qt calls this before each test and each data row, so a device switched off or a failure
    // armed in one does not reach the next.
    void init() { dhtest::loadWorld(); }

    // Each login is answered once: success, and each failure by its own text.
    void loginReportsItsOutcome_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // An error code to force on the next login, or 0 to leave the simulation to decide by
        // address, user and password.
        QTest::addColumn<int>("forced");
        QTest::addColumn<QString>("status");
        QTest::newRow("success") << "10.2.2.64"
                                 << "admin"
                                 << "12345" << 0 << "success";
        QTest::newRow("wrong password") << "10.2.2.64"
                                        << "admin"
                                        << "nope" << 0 << "user or password error";
        QTest::newRow("unknown user") << "10.2.2.64"
                                      << "ghost"
                                      << "12345" << 0 << "user or password error";
        QTest::newRow("account disabled") << "10.2.2.64"
                                          << "locked"
                                          << "locked" << 0 << "user disabled";
        QTest::newRow("login not allowed") << "10.2.2.64"
                                           << "guest"
                                           << "guest" << 0 << "user no right";
        QTest::newRow("no device there") << "10.9.9.9"
                                         << "admin"
                                         << "12345" << 0 << "connect fail";
        // A known device that is switched off is answered like an address where nothing exists.
        QTest::newRow("device off line") << "10.2.2.66"
                                         << "admin"
                                         << "12345" << 0 << "connect fail";
        QTest::newRow("no free login") << "10.2.2.67"
                                       << "admin"
                                       << "12345" << 0 << "max user";
        // Address, user and password are those of the success row, so only the forced code 99 can
        // make this login fail. It has no text of its own and becomes "unknown error".
        QTest::newRow("other failure") << "10.2.2.64"
                                       << "admin"
                                       << "12345" << 99 << "unknown error";
    }
    void loginReportsItsOutcome()
    {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, forced);
        QFETCH(QString, status);
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        // Has to be armed before the login starts, because it applies to the next call.
        if (forced)
            wc.failNext(kxsim::Call::Login, forced);
        // The session is occupied before the login and given back right after it, so the login
        // finds no free one.
        const bool busy = address == "10.2.2.67";
        if (busy)
            QVERIFY(wc.acquireSession("dh-full"));
        Session s;
        s.login(address, user, password);
        if (busy)
            wc.releaseSession("dh-full");
        // Wait for the first answer, then 100 ms more. Comparing the whole list afterwards also
        // catches a second answer.
        QVERIFY(s.probe.waitStatuses(1));
        QTest::qWait(100);
        QCOMPARE(s.probe.statuses(), QStringList{status});
    }

    // A successful login reports the channel states once, right after "success".
    void channelStatesFollowTheLogin()
    {
        // Switched off before the login, so the state query that follows the login already sees
        // channel 1 off line.
        kxsim::WorldControl::instance().setChannelOnline("dh-nvr", 1, false);
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        QVERIFY(s.probe.waitAlarm("KXSDKChannelStatus"));
        const Json::Value states = s.probe.lastAlarm("KXSDKChannelStatus");
        QCOMPARE(int(states.size()), 3);
        QCOMPARE(states[0]["online"].asBool(), true);
        QCOMPARE(states[1]["online"].asBool(), false);
        QCOMPARE(states[2]["online"].asBool(), true);
        // Leaves time for a repeated report before the messages are counted.
        QTest::qWait(200);
        QCOMPARE(s.probe.alarmNames().count("KXSDKChannelStatus"), 1);
    }

    // A failed state query claims nothing: no channel is reported online that may not be.
    void failedStateQueryReportsNothing()
    {
        // Only the state query is made to fail; the login before it still has to succeed.
        kxsim::WorldControl::instance().failNext(kxsim::Call::ParamQuery, 0);
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        // A missing message cannot be waited for, so the test gives it 300 ms to appear and then
        // checks that it did not.
        QTest::qWait(300);
        QVERIFY(!s.probe.alarmNames().contains("KXSDKChannelStatus"));
    }

    void alarmsKeepAStatePerChannel()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        wc.raiseAlarm("dh-nvr", 2, kxsim::AlarmKind::Motion, true);
        QVERIFY(s.probe.waitAlarm("KXSDKAlarmStatus"));
        // Channel 2 is the third value. The message lists all channels, not just the one that
        // raised the alarm.
        QCOMPARE(flags(s.probe.lastAlarm("KXSDKAlarmStatus"), "motion"), (QVector<int>{0, 0, 1}));
        wc.raiseAlarm("dh-nvr", 0, kxsim::AlarmKind::VideoLoss, true);
        // Polls the content of the newest message, because one of the same name from the motion
        // alarm is already in the probe.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return flags(s.probe.lastAlarm("KXSDKAlarmStatus"), "video loss") == QVector<int>{1, 0, 0};
            },
            5000));
        // The video loss message still carries the motion of channel 2: the table is kept between
        // alarms, and each change sends it whole.
        QCOMPARE(flags(s.probe.lastAlarm("KXSDKAlarmStatus"), "motion"), (QVector<int>{0, 0, 1}));
        wc.raiseAlarm("dh-nvr", 1, kxsim::AlarmKind::Io, true);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return flags(s.probe.lastAlarm("KXSDKAlarmStatus"), "io") == QVector<int>{0, 1, 0};
            },
            5000));
        // The end of an alarm is sent as well and clears only its own flag.
        wc.raiseAlarm("dh-nvr", 2, kxsim::AlarmKind::Motion, false);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return flags(s.probe.lastAlarm("KXSDKAlarmStatus"), "motion") == QVector<int>{0, 0, 0};
            },
            5000));
        // A camera of the recorder that loses its connection shows as video loss.
        wc.setChannelOnline("dh-nvr", 1, false);
        // Channel 0 still has the loss raised earlier; the camera that went off line adds channel
        // 1, which gives 1, 1, 0.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return flags(s.probe.lastAlarm("KXSDKAlarmStatus"), "video loss") == QVector<int>{1, 1, 0};
            },
            5000));
        const Json::Value last = s.probe.lastAlarm("KXSDKAlarmStatus");
        QCOMPARE(int(last[0].size()), 11);
        QCOMPARE(last[0]["hdd"].asInt(), 0);
        // A lens cover sends nothing.
        const int sent = s.probe.alarmNames().size();
        // The number of messages was taken just before, so any message the lens cover caused would
        // raise it.
        wc.raiseAlarm("dh-nvr", 0, kxsim::AlarmKind::VideoHide, true);
        QTest::qWait(300);
        QCOMPARE(s.probe.alarmNames().size(), sent);
    }

    void connectionLossAndReturnAreReported()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        // The channel report of the login is awaited before the device goes away. The final count
        // of 1 then shows that its return brought no second report.
        QVERIFY(s.probe.waitAlarm("KXSDKChannelStatus"));
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        wc.setDeviceOnline("dh-nvr", false);
        QVERIFY(s.probe.waitStatuses(2));
        // Statuses are kept in order of arrival: 0 is the login, 1 the loss, 2 the return. value()
        // gives an empty text instead of failing hard when the entry is missing.
        QCOMPARE(s.probe.statuses().value(1), QString("connect fail"));
        wc.setDeviceOnline("dh-nvr", true);
        QVERIFY(s.probe.waitStatuses(3));
        QCOMPARE(s.probe.statuses().value(2), QString("success"));
        QTest::qWait(200);
        QCOMPARE(s.probe.alarmNames().count("KXSDKChannelStatus"), 1);
    }

    void deviceInformationBeforeAndAfterLogin()
    {
        Session s;
        // Created by hand, without a login, so that the answers of a fresh connection can be read
        // first.
        s.connection = dhCreateConnection();
        char buffer[512];
        QCOMPARE(dhGetDeviceType(s.connection), 0);
        QCOMPARE(dhGetDeviceInfoFlag1(s.connection), 0);
        QCOMPARE(dhGetDeviceInfo(s.connection, buffer, sizeof buffer), 0);
        Json::Value info;
        QVERIFY(kxwrap::parse_json(buffer, info));
        // Before a login the call still succeeds and describes a device of type "DVR" with 0
        // channels.
        QCOMPARE(QString::fromStdString(info["device type"].asString()), QString("DVR"));
        QCOMPARE(info["ChannelNum"].asInt(), 0);
        QVERIFY(s.login("10.2.2.64"));
        QCOMPARE(dhGetDeviceType(s.connection), 3);
        QCOMPARE(dhGetDeviceInfoFlag1(s.connection), 3);
        QCOMPARE(dhGetDeviceInfo(s.connection, buffer, sizeof buffer), 0);
        QVERIFY(kxwrap::parse_json(buffer, info));
        QCOMPARE(QString::fromStdString(info["device type"].asString()), QString("NVR"));
        QCOMPARE(info["ChannelNum"].asInt(), 3);
        QCOMPARE(info["AlarmOutNum"].asInt(), 2);
        // The text needs its length plus one byte for the terminating null. A buffer of length + 1
        // is just enough, and one byte less is refused with -6.
        const int length = int(std::strlen(buffer));
        QCOMPARE(dhGetDeviceInfo(s.connection, buffer, length + 1), 0);
        QCOMPARE(dhGetDeviceInfo(s.connection, buffer, length), -6);
        // A missing connection is -4 here but -1 for the device type, so callers cannot test both
        // for the same number.
        QCOMPARE(dhGetDeviceInfo(nullptr, buffer, 8), -4);
        QCOMPARE(dhGetDeviceType(nullptr), -1);
        // The last login's facts stay after a logout.
        QCOMPARE(dhLogout(s.connection), 0);
        QCOMPARE(dhGetDeviceType(s.connection), 3);
    }

    void logoutReleasesTheDeviceAndSilencesTheSession()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        QCOMPARE(wc.sessionCount("dh-nvr"), 1);
        QCOMPARE(dhLogout(s.connection), 0);
        QCOMPARE(wc.sessionCount("dh-nvr"), 0);
        // The first logout gave the device its session back; a second one has nothing to end and
        // answers -1.
        QCOMPARE(dhLogout(s.connection), -1);
        // Drops what the login reported, so that whatever is in the probe later came after the
        // logout.
        s.probe.clear();
        wc.raiseAlarm("dh-nvr", 2, kxsim::AlarmKind::Motion, true);
        wc.setDeviceOnline("dh-nvr", false);
        QTest::qWait(300);
        QVERIFY(s.probe.alarmNames().isEmpty());
        QVERIFY(s.probe.statuses().isEmpty());
        QCOMPARE(dhLogout(nullptr), -4);
        QCOMPARE(dhLogin(nullptr), -4);
    }

    void unreadableLoginEndsThePreviousOne()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        VendorLoginParams p;
        p.session = s.connection;
        p.json = "{not json";
        // The request cannot be read and gives -3, but the session that was open is closed all the
        // same, as the count of 0 shows.
        QCOMPARE(dhLogin(&p), -3);
        QCOMPARE(kxsim::WorldControl::instance().sessionCount("dh-nvr"), 0);
    }

    // A second login while the first still waits for the device: only the second one's answer
    // arrives, and one login stays on the device.
    void secondLoginReplacesAWaitingOne()
    {
        Session s;
        s.connection = dhCreateConnection();
        // Both texts are named variables because the parameters only hold a pointer to them; a
        // temporary would be gone before the call.
        const QByteArray absent = dhtest::loginJson("10.9.9.9");
        const QByteArray present = dhtest::loginJson("10.2.2.64");
        VendorLoginParams p;
        p.session = s.connection;
        p.statusCallback = &Probe::onStatus;
        p.alarmMessageCallback = &Probe::onAlarm;
        p.user = &s.probe;
        p.json = absent.constData();
        // 0 means that the login was accepted, not that it succeeded; the outcome comes through
        // the status callback.
        QCOMPARE(dhLogin(&p), 0);
        p.json = present.constData();
        QCOMPARE(dhLogin(&p), 0);
        QVERIFY(s.probe.waitStatuses(1));
        // Time for a late "connect fail" of the first login. The list has to hold the single
        // "success" of the second.
        QTest::qWait(200);
        QCOMPARE(s.probe.statuses(), QStringList{"success"});
        QCOMPARE(kxsim::WorldControl::instance().sessionCount("dh-nvr"), 1);
    }
};

KX_TEST(TstDhSession)
}  // namespace sessiontests
}  // namespace dhtest

#include "tst_dh_session.moc"
