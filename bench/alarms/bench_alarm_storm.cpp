// The world raises alarms (starts and ends in turn) on the channels of one recorder at a fixed rate;
// a logged-in device item hands them to the alarm distributor, which drains them into the alarm list
// every 500 ms and queues their alarm-log rows for the SQL worker. Prints the GUI thread's event-loop
// latency (a 10 ms timer's lateness), the kept records and table rows, the alarm-log rows against the
// accepted alarms, and the process's resident memory along the way.
//
//   bench_alarm_storm [--seconds N] [--rate N] [--channels N]

#include "alarms/alarm_tablemodel.h"
#include "database/data_base_wrap.h"
#include "database/kx_data_base.h"
#include "device/device_iteminfo.h"
#include "tree/dev_msg_distributor.h"
#include "tree/tree_services.h"
#include "world_control.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The recorder that main() logs in with must repeat this address, port and account, and the storm
// thread names the device by the id "storm". Channels are listed in order, so the index that
// raiseAlarm() gets, counted from 0, is "Storm 1" for 0.
QByteArray stormWorld(int channels)
{
    QJsonArray list;
    for (int c = 0; c < channels; ++c)
        list.append(QJsonObject{{"name", QStringLiteral("Storm %1").arg(c + 1)}});
    const QJsonObject device{
        {"id", "storm"},
        {"type", "nvr"},
        {"address", "10.77.0.1"},
        {"port", 9000},
        {"accounts", QJsonArray{QJsonObject{{"user", "admin"}, {"password", "Storm-Pw1"}, {"admin", true}}}},
        {"channels", list}};
    return QJsonDocument(QJsonObject{{"connectTimeoutMs", 500}, {"devices", QJsonArray{device}}}).toJson();
}

// Gives -1 where /proc/self/status cannot be opened or has no VmRSS line.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   20480 kB" loses its six-character label, then its padding, and
        // the first word left, 20480, is the figure in kB.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Counts through a connection of its own, apart from the client's. The result stays -1 when the
// file does not open or the query fails, which can never equal the accepted count, so a failed
// read shows up as a mismatch.
qint64 logRows(const QString &path)
{
    qint64 rows = -1;
    // main() calls this once a second while draining; a fresh name keeps each connection from
    // replacing another registered one.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM TAlarmLog"), db);
            if (q.next())
                rows = q.value(0).toLongLong();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, hence the
    // inner block that destroys both first.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Runs the event loop for ms milliseconds.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop between checks, since the condition can depend on work this thread has to
// do. The limit is checked every 50 ms, so the wait can overrun slightly, and the last check still
// counts a condition met just then.
template <class Condition>
bool waitFor(Condition condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        wait(50);
    return condition();
}

// Takes the values by copy, so sorting leaves the caller's order alone. The result is in the unit
// of the input.
double percentile(std::vector<qint64> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // With 200 values, p 0.5 picks index 100 and p 0.99 index 198; p 1.0 would give 200, one past
    // the end, and is held at 199, the maximum.
    return double(values[std::min(values.size() - 1, size_t(p * double(values.size())))]);
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"seconds", "storm length", "n", "60"});
    parser.addOption({"rate", "alarms a second", "n", "1000"});
    parser.addOption({"channels", "channels of the recorder", "n", "64"});
    parser.process(app);
    const int seconds = parser.value("seconds").toInt();
    const int rate = parser.value("rate").toInt();
    const int channels = parser.value("channels").toInt();
    // The debug log of every alarm would measure the terminal.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    const QString database = home.path() + QStringLiteral("/client.db");
    // The run works on a copy inside the temporary directory, so the staged database keeps its
    // contents.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../../stage/default.db"),
                     database)) {
        std::fprintf(stderr, "no stage/default.db: build the client first\n");
        return 1;
    }
    // QFile::copy carries the source's permissions over, and a read-only original would leave a
    // database that cannot be written.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    kxDataBase::setDefaultDatabasePath(database);
    DataBaseWrap::instance();
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(stormWorld(channels), &error)) {
        std::fprintf(stderr, "world: %s\n", qPrintable(error));
        return 1;
    }
    treeservices::createSharedModels(&app, false);
    alarm_tablemodel *alarms = alarm_tablemodel::instance();
    qint64 accepted = 0;
    QObject::connect(alarms, &alarm_tablemodel::sendAlarmInfoForEmap, [&accepted] { ++accepted; });

    DeviceIteminfo recorder(true);
    recorder.ID = 1;
    recorder.Name = QStringLiteral("Storm recorder");
    recorder.Address = QStringLiteral("10.77.0.1");
    recorder.Port = 9000;
    recorder.User = QStringLiteral("admin");
    recorder.Password = QStringLiteral("Storm-Pw1");
    // Linked before login(), so that no alarm can arrive at the item ahead of the link.
    treeservices::linkDeviceAlarms(&recorder, &app);
    qint64 delivered = 0;
    QObject::connect(&recorder, &DeviceIteminfo::channelAlarm, [&delivered] { ++delivered; });
    recorder.login(true);
    // The storm addresses channels 0 to channels - 1, so it must not begin before the item has
    // them all.
    if (!waitFor([&] { return recorder.loggedIn && recorder.channels.size() == channels; }, 20000)) {
        std::fprintf(stderr, "the recorder did not log in with its %d channels\n", channels);
        return 1;
    }

    // The GUI thread's lateness: a 10 ms timer, each tick's delay beyond its interval.
    std::vector<qint64> lateness;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        // The first tick has no predecessor and only sets lastTick. Times are in microseconds:
        // ticks at 10000 and 23500 are 13500 apart, so 3500 late; a tick that comes early counts
        // as 0.
        if (lastTick)
            lateness.push_back(std::max<qint64>(0, now - lastTick - 10000));
        lastTick = now;
    });
    probe.start(10);

    const long rssBefore = residentKb();
    long rssPeak = rssBefore;
    QTimer memory;
    // Sampled once a second, so a shorter peak can go unseen.
    QObject::connect(&memory, &QTimer::timeout, [&] { rssPeak = std::max(rssPeak, residentKb()); });
    memory.start(1000);
    int maxRecords = 0;
    int maxRows = 0;
    QTimer bounds;
    QObject::connect(&bounds, &QTimer::timeout, [&] {
        maxRecords = std::max(maxRecords, alarms->alarms().size());
        maxRows = std::max(maxRows, alarms->itemModel()->rowCount());
    });
    bounds.start(100);

    // The world's storm: one alarm change every 1/rate s, channels in turn, each channel's alarm
    // going on and off by turns.
    std::atomic<qint64> raised{0};
    // The thread borrows main()'s locals by reference and must be joined before they go. Only
    // raised is shared for writing while it runs, hence atomic.
    std::thread storm([&] {
        std::vector<bool> on(size_t(channels), false);
        const auto start = std::chrono::steady_clock::now();
        const qint64 total = qint64(seconds) * rate;
        for (qint64 i = 0; i < total; ++i) {
            // Each deadline is reckoned from the start, not from the previous alarm, so delays do
            // not add up: at rate 1000, alarm 5 is due at 5000 µs, and a thread that falls behind
            // catches up without sleeping.
            std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000 / rate));
            const int c = int(i % channels);
            // With 64 channels, i = 0 to 63 starts an alarm on each, and i = 64 comes back to
            // channel 0 and ends its alarm.
            on[size_t(c)] = !on[size_t(c)];
            if (kxsim::WorldControl::instance().raiseAlarm(QStringLiteral("storm"), c,
                                                           kxsim::AlarmKind::Motion, on[size_t(c)]))
                ++raised;
        }
    });
    QElapsedTimer stormTime;
    stormTime.start();
    // Keeps the event loop turning during the storm. Changes the world refuses are not counted in
    // raised, so the total may never be reached; the 30 s of grace then end the loop.
    while (raised < qint64(seconds) * rate && stormTime.elapsed() < (seconds + 30) * 1000)
        wait(100);
    storm.join();
    const qint64 stormMs = stormTime.elapsed();
    // Stopped before the drain, so the lateness figures cover the storm alone; the memory and
    // bounds timers run on.
    probe.stop();
    // The last drains: the distributor's cache, then the SQL worker's batches.
    qint64 rows = -1;
    QElapsedTimer drain;
    drain.start();
    qint64 lastAccepted = -1;
    // Settled means that accepted stood still for a whole round, longer than the 500 ms drain
    // interval, and the log has caught up. As lastAccepted starts at -1, at least two rounds run;
    // after 60 s the last count stands.
    while (drain.elapsed() < 60000) {
        wait(1000);
        rows = logRows(database);
        if (accepted == lastAccepted && rows >= accepted)
            break;
        lastAccepted = accepted;
    }
    const long rssAfter = residentKb();

    std::printf("alarm storm: %d channels, %d alarm changes a second for %d s (%lld ms)\n", channels, rate,
                seconds, stormMs);
    std::printf("raised by the world:            %lld\n", qint64(raised));
    std::printf("reached the device item:        %lld\n", delivered);
    std::printf("accepted by the alarm list:     %lld\n", accepted);
    std::printf("alarm-log rows:                 %lld (%s)\n", rows,
                rows == accepted ? "each once" : "MISMATCH");
    std::printf("records kept / table rows (max): %d / %d\n", maxRecords, maxRows);
    // The samples are in microseconds; dividing by 1000 gives the milliseconds printed.
    std::printf("event-loop lateness (ms):       median %.1f, p99 %.1f, max %.1f over %zu ticks\n",
                percentile(lateness, 0.5) / 1000, percentile(lateness, 0.99) / 1000,
                percentile(lateness, 1.0) / 1000, lateness.size());
    std::printf("resident memory (MB):           %.1f before, %.1f peak, %.1f after\n", rssBefore / 1024.0,
                rssPeak / 1024.0, rssAfter / 1024.0);
    recorder.logout();
    // Exit code 2 means the log and the accepted alarms differ; 1 is kept for a set-up that
    // failed.
    return rows == accepted ? 0 : 2;
}
