#include "kx_test.h"
#include "onvif_test_support.h"

#include "vendors/onvif/onvif_records.h"
#include "world_control.h"

#include <QDateTime>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstring>

using namespace onviftest;
using kxsim::WorldControl;

// The ONVIF adapter's session against the simulated cameras on 127.0.0.1: login and its failures,
// the device information, channel state and motion alarms, services and pictures on the device.
class TstOnvifSession : public QObject {
    Q_OBJECT
private:
    kxsim::OnvifServers m_servers;

    int port(const char *device = "cam") const { return m_servers.servicePort(device); }

    static QJsonObject deviceInfo(OnvifHandle connection)
    {
        char buffer[16384] = {};
        if (onvifGetDeviceInfo(connection, buffer, sizeof buffer) != 0)
            return QJsonObject();
        return QJsonDocument::fromJson(buffer).object();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startWorld(m_servers, &error), qPrintable(error));
    }
    void cleanupTestCase() { m_servers.stop(); }
    void init() { WorldControl::instance().clearJournal(); }
    void cleanup() { WorldControl::instance().setDeviceOnline("cam", true); }

    // Each outcome of a login as the device layer hears it, and what the session then tells.
    void loginOutcomes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("deviceType");
        QTest::newRow("right password") << "pw" << false << "success" << 4;
        QTest::newRow("wrong password") << "nope" << false << "user or password error" << 0;
        QTest::newRow("nothing listens") << "pw" << true << "close" << 0;
    }
    void loginOutcomes()
    {
        QFETCH(QString, password);
        QFETCH(bool, closedPort);
        QFETCH(QString, status);
        QFETCH(int, deviceType);
        int target = port();
        if (closedPort) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            target = probe.serverPort();
        }
        AdapterSession s;
        QCOMPARE(onvifGetDeviceType(s.connection), 0);
        QCOMPARE(s.login(loginJson(target, password)), 0);
        QVERIFY(QTest::qWaitFor([&] { return s.probe.statuses().contains(status); }, 15000));
        QCOMPARE(onvifGetDeviceType(s.connection), deviceType);
        const bool online = status == "success";
        // The channel state follows the login's status from the session's own thread.
        if (online)
            QVERIFY(
                QTest::qWaitFor([&] { return s.probe.alarmNames().contains("KXSDKChannelStatus"); }, 15000));
        else
            QVERIFY(!s.probe.alarmNames().contains("KXSDKChannelStatus"));
        if (online) {
            const Json::Value channels = s.probe.lastAlarm("KXSDKChannelStatus");
            QCOMPARE(int(channels.size()), 1);
            QCOMPARE(channels[0]["online"].asBool(), true);
        }
        QCOMPARE(onvifLogout(s.connection), 0);
        QCOMPARE(onvifGetDeviceType(s.connection), deviceType);
    }

    void unusableLoginRequests()
    {
        AdapterSession s;
        QCOMPARE(s.login("{not json"), -3);
        QCOMPARE(s.login(R"({"ip or id": "", "media port": 80})"), -1);  // no connection was started
        QCOMPARE(onvifLogin(nullptr), -4);
        VendorLoginParams params;
        QCOMPARE(onvifLogin(&params), -4);
        QVERIFY(s.probe.statuses().isEmpty());
    }

    // The camera reads like a one-channel IP camera of our own; what the account may do is not
    // known, so no right is claimed.
    void deviceInformationImitatesOwnCamera()
    {
        AdapterSession s;
        QCOMPARE(deviceInfo(s.connection).value("ChannelNum").toInt(), 0);
        QVERIFY(s.loginAndWait(loginJson(port())));
        const QJsonObject info = deviceInfo(s.connection);
        QCOMPARE(info.value("LowType").toInt(), 65792);
        QCOMPARE(info.value("HighType").toDouble(), 1263010817.0);
        QCOMPARE(info.value("ChannelNum").toInt(), 1);
        QCOMPARE(info.value("DeviceType").toString(), QString());
        for (const char *right :
             {"UserSetRight", "PreviewChannel", "PlayBackChannel", "BackupChannel", "PtzControlChannel",
              "UserPreview", "UserPlayBack", "UserBackup", "UserPtzControl"})
            QVERIFY2(info.value(right).toInt() == 0, right);
        QCOMPARE(onvifGetDeviceInfoFlag1(s.connection), 1);
        QCOMPARE(onvifGetDeviceInfoFlag1(nullptr), -1);
        // The copy rule: the text and its terminator must fit.
        char exact[16384];
        QCOMPARE(onvifGetDeviceInfo(s.connection, exact, sizeof exact), 0);
        const int length = int(qstrlen(exact));
        QCOMPARE(onvifGetDeviceInfo(s.connection, exact, length + 1), 0);
        QCOMPARE(onvifGetDeviceInfo(s.connection, exact, length), -6);
    }

    // A second login ends the first connection; nothing of a logged-out session arrives later.
    void logoutSilencesTheSession()
    {
        AdapterSession s;
        QVERIFY(s.loginAndWait(loginJson(port())));
        QVERIFY(s.loginAndWait(loginJson(port())));
        QVERIFY(QTest::qWaitFor([&] { return s.probe.statuses().count("success") == 2; }, 10000));
        QCOMPARE(onvifLogout(s.connection), 0);
        s.probe.clear();
        QVERIFY(WorldControl::instance().setDeviceOnline("cam", false));
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, true));
        QTest::qWait(1500);
        QVERIFY(s.probe.statuses().isEmpty());
        QVERIFY(s.probe.alarmNames().isEmpty());
        WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, false);
    }

    void connectionLossIsReported()
    {
        AdapterSession s;
        QVERIFY(s.loginAndWait(loginJson(port())));
        QVERIFY(WorldControl::instance().setDeviceOnline("cam", false));
        QVERIFY(QTest::qWaitFor([&] { return s.probe.statuses().contains("close"); }, 15000));
        QVERIFY(WorldControl::instance().setDeviceOnline("cam", true));
        QVERIFY(QTest::qWaitFor([&] { return s.probe.statuses().count("success") >= 2; }, 20000));
    }

    void motionArrivesAsAlarm()
    {
        AdapterSession s;
        QVERIFY(s.loginAndWait(loginJson(port())));
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, true));
        QVERIFY(s.probe.waitAlarm("MsgMotionAlarm", 10000));
        const Json::Value alarm = s.probe.lastAlarm("MsgMotionAlarm");
        QCOMPARE(int(alarm.size()), 1);
        QCOMPARE(alarm[0]["Channel"].asInt(), 0);
        QCOMPARE(alarm[0]["Status"].asInt(), 1);
        const QDateTime time = QDateTime::fromString(QString::fromStdString(alarm[0]["AlarmTime"].asString()),
                                                     "MM-dd-yyyy hh:mm:ss");
        QVERIFY(time.isValid());
        WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, false);
    }

    // The alarm record as the library gives it: a short or absent record reads as zeros, and the
    // channel is always 0.
    void motionRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("status");
        QByteArray full(616, '\0');
        full[0] = 7;  // a channel the camera names
        full[4] = 1;
        full[8] = char(0xE8);
        full[9] = 0x07;  // 2024
        full[10] = 2;
        full[11] = 29;
        full[12] = 23;
        full[13] = 5;
        full[14] = 9;
        QTest::newRow("full") << full << "02-29-2024 23:05:09" << 1;
        QTest::newRow("longer than the record")
            << (full + QByteArray(100, '\x7f')) << "02-29-2024 23:05:09" << 1;
        QTest::newRow("status only") << full.left(8) << "00-00-0000 00:00:00" << 1;
        QTest::newRow("empty") << QByteArray() << "00-00-0000 00:00:00" << 0;
    }
    void motionRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, time);
        QFETCH(int, status);
        const QJsonArray a =
            QJsonDocument::fromJson(QByteArray::fromStdString(onvifparam::motionAlarmJson(
                                        record.isEmpty() ? nullptr : record.constData(), record.size())))
                .array();
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].toObject().value("Channel").toInt(), 0);
        QCOMPARE(a[0].toObject().value("Status").toInt(), status);
        QCOMPARE(a[0].toObject().value("AlarmTime").toString(), time);
    }

    void servicesFitTheBuffer()
    {
        AdapterSession s;
        char buffer[256] = {};
        QCOMPARE(onvifGetServices(s.connection, buffer, sizeof buffer), -1);  // not connected
        QVERIFY(s.loginAndWait(loginJson(port())));
        QCOMPARE(onvifGetServices(s.connection, buffer, sizeof buffer), 0);
        const QJsonObject services = QJsonDocument::fromJson(buffer).object();
        QVERIFY(services.contains("FirmwareUpgrade"));
        QVERIFY(services.contains("SupportOSD"));
        const int length = int(qstrlen(buffer));
        char exact[256];
        std::memset(exact, 'x', sizeof exact);
        QCOMPARE(onvifGetServices(s.connection, exact, length), 0);
        QCOMPARE(QByteArray(exact, length), QByteArray(buffer, length));
        QCOMPARE(exact[length], 'x');  // no terminator where the buffer ends
        QCOMPARE(onvifGetServices(s.connection, exact, length - 1), -6);
        QCOMPARE(onvifGetServices(nullptr, exact, length), -4);
    }

    void pictureOnTheDevice()
    {
        AdapterSession s;
        QTemporaryDir dir;
        const QString path = dir.path() + "/device.jpg";
        const QByteArray request =
            QJsonDocument(QJsonObject{{"channel", 0}, {"picture name", path}}).toJson(QJsonDocument::Compact);
        QCOMPARE(onvifCaptureFromDevice(s.connection, request.constData()), -13);
        QCOMPARE(onvifCaptureFromDevice(s.connection, "{"), -3);
        QCOMPARE(onvifCaptureFromDevice(nullptr, request.constData()), -4);
        QVERIFY(s.loginAndWait(loginJson(port())));
        QCOMPARE(onvifCaptureFromDevice(s.connection, request.constData()), 0);
        // The picture is taken in the background.
        QVERIFY(QTest::qWaitFor([&] { return !QImage(path).isNull(); }, 15000));
        QCOMPARE(WorldControl::instance().journal("snapshot").size(), 1);
    }
};

KX_TEST(TstOnvifSession)
#include "tst_onvif_session.moc"
