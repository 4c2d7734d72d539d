/*
 * Runs the wrapper's session and job calls against a simulated world of devices and checks what
 * comes back. A test usually creates a session, logs in through a JSON text and a Probe that
 * collects the callbacks, and then waits, because a login's outcome arrives later than the call's
 * own return value. Three sources serve as evidence: the return codes, the callbacks in the Probe,
 * and the world's journal of what reached a device. Log captures add a fourth where a call's log
 * line matters or where secrets must stay out of the log.
 */
#include "kx_test.h"

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/preview.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "world_control.h"
#include "wrapper_test_support.h"

#include <kxplay.h>

#include <QRegularExpression>

#include <memory>

using wraptest::Probe;

namespace {
// Ends the session through the wrapper's own call. Tests that log in declare the Probe before the
// ConnPtr, so the session is destroyed first and the Probe outlives its callbacks.
struct ConnDeleter {
    void operator()(connection *c) const { wrapper_destroy_connection(c); }
};
using ConnPtr = std::unique_ptr<connection, ConnDeleter>;

// Counts the journal entries of one kind for one device. An empty key counts them all and ignores
// value. With a key, a detail that is missing reads as 0, so asking for value 0 also counts
// entries without that key.
int connJournalCount(const QString &kind, const QString &device, const QString &key = QString(),
                     int value = 0)
{
    int n = 0;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal(kind)) {
        if (e.device == device && (key.isEmpty() || e.detail.value(key).toInt() == value))
            ++n;
    }
    return n;
}
}  // namespace

// The return codes form a contract across these tests: -3 for JSON that cannot be read, -4 for a
// missing session, -5 for a missing or already ended job, -6 for a buffer that is too small.
class TstConnection : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again before every data row, so the
    // journal checks rely on it for their starting state.
    void init() { wraptest::loadWorld(); }

    // Calls on a null handle must return their code without touching anything. The codes are not
    // uniform: the device type and flag getters answer -1, while destroying a null session or
    // uploading on a null job answers 0.
    void nullSessionAndJobHandles()
    {
        char buffer[16] = {'x'};
        wrapper_simple_command_record cmd;
        QCOMPARE(wrapper_logout(nullptr), -4);
        QCOMPARE(wrapper_reset_connection(nullptr, 1, 2, 3), -4);
        QCOMPARE(wrapper_get_device_info(nullptr, buffer, sizeof buffer), -4);
        // The buffer keeps its first byte, so the handle is refused before any output is written.
        QCOMPARE(buffer[0], 'x');
        QCOMPARE(wrapper_get_device_info_flag1(nullptr), -1);
        QCOMPARE(wrapper_get_device_info_flag2(nullptr), -1);
        QCOMPARE(wrapper_get_device_type(nullptr), -1);
        QCOMPARE(wrapper_simple_command(nullptr, &cmd), -4);
        QCOMPARE(wrapper_ptz_control(nullptr, "{}"), -4);
        QCOMPARE(wrapper_capture_from_device(nullptr, "{}"), -4);
        wrapper_login_record record;
        // A record left as constructed is answered like a null session.
        QCOMPARE(wrapper_login(&record), -4);
        QCOMPARE(wrapper_destroy_connection(nullptr), 0);
        QCOMPARE(wrapper_destroy_instance(nullptr), -5);
        QCOMPARE(destroy_instance_checked(nullptr), -5);
        QCOMPARE(wrapper_open_sound(nullptr, 0, 0), -5);
        QCOMPARE(wrapper_digital_zoom(nullptr, 0, 0, 0, 0), -5);
        QCOMPARE(wrapper_capture_picture(nullptr, "{}"), -5);
        QCOMPARE(wrapper_upload_picture(nullptr, "x", 1, 0, 0), 0);
        wrapper_preview_record preview;
        QVERIFY(wrapper_start_preview(&preview) == nullptr);
        // None of the calls above may have reached a device.
        QVERIFY(kxsim::WorldControl::instance().journal().isEmpty());
    }

    // Each login outcome reaches the status callback as its text.
    void loginOutcomes_data()
    {
        // A row with forced 0 lets the simulated device judge the credentials itself. A nonzero
        // code makes the next login fail with that code, so good credentials can still end in
        // "locked" (153) or "max user" (108).
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("forced");
        QTest::addColumn<QString>("status");
        QTest::newRow("success") << "10.9.0.10"
                                 << "admin"
                                 << "s3cret-Pw!" << 0 << "success";
        QTest::newRow("wrong password") << "10.9.0.10"
                                        << "admin"
                                        << "wrong" << 0 << "user or password error";
        QTest::newRow("unknown user") << "10.9.0.10"
                                      << "nobody"
                                      << "x" << 0 << "user or password error";
        QTest::newRow("no right") << "10.9.0.10"
                                  << "guest"
                                  << "guest-Pw1" << 0 << "user no right";
        QTest::newRow("disabled") << "10.9.0.10"
                                  << "off"
                                  << "off-Pw1" << 0 << "user disabled";
        QTest::newRow("offline") << "10.9.0.30"
                                 << "admin"
                                 << "s3cret-Pw!" << 0 << "close";
        QTest::newRow("unknown address") << "10.9.9.99"
                                         << "admin"
                                         << "s3cret-Pw!" << 0 << "close";
        QTest::newRow("locked") << "10.9.0.10"
                                << "admin"
                                << "s3cret-Pw!" << 153 << "login_failed_or_block";
        QTest::newRow("max user") << "10.9.0.10"
                                  << "admin"
                                  << "s3cret-Pw!" << 108 << "max user";
        QTest::newRow("forbidden ip") << "10.9.0.10"
                                      << "admin"
                                      << "s3cret-Pw!" << 113 << "forbidden ip";
    }
    void loginOutcomes()
    {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, forced);
        QFETCH(QString, status);
        // The failure has to be planted before the login, since it applies to the next one.
        if (forced)
            kxsim::WorldControl::instance().failNext(kxsim::Call::Login, forced);
        wraptest::LogCapture log;
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        const QByteArray json = wraptest::loginJson(address, user, password);
        const wrapper_login_record r = wraptest::loginRecord(s.get(), json, &probe);
        // The call returns 0 even for a wrong password or an offline device: it reports that the
        // login was started, and the outcome follows through the status callback.
        QCOMPARE(wrapper_login(&r), 0);
        QVERIFY2(probe.waitStatus(status), qPrintable(probe.statuses().join(",")));
        QCOMPARE(probe.statuses().first(), QStringLiteral("connecting"));
        const Json::Value last = probe.statusJson().last();
        // A login by address reports its status alone; the extra "info" member belongs to logins
        // by id, see remoteLoginCarriesInfo().
        QCOMPARE(last.getMemberNames(), std::vector<std::string>{"status"});
        // Mode 3 is expected after a successful login by address, and 0 as long as no login has
        // succeeded.
        QCOMPARE(s->connectionMode(), status == "success" ? 3 : 0);
        const QString name = QString::fromStdString(s->logName());
        // The log line says success in every row, failed logins included, because it records the
        // accepted call and not the outcome.
        QVERIFY(log.contains("[" + name + "] call <connection login> result:success\n"));
        // The session is destroyed before the log is searched, so lines written during its
        // teardown are checked as well. In the "unknown user" row the password is the single
        // letter x, so no line logged there may contain that letter at all.
        s.reset();
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(password), qPrintable(line));
    }

    void logNameIsSixteenHexDigits_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("ip") << "192.168.1.10";
        QTest::newRow("empty") << "";
        QTest::newRow("long id") << QString(300, 'Z');
    }
    // The log name stands in for the address in log lines, so it must have the same shape for any
    // input, an empty or 300-character one included, and be the same each time for the same
    // address.
    void logNameIsSixteenHexDigits()
    {
        QFETCH(QString, address);
        const std::string name = connection_log_name(address.toStdString());
        QVERIFY(QRegularExpression("^[0-9A-F]{16}$").match(QString::fromStdString(name)).hasMatch());
        QCOMPARE(connection_log_name(address.toStdString()), name);
        if (address == "192.168.1.10")  // MD5 of the text, first half, upper case
            QCOMPARE(name, std::string("8F337C973339DD70"));
    }

    void loginCodes_data()
    {
        // The p2p column chooses which of the two lookups a row exercises. Matching depends on
        // case ("VZJ" gives 14, "vzj" gives 0) and tolerates text after the name ("shangyun v2"
        // gives 9). Text that is not recognised gives 0, the same code as "ip" and the empty text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("p2p");
        QTest::addColumn<int>("code");
        QTest::newRow("ip") << "ip" << true << 0;
        QTest::newRow("empty") << "" << true << 0;
        QTest::newRow("IP upper") << "IP" << true << 0;
        QTest::newRow("VZJ") << "VZJ" << true << 14;
        QTest::newRow("vzj lower") << "vzj" << true << 0;
        QTest::newRow("shangyun") << "shangyun v2" << true << 9;
        QTest::newRow("ddns") << "ddns" << true << 23;
        QTest::newRow("wofa") << "wofa" << true << 21;
        QTest::newRow("oem zirpa") << "zirpa cctv" << false << 5;
        QTest::newRow("oem jzv") << "jzv" << false << 8;
        QTest::newRow("oem other") << "Default" << false << 0;
    }
    void loginCodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, p2p);
        QFETCH(int, code);
        QCOMPARE(
            p2p ? connection::p2pTypeCode(text.toStdString()) : connection::oemTypeCode(text.toStdString()),
            code);
    }

    // A code without a text yields a null pointer, so a caller must test the result before making
    // a string of it. The known texts are compared letter for letter.
    void unknownStatusReportsNothing()
    {
        QVERIFY(connection::statusText(105) == nullptr);
        QVERIFY(connection::statusText(999) == nullptr);
        QCOMPARE(QString(connection::statusText(151)), QStringLiteral("success"));
        QCOMPARE(QString(connection::statusText(112)), QStringLiteral("force close brower"));
    }

    void sdkSetUp()
    {
        // Broken JSON and a null pointer get the same answer, -3.
        QCOMPARE(wrapper_init("{\"oem type\": "), -3);
        QCOMPARE(wrapper_init(nullptr), -3);
        QCOMPARE(wrapper_init(R"({"max hardware decode num": 12})"), 0);
        // The value is read back from the player library, which shows that the setting was passed
        // on and not just parsed.
        QCOMPARE(KXPlayGetMaxHardwareDecodeNumber(), 12);
        QCOMPARE(wrapper_init("{\"vv main server addr\": \"p2p.example\", \"vv main server port\": 8000, "
                              "\"region\": \"region_us\"}"),
                 0);
        // A server address of 200 characters must be accepted like a short one.
        const std::string longServer =
            "{\"vv main server addr\": \"" + std::string(200, 'h') + "\", \"vv main server port\": 1}";
        QCOMPARE(wrapper_init(longServer.c_str()), 0);
    }

    void unreadableLoginJson()
    {
        wraptest::LogCapture log;
        ConnPtr s(wrapper_create_connection());
        Probe probe;
        const QByteArray bad("{\"ip or id\": ");
        const wrapper_login_record r = wraptest::loginRecord(s.get(), bad, &probe);
        // Unlike wrong credentials, unreadable JSON fails in the call itself. The session stays
        // logged out and the journal shows that no login was sent.
        QCOMPARE(wrapper_login(&r), -3);
        QVERIFY(!s->loggedIn());
        QVERIFY(log.contains("call <connection login> error:kx_parse_json_error\n"));
        QVERIFY(kxsim::WorldControl::instance().journal("login").isEmpty());
    }

    void remoteLoginCarriesInfo()
    {
        wraptest::LogCapture log;
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        // The replacement matches "ip" with both quotes, so it changes the login type to "id" and
        // leaves a longer key such as "ip or id" alone.
        const QByteArray json =
            wraptest::loginJson("KXP2P000123", "admin", "s3cret-Pw!").replace("\"ip\"", "\"id\"");
        QVERIFY(wraptest::loginAndWait(s.get(), json, &probe));
        QCOMPARE(s->connectionMode(), 2);
        Json::Value status;
        // Keeps the last success status. If there was none, status stays null and the isObject()
        // check below fails.
        for (const Json::Value &v : probe.statusJson()) {
            if (v["status"].asString() == "success")
                status = v;
        }
        const Json::Value info = status["info"];
        QVERIFY(info.isObject());
        for (const char *key : {"real_ip_or_id", "ip", "port", "token", "cookie", "is_https"})
            QVERIFY2(info.isMember(key), key);
        QVERIFY(info["device_info"].isString());
        QVERIFY(info["port"].isInt());
        const QString token = QString::fromStdString(info["token"].asString());
        const QString cookie = QString::fromStdString(info["cookie"].asString());
        // Every string contains the empty one, so the token and cookie must be known to be filled
        // before searching the log for them means anything.
        QVERIFY(!token.isEmpty());
        QVERIFY(!cookie.isEmpty());
        s.reset();
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(token) && !line.contains(cookie) && !line.contains("s3cret"),
                     qPrintable(line));
        }
    }

    void deviceInformationAfterLogin()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        char before[4096];
        // Before the login the call already succeeds and describes a device with 0 channels. The
        // search text includes the spaces around the colon, so it depends on how the JSON is laid
        // out.
        QCOMPARE(wrapper_get_device_info(s.get(), before, sizeof before), 0);
        QVERIFY(QByteArray(before).contains("\"ChannelNum\" : 0"));
        QVERIFY(
            wraptest::loginAndWait(s.get(), wraptest::loginJson("10.9.0.20", "admin", "s3cret-Pw!"), &probe));
        QCOMPARE(wrapper_get_device_type(s.get()), 3);
        QCOMPARE(wrapper_get_device_info_flag1(s.get()), 4);
        char buffer[8192];
        QCOMPARE(wrapper_get_device_info(s.get(), buffer, sizeof buffer), 0);
        Json::Value info;
        QVERIFY(kxwrap::parse_json(buffer, info));
        QCOMPARE(info["ChannelNum"].asInt(), 4);
        QCOMPARE(info["MacAddr"].asString(), std::string("00:4B:58:09:00:20"));
        // Too small by one byte (no room for the terminator): refused, buffer untouched.
        const int length = int(std::strlen(buffer));
        std::vector<char> small(size_t(length), 'q');
        QCOMPARE(wrapper_get_device_info(s.get(), small.data(), length), -6);
        QCOMPARE(small.front(), 'q');
        // One byte more than the text, for the terminator, is the smallest size accepted, which
        // pins the limit from both sides.
        std::vector<char> exact(size_t(length) + 1, 'q');
        QCOMPARE(wrapper_get_device_info(s.get(), exact.data(), length + 1), 0);
    }

    void recorderAsksForStatusAfterLogin()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        QVERIFY(
            wraptest::loginAndWait(s.get(), wraptest::loginJson("10.9.0.20", "admin", "s3cret-Pw!"), &probe));
        // The session sends these queries by itself after the login, so the test polls for them.
        // Waiting for at least two entries also makes the indexes 0 and 1 below valid.
        QVERIFY(QTest::qWaitFor([] { return connJournalCount("simple command", "nvr1") >= 2; }, 3000));
        const auto cmds = kxsim::WorldControl::instance().journal("simple command");
        // The order is part of the check: 611 is sent first, then 610.
        QCOMPARE(cmds[0].detail.value("sub").toInt(), 611);
        QCOMPARE(cmds[1].detail.value("sub").toInt(), 610);
        // The answers come back translated: channel records then the summaries.
        QVERIFY(probe.waitAlarm("MsgRemoteCHStatusReq"));
        QVERIFY(probe.waitAlarm("KXSDKChannelStatus"));
        const Json::Value online = probe.lastAlarm("KXSDKChannelStatus");
        // One entry per channel, in channel order: the four entries agree with the channel count
        // of 4 this recorder reports, and index 2 is an offline one.
        QCOMPARE(online.size(), 4u);
        QCOMPARE(online[0]["online"].asBool(), true);
        QCOMPARE(online[2]["online"].asBool(), false);
        QVERIFY(s->hasChannelRecords());
    }

    void noStatusQueriesWhenDisabled()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        const QByteArray json =
            wraptest::loginJson("10.9.0.20", "admin", "s3cret-Pw!", "\"disable auto send msg\": true");
        QVERIFY(wraptest::loginAndWait(s.get(), json, &probe));
        // The channel count comes with the login itself, so it is known even though no query was
        // sent.
        QCOMPARE(wrapper_get_device_info_flag1(s.get()), 4);
        QCOMPARE(connJournalCount("simple command", "nvr1"), 0);
    }

    void cameraChannelsOnlineAtLogin()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        QVERIFY(
            wraptest::loginAndWait(s.get(), wraptest::loginJson("10.9.0.10", "admin", "s3cret-Pw!"), &probe));
        // Only the Ex summary is waited for; the plain one is then read at once, so it has to be
        // delivered first. The plain summary carries online as a boolean, the Ex one as a number.
        QVERIFY(probe.waitAlarm("KXSDKChannelStatusEx"));
        QCOMPARE(probe.lastAlarm("KXSDKChannelStatus")[0]["online"].asBool(), true);
        QCOMPARE(probe.lastAlarm("KXSDKChannelStatusEx")[0]["online"].asInt(), 1);
        // A motion alarm of the camera reaches the session translated.
        kxsim::WorldControl::instance().raiseAlarm("cam1", 0, kxsim::AlarmKind::Motion, true);
        QVERIFY(probe.waitAlarm("MsgMotionAlarm"));
        // The summary is polled separately, since the translated alarm may arrive before the
        // summary shows motion as 1.
        QVERIFY(QTest::qWaitFor([&] { return probe.lastAlarm("KXSDKAlarmStatus")[0]["motion"].asInt() == 1; },
                                3000));
    }

    void rawMessagesWithoutAlarmCallback()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        const QByteArray json = wraptest::loginJson("10.9.0.20", "admin", "s3cret-Pw!");
        const wrapper_login_record r = wraptest::loginRecord(s.get(), json, &probe, false, true);
        QCOMPARE(wrapper_login(&r), 0);
        // 610 is the second query sent, so once its answer is here the answer to 611 is expected
        // to be here too and is checked without waiting.
        QVERIFY(QTest::qWaitFor([&] { return probe.rawTypes().contains(610); }, 5000));
        QVERIFY(probe.rawTypes().contains(611));
        QVERIFY(probe.alarmNames().isEmpty());
        // The channel records are kept even without translation.
        QVERIFY(s->hasChannelRecords());
    }

    void logoutSilencesSessionAndJobs()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        QVERIFY(
            wraptest::loginAndWait(s.get(), wraptest::loginJson("10.9.0.10", "admin", "s3cret-Pw!"), &probe));
        Probe previewProbe;
        base_instance *job =
            wraptest::startPreview(s.get(), R"({"channel": 0, "stream type": "sub stream"})", &previewProbe);
        QVERIFY(job);
        // The preview must be delivering before the logout; otherwise the silence checked further
        // down would prove nothing.
        QVERIFY(previewProbe.waitStatus("network frame arrieved"));
        wraptest::LogCapture log;
        QCOMPARE(wrapper_logout(s.get()), 0);
        QVERIFY(log.contains("] call <logout_clear_instance> name:preview\n"));
        QVERIFY(log.contains("] call <connection logout> result:success\n"));
        QCOMPARE(s->instanceCount(), size_t(0));
        // From here on job is a stale pointer that may be looked up but not dereferenced. The
        // session's own removal answers 0 for it, the wrapper's answers -5 as for a null job.
        QVERIFY(!base_instance::isLive(job));
        // The device layer's removal of a job that logout removed: nothing happens.
        QCOMPARE(s->destroy_instance(job), 0);
        QCOMPARE(wrapper_destroy_instance(job), -5);
        // The counts are taken after the logout has returned, so callbacks made during it are
        // allowed. The alarm and the 300 ms wait then give a late callback the chance to show up.
        const int sessionCalls = probe.count();
        const int jobCalls = previewProbe.count();
        kxsim::WorldControl::instance().raiseAlarm("cam1", 0, kxsim::AlarmKind::Motion, true);
        QTest::qWait(300);
        QCOMPARE(probe.count(), sessionCalls);
        QCOMPARE(previewProbe.count(), jobCalls);
        // Logged out, a simple command sends nothing and still answers 0.
        wrapper_simple_command_record cmd;
        cmd.main_code = 890;
        cmd.sub_code = 610;
        // Clearing the journal leaves the command below as the one thing that could appear in it.
        kxsim::WorldControl::instance().clearJournal();
        QCOMPARE(wrapper_simple_command(s.get(), &cmd), 0);
        QVERIFY(kxsim::WorldControl::instance().journal("simple command").isEmpty());
    }

    void secondLoginStopsFirstJobs()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        const QByteArray json = wraptest::loginJson("10.9.0.10", "admin", "s3cret-Pw!");
        QVERIFY(wraptest::loginAndWait(s.get(), json, &probe));
        base_instance *job = wraptest::startPreview(s.get(), R"({"channel": 0})");
        QVERIFY(job);
        QCOMPARE(s->instanceCount(), size_t(1));
        // Without this the success of the first login would still be in the Probe and could be
        // taken for that of the second.
        probe.clear();
        QVERIFY(wraptest::loginAndWait(s.get(), json, &probe));
        QCOMPARE(s->instanceCount(), size_t(0));
        QVERIFY(!base_instance::isLive(job));
        // Exactly one logout: the second login ends the first one on the device before it starts
        // anew, and stops its jobs with it.
        QCOMPARE(connJournalCount("logout", "cam1"), 1);
    }

    // A job can be ended through the wrapper or through its session, and both ways must take it
    // out of the session's set: the count goes from 2 to 1 and then to 0.
    void destroyInstanceLeavesTheSessionSet()
    {
        Probe probe;
        ConnPtr s(wrapper_create_connection());
        QVERIFY(
            wraptest::loginAndWait(s.get(), wraptest::loginJson("10.9.0.10", "admin", "s3cret-Pw!"), &probe));
        wrapper_preview_record pr;
        pr.session = s.get();
        pr.json = R"({"channel": 0})";
        base_instance *a = wrapper_start_preview(&pr);
        base_instance *b = wrapper_start_preview(&pr);
        QVERIFY(a && b);
        QCOMPARE(wrapper_destroy_instance(a), 0);
        QCOMPARE(s->instanceCount(), size_t(1));
        QCOMPARE(s->destroy_instance(b), 0);
        QCOMPARE(s->instanceCount(), size_t(0));
        // Logout afterwards finds nothing to stop twice.
        QCOMPARE(wrapper_logout(s.get()), 0);
    }
};

KX_TEST(TstConnection)
#include "tst_connection.moc"
