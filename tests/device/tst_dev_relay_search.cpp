/*
 * Tests requests that run on a relay thread and come back as posted events, and the LAN device
 * search, against a simulated world. Before each test a device is logged in, and its session
 * carries the requests; an EventSink gathers the answers while a wait call runs the event loop.
 * The withdrawal tests first park the relay thread, queue requests behind it, withdraw them, then
 * let it go. To show that something did not happen, they send one more request to a fresh receiver
 * and wait for its answer, which relies on the relay working in order.
 */
#include "kx_test.h"

#include "device/dev_search.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "device_test_support.h"
#include "world_control.h"
#include "wrapper_log_capture.h"
#include "wrapper_test_support.h"

#include <condition_variable>
#include <memory>
#include <mutex>

using devtest::EventSink;

namespace {

const char kUsersRequest[] = R"({"message": 505, "type": 1000})";

int journalCount(const QString &kind)
{
    return kxsim::WorldControl::instance().journal(kind).size();
}

// Collects the debug lines of every thread while it exists.
class DebugCapture {
public:
    // Qt's message handler is a plain function with no user pointer, so the lock and the lines are
    // static. While installed it replaces the previous handler, which gets no messages until the
    // destructor puts it back.
    DebugCapture() { m_previous = qInstallMessageHandler(&DebugCapture::handler); }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    static QString text()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines().join('\n');
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines() << message;
    }
    QtMessageHandler m_previous = nullptr;
};

// A one-way signal between two threads, over standard locks the thread checker sees.
class Flag {
public:
    void raise()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers a spurious wake-up and a raise() that came before the wait: the
        // flag stays raised, so a late waiter returns at once.
        m_changed.wait(lock, [this] { return m_raised; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_raised = false;
};

// Holds the relay thread until released, so that requests queue up behind it. The relay is
// inside the blocker once the constructor returns.
class RelayBlocker {
public:
    RelayBlocker()
    {
        // The task holds its own references to both flags. After release() the blocker may be
        // destroyed while the relay thread is still returning from gate->wait(), so the flags must
        // outlive it.
        std::shared_ptr<Flag> gate = m_gate;
        std::shared_ptr<Flag> started = m_started;
        kxDevWrap::instance()->runOnRelay([gate, started] {
            started->raise();
            gate->wait();
        });
        m_started->wait();
    }
    // A failed QVERIFY returns from the test early; releasing here keeps that from leaving the
    // relay thread blocked for the tests that follow.
    ~RelayBlocker() { release(); }
    void release()
    {
        if (!m_released) {
            m_released = true;
            m_gate->raise();
        }
    }

private:
    std::shared_ptr<Flag> m_gate = std::make_shared<Flag>();
    std::shared_ptr<Flag> m_started = std::make_shared<Flag>();
    bool m_released = false;
};

}  // namespace

class TstDevRelaySearch : public QObject {
    Q_OBJECT
    kxDev *m_device = nullptr;
    EventSink m_loginSink;

private slots:
    void init()
    {
        wraptest::loadWorld();
        // The sink lives across tests, so an old "success" would satisfy the wait below before the
        // new login is done.
        m_loginSink.seen.clear();
        m_device = createDevice(DeviceKind::Own);
        const QByteArray login = wraptest::loginJson("10.9.0.20", "admin", "s3cret-Pw!");
        m_device->login(DeviceRequest{&m_loginSink, nullptr, login.constData()});
        QVERIFY(m_loginSink.waitStatus(1000, "success"));
    }
    void cleanup() { destroyDevice(&m_device); }

    // The answer of a get comes back as 1027 with the message code and the call's own result, and
    // the answer (which holds the device's user records) is never written to the log whole.
    void parameterGetComesBackWithItsCode()
    {
        std::vector<char> direct(0x400000, 0);
        // The same query made directly gives the expected result and text to compare the relayed
        // answer with.
        const int directResult = vendorParamRequest(int(DeviceKind::Own), m_device->sdkSession(),
                                                    kUsersRequest, direct.data(), 0x400000);
        EventSink sink;
        DebugCapture log;
        m_device->queryParamAsync(kUsersRequest, 505, &sink);
        QVERIFY(sink.waitCount(1027, 1));
        const devtest::SeenEvent answer = sink.ofType(1027).first();
        QCOMPARE(answer.value, 505);
        QCOMPARE(answer.result, directResult);
        // This constructor copies up to the first zero byte, so the zero-filled 4 MiB buffer
        // shrinks to the answer's text.
        QCOMPARE(answer.payload, QByteArray(direct.data()));
        QVERIFY(!answer.context);
        QVERIFY(log.text().contains(QString("length: %1").arg(answer.payload.size())));
        // Every string contains the empty string, so the check would fail on an empty answer.
        if (!answer.payload.isEmpty())
            QVERIFY(!log.text().contains(QString::fromUtf8(answer.payload)));
    }

    void setAndSimpleCommandsAnswer()
    {
        EventSink sink;
        kxDevWrap *relay = kxDevWrap::instance();
        m_device->setParamAsync(kUsersRequest, "[]", 505, &sink);
        relay->sendSimpleMsg(int(DeviceKind::Own), m_device->sdkSession(), 0, 610, &sink);
        const char data[] = "payload";
        // sizeof counts the closing zero, so 8 bytes are sent, while the payload compared below
        // has 7 characters.
        relay->sendSetSimpleMsg(int(DeviceKind::Own), m_device->sdkSession(), 890, 611, data, sizeof data,
                                &sink);
        QVERIFY(sink.waitCount(1029, 2));
        QVERIFY(sink.waitCount(1028, 1));
        QCOMPARE(sink.ofType(1028).first().value, 505);
        QVERIFY(!sink.ofType(1028).first().hasData);
        QCOMPARE(sink.ofType(1029).at(0).value, 610);
        QVERIFY(!sink.ofType(1029).at(0).hasData);
        QCOMPARE(sink.ofType(1029).at(1).value, 611);
        QCOMPARE(sink.ofType(1029).at(1).payload, QByteArray("payload"));
    }

    // A receiver that withdraws before its answer gets none; the request still ends.
    void withdrawnReceiverGetsNothing()
    {
        kxDevWrap *relay = kxDevWrap::instance();
        EventSink sink;
        // On the heap, so that it can be destroyed while its request is still queued; the other
        // sink stays alive and withdraws by removeReceiver().
        auto *gone = new EventSink;
        {
            RelayBlocker blocker;
            relay->sendMsg(int(DeviceKind::Own), m_device->sdkSession(), 505, kUsersRequest, &sink);
            relay->sendMsg(int(DeviceKind::Own), m_device->sdkSession(), 505, kUsersRequest, gone);
            relay->sendSimpleMsg(int(DeviceKind::Own), m_device->sdkSession(), 0, 610, &sink);
            relay->removeReceiver(&sink);
            delete gone;
            // The blocker still holds the relay, so this session's requests are queued at most,
            // and that must not count as busy.
            QVERIFY(!relay->isSessionBusy(m_device->sdkSession()));
        }
        EventSink later;
        relay->sendSimpleMsg(int(DeviceKind::Own), m_device->sdkSession(), 0, 611, &later);
        QVERIFY(later.waitCount(1029, 1));
        // Runs the event loop a little longer, so that a stray event posted to the withdrawn sink
        // would be delivered and counted.
        QTest::qWait(50);
        QCOMPARE(sink.seen.size(), 0);
        QVERIFY(!relay->isSessionBusy(m_device->sdkSession()));
    }

    // Requests of a withdrawn session never reach the SDK.
    void removedSessionSkipsItsQueuedRequests()
    {
        kxDevWrap *relay = kxDevWrap::instance();
        EventSink sink;
        // Drops what the login may have recorded, so the count below covers this test's commands
        // alone.
        kxsim::WorldControl::instance().clearJournal();
        {
            RelayBlocker blocker;
            for (int i = 0; i < 3; ++i)
                relay->sendSimpleMsg(int(DeviceKind::Own), m_device->sdkSession(), 0, 610, &sink);
            relay->removeSession(m_device->sdkSession());
        }
        EventSink later;
        relay->sendSimpleMsg(int(DeviceKind::Own), m_device->sdkSession(), 0, 611, &later);
        QVERIFY(later.waitCount(1029, 1));
        QCOMPARE(sink.count(1029), 0);
        // Four commands were sent: the three with 610 were withdrawn and the one with 611 ran.
        // Removing a session thus drops what is queued, and a later request on it is still served.
        QCOMPARE(journalCount("simple command"), 1);
    }

    void lanSearchPostsResultsToItsReceiver()
    {
        EventSink sink;
        int context = 0;
        SearchRequest request{DeviceKind::Own, &sink, &context, R"({"oem type": "default"})"};
        kxDevSearch *search = createDeviceSearch(request);
        QVERIFY(search);
        // Three devices of the world stand on the LAN, then the end of the search.
        QVERIFY(sink.waitCount(1001, 4));
        int found = 0;
        for (const devtest::SeenEvent &e : sink.ofType(1001)) {
            QCOMPARE(e.context, static_cast<void *>(&context));
            // The end of the search arrives as the same event type but without data, so four
            // events give three devices.
            found += e.hasData ? 1 : 0;
        }
        QCOMPARE(found, 3);
        destroyDeviceSearch(&search);
        QVERIFY(!search);
        // The first call set the pointer to null; a repeated call must accept that.
        destroyDeviceSearch(&search);
    }

    void resultsOfADestroyedSearchAreDropped()
    {
        EventSink sink;
        SearchRequest request{DeviceKind::Own, &sink, nullptr, R"({"oem type": "default"})"};
        kxDevSearch *search = createDeviceSearch(request);
        destroyDeviceSearch(&search);
        // Discards results posted before the search was destroyed, so anything counted after the
        // wait was posted later.
        QCoreApplication::removePostedEvents(&sink);
        QTest::qWait(200);
        QCOMPARE(sink.count(1001), 0);
    }

    void searchOfAKindWithoutSearchStartsNothing()
    {
        EventSink sink;
        SearchRequest request{DeviceKind::Hikvision, &sink, nullptr, "{}"};
        // An object is returned even for this kind, so the caller can stop and destroy it as
        // usual; stop() answers -1.
        kxDevSearch *search = createDeviceSearch(request);
        QCOMPARE(search->stop(), -1);
        // Only our own devices take a network change from the search list.
        QCOMPARE(modifyDeviceNetwork(DeviceKind::Hikvision, "{}"), -1);
        QTest::qWait(100);
        QCOMPARE(sink.seen.size(), 0);
        destroyDeviceSearch(&search);
    }
};

KX_TEST(TstDevRelaySearch)
#include "tst_dev_relay_search.moc"
