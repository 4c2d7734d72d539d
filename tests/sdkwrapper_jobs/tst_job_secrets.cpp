#include "kx_test.h"

#include "jobs_fixture.h"
#include "params/param_dispatch.h"
#include "sdkwrapper/human_face_remote_param.h"
#include "sdkwrapper/p2p_tunnel.h"
#include "world_control.h"

#include <QTemporaryDir>

using namespace jobtest;

// Passwords and keys that travel through the jobs never reach a log line.
class TstJobSecrets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadWorld(); }

    void noSecretInAnyLogLine()
    {
        LogCapture log;
        Session s;
        QVERIFY(s.login(kNvr1));
        TextSink answers;
        const char *const secrets[] = {"Ftp-Pw-771",  "Mail-Pw-772", "Wifi-Key-773",
                                       "Ddns-Pw-774", "Json-Pw-775", "Face-Pw-776"};
        QCOMPARE(wrapper_remote_test(
                     s.get(), 323,
                     R"({"FtpIpAddr": "10.0.0.9", "FtpLoginName": "ftp", "FtpLoginPwd": "Ftp-Pw-771"})",
                     &TextSink::collectCodeText, &answers),
                 0);
        QCOMPARE(wrapper_remote_test(s.get(), 301, R"({"SMTP": "smtp.x", "SendEmailPW": "Mail-Pw-772"})",
                                     &TextSink::collectCodeText, &answers),
                 0);
        QCOMPARE(wrapper_remote_test(s.get(), 421, R"({"ssid": "home", "pskValue": "Wifi-Key-773"})",
                                     &TextSink::collectCodeText, &answers),
                 0);
        QCOMPARE(wrapper_remote_test(s.get(), 302,
                                     R"({"HostName": "h", "UserName": "u", "UserPW": "Ddns-Pw-774"})",
                                     &TextSink::collectCodeText, &answers),
                 0);
        QVERIFY(answers.waitForCount(3));
        QCOMPARE(wrapper_param_set(s.get(), R"({"message": 429, "type": 2000})",
                                   R"({"msgType": "setUser", "data": {"password": "Json-Pw-775"}})"),
                 0);

        wrapper_face_record face;
        face.session = s.get();
        face.param_callback = [](const char *, int, void *, int) {};
        base_instance *channel = wrapper_start_face_remote_param(&face);
        QVERIFY(channel);
        const std::string faceText = R"({"msgType": "AI_setUser", "data": {"password": "Face-Pw-776"}})";
        channel->send_json(faceText.c_str(), int(faceText.size()));

        TextSink days;
        base_instance *search = wrapper_search_record_by_day(
            s.get(), R"({"channel": 0, "begin time": "2024-02-20 0:0:0", "end time": "2024-02-20 23:59:59"})",
            &TextSink::collect, &days);
        QVERIFY(search);
        QVERIFY(days.waitForEnds(1));
        TextSink tunnelStatus;
        base_instance *tunnel = create_p2p_tunnel(R"({"ip or id": "KXJOB0000001", "p2p type": "id"})",
                                                  &TextSink::collect, &tunnelStatus);
        QVERIFY(tunnel);
        wrapper_destroy_instance(tunnel);
        wrapper_destroy_instance(search);
        wrapper_destroy_instance(channel);
        QCOMPARE(wrapper_logout(s.get()), 0);

        const QStringList lines = log.lines();
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(QLatin1String(kPassword)), qPrintable(line));
            for (const char *secret : secrets)
                QVERIFY2(!line.contains(QLatin1String(secret)), qPrintable(line));
        }
    }
};

KX_TEST(TstJobSecrets)
#include "tst_job_secrets.moc"
