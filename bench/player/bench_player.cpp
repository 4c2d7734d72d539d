// Player cost per stream: N live streams (main and sub) played through KXPlay into panes of a
// window grid, against plain libavcodec decoding of the same streams in the same run.
//
//   bench_player [--main N] [--sub M] [--seconds S] [--main-size WxH] [--sub-size WxH]
//                [--labels K] [--no-window]
//
// CPU is process CPU time (all threads) per second of video and per stream, in % of one core;
// memory is the growth of the resident set per stream while the players run.

#include "encoded_stream.h"
#include "kx_frame.h"
#include "kxplay.h"
#include "video_decoder.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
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
    bool main = false;
    KXPlayHandle player = nullptr;
    QWidget *pane = nullptr;
    std::atomic<int> shown{0};
};

void onDecoded(const KXPlayDecodedFrame *, void *ctx)
{
    ++static_cast<Stream *>(ctx)->shown;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"main", "main streams", "n", "16"});
    parser.addOption({"sub", "sub streams", "n", "64"});
    parser.addOption({"seconds", "seconds of video per phase", "s", "10"});
    parser.addOption({"main-size", "main stream size", "WxH", "1920x1080"});
    parser.addOption({"sub-size", "sub stream size", "WxH", "640x360"});
    parser.addOption({"labels", "distinct pictures per stream kind (streams share encoded clips)", "k", "4"});
    parser.addOption({"no-window", "play without windows (decode only)"});
    parser.process(app);
    const int mains = std::max(0, parser.value("main").toInt());
    const int subs = std::max(0, parser.value("sub").toInt());
    const int seconds = std::max(1, parser.value("seconds").toInt());
    const int labels = std::max(1, parser.value("labels").toInt());
    const QSize mainSize = parseSize(parser.value("main-size"), QSize(1920, 1080));
    const QSize subSize = parseSize(parser.value("sub-size"), QSize(640, 360));
    const bool windows = !parser.isSet("no-window");
    const int fps = 25;
    if (mains + subs == 0)
        return 1;

    KXPlayInitPlayLib(4, 0, 0);
    std::printf("encoding %d main and %d sub clips...\n", std::min(labels, mains), std::min(labels, subs));
    std::fflush(stdout);
    std::vector<std::unique_ptr<Stream>> streams;
    for (int i = 0; i < mains + subs; ++i) {
        const bool isMain = i < mains;
        kxmedia::StreamSpec spec;
        spec.label =
            QStringLiteral("%1 %2").arg(isMain ? "MAIN" : "SUB").arg((isMain ? i : i - mains) % labels);
        spec.width = (isMain ? mainSize : subSize).width();
        spec.height = (isMain ? mainSize : subSize).height();
        spec.fps = fps;
        spec.loopSeconds = 4;
        auto s = std::make_unique<Stream>();
        s->clip = kxmedia::encodedClip(spec);
        s->main = isMain;
        if (!s->clip) {
            std::fprintf(stderr, "no encoder for %dx%d\n", spec.width, spec.height);
            return 1;
        }
        streams.push_back(std::move(s));
    }
    const size_t framesPerStream = size_t(seconds * fps);

    // Phase 1: plain libavcodec decoding of the same frames, one stream after the other.
    double baseMain = 0, baseSub = 0;
    for (auto &s : streams) {
        const int threads = s->main && mainSize.width() * mainSize.height() >= 1920 * 1080 ? 4 : 1;
        kxmedia::VideoDecoder decoder(s->clip->spec.codec, threads);
        const double c0 = processCpuSeconds();
        for (size_t i = 0; i < framesPerStream; ++i) {
            const auto &f = s->clip->frames[i % s->clip->frames.size()];
            decoder.decode(f.data.data(), f.data.size(), int64_t(i));
        }
        (s->main ? baseMain : baseSub) += processCpuSeconds() - c0;
    }

    // Phase 2: the players, fed in real time from one thread, drawing into a grid of panes.
    std::unique_ptr<QWidget> mainWindow, subWindow;
    auto makeGrid = [&](bool forMain, int count) -> std::unique_ptr<QWidget> {
        if (!windows || count == 0)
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
    };
    mainWindow = makeGrid(true, mains);
    subWindow = makeGrid(false, subs);
    {
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
    }

    const double rss0 = residentMiB();
    for (auto &s : streams) {
        s->player = KXPlayCreatePlayInstance(KXPLAY_KIND_LIVE);
        if (s->pane)
            KXPlaySetPlayWnd(s->player, s->pane->winId());
        KXPlaySetCushionRange(s->player, 1, 200);
        KXPlayRegisterManyCallbacks(s->player, s.get(), &onDecoded, nullptr, nullptr);
        KXPlayStartPlay(s->player);
    }
    std::atomic<bool> feeding{true};
    std::atomic<int> refused{0};
    const int64_t startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
    std::thread feeder([&] {
        auto next = std::chrono::steady_clock::now();
        for (size_t i = 0; i < framesPerStream && feeding; ++i) {
            for (auto &s : streams) {
                const auto frame = kxmedia::packFrame(*s->clip, i % s->clip->frames.size(),
                                                      startMs + int64_t(i) * 1000 / fps, uint32_t(i));
                if (KXPlayInputNetFrame(s->player, frame.data(), int(frame.size())) != KXPLAY_OK)
                    ++refused;
            }
            next += std::chrono::microseconds(1000000 / fps);
            std::this_thread::sleep_until(next);
        }
    });
    const double c0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    double rssPeak = rss0;
    // The GUI thread only runs its event loop (the panes' painting); it does not poll.
    QEventLoop loop;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &loop, [&] { rssPeak = std::max(rssPeak, residentMiB()); });
    sampler.start(250);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    feeder.join();
    const double playerCpu = processCpuSeconds() - c0;
    const double elapsed = double(wall.elapsed()) / 1000.0;
    int shown = 0;
    for (auto &s : streams) {
        shown += s->shown;
        KXPlayDestroyPlayInstance(s->player);
    }
    KXPlayDeinitPlayLib();

    const int n = mains + subs;
    const double videoSeconds = double(seconds);
    std::printf("\nstreams: %d main %dx%d, %d sub %dx%d, %d fps, %d s, windows %s\n", mains, mainSize.width(),
                mainSize.height(), subs, subSize.width(), subSize.height(), fps, seconds,
                windows ? "yes" : "no");
    if (mains)
        std::printf("plain decoding, main stream: %6.2f %% of a core\n",
                    100.0 * baseMain / (videoSeconds * mains));
    if (subs)
        std::printf("plain decoding, sub stream:  %6.2f %% of a core\n",
                    100.0 * baseSub / (videoSeconds * subs));
    const double basePerStream = 100.0 * (baseMain + baseSub) / (videoSeconds * n);
    const double playerPerStream = 100.0 * playerCpu / (elapsed * n);
    std::printf("plain decoding, all streams: %6.2f %% of a core per stream\n", basePerStream);
    std::printf("player (decode+convert+draw): %6.2f %% of a core per stream (%.2fx plain decoding)\n",
                playerPerStream, basePerStream > 0 ? playerPerStream / basePerStream : 0.0);
    std::printf("pictures shown: %d of %zu fed, refused %d\n", shown, framesPerStream * size_t(n),
                refused.load());
    std::printf("memory: %.1f MiB before players, peak %.1f MiB, %.2f MiB per stream\n", rss0, rssPeak,
                (rssPeak - rss0) / n);
    return 0;
}
