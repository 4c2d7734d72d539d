// Remote playback of N channels of one recorder, synchronised as the playback page plays them: each
// channel's playback is opened with "sync play" into its own pane of a window grid and the panes
// join one synchronised session. Measured in the same run:
//   - the process's CPU per second of video and per stream while the session plays at 1x, split by
//     thread (player threads, the simulated device's threads, the GUI thread, the rest);
//   - the limit of showing the same video: plain libavcodec decoding of the channel's encoded
//     pictures plus one conversion of each to the pane's size, back to back on one thread;
//   - the time from a seek of the synchronised session to the first picture of the new position
//     (the played time reaching the sought second), median and worst of --seeks seeks.
//
//   bench_playback [--channels N] [--seconds S] [--warmup W] [--size WxH] [--fps F] [--seeks K]

#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "encoded_stream.h"
#include "picture_scaler.h"
#include "playview/play_surface.h"
#include "video_decoder.h"
#include "widgets/widget_video.h"
#include "world_control.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU seconds of each of this process's threads, by thread id, with the group its name puts it in.
struct ThreadTime {
    QString group;
    double seconds = 0;
};

std::map<QString, ThreadTime> threadCpu()
{
    std::map<QString, ThreadTime> threads;
    const long tick = sysconf(_SC_CLK_TCK);
    const QString dir = QStringLiteral("/proc/self/task");
    const QString self = QString::number(getpid());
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
        QString group = QStringLiteral("rest");
        if (tid == self)
            group = QStringLiteral("GUI thread");
        else if (name == QLatin1String("kxplay"))
            group = QStringLiteral("player threads");
        else if (name.startsWith(QLatin1String("kxnet")) || name.startsWith(QLatin1String("sim")))
            group = QStringLiteral("simulated device");
        threads[tid] = ThreadTime{group, (fields[11].toDouble() + fields[12].toDouble()) / double(tick)};
    }
    return threads;
}

// CPU used per group between two readings; a thread counts from its first reading (0 when it began
// after the first), and a thread that ended before the second is not counted.
std::map<QString, double> groupCpu(const std::map<QString, ThreadTime> &from,
                                   const std::map<QString, ThreadTime> &to)
{
    std::map<QString, double> groups;
    for (const auto &t : to) {
        const auto before = from.find(t.first);
        groups[t.second.group] += t.second.seconds - (before == from.end() ? 0.0 : before->second.seconds);
    }
    return groups;
}

// Runs the event loop until the condition holds or the time is up (2 ms turns).
template <class Condition>
bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void runFor(int ms)
{
    waitFor([] { return false; }, ms);
}

QString day(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QDateTime playedTime(devBase *dev, SessionId session)
{
    char buffer[64] = {};
    if (dev->getPlayedTimeText(session, buffer, int(sizeof buffer)) < 0)
        return QDateTime();
    return QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QByteArray worldJson(int channels, QSize size, int fps)
{
    QByteArray list;
    for (int i = 0; i < channels; ++i) {
        if (i)
            list += ',';
        list += QStringLiteral(
                    R"({"name": "Bench %1", "main": {"width": %2, "height": %3, "fps": %4, "kbps": 4096},
            "sub": {"width": 352, "height": 288, "fps": 15},
            "recordings": [{"daily": true, "daysBack": 2, "spans": [{"begin": "00:00:00", "end": "24:00:00"}]}]})")
                    .arg(i + 1)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(fps)
                    .toUtf8();
    }
    return R"({"connectTimeoutMs": 500, "devices": [{"id": "bench", "type": "nvr", "address": "10.77.0.1",
        "port": 9000, "name": "Bench recorder", "maxPreviews": 256,
        "accounts": [{"user": "admin", "password": "bench-Pw1", "admin": true}], "channels": [)" +
           list + "]}]}";
}

// Plain decoding plus one conversion of every picture to the pane's size, per second of video.
struct Limit {
    double decode = 0;
    double convert = 0;
};

Limit measureLimit(QSize size, int fps, QSize pane, int seconds)
{
    kxmedia::StreamSpec spec;
    spec.label = QStringLiteral("Bench recorder 1");
    spec.width = size.width();
    spec.height = size.height();
    spec.fps = fps;
    auto clip = kxmedia::encodedClip(spec);
    Limit limit;
    if (!clip || clip->frames.empty())
        return limit;
    kxmedia::VideoDecoder decoder(kxmedia::Codec::H264, 1);
    kxplay::PictureScaler scaler;
    QImage target(pane, QImage::Format_RGB32);
    const int frames = seconds * fps;
    double decodeCpu = 0, convertCpu = 0;
    for (int i = 0; i < frames; ++i) {
        const kxmedia::EncodedFrame &f = clip->frames[size_t(i) % clip->frames.size()];
        const double t0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const int got = decoder.decode(f.data.data(), f.data.size(), i);
        const double t1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        decodeCpu += t1 - t0;
        if (got == 1 && decoder.picture()) {
            scaler.convert(decoder.picture(), QRect(), pane, target);
            convertCpu += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t1;
        }
    }
    limit.decode = decodeCpu / seconds;
    limit.convert = convertCpu / seconds;
    return limit;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    kxplay::installPlaySurfaces();
    QCommandLineParser p;
    p.addOptions({{"channels", "channels", "n", "16"},
                  {"seconds", "seconds of video measured", "s", "10"},
                  {"warmup", "seconds played before the measure", "w", "6"},
                  {"size", "picture size", "WxH", "1920x1080"},
                  {"fps", "frame rate", "f", "25"},
                  {"seeks", "seeks timed", "k", "50"}});
    p.process(app);
    const int channels = qBound(1, p.value("channels").toInt(), 16);
    const int seconds = qMax(2, p.value("seconds").toInt());
    const int warmup = qMax(0, p.value("warmup").toInt());
    const QStringList wh = p.value("size").split('x');
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    const int fps = qMax(1, p.value("fps").toInt());
    const int seeks = qMax(1, p.value("seeks").toInt());

    QString error;
    if (!kxsim::WorldControl::instance().loadJson(worldJson(channels, size, fps), &error)) {
        std::fprintf(stderr, "world: %s\n", qPrintable(error));
        return 1;
    }
    DeviceIteminfo item(true);
    item.ID = 1;
    item.Name = item.Address = QStringLiteral("10.77.0.1");
    item.Port = 9000;
    item.User = QStringLiteral("admin");
    item.Password = QStringLiteral("bench-Pw1");
    item.login(true);
    if (!waitFor([&] { return item.loginState == DeviceIteminfo::Success && item.device(); }, 30000)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    devBase *dev = item.device();

    QWidget window;
    auto *grid = new QGridLayout(&window);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    const int side = channels > 9 ? 4 : channels > 4 ? 3 : channels > 1 ? 2 : 1;
    std::vector<Widget_Video *> panes;
    for (int i = 0; i < channels; ++i) {
        auto *w = new Widget_Video(&window);
        w->setAttribute(Qt::WA_NativeWindow);
        grid->addWidget(w, i / side, i % side);
        panes.push_back(w);
    }
    window.resize(1600, 900);
    window.show();
    waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 10000);
    runFor(200);
    const QSize pane = panes.front()->size();

    const QDate today = QDateTime::currentDateTimeUtc().date();
    const QDateTime begin(today.addDays(-1), QTime(0, 0));
    const QDateTime end(today.addDays(-1), QTime(23, 59, 59));
    QList<SessionId> members;
    for (int i = 0; i < channels; ++i) {
        const QJsonObject request{{"channel", i},
                                  {"record type", 4294967295LL},
                                  {"stream type", "main stream"},
                                  {"begin time", day(begin)},
                                  {"end time", day(end)},
                                  {"sync play", true}};
        const QByteArray json = QJsonDocument(request).toJson(QJsonDocument::Compact);
        StreamRequest r;
        r.receiver = &window;
        r.json = json.constData();
        r.window = uintptr_t(panes[size_t(i)]->winId());
        const SessionId s = dev->startPlayback(r);
        if (!s) {
            std::fprintf(stderr, "playback of channel %d failed\n", i + 1);
            return 1;
        }
        panes[size_t(i)]->setRendering(true);
        members << s;
    }
    SyncPlaybackRequest sr;
    sr.receiver = &window;
    const SessionId sync = dev->startSyncPlayback(members, sr);
    if (!sync) {
        std::fprintf(stderr, "synchronised session failed\n");
        return 1;
    }
    // The sessions first encode their recordings (16 loops of large pictures take a while on a busy
    // machine): the warm-up counts from the first picture played.
    if (!waitFor([&] { return playedTime(dev, sync).isValid(); }, 120000)) {
        std::fprintf(stderr, "the synchronised session played nothing\n");
        return 1;
    }
    runFor(warmup * 1000);

    // The measure is bounded by the played video, read from the synchronised session.
    const QDateTime playedFrom = playedTime(dev, sync);
    const auto threadsFrom = threadCpu();
    const double cpuFrom = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    waitFor(
        [&] {
            const QDateTime t = playedTime(dev, sync);
            return t.isValid() && playedFrom.isValid() && playedFrom.secsTo(t) >= seconds;
        },
        seconds * 4000);
    const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom;
    const auto threadsTo = threadCpu();
    const double video = playedFrom.isValid() ? double(playedFrom.secsTo(playedTime(dev, sync))) : 0;
    const double wallSeconds = wall.elapsed() / 1000.0;

    const Limit limit = measureLimit(size, fps, pane, seconds);
    std::printf("Synchronised playback: %d channels of %dx%d at %d fps into panes of %dx%d\n", channels,
                size.width(), size.height(), fps, pane.width(), pane.height());
    std::printf("  video played %.0f s in %.1f s of wall time\n", video, wallSeconds);
    if (video > 0) {
        const double perStream = cpu / video / channels * 100;
        std::printf("  process CPU per second of video and stream: %.1f %% of a core\n", perStream);
        const std::map<QString, double> groups = groupCpu(threadsFrom, threadsTo);
        for (const auto &g : groups)
            std::printf("    %-18s %.1f %%\n", qPrintable(g.first), g.second / video / channels * 100);
        const double players = groups.count("player threads") ? groups.at("player threads") : 0.0;
        std::printf("  limit per stream (decoding %.1f %% + one conversion %.1f %%): %.1f %% of a core\n",
                    limit.decode * 100, limit.convert * 100, (limit.decode + limit.convert) * 100);
        std::printf("  player threads against the limit: %.2f x\n",
                    players / video / channels / qMax(1e-9, limit.decode + limit.convert));
    }

    // Seeks to random seconds of the day; the first picture of the new place is there when the played
    // time has reached the sought second.
    std::vector<double> times;
    QRandomGenerator rng(7);
    for (int i = 0; i < seeks; ++i) {
        const QDateTime target = begin.addSecs(qint64(rng.bounded(600, 86000)));
        const QByteArray text = day(target).toLatin1();
        QElapsedTimer t;
        t.start();
        dev->seekByTime(sync, text.constData());
        const bool shown = waitFor(
            [&] {
                const QDateTime now = playedTime(dev, sync);
                return now.isValid() && now >= target && now.secsTo(target) > -3;
            },
            10000);
        times.push_back(shown ? double(t.nsecsElapsed()) / 1e6 : 10000.0);
    }
    std::sort(times.begin(), times.end());
    std::printf("Seek to first picture over %d seeks: median %.0f ms, worst %.0f ms\n", seeks,
                times[times.size() / 2], times.back());
    dev->stopPlayback(sync);
    item.logout();
    return 0;
}
