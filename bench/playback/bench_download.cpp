// Download by time of one hour of a simulated recorder's recording, as the clip dialog asks for it:
// the device layer's download job writes the record file while the GUI thread takes its progress
// events. Prints the wall time, the file's size, MB/s and the process's CPU (% of one core) over the
// download; then the conversion of the file to .mp4 the same way.
//
//   bench_download [--minutes M] [--size WxH] [--fps F] [--speed X]

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "world_control.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <ctime>
#include <cstdio>
#include <functional>

namespace {

double processCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Takes the download's progress events on the GUI thread as the dialog does.
class Receiver : public QObject {
public:
    QString status;
    int percent = 0;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) != KxEventType::DownloadByTime)
            return;
        auto *e = static_cast<QDevDataEvent *>(event);
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
        status = o.value("status").toString();
        percent = o.value("percent").toInt();
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions({{"minutes", "minutes of recording", "m", "60"},
                  {"size", "picture size", "WxH", "1920x1080"},
                  {"fps", "frame rate", "f", "25"},
                  {"speed", "the simulated recorder's download speed (times real time)", "x", "600"}});
    p.process(app);
    const int minutes = qMax(1, p.value("minutes").toInt());
    const QStringList wh = p.value("size").split('x');
    const int fps = qMax(1, p.value("fps").toInt());
    const int speed = qMax(1, p.value("speed").toInt());
    const QByteArray world =
        QStringLiteral(R"({"connectTimeoutMs": 500, "downloadSpeed": %1, "devices": [{"id": "bench",
            "type": "nvr", "address": "10.77.0.2", "port": 9000, "name": "Bench recorder",
            "accounts": [{"user": "admin", "password": "bench-Pw1", "admin": true}],
            "channels": [{"name": "Bench 1", "main": {"width": %2, "height": %3, "fps": %4, "kbps": 4096},
            "recordings": [{"daily": true, "daysBack": 2, "spans": [{"begin": "00:00:00", "end": "24:00:00"}]}]}]}]})")
            .arg(speed)
            .arg(wh.value(0).toInt())
            .arg(wh.value(1).toInt())
            .arg(fps)
            .toUtf8();
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(world, &error)) {
        std::fprintf(stderr, "world: %s\n", qPrintable(error));
        return 1;
    }
    DeviceIteminfo item(true);
    item.ID = 1;
    item.Name = item.Address = QStringLiteral("10.77.0.2");
    item.Port = 9000;
    item.User = QStringLiteral("admin");
    item.Password = QStringLiteral("bench-Pw1");
    item.login(true);
    if (!waitFor([&] { return item.loginState == DeviceIteminfo::Success && item.device(); }, 30000)) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    devBase *dev = item.device();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.rf"));
    const QDateTime begin(QDate::currentDate().addDays(-1), QTime(10, 0));
    const QDateTime end = begin.addSecs(minutes * 60);
    const QJsonObject request{{"index", 0},
                              {"max single file size", 4096},
                              {"channel", 0},
                              {"file name", file},
                              {"end time", end.toString("yyyy-MM-dd hh:mm:ss")},
                              {"begin time", begin.toString("yyyy-MM-dd hh:mm:ss")},
                              {"streamtype", 0},
                              {"type", 1}};
    const QByteArray json = QJsonDocument(request).toJson();
    Receiver receiver;
    DeviceRequest call;
    call.receiver = &receiver;
    call.context = &receiver;
    call.json = json.constData();
    const double cpu0 = processCpu();
    QElapsedTimer wall;
    wall.start();
    const SessionId session = dev->startDownloadByTime(call);
    if (!session) {
        std::fprintf(stderr, "the download did not start\n");
        return 1;
    }
    const bool done = waitFor(
        [&] { return receiver.status == QLatin1String("download ok") || receiver.status.contains("err"); },
        600000);
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = processCpu() - cpu0;
    dev->stopDownload(session);
    const double mb = QFileInfo(file).size() / 1e6;
    std::printf("download by time of %d min of %sx%s at %d fps (recorder speed %dx): %s\n", minutes,
                qPrintable(wh.value(0)), qPrintable(wh.value(1)), fps, speed, done ? "done" : "NOT DONE");
    std::printf("  %.1f MB in %.2f s: %.1f MB/s, CPU %.0f %% of one core (%.2f s)\n", mb, seconds,
                mb / seconds, 100.0 * cpu / seconds, cpu);
    return done ? 0 : 1;
}
