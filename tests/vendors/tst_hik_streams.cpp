/*
 * Drives the Hikvision adapter as a client would, against a simulated device, through previews,
 * PTZ, record searches, playback and downloads. Each test builds a JSON request, passes it with
 * the connection of a logged-in Session, and gets back either a status code or an instance handle
 * that is null when the request is refused. Effects are read in three places: the pictures in a
 * Pane, the journal of the simulated world, and the answers a Probe collects through its callback.
 * Order matters for downloads, which name a record by the index a day search gave it on the same
 * connection.
 */
#include "kx_test.h"

#include "hik_test_support.h"

#include "vendors/hikvision/hik_jobs.h"

#include "world_control.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

using hiktest::json;
using hiktest::Pane;
using hiktest::picturesChange;
using hiktest::Probe;
using hiktest::Session;

namespace {

HikInstance startPreview(Session &s, const Json::Value &request, uintptr_t window = 0)
{
    // The params hold only a pointer into these bytes, so they need a named local that lives
    // through the call; a temporary would be gone by the time the adapter reads p.json.
    const QByteArray text = json(request);
    VendorStreamParams p;
    p.session = s.connection;
    p.json = text.constData();
    p.window = window;
    return hikStartPreview(&p);
}

Json::Value previewRequest(int channel, const char *stream)
{
    Json::Value v;
    v["channel"] = channel;
    v["stream type"] = stream;
    return v;
}

// The last argument fills both "speed" and "index", so one helper serves moves and presets: 27 is
// a speed in a "normal" request, while 5 is the preset number in a "preset" one.
Json::Value ptzRequest(const char *type, const char *operation, const char *flag, int speed)
{
    Json::Value v;
    v["ptz type"] = type;
    v["channel"] = 0;
    v["operation"] = operation;
    v["flag"] = flag;
    v["speed"] = speed;
    v["index"] = speed;
    return v;
}

// Runs a day search of a channel and answers its items (the end marker left out).
QVector<Json::Value> daySearch(Session &s, int channel, const QString &day, HikInstance *search)
{
    // The bounds take in the whole day, first second to last. The caller receives the search
    // instance through the last argument and has to keep it while its records are needed, since
    // downloads refer to them by index.
    Json::Value request;
    request["channel"] = channel;
    request["record type"] = 0;
    request["begin time"] = (day + " 00:00:00").toStdString();
    request["end time"] = (day + " 23:59:59").toStdString();
    // Emptied first, so that items and end markers of an earlier search on the same session are
    // not counted again; daySearchListsTheRecordings searches twice and expects one marker each
    // time.
    s.probe.clear();
    *search = hikSearchRecordByDay(s.connection, json(request).constData(), &Probe::onStream, &s.probe);
    QVector<Json::Value> items;
    // Read without waiting, which relies on the search delivering all its answers before the call
    // returns. A null value is the end marker.
    for (const Json::Value &v : s.probe.stream()) {
        if (!v.isNull())
            items << v;
    }
    return items;
}

}  // namespace

class TstHikStreams : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and, where there is a data table, before each
    // row, so a row does not depend on what the one before it did to the world.
    void init() { hiktest::loadWorld(); }

    void previewShowsLiveVideo()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        Pane pane;
        HikInstance preview = startPreview(s, previewRequest(0, "main stream"), pane.window());
        QVERIFY(preview);
        QVERIFY(picturesChange(pane.widget));
        QCOMPARE(kxsim::WorldControl::instance().journal("preview").size(), 1);
        // Closing sound that was never opened still answers 0, and so does closing it again after
        // an open. Stopping a recording that was never started is different and answers -1.
        QCOMPARE(hikCloseSound(preview), 0);
        QCOMPARE(hikOpenSound(preview), 0);
        QCOMPARE(hikCloseSound(preview), 0);
        QCOMPARE(hikStopLocalRecord(preview), -1);
        // Asking for the stream already shown succeeds without a new preview on the device, so the
        // journal stays at 1 entry. The switch to the mobile stream does open one, which makes 2.
        QCOMPARE(hikSwitchStream(preview, R"({"stream type": "main stream"})"), 0);
        QCOMPARE(kxsim::WorldControl::instance().journal("preview").size(), 1);
        QCOMPARE(hikSwitchStream(preview, R"({"stream type": "mobile stream"})"), 0);
        QCOMPARE(kxsim::WorldControl::instance().journal("preview").size(), 2);
        // A malformed request leaves the running preview alone: the capture below still works on
        // the same instance.
        QCOMPARE(hikSwitchStream(preview, "{bad"), -3);
        QTemporaryDir dir;
        const QString picture = dir.filePath("shot.jpg");
        Json::Value capture;
        capture["picture name"] = picture.toStdString();
        // Retried for up to five seconds, because a capture can fail while there is no picture to
        // write yet.
        QVERIFY(QTest::qWaitFor([&] { return hikCapturePicture(preview, json(capture).constData()) == 0; },
                                5000));
        // Loading the file shows that it holds a decodable picture, which the 0 from the capture
        // alone would not.
        QVERIFY(!QImage(picture).isNull());
        QCOMPARE(hikDestroyInstance(preview), 0);
    }

    void previewRefusals_data()
    {
        // The mobile stream is refused only as the first stream: previewShowsLiveVideo reaches it
        // by switching a preview that is already open.
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("stream");
        QTest::newRow("mobile stream at open") << 0 << "mobile stream";
        QTest::newRow("sub stream of an IP channel without its recording") << 2 << "sub stream";
        QTest::newRow("no such channel") << 7 << "main stream";
    }
    void previewRefusals()
    {
        QFETCH(int, channel);
        QFETCH(QString, stream);
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        QVERIFY(!startPreview(s, previewRequest(channel, stream.toUtf8().constData())));
        // The same session then opens a sub stream on another channel, which shows that neither
        // the login nor sub streams in general caused the refusal.
        QVERIFY(startPreview(s, previewRequest(1, "sub stream")));
    }

    // Logging in again stops every job of the connection.
    void loginAgainStopsTheJobs()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        QVERIFY(startPreview(s, previewRequest(0, "main stream")));
        // The connection handle is opaque, and this cast is unchecked. It gives access to the list
        // of jobs, the only place where the test can see that the second login removed the
        // preview.
        auto *c = static_cast<hik_connection *>(s.connection);
        QCOMPARE(c->instances().size(), size_t(1));
        QVERIFY(s.login("10.1.1.64"));
        QCOMPARE(c->instances().size(), size_t(0));
    }

    void ptzCommandsReachTheDevice()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        // The adapter translates the request: speed 27 reaches the device as 1, "left" as command
        // 23, and the start or stop flag as a stop value of 0 or 1.
        QCOMPARE(hikPtzControl(s.connection, json(ptzRequest("normal", "left", "start", 27)).constData()), 0);
        QCOMPARE(hikPtzControl(s.connection, json(ptzRequest("normal", "left", "stop", 27)).constData()), 0);
        const QVector<kxsim::JournalEntry> moves = wc.journal("ptz");
        QCOMPARE(moves.size(), 2);
        QCOMPARE(moves[0].detail.value("command").toInt(), 23);
        QCOMPARE(moves[0].detail.value("speed").toInt(), 1);
        QCOMPARE(moves[0].detail.value("stop").toInt(), 0);
        QCOMPARE(moves[1].detail.value("stop").toInt(), 1);
        // Without this the two moves would still be counted, giving 4 entries below, and index 0
        // would be a move and not the preset's first command.
        wc.clearJournal();
        QCOMPARE(hikPtzControl(s.connection, json(ptzRequest("preset", "call", "", 5)).constData()), 0);
        // One preset call sends two commands, and their order is part of what is checked: 39
        // first, then 30.
        QCOMPARE(wc.journal("ptz").size(), 2);
        QCOMPARE(wc.journal("ptz")[0].detail.value("command").toInt(), 39);
        QCOMPARE(wc.journal("ptz")[1].detail.value("command").toInt(), 30);
        // Each cause has its own code: -1 for an unknown operation, -12 for this cruise call, -3
        // for text that is not JSON and -4 for a null connection.
        QCOMPARE(hikPtzControl(s.connection, json(ptzRequest("normal", "spin", "start", 50)).constData()),
                 -1);
        QCOMPARE(hikPtzControl(s.connection, json(ptzRequest("cruise", "call", "", 1)).constData()), -12);
        QCOMPARE(hikPtzControl(s.connection, "{bad"), -3);
        QCOMPARE(hikPtzControl(nullptr, "{}"), -4);
    }

    void daySearchListsTheRecordings()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        HikInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(s, 0, hiktest::today(), &search);
        QVERIFY(search);
        QCOMPARE(items.size(), 2);
        QCOMPARE(s.probe.endMarkers(), 1);
        // Indexes run on from one record to the next. The first value is not assumed, so later
        // requests take it from the item.
        QVERIFY(items[1]["index"].asInt() == items[0]["index"].asInt() + 1);
        QCOMPARE(QString::fromStdString(items[0]["time"].asString()),
                 hiktest::today() + " 08:00:00 - " + hiktest::today() + " 08:00:06");
        QCOMPARE(items[0]["type"].asUInt(), 1u);
        QCOMPARE(items[1]["type"].asUInt(), 4u);
        HikFoundRecord record{};
        QVERIFY(
            static_cast<hik_base_instance *>(search)->copyFoundRecord(items[0]["index"].asInt(), &record));
        // An index that the search did not list is refused, so the caller must look at the result
        // before using the record.
        QVERIFY(!static_cast<hik_base_instance *>(search)->copyFoundRecord(3, &record));
        HikInstance empty = nullptr;
        // A search that finds nothing still sends its end marker and still yields an instance,
        // which has to be destroyed like the other.
        QVERIFY(daySearch(s, 1, hiktest::today(), &empty).isEmpty());
        QCOMPARE(s.probe.endMarkers(), 1);
        QCOMPARE(hikDestroyInstance(search), 0);
        QCOMPARE(hikDestroyInstance(empty), 0);
    }

    void monthSearchListsTheDays()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        const QDate today = QDate::currentDate();
        Json::Value request;
        request["channel"] = 0;
        request["time"] = today.toString("yyyy-MM").toStdString();
        HikInstance search =
            hikSearchRecordByMonth(s.connection, json(request).constData(), &Probe::onStream, &s.probe);
        QVERIFY(search);
        const QVector<Json::Value> answers = s.probe.stream();
        // One answer for each day of the month up to today, then the null end marker. On the 13th
        // that makes 14 answers, and the entry at position 12 carries day 13.
        QCOMPARE(answers.size(), today.day() + 1);
        QCOMPARE(answers.last().isNull(), true);
        QCOMPARE(answers[today.day() - 1]["day"].asInt(), today.day());
        QVERIFY(!hikSearchRecordByMonth(s.connection, "{bad", &Probe::onStream, &s.probe));
    }

    void playbackPlaysSeeksAndChangesSpeed()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        Pane pane;
        const QString day = hiktest::today();
        Json::Value request;
        request["channel"] = 0;
        request["begin time"] = (day + " 08:00:00").toStdString();
        // The range runs from the morning recording to past noon, so that the seek below has a
        // target hours away from the starting point.
        request["end time"] = (day + " 12:00:04").toStdString();
        const QByteArray text = json(request);
        VendorStreamParams p;
        p.session = s.connection;
        p.json = text.constData();
        p.window = pane.window();
        HikInstance play = hikStartPlayback(&p);
        QVERIFY(play);
        QVERIFY(picturesChange(pane.widget));
        char shown[32] = {};
        // Polled, as there may be no play time to report until playback has got going.
        QVERIFY(
            QTest::qWaitFor([&] { return hikCurrentPlayTimeText(play, shown, sizeof shown) == 0; }, 5000));
        // The prefix leaves out the last digit of the seconds, so any time from 08:00:00 to
        // 08:00:09 passes, however long the polling took.
        QVERIFY(QByteArray(shown).startsWith((day + " 08:00:0").toUtf8()));
        QCOMPARE(hikSeekToTime(play, (day + " 12:00:01").toUtf8().constData()), 0);
        // The seek returns before the shown time has to follow, so the old 08:00 time may still be
        // read for a while. Both the call and the new prefix must hold in the same poll.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return hikCurrentPlayTimeText(play, shown, sizeof shown) == 0 &&
                       QByteArray(shown).startsWith((day + " 12:00").toUtf8());
            },
            5000));
        // The handle goes back to the base type first and then down to the playback job. Neither
        // cast is checked, so this holds only for an instance that came from hikStartPlayback.
        auto *job = static_cast<hik_remote_playback *>(static_cast<hik_base_instance *>(play));
        // The step is the exponent of two: 8 times gives 3, 4 times gives 2, and 2 times slower
        // gives -1. Each request sets the speed outright; 4 times after 8 times leaves 2, not 3 +
        // 2 = 5.
        QCOMPARE(hikPlayControl(play, R"({"operation type": "8 times faster"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->playHandle()), 3);
        QCOMPARE(hikPlayControl(play, R"({"operation type": "4 times faster"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->playHandle()), 2);
        QCOMPARE(hikPlayControl(play, R"({"operation type": "2 times slower"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->playHandle()), -1);
        QCOMPARE(hikPlayControl(play, R"({"operation type": "normal"})"), 0);
        QCOMPARE(hikPlaySpeedStep(job->playHandle()), 0);
        QCOMPARE(hikPlayControl(play, R"({"operation type": "sideways"})"), -1);
        // Volume can be set only once the sound is open: the same call answers -1 here and 0 after
        // hikOpenSound.
        QCOMPARE(hikSetVolume(play, 50), -1);
        QCOMPARE(hikOpenSound(play), 0);
        QCOMPARE(hikSetVolume(play, 50), 0);
        // A picture that could not be written is a failure.
        QCOMPARE(hikCapturePicture(play, R"({"picture name": "/nonexistent/folder/shot.jpg"})"), -1);
        QCOMPARE(hikSeekToTime(play, "not a time"), -1);
        QCOMPARE(hikDestroyPlayInstance(play), 0);
    }

    void playbackNeedsBothTimes()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        VendorStreamParams p;
        p.session = s.connection;
        // An end time that is present but empty counts as missing.
        p.json = R"({"channel": 0, "begin time": "2026-12-13 08:00:00", "end time": ""})";
        QVERIFY(!hikStartPlayback(&p));
        p.json = "{bad";
        QVERIFY(!hikStartPlayback(&p));
        p.session = nullptr;
        QVERIFY(!hikStartPlayback(&p));
    }

    // Downloads by file and by time end with "download ok" and "download close", each percentage
    // reported once, and the player reads what they wrote.
    void downloadsWriteFilesThePlayerReads_data()
    {
        QTest::addColumn<bool>("byFile");
        QTest::newRow("by file") << true;
        QTest::newRow("by time") << false;
    }
    void downloadsWriteFilesThePlayerReads()
    {
        QFETCH(bool, byFile);
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        HikInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(s, 0, hiktest::today(), &search);
        QVERIFY(items.size() == 2);
        QTemporaryDir dir;
        const QString file = dir.filePath("clip_hik.lf");
        Json::Value request;
        // One request serves both functions: the index picks the record for the download by file,
        // and the times bound the download by time.
        request["index"] = items[0]["index"];
        request["file name"] = file.toStdString();
        request["begin time"] = (hiktest::today() + " 08:00:01").toStdString();
        request["end time"] = (hiktest::today() + " 08:00:05").toStdString();
        // A probe of its own keeps the progress reports apart from the search items in s.probe.
        // The callback writes to it, so it must outlive the download.
        Probe progress;
        HikInstance download = (byFile ? hikDownloadByFile : hikDownloadByTime)(
            s.connection, json(request).constData(), &Probe::onStream, &progress);
        QVERIFY(download);
        QVERIFY(progress.waitStream("download close"));
        // Leaves time for a stray report after the close, which would then break the check that
        // "download close" is the last status.
        QTest::qWait(200);
        QVector<int> percents;
        const QStringList statuses = progress.downloadStatuses(&percents);
        QCOMPARE(statuses.count("download ok"), 1);
        QCOMPARE(statuses.last(), QString("download close"));
        // Strictly rising values rule out both a repeated percentage and a step back.
        for (int i = 1; i < percents.size(); ++i)
            QVERIFY(percents[i] > percents[i - 1]);
        // A file downloaded whole is as large as it was listed, to a kilobyte a second.
        if (byFile) {
            const qint64 listed = qint64(items[0]["size"].asUInt64());
            const qint64 written = QFileInfo(file).size();
            // The margin is 6 KB for the six seconds of the recording plus a tenth of the listed
            // size: for 100000 bytes listed, 6144 + 10000 = 16144 either way.
            QVERIFY2(qAbs(written - listed) <= 6 * 1024 + listed / 10,
                     qPrintable(QStringLiteral("listed %1, written %2").arg(listed).arg(written)));
        }
        // Taking a port and freeing it at once records which number is next in line. A port kept
        // by the time range read would make the number taken afterwards differ.
        int32_t freeBefore = -1;
        QVERIFY(PlayM4_GetPort(&freeBefore));
        QVERIFY(PlayM4_FreePort(freeBefore));
        char range[128] = {};
        QCOMPARE(hikGetFileTimeRange(file.toUtf8().constData(), range, sizeof range), 0);
        // The read gave its port back: the same number is free again.
        int32_t freeAfter = -1;
        QVERIFY(PlayM4_GetPort(&freeAfter));
        QVERIFY(PlayM4_FreePort(freeAfter));
        QCOMPARE(freeAfter, freeBefore);
        Json::Value span;
        QVERIFY(kxwrap::parse_json(range, span));
        // By file the whole recording arrives, 08:00:00 to 08:00:06, or 6000 ms, whatever times
        // the request names. By time only 08:00:01 to 08:00:05 does, or 4000 ms. The check allows
        // 200 ms either way.
        const int expected = byFile ? 6000 : 4000;
        QVERIFY2(qAbs(span["end time millisecond"].asInt() - expected) <= 200, range);
        QCOMPARE(hikDestroyInstance(download), 0);
        QCOMPARE(hikDestroyInstance(search), 0);
    }

    void downloadNeedsAFoundRecordOfItsConnection()
    {
        Session a;
        Session b;
        QVERIFY(a.login("10.1.1.64"));
        QVERIFY(b.login("10.1.1.64"));
        HikInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(a, 0, hiktest::today(), &search);
        QVERIFY(!items.isEmpty());
        QTemporaryDir dir;
        Json::Value request;
        request["index"] = items[0]["index"];
        request["file name"] = dir.filePath("x_hik.lf").toStdString();
        // Both sessions are logged in to the same device, yet the index means nothing to b,
        // because the record was found on a's connection.
        QVERIFY(!hikDownloadByFile(b.connection, json(request).constData(), &Probe::onStream, &b.probe));
        request["index"] = 3;
        QVERIFY(!hikDownloadByFile(a.connection, json(request).constData(), &Probe::onStream, &a.probe));
        QVERIFY(!hikDownloadByTime(a.connection, "{bad", &Probe::onStream, &a.probe));
    }

    void stoppedDownloadReportsNoMore()
    {
        Session s;
        QVERIFY(s.login("10.1.1.64"));
        HikInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(s, 0, hiktest::today(), &search);
        QTemporaryDir dir;
        Json::Value request;
        request["index"] = items[0]["index"];
        request["file name"] = dir.filePath("y_hik.lf").toStdString();
        Probe progress;
        HikInstance download =
            hikDownloadByFile(s.connection, json(request).constData(), &Probe::onStream, &progress);
        QVERIFY(download);
        QCOMPARE(hikDestroyInstance(download), 0);
        // Counted only after the destroy has returned: reports up to then are allowed, later ones
        // are not. The callback's target is a local Probe, so a late report could reach it after
        // its lifetime.
        const int reported = progress.stream().size();
        QTest::qWait(300);
        QCOMPARE(progress.stream().size(), reported);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output is included after it, where the
// full definition is known.
KX_TEST(TstHikStreams)
#include "tst_hik_streams.moc"
