#include "kx_test.h"

#include "device/kx_dev.h"
#include "device_test_support.h"
#include "world_control.h"
#include "wrapper_test_support.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using devtest::EventSink;

namespace {

constexpr int kThreads = 2;
constexpr int kSessionsPerThread = 25;

const char kStressPreview[] = R"({"channel": 1, "stream type": "sub stream", "auto connect": false})";
const char kStressSearch[] =
    R"({"channel": 0, "begin time": "2024-02-20 0:0:0", "end time": "2024-02-20 23:59:59"})";

// One round of a thread: a device of its own logging in, a live stream and a record search on the
// shared device, all stopped again. The receivers belong to the round's thread, which runs no event
// loop: what was posted while the sessions ran is dropped after the stops, so whatever the thread
// delivers at its end was posted after a stop had returned.
int stressRound(kxDev *shared, EventSink *stream, EventSink *login, const QByteArray &loginJson)
{
    kxDev *own = createDevice(DeviceKind::Own);
    own->login(DeviceRequest{login, nullptr, loginJson.constData()});
    StreamRequest preview;
    preview.receiver = stream;
    preview.json = kStressPreview;
    const SessionId live = shared->startPreview(preview);
    const SessionId search = shared->searchRecordByDay(DeviceRequest{stream, nullptr, kStressSearch});
    QThread::msleep(20);
    // What flowed while the sessions were open.
    QCoreApplication::sendPostedEvents(stream);
    const int flowed = stream->seen.size();
    stream->seen.clear();
    shared->stopPreview(live);
    shared->stopRecordSearch(search);
    QCoreApplication::removePostedEvents(stream);
    destroyDevice(&own);
    QCoreApplication::removePostedEvents(login);
    return flowed;
}

}  // namespace

class TstDevStress : public QObject {
    Q_OBJECT

private slots:
    void init() { wraptest::loadWorld(); }

    // 50 sessions opened and closed from two threads while statuses flow: nothing reaches a
    // receiver after its session was stopped or its device destroyed.
    void sessionsFromTwoThreads()
    {
        EventSink sharedLogin;
        kxDev *shared = createDevice(DeviceKind::Own);
        const QByteArray nvr = wraptest::loginJson("10.9.0.20", "admin", "s3cret-Pw!");
        shared->login(DeviceRequest{&sharedLogin, nullptr, nvr.constData()});
        QVERIFY(sharedLogin.waitStatus(1000, "success"));

        const QByteArray cam = wraptest::loginJson("10.9.0.10", "admin", "s3cret-Pw!");
        std::atomic<int> finished{0};
        std::atomic<int> late{0};
        std::atomic<int> flowed{0};
        std::vector<QThread *> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.push_back(QThread::create([&] {
                std::vector<std::unique_ptr<EventSink>> sinks;
                for (int i = 0; i < kSessionsPerThread; ++i) {
                    sinks.push_back(std::make_unique<EventSink>());
                    sinks.push_back(std::make_unique<EventSink>());
                    flowed += stressRound(shared, sinks[sinks.size() - 2].get(), sinks.back().get(), cam);
                }
                QThread::msleep(100);
                QCoreApplication::sendPostedEvents();
                for (const auto &sink : sinks)
                    late += sink->seen.size();
                ++finished;
            }));
            threads.back()->start();
        }
        // Statuses of the shared device keep flowing to the GUI thread meanwhile.
        QVERIFY(QTest::qWaitFor([&] { return finished.load() == kThreads; }, 60000));
        for (QThread *thread : threads) {
            thread->wait();
            delete thread;
        }
        QCOMPARE(late.load(), 0);
        QVERIFY(flowed.load() >= kThreads * kSessionsPerThread);
        // The shared device's statuses flowed to the GUI thread all the while.
        QVERIFY(sharedLogin.seen.size() >= 1);
        destroyDevice(&shared);
    }
};

KX_TEST(TstDevStress)
#include "tst_dev_stress.moc"
