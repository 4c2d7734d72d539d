#include "kx_test.h"

#include "world_control.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using kxsim::AlarmKind;
using kxsim::Call;
using kxsim::WorldControl;

namespace worldcontroltest {

const QByteArray kWorld = R"({"devices": [
  {"id": "a", "address": "10.1.1.1", "port": 9000, "p2pId": "P2PA", "maxUsers": 1, "maxPreviews": 1,
   "channelCount": 2},
  {"id": "b", "address": "10.1.1.1", "port": 9100, "channelCount": 1},
  {"id": "o", "protocol": "onvif", "address": "10.1.1.1", "port": 80, "channelCount": 1}]})";

}  // namespace worldcontroltest

using namespace worldcontroltest;

class TstWorldControl : public QObject {
    Q_OBJECT
private slots:
    // Before any other load: the first use of the world reads KX_SIM_WORLD.
    void initTestCase()
    {
        QTemporaryDir dir;
        QFile f(dir.path() + "/w.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"devices": [{"id": "from-env", "address": "1.1.1.1"}]})");
        f.close();
        qputenv("KX_SIM_WORLD", f.fileName().toLocal8Bit());
        WorldControl::instance().ensureLoaded();
        qunsetenv("KX_SIM_WORLD");
        QCOMPARE(WorldControl::instance().deviceIds(), QStringList{"from-env"});
        // The shipped world stays reachable as a resource.
        QVERIFY(WorldControl::instance().loadFile(":/kxsim/default_world.json"));
        QVERIFY(WorldControl::instance().deviceIds().contains("nvr-lobby"));
    }

    void init()
    {
        QString error;
        QVERIFY2(WorldControl::instance().loadJson(kWorld, &error), qPrintable(error));
        WorldControl::instance().clearJournal();
    }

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
    void unusableWorldFilesAreRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath("world");
        if (kind == "pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "device") {
            path = "/dev/zero";
        } else if (kind == "folder") {
            path = dir.path();
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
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
        QTest::newRow("no such port") << "10.1.1.1" << 81 << false << false << "";
        QTest::newRow("address is no identifier") << "10.1.1.1" << 0 << true << false << "";
    }
    void findDevice()
    {
        QFETCH(QString, key);
        QFETCH(int, port);
        QFETCH(bool, byId);
        QFETCH(bool, onvif);
        QFETCH(QString, expected);
        QCOMPARE(WorldControl::instance().findDevice(key, port, byId,
                                                     onvif ? kxsim::Protocol::Onvif : kxsim::Protocol::Kx),
                 expected);
    }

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
        wc.failNext(Call::Ptz, 0);
        QVERIFY(wc.loadJson(kWorld));
        QCOMPARE(wc.takeFailure(Call::Ptz), WorldControl::kNoFailure);  // a new world forgets them
    }

    void alarmsAndChannelStatesBecomeEvents()
    {
        WorldControl &wc = WorldControl::instance();
        const uint64_t start = wc.lastEventSeq("a");
        QVERIFY(wc.raiseAlarm("a", 1, AlarmKind::Motion, true));
        QVERIFY(wc.setChannelOnline("a", 0, false));
        QVERIFY(wc.setChannelOnline("a", 0, false));  // no change, no event
        QVERIFY(!wc.raiseAlarm("a", 5, AlarmKind::Motion, true));
        QVERIFY(!wc.raiseAlarm("zz", 0, AlarmKind::Motion, true));
        const QVector<kxsim::DeviceEvent> events = wc.eventsSince("a", start);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].kind, kxsim::DeviceEvent::Alarm);
        QCOMPARE(events[0].channel, 1);
        QCOMPARE(events[1].kind, kxsim::DeviceEvent::ChannelState);
        QVERIFY(events[1].seq > events[0].seq);
        QVERIFY(wc.eventsSince("a", events[1].seq).isEmpty());
        QVERIFY(wc.alarmActive("a", 1, AlarmKind::Motion));
        QVERIFY(!wc.alarmActive("a", 1, AlarmKind::Io));
        QVERIFY(!wc.channelOnline("a", 0));
        QVERIFY(wc.channelOnline("a", 1));
        QVERIFY(wc.setDeviceOnline("a", false));
        QVERIFY(!wc.channelOnline("a", 1));
    }

    void sessionAndPreviewLimits()
    {
        WorldControl &wc = WorldControl::instance();
        QVERIFY(wc.acquireSession("a"));
        QVERIFY(!wc.acquireSession("a"));
        wc.releaseSession("a");
        wc.releaseSession("a");  // never below zero
        QCOMPARE(wc.sessionCount("a"), 0);
        QVERIFY(wc.acquirePreview("a"));
        QVERIFY(!wc.acquirePreview("a"));
        QVERIFY(wc.acquirePreview("b"));
        QVERIFY(!wc.acquireSession("nope"));
    }

    void scriptedEventsRunAndEnd()
    {
        WorldControl &wc = WorldControl::instance();
        QVERIFY(wc.loadJson(R"({"devices": [{"id": "a", "address": "1", "channelCount": 1}],
            "events": [{"at": 50, "device": "a", "kind": "alarm", "alarm": "io", "channel": 0, "duration": 150},
                       {"at": 50, "device": "a", "kind": "offline", "duration": 150}]})"));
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
        wc.record(e);
        e.kind = "network";
        wc.record(e);
        QCOMPARE(wc.journal().size(), 2);
        QCOMPARE(wc.journal("ptz").size(), 1);
        wc.clearJournal();
        QVERIFY(wc.journal().isEmpty());
    }
};

KX_TEST(TstWorldControl)
#include "tst_world_control.moc"
