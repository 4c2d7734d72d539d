#include "kx_test.h"

#include "hik_test_support.h"

#include "sdkwrapper/wrapper_utilities.h"

#include "world_control.h"

using hiktest::Probe;
using hiktest::Session;

class TstHikSession : public QObject {
    Q_OBJECT

private slots:
    void init() { hiktest::loadWorld(); }

    // Each answer of a login is reported once: success and each failure by its own text.
    void loginReportsItsOutcome_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("forced");
        QTest::addColumn<QString>("status");
        QTest::newRow("success") << "10.1.1.64"
                                 << "admin"
                                 << "12345" << 0 << "success";
        QTest::newRow("wrong password") << "10.1.1.64"
                                        << "admin"
                                        << "nope" << 0 << "password error";
        QTest::newRow("unknown user") << "10.1.1.64"
                                      << "ghost"
                                      << "12345" << 0 << "password error";
        QTest::newRow("login not allowed") << "10.1.1.64"
                                           << "guest"
                                           << "guest" << 0 << "login no right";
        QTest::newRow("no device there") << "10.9.9.9"
                                         << "admin"
                                         << "12345" << 0 << "connect fail";
        QTest::newRow("device off line") << "10.1.1.66"
                                         << "admin"
                                         << "12345" << 0 << "connect fail";
        QTest::newRow("no free login") << "10.1.1.67"
                                       << "admin"
                                       << "12345" << 0 << "over max user";
        QTest::newRow("not activated") << "10.1.1.64"
                                       << "admin"
                                       << "12345" << 250 << "need active the device";
        QTest::newRow("other failure") << "10.1.1.64"
                                       << "admin"
                                       << "12345" << 99 << "connect closed";
        // Texts longer than the device's login fields are refused, not cut to fit.
        QTest::newRow("address too long") << "10.1.1.64" + QString(120, ' ') << "admin"
                                          << "12345" << 0 << "connect fail";
        QTest::newRow("user name too long")
            << "10.1.1.64" << QString(64, 'a') << "12345" << 0 << "password error";
        QTest::newRow("password too long") << "10.1.1.64"
                                           << "admin"
                                           << "12345" + QString(59, 'x') << 0 << "password error";
    }
    void loginReportsItsOutcome()
    {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, forced);
        QFETCH(QString, status);
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        if (forced)
            wc.failNext(kxsim::Call::Login, forced);
        // The busy device's only login is taken by another client.
        const bool busy = address == "10.1.1.67";
        if (busy)
            QVERIFY(wc.acquireSession("hik-full"));
        Session s;
        s.login(address, user, password);
        if (busy)
            wc.releaseSession("hik-full");
        QVERIFY(s.probe.waitStatuses(1));
        QTest::qWait(50);
        QCOMPARE(s.probe.statuses(), QStringList{status});
    }

    void unreadableLoginEndsThePreviousOne()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        QCOMPARE(kxsim::WorldControl::instance().sessionCount("hik-dvr"), 1);
        VendorLoginParams p;
        p.session = s.connection;
        p.json = "{not json";
        QCOMPARE(hikLogin(&p), -3);
        QCOMPARE(kxsim::WorldControl::instance().sessionCount("hik-dvr"), 0);
        QCOMPARE(hikLogin(nullptr), -4);
        QCOMPARE(hikLogout(nullptr), -4);
    }

    void deviceInformationOfAHybridRecorder()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        QCOMPARE(hikGetDeviceInfoFlag1(s.connection), 3);
        QCOMPARE(hikGetDeviceInfoFlag2(s.connection), 1);
        char buffer[512];
        QCOMPARE(hikGetDeviceInfo(s.connection, buffer, sizeof buffer), 0);
        Json::Value info;
        QVERIFY(kxwrap::parse_json(buffer, info));
        QCOMPARE(QString::fromStdString(info["device type"].asString()), QString("HYDVR"));
        QCOMPARE(info["ChannelNum"].asInt(), 3);
        QCOMPARE(info["AnalogChNum"].asInt(), 1);
        QCOMPARE(info["AlarmOutNum"].asInt(), 2);
        QCOMPARE(info["AudioNum"].asInt(), 1);
        QCOMPARE(hikGetDeviceType(s.connection), 6);
        QCOMPARE(hikGetDeviceInfo(s.connection, buffer, 8), -6);
        QCOMPARE(hikGetDeviceInfo(nullptr, buffer, 8), -4);
        QCOMPARE(hikGetDeviceType(nullptr), -1);
    }

    void alarmsArriveAsMessages()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        kxsim::WorldControl::instance().raiseAlarm("hik-dvr", 2, kxsim::AlarmKind::Motion, true);
        QVERIFY(s.probe.waitAlarm("MsgMotionAlarm"));
        const Json::Value motion = s.probe.lastAlarm("MsgMotionAlarm");
        QCOMPARE(int(motion.size()), 1);
        QCOMPARE(motion[0]["Channel"].asInt(), 2);
        QCOMPARE(motion[0]["Status"].asInt(), 1);
        kxsim::WorldControl::instance().raiseAlarm("hik-dvr", 0, kxsim::AlarmKind::VideoLoss, true);
        QVERIFY(s.probe.waitAlarm("MsgVLossAlarm"));
        QCOMPARE(s.probe.lastAlarm("MsgVLossAlarm")[0]["Channel"].asInt(), 0);
    }

    void channelStatesArriveAndCanBeAskedFor()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        // The login's success comes with the states of every channel, right after it.
        QVERIFY(s.probe.waitAlarm("KXSDKChannelStatus"));
        QCOMPARE(int(s.probe.lastAlarm("KXSDKChannelStatus").size()), 3);
        QCOMPARE(s.probe.lastAlarm("KXSDKChannelStatus")[1]["online"].asBool(), true);
        kxsim::WorldControl::instance().setChannelOnline("hik-dvr", 1, false);
        QVERIFY(QTest::qWaitFor([&] { return s.probe.alarmNames().count("KXSDKChannelStatus") >= 2; }, 5000));
        Json::Value states = s.probe.lastAlarm("KXSDKChannelStatus");
        QCOMPARE(int(states.size()), 3);
        QCOMPARE(states[0]["online"].asBool(), true);
        QCOMPARE(states[1]["online"].asBool(), false);
        QCOMPARE(states[2]["online"].asBool(), true);
        kxsim::WorldControl::instance().setChannelOnline("hik-dvr", 1, true);
        QVERIFY(QTest::qWaitFor([&] { return s.probe.alarmNames().count("KXSDKChannelStatus") >= 3; }, 5000));
        // As the device layer's message relay sends it: its command 890 with the device's command.
        VendorSimpleCommand command;
        command.code = 890;
        command.parameter = kHikChannelStatusCommand;
        QCOMPARE(hikSimpleCommand(s.connection, &command), 0);
        QCOMPARE(s.probe.lastAlarm("KXSDKChannelStatus")[1]["online"].asBool(), true);
        command.parameter = 610;
        QCOMPARE(hikSimpleCommand(s.connection, &command), -1);
        QCOMPARE(hikSimpleCommand(nullptr, &command), -1);
    }

    // After logout nothing more is reported, and the device's login is released.
    void logoutSilencesTheSession()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        QCOMPARE(hikLogout(s.connection), 0);
        QCOMPARE(kxsim::WorldControl::instance().sessionCount("hik-dvr"), 0);
        s.probe.clear();
        kxsim::WorldControl::instance().raiseAlarm("hik-dvr", 2, kxsim::AlarmKind::Motion, true);
        QTest::qWait(300);
        QVERIFY(s.probe.alarmNames().isEmpty());
        VendorSimpleCommand command;
        command.code = 890;
        command.parameter = kHikChannelStatusCommand;
        QCOMPARE(hikSimpleCommand(s.connection, &command), -1);
    }

    // A login whose answer comes after the session gave up on it leaves no login on the device.
    void lateLoginAnswerIsEnded()
    {
        HikHandle c = hikCreateConnection();
        Probe probe;
        const QByteArray json = hiktest::loginJson("10.1.1.64");
        VendorLoginParams p;
        p.session = c;
        p.json = json.constData();
        p.statusCallback = &Probe::onStatus;
        p.user = &probe;
        QCOMPARE(hikLogin(&p), 0);
        QCOMPARE(hikLogout(c), 0);
        QTest::qWait(300);
        QVERIFY(probe.statuses().isEmpty());
        QCOMPARE(kxsim::WorldControl::instance().sessionCount("hik-dvr"), 0);
        QCOMPARE(hikDestroyConnection(c), 0);
        QCOMPARE(hikDestroyConnection(nullptr), 0);
    }
};

KX_TEST(TstHikSession)
#include "tst_hik_session.moc"
