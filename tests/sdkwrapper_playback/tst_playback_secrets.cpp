#include "kx_test.h"

#include "playback_fixture.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/download_record.h"
#include "sdkwrapper/wrapper_playback.h"

#include <QTemporaryDir>

#include <json/json.h>

#include <cstring>
#include <string>

using namespace pbtest;

// Every job of this area runs once with a log sink installed; the password of the device and of the
// record files must appear in none of the lines.
class TstPlaybackSecrets : public QObject {
    Q_OBJECT
private slots:
    void noPasswordReachesTheLog()
    {
        ensureWorld();
        QTemporaryDir dir;
        const QString file = dir.filePath("secret.lf");
        QVERIFY(writeRecordFile(file, utcMs("2024-03-05 10:00:00"), 1));

        LogCapture log;
        {
            // Declared first: the session's logout (at the end of the block) stops the jobs that
            // report to it.
            TextSink status;
            Session s;
            QVERIFY(login(s, kNvrKind1));
            const std::string remote =
                "{\"channel\": 0, \"begin time\": \"2024-03-05 10:00:00\", \"end time\": \"2024-03-05 "
                "11:00:00\"}";
            base_instance *playback = startRemotePlayback(s.session, remote, &status);
            QVERIFY(playback);

            download_source source;
            KXNetRecordFile r;
            std::memset(&r, 0, sizeof r);
            r.length = sizeof r;
            r.begin = KXNetDateTime{2024, 3, 5, 10, 0, 0, 0};
            r.end = KXNetDateTime{2024, 3, 5, 10, 1, 0, 0};
            std::memcpy(source.record, &r, sizeof r);
            const std::string download = "{\"file name\": \"" + dir.filePath("d.rf").toStdString() + "\"}";
            QVERIFY(download_record::create(s.session, source, download.c_str(), &TextSink::collect, &status,
                                            true, 1, 0));
            QVERIFY(wrapper_start_talk(s.session, "{\"enable db\": true}", &TextSink::collect, &status));

            Json::Value local;
            local["file name"] = file.toStdString();
            local["password"] = kPassword;
            const std::string localJson = Json::writeString(Json::StreamWriterBuilder(), local);
            local_playback_param lp;
            lp.json = localJson.c_str();
            base_instance *localJob = create_local_playback(&lp);
            QVERIFY(localJob);
            QCOMPARE(wrapper_destroy_instance(localJob), 0);
            QCOMPARE(wrapper_destroy_instance(playback), 0);
        }  // logout stops the download and the talk
        const QStringList lines = log.lines();
        QVERIFY(lines.size() >= 8);
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QLatin1String(kPassword)), qPrintable(line));
    }
};

KX_TEST(TstPlaybackSecrets)
#include "tst_playback_secrets.moc"
