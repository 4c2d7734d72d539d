/*
 * Plays recordings of simulated devices through remote_playback jobs and checks when a job
 * restarts the device's playback, what it then requests and what still reaches the caller. The
 * first tests ask the static tables and need no device. Tests against a device log in through a
 * Session, usually start the job through the Playback fixture, and judge it by networkStarts(),
 * lastNetworkMode(), request() and the status sink. Pictures and reports arrive asynchronously, so
 * a test waits with a time limit before it looks. The simulated world is shared, so failures armed
 * in it are cleared after each test.
 */
#include "kx_test.h"

#include "playback_fixture.h"

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/remote_playback.h"
#include "sdkwrapper/wrapper_playback.h"

#include "encoded_stream.h"
#include "sim/world_control.h"

#include <kxnet.h>

#include <QWidget>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

using namespace pbtest;

namespace remote_playback_fixture {

// Joins the JSON by hand and escapes nothing, so the arguments must hold no quotes or backslashes.
// An empty begin is legal and gives "begin time": "", which emptyTimesSendZero relies on. The
// record type 4294967295 is 0xFFFFFFFF, the largest unsigned 32-bit value, and must arrive in the
// request as such.
std::string remoteRequest(const char *begin, const char *end, const char *stream = "main stream",
                          bool syncPlay = false)
{
    return std::string("{\"channel\": 0, \"record type\": 4294967295, \"stream type\": \"") + stream +
           "\", \"begin time\": \"" + begin + "\", \"end time\": \"" + end +
           "\", \"sync play\": " + (syncPlay ? "true" : "false") + "}";
}

// One remote playback of channel 0 on the known day, destroyed with the fixture.
struct Playback {
    // The sink is what the job reports to, so it has to outlive the job. It does: the destructor's
    // body destroys the job before the members of the fixture go.
    TextSink status;
    // Null until a start succeeds. A test that destroys the job itself must set this back to null,
    // or the destructor destroys it a second time.
    remote_playback *job = nullptr;

    // Logs in to the device and plays the known hour.
    bool startKnownHour(Session &s, const char *address, const char *stream = "main stream",
                        bool syncPlay = false)
    {
        const std::string json =
            remoteRequest("2024-03-05 10:00:00", "2024-03-05 11:00:00", stream, syncPlay);
        // The order matters: s.session is read only after login() has succeeded, and a failed
        // login leaves job null, so the destructor has nothing to do.
        return login(s, address) && start(s.session, json);
    }
    // Overwrites job without destroying an earlier one, so call it once per fixture. A refused
    // start gives null, which the cast keeps, and false comes back.
    bool start(connection *session, const std::string &json, void *window = nullptr)
    {
        job = static_cast<remote_playback *>(startRemotePlayback(session, json, &status, window));
        return job != nullptr;
    }
    // Tests declare the Session before the Playback. Locals go in reverse order, so the job is
    // destroyed while its session still exists.
    ~Playback()
    {
        if (job)
            wrapper_destroy_instance(job);
    }
    // The qualification is needed: inside the struct the plain name finds this member, which takes
    // no argument, and hides the free function.
    std::string playedTime() const { return pbtest::playedTime(job); }
};

// Writes zero-padded fields of fixed width, largest unit first, so comparing two texts as strings
// also orders them by time; the >= checks below depend on that. Anything finer than a second is
// left out.
QString sdkTimeText(const KXNetDateTime &t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                             t.second);
}

}  // namespace remote_playback_fixture

using namespace remote_playback_fixture;

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Sessions and jobs are locals of each test, so no job is handed from one test or row
// to the next.
class TstRemotePlayback : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ensureWorld(); }
    // Runs after each test and each data row, also after one that ended early at a failed check.
    // Without it a failure armed but not yet used up would hit the next test's start.
    void cleanup() { kxsim::WorldControl::instance().clearFailures(); }

    // ---- the restart rule and the tables, without a device ----

    void restartRule_data()
    {
        // The column "mode" is the network mode after the change. In these rows a restart is due
        // exactly when the mode changes: kind 1 goes from 0 to 1 between normal and fast and
        // restarts, but stays at 1 from 4 to 16 times faster and does not.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<int>("mode");
        QTest::newRow("kind 0 never restarts for speed") << 0 << "normal"
                                                         << "16 times faster" << false << 0;
        QTest::newRow("kind 0 reverse is the player's") << 0 << "normal"
                                                        << "4 times reverse" << false << 0;
        QTest::newRow("kind 1 normal to fast") << 1 << "normal"
                                               << "4 times faster" << true << 1;
        QTest::newRow("kind 1 fast to fast") << 1 << "4 times faster"
                                             << "16 times faster" << false << 1;
        QTest::newRow("kind 1 fast to normal") << 1 << "8 times faster"
                                               << "normal" << true << 0;
        QTest::newRow("kind 1 slow to slow") << 1 << "2 times slower"
                                             << "16 times slower" << false << 0;
        // Reverse at 1 and 2 times shares mode 20, so this step needs no restart; 4 times reverse
        // has mode 21, so the next row's step does.
        QTest::newRow("kind 2 reverse 1 to 2") << 2 << "1 times reverse"
                                               << "2 times reverse" << false << 20;
        QTest::newRow("kind 2 reverse 2 to 4") << 2 << "2 times reverse"
                                               << "4 times reverse" << true << 21;
        QTest::newRow("kind 2 fast to fast") << 2 << "4 times faster"
                                             << "8 times faster" << true << 4;
        QTest::newRow("kind 2 normal to 16x reverse") << 2 << "normal"
                                                      << "16 times reverse" << true << 23;
        QTest::newRow("same code") << 2 << "8 times faster"
                                   << "8 times faster" << false << 4;
        // Pause and single frame have no mode of their own: networkMode() gives back the last mode
        // handed in, here the 1 of "4 times faster".
        QTest::newRow("pause keeps the mode") << 1 << "4 times faster"
                                              << "pause" << false << 1;
        QTest::newRow("single frame keeps the mode") << 2 << "normal"
                                                     << "single frame" << false << 0;
    }
    void restartRule()
    {
        QFETCH(int, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, restart);
        QFETCH(int, mode);
        const int current = remote_playback::operationCode(from.toStdString());
        const int next = remote_playback::operationCode(to.toStdString());
        // Operation names that are known give positive codes. The check stops a misspelt row here,
        // before the rule is asked about a code that means nothing.
        QVERIFY(current > 0 && next > 0);
        // Rebuilds the mode the job would be in before the change, with 0 as the mode before that.
        // For "pause keeps the mode" this gives 1, and the last line then expects networkMode(1,
        // pause, 1) to give 1 again.
        const int lastMode = remote_playback::networkMode(kind, current, 0);
        QCOMPARE(remote_playback::restartNeeded(kind, current, next, lastMode), restart);
        QCOMPARE(remote_playback::networkMode(kind, next, lastMode), mode);
    }

    // The flag "player" picks the table, since network and player codes are separate number ranges
    // with their own texts. An empty text stands for a code that is not reported at all, unlike an
    // unlisted code, which gives "unknown error".
    void statusTexts_data()
    {
        QTest::addColumn<bool>("player");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("300") << false << 300 << "preivew closed";
        QTest::newRow("302 reports nothing") << false << 302 << QString();
        QTest::newRow("309") << false << 309 << "record I frame end";
        QTest::newRow("312 unknown") << false << 312 << "unknown error";
        QTest::newRow("324") << false << 324 << "network frame arrieved";
        QTest::newRow("325") << false << 325 << "max playback number";
        QTest::newRow("player 1 asks for data") << true << 1 << QString();
        QTest::newRow("player 33 ends quietly") << true << 33 << QString();
        QTest::newRow("player 11") << true << 11 << "file play end";
        QTest::newRow("player 22 unknown") << true << 22 << "unknown error";
    }
    void statusTexts()
    {
        QFETCH(bool, player);
        QFETCH(int, code);
        QFETCH(QString, text);
        const char *got =
            player ? remote_playback::playerMessageText(code) : remote_playback::networkStatusText(code);
        // A null answer is turned into an empty QString first. Texts are compared letter for
        // letter, so a change of wording on one side alone fails the row.
        QCOMPARE(got ? QString::fromLatin1(got) : QString(), text);
    }

    // The answer 0 means that the text had the right shape, not that it is a real date: "x-y-z
    // a:b:c" passes with zeros in all fields. The row for 2040 lies beyond what a signed 32-bit
    // count of seconds since 1970 can hold, which ends in January 2038.
    void timeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("packed");
        QTest::newRow("plain") << "2024-03-05 10:20:30" << 0 << "2024-03-05 10:20:30";
        QTest::newRow("short numbers") << "2024-3-5 1:2:3" << 0 << "2024-03-05 01:02:03";
        QTest::newRow("after 2038") << "2040-07-01 00:00:01" << 0 << "2040-07-01 00:00:01";
        QTest::newRow("no blank") << "2024-03-05T10:20:30" << -1 << "untouched";
        QTest::newRow("no seconds") << "2024-03-05 10:20" << -1 << "untouched";
        QTest::newRow("letters read as 0") << "x-y-z a:b:c" << 0 << "0000-00-00 00:00:00";
        QTest::newRow("empty") << "" << -1 << "untouched";
    }
    void timeText()
    {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, packed);
        KXNetDateTime t;
        // Fills the struct with a pattern no successful row produces, so that a refused text which
        // still wrote some fields shows up in the byte comparison with the copy.
        std::memset(&t, 0x7F, sizeof t);
        const KXNetDateTime before = t;
        QCOMPARE(time_text_to_sdk_time(text.toLatin1().constData(), &t), answer);
        if (packed == "untouched")
            QVERIFY(std::memcmp(&t, &before, sizeof t) == 0);
        else
            QCOMPARE(sdkTimeText(t), packed);
    }

    // ---- against the simulated devices ----

    void playsTheRecordingIntoAWindow()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        // Declared before the Playback so that the window outlives the job drawing into it. The
        // native handle from winId() is valid only as long as the widget keeps its window.
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        Playback p;
        QVERIFY(p.start(s.session, remoteRequest("2024-03-05 10:00:00", "2024-03-05 11:00:00"),
                        reinterpret_cast<void *>(pane.winId())));
        QVERIFY(p.job->running());
        QCOMPARE(p.job->networkStarts(), 1);
        // The wait keeps the event loop running and ends as soon as a played time is there; 8
        // seconds is only the upper limit. The prefix "10:0" below then accepts 10:00 to 10:09, so
        // a slow machine does not fail the test.
        QVERIFY(QTest::qWaitFor([&] { return !p.playedTime().empty(); }, 8000));
        QVERIFY2(QString::fromStdString(p.playedTime()).startsWith("2024-03-05 10:0"),
                 p.playedTime().c_str());
        // The played time in milliseconds is on the same scale as utcMs(), so the recorded clock
        // time is read as UTC here.
        QVERIFY(wrapper_get_played_time_ms(p.job) >= uint64_t(utcMs("2024-03-05 10:00:00")));
        // Every report carries the channel.
        for (const std::string &t : p.status.texts())
            QCOMPARE(jsonNumber(t, "channel"), int64_t(0));
    }

    void seekStartsAtTheTimeAndEndsTheDay()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        Playback p;
        QVERIFY(p.start(s.session, remoteRequest("2024-03-05 10:00:00", "2024-03-05 10:30:00")));
        // Seeking replaces both ends of the span: the begin becomes the wanted time and the end
        // moves from 10:30:00 to 23:59:59 of that day. The start count of 2 is the first start
        // plus one restart.
        QCOMPARE(p.job->seek_by_time("2024-03-05 10:20:30"), 0);
        const KXNetRecordPlayParam r = p.job->request();
        QCOMPARE(sdkTimeText(r.begin), QString("2024-03-05 10:20:30"));
        QCOMPARE(sdkTimeText(r.end), QString("2024-03-05 23:59:59"));
        QCOMPARE(int(r.seek), 0);  // raised for the restart only
        QCOMPARE(p.job->networkStarts(), 2);
        QVERIFY(QTest::qWaitFor([&] { return p.playedTime() >= std::string("2024-03-05 10:20:30"); }, 8000));
        // An unreadable time changes nothing.
        QCOMPARE(p.job->seek_by_time("10:20:30"), -1);
        QCOMPARE(sdkTimeText(p.job->request().begin), QString("2024-03-05 10:20:30"));
        QCOMPARE(p.job->networkStarts(), 2);
    }

    // The player reports the stream's end while a seek or a speed change holds it, restarting the
    // network playback: the playback it restarts is stopped too, not left running until stop.
    void aStreamEndDuringARestartStopsTheNetworkPlayback_data()
    {
        // Both rows need an action that restarts on a kind 1 device. A seek does, and "16 times
        // faster" does because it changes the mode from 0 to 1.
        QTest::addColumn<QString>("restart");
        QTest::newRow("seek") << "seek";
        QTest::newRow("speed change") << "speed";
    }
    void aStreamEndDuringARestartStopsTheNetworkPlayback()
    {
        QFETCH(QString, restart);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        Playback p;
        QVERIFY(p.start(s.session, remoteRequest("2024-03-05 10:00:00", "2024-03-05 10:30:00")));
        QVERIFY(p.job->networkRunning());
        // While the restart holds the player and the device starts the new playback, the player's
        // thread (not the one holding the player) says the stream ended.
        remote_playback *job = p.job;
        // The hook joins its thread, so the stream's end is handled completely before the device's
        // start returns. If playerMessage() waited for the thread that is restarting, the two
        // would block each other and the test would hang here.
        kxsim::WorldControl::instance().whileNextStart(kxsim::Call::RecordPlay, [job] {
            std::thread player([job] { remote_playback::playerMessage(KXPLAY_MSG_STREAM_END, job); });
            player.join();
        });
        if (restart == QLatin1String("seek"))
            p.job->seek_by_time("2024-03-05 10:20:30");
        else
            p.job->play_control("{\"operation type\": \"16 times faster\"}");
        // The count of 2 proves that the restart did reach the device, so the stopped state below
        // comes from the stream's end and not from a restart that was skipped.
        QCOMPARE(p.job->networkStarts(), 2);
        QVERIFY(!p.job->networkRunning());
        // Nothing restarts it afterwards.
        QVERIFY(p.job->seek_by_time("2024-03-05 10:25:00") < 0);
        QVERIFY(!p.job->networkRunning());
    }

    void switchStreamRestartsOnlyForAnotherStream()
    {
        // A device of fast-playback kind 0 plays faster without a restart.
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kIpcKind0));
        // Asking for the stream that is already playing succeeds without touching the device, so
        // the start count stays at 1.
        QCOMPARE(p.job->switch_stream("{\"stream type\": \"main stream\"}"), 0);
        QCOMPARE(p.job->networkStarts(), 1);
        QCOMPARE(p.job->switch_stream("{\"stream type\""), -3);
        // Speeds the playback up so that the wait below is short: at 16 times the speed, five
        // recorded seconds pass in about a third of a second. The played time has to move off the
        // span's start, or the check of the new begin would prove nothing.
        QCOMPARE(p.job->play_control("{\"operation type\": \"16 times faster\"}"), 0);
        QCOMPARE(p.job->networkStarts(), 1);
        QVERIFY2(QTest::qWaitFor([&] { return p.playedTime() >= std::string("2024-03-05 10:00:05"); }, 8000),
                 p.playedTime().c_str());
        QCOMPARE(p.job->switch_stream("{\"stream type\": \"sub stream\"}"), 0);
        QCOMPARE(p.job->networkStarts(), 2);
        QCOMPARE(int(p.job->request().streamType), 1);
        // The new stream goes on from where the old one was, not from the span's start.
        QVERIFY(sdkTimeText(p.job->request().begin) >= QString("2024-03-05 10:00:05"));
    }

    // Names are matched with their case, and one that does not match is no error: "Sub Stream"
    // plays the main stream, code 0, instead of the sub stream.
    void streamTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("code");
        QTest::newRow("main") << "main stream" << 0;
        QTest::newRow("sub") << "sub stream" << 1;
        QTest::newRow("mobile") << "mobile stream" << 2;
        QTest::newRow("zero channel plays main") << "zero channel stream" << 0;
        QTest::newRow("unknown plays main") << "Sub Stream" << 0;
    }
    void streamTypes()
    {
        QFETCH(QString, type);
        QFETCH(int, code);
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind1, type.toLatin1().constData()));
        QCOMPARE(int(p.job->request().streamType), code);
    }

    // The three lists run parallel to the steps. The starts are running totals that include the
    // first start, so 2 after the first step means one restart.
    void playControlFollowsTheDevicesKind_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QList<int>>("modes");
        QTest::newRow("kind 1") << kNvrKind1
                                << QStringList{"4 times faster", "16 times faster", "pause", "normal"}
                                << QList<int>{0, 0, 0, 0} << QList<int>{2, 2, 2, 3} << QList<int>{1, 1, 1, 0};
        // Modes go 0, 20, 20, 21, 0 from the start on. Three of the four steps change the mode, so
        // the starts climb from 1 to 4 and stand still at "2 times reverse".
        QTest::newRow("kind 2 reverse")
            << kNvrKind2 << QStringList{"1 times reverse", "2 times reverse", "4 times reverse", "normal"}
            << QList<int>{0, 0, 0, 0} << QList<int>{2, 2, 3, 4} << QList<int>{20, 20, 21, 0};
        // A kind 0 device is not restarted for speed. Reverse is refused with -19 and an unknown
        // name with -1, and neither disturbs the job: the single frame after them still answers 0.
        QTest::newRow("kind 0 without reverse")
            << kIpcKind0 << QStringList{"16 times faster", "1 times reverse", "bogus", "single frame"}
            << QList<int>{0, -19, -1, 0} << QList<int>{1, 1, 1, 1} << QList<int>{0, 0, 0, 0};
    }
    void playControlFollowsTheDevicesKind()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, answers);
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, modes);
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, address.toLatin1().constData()));
        for (int i = 0; i < steps.size(); ++i) {
            const std::string json = "{\"operation type\": \"" + steps[i].toStdString() + "\"}";
            QCOMPARE(p.job->play_control(json.c_str()), answers[i]);
            QCOMPARE(p.job->networkStarts(), starts[i]);
            QCOMPARE(p.job->lastNetworkMode(), modes[i]);
            // The flag has to read 0 after each step, whether the step restarted or not; left
            // raised, it would go out with the next request as well.
            QCOMPARE(int(p.job->request().speedChange), 0);
        }
    }

    void theExtendedPlayModeEditionIgnoresTheDevicesKind()
    {
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind2));
        // The switch is static and so holds for all jobs. It is turned back before the first
        // QCOMPARE, because a failing check returns from the test at once and would leave the
        // switch on for the tests that follow.
        remote_playback::setExtendedPlayModeEdition(true);
        const int fast = p.job->play_control("{\"operation type\": \"8 times faster\"}");
        const int reverse = p.job->play_control("{\"operation type\": \"2 times reverse\"}");
        remote_playback::setExtendedPlayModeEdition(false);
        QCOMPARE(fast, 0);
        QCOMPARE(reverse, 0);
        // Without the switch, 8 times faster on a kind 2 device would change the mode from 0 to 4
        // and restart. Here both steps stay at mode 0 with the one first start.
        QCOMPARE(p.job->networkStarts(), 1);
        QCOMPARE(p.job->lastNetworkMode(), 0);
    }

    void pauseKeepsTheRememberedCode()
    {
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind1));
        QCOMPARE(p.job->play_control("{\"operation type\": \"8 times faster\"}"), 0);
        QCOMPARE(p.job->play_control("{\"operation type\": \"pause\"}"), 0);
        // 18 is the code of "8 times faster". Neither the pause nor JSON that cannot be read
        // replaces it, so the job still knows the speed it was playing at.
        QCOMPARE(p.job->operationCodeNow(), 18);
        QCOMPARE(p.job->play_control("{\"operation type\""), -3);
        QCOMPARE(p.job->operationCodeNow(), 18);
        // Stopping puts the code back to 1 but keeps the object, so the calls below are legal;
        // each is refused with -1 because the job no longer runs.
        p.job->stop();
        QCOMPARE(p.job->operationCodeNow(), 1);
        QCOMPARE(p.job->play_control("{\"operation type\": \"normal\"}"), -1);
        QCOMPARE(p.job->seek_by_time("2024-03-05 10:10:00"), -1);
        QCOMPARE(p.job->switch_stream("{\"stream type\": \"sub stream\"}"), -1);
    }

    void restartBeforeTheFirstPictureKeepsTheSpan()
    {
        // Before any picture the player has no played time; the restart must not send 1970.
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind1));
        // Sent straight after the start, with no wait for a picture. A played time of zero
        // milliseconds would read as 1970, so the year is enough to tell whether the request's own
        // begin was kept.
        QCOMPARE(p.job->play_control("{\"operation type\": \"4 times faster\"}"), 0);
        QCOMPARE(p.job->networkStarts(), 2);
        QVERIFY(p.job->request().begin.year >= 2024);
    }

    void syncPlayOnlyPrepares()
    {
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind1, "main stream", true));
        // For a member of a group, running means prepared: the job counts as running although it
        // has not asked the device for anything yet.
        QVERIFY(p.job->running());
        QVERIFY(p.job->is_sync_play());
        QCOMPARE(p.job->networkStarts(), 0);
        QTest::qWait(300);  // nothing to await: the point is that nothing arrives
        QCOMPARE(p.status.count(), size_t(0));
        QVERIFY(p.playedTime().empty());
        p.job->stop();
        QVERIFY(!p.job->is_sync_play());
    }

    void dataIsRefusedWhileThePlayerIsFull()
    {
        // A prepared member's player is not started, so what it is given stays in its cushion.
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind1, "main stream", true));
        // This copy outlives the stop below and still holds the callback and its context. The
        // context is the job itself, which must therefore exist whenever the callback is called.
        const KXNetRecordPlayParam r = p.job->request();
        QVERIFY(r.dataCallback && r.context == p.job);
        kxmedia::StreamSpec spec;
        spec.label = QStringLiteral("cushion");
        spec.width = 176;
        spec.height = 144;
        spec.loopSeconds = 1;
        const auto clip = kxmedia::encodedClip(spec);
        QVERIFY(clip && !clip->frames.empty());
        QList<int> answers;
        // Feeds frames until one is refused, 200 at most. The clip is reused from its start when
        // it runs out, while the last two arguments keep rising with i, so the stream appears to
        // go on.
        for (uint32_t i = 0; i < 200 && !answers.contains(0); ++i) {
            const std::vector<uint8_t> frame =
                kxmedia::packFrame(*clip, i % clip->frames.size(), 1000 * i, i);
            answers << r.dataCallback(frame.data(), int32_t(frame.size()), r.context);
        }
        QVERIFY(answers.first() == 1);
        // The loop ends at the first 0, so the last answer is 0 only if the player became full
        // within the 200 frames.
        QCOMPARE(answers.last(), 0);
        // After stop nothing is taken at all.
        p.job->stop();
        const std::vector<uint8_t> frame = kxmedia::packFrame(*clip, 0, 0, 0);
        QCOMPARE(r.dataCallback(frame.data(), int32_t(frame.size()), r.context), 0);
    }

    void emptyTimesSendZero()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        Playback p;
        // Only the begin is empty, yet both ends are sent as zeros: the valid end is dropped with
        // it. The job is merely prepared, so the request can be read without the device being
        // asked to play it.
        QVERIFY(p.start(s.session, remoteRequest("", "2024-03-05 11:00:00", "main stream", true)));
        const KXNetRecordPlayParam r = p.job->request();
        QCOMPARE(sdkTimeText(r.begin), QString("0000-00-00 00:00:00"));
        QCOMPARE(sdkTimeText(r.end), QString("0000-00-00 00:00:00"));
        QCOMPARE(r.recordType, 0xFFFFFFFFu);
    }

    void failedStartsGiveNull_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("unreadable JSON")
            << "{\"channel\": " << false << "call <remote_playback start> error:kx_parse_json_error";
        // A date without a time fails the start, unlike an empty text, which is accepted and sent
        // as zeros. No log line is checked where that column is empty.
        QTest::newRow("unreadable begin")
            << QString::fromStdString(remoteRequest("2024-03-05", "2024-03-05 11:00:00")) << false
            << QString();
        QTest::newRow("device refuses")
            << QString::fromStdString(remoteRequest("2024-03-05 10:00:00", "2024-03-05 11:00:00")) << true
            << "ch:0] call <remote_playback start> result:fail";
    }
    void failedStartsGiveNull()
    {
        QFETCH(QString, json);
        QFETCH(bool, refuse);
        QFETCH(QString, logLine);
        Session s;
        QVERIFY(login(s, kNvrKind1));
        LogCapture log;
        // The second argument decides the kind of failure: with 0 the device refuses the start
        // itself, while with 310, as in deviceStatusIsReported, the start succeeds and a status
        // follows.
        if (refuse)
            kxsim::WorldControl::instance().failNext(kxsim::Call::RecordPlay, 0);
        // Taken before the attempt, so that the comparison below shows that a failed start leaves
        // no job behind in the session.
        const size_t jobs = s.session->instanceCount();
        Playback p;
        QVERIFY(!p.start(s.session, json.toStdString()));
        QCOMPARE(s.session->instanceCount(), jobs);
        if (!logLine.isEmpty())
            QVERIFY2(log.contains(logLine), qPrintable(log.lines().join("")));
    }

    void nullSessionGivesNull()
    {
        remote_playback_param param;
        param.json = "{}";
        QVERIFY(!wrapper_start_remote_playback(&param));
        QVERIFY(!wrapper_start_remote_playback(nullptr));
        QCOMPARE(wrapper_get_played_time_text(nullptr, nullptr, 0), -5);
        QCOMPARE(wrapper_get_played_time_ms(nullptr), uint64_t(0));
    }

    // The device may answer before the start has returned: that answer still reaches the caller.
    void deviceStatusIsReported()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        kxsim::WorldControl::instance().failNext(kxsim::Call::RecordPlay, 310);
        Playback p;
        bool answeredWhileStarting = false;
        // The hook holds the device's start until the status has arrived. The report must
        // therefore come through while the caller is still inside its start call; if it were held
        // back until then, the wait would run out after 10 seconds.
        kxsim::WorldControl::instance().whileNextStart(kxsim::Call::RecordPlay, [&] {
            answeredWhileStarting = p.status.waitForStatus("no authority", 10000);
        });
        const bool started = p.start(s.session, remoteRequest("2024-03-05 10:00:00", "2024-03-05 11:00:00"));
        QVERIFY(started);
        QVERIFY(answeredWhileStarting);
        // Exactly one report: the status delivered during the start must not be repeated once the
        // start has returned.
        QCOMPARE(p.status.statusCount("no authority"), 1);
    }

    void nothingReachesTheCallerAfterStop()
    {
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind1));
        // Waits until the playback really delivers something; destroying a job that was still
        // silent would prove little.
        QVERIFY(QTest::qWaitFor([&] { return p.status.count() > 0 || !p.playedTime().empty(); }, 8000));
        QCOMPARE(wrapper_destroy_instance(p.job), 0);
        // Keeps the fixture's destructor from destroying the job again. The sink is cleared only
        // after the destroy call has returned, so whatever it counts later arrived too late.
        p.job = nullptr;
        p.status.clear();
        QTest::qWait(300);  // nothing to await: the point is that nothing arrives
        QCOMPARE(p.status.count(), size_t(0));
    }

    void logoutEndsThePlayback()
    {
        Session s;
        QVERIFY(login(s, kNvrKind1));
        // A plain sink and pointer take the place of the fixture, because the logout ends the job
        // and the fixture's destructor would then destroy it once more.
        TextSink status;
        const std::string json = remoteRequest("2024-03-05 10:00:00", "2024-03-05 11:00:00");
        base_instance *job = startRemotePlayback(s.session, json, &status);
        QVERIFY(job);
        QVERIFY(s.session->hasInstance(job));
        QCOMPARE(wrapper_logout(s.session), 0);
        QCOMPARE(s.session->instanceCount(), size_t(0));
        status.clear();
        QTest::qWait(200);  // nothing to await: the point is that nothing arrives
        QCOMPARE(status.count(), size_t(0));
    }

    void removalThroughTheSessionLeavesGroupMembers()
    {
        Session s;
        Playback p;
        QVERIFY(p.startKnownHour(s, kNvrKind1, "main stream", true));
        // The checked destroy refuses a job prepared for a group with -5. Removal through the
        // session answers 0 instead, but only stops and detaches the job; the fixture's destructor
        // releases it in the end.
        QCOMPARE(destroy_instance_checked(p.job), -5);
        QCOMPARE(s.session->destroy_instance(p.job), 0);
        // Still alive (its group would own it), no longer running and no longer the session's.
        QVERIFY(!p.job->running());
        QVERIFY(!s.session->hasInstance(p.job));
        QVERIFY(!p.job->session());
    }
};

// The generated moc file is included below because the Q_OBJECT class is defined in a source file
// and not in a header; without it the class would lack its meta-object code.
KX_TEST(TstRemotePlayback)
#include "tst_remote_playback.moc"
