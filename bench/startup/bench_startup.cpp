// Builds a database of 1,000 devices x 16 channels, 200 views, 100,000 alarm-log and 100,000
// operation-log rows, then loads it through the stores the client reads at start-up and prints the
// time of each step and the peak resident memory.
//
//   bench_startup [--devices N] [--channels N] [--views N] [--logs N] [--keep FILE]

#include "alarms/kx_channel_alarm.h"
#include "app/model_service_locator.h"
#include "database/data_base_wrap.h"
#include "database/kx_equipment_table.h"
#include "database/kx_user.h"
#include "database/kx_view.h"
#include "device/events/q_data_base_event.h"
#include "devicemgmt/device_roster.h"
#include "emap/kx_emaps_model.h"
#include "startup/startup_loader.h"
#include "liveview/tools/kx_cruise_plans.h"
#include "localrecord/kx_local_record_strategy.h"
#include "logs/kx_log.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_timer.h"
#include "logs/kx_log_type_info.h"
#include "logs/q_log_event.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace {

// main() overwrites all four from the command line, whose default strings repeat these numbers, so
// a new default has to be set in both places.
struct Sizes {
    int devices = 1000;
    int channels = 16;
    int views = 200;
    int logs = 100000;
};

// Peak resident set of the process in KiB.
long peakRssKb()
{
    // The file exists only on Linux. Where it can't be opened, or has no matching line, the result
    // is -1, which main() prints as 0 MiB because -1 / 1024 is 0 in integer division.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line holds a label, padding, a number and a unit. mid(6) drops the six characters of
        // the label, trimmed() the padding, and the split keeps the number without the unit.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Values bind by position to the question marks in the text. The false result lets callers chain
// statements with && and stop at the first failure, which has already been printed here.
bool exec(QSqlQuery &query, const QString &text, const QVariantList &values = {})
{
    query.prepare(text);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        std::fprintf(stderr, "fill failed: %s: %s\n", qPrintable(text), qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// Fills the database on a connection of its own, in one transaction.
bool fill(const QString &path, const Sizes &sizes)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        // The inner block makes the query and the connection handle go out of scope before
        // removeDatabase(), which Qt requires: removing a connection still in use gives a warning
        // and leaves open queries broken.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery q(db);
        // Without the explicit transaction SQLite would commit every insert separately, which is
        // very slow for this many rows. Only the two group tables are created here; the other
        // tables filled below must already be in the copied schema.
        ok =
            exec(q, "BEGIN") &&
            exec(q, "CREATE TABLE IF NOT EXISTS TGroup (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT)") &&
            exec(q,
                 "CREATE TABLE IF NOT EXISTS TGroupChannel (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                 "DeviceID INTEGER, GroupID INTEGER)") &&
            exec(q, "INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)");
        const QString password = QStringLiteral("dGllduKrerAfr1RkUKNjFKVqWHOaw4V5b2QmRHV4CGQmkK==");
        // Runs on across devices, so channel IDs are unique and without gaps. With 16 channels,
        // device 1 owns 1 to 16 and device 2 owns 17 to 32. The final value is the channel total
        // that the view and log rows below wrap around.
        qint64 channel = 0;
        for (int d = 1; ok && d <= sizes.devices; ++d) {
            // Each device gets a group with its own number, replacing any group row the schema
            // already has under that ID. The address parts come from division and remainder by
            // 250: device 251 gets 1 and 1.
            ok = exec(q, "INSERT OR REPLACE INTO TGroup(ID, Name) VALUES(?, ?)",
                      {d, QStringLiteral("Group %1").arg(d)}) &&
                 exec(q,
                      "INSERT INTO TDevice(ID, Name, Address, Port, User, Password, ChannelNum, GroupID) "
                      "VALUES(?, ?, ?, 8000, ?, ?, ?, ?)",
                      {d, QStringLiteral("Device %1").arg(d),
                       QStringLiteral("10.0.%1.%2").arg(d / 250).arg(d % 250), password, password,
                       sizes.channels, d});
            for (int c = 0; ok && c < sizes.channels; ++c) {
                ++channel;
                ok = exec(q, "INSERT INTO TGroupChannel(ID, Name, DeviceID, GroupID) VALUES(?, ?, ?, ?)",
                          {channel, QStringLiteral("Camera %1").arg(channel), d, d});
                // Five linkage rows per channel, so 80,000 with the default sizes. After a failure
                // the remaining passes do nothing, because ok is tested first.
                for (int type : {0, 1, 2, 8, 4}) {
                    ok = ok && exec(q, "INSERT INTO TChannelAlarmConfig(ChannelID, AlarmType) VALUES(?, ?)",
                                    {channel, type});
                }
                ok = ok && exec(q, "INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES(?, 1)",
                                {channel});
            }
        }
        ok = ok && exec(q, "INSERT INTO TCruisePlan(ID, Name, bDefault) VALUES(1, 'Plan0', 1)");
        for (int v = 1; ok && v <= sizes.views; ++v) {
            ok =
                exec(q, "INSERT INTO TView(ID, Name, ScreenIndex, Time, CruisePlanID) VALUES(?, ?, 5, 30, 1)",
                     {v, QStringLiteral("View%1").arg(v)});
            // Panes take consecutive channels, wrapping at the total; the + 1 is there because IDs
            // start at 1. With 16,000 channels, view 1 shows 17 to 32; with only 8, it shows 1 to
            // 8 twice. qMax avoids a remainder by zero when there are no channels.
            for (int pane = 0; ok && pane < 16; ++pane) {
                ok = exec(
                    q, "INSERT INTO TViewChannel(ChID, VideoIndex, ViewChStream, ViewID) VALUES(?, ?, 1, ?)",
                    {(v * 16 + pane) % qMax<qint64>(1, channel) + 1, pane, v});
            }
        }
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; ok && i < sizes.logs; ++i) {
            // Spread over the last 60 days, so that the start-up purge has old rows to delete.
            const QString time = logTimeText(now.addSecs(-qint64(i) * 60 * 60 * 24 * 60 / sizes.logs));
            ok = exec(q,
                      "INSERT INTO TAlarmLog(UserID, GroupID, GroupDeviceID, GroupChannelID, HappenTime, "
                      "LogType, "
                      "Content) VALUES(1, ?, ?, ?, ?, 3, 3)",
                      {i % sizes.devices + 1, i % sizes.devices + 1, i % qMax<qint64>(1, channel) + 1,
                       time}) &&
                 exec(q,
                      "INSERT INTO TOperationLog(UserID, GroupID, GroupChannelID, HappenTime, LogType, "
                      "Content, "
                      "UserName, GroupName, ChannelName, DeviceName) VALUES(1, ?, -1, ?, 1, 0, 'admin', 'g', "
                      "'', 'd')",
                      {i % sizes.devices + 1, time});
        }
        // Reached only if every insert worked. After a failure the connection closes with the
        // transaction still open, and SQLite discards it.
        ok = ok && exec(q, "COMMIT");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Counts the table events it receives and takes over log records.
class Receiver : public QObject {
public:
    bool event(QEvent *event) override
    {
        // The type number is tested before the static_cast, which has no check of its own. The
        // records are deleted here, so only their count survives.
        if (event->type() == QEvent::Type(1040)) {
            auto *logs = static_cast<QlogEvent *>(event);
            logRows += logs->logs.size();
            qDeleteAll(logs->logs);
            ++events;
            return true;
        }
        if (auto *db = dynamic_cast<QDataBaseEvent *>(event)) {
            types << int(db->type());
            ++events;
            return true;
        }
        return QObject::event(event);
    }
    // count is the total since the receiver was created, not the number of further events. main()
    // therefore passes 1, 2, 4 and 6, and a load added in between shifts every later figure. Gives
    // up with false after 120 seconds.
    bool waitFor(int count)
    {
        QElapsedTimer timer;
        timer.start();
        while (events < count && timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return events >= count;
    }
    int events = 0;
    int logRows = 0;
    QList<int> types;
};

// Each lap covers everything since the previous one, including objects constructed in between. The
// total is the sum of the laps, so work after the last lap is not in it.
class Stopwatch {
public:
    explicit Stopwatch(QTextStream &out) : m_out(out) { m_timer.start(); }
    void lap(const char *step)
    {
        const qint64 ms = m_timer.restart();
        m_total += ms;
        // The negative width pads the step name on the right to 44 characters, and the time is
        // right-aligned in 6, which keeps the columns straight.
        m_out << QStringLiteral("%1 %2 ms\n").arg(QString::fromLatin1(step), -44).arg(ms, 6);
        m_out.flush();
    }
    qint64 total() const { return m_total; }

private:
    QTextStream &m_out;
    QElapsedTimer m_timer;
    qint64 m_total = 0;
};

}  // namespace

// Stands in for the main window: notes the start-up event.
class StartupWindow : public QObject {
public:
    bool loaded = false;

protected:
    // QObject::event() passes types from QEvent::User (1000) upwards to this handler, so 1039
    // arrives here without event() being overridden.
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == 1039)
            loaded = true;
    }
};

// The loading chain of account mode as the client runs it after the login, up to event 1039: the
// same stores read again, the device items built, the login queue started.
bool runLoadingChain(kxChannelAlarm *alarms, int *devices)
{
    // Declared before the window and the loader, so it is destroyed after them.
    QObject services;
    auto *equipment = new DeviceRoster(&services);
    Model_ServiceLocator::registerService(equipment);
    Model_ServiceLocator::registerService(new KXEMapsModel(&services));
    Model_ServiceLocator::registerService(new localrecordscheduleModelMng(&services));
    Model_ServiceLocator::registerService(alarms);
    StartupWindow window;
    StartupLoader loader;
    // start() is given only the window, so the services are registered before it is called.
    loader.start(&window);
    QElapsedTimer timer;
    timer.start();
    while (!window.loaded && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    *devices = equipment->devices().size();
    equipment->logoutAllDevices();
    return window.loaded;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{"devices", "devices", "n", "1000"},
                       {"channels", "channels per device", "n", "16"},
                       {"views", "views", "n", "200"},
                       {"logs", "rows of each log", "n", "100000"},
                       {"schema", "database built from the schema", "file"}});
    parser.addHelpOption();
    parser.process(app);
    Sizes sizes;
    sizes.devices = parser.value("devices").toInt();
    sizes.channels = parser.value("channels").toInt();
    sizes.views = parser.value("views").toInt();
    sizes.logs = parser.value("logs").toInt();
    QString schema = parser.value("schema");
    if (schema.isEmpty())
        schema = QCoreApplication::applicationDirPath() + "/../../stage/default.db";

    QTextStream out(stdout);
    // The directory and the database in it are deleted when main() returns, on the error paths
    // too. It is declared before the database wrapper, so the wrapper is destroyed first.
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!QFile::copy(schema, path)) {
        out << "no schema database at " << schema << "\n";
        return 1;
    }
    // QFile::copy() carries the permissions over, so a read-only schema would give a copy that
    // fill() can't write to.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!fill(path, sizes))
        return 1;
    out << QStringLiteral(
               "database: %1 devices x %2 channels, %3 views, %4 alarm-log and %4 operation-log rows "
               "(%5 MiB, filled in %6 ms)\n")
               .arg(sizes.devices)
               .arg(sizes.channels)
               .arg(sizes.views)
               .arg(sizes.logs)
               .arg(QFileInfo(path).size() / (1024 * 1024))
               .arg(fillTimer.elapsed());
    // This is already a peak and includes the memory used by fill(). The figure at the end can't
    // be lower, and equals this one if loading never needed more.
    const long rssBefore = peakRssKb();

    KXUser admin;
    // Matches the user row and the UserID of the log rows written by fill().
    admin.ID = 1;
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(&admin);
    Stopwatch watch(out);
    auto wrap = std::make_unique<DataBaseWrap>(path, DataBaseWrap::kBatchIntervalMs);
    DataBaseWrap::setInstance(wrap.get());
    wrap->sendCallback([](QSqlQuery *query, bool) {
        KXEquipmentTable::upgradeSchema(query);
        KXEmapObjectTable::upgradeSchema(query);
    });
    watch.lap("SQL worker start and schema upgrades");

    Receiver receiver;
    kxChannelAlarm alarms;
    alarms.loadConfigs();
    // loadConfigs() is given no receiver, so there is no event to wait for; an empty callback goes
    // through the database wrapper before the lap is taken.
    wrap->sendCallback([](QSqlQuery *, bool) {});
    watch.lap("alarm linkage rows");
    localrecordscheduleModelMng schedules;
    schedules.loadSchedules(&receiver);
    if (!receiver.waitFor(1))
        return 1;
    watch.lap("record strategies and schedules");
    auto devices = std::make_shared<QList<KXDeviceRecord>>();
    // The table object is a temporary that is gone before the wait begins; the list stays alive
    // through the shared pointer and is read only for the summary.
    KXEquipmentTable().loadDevices(devices, &receiver);
    if (!receiver.waitFor(2))
        return 1;
    watch.lap("devices");
    KXEMapsModel emaps;
    emaps.loadFromDatabase(&receiver);
    // The e-map load accounts for two events, taking the total from 2 to 4. Both must have arrived
    // before the two take calls below.
    if (!receiver.waitFor(4))
        return 1;
    emaps.takeFirstLoad();
    emaps.takeSecondLoad();
    watch.lap("e-maps");

    KXCruisePlans plans;
    watch.lap("tour plans and views");

    KXLogTimer timer;
    // The rows span 60 days, so with 7 days kept about 11,667 of each 100,000 remain for the
    // searches below.
    KXLog::instance()->purgeOldLogs();
    wrap->sendCallback([](QSqlQuery *, bool) {});
    watch.lap("log purge (7 days kept)");

    const QDateTime now = QDateTime::currentDateTime();
    KXLog::instance()->searchLogs(nullptr, {}, 0, now.addDays(-7), now, LogKind::Alarm, &receiver);
    KXLog::instance()->searchLogs(nullptr, {}, 0, now.addDays(-7), now, LogKind::Operation, &receiver);
    // One event for each of the two searches; logRows adds up the rows of both.
    if (!receiver.waitFor(6))
        return 1;
    watch.lap("first log page search (alarm and operation)");

    int chainDevices = 0;
    if (!runLoadingChain(&alarms, &chainDevices))
        return 1;
    // The temporary string lives until the end of the full statement, so the pointer from
    // qPrintable stays valid throughout lap().
    watch.lap(qPrintable(QStringLiteral("loading chain to event 1039 (%1 device items)").arg(chainDevices)));

    out << QStringLiteral("loaded: %1 devices, %2 linkage rows, %3 schedule rows, %4 views, %5 log rows\n")
               .arg(devices->size())
               .arg(kxChannelAlarm::configs().size())
               .arg(schedules.schedules().size())
               .arg(plans.plans.isEmpty() ? 0 : plans.plans.first()->views.size())
               .arg(receiver.logRows);
    out << QStringLiteral("total load: %1 ms; peak resident memory %2 MiB (%3 MiB before loading)\n")
               .arg(watch.total())
               .arg(peakRssKb() / 1024)
               .arg(rssBefore / 1024);
    wrap->quitThread();
    // admin is a local of main(), so the global pointer to it is cleared before it goes out of
    // scope.
    Model_ServiceLocator::setCurrentUser(nullptr);
    return 0;
}
