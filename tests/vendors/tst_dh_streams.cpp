/*
 * Checks what runs on top of a login: live preview, camera movement, record searches, playback,
 * downloads and the search for devices on the network. Requests go in as JSON through the dh
 * functions, and results are read from three sides: the return code, the messages a Probe
 * collected, and the journal of the simulated device, which shows what really reached it.
 * Searches, previews, playbacks and downloads hand back an instance that the caller destroys. A
 * download by file needs the search that found its record to be still alive, so the tests destroy
 * the search last.
 */
#include "kx_test.h"

#include "dh_test_support.h"

#include "vendors/dahua/dh_jobs.h"
#include "vendors/dahua/dh_records.h"

#include "world_control.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

namespace dhtest {
namespace streamtests {

namespace {

// The request text is only pointed to, so it has to live until the call returns. No status
// callback is set, and without a window argument the preview starts with window 0.
DhInstance startPreview(Session &s, const char *request, uintptr_t window = 0)
{
    VendorStreamParams p;
    p.session = s.connection;
    p.json = request;
    p.window = window;
    return dhStartPreview(&p);
}

// Fills in each member whatever the type is, so one helper serves movements, which use flag and
// speed, and presets, which use index.
Json::Value ptzRequest(const char *type, const char *operation, const char *flag, int speed, int index = 0)
{
    Json::Value v;
    v["ptz type"] = type;
    v["channel"] = 0;
    v["operation"] = operation;
    v["flag"] = flag;
    v["speed"] = speed;
    v["index"] = index;
    return v;
}

// Runs a day search of a channel and answers its items (the end marker left out).
QVector<Json::Value> daySearch(Session &s, int channel, DhInstance *search)
{
    Json::Value request;
    // The channel goes out as text here, while previews and playbacks send a number.
    request["channel"] = std::to_string(channel);
    request["record type"] = 0;
    request["begin time"] = (dhtest::today() + " 00:00:00").toStdString();
    request["end time"] = (dhtest::today() + " 23:59:59").toStdString();
    // Emptied before the search starts, so the stream afterwards holds only the answers of this
    // search, its end marker included.
    s.probe.clear();
    *search = dhSearchRecordByDay(s.connection, json(request).constData(), &Probe::onStream, &s.probe);
    // Read straight after the call without waiting: the search has delivered all of its items by
    // the time it returns.
    QVector<Json::Value> items;
    for (const Json::Value &v : s.probe.stream()) {
        if (!v.isNull())
            items << v;
    }
    return items;
}

// Takes times of day and puts today's date before them. An empty or impossible time is passed on
// as it is, which the refusal test relies on.
DhInstance startPlayback(Session &s, const QString &begin, const QString &end, uintptr_t window, Probe *probe)
{
    Json::Value request;
    request["channel"] = 0;
    request["begin time"] = (dhtest::today() + " " + begin).toStdString();
    request["end time"] = (dhtest::today() + " " + end).toStdString();
    // Kept in a variable because p.json points into it until dhStartPlayback returns.
    const QByteArray text = json(request);
    VendorStreamParams p;
    p.session = s.connection;
    p.json = text.constData();
    p.window = window;
    p.statusCallback = &Probe::onStream;
    p.user = probe;
    return dhStartPlayback(&p);
}

// Reads the speed step from the player itself, so the tests see the speed in effect and not just a
// return code.
int speedOf(DhInstance play)
{
    // The handle is turned into the common base first and then into the playback. Nothing is
    // checked at run time, so play has to come from startPlayback.
    auto *job = static_cast<dh_remote_playback *>(static_cast<dh_base_instance *>(play));
    return dhNetPlaybackSpeedStep(job->playHandle());
}

}  // namespace

// Instances belong to the test that started them. Most tests destroy theirs at the end, and some
// do so midway to see what that changes.
class TstDhStreams : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and data row, so the journal and the channels do not carry over.
    void init() { dhtest::loadWorld(); }

    void previewShowsLiveVideo()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        Pane pane;
        DhInstance preview = startPreview(s, R"({"channel": 0})", pane.window());
        QVERIFY(preview);
        // A non-null instance only says that the stream was opened; changing pictures show that it
        // is decoded and drawn.
        QVERIFY(picturesChange(pane.widget));
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        QCOMPARE(wc.journal("preview").size(), 1);
        // Stream 0 is the main stream, which a request without "stream type" gets; the sub stream
        // is 1.
        QCOMPARE(wc.journal("preview")[0].detail.value("stream").toInt(), 0);
        QCOMPARE(dhOpenSound(preview), 0);
        // Opening the sound twice is no error.
        QCOMPARE(dhOpenSound(preview), 0);
        // The main stream is already showing, so the device is not asked again and the journal
        // stays at one entry.
        QCOMPARE(dhSwitchStream(preview, R"({"stream type": "main stream"})"), 0);
        QCOMPARE(wc.journal("preview").size(), 1);
        QCOMPARE(dhSwitchStream(preview, R"({"stream type": "sub stream"})"), 0);
        QCOMPARE(wc.journal("preview").size(), 2);
        QCOMPARE(wc.journal("preview")[1].detail.value("stream").toInt(), 1);
        // An unknown choice of stream gives -1 and unreadable JSON gives -3.
        QCOMPARE(dhSwitchStream(preview, R"({"stream type": "mobile stream"})"), -1);
        QCOMPARE(dhSwitchStream(preview, "{bad"), -3);
        QTemporaryDir dir;
        for (const QString &name : {QString("shot.BMP.jpg"), QString("shot.jpg")}) {
            Json::Value capture;
            capture["picture name"] = dir.filePath(name).toStdString();
            // Tried again for up to five seconds, because the stream was just reopened and a first
            // picture may not be there yet.
            QVERIFY(QTest::qWaitFor([&] { return dhCapturePicture(preview, json(capture).constData()) == 0; },
                                    5000));
            // The file type is judged by its first two bytes, "BM" for BMP and FF D8 for JPEG,
            // since both names end in .jpg.
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // BMP for a name with ".BMP" anywhere, JPEG otherwise.
            QCOMPARE(f.read(2), name.contains(".BMP") ? QByteArray("BM") : QByteArray("\xFF\xD8"));
        }
        // A folder that does not exist makes the capture fail with -1.
        QCOMPARE(dhCapturePicture(preview, R"({"picture name": "/nonexistent/folder/x.jpg"})"), -1);
        // No recording runs, so there is none to stop. A start without a file name is refused too,
        // and a live picture has no time to seek to.
        QCOMPARE(dhStopLocalRecord(preview), -1);
        QCOMPARE(dhStartLocalRecord(preview, json(Json::Value(Json::objectValue)).constData()), -1);
        QCOMPARE(dhSeekToTime(preview, "2026-01-01 00:00:00"), -1);
        QCOMPARE(dhDestroyInstance(preview), 0);
    }

    // The stream's first picture is told to the pane, once per stream opened; a channel that sends
    // nothing tells nothing, so the pane can say so.
    void previewReportsItsFirstPicture()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        Pane pane;
        Probe probe;
        VendorStreamParams p;
        p.session = s.connection;
        p.json = R"({"channel": 0})";
        p.window = pane.window();
        p.statusCallback = &Probe::onStream;
        p.user = &probe;
        DhInstance preview = dhStartPreview(&p);
        QVERIFY(preview);
        QVERIFY(probe.waitStream("network frame arrieved"));
        // The message of the first stream has to go, or the wait after the switch would be
        // satisfied by it.
        probe.clear();
        QCOMPARE(dhSwitchStream(preview, R"({"stream type": "sub stream"})"), 0);
        QVERIFY(probe.waitStream("network frame arrieved"));
        QCOMPARE(dhDestroyInstance(preview), 0);

        // Silenced before the preview starts, so not even one picture gets through.
        QVERIFY(kxsim::WorldControl::instance().setChannelSilent(QStringLiteral("dh-nvr"), 1, true));
        probe.clear();
        p.json = R"({"channel": 1})";
        DhInstance silent = dhStartPreview(&p);
        // The preview of a silent channel still opens; only the message about its first picture
        // stays away.
        QVERIFY(silent);
        // Here the wait is meant to run out, so this line takes the full three seconds.
        QVERIFY(!probe.waitStream("network frame arrieved", 3000));
        QVERIFY(kxsim::WorldControl::instance().setChannelSilent(QStringLiteral("dh-nvr"), 1, false));
        QCOMPARE(dhDestroyInstance(silent), 0);
    }

    void previewRefusals_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("mobile stream") << QByteArray(R"({"channel": 0, "stream type": "mobile stream"})");
        // The device has three channels, 0 to 2.
        QTest::newRow("no such channel") << QByteArray(R"({"channel": 7})");
        QTest::newRow("unreadable") << QByteArray("{bad");
    }
    void previewRefusals()
    {
        QFETCH(QByteArray, request);
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        QVERIFY(!startPreview(s, request.constData()));
        auto *c = static_cast<dh_connection *>(s.connection);
        // A refused preview must not leave a job behind in the connection's list.
        QCOMPARE(c->instances().size(), size_t(0));
    }

    void loginAgainStopsTheJobs()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        // The handle is not kept: the second login ends the job, and the list of the connection is
        // what the test looks at.
        QVERIFY(startPreview(s, R"({"channel": 1})"));
        auto *c = static_cast<dh_connection *>(s.connection);
        QCOMPARE(c->instances().size(), size_t(1));
        QVERIFY(s.login("10.2.2.64"));
        QCOMPARE(c->instances().size(), size_t(0));
    }

    // A movement starts with "start" and really ends with "stop"; presets carry their number.
    void ptzCommandsReachTheDevice()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        // Speeds run to 100 on the client's side and to 8 on the device's: 50 arrives as 4 and 100
        // as 8.
        QCOMPARE(dhPtzControl(s.connection, json(ptzRequest("normal", "left", "start", 50)).constData()), 0);
        QCOMPARE(dhPtzControl(s.connection, json(ptzRequest("normal", "left", "stop", 50)).constData()), 0);
        QCOMPARE(
            dhPtzControl(s.connection, json(ptzRequest("normal", "down right", "start", 100)).constData()),
            0);
        const QVector<kxsim::JournalEntry> moves = wc.journal("ptz");
        QCOMPARE(moves.size(), 3);
        // A movement reaches the device as a command number, 2 for "left" and 35 for "down right".
        // Its end is the same kind of entry with stop set to 1.
        QCOMPARE(moves[0].detail.value("command").toInt(), 2);
        QCOMPARE(moves[0].detail.value("stop").toInt(), 0);
        QCOMPARE(moves[0].detail.value("speed").toInt(), 4);
        QCOMPARE(moves[1].detail.value("stop").toInt(), 1);
        QCOMPARE(moves[2].detail.value("command").toInt(), 35);
        QCOMPARE(moves[2].detail.value("speed").toInt(), 8);
        // Emptied so that the preset command is counted alone.
        wc.clearJournal();
        QCOMPARE(dhPtzControl(s.connection, json(ptzRequest("preset", "set", "", 0, 5)).constData()), 0);
        QCOMPARE(wc.journal("ptz").size(), 1);
        QCOMPARE(wc.journal("ptz")[0].detail.value("command").toInt(), 11);
        QCOMPARE(wc.journal("ptz")[0].detail.value("preset").toInt(), 5);
        // An unknown word is refused before anything is sent. The journal still holds one entry
        // after all of these calls.
        QCOMPARE(dhPtzControl(s.connection, json(ptzRequest("preset", "spin", "", 0, 5)).constData()), -1);
        QCOMPARE(dhPtzControl(s.connection, json(ptzRequest("normal", "spin", "start", 50)).constData()), -1);
        QCOMPARE(dhPtzControl(s.connection, json(ptzRequest("cruise", "call", "", 1)).constData()), -1);
        QCOMPARE(dhPtzControl(s.connection, "{bad"), -3);
        QCOMPARE(dhPtzControl(nullptr, "{}"), -4);
        QCOMPARE(wc.journal("ptz").size(), 1);
        dhLogout(s.connection);
        // The connection object outlives the logout, so the call is answered with -1 and not with
        // the -4 of a missing connection.
        QCOMPARE(dhPtzControl(s.connection, json(ptzRequest("normal", "left", "start", 50)).constData()), -1);
    }

    void daySearchListsTheRecordings()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        DhInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(s, 0, &search);
        QVERIFY(search);
        QCOMPARE(items.size(), 2);
        QCOMPARE(s.probe.endMarkers(), 1);
        // The end marker is a null value and comes after the items, never between them.
        QCOMPARE(s.probe.stream().last().isNull(), true);
        // Indexes rise by one within a search. They are how a client names a record later, for
        // instance for a download.
        QCOMPARE(items[1]["index"].asInt(), items[0]["index"].asInt() + 1);
        QVERIFY(items[0]["index"].asInt() >= 11);
        QCOMPARE(QString::fromStdString(items[0]["time"].asString()),
                 dhtest::today() + " 08:00:00 - " + dhtest::today() + " 08:00:06");
        // The client's record types: 1 normal, 4 motion.
        QCOMPARE(items[0]["type"].asUInt(), dhrec::itemType(DH_RECORD_NORMAL));
        QCOMPARE(items[0]["type"].asUInt(), 1u);
        QCOMPARE(items[1]["type"].asUInt(), 4u);
        // Kilobytes of the device as bytes.
        QVERIFY(items[0]["size"].asUInt64() % 1024 == 0);
        // Filled with a copy by the search job that holds the found records; an index it never
        // gave out, such as 3, is refused.
        DhFoundRecord record{};
        auto *job = static_cast<dh_base_instance *>(search);
        QVERIFY(job->copyFoundRecord(items[0]["index"].asInt(), &record));
        QCOMPARE(record.channel, 0);
        QVERIFY(!job->copyFoundRecord(3, &record));
        // A channel without recordings is not a failure: the search gives an instance and an end
        // marker, just no items.
        DhInstance empty = nullptr;
        QVERIFY(daySearch(s, 1, &empty).isEmpty());
        QVERIFY(empty);
        QCOMPARE(s.probe.endMarkers(), 1);
        QCOMPARE(dhDestroyInstance(search), 0);
        QCOMPARE(dhDestroyInstance(empty), 0);
    }

    // A day-long record is listed with the size of the stream the device records, in 64 bits.
    void dayLongRecordListsItsSize()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        DhInstance search = nullptr;
        // Channel 2 holds a single alarm record that lasts the whole day.
        const QVector<Json::Value> items = daySearch(s, 2, &search);
        QCOMPARE(items.size(), 1);
        // The device lists kilobytes; the stream is recorded at between 1 KiB and 1 MiB a second.
        const Json::UInt64 size = items[0]["size"].asUInt64();
        QCOMPARE(size % 1024, Json::UInt64(0));
        // From 00:00:00 to 23:59:59 are 86,399 seconds. At the upper limit of 1 MiB a second that
        // is 90,595,917,824 bytes, far more than 32 bits can hold.
        QVERIFY2(size / 86399 >= 1024 && size / 86399 <= 1024 * 1024, qPrintable(QString::number(size)));
        QCOMPARE(items[0]["type"].asUInt(), 2u);  // alarm
        QCOMPARE(dhDestroyInstance(search), 0);
    }

    // Every search ends with its end marker, also one the device refuses.
    void refusedSearchStillEnds_data()
    {
        // Chooses between the month search and the day search, which take the same arguments.
        QTest::addColumn<bool>("month");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("day, refused") << false << QByteArray(R"({"channel": "0"})");
        QTest::newRow("month, refused") << true << QByteArray(R"({"channel": "0", "time": "2026-12"})");
        QTest::newRow("mobile stream")
            << false << QByteArray(R"({"channel": "0", "stream type": "mobile stream"})");
        QTest::newRow("unreadable") << true << QByteArray("{bad");
    }
    void refusedSearchStillEnds()
    {
        QFETCH(bool, month);
        QFETCH(QByteArray, request);
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        // Armed in each row, so a request that got as far as the device would be refused there as
        // well.
        kxsim::WorldControl::instance().failNext(kxsim::Call::RecordSearch, 0);
        s.probe.clear();
        DhInstance search = (month ? dhSearchRecordByMonth : dhSearchRecordByDay)(
            s.connection, request.constData(), &Probe::onStream, &s.probe);
        QVERIFY(!search);
        // A single message, and it is the end marker: a client that waits for the end is released
        // even though no instance was returned.
        QCOMPARE(s.probe.stream().size(), 1);
        QCOMPARE(s.probe.endMarkers(), 1);
    }

    void monthSearchListsTheDays()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        // Asked once and reused, so the request and the expected number of days come from the same
        // date.
        const QDate today = QDate::currentDate();
        Json::Value request;
        request["channel"] = "0";
        request["time"] = today.toString("yyyy-MM").toStdString();
        DhInstance search =
            dhSearchRecordByMonth(s.connection, json(request).constData(), &Probe::onStream, &s.probe);
        QVERIFY(search);
        const QVector<Json::Value> answers = s.probe.stream();
        // One answer for each day up to today and the end marker after them: on the 14th that
        // makes 15.
        QCOMPARE(answers.size(), today.day() + 1);
        QCOMPARE(answers.last().isNull(), true);
        QCOMPARE(answers[0]["day"].asInt(), 1);
        QCOMPARE(answers[today.day() - 1]["day"].asInt(), today.day());
    }

    void playbackPlaysSeeksAndChangesSpeed()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        Pane pane;
        Probe probe;
        // The span covers both recordings of the day, with a gap of hours between them that the
        // seek below jumps over.
        DhInstance play = startPlayback(s, "08:00:00", "12:00:04", pane.window(), &probe);
        QVERIFY(play);
        QVERIFY(picturesChange(pane.widget));
        char shown[32] = {};
        // No time can be read until playback has got going, so the call is repeated until it
        // answers 0.
        QVERIFY(QTest::qWaitFor([&] { return dhCurrentPlayTimeText(play, shown, sizeof shown) == 0; }, 5000));
        QVERIFY(QByteArray(shown).startsWith((dhtest::today() + " 08:00:0").toUtf8()));
        // The text has 19 characters and needs a twentieth byte for its terminating null, so 19
        // bytes are refused.
        QCOMPARE(dhCurrentPlayTimeText(play, shown, 19), -1);
        // Seeking takes the whole date and time.
        QCOMPARE(dhSeekToTime(play, (dhtest::today() + " 12:00:01").toUtf8().constData()), 0);
        // The shown time follows the seek with a delay. It is compared to the minute only, because
        // the picture keeps moving meanwhile.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return dhCurrentPlayTimeText(play, shown, sizeof shown) == 0 &&
                       QByteArray(shown).startsWith((dhtest::today() + " 12:00").toUtf8());
            },
            5000));
        // The same time of day but one day earlier lies before the span and is refused, which
        // shows that the date counts too.
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") + " 12:00:01";
        QCOMPARE(dhSeekToTime(play, yesterday.toUtf8().constData()), -1);
        QCOMPARE(dhSeekToTime(play, "not a time"), -1);
        // Speed words are absolute and a word after "normal" or "pause" applies again.
        QCOMPARE(dhPlayControl(play, R"({"operation type": "8 times faster"})"), 0);
        // 8 times is 2 to the 3rd, so the step is 3.
        QCOMPARE(speedOf(play), 3);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "4 times faster"})"), 0);
        // 4 times gives step 2 whatever was set before; added to the previous 3 it would have been
        // 5.
        QCOMPARE(speedOf(play), 2);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "16 times slower"})"), 0);
        // From faster to slower in one word: 16 times slower is step -4, with no need to pass
        // through "normal".
        QCOMPARE(speedOf(play), -4);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "normal"})"), 0);
        QCOMPARE(speedOf(play), 0);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "16 times slower"})"), 0);
        QCOMPARE(speedOf(play), -4);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "pause"})"), 0);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "pause"})"), 0);
        // Three different refusals: a word that is known but cannot be done gives -1, an unknown
        // word -19, unreadable JSON -3.
        QCOMPARE(dhPlayControl(play, R"({"operation type": "single frame"})"), -1);
        QCOMPARE(dhPlayControl(play, R"({"operation type": "sideways"})"), -19);
        QCOMPARE(dhPlayControl(play, "{bad"), -3);
        // The volume can be set only while the sound is open.
        QCOMPARE(dhSetVolume(play, 50), -1);
        QCOMPARE(dhOpenSound(play), 0);
        QCOMPARE(dhSetVolume(play, 50), 0);
        QCOMPARE(dhCloseSound(play), 0);
        // The seconds stay 0 for a playback from the device, the same answer as for no instance at
        // all; the text call above is the one that tells the time.
        QCOMPARE(dhCurrentPlayTimeSeconds(play), 0);
        QCOMPARE(dhCurrentPlayTimeSeconds(nullptr), 0);
        QCOMPARE(dhDestroyPlayInstance(play), 0);
    }

    // The end of the span is reported once.
    void playbackReportsItsEndOnce()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        Pane pane;
        Probe probe;
        // Only the last two seconds of the span are played, so that the end comes soon.
        DhInstance play = startPlayback(s, "12:00:02", "12:00:04", pane.window(), &probe);
        QVERIFY(play);
        QVERIFY(probe.waitStream("file play end"));
        QTest::qWait(300);
        // The whole stream is one message, so playback sends no first-picture message beside its
        // end.
        QCOMPARE(probe.stream().size(), 1);
        QCOMPARE(dhDestroyPlayInstance(play), 0);
    }

    void playbackRefusals()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        Probe probe;
        // An empty end, an hour of 25 and a span without any recording are each refused with a
        // null instance.
        QVERIFY(!startPlayback(s, "08:00:00", "", 0, &probe));
        QVERIFY(!startPlayback(s, "08:00:00", "25:00:00", 0, &probe));
        QVERIFY(!startPlayback(s, "03:00:00", "04:00:00", 0, &probe));
        VendorStreamParams p;
        p.session = s.connection;
        p.json = "{bad";
        QVERIFY(!dhStartPlayback(&p));
        QVERIFY(!dhStartPlayback(nullptr));
    }

    // Downloads by file and by time each end with one "download ok" and one "download close", each
    // percentage reported once, and the player reads what they wrote.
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
        QVERIFY(s.login("10.2.2.64"));
        DhInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(s, 0, &search);
        QCOMPARE(items.size(), 2);
        QTemporaryDir dir;
        const QString file = dir.filePath("clip_dh.dav");
        // One request serves both ways: by file the index names the record, by time the begin and
        // end times cut out the span.
        Json::Value request;
        request["index"] = items[0]["index"];
        request["file name"] = file.toStdString();
        request["begin time"] = (dhtest::today() + " 08:00:01").toStdString();
        request["end time"] = (dhtest::today() + " 08:00:05").toStdString();
        Probe progress;
        DhInstance download = (byFile ? dhDownloadByFile : dhDownloadByTime)(
            s.connection, json(request).constData(), &Probe::onStream, &progress);
        QVERIFY(download);
        QVERIFY(progress.waitStream("download close"));
        // The pause gives a surplus message the chance to arrive before the statuses are counted.
        QTest::qWait(300);
        QVector<int> percents;
        const QStringList statuses = progress.downloadStatuses(&percents);
        QCOMPARE(statuses.count("download ok"), 1);
        QCOMPARE(statuses.count("download close"), 1);
        QCOMPARE(statuses.last(), QString("download close"));
        // Strictly rising values rule out both a repeated percentage and a step back.
        for (int i = 1; i < percents.size(); ++i)
            QVERIFY(percents[i] > percents[i - 1]);
        char range[128] = {};
        QCOMPARE(dhGetFileTimeRange(file.toUtf8().constData(), range, sizeof range), 0);
        Json::Value span;
        QVERIFY(kxwrap::parse_json(range, span));
        // The first record lasts from 08:00:00 to 08:00:06, thus 6000 ms; the span from 08:00:01
        // to 08:00:05 is 4000 ms. 200 ms either way are allowed.
        const int expected = byFile ? 6000 : 4000;
        QVERIFY2(qAbs(span["end time millisecond"].asInt() - expected) <= 200, range);
        // A file downloaded whole is as large as its record was listed, to a kilobyte a second.
        if (byFile) {
            const qint64 listed = qint64(items[0]["size"].asUInt64());
            const qint64 written = QFileInfo(file).size();
            // The allowance is one kilobyte for each of the six seconds and a tenth of the listed
            // size: for 1,000,000 bytes listed that is 106,144.
            QVERIFY2(qAbs(written - listed) <= 6 * 1024 + listed / 10,
                     qPrintable(QStringLiteral("listed %1, written %2").arg(listed).arg(written)));
        }
        // Eight bytes cannot hold the JSON text, so the call fails with -1.
        QCOMPARE(dhGetFileTimeRange(file.toUtf8().constData(), range, 8), -1);
        QCOMPARE(dhDestroyInstance(download), 0);
        QCOMPARE(dhDestroyInstance(search), 0);
    }

    void downloadNeedsAFoundRecordOfItsConnection()
    {
        // Two logins to the same device, to show that a found record belongs to the connection
        // that searched and not to the device.
        Session a;
        Session b;
        QVERIFY(a.login("10.2.2.64"));
        QVERIFY(b.login("10.2.2.64"));
        DhInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(a, 0, &search);
        QVERIFY(!items.isEmpty());
        QTemporaryDir dir;
        Json::Value request;
        request["index"] = items[0]["index"];
        request["file name"] = dir.filePath("x_dh.dav").toStdString();
        QVERIFY(!dhDownloadByFile(b.connection, json(request).constData(), &Probe::onStream, &b.probe));
        // Index and connection are right now, so only the empty file name is left to cause the
        // refusal.
        request["file name"] = "";
        QVERIFY(!dhDownloadByFile(a.connection, json(request).constData(), &Probe::onStream, &a.probe));
        // The name is good again, but the request has no begin and end times, which a download by
        // time needs.
        request["file name"] = dir.filePath("x_dh.dav").toStdString();
        QVERIFY(!dhDownloadByTime(a.connection, json(request).constData(), &Probe::onStream, &a.probe));
        // Its search destroyed, the record is gone.
        QCOMPARE(dhDestroyInstance(search), 0);
        // The same request would have named a valid record before; with its search gone, the index
        // leads nowhere.
        QVERIFY(!dhDownloadByFile(a.connection, json(request).constData(), &Probe::onStream, &a.probe));
        QVERIFY(!dhDownloadByTime(a.connection, "{bad", &Probe::onStream, &a.probe));
    }

    void stoppedDownloadReportsNoMore()
    {
        Session s;
        QVERIFY(s.login("10.2.2.64"));
        DhInstance search = nullptr;
        const QVector<Json::Value> items = daySearch(s, 0, &search);
        QTemporaryDir dir;
        Json::Value request;
        request["index"] = items[0]["index"];
        request["file name"] = dir.filePath("y_dh.dav").toStdString();
        Probe progress;
        DhInstance download =
            dhDownloadByFile(s.connection, json(request).constData(), &Probe::onStream, &progress);
        QVERIFY(download);
        // Destroyed right after the start, while the download may still be running.
        QCOMPARE(dhDestroyInstance(download), 0);
        // The count may be above 0, since progress can arrive before the download is destroyed.
        // What matters is that it no longer grows.
        const int reported = progress.stream().size();
        QTest::qWait(300);
        QCOMPARE(progress.stream().size(), reported);
    }

    // Each device is reported once per search; a new search reports it again. An address without
    // dots is never reported.
    void lanSearchFindsEachDeviceOnce()
    {
        Probe probe;
        // Both the callback and its user pointer are required; either one missing gives -1.
        QCOMPARE(dhSearchDevStart("", &Probe::onSearch, nullptr), -1);
        QCOMPARE(dhSearchDevStart("", nullptr, &probe), -1);
        QCOMPARE(dhSearchDevStart("", &Probe::onSearch, &probe), 0);
        // The search runs on after the start call returns. It is over when the newest entry is the
        // null end marker.
        QVERIFY(
            QTest::qWaitFor([&] { return !probe.found().isEmpty() && probe.found().last().isNull(); }, 5000));
        QStringList addresses;
        for (const Json::Value &v : probe.found()) {
            if (!v.isNull())
                addresses << QString::fromStdString(v["ip"].asString());
        }
        addresses.sort();
        QCOMPARE(addresses, (QStringList{"10.2.2.64", "10.2.2.65", "10.2.2.67"}));
        // Taken in order of arrival, so the recorder has to be the first device reported.
        const Json::Value nvr = probe.found().first();
        QCOMPARE(nvr["media port"].asInt(), 37777);
        QCOMPARE(nvr["web port"].asInt(), 8080);
        QCOMPARE(nvr["channel number"].asInt(), 3);
        QCOMPARE(QString::fromStdString(nvr["network mode"].asString()), QString("dhcp"));
        QCOMPARE(QString::fromStdString(nvr["MacAddr"].asString()), QString("00:12:34:56:78:9A"));
        QCOMPARE(QString::fromStdString(nvr["DevVer"].asString()), QString("4.0.1"));
        // Also removes the old end marker, which would otherwise end the second wait at once.
        probe.clear();
        QCOMPARE(dhSearchDevStart("", &Probe::onSearch, &probe), 0);
        QVERIFY(
            QTest::qWaitFor([&] { return !probe.found().isEmpty() && probe.found().last().isNull(); }, 5000));
        // Three devices and the end marker. Reports of the first search do not keep a device out
        // of the second.
        QCOMPARE(probe.found().size(), 4);
        QCOMPARE(dhSearchDevStop(), 0);
        // Stopping again when no search is running still answers 0.
        QCOMPARE(dhSearchDevStop(), 0);
    }
};

KX_TEST(TstDhStreams)
}  // namespace streamtests
}  // namespace dhtest

#include "tst_dh_streams.moc"
