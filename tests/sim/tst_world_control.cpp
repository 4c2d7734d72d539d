/*
 * Checks the simulator's world object, WorldControl, through its public calls, and the Worker
 * class that runs queued tasks on threads. The tests work on the one object that
 * WorldControl::instance() returns, so state would leak from test to test if init() did not load
 * kWorld again and empty the journal before each of them. initTestCase() has to come first,
 * because the environment variable is read at the first use of the world. A typical test changes
 * the world with one call, such as modifyDevice() or raiseAlarm(), and reads the effect back
 * through a lookup, the event list or the journal.
 */
#include "kx_test.h"

#include "sim_worker.h"
#include "world_control.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using kxsim::AlarmKind;
using kxsim::Call;
using kxsim::WorldControl;

namespace worldcontroltest {

// The three devices share one address, so a lookup has to go by port or protocol. Device "a" has
// room for one session and one preview, which lets the limit test fill it with a single call, and
// its two channels make 0 and 1 the valid channel numbers. Several tests rely on the count of
// three and on "a" being listed before "b".
const QByteArray kWorld = R"({"devices": [
  {"id": "a", "address": "10.1.1.1", "port": 9000, "p2pId": "P2PA", "maxUsers": 1, "maxPreviews": 1,
   "channelCount": 2},
  {"id": "b", "address": "10.1.1.1", "port": 9100, "channelCount": 1},
  {"id": "o", "protocol": "onvif", "address": "10.1.1.1", "port": 80, "channelCount": 1}]})";

// A list record of a per-channel alarm rule page: "AlarmOut" at 54, "AlarmOutManager" from 56.
QByteArray ruleRecord(int channel, int alarmOut, const QByteArray &outputs)
{
    // Everything not set below stays zero, so a record without further bytes has its switch off
    // and names no output.
    QByteArray r(440, '\0');
    // The record starts with its own length, low byte first: 440 is 0x01B8, so the bytes are B8
    // and 01.
    r[0] = char(440 & 0xff);
    r[1] = char(440 >> 8);
    // The channel is given as a bit, not as a number: channel 0 gives 1 and channel 1 gives 2,
    // stored low byte first as 02 00 00 00. The channel must be 0 to 31, since a wider shift of a
    // 32-bit value is undefined.
    const uint32_t word = 1U << channel;
    for (int i = 0; i < 4; ++i)
        r[4 + i] = char((word >> (8 * i)) & 0xff);
    r[54] = char(alarmOut);
    // Byte 56 + n belongs to output n. As many bytes are replaced as are put in, so the record
    // keeps its 440 bytes.
    r.replace(56, outputs.size(), outputs);
    return r;
}

}  // namespace worldcontroltest

using namespace worldcontroltest;

class TstWorldControl : public QObject {
    Q_OBJECT
private slots:
    // Before any other load: the first use of the world reads KX_SIM_WORLD.
    void initTestCase()
    {
        // The folder is deleted with this object, so it has to live until ensureLoaded() has read
        // the file.
        QTemporaryDir dir;
        QFile f(dir.path() + "/w.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"devices": [{"id": "from-env", "address": "1.1.1.1"}]})");
        // Closing writes out what QFile still buffers; the loader opens the file by name and would
        // otherwise find it empty or cut short.
        f.close();
        qputenv("KX_SIM_WORLD", f.fileName().toLocal8Bit());
        WorldControl::instance().ensureLoaded();
        // Dropped before the comparison, because a failing QCOMPARE leaves the method at once and
        // would keep the variable set for the rest of the process.
        qunsetenv("KX_SIM_WORLD");
        QCOMPARE(WorldControl::instance().deviceIds(), QStringList{"from-env"});
        // The shipped world stays reachable as a resource.
        QVERIFY(WorldControl::instance().loadFile(":/kxsim/default_world.json"));
        QVERIFY(WorldControl::instance().deviceIds().contains("nvr-lobby"));
    }

    // Qt Test calls this before each test function and again before each data row, so a row never
    // sees the changes of the row before it.
    void init()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(kWorld, &error), qPrintable(error));
        // Tests compare whole journal counts, which hold only when the journal starts empty.
        WorldControl::instance().clearJournal();
    }

    // A load that fails, whether on broken JSON or on a missing file, must leave the loaded world
    // in place. The three devices of kWorld still being there is the sign of it.
    void badWorldKeepsTheOldOne()
    {
        QString error;
        QVERIFY(!WorldControl::instance().loadJson("{", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(WorldControl::instance().deviceIds().size(), 3);
        QVERIFY(!WorldControl::instance().loadFile("/nonexistent/world.json", &error));
        QCOMPARE(WorldControl::instance().deviceIds().size(), 3);
    }

    // A world file named by the environment may be anything: a pipe (opening it would wait for a
    // writer), a device file (endless), a folder or a huge file. Each is refused at once.
    void unusableWorldFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("device file") << "device";
        QTest::newRow("folder") << "folder";
        QTest::newRow("too large") << "large";
    }
    // Turns the row's kind into a path of that sort and expects loadFile() to fail with a message
    // that names the path, while the devices of kWorld stay loaded.
    void unusableWorldFilesAreRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath("world");
        if (kind == "pipe") {
            // Nobody opens the other end, so a loader that simply opened the pipe for reading
            // would block here and hang the test run.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "device") {
            path = "/dev/zero";
        } else if (kind == "folder") {
            path = dir.path();
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over the limit is the smallest size that must be refused, which pins the
            // bound itself.
            QVERIFY(f.resize(WorldControl::kMaxWorldFileBytes + 1));  // sparse: no disk used
        }
        QString error;
        QVERIFY(!WorldControl::instance().loadFile(path, &error));
        QVERIFY(error.contains(path));
        QCOMPARE(WorldControl::instance().deviceIds().size(), 3);
    }

    void findDevice_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("byId");
        QTest::addColumn<bool>("onvif");
        QTest::addColumn<QString>("expected");
        QTest::newRow("address and port") << "10.1.1.1" << 9100 << false << false << "b";
        QTest::newRow("other port") << "10.1.1.1" << 9000 << false << false << "a";
        QTest::newRow("identifier in any case") << "p2pa" << 0 << true << false << "a";
        QTest::newRow("protocol decides") << "10.1.1.1" << 80 << false << true << "o";
        // Port 0 stands for any port. Both "a" and "b" match the address and the protocol, and the
        // order in the world file settles it for "a".
        QTest::newRow("any port: the first listed") << "10.1.1.1" << 0 << false << false << "a";
        QTest::newRow("no such port") << "10.1.1.1" << 81 << false << false << "";
        QTest::newRow("no such address") << "10.1.1.2" << 0 << false << false << "";
        // With byId set, the key is compared with the p2pId and not with the address, so a valid
        // address finds nothing.
        QTest::newRow("address is no identifier") << "10.1.1.1" << 0 << true << false << "";
    }
    void findDevice()
    {
        QFETCH(QString, key);
        QFETCH(int, port);
        QFETCH(bool, byId);
        QFETCH(bool, onvif);
        QFETCH(QString, expected);
        // Nothing found is an empty string. QString treats null and empty as equal, so the "" of
        // the rows matches either.
        QCOMPARE(WorldControl::instance().findDevice(key, port, byId,
                                                     onvif ? kxsim::Protocol::Onvif : kxsim::Protocol::Kx),
                 expected);
    }

    // A device moved to another address or identifier is found there, and no longer where it was.
    void movedDeviceIsFoundAtItsNewAddress()
    {
        WorldControl &wc = WorldControl::instance();
        // Address and identifier change in one call, so the lookups below must follow the device's
        // present values and not what was known when the world was loaded.
        QVERIFY(wc.modifyDevice("b", [](kxsim::Device &d) {
            d.address = "10.2.2.2";
            d.p2pId = "NEWID";
        }));
        QCOMPARE(wc.findDevice("10.2.2.2", 9100, false, kxsim::Protocol::Kx), QString("b"));
        // The identifier was set in capitals and is asked for in small letters, so a changed
        // identifier is matched without regard to case too.
        QCOMPARE(wc.findDevice("newid", 0, true, kxsim::Protocol::Kx), QString("b"));
        QCOMPARE(wc.findDevice("10.1.1.1", 9100, false, kxsim::Protocol::Kx), QString());
        // Device "a" stayed at the old address, so the move of "b" must not take its neighbour's
        // entry away.
        QCOMPARE(wc.findDevice("10.1.1.1", 9000, false, kxsim::Protocol::Kx), QString("a"));
        QVERIFY(wc.deviceOnline("b"));
    }

    // A worker's thread ends when nothing is queued for a while; the next task starts another, and
    // the tasks still run one at a time, in order, on the worker's own thread.
    void workerThreadEndsWhenIdleAndComesBack()
    {
        // idleEndMs() returns a reference to a setting that outlives this test, so the old value
        // is kept and put back before the first check that could leave the method after tasks were
        // posted.
        const int idle = kxsim::Worker::idleEndMs();
        kxsim::Worker::idleEndMs() = 20;
        kxsim::Worker worker("test-worker");
        QVERIFY(!worker.hasThread());
        std::atomic<int> ran{0};
        // The tasks gather their verdict here instead of checking on the spot: a failing QVERIFY
        // only returns from the function it stands in, which would be the task and not the test.
        std::atomic<bool> own{true};
        worker.post([&] {
            own = own && worker.isCurrentThread();
            ++ran;
        });
        // The three waits store their results, so that the worker is stopped and the setting
        // restored even when one of them times out.
        const bool first = QTest::qWaitFor([&] { return ran == 1; }, 5000);
        const bool ended = QTest::qWaitFor([&] { return !worker.hasThread(); }, 5000);
        for (int i = 0; i < 3; ++i)
            worker.post([&, i] {
                // The first task left ran at 1, so task i must find i + 1: 1, 2 and 3 in turn. A
                // task that ran early or beside another would see a different number.
                own = own && worker.isCurrentThread() && ran == i + 1;
                ++ran;
            });
        const bool again = QTest::qWaitFor([&] { return ran == 4; }, 5000);
        // The tasks hold references to the local variables, so the worker is stopped before any
        // check can return and end their lifetime.
        worker.stop();
        kxsim::Worker::idleEndMs() = idle;
        QVERIFY(first);
        QVERIFY(ended);
        QVERIFY(again);
        QVERIFY(own);
        QVERIFY(!worker.isCurrentThread());
        // After stop() a post must not bring a thread back, unlike the posts after the idle end
        // above.
        worker.post([&] { ++ran; });
        QVERIFY(!worker.hasThread());
    }

    // Many workers that wait and retry (a site of unreachable devices: each connection ticks every few
    // milliseconds) share a bounded pool: never more threads than its bound, each worker's tasks still
    // one at a time and in order, and the pool back to no thread once nothing is queued.
    void workerPoolIsBoundedAndEndsIdle()
    {
        const int idle = kxsim::Worker::idleEndMs();
        const int bound = kxsim::Worker::maxThreads();
        kxsim::Worker::idleEndMs() = 50;
        kxsim::Worker::maxThreads() = 4;
        // Linux lists each thread of the process as an entry of this folder. QDir also counts "."
        // and "..", hence the 2 taken off.
        const auto processThreads = [] { return int(QDir(QStringLiteral("/proc/self/task")).count()) - 2; };
        // Threads that exist already, such as the test's own, are measured first, so that the
        // tasks can report growth and not the total.
        const int before = processThreads();
        constexpr int kWorkers = 200;
        constexpr int kRetries = 10;
        std::vector<std::unique_ptr<kxsim::Worker>> workers;
        // Sized once and never grown, because atomics can be neither copied nor moved.
        std::vector<std::atomic<int>> runs(kWorkers);
        std::atomic<int> inFlight{0}, mostInFlight{0}, mostThreads{0}, mostPool{0};
        std::atomic<bool> ordered{true};
        // A std::function, since a lambda held by auto could not name itself in its own body. It
        // is captured by reference, so it has to outlive the tasks that call it.
        std::function<void(int, int)> retry = [&](int w, int attempt) {
            const int now = ++inFlight;
            mostInFlight = std::max(mostInFlight.load(), now);
            mostThreads = std::max(mostThreads.load(), processThreads() - before);
            mostPool = std::max(mostPool.load(), kxsim::Worker::poolThreads());
            // Before attempt n runs, its worker must have finished exactly n attempts: attempt 0
            // finds 0 and attempt 9 finds 9. An attempt lost, doubled or out of turn breaks the
            // match.
            ordered = ordered && runs[w].load() == attempt && workers[w]->isCurrentThread();
            ++runs[w];
            --inFlight;
            // Each attempt queues the next one itself, so a worker never has more than one of
            // these tasks waiting. Attempts 0 to 9 make ten runs for a worker and 2000 for the 200
            // workers together.
            if (attempt + 1 < kRetries)
                workers[w]->post([&, w, attempt] { retry(w, attempt + 1); }, 5);
        };
        // The list is complete before the first post. The tasks index into it from other threads,
        // and a push_back that moved its storage meanwhile would pull it away under them.
        for (int w = 0; w < kWorkers; ++w)
            workers.push_back(std::make_unique<kxsim::Worker>("test-retry"));
        for (int w = 0; w < kWorkers; ++w)
            workers[w]->post([&, w] { retry(w, 0); });
        const bool allRan = QTest::qWaitFor(
            [&] {
                return std::all_of(runs.begin(), runs.end(),
                                   [](const std::atomic<int> &r) { return r == kRetries; });
            },
            30000);
        // Waited for while the workers still exist, so it shows that idleness ends the pool's
        // threads and not the destruction of the workers.
        const bool poolEnded = QTest::qWaitFor([] { return kxsim::Worker::poolThreads() == 0; }, 10000);
        // Done by hand, because locals are destroyed in reverse order: retry and the flags would
        // go before the workers whose tasks use them.
        workers.clear();
        kxsim::Worker::idleEndMs() = idle;
        kxsim::Worker::maxThreads() = bound;
        QVERIFY(allRan);
        QVERIFY(ordered);
        // The bound is checked from three sides: tasks running at once, the pool's own count and
        // the threads the system lists. A pool that miscounted itself would still show in the
        // last.
        QVERIFY2(mostInFlight <= 4, qPrintable(QString::number(mostInFlight)));
        QVERIFY2(mostPool <= 4, qPrintable(QString::number(mostPool)));
        QVERIFY2(mostThreads <= 4, qPrintable(QString::number(mostThreads)));
        QVERIFY(poolEnded);
    }

    // Failures queue up separately for each kind of call and are taken oldest first. Peeking
    // leaves the queue as it is, and kNoFailure tells that nothing is queued.
    void failuresAreConsumedInOrder()
    {
        WorldControl &wc = WorldControl::instance();
        wc.failNext(Call::Login, 104);
        wc.failNext(Call::Login, 108);
        QCOMPARE(wc.peekFailure(Call::Login), 104);
        QCOMPARE(wc.takeFailure(Call::Preview), WorldControl::kNoFailure);
        QCOMPARE(wc.takeFailure(Call::Login), 104);
        QCOMPARE(wc.takeFailure(Call::Login), 108);
        QCOMPARE(wc.takeFailure(Call::Login), WorldControl::kNoFailure);
        // Left untaken on purpose, so that the reload has something to forget.
        wc.failNext(Call::Ptz, 0);
        QVERIFY(wc.loadJson(kWorld));
        QCOMPARE(wc.takeFailure(Call::Ptz), WorldControl::kNoFailure);  // a new world forgets them
    }

    void alarmsAndChannelStatesBecomeEvents()
    {
        WorldControl &wc = WorldControl::instance();
        // Numbers are compared with this starting point and not with zero, so the test does not
        // depend on where the device's counter stands.
        const uint64_t start = wc.lastEventSeq("a");
        QVERIFY(wc.raiseAlarm("a", 1, AlarmKind::Motion, true));
        QVERIFY(wc.setChannelOnline("a", 0, false));
        QVERIFY(wc.setChannelOnline("a", 0, false));  // no change, no event
        // Device "a" has channels 0 and 1, so channel 5 is refused, as is the unknown device on
        // the next call. Neither may leave an event.
        QVERIFY(!wc.raiseAlarm("a", 5, AlarmKind::Motion, true));
        QVERIFY(!wc.raiseAlarm("zz", 0, AlarmKind::Motion, true));
        const QVector<kxsim::DeviceEvent> events = wc.eventsSince("a", start);
        // Of the five calls above, two count: the motion alarm and the first change to offline.
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].kind, kxsim::DeviceEvent::Alarm);
        QCOMPARE(events[0].channel, 1);
        QCOMPARE(events[1].kind, kxsim::DeviceEvent::ChannelState);
        QVERIFY(events[1].seq > events[0].seq);
        // The given number itself is excluded, so a reader can pass the last number it has seen
        // and get just what is new.
        QVERIFY(wc.eventsSince("a", events[1].seq).isEmpty());
        QVERIFY(wc.alarmActive("a", 1, AlarmKind::Motion));
        QVERIFY(!wc.alarmActive("a", 1, AlarmKind::Io));
        QVERIFY(!wc.channelOnline("a", 0));
        QVERIFY(wc.channelOnline("a", 1));
        // Channel 1 was online a moment ago and was not touched itself: a channel counts as online
        // only while its device is.
        QVERIFY(wc.setDeviceOnline("a", false));
        QVERIFY(!wc.channelOnline("a", 1));
    }

    // The columns are the page that holds the rule, its output switch, one byte for each output,
    // the alarm raised and the outputs it should drive. Page 516 is consulted for motion and page
    // 723 for pir, so the last two rows pair a page with another kind and expect nothing to
    // switch.
    void alarmOutputsFollowTheChannelsRule_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("alarmOut");
        QTest::addColumn<QByteArray>("outputs");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("driven");
        const int motion = int(AlarmKind::Motion);
        // The length is given because the text starts with a zero byte, at which a plain C string
        // would end.
        QTest::newRow("motion rule names output 1")
            << 516 << 1 << QByteArray("\0\1", 2) << motion << QList<int>{1};
        QTest::newRow("both outputs") << 516 << 1 << QByteArray("\1\1", 2) << motion << QList<int>{0, 1};
        QTest::newRow("rule's output switch off")
            << 516 << 0 << QByteArray("\1\1", 2) << motion << QList<int>{};
        QTest::newRow("pir rule") << 723 << 1 << QByteArray("\1\0", 2) << int(AlarmKind::Pir)
                                  << QList<int>{0};
        QTest::newRow("motion rule, alarm input")
            << 516 << 1 << QByteArray("\1\0", 2) << int(AlarmKind::Io) << QList<int>{};
        QTest::newRow("pir rule, motion") << 723 << 1 << QByteArray("\1\0", 2) << motion << QList<int>{};
    }
    void alarmOutputsFollowTheChannelsRule()
    {
        QFETCH(int, page);
        QFETCH(int, alarmOut);
        QFETCH(QByteArray, outputs);
        QFETCH(int, kind);
        QFETCH(QList<int>, driven);
        WorldControl &wc = WorldControl::instance();
        QVERIFY(wc.modifyDevice("a", [&](kxsim::Device &d) {
            d.alarmOutputs = 2;
            // Channel 1's rule drives every output: channel 0's alarm must not borrow it.
            d.params[page].list = {ruleRecord(0, alarmOut, outputs), ruleRecord(1, 1, QByteArray("\1\1", 2))};
        }));
        QVERIFY(wc.raiseAlarm("a", 0, AlarmKind(kind), true));
        QVERIFY(wc.raiseAlarm("a", 0, AlarmKind(kind), true));  // a repeated start drives nothing more
        // Both outputs are looked at, so one that switches on without being named by the rule is
        // caught as well.
        for (int output : {0, 1})
            QCOMPARE(wc.alarmOutputActive("a", output), driven.contains(output));
        // One entry for each output driven, although the alarm was started twice: entries record
        // changes and not calls.
        QCOMPARE(wc.journal("alarm output").size(), driven.size());
        for (int i = 0; i < driven.size(); ++i) {
            const QJsonObject detail = wc.journal("alarm output").at(i).detail;
            QCOMPARE(detail["output"].toInt(), driven.at(i));
            QCOMPARE(detail["on"].toBool(), true);
            QCOMPARE(detail["channel"].toInt(), 0);
        }
        QVERIFY(wc.raiseAlarm("a", 0, AlarmKind(kind), false));
        QVERIFY(!wc.alarmOutputActive("a", 0) && !wc.alarmOutputActive("a", 1));
        // The end of the alarm adds one entry for each output again: with outputs 0 and 1 driven,
        // two entries become four.
        QCOMPARE(wc.journal("alarm output").size(), 2 * driven.size());
        // With no output driven the journal is empty, and last() must not be called on an empty
        // list.
        if (!driven.isEmpty())
            QCOMPARE(wc.journal("alarm output").last().detail["on"].toBool(), false);
    }

    // An output stays on while any alarm that switched it on is active.
    void sharedOutputGoesOffWithTheLastAlarm()
    {
        WorldControl &wc = WorldControl::instance();
        // Both channels name output 0 for motion, so two alarms share it.
        QVERIFY(wc.modifyDevice("a", [](kxsim::Device &d) {
            d.params[516].list = {ruleRecord(0, 1, QByteArray("\1", 1)),
                                  ruleRecord(1, 1, QByteArray("\1", 1))};
        }));
        QVERIFY(wc.raiseAlarm("a", 0, AlarmKind::Motion, true));
        QVERIFY(wc.raiseAlarm("a", 1, AlarmKind::Motion, true));
        QVERIFY(wc.raiseAlarm("a", 0, AlarmKind::Motion, false));
        QVERIFY(wc.alarmOutputActive("a", 0));
        QVERIFY(wc.raiseAlarm("a", 1, AlarmKind::Motion, false));
        QVERIFY(!wc.alarmOutputActive("a", 0));
        // Four alarm calls make two entries, on with the first start and off with the last end.
        // The start and the end in between change nothing.
        QCOMPARE(wc.journal("alarm output").size(), 2);
    }

    void sessionAndPreviewLimits()
    {
        WorldControl &wc = WorldControl::instance();
        QVERIFY(wc.acquireSession("a"));
        // kWorld allows "a" one user, so the second session is refused until the first is given
        // back.
        QVERIFY(!wc.acquireSession("a"));
        wc.releaseSession("a");
        wc.releaseSession("a");  // never below zero
        QCOMPARE(wc.sessionCount("a"), 0);
        QVERIFY(wc.acquirePreview("a"));
        QVERIFY(!wc.acquirePreview("a"));
        // The limit is counted for each device: "b" still gets a preview while "a" is full.
        QVERIFY(wc.acquirePreview("b"));
        QVERIFY(!wc.acquireSession("nope"));
    }

    void scriptedEventsRunAndEnd()
    {
        WorldControl &wc = WorldControl::instance();
        // This world replaces kWorld for the rest of the test. Both events begin at 50 and last
        // 150, so they overlap fully and end together at 200.
        QVERIFY(wc.loadJson(R"({"devices": [{"id": "a", "address": "1", "channelCount": 1}],
            "events": [{"at": 50, "device": "a", "kind": "alarm", "alarm": "io", "channel": 0, "duration": 150},
                       {"at": 50, "device": "a", "kind": "offline", "duration": 150}]})"));
        // The events run by themselves after the load. The first wait needs to see alarm and
        // offline state at the same time, the second both undone.
        QVERIFY(QTest::qWaitFor(
            [&] { return wc.alarmActive("a", 0, AlarmKind::Io) && !wc.deviceOnline("a"); }, 2000));
        QVERIFY(QTest::qWaitFor(
            [&] { return !wc.alarmActive("a", 0, AlarmKind::Io) && wc.deviceOnline("a"); }, 2000));
    }

    void journalKeepsEntriesByKind()
    {
        WorldControl &wc = WorldControl::instance();
        kxsim::JournalEntry e;
        e.device = "a";
        e.kind = "ptz";
        // The same entry is changed and recorded again below, so the journal has to keep its own
        // copy; otherwise the count for "ptz" would be 0.
        wc.record(e);
        e.kind = "network";
        wc.record(e);
        QCOMPARE(wc.journal().size(), 2);
        QCOMPARE(wc.journal("ptz").size(), 1);
        wc.clearJournal();
        QVERIFY(wc.journal().isEmpty());
    }

    // A device that answers late or never: held answers wait for their release (in order, and
    // only while their session waits for them), dropped ones never come, a cleared world forgets
    // what it kept.
    void answersAreHeldDroppedAndReleased()
    {
        WorldControl &wc = WorldControl::instance();
        wc.clearFailures();
        QStringList heard;
        // Both targets run what they are given at once on the calling thread, so heard is up to
        // date as soon as releaseAnswers() returns.
        auto open = std::make_shared<kxsim::AnswerTarget>([](std::function<void()> send) { send(); });
        auto closed = std::make_shared<kxsim::AnswerTarget>([](std::function<void()> send) { send(); });
        // A true result means the answer may go out now and the caller delivers it. On false the
        // world has kept or dropped it, and a kept one arrives later through the callback. Both
        // ways add the same name.
        auto pass = [&](const std::shared_ptr<kxsim::AnswerTarget> &target, const QString &name) {
            if (wc.passAnswer(Call::FaceParam, target, [&heard, name] { heard << name; }))
                heard << name;
        };
        pass(open, "now");
        // Holds are used up before drops: of the next four answers the first two are held, the
        // third is dropped and the fourth passes.
        wc.holdAnswers(Call::FaceParam, 2);
        wc.dropAnswers(Call::FaceParam, 1);
        pass(open, "late 1");
        pass(closed, "late to a closed session");
        pass(open, "never");
        pass(open, "after");
        QCOMPARE(heard, QStringList({"now", "after"}));
        QCOMPARE(wc.heldAnswers(Call::FaceParam), 2);
        closed->close();
        // The closed session's answer is counted as released although it is never heard, so the
        // result is the number taken off the queue and not the number delivered.
        QCOMPARE(wc.releaseAnswers(Call::FaceParam), 2);
        QCOMPARE(heard, QStringList({"now", "after", "late 1"}));
        QCOMPARE(wc.heldAnswers(Call::FaceParam), 0);

        wc.holdAnswers(Call::FaceParam, 1);
        pass(open, "forgotten");
        // The held answer is lost here, so the release below finds none and heard stays at three
        // names.
        wc.clearFailures();
        QCOMPARE(wc.releaseAnswers(Call::FaceParam), 0);
        QCOMPARE(heard.size(), 3);
    }

    // A call that waits for its answer waits while it is held, goes on at the release, and fails
    // when its answer is dropped.
    void waitingCallsFollowTheirHolds()
    {
        WorldControl &wc = WorldControl::instance();
        wc.clearFailures();
        // With no hold or drop set, the call returns true without waiting.
        QVERIFY(wc.awaitAnswer(Call::ParamSet));
        wc.dropAnswers(Call::ParamSet, 1);
        QVERIFY(!wc.awaitAnswer(Call::ParamSet));
        wc.holdAnswers(Call::ParamSet, 1);
        std::atomic<bool> answered{false};
        // The waiting call needs a thread of its own, because it blocks until this one releases
        // it.
        std::thread call([&] { answered = wc.awaitAnswer(Call::ParamSet); });
        // The release must not come before the call is waiting: it would find nothing to release,
        // and the join below would then wait for a thread nobody wakes.
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(Call::ParamSet) == 1; }, 10000));
        QVERIFY(!answered);
        QCOMPARE(wc.releaseAnswers(Call::ParamSet), 1);
        // The result is stored after awaitAnswer() returns, so it is read only once the thread has
        // ended.
        call.join();
        QVERIFY(answered);
        QCOMPARE(wc.heldAnswers(Call::ParamSet), 0);
    }
};

KX_TEST(TstWorldControl)
#include "tst_world_control.moc"
