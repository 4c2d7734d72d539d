// Two figures of the device-management page, measured as the page does the work:
//  - a LAN search that reports N found devices: the results arrive as the device layer's events at
//    the LAN search tab, which checks each against the ones it has, fills its table model and sorts
//    it at the end; the time runs from the first result to the sorted table;
//  - the import of a device list of M devices with 4 channels each: from reading the file to the
//    import's report, with every device, group and channel stored in the database and in the tree;
//  - hostile lists: S devices all of one name, and G groups chained one under the other and listed
//    deepest first (one device in the deepest): reading and planning each (the work that runs off
//    the GUI thread), and with --full the whole import through the page, with the longest time the
//    GUI thread did not serve its event loop meanwhile;
//  - a site logging in (--logins L): with the live page made and the device page shown (as pages of
//    one window), L devices with 4 channels each are imported and log in through the login queue;
//    one in --world-share of them is a device of the simulated world (it logs in, and one in eight
//    of those goes off line once and comes back), the others are out of reach (their logins end
//    after the connect time-out). The phase runs from the import's report until every device's
//    login has ended; it prints the GUI thread's longest stall meanwhile, then switches to the live
//    page and prints the time until its tree is painted.
//
//   bench_devicemgmt [--found N] [--devices M] [--same-name S] [--chain G] [--full]
//                    [--logins L [--world-share K] [--login-tick MS] [--phase-limit S] [--why]]

#include "app/app_context.h"
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "logs/kx_log.h"
#include "app/model_service_locator.h"
#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "devicemgmt/device_list_file.h"
#include "devicemgmt/device_list_import.h"
#include "devicemgmt/device_roster.h"
#include "devicemgmt/kx_online_devices_model.h"
#include "devicemgmt/widget_device_online.h"
#include "devicemgmt/widget_device_table.h"
#include "devicemgmt/kx_equipment_management.h"
#include "device/device_iteminfo.h"
#include "device/device_web_endpoint.h"
#include "liveview/page/kx_preview.h"
#include "liveview/panes/grid_layout.h"
#include "world_control.h"
#include "startup/device_tree_wiring.h"
#include "tree/kx_tree_model.h"
#include "widgets/model_msg_helper.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QSet>
#include <QStackedWidget>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// The context the start-up would hand the pages: this process's services.
AppContext benchContext()
{
    return AppContext(Model_AppConfig::instance(), *Model_MsgHelper::instance(), *KXLog::instance(),
                      DataBaseWrap::instance(), kxTreeModel::instance());
}

QString stageDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../stage");
}

// Runs the event loop until ready() holds or the time is up.
bool waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return ready();
}

// The processor time all threads of the process used so far: with the process bound to one core
// (taskset), the time the work takes on that core when nothing else runs there.
qint64 processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QString address(int i)
{
    return QStringLiteral("10.%1.%2.%3").arg(1 + i / 62500).arg(i / 250 % 250).arg(i % 250 + 1);
}

// The i of address(i), or -1.
int addressIndex(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("10"))
        return -1;
    return (parts.at(1).toInt() - 1) * 62500 + parts.at(2).toInt() * 250 + parts.at(3).toInt() - 1;
}

void lanSearch(int count)
{
    Widget_Device_Online page(benchContext());
    page.resize(1000, 500);
    page.show();
    // Names in no order, so the sort has work to do.
    QList<QByteArray> results;
    for (int i = 0; i < count; ++i) {
        const QJsonObject found{{"ip", address(i)},
                                {"media port", 9000},
                                {"web port", 80},
                                {"channel number", 8},
                                {"mac addr", QStringLiteral("00:4B:58:%1").arg(i, 6, 16, QLatin1Char('0'))},
                                {"device name", QStringLiteral("Recorder %1").arg((i * 7919) % count)},
                                {"p2p id", QStringLiteral("KX8NVR%1").arg(i, 8, 10, QLatin1Char('0'))},
                                {"device type ull", 3}};
        results << QJsonDocument(found).toJson(QJsonDocument::Compact);
    }
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &text : qAsConst(results)) {
        QDevDataEvent event(KxEventType::LanSearch, text.constData(), &page);
        QCoreApplication::sendEvent(&page, &event);
    }
    // The end of the search: the table is sorted.
    QDevDataEvent end(KxEventType::LanSearch, "", &page);
    QCoreApplication::sendEvent(&page, &end);
    const qint64 ms = timer.elapsed();
    std::printf("LAN search: %d found devices listed and sorted in %lld ms (%d rows)\n", count, ms,
                page.model()->rowCount());
}

// M devices with 4 channels each, each in its own group under the top group.
DeviceList siteList(int count)
{
    DeviceList list;
    for (int i = 0; i < count; ++i) {
        DeviceListDevice device;
        device.name = QStringLiteral("Site device %1").arg(i + 1);
        device.address = address(i);
        device.port = 9000;
        device.channelCount = 4;
        device.user = QStringLiteral("admin");
        device.password = QStringLiteral("admin123");
        device.id = i + 2;
        device.groupId = i + 2;
        list.devices << device;
        list.groups << DeviceListGroup{device.name, device.groupId, 1};
        for (int c = 0; c < 4; ++c)
            list.channels << DeviceListChannel{qint64(i) * 4 + c + 10,
                                               device.groupId,
                                               device.id,
                                               QStringLiteral("Camera%1_%2").arg(c + 1).arg(device.name),
                                               c,
                                               1};
    }
    return list;
}

bool import(int count, const QString &folder)
{
    const DeviceList list = siteList(count);
    const QString path = folder + QStringLiteral("/list.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(devicelist::write(list, QString())) <= 0)
        return false;
    file.close();

    DeviceRoster devices;
    Model_ServiceLocator::registerService(&devices);
    kxTreeModel tree;
    Model_ServiceLocator::registerService(&tree);
    bool loaded = false;
    QObject::connect(&tree, &kxTreeModel::databaseLoaded, [&loaded] { loaded = true; });
    tree.loadFromDatabase();
    if (!waitUntil([&] { return loaded; }, 30000))
        return false;
    tree.rebuildTree();
    kxstartup::wireDevicesToTree(&devices, &tree);
    widget_device_table page(benchContext());
    QString report;
    QObject::connect(&page, &widget_device_table::importFinished,
                     [&report](const QString &text) { report = text; });
    QElapsedTimer timer;
    timer.start();
    if (!page.importDeviceListFile(path))
        return false;
    const qint64 planned = timer.elapsed();
    if (!waitUntil([&] { return !report.isEmpty(); }, 600000))
        return false;
    const qint64 ms = timer.elapsed();
    std::printf(
        "import: %d devices with %d channels read and planned in %lld ms, stored and listed after "
        "%lld ms (%d devices listed, %d channels in the tree)\n",
        count, count * 4, planned, ms, devices.size(), tree.channelMap().size());
    std::printf("report: %s\n", qPrintable(report.left(80)));
    devices.logoutAllDevices();
    return true;
}

// S devices named "cam" at S addresses, no groups or channels (about 120 bytes an entry).
DeviceList sameNameList(int count)
{
    DeviceList list;
    for (int i = 0; i < count; ++i) {
        DeviceListDevice device;
        device.name = QStringLiteral("cam");
        device.address = address(i);
        device.port = 9000;
        device.id = i + 2;
        list.devices << device;
    }
    return list;
}

// G groups, each under the one before, listed from the deepest; a device in the deepest.
DeviceList chainList(int count)
{
    DeviceList list;
    for (qint64 id = count + 1; id >= 2; --id)
        list.groups << DeviceListGroup{QStringLiteral("Level %1").arg(id), id, id == 2 ? 1 : id - 1};
    DeviceListDevice device;
    device.name = QStringLiteral("Deep camera");
    device.address = address(0);
    device.port = 9000;
    device.id = count + 10;
    device.groupId = count + 1;
    list.devices << device;
    return list;
}

// Reads and plans the file as the import's background work does.
void readAndPlan(const char *what, const QByteArray &data)
{
    QElapsedTimer timer;
    timer.start();
    const devicelist::ReadResult read = devicelist::read(data, QString(), false);
    const qint64 readMs = timer.elapsed();
    const DeviceListImportPlan plan =
        planDeviceListImport(read.list, {}, {}, [](const QString &, int &) { return 2; });
    const qint64 ms = timer.elapsed();
    std::printf("%s: %.1f MB read in %lld ms, read and planned in %lld ms (%d devices, %d groups planned)\n",
                what, data.size() / 1e6, readMs, ms, plan.add.devices.size(), plan.add.groups.size());
}

// The import through the page, to its report; the longest gap between two turns of the GUI
// thread's event loop is what a person would see as a frozen window.
bool pageImport(const char *what, const QString &path, int timeoutMs)
{
    DeviceRoster devices;
    Model_ServiceLocator::registerService(&devices);
    kxTreeModel tree;
    Model_ServiceLocator::registerService(&tree);
    bool loaded = false;
    QObject::connect(&tree, &kxTreeModel::databaseLoaded, [&loaded] { loaded = true; });
    tree.loadFromDatabase();
    if (!waitUntil([&] { return loaded; }, 30000))
        return false;
    tree.rebuildTree();
    kxstartup::wireDevicesToTree(&devices, &tree);
    widget_device_table page(benchContext());
    QString report;
    QObject::connect(&page, &widget_device_table::importFinished,
                     [&report](const QString &text) { report = text; });
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuBefore = processCpuMs();
    sinceTick.start();
    ticker.start();
    if (!page.importDeviceListFile(path))
        return false;
    longestGap = qMax(longestGap, sinceTick.restart());
    const bool done = waitUntil([&] { return !report.isEmpty(); }, timeoutMs);
    const qint64 cpuMs = processCpuMs() - cpuBefore;
    ticker.stop();
    std::printf(
        "%s through the page: report after %lld ms (processor time of all threads %lld ms), the GUI "
        "thread's longest stall %lld ms (%d devices listed, %d groups in the tree)\n",
        what, timer.elapsed(), cpuMs, longestGap, devices.size(), tree.allGroups().size());
    devices.logoutAllDevices();
    return done;
}

// The longest gap between two turns of the GUI thread's event loop (a 5 ms timer), and how many
// gaps were longer than 100 ms: what a person sees as a frozen window. Beside it the GUI thread's
// own processor time in that gap and at most in any gap over 100 ms: on a shared machine the rest
// of a gap is the time other threads and processes had the core.
qint64 guiCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// With --why, what filled each stall over 100 ms: the time of the GUI thread's top-level events by
// kind of event and class of receiver (a queued call names the slot's receiver's class), and the rest
// of the gap spent outside any event (the event loop's own work, or the core taken by others).
class EventClock : public QApplication {
public:
    using QApplication::QApplication;
    bool enabled = false;
    bool notify(QObject *receiver, QEvent *event) override
    {
        // Only the GUI thread's events (other threads deliver theirs through here as well).
        if (!enabled || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // Read before: the event or its receiver may be gone after.
        const Key key{int(event->type()), receiver ? receiver->metaObject()->className() : "?",
                      receiver && receiver->parent() ? receiver->parent()->metaObject()->className() : ""};
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed();
        --m_depth;
        Spent &spent = m_spent[key];
        spent.ns += ns;
        spent.count += 1;
        spent.longest = qMax(spent.longest, ns);
        return result;
    }
    // What the events since the last call took; the list is emptied.
    QString take(qint64 gapMs)
    {
        QString text;
        if (gapMs > 100) {
            QVector<QPair<qint64, QString>> rows;
            qint64 sum = 0;
            for (auto it = m_spent.constBegin(); it != m_spent.constEnd(); ++it) {
                sum += it->ns;
                rows.append({it->ns, QStringLiteral("%1 %2 x%3 (longest %4 ms)")
                                         .arg(it.key().type)
                                         .arg(QLatin1String(it.key().className) + QLatin1Char('/') +
                                              QLatin1String(it.key().parentClassName))
                                         .arg(it->count)
                                         .arg(it->longest / 1000000.0, 0, 'f', 1)});
            }
            std::sort(rows.begin(), rows.end(),
                      [](const auto &a, const auto &b) { return a.first > b.first; });
            text = QStringLiteral("stall %1 ms: in events %2 ms;").arg(gapMs).arg(sum / 1000000);
            for (int i = 0; i < rows.size() && i < 6; ++i)
                text += QStringLiteral(" %1 ms %2;")
                            .arg(rows.at(i).first / 1000000.0, 0, 'f', 1)
                            .arg(rows.at(i).second);
        }
        m_spent.clear();
        return text;
    }

private:
    struct Key {
        int type;
        const char *className;
        const char *parentClassName;
        bool operator==(const Key &o) const
        {
            return type == o.type && className == o.className && parentClassName == o.parentClassName;
        }
    };
    friend uint qHash(const Key &k, uint seed) { return qHash(quintptr(k.className), seed) ^ uint(k.type); }
    struct Spent {
        qint64 ns = 0;
        int count = 0;
        qint64 longest = 0;
    };
    QHash<Key, Spent> m_spent;
    int m_depth = 0;
};

EventClock *eventClock()
{
    return static_cast<EventClock *>(QCoreApplication::instance());
}

class StallWatch {
public:
    StallWatch()
    {
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { note(); });
    }
    void start()
    {
        m_longest = 0;
        m_longestCpu = 0;
        m_mostCpu = 0;
        m_over100 = 0;
        m_since.start();
        m_cpu = guiCpuMs();
        m_ticker.start();
    }
    void note()
    {
        const qint64 gap = m_since.restart();
        const qint64 cpu = guiCpuMs();
        const qint64 own = cpu - m_cpu;
        m_cpu = cpu;
        if (eventClock()->enabled) {
            const QString why = eventClock()->take(gap);
            if (!why.isEmpty()) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf(
                    "    %s (own processor time %lld ms; ended at %lld.%03ld s of the monotonic clock)\n",
                    qPrintable(why), own, qint64(now.tv_sec), now.tv_nsec / 1000000);
                std::fflush(stdout);
            }
        }
        if (gap > m_longest) {
            m_longest = gap;
            m_longestCpu = own;
        }
        if (gap > 100) {
            ++m_over100;
            m_mostCpu = qMax(m_mostCpu, own);
        }
    }
    void stop()
    {
        note();
        m_ticker.stop();
    }
    qint64 longest() const { return m_longest; }
    int over100() const { return m_over100; }
    QString own() const
    {
        return QStringLiteral(
                   "the GUI thread's own processor time in it %1 ms, at most %2 ms in a stall over 100 ms")
            .arg(m_longestCpu)
            .arg(m_mostCpu);
    }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_cpu = 0;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
    qint64 m_mostCpu = 0;
    int m_over100 = 0;
};

// Tells when a widget is painted.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// The simulated world: one device in `share` of the list (same address, account and channel names
// as the list gives it); the others are out of reach.
QByteArray siteWorld(int count, int share)
{
    QJsonArray devices;
    for (int i = 0; i < count; i += share) {
        const QString name = QStringLiteral("Site device %1").arg(i + 1);
        QJsonArray channels;
        for (int c = 0; c < 4; ++c)
            channels.append(QJsonObject{{"name", QStringLiteral("Camera%1_%2").arg(c + 1).arg(name)}});
        devices.append(QJsonObject{
            {"id", QStringLiteral("site%1").arg(i)},
            {"type", "nvr"},
            {"name", name},
            {"address", address(i)},
            {"port", 9000},
            // A list written without a passphrase carries no credentials.
            {"accounts", QJsonArray{QJsonObject{{"user", ""}, {"password", ""}, {"admin", true}}}},
            {"channels", channels}});
    }
    return QJsonDocument(QJsonObject{{"connectTimeoutMs", 1000}, {"devices", devices}})
        .toJson(QJsonDocument::Compact);
}

struct LoginOptions {
    int count = 0;
    int worldShare = 16;
    int limitSeconds = 7200;
};

// The import of a site with the device page shown, its logins to their end, then the switch to the
// live page.
bool loginPhase(const LoginOptions &options, const QString &folder)
{
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(siteWorld(options.count, options.worldShare), &error)) {
        std::fprintf(stderr, "world: %s\n", qPrintable(error));
        return false;
    }
    // A device's web API goes to a closed port on this machine, never to the list's addresses.
    devweb::resolver() = [](const DeviceIteminfo &) { return QUrl(QStringLiteral("http://127.0.0.1:1")); };
    const QString path = folder + QStringLiteral("/site.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(devicelist::write(siteList(options.count), QString())) <= 0)
            return false;
    }

    DeviceRoster devices;
    Model_ServiceLocator::registerService(&devices);
    kxTreeModel tree;
    Model_ServiceLocator::registerService(&tree);
    bool loaded = false;
    QObject::connect(&tree, &kxTreeModel::databaseLoaded, [&loaded] { loaded = true; });
    tree.loadFromDatabase();
    if (!waitUntil([&] { return loaded; }, 30000))
        return false;
    tree.rebuildTree();
    kxstartup::wireDevicesToTree(&devices, &tree);

    // One window with the live page, made at the start as the client makes it, and the device page.
    auto window = std::make_unique<QStackedWidget>();
    window->resize(1280, 800);
    auto *live = new KXPreview(benchContext(), *KXVideoScreenLayoutManager::instance());
    auto *management = new KXEquipmentmanagement(benchContext());
    window->addWidget(live);
    window->addWidget(management);
    window->show();
    waitUntil([] { return false; }, 500);
    window->setCurrentWidget(management);
    waitUntil([] { return false; }, 300);
    widget_device_table *page = management->addedDevicesPage();

    // Each device's login ends with its first state other than connecting; a device of the world
    // that is to go off line does so after its first login, comes back 2 s later, and ends with its
    // second login.
    QSet<qint64> ended;
    QHash<qint64, int> successes;
    QSet<qint64> churned;
    int worldDevices = 0;
    QObject::connect(&devices, &DeviceRoster::devConnectStatusChange, [&](qulonglong id) {
        DeviceIteminfo *item = devices.findDevice(qint64(id));
        if (!item || item->loginState == DeviceIteminfo::Connecting || item->loginState == 13 ||
            item->loginState == 14)
            return;
        const int index = addressIndex(item->Address);
        const bool inWorld = index >= 0 && index % options.worldShare == 0;
        const bool churn = inWorld && (index / options.worldShare) % 8 == 0;
        if (item->loginState == DeviceIteminfo::Success && ++successes[item->ID] == 1 && churn) {
            const QString worldId = QStringLiteral("site%1").arg(index);
            churned.insert(item->ID);
            kxsim::WorldControl::instance().setDeviceOnline(worldId, false);
            QTimer::singleShot(2000,
                               [worldId] { kxsim::WorldControl::instance().setDeviceOnline(worldId, true); });
            return;
        }
        if (!churn || successes.value(item->ID) >= 2)
            ended.insert(item->ID);
    });
    for (int i = 0; i < options.count; i += options.worldShare)
        ++worldDevices;
    // A device out of reach tries again a few seconds after its connection closed, without a new
    // state: its first login has ended when it logs out to try again.
    QObject context;
    QObject::connect(&devices, &DeviceRoster::deviceItemAdded, &context, [&](DeviceIteminfo *item) {
        const int index = addressIndex(item->Address);
        if (index >= 0 && index % options.worldShare == 0)
            return;
        const qint64 id = item->ID;
        QObject::connect(item, &DeviceIteminfo::DevLogout, &context, [&ended, id] { ended.insert(id); });
    });

    QString report;
    QObject::connect(page, &widget_device_table::importFinished,
                     [&report](const QString &text) { report = text; });
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.start();
    if (!page->importDeviceListFile(path))
        return false;
    if (!waitUntil([&] { return !report.isEmpty(); }, 1800000))
        return false;
    stalls.stop();
    std::printf(
        "site: %d devices with %d channels (%d of the simulated world, %d of them going off line once), "
        "load average %s\n",
        options.count, options.count * 4, worldDevices, int((worldDevices + 7) / 8),
        qPrintable(loadAverage()));
    std::printf("import: report after %lld ms, the GUI thread's longest stall %lld ms\n", clock.elapsed(),
                stalls.longest());
    std::fflush(stdout);

    // ---- the logins, with the device page shown ----
    clock.restart();
    const qint64 cpuBefore = processCpuMs();
    stalls.start();
    qint64 lastPrint = 0;
    const bool done = waitUntil(
        [&] {
            if (clock.elapsed() - lastPrint >= 30000) {
                lastPrint = clock.elapsed();
                std::printf(
                    "  after %lld s: %d of %d logins ended, %d queued, longest stall so far %lld ms, "
                    "stalls over 100 ms %d, load average %s\n",
                    lastPrint / 1000, int(ended.size()), devices.size(), devices.loginsQueued(),
                    stalls.longest(), stalls.over100(), qPrintable(loadAverage()));
                std::fflush(stdout);
            }
            return ended.size() >= devices.size() && devices.loginsQueued() == 0;
        },
        options.limitSeconds * 1000);
    stalls.stop();
    int cameBack = 0;
    for (qint64 id : qAsConst(churned))
        cameBack += successes.value(id) >= 2 ? 1 : 0;
    std::printf(
        "logins: %s after %lld ms (%d of %d ended, %d logged in, %d of %d gone off line came back; "
        "processor time of all threads %lld ms): the GUI thread's longest stall %lld ms (%s), "
        "stalls over 100 ms: %d; load average %s\n",
        done ? "all ended" : "stopped at the limit", clock.elapsed(), int(ended.size()), devices.size(),
        int(successes.size()), cameBack, int(churned.size()), processCpuMs() - cpuBefore, stalls.longest(),
        qPrintable(stalls.own()), stalls.over100(), qPrintable(loadAverage()));

    // ---- the switch to the live page ----
    PaintWatch painted;
    auto *liveTree = live->findChild<QTreeView *>(QStringLiteral("m_pGroupTree"));
    if (liveTree)
        liveTree->viewport()->installEventFilter(&painted);
    stalls.start();
    clock.restart();
    window->setCurrentWidget(live);
    const qint64 switched = clock.elapsed();
    waitUntil([&] { return painted.painted; }, 120000);
    const qint64 shown = clock.elapsed();
    waitUntil([] { return false; }, 500);
    stalls.stop();
    std::printf(
        "live view: switched in %lld ms, its tree painted after %lld ms (the GUI thread's longest "
        "stall %lld ms, %s)\n",
        switched, shown, stalls.longest(), qPrintable(stalls.own()));
    std::fflush(stdout);

    devices.logoutAllDevices();
    window.reset();
    return done;
}

bool hostileList(const char *what, const DeviceList &list, const QString &folder, bool full)
{
    const QByteArray data = devicelist::write(list, QString());
    readAndPlan(what, data);
    if (!full)
        return true;
    const QString path = folder + QStringLiteral("/hostile.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return false;
    file.close();
    return pageImport(what, path, 1800000);
}

}  // namespace

int main(int argc, char **argv)
{
    EventClock app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption foundOption(QStringLiteral("found"), QStringLiteral("found devices"),
                                   QStringLiteral("n"), QStringLiteral("1000"));
    QCommandLineOption devicesOption(QStringLiteral("devices"), QStringLiteral("devices to import"),
                                     QStringLiteral("n"), QStringLiteral("5000"));
    QCommandLineOption sameNameOption(QStringLiteral("same-name"), QStringLiteral("devices of one name"),
                                      QStringLiteral("n"), QStringLiteral("20000"));
    QCommandLineOption chainOption(QStringLiteral("chain"), QStringLiteral("chained groups, deepest first"),
                                   QStringLiteral("n"), QStringLiteral("40000"));
    QCommandLineOption fullOption(QStringLiteral("full"),
                                  QStringLiteral("hostile lists imported through the page"));
    parser.addOption(foundOption);
    parser.addOption(devicesOption);
    parser.addOption(sameNameOption);
    parser.addOption(chainOption);
    parser.addOption(fullOption);
    QCommandLineOption loginsOption(QStringLiteral("logins"), QStringLiteral("devices of a site logging in"),
                                    QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption shareOption(QStringLiteral("world-share"),
                                   QStringLiteral("one device in this many is in the simulated world"),
                                   QStringLiteral("k"), QStringLiteral("16"));
    QCommandLineOption tickOption(QStringLiteral("login-tick"), QStringLiteral("the login queue's tick"),
                                  QStringLiteral("ms"), QStringLiteral("500"));
    QCommandLineOption limitOption(QStringLiteral("phase-limit"), QStringLiteral("longest login phase"),
                                   QStringLiteral("s"), QStringLiteral("7200"));
    parser.addOption(loginsOption);
    parser.addOption(shareOption);
    parser.addOption(tickOption);
    parser.addOption(limitOption);
    QCommandLineOption whyOption(QStringLiteral("why"),
                                 QStringLiteral("print what the GUI thread's events took in each stall"));
    parser.addOption(whyOption);
    parser.addHelpOption();
    parser.process(app);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!QFile::copy(stageDir() + QStringLiteral("/default.db"), path)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(stageDir()));
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    loadLanguageTable(stageDir() + QStringLiteral("/Language/ENU.xml"));
    auto wrap = std::make_unique<DataBaseWrap>(path, 3600 * 1000);
    DataBaseWrap::setInstance(wrap.get());
    KXUser admin;
    admin.ID = 1;
    admin.Type = 0;
    admin.Name = QStringLiteral("admin");
    Model_ServiceLocator::setCurrentUser(&admin);

    app.enabled = parser.isSet(whyOption);
    const bool full = parser.isSet(fullOption);
    bool imported = true;
    if (parser.value(sameNameOption).toInt() > 0)
        imported =
            hostileList("same name", sameNameList(parser.value(sameNameOption).toInt()), dir.path(), full) &&
            imported;
    if (parser.value(chainOption).toInt() > 0)
        imported =
            hostileList("chained groups", chainList(parser.value(chainOption).toInt()), dir.path(), full) &&
            imported;
    if (parser.value(foundOption).toInt() > 0)
        lanSearch(parser.value(foundOption).toInt());
    if (parser.value(devicesOption).toInt() > 0)
        imported = import(parser.value(devicesOption).toInt(), dir.path()) && imported;
    if (parser.value(loginsOption).toInt() > 0) {
        LoginOptions options;
        options.count = parser.value(loginsOption).toInt();
        options.worldShare = qMax(1, parser.value(shareOption).toInt());
        options.limitSeconds = qMax(1, parser.value(limitOption).toInt());
        DeviceRoster::loginTickMs() = qMax(1, parser.value(tickOption).toInt());
        imported = loginPhase(options, dir.path()) && imported;
    }
    if (!imported)
        std::fprintf(stderr, "the import did not finish\n");

    Model_ServiceLocator::setCurrentUser(nullptr);
    wrap->quitThread();
    qDeleteAll(app.findChildren<Model_MsgHelper *>(QString(), Qt::FindDirectChildrenOnly));
    return imported ? 0 : 1;
}
