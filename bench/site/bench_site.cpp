// A site of N devices x M channels through the client's own start-up: the shared models and the
// loading chain of account mode up to the start-up event and the channel tree shown; then the tree
// filter as the live page runs it (one search per keystroke of a name typed and erased again), and a
// storm of channel alarms through the device items' signals at a fixed rate. Prints the start-up
// time, the peak memory, the filter per keystroke (median and worst), the GUI thread's worst stall
// during the storm and the alarm-log rows on disk 5 s after the storm ended.
//
//   bench_site [--devices N] [--channels N] [--storm-seconds S] [--rate R] [--schema FILE]

#include "alarms/alarm_tablemodel.h"
#include "app/model_service_locator.h"
#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "device/alarm_cache.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "devicemgmt/kx_equipment_model.h"
#include "shell/shell_main.h"
#include "startup/startup_loader.h"
#include "startup/startup_services.h"
#include "liveview/panes/preview_tree.h"
#include "tree/kx_tree_delegates.h"
#include "tree/kx_tree_model.h"
#include "tree/kx_tree_model_proxy.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <memory>

namespace {

struct Sizes {
    int devices = 1000;
    int channels = 16;
};

// Peak (VmHWM) or current (VmRSS) resident set of the process in MiB.
long residentMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong() / 1024;
    }
    return -1;
}

// Bytes the allocator has handed out and not taken back, in MiB (shared libraries and freed pages the
// allocator keeps are not in it).
long heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / (1024 * 1024));
}

// Prepared once, run for every row.
class Inserter {
public:
    Inserter(QSqlDatabase &db, const QString &text) : m_query(db) { m_ok = m_query.prepare(text); }
    bool operator()(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        m_ok = m_ok && m_query.exec();
        if (!m_ok)
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(m_query.lastError().text()));
        return m_ok;
    }

private:
    QSqlQuery m_query;
    bool m_ok = false;
};

// Each device with its own group under the top group, its channels ("Camera <device>-<n>"), five
// linkage rows and one record schedule row per channel; on a connection of its own, one transaction.
bool fill(const QString &path, const Sizes &sizes)
{
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        QSqlQuery(db).exec(QStringLiteral("INSERT INTO TUser(ID, Name, Type) VALUES(1, 'admin', 0)"));
        Inserter group(db, QStringLiteral("INSERT INTO TGroup(ID, Name, parentID) VALUES(?, ?, 1)"));
        Inserter device(db, QStringLiteral("INSERT INTO TDevice(ID, Name, Address, Port, User, Password, "
                                           "ChannelNum, GroupID) VALUES(?, ?, ?, 9000, ?, ?, ?, ?)"));
        Inserter channel(db, QStringLiteral("INSERT INTO TGroupChannel(ID, Name, GroupID, DeviceID, NO) "
                                            "VALUES(?, ?, ?, ?, ?)"));
        Inserter linkage(
            db, QStringLiteral("INSERT INTO TChannelAlarmConfig(ChannelID, AlarmType) VALUES(?, ?)"));
        Inserter schedule(
            db, QStringLiteral("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES(?, 1)"));
        const QString password = QStringLiteral("dGhpcyBpcyBub3QgYSByZWFsIHBhc3N3b3JkIGF0IGFsbA==");
        qint64 id = 0;
        for (int d = 1; ok && d <= sizes.devices; ++d) {
            const qint64 groupId = d + 1;
            ok = group({groupId, QStringLiteral("Device %1").arg(d, 4, 10, QLatin1Char('0'))}) &&
                 device({d, QStringLiteral("Device %1").arg(d, 4, 10, QLatin1Char('0')),
                         QStringLiteral("10.%1.%2.%3").arg(d / 62500).arg(d / 250 % 250).arg(d % 250 + 1),
                         password, password, sizes.channels, groupId});
            for (int c = 0; ok && c < sizes.channels; ++c) {
                ++id;
                ok = channel({id, QStringLiteral("Camera %1-%2").arg(d).arg(c + 1), groupId, d, c});
                for (int type : {0, 1, 2, 8, 4})
                    ok = ok && linkage({id, type});
                ok = ok && schedule({id});
            }
        }
        ok = ok && QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Rows of the alarm log committed to the file, read on a connection of its own.
int alarmRowsOnDisk(const QString &path)
{
    const QString name = QUuid::createUuid().toString();
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TAlarmLog")) && query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Stands in for the main window: notes the start-up event.
class StartupWindow : public QObject {
public:
    bool loaded = false;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) == 1039)
            loaded = true;
    }
};

// Notes when its widget was painted.
class PaintProbe : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Notes when each result event of the loading chain reaches the loader and when its step ended.
class ChainProbe : public QObject {
public:
    explicit ChainProbe(const QElapsedTimer &clock) : m_clock(clock) {}
    QStringList steps;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const int type = int(event->type());
        if (type >= 1030 && type <= 1049) {
            const qint64 arrived = m_clock.elapsed();
            watched->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            watched->installEventFilter(this);
            steps << QStringLiteral(
                         "%1 at %2 ms (its step %3 ms, then %4 MiB resident, %5 MiB heap, peak %6 MiB)")
                         .arg(type)
                         .arg(arrived)
                         .arg(m_clock.elapsed() - arrived)
                         .arg(residentMiB("VmRSS:"))
                         .arg(heapMiB())
                         .arg(residentMiB("VmHWM:"));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

// Serves events until the condition holds or the bound passed.
bool serveUntil(const std::function<bool()> &done, int boundMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < boundMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// With KX_BENCH_SLOW set: the events of the GUI thread that took longer than 2 ms (type, receiver's
// class, time), noted per keystroke.
class SlowEvents : public QObject {
public:
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_depth > 0)
            return false;
        QElapsedTimer took;
        took.start();
        ++m_depth;
        QCoreApplication::instance()->notify(watched, event);
        --m_depth;
        if (took.nsecsElapsed() > 2000000)
            seen << QStringLiteral("%1 %2 %3 ms")
                        .arg(int(event->type()))
                        .arg(QString::fromLatin1(watched->metaObject()->className()))
                        .arg(double(took.nsecsElapsed()) / 1e6, 0, 'f', 1);
        return true;
    }

private:
    int m_depth = 0;
};

// The longest gap between the turns of a 5 ms timer on the GUI thread, less its interval.
class StallProbe : public QObject {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            if (m_last >= 0)
                worstMs = qMax(worstMs, double(now - m_last) / 1e6 - 5.0);
            m_last = now;
        });
    }
    void start()
    {
        worstMs = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double worstMs = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Model_MsgHelper notices;
    QCommandLineParser parser;
    parser.addOptions({{"devices", "devices", "n", "1000"},
                       {"channels", "channels per device", "n", "16"},
                       {"storm-seconds", "length of the alarm storm", "s", "60"},
                       {"rate", "alarms per second in the storm", "n", "1000"},
                       {"schema", "database built from the schema", "file"}});
    parser.addHelpOption();
    parser.process(app);
    Sizes sizes;
    sizes.devices = qMax(1, parser.value("devices").toInt());
    sizes.channels = qMax(1, parser.value("channels").toInt());
    const int stormSeconds = qMax(1, parser.value("storm-seconds").toInt());
    const int rate = qMax(100, parser.value("rate").toInt());
    QString schema = parser.value("schema");
    if (schema.isEmpty())
        schema = QCoreApplication::applicationDirPath() + "/../../stage/default.db";

    QTextStream out(stdout);
    const long atStart = residentMiB("VmRSS:");
    QTemporaryDir dir;
    const QString path = dir.filePath("site.db");
    if (!QFile::copy(schema, path)) {
        out << "no schema database at " << schema << "\n";
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QElapsedTimer clock;
    clock.start();
    if (!fill(path, sizes))
        return 1;
    out << QStringLiteral("site: %1 devices x %2 channels (%3 channels, database filled in %4 s)\n")
               .arg(sizes.devices)
               .arg(sizes.channels)
               .arg(sizes.devices * sizes.channels)
               .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    const long before = residentMiB("VmRSS:");
    const long heapBefore = heapMiB();
    const long anonBefore = residentMiB("RssAnon:");
    const long filesBefore = residentMiB("RssFile:");
    out << QStringLiteral(
               "memory before the start-up: %1 MiB resident (%2 MiB when the benchmark began, "
               "before filling the database), %3 MiB heap\n")
               .arg(before)
               .arg(atStart)
               .arg(heapBefore);
    out.flush();

    KXUser admin;
    admin.ID = 1;
    admin.Type = 0;
    Model_ServiceLocator::setCurrentUser(&admin);
    auto wrap = std::make_unique<DataBaseWrap>(path, DataBaseWrap::kBatchIntervalMs);
    DataBaseWrap::setInstance(wrap.get());
    wrap->sendCallback([](QSqlQuery *, bool) {});

    // ---- start-up: the shared models and the loading chain, then the tree shown ----
    auto *services = new QObject;
    StartupWindow window;
    // The live page's channel tree: its view, proxy (mode 1) and delegate.
    PreviewTree view;
    PaintProbe painted;
    view.viewport()->installEventFilter(&painted);
    view.resize(320, 800);
    clock.restart();
    kxstartup::createSharedModels(services);
    ChainProbe chain(clock);
    if (auto *loader = Model_ServiceLocator::service<StartupLoader>())
        loader->installEventFilter(&chain);
    const qint64 modelsMs = clock.elapsed();
    kxshell::startupLoader()(&window);
    if (!serveUntil([&] { return window.loaded; }, 600000)) {
        out << "the start-up event did not come\n";
        return 1;
    }
    const qint64 chainMs = clock.elapsed();
    kxTreeModel *tree = kxTreeModel::instance();
    kxTreeModelProxy proxy(true);
    proxy.setMode(1);
    proxy.setSourceModel(tree);
    proxy.setDynamicSortFilter(true);
    view.setProxyModel(&proxy);
    view.setItemDelegate(new KXPreviewModelDelege(&view));
    view.show();
    serveUntil([&] { return painted.paints > 0; }, 60000);
    const qint64 startupMs = clock.elapsed();
    out << QStringLiteral(
               "start-up to the shown tree: %1 ms (loading chain to the start-up event %2 ms); "
               "%3 tree items\n")
               .arg(startupMs)
               .arg(chainMs)
               .arg(tree ? tree->channelMap().size() + tree->allGroups().size() : 0);
    out << QStringLiteral("  shared models made in %1 ms; chain events: %2\n")
               .arg(modelsMs)
               .arg(chain.steps.join(QStringLiteral(", ")));
    out << QStringLiteral(
               "memory: peak %1 MiB, now %2 MiB (%3 MiB before the start-up); heap %4 MiB "
               "(%5 MiB before the start-up); resident now: %6 MiB anonymous, %7 MiB of files (%8 "
               "and %9 MiB before the start-up)\n")
               .arg(residentMiB("VmHWM:"))
               .arg(residentMiB("VmRSS:"))
               .arg(before)
               .arg(heapMiB())
               .arg(heapBefore)
               .arg(residentMiB("RssAnon:"))
               .arg(residentMiB("RssFile:"))
               .arg(anonBefore)
               .arg(filesBefore);
    out.flush();

    // The simulated devices' world is read on the first device login, which the start-up has put
    // on a timer; it stands in for the devices and is no part of the client: read it before the
    // searches, which it would otherwise hold up once by 25 to 35 ms.
    {
        QElapsedTimer world;
        world.start();
        kxsim::WorldControl::instance().ensureLoaded();
        out << QStringLiteral("simulated devices' world read in %1 ms\n").arg(world.elapsed());
    }

    // ---- the filter: one search per keystroke, as the live page runs it ----
    const QString typed = QStringLiteral("Camera %1-%2").arg(qMax(1, sizes.devices * 3 / 4)).arg(1);
    QStringList searches;
    for (int i = 1; i <= typed.size(); ++i)
        searches << typed.left(i);
    for (int i = typed.size() - 1; i >= 0; --i)
        searches << typed.left(i);
    QList<double> filterMs;
    QString worstText;
    double worst = -1;
    SlowEvents slow;
    if (qEnvironmentVariableIsSet("KX_BENCH_SLOW"))
        qApp->installEventFilter(&slow);
    for (const QString &text : qAsConst(searches)) {
        slow.seen.clear();
        const int paintsBefore = painted.paints;
        QElapsedTimer keystroke;
        keystroke.start();
        proxy.searchAndExpand(&view, kxTreeModelProxy::searchPattern(text));
        const double searchedMs = double(keystroke.nsecsElapsed()) / 1e6;
        // A search that changed nothing in the view paints nothing.
        view.viewport()->update();
        serveUntil([&] { return painted.paints > paintsBefore; }, 60000);
        const double ms = double(keystroke.nsecsElapsed()) / 1e6;
        if (qEnvironmentVariableIsSet("KX_BENCH_STEPS"))
            out << QStringLiteral("  \"%1\": searched in %2 ms, shown %3 ms later\n")
                       .arg(text)
                       .arg(searchedMs, 0, 'f', 1)
                       .arg(ms - searchedMs, 0, 'f', 1)
                << (slow.seen.isEmpty() ? QString()
                                        : QStringLiteral("    slow events: ") + slow.seen.join(", ") + "\n");
        filterMs << ms;
        if (ms > worst) {
            worst = ms;
            worstText = text;
        }
    }
    qApp->removeEventFilter(&slow);
    std::sort(filterMs.begin(), filterMs.end());
    out << QStringLiteral(
               "tree filter per keystroke (%1 searches typing and erasing \"%2\"): median %3 ms, "
               "worst %4 ms (\"%5\")\n")
               .arg(filterMs.size())
               .arg(typed)
               .arg(filterMs.at(filterMs.size() / 2), 0, 'f', 1)
               .arg(worst, 0, 'f', 1)
               .arg(worstText);
    out.flush();

    // ---- the view opening every group after a search that shows every channel ----
    {
        proxy.searchAndExpand(&view, kxTreeModelProxy::searchPattern(typed));
        serveUntil([&] { return !proxy.expanding(); }, 60000);
        StallProbe opening;
        opening.start();
        QElapsedTimer took;
        took.start();
        proxy.searchAndExpand(&view, kxTreeModelProxy::searchPattern(QString()));
        const bool done = serveUntil([&] { return !proxy.expanding(); }, 60000);
        const qint64 openedMs = took.elapsed();
        serveUntil([] { return false; }, 100);
        opening.stop();
        out << QStringLiteral(
                   "every group opened after a search showing every channel: %1 ms%2; GUI "
                   "thread's worst stall meanwhile %3 ms\n")
                   .arg(openedMs)
                   .arg(done ? QString() : QStringLiteral(" (not finished)"))
                   .arg(opening.worstMs, 0, 'f', 1);
        out.flush();
    }

    // ---- the storm: channel alarms through the device items, as the device layer hands them over ----
    auto *devices = Model_ServiceLocator::service<KXEquipmentModel>();
    QList<DeviceIteminfo *> items = devices ? devices->devices() : QList<DeviceIteminfo *>();
    for (DeviceIteminfo *item : qAsConst(items)) {
        // As after a login: the device names its channels.
        item->channels.clear();
        for (int c = 0; c < sizes.channels; ++c) {
            DevChannelInfo info;
            info.number = c;
            info.name = QStringLiteral("Camera %1").arg(c + 1);
            item->channels << info;
        }
    }
    // The alarm-log rows the alarm list makes (the storm's starts, the stale-alarm job's ends).
    int rowsMade = 0;
    int staleEnds = 0;
    const QMetaObject::Connection counting =
        QObject::connect(alarm_tablemodel::instance(), &alarm_tablemodel::sendAlarmInfoForEmap,
                         [&](alarm_modelitem *record, qulonglong) {
                             if (!record->alarmLogSql.text.isEmpty())
                                 ++rowsMade;
                             if (record->state == 0)
                                 ++staleEnds;
                         });
    const int rowsBefore = alarmRowsOnDisk(path);
    StallProbe stall;
    QTimer storm;
    storm.setTimerType(Qt::PreciseTimer);
    storm.setInterval(10);
    int sent = 0;
    const int total = rate * stormSeconds;
    QElapsedTimer stormClock;
    QObject::connect(&storm, &QTimer::timeout, [&] {
        // Catches up with the rate: as many alarms as the elapsed time asks for.
        const int due = qMin(total, int(stormClock.elapsed() * rate / 1000));
        const DateTime now = packAlarmTime(QDateTime::currentDateTime());
        for (; sent < due && !items.isEmpty(); ++sent) {
            DeviceIteminfo *item = items.at(sent % items.size());
            const int channel = (sent / items.size()) % sizes.channels;
            // Starts, then ends on the next round over the same channel.
            const int state = (sent / (items.size() * sizes.channels)) % 2 == 0 ? 1 : 0;
            item->addChAlaram(qulonglong(channel), 191, state, now);
            // The preview alarm of the same message, as the push decoder reports it.
            if (KXDevParamWrap *capabilities = item->capabilities())
                emit capabilities->updatePreviewAlarmPic(qulonglong(channel), 0, state, now);
        }
        if (sent >= total)
            storm.stop();
    });
    stall.start();
    stormClock.start();
    storm.start();
    serveUntil([&] { return !storm.isActive(); }, stormSeconds * 1000 + 600000);
    const qint64 stormMs = stormClock.elapsed();
    const double stormStall = stall.worstMs;
    const long peakAfterStorm = residentMiB("VmHWM:");
    // The alarms of the storm's last half second reach the alarm list with the distributor's next
    // drain: the rows made by then are due on the disk 5 s after the storm's end.
    serveUntil([] { return false; }, 600);
    const int rowsDue = rowsMade;
    const int endsDue = staleEnds;
    serveUntil([] { return false; }, 4400);
    stall.stop();
    const int rowsAfter5s = alarmRowsOnDisk(path) - rowsBefore;
    QObject::disconnect(counting);
    out << QStringLiteral(
               "storm: %1 alarms in %2 ms; GUI thread's worst stall %3 ms over the storm (%4 ms with "
               "the 5 s after it); alarm-log rows made by its end: %5 (%6 of them ends of the "
               "stale-alarm job); on disk 5 s after its end: %7 (%8 more made in those 5 s); peak "
               "memory %9 MiB\n")
               .arg(sent)
               .arg(stormMs)
               .arg(stormStall, 0, 'f', 1)
               .arg(stall.worstMs, 0, 'f', 1)
               .arg(rowsDue)
               .arg(endsDue)
               .arg(rowsAfter5s)
               .arg(rowsMade - rowsDue)
               .arg(peakAfterStorm);
    out.flush();

    // The orderly stop writes what is still queued: all the storm's rows.
    if (devices)
        devices->logoutAllDevices();
    bool stopped = false;
    wrap->stopSqlWork(nullptr);
    stopped = serveUntil([&] { return !wrap->isRunning(); }, 120000);
    out << QStringLiteral("after the orderly stop: %1 alarm-log rows on disk%2\n")
               .arg(alarmRowsOnDisk(path) - rowsBefore)
               .arg(stopped ? QString() : QStringLiteral(" (the SQL worker did not stop)"));
    out << QStringLiteral("memory at the end: peak %1 MiB\n").arg(residentMiB("VmHWM:"));
    out.flush();
    delete services;
    wrap->quitThread();
    Model_ServiceLocator::setCurrentUser(nullptr);
    return 0;
}
