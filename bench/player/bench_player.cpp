// Player cost per stream: N live streams (main and sub) played through KXPlay into the panes of
// a window grid, against the physical limit measured in the same run: plain libavcodec decoding
// of the same frames plus one conversion of each picture to its pane's size with the fastest
// converter, back to back.
//
//   bench_player [--main N] [--sub M] [--seconds S] [--warmup W] [--main-size WxH]
//                [--sub-size WxH] [--labels K] [--no-window] [--painted]
//
// Both the players and the limit play W seconds of video before the S seconds measured: on a
// virtual machine the first write to each page of memory the process takes from the system is
// costly (tens of microseconds a page here), and the first seconds of 80 decoders are spent on
// it, which says nothing about the cost of showing video.
//
// CPU is CPU time per second of video and per stream, in % of one core: the player's is the
// process's while the players run, less the thread that feeds the frames (it stands in for the
// network library); the X server's is read from /proc where it can be. A picture is shown when
// a paint of its visible pane puts it on the screen. Memory is the growth of the resident set
// per stream while the players run.

#include "decode_pool.h"
#include "encoded_stream.h"
#include "kx_frame.h"
#include "kxplay.h"
#include "picture_scaler.h"
#include "playview/play_surface.h"
#include "play_util.h"
#include "video_decoder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <thread>
#include <vector>

namespace {

constexpr int kFps = 25;

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double processCpu()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The X server this process draws on: the Xvfb or Xorg process whose command line names our
// display. 0 when it cannot be found (another user's process, a remote display).
int xServerPid()
{
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.indexOf(':');
    if (colon < 0)
        return 0;
    const QByteArray number = display.mid(colon + 1).split('.').value(0);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (entry.toInt() <= 0 || !f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = f.readAll().split('\0');
        if (args.size() < 2 || !(args[0].endsWith("Xvfb") || args[0].endsWith("Xorg")))
            continue;
        if (args.contains(":" + number))
            return entry.toInt();
    }
    return 0;
}

// CPU seconds each group of this process's threads has used, by name: the GUI thread, the
// player threads, the feeding thread and the rest (X connection, Qt's helpers).
std::map<QString, double> threadCpu()
{
    std::map<QString, double> groups;
    const QString self = QString::number(getpid());
    const QString dir = QStringLiteral("/proc/self/task");
    for (const QString &tid : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(dir + "/" + tid + "/stat");
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = f.readAll();
        const int open = text.indexOf('('), close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || close < open || fields.size() < 13)
            continue;
        const QString name = QString::fromLatin1(text.mid(open + 1, close - open - 1));
        const QString group = tid == self                       ? QStringLiteral("GUI thread")
                              : name == QLatin1String("kxplay") ? QStringLiteral("player threads")
                              : name == QLatin1String("feeder") ? QStringLiteral("feeding thread")
                                                                : QStringLiteral("other threads");
        groups[group] += (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return groups;
}

// CPU seconds the process has used (user + system); -1 when unreadable.
double otherProcessCpu(int pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = f.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The machine's load when a run starts: the load average and the share of time some task
// waited for a CPU (the kernel's pressure figure, ten-second average), where they can be read.
QString machineLoad()
{
    QFile load(QStringLiteral("/proc/loadavg")), pressure(QStringLiteral("/proc/pressure/cpu"));
    QString text =
        load.open(QIODevice::ReadOnly)
            ? QStringLiteral("load average %1").arg(QString::fromLatin1(load.readAll().split(' ').value(0)))
            : QStringLiteral("load average not readable");
    if (pressure.open(QIODevice::ReadOnly)) {
        const QByteArray some = pressure.readLine();
        const int at = some.indexOf("avg10=");
        if (at >= 0)
            text += QStringLiteral(", CPU pressure %1 %")
                        .arg(QString::fromLatin1(some.mid(at + 6).split(' ').value(0)));
    }
    return text;
}

QSize parseSize(const QString &text, QSize fallback)
{
    const QStringList parts = text.split('x');
    if (parts.size() != 2)
        return fallback;
    const QSize s(parts[0].toInt(), parts[1].toInt());
    return s.isValid() && !s.isEmpty() ? s : fallback;
}

struct Stream {
    std::shared_ptr<const kxmedia::EncodedClip> clip;
    const std::vector<std::vector<uint8_t>> *packed = nullptr;  // frame units, shared per clip
    bool main = false;
    KXPlayHandle player = nullptr;
    QWidget *pane = nullptr;
    QSize paneSize;
    std::atomic<int> decoded{0};
};

void onDecoded(const KXPlayDecodedFrame *, void *ctx)
{
    ++static_cast<Stream *>(ctx)->decoded;
}

struct Options {
    int mains = 16, subs = 64, seconds = 6, warmup = 8, labels = 4;
    QSize mainSize{1920, 1080}, subSize{640, 360};
    bool windows = true;
    bool painted = false;  // panes painted by Qt, not put straight (for comparison)
    int streams() const { return mains + subs; }
    size_t warmFrames() const { return size_t(warmup * kFps); }
    size_t measuredFrames() const { return size_t(seconds * kFps); }
    size_t frames() const { return warmFrames() + measuredFrames(); }
    // Seconds of video fed beyond those, at most, while the players catch up after the warm-up
    // and finish the measure.
    int slackSeconds() const { return 4; }
    size_t framesPacked() const { return frames() + size_t(slackSeconds() * kFps); }
};

Options parseOptions(const QApplication &app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"main", "main streams", "n", "16"});
    parser.addOption({"sub", "sub streams", "n", "64"});
    parser.addOption({"seconds", "seconds of video measured", "s", "6"});
    parser.addOption({"warmup", "seconds of video played before the measure", "s", "8"});
    parser.addOption({"main-size", "main stream size", "WxH", "1920x1080"});
    parser.addOption({"sub-size", "sub stream size", "WxH", "640x360"});
    parser.addOption({"labels", "distinct pictures per stream kind (streams share encoded clips)", "k", "4"});
    parser.addOption({"no-window", "play without windows (decode only)"});
    parser.addOption({"painted", "panes painted by Qt instead of put straight from shared memory"});
    parser.process(app);
    Options o;
    o.mains = std::max(0, parser.value("main").toInt());
    o.subs = std::max(0, parser.value("sub").toInt());
    o.seconds = std::max(1, parser.value("seconds").toInt());
    o.warmup = std::max(0, parser.value("warmup").toInt());
    o.labels = std::max(1, parser.value("labels").toInt());
    o.mainSize = parseSize(parser.value("main-size"), o.mainSize);
    o.subSize = parseSize(parser.value("sub-size"), o.subSize);
    o.windows = !parser.isSet("no-window");
    o.painted = parser.isSet("painted");
    return o;
}

// Encodes one clip per label and kind and packs its frame units once, stamped as they are fed.
bool makeStreams(const Options &o, std::vector<std::unique_ptr<Stream>> &streams,
                 std::map<const kxmedia::EncodedClip *, std::vector<std::vector<uint8_t>>> &packed)
{
    const int64_t startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() +
                            1000;
    for (int i = 0; i < o.streams(); ++i) {
        const bool isMain = i < o.mains;
        kxmedia::StreamSpec spec;
        spec.label =
            QStringLiteral("%1 %2").arg(isMain ? "MAIN" : "SUB").arg((isMain ? i : i - o.mains) % o.labels);
        spec.width = (isMain ? o.mainSize : o.subSize).width();
        spec.height = (isMain ? o.mainSize : o.subSize).height();
        spec.fps = kFps;
        spec.loopSeconds = 4;
        auto s = std::make_unique<Stream>();
        s->clip = kxmedia::encodedClip(spec);
        s->main = isMain;
        if (!s->clip) {
            std::fprintf(stderr, "no encoder for %dx%d\n", spec.width, spec.height);
            return false;
        }
        auto &units = packed[s->clip.get()];
        for (size_t f = units.size(); f < o.framesPacked(); ++f)
            units.push_back(kxmedia::packFrame(*s->clip, f % s->clip->frames.size(),
                                               startMs + int64_t(f) * 1000 / kFps, uint32_t(f)));
        s->packed = &units;
        streams.push_back(std::move(s));
    }
    return true;
}

std::unique_ptr<QWidget> makeGrid(std::vector<std::unique_ptr<Stream>> &streams, bool forMain, int count)
{
    if (count == 0)
        return nullptr;
    auto w = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(w.get());
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    const int cols = int(std::ceil(std::sqrt(double(count))));
    int n = 0;
    for (auto &s : streams) {
        if (s->main != forMain)
            continue;
        s->pane = new QWidget(w.get());
        grid->addWidget(s->pane, n / cols, n % cols);
        ++n;
    }
    w->resize(1600, 900);
    w->show();
    return w;
}

void runEventLoop(int ms, const std::function<void()> &tick = {})
{
    QEventLoop loop;
    QTimer sampler;
    if (tick) {
        QObject::connect(&sampler, &QTimer::timeout, &loop, tick);
        sampler.start(250);
    }
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU seconds of plain decoding, all streams, in the order frames arrive, and of one
// conversion of each picture to its pane's size, by kind of pane (0 sub, 1 main).
struct LiveOrder {
    double decode = 0;
    double convert[2] = {0, 0};
    double total() const { return decode + convert[0] + convert[1]; }
};

// Times the limit is measured with each converter before the players and again after them.
constexpr int kLimitRounds = 3;

using Engine = kxplay::PictureScaler::Engine;
const Engine kEngines[] = {Engine::Yuv, Engine::Swscale};

QString engineName(Engine e)
{
    return e == Engine::Yuv ? QStringLiteral("libyuv") : QStringLiteral("libswscale");
}

struct Baseline {
    // Rounds measured before the players and after them, with each converter for every pane.
    std::map<Engine, std::vector<LiveOrder>> before, after;
    double streamByStream = 0;      // CPU seconds of plain decoding, one stream's frames after another's
    std::map<bool, QString> trial;  // ms per picture of each converter, one stream, in the cache
    // Medians of the rounds: the machine's speed drifts over a run, and a round of the 80 streams
    // is about a second of CPU, which a moment of the host's own work can stretch.
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    template <typename F>
    std::vector<double> values(const F &of, const Engine *only = nullptr) const
    {
        std::vector<double> v;
        for (const auto *side : {&before, &after})
            for (const auto &byEngine : *side)
                if (!only || byEngine.first == *only)
                    for (const LiveOrder &m : byEngine.second)
                        v.push_back(of(m));
        return v;
    }
    double decode() const
    {
        return median(values([](const LiveOrder &m) { return m.decode; }));
    }
    // The median cost of converting to panes of a kind with `e`, in live order.
    double convertWith(Engine e, bool main) const
    {
        return median(values([main](const LiveOrder &m) { return m.convert[main]; }, &e));
    }
    // The converter whose conversions to panes of a kind cost less in live order.
    Engine best(bool main) const
    {
        return convertWith(Engine::Yuv, main) <= convertWith(Engine::Swscale, main) ? Engine::Yuv
                                                                                    : Engine::Swscale;
    }
    double convert(bool main) const { return convertWith(best(main), main); }
    double limit() const { return decode() + convert(false) + convert(true); }
};

// Seconds one converter takes for the first second of pictures of a clip.
double timeConverter(const Stream &s, int threads, kxplay::PictureScaler::Engine engine)
{
    kxmedia::VideoDecoder decoder(s.clip->spec.codec, threads);
    kxplay::PictureScaler scaler(engine);
    QImage target;
    double spent = 0;
    for (size_t i = 0; i < size_t(kFps); ++i) {
        const auto &f = s.clip->frames[i % s.clip->frames.size()];
        if (decoder.decode(f.data.data(), f.data.size(), int64_t(i)) != 1)
            continue;
        const double c0 = processCpu();
        scaler.convert(decoder.picture(), QRect(), s.paneSize, target);
        spent += processCpu() - c0;
    }
    return spent;
}

const kxmedia::EncodedFrame &frameOf(const Stream &s, size_t i)
{
    return s.clip->frames[i % s.clip->frames.size()];
}

// The physical limit, back to back: each stream's frames decoded as the player would decode
// them, in the order live video brings them (one frame of every stream, then the next), each
// picture converted once to its pane's size with `engine`. After the warm-up, the measured
// seconds are decoded `kLimitRounds` times, one round after another (the clips loop as the
// players' feed does).
std::vector<LiveOrder> measureLiveOrder(const Options &o, const std::vector<std::unique_ptr<Stream>> &streams,
                                        Engine engine)
{
    struct Lane {
        std::unique_ptr<kxmedia::VideoDecoder> decoder;
        std::unique_ptr<kxplay::PictureScaler> scaler;
        QImage target;
    };
    std::vector<Lane> lanes(streams.size());
    for (size_t k = 0; k < streams.size(); ++k) {
        const Stream &s = *streams[k];
        const int threads = kxplay::decodeThreadsFor(s.clip->spec.width, s.clip->spec.height, o.streams());
        lanes[k].decoder = std::make_unique<kxmedia::VideoDecoder>(s.clip->spec.codec, threads);
        lanes[k].scaler = std::make_unique<kxplay::PictureScaler>(engine);
    }
    std::vector<LiveOrder> rounds(kLimitRounds);
    const size_t total = o.warmFrames() + o.measuredFrames() * kLimitRounds;
    for (size_t i = 0; i < total; ++i) {
        LiveOrder *m = i >= o.warmFrames() ? &rounds[(i - o.warmFrames()) / o.measuredFrames()] : nullptr;
        for (size_t k = 0; k < streams.size(); ++k) {
            const Stream &s = *streams[k];
            Lane &lane = lanes[k];
            const double c0 = processCpu();
            const int got =
                lane.decoder->decode(frameOf(s, i).data.data(), frameOf(s, i).data.size(), int64_t(i));
            const double c1 = processCpu();
            if (m)
                m->decode += c1 - c0;
            if (got == 1 && s.pane) {
                lane.scaler->convert(lane.decoder->picture(), QRect(), s.paneSize, lane.target);
                if (m)
                    m->convert[s.main] += processCpu() - c1;
            }
        }
    }
    return rounds;
}

// The limit in live order with each converter, `kLimitRounds` rounds each.
std::map<Engine, std::vector<LiveOrder>> measureLimit(const Options &o,
                                                      const std::vector<std::unique_ptr<Stream>> &streams)
{
    std::map<Engine, std::vector<LiveOrder>> rounds;
    for (Engine e : kEngines)
        rounds[e] = measureLiveOrder(o, streams, e);
    return rounds;
}

// The converters' trial (one stream's pictures, converted into a buffer still in the cache: it
// is printed, it does not choose), decoding one stream's frames after another's (it keeps a
// stream's pictures in the cache from one frame to the next, which no live player can do without
// holding the video back), and the limit in live order before the players.
Baseline measureBaseline(const Options &o, std::vector<std::unique_ptr<Stream>> &streams)
{
    Baseline b;
    for (size_t k = 0; k < streams.size(); ++k) {
        const Stream &s = *streams[k];
        const int threads = kxplay::decodeThreadsFor(s.clip->spec.width, s.clip->spec.height, o.streams());
        if (s.pane && !b.trial.count(s.main)) {
            const double yuv = timeConverter(s, threads, Engine::Yuv);
            const double sws = timeConverter(s, threads, Engine::Swscale);
            b.trial[s.main] = QStringLiteral("libyuv %1 ms, libswscale %2 ms a picture")
                                  .arg(1000.0 * yuv / kFps, 0, 'f', 3)
                                  .arg(1000.0 * sws / kFps, 0, 'f', 3);
        }
        kxmedia::VideoDecoder alone(s.clip->spec.codec, threads);
        for (size_t i = 0; i < o.frames(); ++i) {
            const double c0 = processCpu();
            alone.decode(frameOf(s, i).data.data(), frameOf(s, i).data.size(), int64_t(i));
            if (i >= o.warmFrames())
                b.streamByStream += processCpu() - c0;
        }
    }
    b.before = measureLimit(o, streams);
    return b;
}

struct PlayerRun {
    QString load;       // the machine's load as the players start
    double cpu = 0;     // CPU seconds of the player: the process less the feeding thread
    double feeder = 0;  // the feeding thread's CPU seconds (it stands in for the network library)
    double elapsed = 0, xCpu = -1;
    int fed = 0;           // pictures fed in the measure
    double video = 0;      // seconds of video they make
    int backlogStart = 0;  // pictures fed and not yet decoded when it started
    int poolWorkers = 0, poolActive = 0;
    int straight = 0;  // panes whose pictures are put straight into their windows
    double rss0 = 0, rssMid = 0, rssEnd = 0;
    int decoded = 0, painted = 0, refused = 0, converted = 0, convertedLate = 0;
    std::map<QString, double> threads;  // CPU seconds by thread group
};

const kxplay::PlaySurface *surfaceOf(const Stream &s)
{
    auto *surface = s.pane ? s.pane->findChild<QWidget *>(QStringLiteral("kxPlaySurface")) : nullptr;
    return static_cast<const kxplay::PlaySurface *>(surface);
}

struct Counts {
    int decoded = 0, painted = 0, converted = 0, convertedLate = 0, straight = 0;
};

// Pictures decoded so far, all streams (any thread).
int decodedPictures(const std::vector<std::unique_ptr<Stream>> &streams)
{
    int n = 0;
    for (auto &s : streams)
        n += s->decoded;
    return n;
}

// GUI thread: the pictures decoded, painted and converted so far.
Counts countPictures(const std::vector<std::unique_ptr<Stream>> &streams)
{
    Counts c;
    c.decoded = decodedPictures(streams);
    for (auto &s : streams) {
        if (const kxplay::PlaySurface *surface = surfaceOf(*s)) {
            c.painted += surface->picturesShown();
            c.straight += surface->putsStraight() ? 1 : 0;
            c.converted += surface->conversions();
            c.convertedLate += surface->lateConversions();
        }
    }
    return c;
}

// GUI thread: runs the event loop until `done` holds (looked at every 100 ms, so that the
// looking wakes the GUI thread little: its time is counted as the player's) or `ms` have passed.
bool runEventLoopUntil(int ms, const std::function<bool()> &done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check, limit;
    bool held = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            held = true;
            loop.quit();
        }
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start(100);
    limit.setSingleShot(true);
    limit.start(ms);
    loop.exec();
    return held || done();
}

// The players, fed in real time from one thread, drawing into their panes. The measure starts
// after the warm-up, once the players have caught up with what was fed, and ends when the
// pictures of the measured seconds are fed and decoded: its bounds are counts of pictures fed
// and decoded, not moments of the GUI thread, so no picture fed in it goes uncounted and no
// backlog of the warm-up is counted in it.
PlayerRun runPlayers(const Options &o, std::vector<std::unique_ptr<Stream>> &streams)
{
    PlayerRun r;
    r.load = machineLoad();
    r.rss0 = residentMiB();
    for (auto &s : streams) {
        s->player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        if (s->pane)
            KXPlaySetPlayWnd(s->player, s->pane->winId());
        KXPlaySetCushionRange(s->player, 1, 200);
        KXPlayRegisterManyCallbacks(s->player, s.get(), &onDecoded, nullptr, nullptr);
        KXPlayStartPlay(s->player);
    }
    const int n = int(streams.size());
    std::atomic<int> refused{0}, fed{0};
    std::atomic<bool> stop{false};
    // The feeding thread's own CPU time, kept by itself: it ends before the measure is read, and
    // the time of a thread that has ended is no longer in /proc (only in the process's).
    std::atomic<double> feederCpu{0.0};
    std::thread feeder([&] {
        pthread_setname_np(pthread_self(), "feeder");
        // Cameras are not in step: the streams are spread over the frame interval in a few
        // groups, each fed at its own moment.
        const auto period = std::chrono::microseconds(1000000 / kFps);
        const size_t groups = std::min<size_t>(streams.size(), 8);
        auto tick = std::chrono::steady_clock::now();
        for (size_t i = 0; i < o.framesPacked() && !stop; ++i) {
            for (size_t g = 0; g < groups; ++g) {
                std::this_thread::sleep_until(tick + period * int(g) / int(groups));
                for (size_t k = g; k < streams.size(); k += groups) {
                    const auto &unit = (*streams[k]->packed)[i];
                    if (KXPlayInputNetFrame(streams[k]->player, unit.data(), int(unit.size())) != KXPLAY_OK)
                        ++refused;
                    ++fed;
                }
            }
            feederCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            tick += period;
            std::this_thread::sleep_until(tick);
        }
        feederCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        stop = true;
    });
    const auto backlog = [&] { return fed - decodedPictures(streams); };
    // The GUI thread only runs its event loop (the panes' painting); it does not poll.
    runEventLoop(o.warmup * 1000);
    runEventLoopUntil(o.slackSeconds() * 500, [&] { return backlog() <= n; });
    const int xPid = xServerPid();
    const double x0 = otherProcessCpu(xPid), c0 = processCpu();
    const std::map<QString, double> threads0 = threadCpu();
    const double feeder0 = feederCpu;
    const Counts counts0 = countPictures(streams);
    const int fed0 = fed, backlog0 = fed0 - counts0.decoded;
    const int wanted = int(o.measuredFrames()) * n;
    QElapsedTimer wall;
    wall.start();
    runEventLoopUntil(o.seconds * 1000 + o.slackSeconds() * 500, [&] {
        if (!r.rssMid && wall.elapsed() >= o.seconds * 500)
            r.rssMid = residentMiB();
        return fed - fed0 >= wanted || stop;
    });
    stop = true;
    feeder.join();
    const int fed1 = fed;
    // The pictures fed in the measure are decoded and handed over, as many as were waiting at
    // its start.
    runEventLoopUntil(2000, [&] { return fed1 - decodedPictures(streams) <= backlog0; });
    runEventLoop(50);  // the last pictures handed over reach the panes
    r.threads = threadCpu();
    for (auto &t : r.threads)
        t.second -= threads0.count(t.first) ? threads0.at(t.first) : 0.0;
    // The feeding thread hands the frames over as the network library's threads would: its own
    // time is not the player's.
    r.threads.erase(QStringLiteral("feeding thread"));
    r.feeder = feederCpu - feeder0;
    r.cpu = processCpu() - c0 - r.feeder;
    r.elapsed = double(wall.elapsed()) / 1000.0;
    const double x1 = otherProcessCpu(xPid);
    r.xCpu = x0 >= 0 && x1 >= 0 ? x1 - x0 : -1;
    r.rssEnd = residentMiB();
    r.poolActive = kxplay::DecodePool::instance().activeWorkers();
    r.poolWorkers = kxplay::DecodePool::instance().workers();
    const Counts counts1 = countPictures(streams);
    r.fed = fed1 - fed0;
    r.video = double(r.fed) / (double(n) * kFps);
    r.backlogStart = backlog0;
    r.decoded = counts1.decoded - counts0.decoded;
    r.painted = counts1.painted - counts0.painted;
    r.straight = counts1.straight;
    r.converted = counts1.converted - counts0.converted;
    r.convertedLate = counts1.convertedLate - counts0.convertedLate;
    for (auto &s : streams)
        KXPlayDestroyPlayInstance(s->player);
    r.refused = refused;
    return r;
}

void report(const Options &o, const std::vector<std::unique_ptr<Stream>> &streams, const Baseline &b,
            const PlayerRun &r)
{
    const int n = o.streams();
    const double perStream = 100.0 / (double(o.seconds) * n);
    const double plain = b.decode() * perStream, limit = b.limit() * perStream;
    const double player = 100.0 * r.cpu / (r.video * n);
    QSize mainPane, subPane;
    for (auto &s : streams)
        (s->main ? mainPane : subPane) = s->paneSize;
    std::printf("\nmachine at the start of the players: %s\n", qPrintable(r.load));
    std::printf(
        "case: %d main %dx%d in %dx%d panes (%s), %d sub %dx%d in %dx%d panes (%s), %d fps, %d s "
        "measured after %d s\n",
        o.mains, o.mainSize.width(), o.mainSize.height(), mainPane.width(), mainPane.height(),
        qPrintable(o.mains && o.windows ? engineName(b.best(true)) : "-"), o.subs, o.subSize.width(),
        o.subSize.height(), subPane.width(), subPane.height(),
        qPrintable(o.subs && o.windows ? engineName(b.best(false)) : "-"), kFps, o.seconds, o.warmup);
    for (const auto &t : b.trial)
        std::printf("  conversion to a %s pane, one stream, in the cache: %s\n", t.first ? "main" : "sub",
                    qPrintable(t.second));
    for (bool main : {true, false}) {
        if (!(main ? o.mains : o.subs) || !o.windows)
            continue;
        QStringList costs;
        for (Engine e : kEngines)
            costs << QStringLiteral("%1 %2")
                         .arg(engineName(e))
                         .arg(b.convertWith(e, main) * perStream, 0, 'f', 2);
        std::printf(
            "  conversion to the %s panes in live order: %s %% of a core per stream (the limit takes "
            "the cheaper)\n",
            main ? "main" : "sub", qPrintable(costs.join(QStringLiteral(", "))));
    }
    std::printf(
        "  plain decoding:                %6.2f %% of a core per stream (%.2f one stream after another)\n",
        plain, b.streamByStream * perStream);
    // Each round's decoding and conversion, as measured with each converter.
    QStringList rounds;
    for (Engine e : kEngines) {
        QStringList before, after;
        for (const LiveOrder &m : b.before.at(e))
            before << QString::number(m.total() * perStream, 'f', 2);
        for (const LiveOrder &m : b.after.at(e))
            after << QString::number(m.total() * perStream, 'f', 2);
        rounds << QStringLiteral("%1 %2 before the players, %3 after")
                      .arg(engineName(e), before.join(' '), after.join(' '));
    }
    std::printf("  limit (decode + convert once): %6.2f %% of a core per stream (rounds with %s)\n", limit,
                qPrintable(rounds.join(QStringLiteral("; with "))));
    std::printf("  player (decode, convert, draw): %5.2f %% of a core per stream (%.2fx plain decoding)\n",
                player, plain > 0 ? player / plain : 0.0);
    std::printf("    (the machine gave the process %.2f cores while the players ran)\n",
                (r.cpu + r.feeder) / r.elapsed);
    if (r.poolWorkers)
        std::printf("    (decoding pool: %d workers, %d of them woken at the end, as the decoding asked)\n",
                    r.poolWorkers, r.poolActive);
    for (const auto &t : r.threads)
        std::printf("    %-28s%6.2f %% of a core per stream\n", qPrintable(t.first + ":"),
                    100.0 * t.second / (r.video * n));
    std::printf("  feeding thread (the network's stand-in, not counted): %.2f %% of a core per stream\n",
                100.0 * r.feeder / (r.video * n));
    if (r.xCpu >= 0)
        std::printf("  X server:                      %6.2f %% of a core per stream\n",
                    100.0 * r.xCpu / (r.video * n));
    else
        std::printf("  X server:                      not readable\n");
    std::printf(
        "  pictures: %d fed (%.2f s of video, %d waiting at the start), %d decoded, %d converted (%d of "
        "them late, on the GUI thread), %d painted, %d refused\n",
        r.fed, r.video, r.backlogStart, r.decoded, r.converted, r.convertedLate, r.painted, r.refused);
    std::printf("  panes whose pictures are put straight into their windows (shared memory): %d of %d\n",
                r.straight, n);
    // Shown: a paint of a visible pane that put a picture on the screen it had not shown before.
    const int visible = o.windows ? n : 0;
    std::printf("  shown: %.1f %% of the pictures fed to visible panes, %.1f %% of those decoded\n",
                visible ? 100.0 * r.painted / (r.video * kFps * visible) : 0.0,
                r.decoded ? 100.0 * r.painted / r.decoded : 0.0);
    std::printf(
        "  memory: %.1f MiB before the players; per stream %.2f MiB at half time, %.2f MiB at the end\n",
        r.rss0, (r.rssMid - r.rss0) / n, (r.rssEnd - r.rss0) / n);
    std::printf("ratio to limit: %.2f\n", limit > 0 ? player / limit : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kxplay::installPlaySurfaces();
    const Options o = parseOptions(app);
    if (o.streams() == 0)
        return 1;
    KXPlayInitPlayLib(4, 0, 0);
    kxplay::DirectPut::setEnabled(!o.painted);
    std::printf("encoding %d main and %d sub clips...\n", std::min(o.labels, o.mains),
                std::min(o.labels, o.subs));
    std::fflush(stdout);
    std::vector<std::unique_ptr<Stream>> streams;
    std::map<const kxmedia::EncodedClip *, std::vector<std::vector<uint8_t>>> packed;
    if (!makeStreams(o, streams, packed))
        return 1;
    std::unique_ptr<QWidget> mainWindow, subWindow;
    if (o.windows) {
        mainWindow = makeGrid(streams, true, o.mains);
        subWindow = makeGrid(streams, false, o.subs);
        runEventLoop(500);
        for (auto &s : streams)
            s->paneSize = s->pane->size();
    }
    Baseline baseline = measureBaseline(o, streams);
    malloc_trim(0);  // the baseline's decoders leave no memory behind to be counted as the players'.
    std::printf("playing...\n");
    std::fflush(stdout);
    const PlayerRun run = runPlayers(o, streams);
    KXPlayDeinitPlayLib();
    baseline.after = measureLimit(o, streams);
    report(o, streams, baseline, run);
    return 0;
}
