/*
 * Keeps the one simulated world of the process and lets many threads read it, change it and script
 * it. A load parses a world, swaps it in under the mutex, raises the generation and starts a
 * worker that plays the timed events. Changes such as alarms, faces and channel states are queued
 * per device as numbered events, which sessions poll by passing the last number they saw. Tests
 * steer calls through queues of failures, held answers and dropped answers, kept per call kind and
 * used up in order. Nearly all state sits behind one non-recursive mutex, so callbacks that run
 * under it must not call back into the control, while hooks, script steps and deliveries run
 * outside it.
 */
#include "world_control.h"

#include "sim_worker.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>

// Stands outside the namespace because Q_INIT_RESOURCE declares the resource's init function where
// it is used, and inside kxsim that declaration would name a function that does not exist.
static void kxSimInitResourcesOnce()
{
    Q_INIT_RESOURCE(kx_sim_world);
}

static void kxSimInitResources()
{
    // Threads that arrive while the first one is still registering wait here, so none of them goes
    // on to open the built-in world before its resource is there.
    static std::once_flag once;
    std::call_once(once, kxSimInitResourcesOnce);
}

namespace kxsim {

namespace simdetail {

// What happens to a device while the world runs, kept apart from its description in Device.
// Entries are found by device id, appear on first use and are wiped by a load.
struct DeviceRuntime {
    int sessions = 0;
    int previews = 0;
    QMap<QPair<int, int>, bool> alarms;  // (channel, kind) -> on
    // The alarm outputs each active alarm drives, as its rule named them when it started.
    QMap<QPair<int, int>, QVector<int>> driven;
    // A count and not a flag, because several alarms may name the same output and it must stay on
    // until the last of them ends.
    QMap<int, int> outputDrivers;  // alarm output -> active alarms driving it
    // Ascending by sequence number, since pushEvent appends with a growing counter; the back is
    // the newest, which sessionAlive and lastEventSeq rely on.
    std::deque<DeviceEvent> events;
};

// Events kept per device for sessions that fall behind: a few seconds of a storm of 1,000 a second.
constexpr size_t kSimMaxEvents = 4096;

// Page codes of the per-channel alarm rules that drive alarm outputs: motion and PIR. Their records
// hold "AlarmOut" at byte 54 and one "AlarmOutManager" byte per output from byte 56 (16 at most).
int alarmRulePage(AlarmKind kind)
{
    if (kind == AlarmKind::Motion)
        return 516;
    if (kind == AlarmKind::Pir)
        return 723;
    // ruleOutputs looks 0 up like any other page code, so the remaining kinds drive nothing as
    // long as the device has no page 0.
    return 0;
}

// The channel a list record names in its channel word: a single bit, or 0xFFFF0000 + channel.
int ruleRecordChannel(const QByteArray &record)
{
    // The channel word takes bytes 4 to 7, so a shorter record names no channel.
    if (record.size() < 8)
        return -1;
    uint32_t w = 0;
    // Assembled byte by byte as little-endian, so the result depends neither on the host's byte
    // order nor on alignment. Each byte goes through uint8_t first, as a negative char would
    // otherwise fill the upper bits with ones.
    for (int i = 0; i < 4; ++i)
        w |= uint32_t(uint8_t(record[4 + i])) << (8 * i);
    // Bytes 03 00 FF FF give 0xFFFF0003, which is channel 3.
    if ((w & 0xFFFF0000U) == 0xFFFF0000U)
        return int(w & 0xFFFFU);
    // 0x10 has one bit set and gives channel 4, while 0x06 has two (6 & 5 is 4, not 0) and is
    // refused. Zero is excluded first because __builtin_ctz is undefined for it.
    if (w != 0 && (w & (w - 1)) == 0)
        return __builtin_ctz(w);
    return -1;
}

// The alarm outputs the channel's rule of that kind switches on.
QVector<int> ruleOutputs(const Device &dev, int channel, AlarmKind kind)
{
    QVector<int> outputs;
    const auto page = dev.params.constFind(alarmRulePage(kind));
    if (page == dev.params.constEnd())
        return outputs;
    // Bounds the reads below: with 4 outputs a record needs at least 60 bytes, and a larger
    // configured number is cut to the 16 bytes the record has.
    const int count = qBound(0, dev.alarmOutputs, 16);
    for (const QByteArray &r : page->list) {
        // Records too short to hold all the output bytes are passed over like those of other
        // channels. The first one that fits decides, and later records for the same channel are
        // not looked at.
        if (r.size() < 56 + count || ruleRecordChannel(r) != channel)
            continue;
        if (uint8_t(r[54]) == 0)
            return outputs;
        for (int k = 0; k < count; ++k)
            if (uint8_t(r[56 + k]) != 0)
                outputs.append(k);
        return outputs;
    }
    return outputs;
}

}  // namespace simdetail

using simdetail::DeviceRuntime;
using simdetail::kSimMaxEvents;
using simdetail::ruleOutputs;

namespace {

// An event of one of a device's channels.
DeviceEvent channelEvent(DeviceEvent::Kind kind, int channel)
{
    DeviceEvent e;
    e.kind = kind;
    e.channel = channel;
    return e;
}

}  // namespace

struct WorldControl::Private {
    // Guards all the fields below except the atomics, which may be read without it. It is not
    // recursive: a thread that holds it must not call a WorldControl method that locks again.
    mutable std::mutex mutex;
    World world;
    bool loaded = false;
    // Set with loaded, read without the lock: every connection start asks for a loaded world.
    std::atomic<bool> everLoaded{false};
    // Changed under the lock, read without it: every connection start asks for both, on the caller's
    // thread (the GUI thread of a client), and must not wait for the world's lock behind thousands of
    // sessions.
    std::atomic<uint64_t> generation{0};
    // Starts from the default of World, so a caller that asks before any load gets 1000 ms.
    std::atomic<int> connectTimeoutMs{World().connectTimeoutMs};
    // Shared by all devices and not reset by a load, so numbers keep growing across worlds and one
    // device's queue may have gaps. The first event gets 1, which lets 0 stand for "nothing seen
    // yet".
    uint64_t nextSeq = 1;
    QString defaultPath;
    QHash<QString, DeviceRuntime> runtime;
    QVector<JournalEntry> journal;
    // Codes for the coming calls of each kind, oldest first.
    QMap<Call, QVector<int>> failures;
    QMap<Call, std::function<void()>> whileStarts;
    // Holds to come per kind (true: drop), kept answers, and the state of waiting calls.
    QMap<Call, std::deque<bool>> holds;
    // An answer whose sending was put off, with the target that will carry it out. The target is
    // shared, so it outlives its session if need be and can tell by its closed state that nobody
    // waits any more.
    struct Kept {
        std::shared_ptr<AnswerTarget> target;
        std::function<void()> send;
    };
    QMap<Call, std::deque<Kept>> kept;
    QMap<Call, int> waiting;
    // Counts releases per kind. A waiting call compares it, and clearRound for all kinds together,
    // with the values it saw before it slept, so a release that is over by the time it wakes still
    // counts.
    QMap<Call, uint64_t> releases;
    uint64_t clearRound = 0;
    // One condition for all kinds of call, hence notify_all everywhere: waking a single thread
    // might pick one whose kind was not released.
    std::condition_variable released;
    QHash<QString, int> localWebPorts;
    std::unique_ptr<Worker> script;

    // The world's devices by id, by address and by P2P identifier (case folded), each naming the
    // devices' places in the list in list order: sessions look their device up many times a second,
    // and a world of thousands of devices must not make each look-up a walk over all of them.
    QHash<QString, int> byId;
    // An address may belong to several devices that differ in port or protocol, so findDevice gets
    // a list to choose from.
    QHash<QString, QVector<int>> byAddress;
    QHash<QString, QVector<int>> byP2pId;

    // Must run under the lock after any change to the device list or to an id, address or P2P
    // identifier; otherwise look-ups return places that belong to other devices.
    void reindex()
    {
        byId.clear();
        byAddress.clear();
        byP2pId.clear();
        byId.reserve(world.devices.size());
        for (int i = 0; i < world.devices.size(); ++i) {
            const Device &dev = world.devices.at(i);
            // With a duplicate id the first device in the list keeps it, and look-ups by id do not
            // reach the later one.
            if (!byId.contains(dev.id))
                byId.insert(dev.id, i);
            if (!dev.address.isEmpty())
                byAddress[dev.address].append(i);
            if (!dev.p2pId.isEmpty())
                byP2pId[dev.p2pId.toCaseFolded()].append(i);
        }
    }
    // The pointer is good only while the lock is held, since a load replaces the list it points
    // into.
    Device *device(const QString &id)
    {
        const auto found = byId.constFind(id);
        return found == byId.constEnd() ? nullptr : &world.devices[found.value()];
    }
    const Device *device(const QString &id) const
    {
        const auto found = byId.constFind(id);
        return found == byId.constEnd() ? nullptr : &world.devices.at(found.value());
    }
    // The device, when it exists and has that channel.
    Device *deviceWithChannel(const QString &id, int channel)
    {
        Device *dev = device(id);
        return dev && channel >= 0 && channel < dev->channels.size() ? dev : nullptr;
    }
    // The caller holds the lock. The number and the time are set here, whatever the event carried
    // before, and beyond 4096 events the oldest go, so a session that lags further than that
    // misses them.
    void pushEvent(const QString &id, DeviceEvent e)
    {
        e.seq = nextSeq++;
        e.timeMs = QDateTime::currentMSecsSinceEpoch();
        auto &q = runtime[id].events;
        q.push_back(e);
        while (q.size() > kSimMaxEvents)
            q.pop_front();
    }
    // A face event, unless its channel, or the library person it matched, is unknown.
    bool raiseFace(const QString &id, const DeviceEvent &face)
    {
        // Takes the lock itself, unlike pushEvent and driveOutputs, so it must be called without
        // it.
        std::lock_guard<std::mutex> lock(mutex);
        Device *dev = deviceWithChannel(id, face.channel);
        // A recognised face with person -1 passes without a look into the library; any other
        // number must be found there.
        if (!dev || (face.recognised && face.person != -1 && !dev->faces.person(face.person)))
            return false;
        pushEvent(id, face);
        return true;
    }
    // An alarm that starts switches on the outputs its rule names; the outputs it switched on go
    // off when it ends and no other alarm drives them. Each change is journalled.
    void driveOutputs(const QString &id, const Device &dev, const QPair<int, int> &alarm, bool on)
    {
        // Called with the lock held and only when the alarm really changed state, as each call
        // moves the counts by one.
        DeviceRuntime &rt = runtime[id];
        // The end uses the outputs remembered at the start, not the present rule, so a rule edited
        // while the alarm was on cannot leave an output switched on. Taking them also removes the
        // entry.
        const QVector<int> outputs =
            on ? ruleOutputs(dev, alarm.first, AlarmKind(alarm.second)) : rt.driven.take(alarm);
        if (on && !outputs.isEmpty())
            rt.driven.insert(alarm, outputs);
        for (int output : outputs) {
            // Only the steps 0 to 1 and 1 to 0 are journalled. If alarms A and B both drive output
            // 2, A starting gives 1 (on), B starting gives 2 and A ending gives 1, both silent,
            // and B ending gives 0 (off).
            int &drivers = rt.outputDrivers[output];
            drivers = on ? drivers + 1 : std::max(0, drivers - 1);
            if (drivers != (on ? 1 : 0))
                continue;
            JournalEntry entry;
            entry.device = id;
            entry.kind = QStringLiteral("alarm output");
            entry.detail = QJsonObject{{"output", output},
                                       {"on", on},
                                       {"channel", alarm.first},
                                       {"alarm", alarmKindName(AlarmKind(alarm.second))}};
            journal.append(entry);
            // Bounds the journal to the newest 10000 entries, as record does.
            if (journal.size() > 10000)
                journal.remove(0, journal.size() - 10000);
        }
    }
    // Takes one of a device's limited places (sessions, previews); false when all are taken.
    bool acquire(const QString &id, int DeviceRuntime::*count, int Device::*limit)
    {
        // The test and the count share one lock, so two sessions cannot both get the last place.
        // With a limit of 8 the eighth is let in and the ninth refused.
        std::lock_guard<std::mutex> lock(mutex);
        const Device *dev = device(id);
        if (!dev)
            return false;
        DeviceRuntime &rt = runtime[id];
        if (rt.*count >= dev->*limit)
            return false;
        ++(rt.*count);
        return true;
    }
    void release(const QString &id, int DeviceRuntime::*count)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A load clears the runtime, so a place taken before it may be given back afterwards.
        // Looking it up with find avoids creating an entry for it, and the test keeps the count
        // from falling below zero.
        auto it = runtime.find(id);
        if (it != runtime.end() && (*it).*count > 0)
            --((*it).*count);
    }
};

WorldControl &WorldControl::instance()
{
    static WorldControl control;
    return control;
}

WorldControl::WorldControl() : d(new Private) {}

WorldControl::~WorldControl()
{
    // The worker is taken out under the lock but stopped without it: a script step locks the same
    // mutex, and a stop that waits for such a step would hang.
    std::unique_ptr<Worker> script;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        script = std::move(d->script);
    }
    if (script)
        script->stop();
}

bool WorldControl::loadJson(const QByteArray &json, QString *error)
{
    // Parsed into a local world first, so unreadable input leaves the running world and its script
    // as they were.
    World world;
    if (!parseWorld(json, &world, error))
        return false;
    std::unique_ptr<Worker> oldScript;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        oldScript = std::move(d->script);
    }
    // The old script ends before the new world goes in, so its steps do not act on devices that
    // merely share an id with the old ones.
    if (oldScript)
        oldScript->stop();
    // Everything from here to the end is one locked section: readers see either the old world or
    // the new one with its index, never a mixture.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->world = world;
    d->connectTimeoutMs = world.connectTimeoutMs;
    d->reindex();
    d->loaded = true;
    d->everLoaded = true;
    // Ends what belongs to the old world: sessionAlive returns false for sessions that carry the
    // earlier number, and script steps with it return at once.
    ++d->generation;
    // Goes with the world: sessions and previews in use, active alarms and queued events. The
    // journal and the event numbering are kept.
    d->runtime.clear();
    d->failures.clear();
    d->holds.clear();
    d->kept.clear();
    // Calls blocked in awaitAnswer wake up and go on, instead of sitting out their full hold time.
    ++d->clearRound;
    d->released.notify_all();
    if (!world.events.isEmpty()) {
        d->script.reset(new Worker("kxsim-script"));
        const uint64_t gen = d->generation;
        for (const ScriptedEvent &e : world.events) {
            // Each event re-posts itself while it repeats; the worker ends with the next load.
            struct Runner {
                // A named static function because a step has to post itself again, which a plain
                // lambda cannot do by name. The event is passed by value, as the local world it
                // came from is gone by then.
                static void run(WorldControl *wc, ScriptedEvent e, uint64_t gen)
                {
                    if (wc->generation() != gen)
                        return;
                    Worker *w = nullptr;
                    {
                        // Only the pointer is fetched under the lock. The calls below lock for
                        // themselves and would block for ever if it were still held.
                        std::lock_guard<std::mutex> lock(wc->d->mutex);
                        w = wc->d->script.get();
                    }
                    if (!w)
                        return;
                    if (e.kind == QLatin1String("alarm")) {
                        AlarmKind kind;
                        // An unknown alarm name raises nothing, though a repeating event still
                        // comes round again.
                        if (alarmKindFromName(e.alarm, &kind)) {
                            wc->raiseAlarm(e.device, e.channel, kind, true);
                            // Without a duration the alarm stays on until something else ends it.
                            if (e.durationMs > 0)
                                w->post([wc, e, kind] { wc->raiseAlarm(e.device, e.channel, kind, false); },
                                        e.durationMs);
                        }
                    } else if (e.kind == QLatin1String("offline")) {
                        wc->setDeviceOnline(e.device, false);
                        if (e.durationMs > 0)
                            w->post([wc, e] { wc->setDeviceOnline(e.device, true); }, e.durationMs);
                    } else if (e.kind == QLatin1String("online")) {
                        wc->setDeviceOnline(e.device, true);
                    } else if (e.kind == QLatin1String("channel offline")) {
                        wc->setChannelOnline(e.device, e.channel, false);
                        if (e.durationMs > 0)
                            w->post([wc, e] { wc->setChannelOnline(e.device, e.channel, true); },
                                    e.durationMs);
                    } else if (e.kind == QLatin1String("channel online")) {
                        wc->setChannelOnline(e.device, e.channel, true);
                    } else if (e.kind == QLatin1String("face")) {
                        wc->raiseFaceSnapshot(e.device, e.channel);
                    }
                    // The interval counts from the end of this step. With atMs 1000 and repeatMs
                    // 5000 the steps come at about 1, 6 and 11 seconds after the load, plus the
                    // time the steps themselves take.
                    if (e.repeatMs > 0)
                        w->post([wc, e, gen] { run(wc, e, gen); }, e.repeatMs);
                }
            };
            WorldControl *wc = this;
            d->script->post([wc, e, gen] { Runner::run(wc, e, gen); }, e.atMs);
        }
    }
    return true;
}

bool WorldControl::loadFile(const QString &path, QString *error)
{
    // Only a regular file of a sane size: opening a pipe would wait for a writer, and a device
    // file could be read forever.
    const QFileInfo info(path);
    QFile f(path);
    if (!info.isFile() || info.size() > kMaxWorldFileBytes || !f.open(QIODevice::ReadOnly)) {
        // An existing path that is no regular file or too large gets its own message; a missing or
        // unreadable one is reported as impossible to open.
        if (error)
            *error = info.exists() && (!info.isFile() || info.size() > kMaxWorldFileBytes)
                         ? QStringLiteral("world file %1 is no regular file of at most %2 bytes")
                               .arg(path)
                               .arg(kMaxWorldFileBytes)
                         : QStringLiteral("cannot open world file %1").arg(path);
        return false;
    }
    // One byte more than allowed is asked for, so a file that grew after the size test is noticed
    // and not silently cut off.
    const QByteArray text = f.read(kMaxWorldFileBytes + 1);
    if (text.size() > kMaxWorldFileBytes) {
        if (error)
            *error =
                QStringLiteral("world file %1 is larger than %2 bytes").arg(path).arg(kMaxWorldFileBytes);
        return false;
    }
    return loadJson(text, error);
}

void WorldControl::setDefaultWorldPath(const QString &path)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->defaultPath = path;
}

// Picks the world by precedence: the path in KX_SIM_WORLD, then the one set with
// setDefaultWorldPath, then the built-in world. A path that fails to load is warned about and the
// built-in world takes its place.
void WorldControl::ensureLoaded()
{
    kxSimInitResources();
    // The usual way out once a world is there, taken without the mutex.
    if (d->everLoaded)
        return;
    QString path;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (d->loaded)
            return;
        // Copied out so that the lock is free again before loadFile, which ends in loadJson and
        // locks the mutex itself.
        path = d->defaultPath;
    }
    const QString env = qEnvironmentVariable("KX_SIM_WORLD");
    if (!env.isEmpty())
        path = env;
    QString error;
    if (!path.isEmpty() && loadFile(path, &error))
        return;
    if (!path.isEmpty())
        qWarning("simulated world: %s; using the default world", qPrintable(error));
    if (!loadFile(QStringLiteral(":/kxsim/default_world.json"), &error)) {
        qWarning("simulated world: %s", qPrintable(error));
        // An empty world still counts as loaded, so later calls return early and do not try and
        // warn again.
        loadJson("{\"devices\": []}");
    }
}

bool WorldControl::isLoaded() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->loaded;
}

bool WorldControl::setDeviceOnline(const QString &id, bool online)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Device *dev = d->device(id);
    if (!dev)
        return false;
    // No event is queued for this; sessions find out when sessionAlive returns false.
    dev->online = online;
    return true;
}

bool WorldControl::setChannelSilent(const QString &id, int channel, bool silent)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Device *dev = d->deviceWithChannel(id, channel);
    if (!dev)
        return false;
    if (dev->channels[channel].silent == silent)
        return true;
    // A copy of its own, as for the on-line state: readers may hold the old list.
    QVector<Channel> channels = dev->channels;
    channels[channel].silent = silent;
    dev->channels = channels;
    return true;
}

bool WorldControl::setChannelOnline(const QString &id, int channel, bool online)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Device *dev = d->deviceWithChannel(id, channel);
    if (!dev)
        return false;
    // Setting the state it already has succeeds but queues no event, so sessions see changes only.
    if (dev->channels[channel].online == online)
        return true;
    // Readers copy devices out from under the lock, sharing the channel list's storage with the
    // world; a change goes to storage of its own, never into what a reader on another thread may
    // still be reading.
    QVector<Channel> channels = dev->channels;
    // The non-const access makes the copy detach from the shared storage before the write.
    channels[channel].online = online;
    dev->channels = channels;
    DeviceEvent e = channelEvent(DeviceEvent::ChannelState, channel);
    e.on = online;
    d->pushEvent(id, e);
    return true;
}

bool WorldControl::raiseAlarm(const QString &id, int channel, AlarmKind kind, bool on)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Device *dev = d->deviceWithChannel(id, channel);
    if (!dev)
        return false;
    DeviceRuntime &rt = d->runtime[id];
    const QPair<int, int> key = qMakePair(channel, int(kind));
    // Read before the new state is stored, to tell a real change from a repeated report.
    const bool was = rt.alarms.value(key, false);
    rt.alarms[key] = on;
    DeviceEvent e = channelEvent(DeviceEvent::Alarm, channel);
    e.alarm = kind;
    e.on = on;
    d->pushEvent(id, e);
    // The event above goes out on every call, but the outputs follow changes only: an alarm
    // started twice would otherwise count as two drivers, and its single end would leave the
    // output on.
    if (on != was)
        d->driveOutputs(id, *dev, key, on);
    return true;
}

bool WorldControl::alarmOutputActive(const QString &id, int output) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->runtime.constFind(id);
    return it != d->runtime.constEnd() && it->outputDrivers.value(output, 0) > 0;
}

bool WorldControl::raiseFaceSnapshot(const QString &id, int channel, int score)
{
    DeviceEvent e = channelEvent(DeviceEvent::Face, channel);
    e.score = score;
    return d->raiseFace(id, e);
}

bool WorldControl::raiseFaceMatch(const QString &id, int channel, qint64 person, int similarity)
{
    DeviceEvent e = channelEvent(DeviceEvent::Face, channel);
    // Out-of-range input is pulled to the nearest limit, so 120 becomes 100.
    e.score = std::clamp(similarity, 0, 100);
    e.recognised = true;
    e.person = person;
    return d->raiseFace(id, e);
}

void WorldControl::failNext(Call call, int code)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Failures add up: after codes 5 and 7 the next call of that kind takes 5, the one after it 7,
    // and the third goes through.
    d->failures[call].append(code);
}

void WorldControl::whileNextStart(Call call, std::function<void()> run)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // One hook per kind; setting another before the start replaces it.
    d->whileStarts[call] = std::move(run);
}

void WorldControl::runWhileStart(Call call)
{
    std::function<void()> run;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Taken out before it runs, so it runs once and may itself set the hook for the following
        // start.
        run = d->whileStarts.take(call);
    }
    // Outside the lock: what runs may script the world itself.
    if (run)
        run();
}

void WorldControl::clearFailures()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->failures.clear();
    d->whileStarts.clear();
    // Kept answers are forgotten (they never reach a later test); waiting calls go on.
    d->holds.clear();
    d->kept.clear();
    ++d->clearRound;
    d->released.notify_all();
}

void AnswerTarget::close()
{
    // deliver holds this mutex while it posts, so once close returns no delivery is running on
    // another thread and none will start. It is recursive so that a delivery may close its own
    // target without blocking itself.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_post = nullptr;
}

void AnswerTarget::deliver(std::function<void()> send)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A copy: the delivery may close the target.
    const std::function<void(std::function<void()>)> post = m_post;
    if (post)
        post(std::move(send));
}

void WorldControl::holdAnswers(Call call, int count)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Holds and drops share one queue in the order they were asked for: two holds followed by one
    // drop keep two answers, discard the third and let the fourth pass.
    for (int i = 0; i < count; ++i)
        d->holds[call].push_back(false);
}

void WorldControl::dropAnswers(Call call, int count)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (int i = 0; i < count; ++i)
        d->holds[call].push_back(true);
}

int WorldControl::releaseAnswers(Call call)
{
    std::deque<Private::Kept> kept;
    int count = 0;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Swapped out in one go, so answers kept from now on wait for the next release. Holds not
        // yet used up stay in place.
        kept.swap(d->kept[call]);
        count = int(kept.size()) + d->waiting.value(call);
        // Raised under the lock and before the notification, because the waiting calls test this
        // number to see whether they may go on.
        ++d->releases[call];
    }
    d->released.notify_all();
    // Outside the world's lock: a session's post may read the world.
    for (Private::Kept &k : kept) {
        // An answer without a target is counted but has nowhere to go.
        if (k.target)
            k.target->deliver(std::move(k.send));
    }
    return count;
}

int WorldControl::heldAnswers(Call call) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->kept.constFind(call);
    return (it == d->kept.constEnd() ? 0 : int(it->size())) + d->waiting.value(call);
}

// For callers that can send later. True means that the caller sends now; false means that the
// answer was kept or dropped, and the caller must not send it in either case.
bool WorldControl::passAnswer(Call call, const std::shared_ptr<AnswerTarget> &target,
                              std::function<void()> send)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->holds.find(call);
    if (it == d->holds.end() || it->empty())
        return true;
    const bool drop = it->front();
    it->pop_front();
    if (!drop)
        d->kept[call].push_back(Private::Kept{target, std::move(send)});
    return false;
}

// The blocking counterpart of passAnswer, for callers that need the result on their own thread.
// Both draw from the same queue of holds; false means that the answer is dropped.
bool WorldControl::awaitAnswer(Call call)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    auto it = d->holds.find(call);
    if (it == d->holds.end() || it->empty())
        return true;
    const bool drop = it->front();
    it->pop_front();
    if (drop)
        return false;
    const uint64_t release = d->releases.value(call);
    const uint64_t round = d->clearRound;
    ++d->waiting[call];
    // The mutex is free during the wait, so others can work and release. The result is ignored on
    // purpose of the return below: after kMaxHoldMs without a release the call goes on as if
    // released.
    d->released.wait_for(lock, std::chrono::milliseconds(kMaxHoldMs),
                         [&] { return d->releases.value(call) != release || d->clearRound != round; });
    --d->waiting[call];
    return true;
}

void WorldControl::setConnectTimeoutMs(int ms)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Negative values become 0. The world's copy and the atomic one are set together, as
    // connectTimeoutMs reads only the latter.
    d->world.connectTimeoutMs = std::max(0, ms);
    d->connectTimeoutMs = d->world.connectTimeoutMs;
}

bool WorldControl::modifyDevice(const QString &id, const std::function<void(Device &)> &change)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Device *dev = d->device(id);
    if (!dev)
        return false;
    // Changed on a copy: its lists detach from the storage readers may still share (see above).
    Device changed = *dev;
    // Runs under the lock, so the change must work on the device it is given and not call back
    // into the control.
    change(changed);
    // The index is built from these three fields alone, so the walk over all devices is spared
    // when none of them changed.
    const bool moved =
        changed.id != dev->id || changed.address != dev->address || changed.p2pId != dev->p2pId;
    *dev = changed;
    if (moved)
        d->reindex();
    return true;
}

QVector<JournalEntry> WorldControl::journal(const QString &kind) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (kind.isEmpty())
        return d->journal;
    QVector<JournalEntry> out;
    for (const JournalEntry &e : d->journal)
        if (e.kind == kind)
            out.append(e);
    return out;
}

void WorldControl::clearJournal()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->journal.clear();
}

void WorldControl::record(const JournalEntry &entry)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->journal.append(entry);
    if (d->journal.size() > 10000)
        d->journal.remove(0, d->journal.size() - 10000);
}

QStringList WorldControl::deviceIds() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QStringList ids;
    for (const Device &dev : d->world.devices)
        ids << dev.id;
    return ids;
}

bool WorldControl::withDevice(const QString &id, const std::function<void(const Device &)> &read) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const Device *dev = d->device(id);
    if (!dev)
        return false;
    // The reference holds only during the callback, which runs under the lock; whoever needs the
    // device longer must copy it.
    read(*dev);
    return true;
}

void WorldControl::forEachDevice(const std::function<void(const Device &)> &read) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    for (const Device &dev : d->world.devices)
        read(dev);
}

QString WorldControl::findDevice(const QString &addressOrId, int port, bool byP2pId, Protocol protocol) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Devices without an address or P2P identifier are not indexed, so an empty key has no match.
    if (addressOrId.isEmpty())
        return QString();
    const QHash<QString, QVector<int>> &index = byP2pId ? d->byP2pId : d->byAddress;
    const auto found = index.constFind(byP2pId ? addressOrId.toCaseFolded() : addressOrId);
    if (found == index.constEnd())
        return QString();
    for (int i : found.value()) {
        const Device &dev = d->world.devices.at(i);
        // The first match in list order wins. With two devices of one protocol at the same address
        // on ports 9000 and 9001, port 9001 finds the second and port 0 the first; for P2P
        // identifiers the port does not matter.
        if (dev.protocol == protocol && (byP2pId || port == 0 || dev.port == port))
            return dev.id;
    }
    return QString();
}

bool WorldControl::deviceOnline(const QString &id) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const Device *dev = d->device(id);
    return dev && dev->online;
}

bool WorldControl::channelOnline(const QString &id, int channel) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const Device *dev = d->device(id);
    // A channel counts as off-line while its device is, whatever its own flag says.
    return dev && dev->online && channel >= 0 && channel < dev->channels.size() &&
           dev->channels[channel].online;
}

bool WorldControl::channelSilent(const QString &id, int channel) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const Device *dev = d->device(id);
    return dev && channel >= 0 && channel < dev->channels.size() && dev->channels[channel].silent;
}

bool WorldControl::alarmActive(const QString &id, int channel, AlarmKind kind) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->runtime.constFind(id);
    return it != d->runtime.constEnd() && it->alarms.value(qMakePair(channel, int(kind)), false);
}

QVector<DeviceEvent> WorldControl::eventsSince(const QString &id, uint64_t seq) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    QVector<DeviceEvent> out;
    auto it = d->runtime.constFind(id);
    if (it == d->runtime.constEnd())
        return out;
    for (const DeviceEvent &e : it->events)
        if (e.seq > seq)
            out.append(e);
    return out;
}

// Answers a session's regular poll under a single lock: whether its world is still the loaded one,
// whether the device is on-line and what is new.
bool WorldControl::sessionAlive(const QString &id, uint64_t generation, uint64_t seq,
                                QVector<DeviceEvent> *events) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const Device *dev = d->device(id);
    if (d->generation != generation || !dev || !dev->online)
        return false;
    auto it = d->runtime.constFind(id);
    // Comparing with the newest event alone settles the common case of no news without walking the
    // queue. The caller's list is then left untouched; otherwise events are appended to what it
    // holds.
    if (it == d->runtime.constEnd() || it->events.empty() || it->events.back().seq <= seq)
        return true;
    for (const DeviceEvent &e : it->events)
        if (e.seq > seq)
            events->append(e);
    return true;
}

uint64_t WorldControl::lastEventSeq(const QString &id) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->runtime.constFind(id);
    if (it == d->runtime.constEnd() || it->events.empty())
        return d->nextSeq - 1;
    return it->events.back().seq;
}

int WorldControl::takeFailure(Call call)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->failures.find(call);
    if (it == d->failures.end() || it->isEmpty())
        return kNoFailure;
    // Uses the code up, whereas peekFailure leaves it for the call that will take it.
    return it->takeFirst();
}

int WorldControl::peekFailure(Call call) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    auto it = d->failures.constFind(call);
    if (it == d->failures.constEnd() || it->isEmpty())
        return kNoFailure;
    return it->first();
}

bool WorldControl::acquireSession(const QString &id)
{
    return d->acquire(id, &DeviceRuntime::sessions, &Device::maxUsers);
}

void WorldControl::releaseSession(const QString &id)
{
    d->release(id, &DeviceRuntime::sessions);
}

int WorldControl::sessionCount(const QString &id) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // An id without runtime yields a default entry and thus 0, without adding one.
    return d->runtime.value(id).sessions;
}

bool WorldControl::acquirePreview(const QString &id)
{
    return d->acquire(id, &DeviceRuntime::previews, &Device::maxPreviews);
}

int WorldControl::previewCount(const QString &id) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->runtime.value(id).previews;
}

void WorldControl::releasePreview(const QString &id)
{
    d->release(id, &DeviceRuntime::previews);
}

void WorldControl::setLocalWebPort(const QString &id, int port)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A port outside 1 to 65535 removes the entry, after which localWebPort returns 0.
    if (port > 0 && port < 65536)
        d->localWebPorts.insert(id, port);
    else
        d->localWebPorts.remove(id);
}

int WorldControl::localWebPort(const QString &id) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->localWebPorts.value(id, 0);
}

int WorldControl::connectTimeoutMs() const
{
    return d->connectTimeoutMs;
}

int WorldControl::downloadSpeed() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->world.downloadSpeed;
}

uint64_t WorldControl::generation() const
{
    return d->generation;
}

}  // namespace kxsim
