// Local recording of many channels at once: a simulated recorder with N channels of 1080p main
// streams is logged in, every channel records by an all-week plan through the recording engine (its own
// job thread, checks every 10 s), and after a warm-up the run is measured: the process's CPU time per
// channel, the bytes written per second against the streams' own rate, frames lost (gaps in each
// stream's running numbers inside the files), and the writes to the record-file index per minute.
//
//   bench_local_record [--channels N] [--seconds N] [--switch-minutes N]

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "database/data_base_wrap.h"
#include "database/kx_user.h"
#include "device/device_iteminfo.h"
#include "localrecord/kx_disk_work_thread_wrap.h"
#include "localrecord/kx_local_record_strategy.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "localrecord/recording/local_rec_models.h"
#include "media/record_file.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "world_control.h"
#include "kxnet.h"
#include "kxplay.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// The path is taken from the executable's own folder, two levels up and into stage, so it does not
// depend on the working directory. applicationDirPath() needs the application object, which is why
// main calls this after building it.
QString shippedDatabase()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../stage/default.db");
}

// User and system time of all the process's threads since it started, in seconds: 2 s 500000 us of
// user time and 1 s 250000 us of system time give 3.75. One value says little; main takes the
// difference of two calls.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One recorder with the given number of identical channels. The address, port, user and password
// must match those main sets on the DeviceIteminfo, or the login finds no such recorder or
// account.
QByteArray worldJson(int channels)
{
    QByteArrayList list;
    for (int i = 0; i < channels; ++i)
        list
            << R"({"name": "Cam", "main": {"width": 1920, "height": 1080, "fps": 25, "codec": "h264", "kbps": 4096},
                   "sub": {"width": 352, "height": 288, "fps": 15, "codec": "h264", "kbps": 256}})";
    return QByteArray(R"({"devices": [{"id": "nvr", "type": "nvr", "address": "10.7.0.1", "port": 9000,
        "name": "Bench NVR", "maxPreviews": 256,
        "accounts": [{"user": "admin", "password": "bench-Pw1", "admin": true}], "channels": [)") +
           list.join(',') + "]}]}";
}

// Grants rights by answering true for whatever channel is asked about, filling in the same device
// kind and control bit each time, while channels() lists nothing.
class AllowAll : public RightsChannelSource {
public:
    QList<RightsChannel> channels() const override { return {}; }
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = DeviceKind::Own;
        device->controlBit41 = true;
        return true;
    }
};

// Gives the same device for any id. The pointer must be set before the hooks are installed, since
// devices() would otherwise hand out a list holding a null.
class OneDevice : public TreeHooks {
public:
    DeviceIteminfo *findDevice(qint64) const override { return device; }
    QList<DeviceIteminfo *> devices() const override { return {device}; }
    DeviceIteminfo *device = nullptr;
};

// Holds the figures of one file and, in main, the sum over all files. In the sum, seconds adds up
// the files' spans, so it grows with the number of channels as well as with the length of the run.
struct FileFigures {
    qint64 bytes = 0;
    qint64 frames = 0;
    qint64 gaps = 0;
    double seconds = 0;
};

// Frames of every file of a channel; a gap is a jump of the stream's running number inside a file.
FileFigures readFile(const QString &path)
{
    FileFigures out;
    QFile file(path);
    // A file that cannot be opened or scanned gives all zeros; main still counts it as a file.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    kxmedia::RecordFileIndex index;
    if (!index.scan(file))
        return out;
    out.bytes = file.size();
    // Counts every indexed frame, audio included, while the gap check below leaves audio out.
    out.frames = qint64(index.frames.size());
    out.seconds = double(index.endUs - index.beginUs) / 1e6;
    qint64 last = -1;
    for (const kxmedia::RecordFrameRef &ref : index.frames) {
        file.seek(qint64(ref.offset));
        kxmedia::KxFrameHeader h{};
        // A short read ends the check of this file; the size, frame count and span are already set
        // and are kept.
        if (file.read(reinterpret_cast<char *>(&h), sizeof h) != qint64(sizeof h))
            break;
        if (h.kind == kxmedia::FrameKind::Audio)
            continue;
        // The first frame has nothing to compare with (last is -1), so a file may begin at any
        // number. With 10, 11, 14 the last step adds 14 - 11 - 1 = 2 missing frames.
        if (last >= 0 && qint64(h.sequence) != last + 1)
            out.gaps += qint64(h.sequence) - last - 1;
        last = qint64(h.sequence);
    }
    return out;
}

// Sums the sizes of all files below root at this moment; main subtracts two such sums to get the
// bytes that arrived between them.
qint64 folderBytes(const QString &root)
{
    qint64 bytes = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

// Derives the number of writes from the rows present instead of watching the engine: three rows of
// which two have an end time count as 3 + 2 = 5. A database that does not open counts as 0.
int indexWrites(const QString &database)
{
    int writes = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery tables(db);
            tables.exec(
                QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'TLocalRecordFileInfo_%'"));
            while (tables.next()) {
                QSqlQuery q(db);
                // One insert per file, one update per completed file.
                q.exec(QStringLiteral("SELECT COUNT(*) + SUM(EndTime <> '') FROM %1")
                           .arg(tables.value(0).toString()));
                // In an empty table SUM gives NULL, which makes the whole expression NULL; toInt()
                // turns that into 0.
                if (q.next())
                    writes += q.value(0).toInt();
            }
        }
    }
    // The connection may be removed once no QSqlDatabase or QSqlQuery uses it, hence the inner
    // block above. Removing it lets the next call add the same name again.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return writes;
}

// Keeps the main thread's event loop turning while time passes, so timers and queued signals still
// get through; a plain sleep would hold them back. It can overrun ms by the last round of events.
void wait(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when built. A platform
    // already set by the caller is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"channels", "channels recording", "N", "32"});
    parser.addOption({"seconds", "measured seconds", "N", "60"});
    parser.addOption({"switch-minutes", "minutes of one file", "N", "1"});
    parser.process(app);
    const int channels = parser.value("channels").toInt();
    const int seconds = parser.value("seconds").toInt();

    QTemporaryDir dir;
    const QString database = dir.filePath("bench.db");
    if (!QFile::copy(shippedDatabase(), database)) {
        std::fprintf(stderr, "no database at %s\n", qPrintable(shippedDatabase()));
        return 1;
    }
    // QFile::copy carries the source's permissions over, so a read-only source would leave a copy
    // the run cannot write to.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    auto sql = std::make_unique<DataBaseWrap>(database, 1000);
    DataBaseWrap::setInstance(sql.get());
    QString error;
    if (!kxsim::WorldControl::instance().loadJson(worldJson(channels), &error)) {
        std::fprintf(stderr, "world: %s\n", qPrintable(error));
        return 1;
    }
    KXNetInit();
    KXPlayInitPlayLib(4, 0, 0);
    // Static because install() is given a bare pointer, and this way the object outlives main's
    // locals.
    static AllowAll rights;
    RightsChannelSource::install(&rights);
    auto *admin = new KXUser;
    admin->Type = 0;
    admin->Name = "admin";
    KXCurUserRight::setCurrentUser(admin);

    auto device = std::make_unique<DeviceIteminfo>(true);
    device->ID = 1;
    device->Name = "Bench NVR";
    device->Address = "10.7.0.1";
    device->Port = 9000;
    device->User = "admin";
    device->Password = "bench-Pw1";
    OneDevice hooks;
    hooks.device = device.get();
    TreeHooks::install(&hooks);
    device->login(true);
    QElapsedTimer login;
    login.start();
    // The order of the tests matters: the last channel's state is asked for after the list is
    // known to be long enough to hold it.
    while (login.elapsed() < 30000 &&
           (device->loginState != DeviceIteminfo::Success || device->channels.size() < channels ||
            device->channelConnectState(channels - 1) != 2))
        wait(50);
    if (device->loginState != DeviceIteminfo::Success) {
        std::fprintf(stderr, "the recorder did not log in\n");
        return 1;
    }

    localrecordscheduleModelMng strategies;
    Model_ServiceLocator::registerService(&strategies);
    KXLocalRecordStrategy *strategy = strategies.addStrategy(QStringLiteral("Plan-1"));
    // Sets every slot of the plan, so no part of the week is left out of recording.
    strategy->plan.fill(char(1));
    strategy->LocalRecordStreamType = 0;
    strategy->switchFileTime = parser.value("switch-minutes").toInt();

    // Owns the channel items, whose bare pointers go to the record operator. Each is allocated on
    // its own, so its address stays the same when the vector grows.
    std::vector<std::unique_ptr<kxChannelData>> items;
    for (int i = 0; i < channels; ++i) {
        auto item = std::make_unique<kxChannelData>();
        item->m_nId = quint64(1000 + i);
        // Ties the item to the device by its ID of 1, as m_nRecordPlanId ties it to the plan.
        // Channel numbers start at 0, so "Cam 1" is channel 0.
        item->m_nDevId = 1;
        item->m_nChNo = i;
        item->m_nRecordPlanId = int(strategy->ID);
        item->m_nRecordCheck = Qt::Checked;
        item->setName(QStringLiteral("Cam %1").arg(i + 1));
        KXLocalRecordOperator::instance()->addRecordChannel(item.get(), KXLocalRecordOperator::Added);
        items.push_back(std::move(item));
    }
    const QString folder = dir.filePath("disk/localRecordFile");
    LocalRecOperatModel::instance()->startCheckedChannels(folder);
    // The copied database may already hold rows; this baseline takes them out of the figures.
    const int writesBefore = indexWrites(database);
    KXLocalRecordOperator::instance()->start();
    // The first check opens every stream at once; a few seconds to settle.
    wait(5000);
    const qint64 bytesStart = folderBytes(folder);
    const double cpuStart = cpuSeconds();
    const int writesStart = indexWrites(database);
    QElapsedTimer measured;
    measured.start();
    wait(seconds * 1000);
    // Rates are divided by the time really spent, since wait() may run longer than asked.
    const double elapsed = double(measured.elapsed()) / 1000.0;
    // Read before the folder walk and the index query below, so their cost stays out of the CPU
    // figure.
    const double cpu = cpuSeconds() - cpuStart;
    const qint64 bytes = folderBytes(folder) - bytesStart;
    const int writesEnd = indexWrites(database);
    KXLocalRecordOperator::instance()->postStopJob(false);
    QElapsedTimer stop;
    stop.start();
    // Goes on turning the event loop until the operator reports no open files, or 20 s have
    // passed, so that the files are scanned after they are closed.
    while (stop.elapsed() < 20000 && !KXLocalRecordOperator::instance()->openFiles().isEmpty())
        wait(50);
    wait(1500);

    // These totals cover the files of the whole run, warm-up included, unlike the byte and CPU
    // figures, which cover the measured stretch.
    FileFigures all;
    QDirIterator it(folder, {QStringLiteral("*.rf")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const FileFigures f = readFile(it.next());
        all.bytes += f.bytes;
        all.frames += f.frames;
        all.gaps += f.gaps;
        all.seconds += f.seconds;
        ++files;
    }
    // Already a rate per channel, as the spans of parallel files add up: two channels of 30 MB
    // over 60 s each give 60 MB / 120 s = 0.5 MB/s.
    const double streamRate = all.seconds > 0 ? double(all.bytes) / all.seconds : 0;
    std::printf("channels: %d (1920x1080 25 fps, 4096 kbps main streams), measured %.1f s\n", channels,
                elapsed);
    // 30 s of CPU time over 60 s is 50 % of one core, or 1.56 % for each of 32 channels. The total
    // can pass 100 % when several threads work at once.
    std::printf("CPU: %.1f %% of one core in all, %.2f %% per channel\n", 100.0 * cpu / elapsed,
                100.0 * cpu / elapsed / channels);
    std::printf(
        "written: %.0f KiB/s in all, %.1f KiB/s per channel; the streams' own rate (bytes of the "
        "files over their spans): %.1f KiB/s per channel\n",
        double(bytes) / elapsed / 1024.0, double(bytes) / elapsed / 1024.0 / channels, streamRate / 1024.0);
    std::printf("files: %d, frames: %lld, frames missing inside files: %lld\n", files, all.frames, all.gaps);
    std::printf("index writes: %d during the run (%d before it), %.1f per minute at %d-minute files\n",
                writesEnd - writesBefore, writesStart - writesBefore,
                double(writesEnd - writesStart) * 60.0 / elapsed, strategy->switchFileTime);
    emit KXLocalRecordOperator::instance()->jobThread()->stopWorkSig();
    device->logout();
    // The shared pointer is cleared before the database thread is told to quit and before sql is
    // destroyed at the end of main.
    DataBaseWrap::setInstance(nullptr);
    sql->quitThread();
    return 0;
}
