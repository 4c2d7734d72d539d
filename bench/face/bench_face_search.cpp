// A simulated AI recorder that keeps a day of N face snapshots on two channels: logs in, searches
// the whole day on both channels as the face search page does (the count, the listing of every
// result in chunks, the pictures of the first page), then pages on, jumps to the last page and back
// to the first. Prints the time of each step.
//
//   bench_face_search [--snapshots N]

#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "face/search/face_snapshot_search.h"
#include "world_control.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QByteArray world(int snapshots)
{
    return QStringLiteral(R"({
  "connectTimeoutMs": 200,
  "devices": [
    {"id": "nvr-ai", "type": "nvr", "address": "10.9.5.20", "port": 9000, "name": "Bench AI",
     "accounts": [{"user": "admin", "password": "s3cret-Pw!", "admin": true}],
     "faces": {"groups": [{"id": 1, "name": "Staff"}], "generate": {"group": 1, "count": 50},
               "snapshots": {"perDay": %1}},
     "channels": [{"name": "Door", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}},
                  {"name": "Hall", "face": true, "sub": {"width": 160, "height": 120, "fps": 5}}]}
  ]
})")
        .arg(snapshots)
        .toUtf8();
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Runs a step that ends with a page of pictures; the milliseconds it took, or -1.
qint64 timePage(FaceSnapshotSearch &search, const std::function<bool()> &step)
{
    int pages = 0;
    QObject context;
    QObject::connect(&search, &FaceSnapshotSearch::pageReady, &context, [&pages] { ++pages; });
    QElapsedTimer clock;
    clock.start();
    if (!step())
        return -1;
    if (!waitFor([&] { return pages > 0; }, 120000))
        return -1;
    return clock.elapsed();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"snapshots", "snapshots in the day", "N", "50000"});
    parser.process(app);
    const int snapshots = parser.value("snapshots").toInt();

    QString error;
    if (!kxsim::WorldControl::instance().loadJson(world(snapshots), &error)) {
        std::fprintf(stderr, "world: %s\n", qPrintable(error));
        return 1;
    }
    deviceLoginMode() = 0;
    DeviceIteminfo device(true);
    device.ID = 7;
    device.Name = QStringLiteral("Bench AI");
    device.Address = QStringLiteral("10.9.5.20");
    device.Port = 9000;
    device.User = QStringLiteral("admin");
    device.Password = QStringLiteral("s3cret-Pw!");
    device.login(true);
    if (!waitFor([&] { return device.loggedIn && device.faceParamSession != 0; }, 30000)) {
        std::fprintf(stderr, "the recorder did not log in\n");
        return 1;
    }

    FaceSnapshotSearch search(&device);
    FaceSnapshotSearch::Filter filter;
    filter.start = QDateTime(QDate::currentDate(), QTime(0, 0));
    filter.end = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    filter.channels = {0, 1};
    const qint64 first = timePage(search, [&] { return search.start(filter); });
    std::printf("snapshots in the day: %d, found: %d\n", snapshots, search.total());
    std::printf("search to the first page of 30: %lld ms\n", static_cast<long long>(first));
    // The rest of the list is still coming after the first page: wait for it, as a person reading
    // the first page would.
    waitFor([&] { return !search.isBusy(); }, 120000);
    QElapsedTimer listed;
    listed.start();
    const qint64 next = timePage(search, [&] { return search.requestPage(1); });
    std::printf("next page: %lld ms\n", static_cast<long long>(next));
    const qint64 last = timePage(search, [&] { return search.requestPage(search.pageCount() - 1); });
    std::printf("last page (%d): %lld ms\n", search.pageCount(), static_cast<long long>(last));
    const qint64 again = timePage(search, [&] { return search.requestPage(0); });
    std::printf("first page again (pictures kept): %lld ms\n", static_cast<long long>(again));
    search.setNewestFirst(true);
    const qint64 newest = timePage(search, [&] { return search.requestPage(0); });
    std::printf("newest first, first page: %lld ms\n", static_cast<long long>(newest));
    search.stop();
    device.logout();
    return (first < 0 || next < 0 || last < 0) ? 1 : 0;
}
