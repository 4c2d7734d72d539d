#include "kx_test.h"

#include "playback_fixture.h"

#include "sdkwrapper/local_playback.h"
#include "sdkwrapper/playback_common.h"
#include "sdkwrapper/wrapper_playback.h"

#include <kxplay.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QWidget>

#include <json/json.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace pbtest;

namespace local_playback_fixture {

std::string writeJson(const Json::Value &v)
{
    return Json::writeString(Json::StreamWriterBuilder(), v);
}

// One local playback, destroyed with the fixture.
struct LocalPlayback {
    TextSink status;
    base_instance *job = nullptr;

    bool start(const std::string &json, void *window = nullptr)
    {
        local_playback_param param;
        param.json = json.c_str();
        param.window = window;
        param.status_callback = &TextSink::collect;
        param.context = &status;
        job = create_local_playback(&param);
        return job != nullptr;
    }
    ~LocalPlayback()
    {
        if (job)
            wrapper_destroy_instance(job);
    }
    std::string playedTime() const { return pbtest::playedTime(job); }
};

std::string fileRequest(const QString &path, bool syncPlay = false)
{
    Json::Value v;
    v["file name"] = path.toStdString();
    v["password"] = "";
    v["sync play"] = syncPlay;
    return writeJson(v);
}

// ffprobe's view of a file: "codec_name,duration" of its first video stream.
QString probeVideo(const QString &path)
{
    const QJsonObject info = kxtest::ffprobe(path);
    if (info.isEmpty())
        return QString();
    const QString codec = info["streams"].toArray().at(0).toObject()["codec_name"].toString();
    const QString duration = info["format"].toObject()["duration"].toString();
    return QStringLiteral("codec_name=%1 duration=%2").arg(codec, duration);
}

}  // namespace local_playback_fixture

using namespace local_playback_fixture;

class TstLocalPlayback : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_fileA;     // 2024-03-05 10:00:00, 3 s
    QString m_fileB;     // 2024-03-05 10:00:10, 2 s
    QString m_file2040;  // 2040-01-01 00:00:00, 4 s

private slots:
    void initTestCase()
    {
        ensureWorld();
        QVERIFY(m_dir.isValid());
        m_fileA = m_dir.filePath("a.lf");
        m_fileB = m_dir.filePath("b.lf");
        m_file2040 = m_dir.filePath("late.rf");
        QVERIFY(writeRecordFile(m_fileA, utcMs("2024-03-05 10:00:00"), 3));
        QVERIFY(writeRecordFile(m_fileB, utcMs("2024-03-05 10:00:10"), 2));
        QVERIFY(writeRecordFile(m_file2040, utcMs("2040-01-01 00:00:00"), 4));
    }

    void playsOneFileToItsEnd()
    {
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        LocalPlayback p;
        QVERIFY(p.start(fileRequest(m_fileA), reinterpret_cast<void *>(pane.winId())));
        QVERIFY(p.job->running());
        QVERIFY(QTest::qWaitFor([&] { return !p.playedTime().empty(); }, 5000));
        QVERIFY2(QString::fromStdString(p.playedTime()).startsWith("2024-03-05 10:00:0"),
                 p.playedTime().c_str());
        QCOMPARE(p.job->play_control("{\"operation type\": \"4 times faster\"}"), 0);
        QVERIFY(p.status.waitForStatus("file play end", 8000));
    }

    void playsAListInOrder()
    {
        Json::Value v;
        v["password"] = "";
        Json::Value a;
        a["path"] = m_fileA.toStdString();
        a["begin time"] = Json::UInt64(0);
        a["end time"] = Json::UInt64(0);
        Json::Value b;
        b["path"] = m_fileB.toStdString();
        b["begin time"] = Json::UInt64(0);
        b["end time"] = Json::UInt64(0);
        v["file list"].append(a);
        v["file list"].append(b);
        LocalPlayback p;
        QVERIFY(p.start(writeJson(v)));
        QCOMPARE(p.job->play_control("{\"operation type\": \"16 times faster\"}"), 0);
        QVERIFY(QTest::qWaitFor([&] { return p.playedTime() >= std::string("2024-03-05 10:00:10"); }, 8000));
        QVERIFY(p.status.waitForStatus("file play end", 8000));
    }

    void fileNameWinsOverTheList()
    {
        Json::Value v;
        v["file name"] = m_fileA.toStdString();
        Json::Value missing;
        missing["path"] = m_dir.filePath("missing.lf").toStdString();
        v["file list"].append(missing);
        LocalPlayback p;
        QVERIFY(p.start(writeJson(v)));
    }

    void aLongPathIsCutTo1023Bytes()
    {
        // A real file whose path is exactly 1023 bytes long, asked for with 977 more bytes behind it.
        QString dir = m_dir.path();
        const QString name = QStringLiteral("/f.lf");
        while (dir.size() + name.size() < 1023) {
            const int room = 1023 - name.size() - dir.size() - 1;
            dir += "/" + QString(qMin(200, qMax(1, room)), QLatin1Char('d'));
        }
        QCOMPARE(dir.size() + name.size(), 1023);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::copy(m_fileA, dir + name));
        Json::Value v;
        Json::Value e;
        e["path"] = (dir + name + QString(977, QLatin1Char('x'))).toStdString();
        v["file list"].append(e);
        LocalPlayback p;
        QVERIFY(p.start(writeJson(v)));
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unreadable JSON") << "{\"file name\": "
                                         << "[:] call <local_playback start> error:kx_parse_json_error";
        QTest::newRow("empty list") << "{\"file list\": []}"
                                    << "[:] call <local_playback start> result:\"file list\" is empty";
        QTest::newRow("no file at all") << "{}"
                                        << "[:] call <local_playback start> result:\"file list\" is empty";
        QTest::newRow("missing file") << QString::fromStdString(fileRequest("/nonexistent/kx/none.lf"))
                                      << "[:] call <local_playback start> error:kx_file_not_found";
        QTest::newRow("not a record file") << "garbage"
                                           << "[:] call <local_playback start> error:kx_file_access_error";
    }
    void refusedStarts()
    {
        QFETCH(QString, json);
        QFETCH(QString, logLine);
        if (json == "garbage") {
            const QString path = m_dir.filePath("garbage.lf");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'z'));
            f.close();
            json = QString::fromStdString(fileRequest(path));
        }
        LogCapture log;
        LocalPlayback p;
        QVERIFY(!p.start(json.toStdString()));
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join("")));
    }

    void fileErrorCodes_data()
    {
        QTest::addColumn<int>("player");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("word");
        QTest::newRow("not found") << -2 << -8 << "kx_file_not_found";
        QTest::newRow("access") << -3 << -9 << "kx_file_access_error";
        QTest::newRow("password") << -4 << -10 << "kx_need_input_password";
        QTest::newRow("foreign mp4") << -5 << -15 << "kx_hk_mp4_file";
        QTest::newRow("unknown mp4") << -6 << -16 << "kx_unknown_mp4_file";
        QTest::newRow("other") << -1 << -2 << "kx_unknown_error";
    }
    void fileErrorCodes()
    {
        QFETCH(int, player);
        QFETCH(int, job);
        QFETCH(QString, word);
        QCOMPARE(local_playback::fileErrorCode(player), job);
        QCOMPARE(QString::fromLatin1(local_playback::fileErrorWord(player)), word);
    }

    void playControl_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("answer");
        QTest::newRow("normal") << "{\"operation type\": \"normal\"}" << 0;
        QTest::newRow("pause") << "{\"operation type\": \"pause\"}" << 0;
        QTest::newRow("single frame") << "{\"operation type\": \"single frame\"}" << 0;
        QTest::newRow("16 times slower") << "{\"operation type\": \"16 times slower\"}" << 0;
        QTest::newRow("reverse is refused") << "{\"operation type\": \"4 times reverse\"}" << -1;
        QTest::newRow("unknown") << "{\"operation type\": \"fast\"}" << -1;
        QTest::newRow("unreadable") << "{\"operation type\"" << -3;
    }
    void playControl()
    {
        QFETCH(QString, json);
        QFETCH(int, answer);
        LocalPlayback p;
        QVERIFY(p.start(fileRequest(m_fileA)));
        QCOMPARE(p.job->play_control(json.toLatin1().constData()), answer);
    }

    void playControlReportsThePlayersRefusal()
    {
        // A player that refuses play modes (a talk instance does) must not be answered with success.
        KXPlayHandle talkPlayer = KXPlayCreatePlayInstance(KXPLAY_KIND_TALK);
        QVERIFY(talkPlayer);
        QCOMPARE(kxplayback::playerPlayControl(talkPlayer, "{\"operation type\": \"normal\"}"), -1);
        KXPlayDestroyPlayInstance(talkPlayer);
        KXPlayHandle filePlayer = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
        QCOMPARE(kxplayback::playerPlayControl(filePlayer, "{\"operation type\": \"normal\"}"), 0);
        KXPlayDestroyPlayInstance(filePlayer);
    }

    void seekWorksAfter2038()
    {
        LocalPlayback p;
        QVERIFY(p.start(fileRequest(m_file2040)));
        QCOMPARE(p.job->play_control("{\"operation type\": \"pause\"}"), 0);
        QCOMPARE(p.job->seek_by_time("2040-01-01 00:00:02"), 0);
        QCOMPARE(p.job->play_control("{\"operation type\": \"normal\"}"), 0);
        QVERIFY(QTest::qWaitFor([&] { return p.playedTime() >= std::string("2040-01-01 00:00:02"); }, 5000));
        QVERIFY2(QString::fromStdString(p.playedTime()).startsWith("2040-01-01 00:00:0"),
                 p.playedTime().c_str());
        // Beyond the file, and unreadable texts, are refused.
        QCOMPARE(p.job->seek_by_time("2040-01-01 00:01:00"), -1);
        QCOMPARE(p.job->seek_by_time("tomorrow"), -1);
    }

    void syncPlayLeavesThePlayerStopped()
    {
        LocalPlayback p;
        QVERIFY(p.start(fileRequest(m_fileA, true)));
        QVERIFY(p.job->running());
        QVERIFY(p.job->is_sync_play());
        QCOMPARE(destroy_instance_checked(p.job), -5);
        QTest::qWait(300);  // nothing to await: the point is that nothing plays
        QVERIFY(p.playedTime().empty());
    }

    void stopTwiceDoesNothingTheSecondTime()
    {
        LogCapture log;
        LocalPlayback p;
        QVERIFY(p.start(fileRequest(m_fileA)));
        QCOMPARE(p.job->stop(), 0);
        QCOMPARE(p.job->stop(), 0);
        QCOMPARE(log.lines().filter("call <local_playback stop>").size(), 1);
        QVERIFY(!p.job->player());
        QCOMPARE(p.job->play_control("{\"operation type\": \"normal\"}"), -1);
    }

    void timeRangeOfAFile()
    {
        char buffer[256] = {0};
        QCOMPARE(wrapper_get_file_time_range(m_fileA.toUtf8().constData(), buffer, sizeof buffer), 0);
        const std::string text(buffer);
        QCOMPARE(jsonField(text, "begin time"), QString("2024-03-05 10:00:00"));
        QCOMPARE(jsonField(text, "end time"), QString("2024-03-05 10:00:03"));  // 10:00:02.9 rounds up
        QCOMPARE(jsonNumber(text, "begin time millisecond"), utcMs("2024-03-05 10:00:00"));
        QCOMPARE(jsonNumber(text, "end time millisecond"), utcMs("2024-03-05 10:00:02") + 900);

        // A buffer as long as the text has no room for its NUL.
        std::vector<char> exact(text.size());
        QCOMPARE(wrapper_get_file_time_range(m_fileA.toUtf8().constData(), exact.data(), int(exact.size())),
                 -6);
        std::vector<char> enough(text.size() + 1);
        QCOMPARE(wrapper_get_file_time_range(m_fileA.toUtf8().constData(), enough.data(), int(enough.size())),
                 0);
        QCOMPARE(std::string(enough.data()), text);

        QCOMPARE(wrapper_get_file_time_range("/nonexistent/kx/none.lf", buffer, sizeof buffer), -8);
        QCOMPARE(wrapper_get_file_time_range(m_file2040.toUtf8().constData(), buffer, sizeof buffer), 0);
        QCOMPARE(jsonField(buffer, "begin time"), QString("2040-01-01 00:00:00"));
    }

    void playedTimeNeedsARoomyBuffer()
    {
        LocalPlayback p;
        QVERIFY(p.start(fileRequest(m_fileA)));
        QVERIFY(QTest::qWaitFor([&] { return !p.playedTime().empty(); }, 5000));
        char small[8];
        QCOMPARE(wrapper_get_played_time_text(p.job, small, sizeof small), -6);
        char exact[20];
        QCOMPARE(wrapper_get_played_time_text(p.job, exact, sizeof exact), 0);
        QCOMPARE(int(std::strlen(exact)), 19);
    }

    void convertsToFilesAStandardPlayerOpens_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("mp4") << "mp4";
        QTest::newRow("avi") << "avi";
    }
    void convertsToFilesAStandardPlayerOpens()
    {
        QFETCH(QString, suffix);
        const QString target = m_dir.filePath("converted." + suffix);
        Json::Value v;
        v["source file"] = m_fileA.toStdString();
        v["target file"] = target.toStdString();
        TextSink progress;
        base_instance *job = create_convert_file_type(writeJson(v).c_str(), &TextSink::collect, &progress);
        QVERIFY(job);
        QVERIFY(progress.waitFor(
            [](const std::vector<std::string> &t) {
                return !t.empty() && jsonNumber(t.back(), "progress") == 100;
            },
            15000));
        QCOMPARE(wrapper_destroy_instance(job), 0);
        const QString probe = probeVideo(target);
        QVERIFY2(probe.contains("codec_name=h264"), qPrintable(probe));
        const double duration = probe.section("duration=", 1).section(' ', 0, 0).toDouble();
        QVERIFY2(duration > 2.0 && duration < 4.0, qPrintable(probe));
    }

    void conversionRefusals()
    {
        TextSink progress;
        LogCapture log;
        QVERIFY(!create_convert_file_type("{\"source file\": ", &TextSink::collect, &progress));
        QVERIFY(log.contains("[:] call <convert_file_type start> error:kx_parse_json_error"));
        Json::Value v;
        v["source file"] = "/nonexistent/kx/none.lf";
        v["target file"] = m_dir.filePath("none.mp4").toStdString();
        QVERIFY(!create_convert_file_type(writeJson(v).c_str(), &TextSink::collect, &progress));
        QVERIFY(log.contains("[:] call <convert_file_type start> result:fail"));
    }

    void noProgressAfterStop()
    {
        Json::Value v;
        v["source file"] = m_file2040.toStdString();
        v["target file"] = m_dir.filePath("stopped.mp4").toStdString();
        TextSink progress;
        base_instance *job = create_convert_file_type(writeJson(v).c_str(), &TextSink::collect, &progress);
        QVERIFY(job);
        QCOMPARE(job->stop(), 0);
        progress.clear();
        QTest::qWait(200);  // nothing to await: the point is that nothing arrives
        QCOMPARE(progress.count(), size_t(0));
        QCOMPARE(wrapper_destroy_instance(job), 0);
    }
};

KX_TEST(TstLocalPlayback)
#include "tst_local_playback.moc"
