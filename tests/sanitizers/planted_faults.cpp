// The faults the sanitizer gate must see, one per argument; scripts/sanitize.sh runs this before
// the suites and fails unless every planted fault is reported and the clean runs are not:
//   sanitizer_planted clean-address | leak | overflow | undefined | glib-leak | gst-leak
//   sanitizer_planted clean-thread | race | queued-copy-race | posted-event-race | queued-lambda-race
// The clean runs do what the suites do with the same libraries (GLib and GStreamer set up and
// torn down, statements through the SQL worker's queued calls) and must stay silent.
#include "database/data_base_wrap.h"
#include "device/events/kx_receivers.h"
#include "device/events/thread_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>

// GLib names a member "signals"; Qt's keyword macro must not rewrite it.
#undef signals
#include <glib.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#define signals Q_SIGNALS

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Written by two threads without a lock in the racing faults.
int g_shared = 0;
// Keeps a leaked pointer out of the compiler's sight until it is dropped.
void *volatile g_kept = nullptr;

void dropKept()
{
    g_kept = nullptr;
}

// Brings GLib and GStreamer up and down as the simulated RTSP server does; with leak a GStreamer
// object of the RTSP server library is never released.
int gstreamer(bool leak)
{
    gst_init(nullptr, nullptr);
    GstRTSPServer *server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, "127.0.0.1");
    GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory, "( videotestsrc num-buffers=1 ! fakesink )");
    GstRTSPMountPoints *mounts = gst_rtsp_server_get_mount_points(server);
    gst_rtsp_mount_points_add_factory(mounts, "/ch0/main", factory);
    g_object_unref(mounts);
    g_object_unref(server);
    if (leak) {
        g_kept = gst_rtsp_media_factory_new();
        dropKept();
    }
    gst_deinit();
    return 0;
}

// A value passed through a queued signal whose copy constructor touches shared state unguarded.
struct PlantedValue {
    PlantedValue() = default;
    PlantedValue(const PlantedValue &other) : value(other.value) { ++g_shared; }
    PlantedValue &operator=(const PlantedValue &) = default;
    int value = 0;
};

class Sender : public QObject {
    Q_OBJECT
signals:
    void sent(const PlantedValue &value);
};

// An event whose destructor touches shared state unguarded.
class PlantedEvent : public QEvent {
public:
    PlantedEvent() : QEvent(QEvent::User) {}
    ~PlantedEvent() override { ++g_shared; }
};

// A value captured by a queued lambda: Qt frees the call's event, and with it the lambda and this
// value, in the receiving thread after the call; its destructor touches shared state unguarded.
struct PlantedCapture {
    PlantedCapture() = default;
    PlantedCapture(const PlantedCapture &) = default;
    PlantedCapture(PlantedCapture &&other) noexcept : live(other.live) { other.live = false; }
    ~PlantedCapture()
    {
        if (live)
            ++g_shared;
    }
    bool live = true;
};

// Statements through the SQL worker's queued calls, as every suite with a database does.
void sqlWorker()
{
    QTemporaryDir dir;
    DataBaseWrap wrap(dir.filePath(QStringLiteral("planted.db")), 3600 * 1000);
    int answered = 0;
    wrap.postStatements(QVector<SqlStatement>{SqlStatement("CREATE TABLE t(a INTEGER, b TEXT)")});
    wrap.runBatchNow();
    for (int i = 0; i < 20; ++i) {
        wrap.postSql(SqlStatement("INSERT INTO t VALUES(?, ?)", {i, QStringLiteral("row %1").arg(i)}),
                     [&answered](QSqlQuery *, bool ok) { answered += ok ? 1 : 0; });
        wrap.postStatements(QVector<QString>{QStringLiteral("UPDATE t SET a = a + 1")});
        wrap.postCallback([](QSqlQuery *, bool) {});
    }
    wrap.sendSql(SqlStatement("SELECT COUNT(*) FROM t"), [](QSqlQuery *, bool) {});
    wrap.runBatchNow();
    wrap.quitThread();
    std::printf("sql worker answered %d\n", answered);
}

}  // namespace

Q_DECLARE_METATYPE(PlantedValue)

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (kind == "clean-address")
        return gstreamer(false);
    if (kind == "gst-leak")
        return gstreamer(true);
    if (kind == "glib-leak") {
        g_kept = g_malloc(96);
        dropKept();
        return 0;
    }
    if (kind == "leak") {
        g_kept = new char[96];
        dropKept();
        return 0;
    }
    if (kind == "overflow") {
        volatile int at = 16;
        char *buffer = new char[16];
        buffer[at] = 1;
        delete[] buffer;
        return 0;
    }
    if (kind == "undefined") {
        volatile int big = 0x7fffffff;
        volatile int one = 1;
        const int sum = big + one;
        std::printf("%d\n", sum);
        return 0;
    }
    if (kind == "clean-thread") {
        sqlWorker();
        return 0;
    }
    if (kind == "race") {
        std::thread other([] { ++g_shared; });
        ++g_shared;
        other.join();
        return 0;
    }
    if (kind == "queued-copy-race") {
        // The copy Qt makes for the queued call runs on the sending thread while this one writes.
        qRegisterMetaType<PlantedValue>();
        QObject receiver;
        bool received = false;
        QThread thread;
        Sender sender;
        sender.moveToThread(&thread);
        QObject::connect(
            &sender, &Sender::sent, &receiver, [&](const PlantedValue &) { received = true; },
            Qt::QueuedConnection);
        QObject::connect(&thread, &QThread::started, &sender,
                         [&sender] { emit sender.sent(PlantedValue()); });
        thread.start();
        ++g_shared;
        for (int i = 0; i < 500 && !received; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        thread.quit();
        thread.wait();
        return received ? 0 : 3;
    }
    if (kind == "queued-lambda-race") {
        // The lambda is queued to this thread from another one, which then writes on; the captured
        // value is destroyed here, inside Qt's destruction of the call's event. The hand-over is
        // marked as our code marks its queued calls, so only the destructor's write races.
        QObject receiver;
        std::atomic<bool> ran{false};
        std::thread other([&receiver, &ran] {
            kxthreadcheck::handOverRelease(&receiver);
            QMetaObject::invokeMethod(
                &receiver, [capture = PlantedCapture(), &ran] { ran = capture.live; }, Qt::QueuedConnection);
            ++g_shared;
        });
        for (int i = 0; i < 500 && !ran; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        other.join();
        return ran ? 0 : 3;
    }
    if (kind == "posted-event-race") {
        // The event is freed on the receiving thread after its delivery while this one writes.
        QThread thread;
        QObject target;
        target.moveToThread(&thread);
        thread.start();
        QCoreApplication::postEvent(&target, new PlantedEvent);
        ++g_shared;
        QThread::msleep(200);
        thread.quit();
        thread.wait();
        return 0;
    }
    std::fprintf(stderr, "usage: %s <fault>\n", argv[0]);
    return 2;
}

#include "planted_faults.moc"
