// Player cost per stream: N live streams (main and sub) played through KXPlay into the panes of
// one window over the screen (main and sub panes side by side, each of its pictures'
// proportion), against the physical limit measured in the same run: plain libavcodec decoding
// of the same frames plus one conversion of each picture to its pane's size with the faster
// converter, back to back. The same work paced as live video (each frame decoded when the feed
// brings it, the thread asleep in between) is printed beside it: what live timing costs. The
// players' rounds alternate with the limit's, so that both are measured on the machine as it is
// at that moment.
//
//   bench_player [--main N] [--sub M] [--seconds S] [--warmup W] [--main-size WxH]
//                [--sub-size WxH] [--labels K] [--no-window] [--painted]
//
// Both the players and the limit play W seconds of video before the S seconds measured: on a
// virtual machine the first write to each page of memory the process takes from the system is
// costly (tens of microseconds a page here), and the first seconds of 80 decoders are spent on
// it, which says nothing about the cost of showing video.
//
// A round starts once no more pictures than streams wait to be decoded and ends once every picture fed
// in it is decoded; one that does not (its counts would hold another round's pictures) is flagged,
// its backlog printed, and played again.
//
// CPU is CPU time per second of video decoded and per stream, in % of one core: the player's is the
// process's while the players run, less the feeding thread's own time (it stands in for the
// network library; its time inside the player library, the copy of each frame and the wake-up
// of the decoding, is the player's); the X server's is read from /proc where it can be. A
// picture is shown once it reached a pane on the screen: put into it and handled by the X
// server, or painted by Qt. Memory is the growth of the resident set per stream in a round.

#include "decode_pool.h"
#include "encoded_stream.h"
#include "kx_frame.h"
#include "kxplay.h"
#include "picture_scaler.h"
#include "playview/play_surface.h"
#include "play_util.h"
#include "video_decoder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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
#include <mutex>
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

double threadCpuNow()
{
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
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
    std::atomic<int> fed{0};
};

// A round's counters are read at one moment: a decoder counts its picture under this lock, before it
// converts and puts it, and the GUI thread reads every stream's counters while it holds the lock.
std::mutex g_countsMutex;

void onDecoded(const KXPlayDecodedFrame *, void *ctx)
{
    std::lock_guard<std::mutex> lock(g_countsMutex);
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
        // Fed in a loop: a whole number of the clip's loops, so that the frames go on as coded.
        const size_t loop = s->clip->frames.size();
        const size_t count = (o.framesPacked() + loop - 1) / loop * loop;
        for (size_t f = units.size(); f < count; ++f)
            units.push_back(kxmedia::packFrame(*s->clip, f % s->clip->frames.size(),
                                               startMs + int64_t(f) * 1000 / kFps, uint32_t(f)));
        s->packed = &units;
        streams.push_back(std::move(s));
    }
    return true;
}

// The largest panes of `aspect` that `count` of them fill `area` with, in a grid of 1 pixel gaps.
std::vector<QRect> paneGrid(const QRect &area, QSize aspect, int count)
{
    std::vector<QRect> panes;
    if (count <= 0 || aspect.isEmpty())
        return panes;
    QSize best;
    int bestCols = 1;
    for (int cols = 1; cols <= count; ++cols) {
        const int rows = (count + cols - 1) / cols;
        const QSize cell((area.width() - (cols - 1)) / cols, (area.height() - (rows - 1)) / rows);
        const QSize pane = aspect.scaled(cell, Qt::KeepAspectRatio);
        if (pane.width() > best.width()) {
            best = pane;
            bestCols = cols;
        }
    }
    for (int n = 0; n < count; ++n)
        panes.emplace_back(area.left() + (n % bestCols) * (best.width() + 1),
                           area.top() + (n / bestCols) * (best.height() + 1), best.width(), best.height());
    return panes;
}

// One window over the whole screen: the main streams' panes on its left two thirds, the sub
// streams' on the right third (all of it when one kind is missing), each pane of its pictures'
// proportion, none over another: every pane is on the screen.
std::unique_ptr<QWidget> makeWindow(const Options &o, std::vector<std::unique_ptr<Stream>> &streams)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto w = std::make_unique<QWidget>();
    w->setWindowFlag(Qt::FramelessWindowHint);
    w->setGeometry(screen);
    QPalette black = w->palette();
    black.setColor(QPalette::Window, Qt::black);
    w->setPalette(black);
    w->setAutoFillBackground(true);
    const QRect all(QPoint(0, 0), screen.size());
    const int split = o.mains && o.subs ? all.width() * 2 / 3 : (o.mains ? all.width() : 0);
    const QRect mainArea(0, 0, split, all.height());
    const QRect subArea(split > 0 && o.subs ? split + 1 : 0, 0, all.width() - (split > 0 ? split + 1 : 0),
                        all.height());
    const std::vector<QRect> mainPanes = paneGrid(mainArea, o.mainSize, o.mains);
    const std::vector<QRect> subPanes = paneGrid(subArea, o.subSize, o.subs);
    size_t m = 0, k = 0;
    for (auto &s : streams) {
        s->pane = new QWidget(w.get());
        s->pane->setGeometry(s->main ? mainPanes[m++] : subPanes[k++]);
    }
    w->show();
    return w;
}

// Panes wholly on the screen and under no other pane (the window has no other children): the
// only panes whose pictures count as shown.
std::vector<bool> visiblePanes(const std::vector<std::unique_ptr<Stream>> &streams)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    std::vector<QRect> rects;
    for (auto &s : streams)
        rects.push_back(s->pane && s->pane->isVisible()
                            ? QRect(s->pane->mapToGlobal(QPoint(0, 0)), s->pane->size())
                            : QRect());
    std::vector<bool> visible(streams.size(), false);
    for (size_t i = 0; i < rects.size(); ++i) {
        visible[i] = !rects[i].isEmpty() && screen.contains(rects[i]);
        for (size_t j = 0; j < rects.size() && visible[i]; ++j)
            if (j != i && rects[j].intersects(rects[i]))
                visible[i] = false;
    }
    return visible;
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

using Engine = kxplay::PictureScaler::Engine;

// CPU seconds of plain decoding, all streams, in the order frames arrive, and of one
// conversion of each picture to its pane's size, by kind of pane (0 sub, 1 main).
struct LiveOrder {
    double decode = 0;
    double convert[2] = {0, 0};
    // CPU of the process's other threads meanwhile (the players finishing their pictures, the
    // feeding thread's idle turns): not the limit's, and not counted in it.
    double others = 0;
    double total() const { return decode + convert[0] + convert[1]; }
};

// Rounds of the players, each between two rounds of the limit: both see the machine as it is
// at that moment (its load, its frequency, what the host does), so their ratio holds even where
// the machine's speed drifts over a run.
constexpr int kPlayerRounds = 3;
// Times a flagged round is played again, at most.
constexpr int kRoundRepeats = 2;

const Engine kEngines[] = {Engine::Yuv, Engine::Swscale};

QString engineName(Engine e)
{
    return e == Engine::Yuv ? QStringLiteral("libyuv") : QStringLiteral("libswscale");
}

// Rounds of the limit's work measured one way (back to back, or paced as live video), with each
// converter for every pane, around and between the players'.
struct LimitRounds {
    std::map<Engine, std::vector<LiveOrder>> rounds;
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
        for (const auto &byEngine : rounds)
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
    // The limit: the median decoding and the median conversions of the cheaper converters.
    double limit() const { return decode() + convert(false) + convert(true); }
    // The limit of round `r`: its decoding and its conversions with the cheaper converters.
    double limitOfRound(size_t r) const
    {
        const Engine mainEngine = best(true), subEngine = best(false);
        if (!rounds.count(mainEngine) || !rounds.count(subEngine))
            return 0;
        const std::vector<LiveOrder> &m = rounds.at(mainEngine), &s = rounds.at(subEngine);
        if (r >= m.size() || r >= s.size())
            return 0;
        return (m[r].decode + s[r].decode) / 2 + m[r].convert[1] + s[r].convert[0];
    }
};

struct Baseline {
    LimitRounds backToBack;         // the limit: a second of video in a fraction of a second
    LimitRounds paced;              // the same work, each frame decoded when live video brings it
    double streamByStream = 0;      // CPU seconds of plain decoding, one stream's frames after another's
    std::map<bool, QString> trial;  // ms per picture of each converter, one stream, in the cache
    static double median(std::vector<double> v) { return LimitRounds::median(std::move(v)); }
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

// The physical limit: each stream's frames decoded as the player would decode them, in the order
// live video brings them (one frame of every stream, then the next), each picture converted once
// to its pane's size. Back to back (the limit), the frames of a second of video are decoded in a
// fraction of it, each stream's pictures found again in the caches a few milliseconds later;
// paced as live video (printed beside it), the streams' frames are decoded when the feeder would
// hand them over (in the same groups over the frame interval) and the thread sleeps in between,
// as any player of live video must. The decoders stay from one round to the next, as the
// players' do; the first call decodes the warm-up's seconds unmeasured, and each round begins
// with video unmeasured (two seconds back to back, one paced), so that every round starts alike:
// after the players' round, with the players' pictures in the caches. Each round then decodes the
// measured seconds (the clips loop as the players' feed does), back to back in a few passes. CPU is the
// limit's own thread's: the process's, counted until 16 December, took in the other threads' work meanwhile.
class LiveOrderLimit {
public:
    LiveOrderLimit(const Options &o, const std::vector<std::unique_ptr<Stream>> &streams)
        : m_o(o), m_streams(streams), m_lanes(streams.size())
    {
        for (size_t k = 0; k < streams.size(); ++k) {
            const Stream &s = *streams[k];
            const int threads =
                kxplay::decodeThreadsFor(s.clip->spec.width, s.clip->spec.height, o.streams());
            m_lanes[k].decoder = std::make_unique<kxmedia::VideoDecoder>(s.clip->spec.codec, threads);
            for (Engine e : kEngines)
                m_lanes[k].scalers[e] = std::make_unique<kxplay::PictureScaler>(e);
        }
    }

    void warmUp(Engine sub, Engine main) { run(m_o.warmFrames(), false, {sub, main}, nullptr); }
    LiveOrder round(Engine sub, Engine main, bool paced)
    {
        run(size_t(kFps) * (paced ? 1 : 2), paced, {sub, main}, nullptr);
        // Back to back, a round of a few streams is a fraction of a second, which a burst of the
        // other cores' work (their use of the caches and of the memory) can stretch: the measured
        // seconds are decoded again until the round has taken two and a half seconds (five times
        // at most), and the round is the pass of median cost. Every pass does the same work.
        std::vector<LiveOrder> passes;
        const double thread0 = threadCpuNow();
        do {
            LiveOrder m;
            const double process0 = processCpu(), pass0 = threadCpuNow();
            run(m_o.measuredFrames(), paced, {sub, main}, &m);
            m.others = (processCpu() - process0) - (threadCpuNow() - pass0);
            passes.push_back(m);
        } while (!paced && passes.size() < 5 && threadCpuNow() - thread0 < 2.5);
        std::sort(passes.begin(), passes.end(),
                  [](const LiveOrder &a, const LiveOrder &b) { return a.total() < b.total(); });
        return passes[passes.size() / 2];
    }

private:
    void run(size_t frames, bool paced, std::pair<Engine, Engine> engines, LiveOrder *m)
    {
        const auto period = std::chrono::microseconds(1000000 / kFps);
        const size_t groups = std::min<size_t>(m_streams.size(), 8);
        auto tick = std::chrono::steady_clock::now();
        for (size_t n = 0; n < frames; ++n, ++m_next, tick += period) {
            for (size_t g = 0; g < groups; ++g) {
                if (paced)
                    std::this_thread::sleep_until(tick + period * int(g) / int(groups));
                for (size_t k = g; k < m_streams.size(); k += groups)
                    step(k, m_streams[k]->main ? engines.second : engines.first, m);
            }
        }
    }

    void step(size_t k, Engine engine, LiveOrder *m)
    {
        const Stream &s = *m_streams[k];
        Lane &lane = m_lanes[k];
        const auto &frame = frameOf(s, m_next);
        const double c0 = threadCpuNow();
        const int got = lane.decoder->decode(frame.data.data(), frame.data.size(), int64_t(m_next));
        const double c1 = threadCpuNow();
        if (m)
            m->decode += c1 - c0;
        if (got == 1 && s.pane) {
            lane.scalers[engine]->convert(lane.decoder->picture(), QRect(), s.paneSize, lane.target);
            if (m)
                m->convert[s.main] += threadCpuNow() - c1;
        }
    }

    struct Lane {
        std::unique_ptr<kxmedia::VideoDecoder> decoder;
        std::map<Engine, std::unique_ptr<kxplay::PictureScaler>> scalers;
        QImage target;
    };
    const Options &m_o;
    const std::vector<std::unique_ptr<Stream>> &m_streams;
    std::vector<Lane> m_lanes;
    size_t m_next = 0;
};

// The limit with each converter, paced as live video and back to back, one engine's round after
// the other's, each with decoders of its own.
struct Limit {
    std::map<Engine, std::unique_ptr<LiveOrderLimit>> paced, backToBack;
    Limit(const Options &o, const std::vector<std::unique_ptr<Stream>> &streams)
    {
        for (auto *limits : {&paced, &backToBack})
            for (Engine e : kEngines)
                (*limits)[e] = std::make_unique<LiveOrderLimit>(o, streams);
    }
    // After the players' warm-up, right before the first round, as the players warm up right
    // before theirs: warmed up before the players started, the first round back to back cost up
    // to half as much again as the others, in both converters' rounds.
    void warmUp()
    {
        for (auto *limits : {&paced, &backToBack})
            for (Engine e : kEngines)
                (*limits)[e]->warmUp(e, e);
    }
    void round(Baseline &b)
    {
        for (Engine e : kEngines)
            b.paced.rounds[e].push_back(paced[e]->round(e, e, true));
        for (Engine e : kEngines)
            b.backToBack.rounds[e].push_back(backToBack[e]->round(e, e, false));
    }
};

// The converters' trial (one stream's pictures, converted into a buffer still in the cache: it
// is printed, it does not choose), decoding one stream's frames after another's (it keeps a
// stream's pictures in the cache from one frame to the next, which no live player can do without
// holding the video back). The limit's rounds are measured with the players'.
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
    return b;
}

// One round of the players.
struct PlayerRun {
    QString load;               // the machine's load as the round starts
    double cpu = 0;             // CPU seconds of the player: the process less the feeder's own time
    double feeder = 0;          // the feeding thread's own CPU seconds (the network library's stand-in)
    double feederInPlayer = 0;  // the feeding thread's time inside the player library (counted)
    double elapsed = 0, xCpu = -1;
    int fed = 0;             // pictures fed in the measure
    double video = 0;        // seconds of video they make
    int backlogStart = 0;    // pictures fed and not yet decoded when it started
    int backlogEnd = 0;      // pictures fed in it and not yet decoded when it ended
    bool caughtUp = true;    // no more pictures than streams waited at its start
    bool drained = true;     // every picture fed in it was decoded by its end
    int repeats = 0;         // rounds before it that were flagged and played again
    int decodedVisible = 0;  // pictures decoded for the panes on the screen
    int poolWorkers = 0, poolActive = 0;
    int straight = 0;  // panes whose pictures are put straight into their windows
    int visible = 0;   // panes wholly on the screen, under no other
    double rssMid = 0, rssEnd = 0;
    int decoded = 0, shown = 0, fedVisible = 0, refused = 0, converted = 0, convertedLate = 0;
    std::map<QString, double> threads;  // CPU seconds by thread group
};

const kxplay::PlaySurface *surfaceOf(const Stream &s)
{
    auto *surface = s.pane ? s.pane->findChild<QWidget *>(QStringLiteral("kxPlaySurface")) : nullptr;
    return static_cast<const kxplay::PlaySurface *>(surface);
}

struct Counts {
    int decoded = 0, painted = 0, converted = 0, convertedLate = 0, straight = 0;
    std::vector<int> decodedTo;  // each stream's pictures decoded
    bool operator==(const Counts &o) const
    {
        return painted == o.painted && converted == o.converted && convertedLate == o.convertedLate &&
               straight == o.straight;
    }
};

// The X server has handled every put sent so far: a put it has handled is on the screen.
void syncPuts()
{
    if (kxplay::DirectPut *put = kxplay::DirectPut::instance())
        put->sync();
}

// Pictures decoded so far, all streams (any thread).
int decodedPictures(const std::vector<std::unique_ptr<Stream>> &streams)
{
    int n = 0;
    for (auto &s : streams)
        n += s->decoded;
    return n;
}

// GUI thread: the pictures decoded, painted and converted so far, all read at one moment; painted:
// those put on the screen in visible panes. The decoders count a picture before they convert and
// put it, so while the count is held (no decoder counts a picture) the pictures counted already are
// let reach their panes first (their puts, and the paints they asked for, until the panes' counters
// stand still; 50 ms at most): no picture decoded before the moment is shown after it, none shown
// before it is missing from the decoded. Then a round trip to the X server, so that each picture
// counted as put has reached its pane.
Counts countPictures(const std::vector<std::unique_ptr<Stream>> &streams, const std::vector<bool> &visible)
{
    const auto panes = [&] {
        Counts c;
        for (size_t k = 0; k < streams.size(); ++k) {
            if (const kxplay::PlaySurface *surface = surfaceOf(*streams[k])) {
                if (visible[k])
                    c.painted += surface->picturesShown();
                c.straight += surface->putsStraight() ? 1 : 0;
                c.converted += surface->conversions();
                c.convertedLate += surface->lateConversions();
            }
        }
        return c;
    };
    Counts c;
    {
        std::lock_guard<std::mutex> lock(g_countsMutex);
        QElapsedTimer held;
        held.start();
        Counts before = panes();
        while (held.elapsed() < 50) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const Counts now = panes();
            if (now == before)
                break;
            before = now;
        }
        c = before;
        for (auto &s : streams) {
            c.decodedTo.push_back(s->decoded);
            c.decoded += c.decodedTo.back();
        }
    }
    syncPuts();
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

// The players, fed in real time from one thread, drawing into their panes. Between rounds the
// feeding pauses (live players are then idle) and the limit is measured. A round starts once
// the players have caught up with what was fed, and ends when the pictures of the measured
// seconds are fed and decoded: its bounds are counts of pictures fed and decoded, not moments
// of the GUI thread, so no picture fed in it goes uncounted and no backlog is counted in it.
class PlayerSession {
public:
    PlayerSession(const Options &o, std::vector<std::unique_ptr<Stream>> &streams)
        : m_o(o), m_streams(streams), m_visible(streams.size(), false)
    {
        if (o.windows)
            m_visible = visiblePanes(streams);
        for (auto &s : streams) {
            s->player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
            if (s->pane)
                KXPlaySetPlayWnd(s->player, s->pane->winId());
            KXPlaySetCushionRange(s->player, 1, 200);
            KXPlayRegisterManyCallbacks(s->player, s.get(), &onDecoded, nullptr, nullptr);
            KXPlayStartPlay(s->player);
        }
        m_feeder = std::thread([this] { feed(); });
    }

    ~PlayerSession()
    {
        m_stop = true;
        m_feeder.join();
        for (auto &s : m_streams)
            KXPlayDestroyPlayInstance(s->player);
    }

    // Plays the warm-up's seconds, then pauses.
    void warmUp()
    {
        m_paused = false;
        runEventLoop(m_o.warmup * 1000);
        pause();
        const int n = int(m_streams.size());
        runEventLoopUntil(2000, [&] { return m_fed - decodedPictures(m_streams) <= n; });
    }

    PlayerRun round()
    {
        const int n = int(m_streams.size());
        PlayerRun r;
        r.load = machineLoad();
        const double rss0 = residentMiB();
        m_paused = false;
        // Two seconds played unmeasured, as the limit's rounds begin: after the limit's round (and
        // its warm-up, half a minute with 80 streams) the players find their memory and the caches
        // as a live player does after a pause, which is not what a round measures.
        runEventLoop(2000);
        const auto backlog = [&] { return m_fed - decodedPictures(m_streams); };
        // A round that starts with pictures still waiting counts their decoding and showing, not
        // its own: it is flagged (and played again by the caller).
        r.caughtUp = runEventLoopUntil(m_o.slackSeconds() * 500, [&] { return backlog() <= n; });
        const int xPid = xServerPid();
        const double x0 = otherProcessCpu(xPid), c0 = processCpu();
        const std::map<QString, double> threads0 = threadCpu();
        const double feeder0 = m_feederCpu, inPlayer0 = m_feederInPlayer;
        const Counts counts0 = countPictures(m_streams, m_visible);
        const int fed0 = m_fed, backlog0 = fed0 - counts0.decoded;
        // Judged where the round begins: the feeding goes on between the wait above and here.
        r.caughtUp = r.caughtUp && backlog0 <= n;
        const std::vector<int> fedTo0 = fedTo();
        const std::vector<int> &decodedTo0 = counts0.decodedTo;
        const int wanted = int(m_o.measuredFrames()) * n;
        QElapsedTimer wall;
        wall.start();
        runEventLoopUntil(m_o.seconds * 1000 + m_o.slackSeconds() * 500, [&] {
            if (!r.rssMid && wall.elapsed() >= m_o.seconds * 500)
                r.rssMid = residentMiB() - rss0;
            return m_fed - fed0 >= wanted || m_stop;
        });
        pause();
        const int fed1 = m_fed;
        const std::vector<int> fedTo1 = fedTo();
        // The pictures fed in the measure are decoded and handed over, as many as were waiting at
        // its start.
        r.drained = runEventLoopUntil(2000, [&] { return fed1 - decodedPictures(m_streams) <= backlog0; });
        runEventLoop(50);  // the last pictures handed over reach the panes
        r.threads = threadCpu();
        for (auto &t : r.threads)
            t.second -= threads0.count(t.first) ? threads0.at(t.first) : 0.0;
        // The feeding thread hands the frames over as the network library's threads would: its
        // own time is not the player's, its time inside the player library is.
        r.threads.erase(QStringLiteral("feeding thread"));
        r.feederInPlayer = m_feederInPlayer - inPlayer0;
        r.feeder = m_feederCpu - feeder0 - r.feederInPlayer;
        r.threads[QStringLiteral("feeding thread, in the player")] = r.feederInPlayer;
        r.cpu = processCpu() - c0 - r.feeder;
        r.elapsed = double(wall.elapsed()) / 1000.0;
        const double x1 = otherProcessCpu(xPid);
        r.xCpu = x0 >= 0 && x1 >= 0 ? x1 - x0 : -1;
        r.rssEnd = residentMiB() - rss0;
        r.poolActive = kxplay::DecodePool::instance().activeWorkers();
        r.poolWorkers = kxplay::DecodePool::instance().workers();
        const Counts counts1 = countPictures(m_streams, m_visible);
        const std::vector<int> &decodedTo1 = counts1.decodedTo;
        r.fed = fed1 - fed0;
        r.backlogStart = backlog0;
        r.backlogEnd = fed1 - counts1.decoded;
        r.decoded = counts1.decoded - counts0.decoded;
        // CPU is per second of the video decoded in the round (the pictures fed in it, less those
        // left waiting at its end, plus those that waited at its start).
        r.video = double(r.decoded) / (double(n) * kFps);
        r.shown = counts1.painted - counts0.painted;
        for (size_t k = 0; k < m_streams.size(); ++k)
            if (m_visible[k]) {
                r.fedVisible += fedTo1[k] - fedTo0[k];
                r.decodedVisible += decodedTo1[k] - decodedTo0[k];
                ++r.visible;
            }
        r.straight = counts1.straight;
        r.converted = counts1.converted - counts0.converted;
        r.convertedLate = counts1.convertedLate - counts0.convertedLate;
        r.refused = m_refused.exchange(0);
        return r;
    }

    // The X server's share no player on X11 can leave out: one picture of each visible pane's size,
    // in memory shared with the server, put into the pane's window 25 times a second, with nothing
    // decoded or converted; the players are paused. The puts come in the feeder's groups over the
    // frame interval, as pictures of cameras not in step arrive, and are sent (flushed) each group on
    // its own (`Floor::AsFed`), as the player sends them (`Floor::Refresh`: at most once a display
    // refresh, a group's puts waiting for the next sending up to 1/60 s), or all of a frame
    // interval at once (`Floor::Copy`: the server wakes once per interval and what it spends is
    // mostly the copy of the pixels, but a picture would wait up to a frame interval). CPU seconds of
    // the X server over `seconds`, or -1 when it cannot be measured; `sends` the sendings a second.
    enum class Floor { AsFed, Refresh, Copy };
    double xServerFloor(Floor way, double *sends)
    {
        kxplay::DirectPut *put = kxplay::DirectPut::instance();
        const int xPid = xServerPid();
        if (!put || !xPid)
            return -1;
        std::vector<std::pair<uintptr_t, QImage>> targets;
        for (size_t k = 0; k < m_streams.size(); ++k) {
            const Stream &s = *m_streams[k];
            if (!m_visible[k] || !s.pane)
                continue;
            const kxplay::PlaySurface *surface = surfaceOf(s);
            const uintptr_t window = surface ? uintptr_t(surface->winId()) : uintptr_t(s.pane->winId());
            QImage image = put->makeImage(s.paneSize);
            if (!put->isShared(image) || !put->accepts(window))
                continue;
            // A picture of the pane's size with content (a gradient), not one colour.
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = qRgb(x & 255, y & 255, (x + y) & 255);
            }
            targets.emplace_back(window, image);
        }
        if (targets.empty())
            return -1;
        const size_t groups = way == Floor::Copy ? 1 : std::min<size_t>(targets.size(), 8);
        const auto period = std::chrono::microseconds(1000000 / kFps);
        // Each picture put once unmeasured: the server's first reading of a new segment takes its
        // pages in (a fault a page), which the players' buffers, put since the warm-up, no longer pay.
        for (auto &target : targets)
            put->put(target.first, target.second, QPoint(0, 0));
        put->flush();
        syncPuts();
        const double x0 = otherProcessCpu(xPid);
        auto tick = std::chrono::steady_clock::now();
        const uint64_t sendings0 = put->sendings();
        int sendings = 0;
        for (size_t frame = 0; frame < m_o.measuredFrames(); ++frame) {
            for (size_t g = 0; g < groups; ++g) {
                std::this_thread::sleep_until(tick + period * int(g) / int(groups));
                for (size_t k = g; k < targets.size(); k += groups) {
                    put->awaitRead(targets[k].second);
                    put->put(targets[k].first, targets[k].second, QPoint(0, 0));
                }
                if (way == Floor::Refresh) {
                    put->flushSoon();  // the player's own way: at most once a refresh
                } else {
                    put->flush();
                    ++sendings;
                }
            }
            tick += period;
            QCoreApplication::processEvents();
        }
        syncPuts();
        const double x1 = otherProcessCpu(xPid);
        if (way == Floor::Refresh)
            sendings = int(put->sendings() - sendings0);
        *sends = double(sendings) / m_o.seconds;
        return x0 >= 0 && x1 >= 0 ? x1 - x0 : -1;
    }

private:
    // Stops feeding at the end of the feeder's present turn.
    void pause()
    {
        m_paused = true;
        runEventLoopUntil(1000, [&] { return m_idle.load(); });
    }

    std::vector<int> fedTo() const
    {
        std::vector<int> v;
        for (auto &s : m_streams)
            v.push_back(s->fed);
        return v;
    }

    void feed()
    {
        pthread_setname_np(pthread_self(), "feeder");
        // Cameras are not in step: the streams are spread over the frame interval in a few
        // groups, each fed at its own moment.
        const auto period = std::chrono::microseconds(1000000 / kFps);
        const size_t groups = std::min<size_t>(m_streams.size(), 8);
        auto tick = std::chrono::steady_clock::now();
        size_t i = 0;
        while (!m_stop) {
            if (m_paused) {
                m_idle = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                tick = std::chrono::steady_clock::now();
                continue;
            }
            m_idle = false;
            for (size_t g = 0; g < groups; ++g) {
                std::this_thread::sleep_until(tick + period * int(g) / int(groups));
                // Everything between these two readings is the player library's own work.
                const double in0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                int refused = 0;
                for (size_t k = g; k < m_streams.size(); k += groups) {
                    const Stream &s = *m_streams[k];
                    const auto &unit = (*s.packed)[i % s.packed->size()];
                    if (KXPlayInputNetFrame(s.player, unit.data(), int(unit.size())) != KXPLAY_OK)
                        ++refused;
                }
                const double in1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                m_feederInPlayer = m_feederInPlayer + (in1 - in0);
                for (size_t k = g; k < m_streams.size(); k += groups) {
                    ++m_streams[k]->fed;
                    ++m_fed;
                }
                m_refused += refused;
            }
            m_feederCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            ++i;
            tick += period;
            std::this_thread::sleep_until(tick);
        }
        m_feederCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        m_idle = true;
    }

    const Options &m_o;
    std::vector<std::unique_ptr<Stream>> &m_streams;
    std::vector<bool> m_visible;
    std::thread m_feeder;
    std::atomic<bool> m_stop{false}, m_paused{true}, m_idle{true};
    std::atomic<int> m_fed{0}, m_refused{0};
    // The feeding thread's own CPU time, kept by itself (read by the GUI thread while it runs).
    std::atomic<double> m_feederCpu{0.0}, m_feederInPlayer{0.0};
};

// The X server's CPU seconds for the same puts with nothing decoded, sent three ways (see
// PlayerSession::xServerFloor), and the sendings a second of each; -1 where not measured.
struct XFloors {
    double asFed = -1, refresh = -1, copy = -1;
    double asFedSends = 0, refreshSends = 0, copySends = 0;
};

void report(const Options &o, const std::vector<std::unique_ptr<Stream>> &streams, const Baseline &b,
            const std::vector<PlayerRun> &runs, const XFloors &floors)
{
    const int n = o.streams();
    const double perStream = 100.0 / (double(o.seconds) * n);
    const double plain = b.backToBack.decode() * perStream, limit = b.backToBack.limit() * perStream;
    const double live = b.paced.limit() * perStream;
    QSize mainPane, subPane;
    for (auto &s : streams)
        (s->main ? mainPane : subPane) = s->paneSize;
    std::printf(
        "\ncase: %d main %dx%d in %dx%d panes (%s), %d sub %dx%d in %dx%d panes (%s), %d fps, %d rounds of "
        "%d s after %d s\n",
        o.mains, o.mainSize.width(), o.mainSize.height(), mainPane.width(), mainPane.height(),
        qPrintable(o.mains && o.windows ? engineName(b.backToBack.best(true)) : "-"), o.subs,
        o.subSize.width(), o.subSize.height(), subPane.width(), subPane.height(),
        qPrintable(o.subs && o.windows ? engineName(b.backToBack.best(false)) : "-"), kFps, int(runs.size()),
        o.seconds, o.warmup);
    for (const auto &t : b.trial)
        std::printf("  conversion to a %s pane, one stream, in the cache: %s\n", t.first ? "main" : "sub",
                    qPrintable(t.second));
    for (bool main : {true, false}) {
        if (!(main ? o.mains : o.subs) || !o.windows)
            continue;
        QStringList costs;
        for (Engine e : kEngines)
            costs << QStringLiteral("%1 %2 (paced as live %3)")
                         .arg(engineName(e))
                         .arg(b.backToBack.convertWith(e, main) * perStream, 0, 'f', 2)
                         .arg(b.paced.convertWith(e, main) * perStream, 0, 'f', 2);
        std::printf(
            "  conversion to the %s panes in live order: %s %% of a core per stream (the limit takes the "
            "cheaper)\n",
            main ? "main" : "sub", qPrintable(costs.join(QStringLiteral(", "))));
    }
    std::printf(
        "  plain decoding:                %6.2f %% of a core per stream (paced as live %.2f, one stream "
        "after "
        "another %.2f)\n",
        plain, b.paced.decode() * perStream, b.streamByStream * perStream);
    // The rounds of a limit as printed, and their spread.
    const auto rounds = [&](const std::function<double(size_t)> &of, double *spread) {
        QStringList list;
        double lo = 1e9, hi = 0;
        for (size_t r = 0; r <= runs.size(); ++r) {
            const double l = of(r) * perStream;
            list << QString::number(l, 'f', 2);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        *spread = lo > 0 ? 100.0 * (hi / lo - 1) : 0.0;
        return list.join(' ');
    };
    const auto printRounds = [&](const LimitRounds &limits) {
        for (Engine e : kEngines)
            for (size_t r = 0; r < limits.rounds.at(e).size(); ++r) {
                const LiveOrder &m = limits.rounds.at(e)[r];
                std::printf(
                    "    round %d, %s: decoding %.2f, to the main panes %.2f, to the sub panes %.2f (other "
                    "threads meanwhile %.2f, not counted)\n",
                    int(r) + 1, qPrintable(engineName(e)), m.decode * perStream, m.convert[1] * perStream,
                    m.convert[0] * perStream, m.others * perStream);
            }
    };
    double spread = 0, spreadLive = 0;
    const QString limitRounds = rounds([&](size_t r) { return b.backToBack.limitOfRound(r); }, &spread);
    const QString liveRounds = rounds([&](size_t r) { return b.paced.limitOfRound(r); }, &spreadLive);
    std::printf(
        "  limit (decode + convert once):  %.2f %% of a core per stream (rounds: %s; spread %.1f %%)\n",
        limit, qPrintable(limitRounds), spread);
    printRounds(b.backToBack);
    std::printf(
        "  the same paced as live video:   %.2f %% of a core per stream (rounds: %s; spread %.1f %%)\n", live,
        qPrintable(liveRounds), spreadLive);
    printRounds(b.paced);
    std::vector<double> players, withX;
    for (size_t k = 0; k < runs.size(); ++k) {
        const PlayerRun &r = runs[k];
        const double per = 100.0 / (r.video * n);
        const double player = r.cpu * per, x = r.xCpu >= 0 ? r.xCpu * per : 0.0;
        // The limit of the rounds just before and just after this one.
        const double around =
            (b.backToBack.limitOfRound(k) + b.backToBack.limitOfRound(k + 1)) / 2 * perStream;
        players.push_back(player);
        withX.push_back(player + x);
        std::printf("  round %d (%s):\n", int(k) + 1, qPrintable(r.load));
        std::printf(
            "    player (decode, convert, draw): %5.2f %% of a core per stream (%.2fx plain decoding, "
            "%.2fx the limit around it)\n",
            player, plain > 0 ? player / plain : 0.0, around > 0 ? player / around : 0.0);
        std::printf("      (the machine gave the process %.2f cores while the players ran)\n",
                    (r.cpu + r.feeder) / r.elapsed);
        if (r.poolWorkers)
            std::printf(
                "      (decoding pool: %d workers, %d of them woken at the end, as the decoding asked)\n",
                r.poolWorkers, r.poolActive);
        for (const auto &t : r.threads)
            std::printf("      %-34s%6.2f %% of a core per stream\n", qPrintable(t.first + ":"),
                        t.second * per);
        std::printf(
            "    feeding thread's own time (the network's stand-in, not counted): %.2f %% of a core per "
            "stream\n",
            r.feeder * per);
        if (r.xCpu >= 0)
            std::printf("    X server:                      %6.2f %% of a core per stream\n", x);
        else
            std::printf("    X server:                      not readable\n");
        std::printf(
            "    pictures: %d fed, %d decoded (%.2f s of video, the CPU's measure), %d converted (%d of them "
            "late, on the GUI thread), %d refused\n",
            r.fed, r.decoded, r.video, r.converted, r.convertedLate, r.refused);
        std::printf(
            "    backlog: %d pictures waiting at the start, %d at the end (at most %d: %s)%s\n",
            r.backlogStart, r.backlogEnd, n,
            r.caughtUp && r.drained ? "a clean round" : "FLAGGED, the round counts another's pictures",
            r.repeats ? qPrintable(QStringLiteral("; played again after %1 flagged round(s)").arg(r.repeats))
                      : "");
        std::printf(
            "    panes on the screen, under no other: %d of %d; whose pictures are put straight into "
            "their windows (shared memory): %d\n",
            r.visible, n, r.straight);
        // Shown: a picture that reached a visible pane (put, and handled by the X server; or
        // painted by Qt).
        std::printf(
            "    shown: %.1f %% of the pictures decoded for visible panes (%d of %d; %d fed to them)\n",
            r.decodedVisible ? 100.0 * r.shown / r.decodedVisible : 0.0, r.shown, r.decodedVisible,
            r.fedVisible);
        std::printf("    memory growth per stream: %.2f MiB at half time, %.2f MiB at the end\n",
                    r.rssMid / n, r.rssEnd / n);
    }
    const double player = Baseline::median(players), playerX = Baseline::median(withX);
    std::printf("  player: %.2f %% of a core per stream (median of the rounds), with the X server %.2f\n",
                player, playerX);
    std::printf("  against the same work paced as live video: the player %.2fx, with the X server %.2fx\n",
                live > 0 ? player / live : 0.0, live > 0 ? playerX / live : 0.0);
    if (floors.refresh >= 0) {
        // What no live player on X11 leaves out: the paced work (live timing) and the X server's
        // copy of each picture into its window, sent as the player sends its puts.
        const double floor = floors.refresh * perStream;
        std::printf(
            "  X server's floor (a picture of each pane's size put from shared memory 25 times a second, "
            "nothing decoded), sent as the player sends them, at most once a display refresh (%.0f "
            "sendings a second): %.2f %% of a core per stream\n",
            floors.refreshSends, floor);
        if (floors.asFed >= 0 && floors.copy >= 0)
            std::printf(
                "    the same puts sent as each group of streams brings them (%.0f a second): %.2f; all of a "
                "frame interval's at once (%.0f a second, mostly the copy of the pixels): %.2f\n",
                floors.asFedSends, floors.asFed * perStream, floors.copySends, floors.copy * perStream);
        std::printf(
            "  player with the X server against the limit + that floor %.2fx, against the paced work + "
            "that floor %.2fx\n",
            limit + floor > 0 ? playerX / (limit + floor) : 0.0,
            live + floor > 0 ? playerX / (live + floor) : 0.0);
        // The ratio with X in its shares, each against the limit: what live timing adds (the paced
        // work less the work back to back), the X server's copy of the pictures into the screen, and
        // the rest, the player's own. The first two are paid by any player of live video on X11
        // without a graphics adapter; the floor alone sets the least "ratio with X" one can print.
        if (limit > 0)
            std::printf(
                "  ratio with X in shares of the limit: the limit 1.00 + live timing %.2f + the X server's "
                "floor %.2f + the player's own %.2f; a player paying neither live timing nor anything of "
                "its own would print %.2f\n",
                (live - limit) / limit, floor / limit, (playerX - live - floor) / limit,
                (limit + floor) / limit);
    }
    std::printf("ratio to limit: %.2f\n", limit > 0 ? player / limit : 0.0);
    std::printf("ratio with X: %.2f\n", limit > 0 ? playerX / limit : 0.0);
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
    std::unique_ptr<QWidget> window;
    if (o.windows) {
        window = makeWindow(o, streams);
        runEventLoop(500);
        for (auto &s : streams)
            s->paneSize = s->pane->size();
    }
    Baseline baseline = measureBaseline(o, streams);
    std::printf("playing...\n");
    std::fflush(stdout);
    std::vector<PlayerRun> runs;
    XFloors floors;
    {
        Limit limit(o, streams);
        PlayerSession players(o, streams);
        players.warmUp();
        limit.warmUp();
        // The limit's first round follows a round of the players, as its others do: right after its
        // own warm-up it cost a quarter more than the others even on quiet cores.
        (void)players.round();
        limit.round(baseline);
        for (int r = 0; r < kPlayerRounds; ++r) {
            // A round that began with pictures still waiting, or ended with some of its own not yet
            // decoded, measured pictures of another: it is played again (twice at most).
            PlayerRun run = players.round();
            for (int again = 1; again <= kRoundRepeats && !(run.caughtUp && run.drained); ++again) {
                std::printf(
                    "round %d flagged (%d pictures waiting at its start, %d at its end): played again\n",
                    r + 1, run.backlogStart, run.backlogEnd);
                std::fflush(stdout);
                run = players.round();
                run.repeats = again;
            }
            runs.push_back(run);
            limit.round(baseline);
        }
        if (o.windows && !o.painted) {
            using Floor = PlayerSession::Floor;
            floors.asFed = players.xServerFloor(Floor::AsFed, &floors.asFedSends);
            floors.refresh = players.xServerFloor(Floor::Refresh, &floors.refreshSends);
            floors.copy = players.xServerFloor(Floor::Copy, &floors.copySends);
        }
    }
    KXPlayDeinitPlayLib();
    report(o, streams, baseline, runs, floors);
    return 0;
}
