// Download by time of one hour of a simulated recorder's recording, as the clip dialog asks for it:
// the day is searched first (a download by time names a found record of the day, as the dialog's
// clip does), then the device layer's download job writes the record file while the GUI thread takes
// its progress events. Prints the wall time, the size of what came down (every part file), MB/s, the
// seconds of video ffprobe counts in it, and the CPU over the download (% of one core), split
// between the simulated recorder with its network layer and the client's own threads.
//
//   bench_download [--minutes M] [--size WxH] [--fps F] [--speed X]

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "playback/playback_support.h"
#include "world_control.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <map>
#include <unistd.h>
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
    // Sleeps in the event loop between events: a loop that polls without waiting would be counted
    // as the client's CPU. The timer wakes it for the time limit.
    QTimer wake;
    wake.start(20);
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// CPU seconds of this process's threads by group: the simulated recorder and its network layer
// (threads named kxnet* or kxsim*; the download thread that writes the file is one of them), and
// the client's own threads (the GUI thread that takes the progress events, and the rest).
std::map<QString, double> groupCpu()
{
    std::map<QString, double> groups;
    const long tick = sysconf(_SC_CLK_TCK);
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
        const bool simulated =
            name.startsWith(QLatin1String("kxnet")) || name.startsWith(QLatin1String("kxsim"));
        const double seconds = (fields[11].toDouble() + fields[12].toDouble()) / double(tick);
        groups[simulated ? QStringLiteral("simulated") : QStringLiteral("client")] += seconds;
    }
    return groups;
}

// Takes the day search's answers and the download's progress events on the GUI thread, as the page
// and the dialog do.
class Receiver : public QObject {
public:
    QList<pbpage::DayAnswer> records;
    bool searchEnded = false;
    QString status;
    int percent = 0;
    int events = 0;

protected:
    void customEvent(QEvent *event) override
    {
        auto *e = static_cast<QDevDataEvent *>(event);
        if (int(event->type()) == KxEventType::RecordSearchByDay) {
            const pbpage::DayAnswer a = pbpage::readDayAnswer(e->data, e->length);
            if (a.kind == pbpage::DayAnswer::EndMarker)
                searchEnded = true;
            else if (a.kind == pbpage::DayAnswer::Record)
                records << a;
            return;
        }
        if (int(event->type()) != KxEventType::DownloadByTime)
            return;
        ++events;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
        status = o.value("status").toString();
        percent = o.value("percent").toInt(percent);
    }
};

// Seconds of video in a file as ffprobe counts its frames; -1 without ffprobe.
double probedSeconds(const QString &path, int fps)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (program.isEmpty())
        return -1;
    QProcess p;
    p.start(program, {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                      "stream=nb_read_frames", "-of", "default=nw=1:nk=1", path});
    if (!p.waitForFinished(300000))
        return -1;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble() / fps;
}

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
    const QDate day = QDate::currentDate().addDays(-1);
    const QDateTime begin(day, QTime(10, 0));
    const QDateTime end = begin.addSecs(minutes * 60);
    Receiver receiver;

    // The day's records: the download names the record the clip begins in.
    const QByteArray search =
        QJsonDocument(QJsonObject{{"channel", 0},
                                  {"record type", qint64(0xFFFFFFFF)},
                                  {"stream type", "main stream"},
                                  {"end time", day.toString("yyyy-MM-dd") + " 23:59:59"},
                                  {"begin time", day.toString("yyyy-MM-dd") + " 00:00:00"}})
            .toJson(QJsonDocument::Compact);
    DeviceRequest find;
    find.receiver = &receiver;
    find.context = &receiver;
    find.json = search.constData();
    if (!dev->searchRecordByDay(find) || !waitFor([&] { return receiver.searchEnded; }, 60000)) {
        std::fprintf(stderr, "the day search failed\n");
        return 1;
    }
    const pbpage::DayAnswer *record = nullptr;
    for (const pbpage::DayAnswer &a : qAsConst(receiver.records)) {
        if (a.begin <= begin && a.end > begin)
            record = &a;
    }
    if (!record) {
        std::fprintf(stderr, "no record of the day holds %s\n", qPrintable(begin.toString()));
        return 1;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.rf"));
    const QJsonObject request{{"index", qint64(record->index)},
                              {"max single file size", 4096},
                              {"channel", 0},
                              {"file name", file},
                              {"end time", end.toString("yyyy-MM-dd hh:mm:ss")},
                              {"begin time", begin.toString("yyyy-MM-dd hh:mm:ss")},
                              {"streamtype", 0},
                              {"type", qint64(record->type)}};
    const QByteArray json = QJsonDocument(request).toJson();
    DeviceRequest call;
    call.receiver = &receiver;
    call.context = &receiver;
    call.json = json.constData();
    const double cpu0 = processCpu();
    const std::map<QString, double> groups0 = groupCpu();
    QElapsedTimer wall;
    wall.start();
    const SessionId session = dev->startDownloadByTime(call);
    if (!session) {
        std::fprintf(stderr, "the download did not start\n");
        return 1;
    }
    // The job reports "download ok" at the end; any other final word is a failure.
    const bool done = waitFor(
        [&] {
            return receiver.status == QLatin1String("download ok") ||
                   (!receiver.status.isEmpty() && receiver.status != QLatin1String("download percent"));
        },
        600000);
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = processCpu() - cpu0;
    const std::map<QString, double> groups1 = groupCpu();
    dev->stopDownload(session);
    const bool ok = done && receiver.status == QLatin1String("download ok");
    // A download larger than the largest file comes down in several parts: all of them count.
    qint64 bytes = 0;
    int parts = 0;
    double video = 0;
    QDirIterator it(dir.path(), QDir::Files);
    while (it.hasNext()) {
        const QString part = it.next();
        bytes += QFileInfo(part).size();
        ++parts;
        const double s = probedSeconds(part, fps);
        video = s < 0 || video < 0 ? -1 : video + s;
    }
    const double mb = bytes / 1e6;
    const auto delta = [&](const char *group) {
        const QString g = QLatin1String(group);
        return (groups1.count(g) ? groups1.at(g) : 0.0) - (groups0.count(g) ? groups0.at(g) : 0.0);
    };
    std::printf("download by time of %d min of %sx%s at %d fps (recorder speed %dx): %s (%s)\n", minutes,
                qPrintable(wh.value(0)), qPrintable(wh.value(1)), fps, speed, ok ? "done" : "FAILED",
                qPrintable(receiver.status));
    std::printf("  %.1f MB in %d file(s) in %.2f s: %.1f MB/s; %d progress events\n", mb, parts, seconds,
                mb / seconds, receiver.events);
    std::printf("  video in the files: %.1f s of %d s asked\n", video, minutes * 60);
    // Threads that ended before the download did are in the process's time only.
    const double ended = cpu - delta("simulated") - delta("client");
    std::printf(
        "  CPU %.0f %% of one core (%.2f s): simulated recorder and network %.0f %%, client %.0f %%, "
        "threads that ended %.0f %%\n",
        100.0 * cpu / seconds, cpu, 100.0 * delta("simulated") / seconds, 100.0 * delta("client") / seconds,
        100.0 * ended / seconds);
    return ok ? 0 : 1;
}
