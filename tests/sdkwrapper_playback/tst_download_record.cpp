#include "kx_test.h"

#include "playback_fixture.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/download_record.h"

#include "kx_frame.h"
#include "sim/world_control.h"

#include <kxnet.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <json/json.h>

#include <cstring>
#include <string>

using namespace pbtest;

namespace download_record_fixture {

// The classic search record of the known alarm recording of channel 0 (10:00 to 11:00).
download_source knownRecording(int beginMinute = 0, int endMinute = 60)
{
    KXNetRecordFile r;
    std::memset(&r, 0, sizeof r);
    r.length = sizeof r;
    r.begin = KXNetDateTime{2024, 3, 5, uint8_t(10 + beginMinute / 60), uint8_t(beginMinute % 60), 0, 0};
    r.end = KXNetDateTime{2024, 3, 5, uint8_t(10 + endMinute / 60), uint8_t(endMinute % 60), 0, 0};
    r.type = 2;
    r.size = 1000000;
    download_source source;
    source.channel = 0;
    source.streamKind = 0;
    std::memcpy(source.record, &r, sizeof r);
    return source;
}

std::string downloadRequest(const QString &file, const char *begin = nullptr, const char *end = nullptr)
{
    Json::Value v;
    v["file name"] = file.toStdString();
    v["max single file size"] = 0;
    if (begin)
        v["begin time"] = begin;
    if (end)
        v["end time"] = end;
    return Json::writeString(Json::StreamWriterBuilder(), v);
}

bool fileStartsWithAFrame(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(sizeof(kxmedia::KxFrameHeader));
    if (head.size() != int(sizeof(kxmedia::KxFrameHeader)))
        return false;
    kxmedia::KxFrameHeader h;
    std::memcpy(&h, head.constData(), sizeof h);
    return h.magic == kxmedia::kFrameMagic;
}

// Percent values of the "download percent" reports, in order.
std::vector<int64_t> percents(const TextSink &sink)
{
    std::vector<int64_t> out;
    for (const std::string &t : sink.texts()) {
        if (jsonField(t, "status") == "download percent")
            out.push_back(jsonNumber(t, "percent"));
    }
    return out;
}

}  // namespace download_record_fixture

using namespace download_record_fixture;

class TstDownloadRecord : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { ensureWorld(); }
    void cleanup() { kxsim::WorldControl::instance().clearFailures(); }

    void statusTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("290") << 290 << "download close";
        QTest::newRow("291") << 291 << "download ok";
        QTest::newRow("292") << 292 << "no file";
        QTest::newRow("293 has no text") << 293 << "unknown error";
        QTest::newRow("294") << 294 << "storage record file err";
        QTest::newRow("295") << 295 << "download percent";
        QTest::newRow("307") << 307 << "hdd format";
        QTest::newRow("310") << 310 << "no authority";
        QTest::newRow("312") << 312 << "unknown error";
    }
    void statusTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(QString::fromLatin1(download_record::statusText(code)), text);
    }

    void downloads_data()
    {
        QTest::addColumn<bool>("byFile");
        QTest::newRow("by file") << true;
        QTest::newRow("by time") << false;
    }
    void downloads()
    {
        QFETCH(bool, byFile);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        const QString target = m_dir.filePath(byFile ? "byfile.rf" : "bytime.rf");
        TextSink status;
        download_record *job = download_record::create(
            s.session, knownRecording(0, 2),
            downloadRequest(target, "2024-03-05 10:00:00", "2024-03-05 10:02:00").c_str(), &TextSink::collect,
            &status, byFile, download_record::kFormClassic, 4321);
        QVERIFY(job);
        QVERIFY(s.session->hasInstance(job));
        QVERIFY(status.waitForStatus("download ok", 10000));
        const std::vector<int64_t> p = percents(status);
        QVERIFY(!p.empty());
        for (size_t i = 1; i < p.size(); ++i)
            QVERIFY(p[i] >= p[i - 1]);
        // The end does not stop the job: the caller destroys it.
        QVERIFY(job->running());
        QCOMPARE(s.session->destroy_instance(job), 0);
        QVERIFY(QFileInfo(target).size() > 0);
        QVERIFY(fileStartsWithAFrame(target));
    }

    void downloadsARecordingTheSearchFound_data()
    {
        QTest::addColumn<bool>("byFile");
        QTest::newRow("by file") << true;
        QTest::newRow("by time") << false;
    }
    void downloadsARecordingTheSearchFound()
    {
        QFETCH(bool, byFile);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        TextSink found;
        base_instance *search = wrapper_search_record_by_day(
            s.session,
            "{\"channel\": 0, \"stream type\": \"main stream\", \"record type\": 4294967295, \"count\": 0, "
            "\"begin time\": \"2024-03-05 00:00:00\", \"end time\": \"2024-03-05 23:59:59\"}",
            &TextSink::collect, &found);
        QVERIFY(search);
        int64_t index = INT64_MIN;
        QVERIFY(found.waitFor([&](const std::vector<std::string> &texts) {
            for (const std::string &t : texts) {
                if (jsonNumber(t, "index") != INT64_MIN)
                    index = jsonNumber(t, "index");
            }
            return index != INT64_MIN;
        }));
        QCOMPARE(wrapper_destroy_instance(search), 0);

        Json::Value request;
        request["channel"] = 0;
        request["index"] = Json::Int64(index);
        request["file name"] = m_dir.filePath(byFile ? "found-file.rf" : "found-time.rf").toStdString();
        request["begin time"] = "2024-03-05 10:00:00";
        request["end time"] = "2024-03-05 10:01:00";
        const std::string json = Json::writeString(Json::StreamWriterBuilder(), request);
        TextSink status;
        base_instance *job =
            byFile ? wrapper_download_by_file(s.session, json.c_str(), &TextSink::collect, &status)
                   : wrapper_download_by_time(s.session, json.c_str(), &TextSink::collect, &status);
        QVERIFY(job);
        QVERIFY(status.waitForStatus("download ok", 10000));
        QCOMPARE(s.session->destroy_instance(job), 0);
        QVERIFY(fileStartsWithAFrame(QString::fromStdString(request["file name"].asString())));

        // An index the search did not give finds nothing and starts nothing.
        request["index"] = Json::Int64(index + 1);
        const std::string unknown = Json::writeString(Json::StreamWriterBuilder(), request);
        QVERIFY(!wrapper_download_by_file(s.session, unknown.c_str(), &TextSink::collect, &status));
    }

    void aLongFileNameIsCutTo255Bytes()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        const QString dir = m_dir.path() + "/";
        const QString kept = dir + QString(255 - dir.size(), QLatin1Char('n'));
        QCOMPARE(kept.toUtf8().size(), 255);
        TextSink status;
        download_record *job = download_record::create(
            s.session, knownRecording(0, 1), downloadRequest(kept + "-and-more.rf").c_str(),
            &TextSink::collect, &status, true, download_record::kFormClassic, 0);
        QVERIFY(job);
        QVERIFY(status.waitForStatus("download ok", 10000));
        QCOMPARE(s.session->destroy_instance(job), 0);
        QVERIFY(QFileInfo::exists(kept));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("byFile");
        QTest::addColumn<bool>("deviceRefuses");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unreadable JSON") << "{\"file name\": " << true << false
                                         << "call <download_record start> error:kx_parse_json_error";
        QTest::newRow("unreadable span")
            << QString::fromStdString(downloadRequest("x.rf", "2024-03-05", "2024-03-05 10:01:00")) << false
            << false << "ch:0] call <download_record start> result:fail";
        QTest::newRow("month 13") << QString::fromStdString(downloadRequest("x.rf", "2024-13-05 10:00:00",
                                                                            "2024-13-05 10:01:00"))
                                  << false << false << "ch:0] call <download_record start> result:fail";
        QTest::newRow("hour 24") << QString::fromStdString(
                                        downloadRequest("x.rf", "2024-03-05 24:00:00", "2024-03-05 10:01:00"))
                                 << false << false << "ch:0] call <download_record start> result:fail";
        QTest::newRow("device refuses") << QString::fromStdString(downloadRequest("y.rf")) << true << true
                                        << "ch:0] call <download_record start> result:fail";
    }
    void refusals()
    {
        QFETCH(QString, json);
        QFETCH(bool, byFile);
        QFETCH(bool, deviceRefuses);
        QFETCH(QString, logLine);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        LogCapture log;
        if (deviceRefuses)
            kxsim::WorldControl::instance().failNext(kxsim::Call::Download, 0);
        TextSink status;
        QVERIFY(!download_record::create(s.session, knownRecording(), json.toUtf8().constData(),
                                         &TextSink::collect, &status, byFile, download_record::kFormClassic,
                                         0));
        QCOMPARE(s.session->instanceCount(), size_t(0));
        QVERIFY2(log.contains(logLine), qPrintable(log.lines().join("")));
        QVERIFY(!download_record::create(nullptr, knownRecording(), "{}", nullptr, nullptr, true, 1, 0));
    }

    // The device may answer before the start has returned: that answer still reaches the caller.
    void deviceErrorsAreReported()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        kxsim::WorldControl::instance().failNext(kxsim::Call::Download, 292);
        TextSink status;
        bool answeredWhileStarting = false;
        kxsim::WorldControl::instance().whileNextStart(
            kxsim::Call::Download, [&] { answeredWhileStarting = status.waitForStatus("no file", 10000); });
        download_record *job = download_record::create(s.session, knownRecording(),
                                                       downloadRequest(m_dir.filePath("nofile.rf")).c_str(),
                                                       &TextSink::collect, &status, true, 1, 0);
        QVERIFY(job);
        QVERIFY(answeredWhileStarting);
        QCOMPARE(status.statusCount("no file"), 1);
        QCOMPARE(s.session->destroy_instance(job), 0);
    }

    void stopWithoutTransferDoesNothing()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        LogCapture log;
        download_record job(s.session);
        QCOMPARE(job.stop(), 0);
        QVERIFY(!log.contains("download_record stop"));
    }

    void noReportAfterStop()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        TextSink status;
        // A long span keeps the transfer going while it is stopped.
        download_record *job = download_record::create(
            s.session, knownRecording(),
            downloadRequest(m_dir.filePath("long.rf"), "2024-03-01 00:00:00", "2024-03-05 23:00:00").c_str(),
            &TextSink::collect, &status, false, 1, 0);
        QVERIFY(job);
        QVERIFY(status.waitForStatus("download percent", 10000));
        LogCapture log;
        QCOMPARE(s.session->destroy_instance(job), 0);
        QVERIFY(log.contains("ch:0] call <download_record stop> result:success"));
        status.clear();
        QTest::qWait(200);  // nothing to await: the point is that nothing arrives
        QCOMPARE(status.count(), size_t(0));
    }
};

KX_TEST(TstDownloadRecord)
#include "tst_download_record.moc"
