/*
 * Drives the ONVIF client calls against a small simulated world with a camera at 10.0.0.9. Before
 * each test init() loads that world and logs in, and cleanup() ends the connection and releases
 * the library. Results come back through callbacks that get a collector object as their context
 * pointer, so the tests wait on a collector's state, then check it, or look into the journal of
 * WorldControl to see what reached the device.
 */
#include "kx_test.h"
#include "kxnet_fixture.h"

#include "kxonvif.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>

using namespace kxnettest;
using kxsim::WorldControl;

namespace onviftest {

// Counts frames in atomics, so the callback may run on another thread than the test that polls the
// numbers.
struct OnvifFrames {
    std::atomic<int> frames{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> late{0};
    static void onFrame(const void *, int32_t, void *ctx)
    {
        auto *self = static_cast<OnvifFrames *>(ctx);
        // A frame counts as late once the test has set the flag, which it does after the stop call
        // has returned.
        if (self->stopped)
            ++self->late;
        ++self->frames;
    }
    static void onStatus(int32_t, void *) {}
};

// The callback is given no length, so `size` must be set before the query. The bytes are copied,
// which keeps the record readable after the callback has returned.
struct OnvifAnswer {
    QByteArray record;
    int size = 0;
    static void onRecord(const void *r, void *ctx)
    {
        auto *self = static_cast<OnvifAnswer *>(ctx);
        self->record = QByteArray(static_cast<const char *>(r), self->size);
    }
};

// A null device marks the end of the search. The mutex guards both the list and the end flag.
struct OnvifFound {
    std::mutex mutex;
    QStringList ips;
    bool ended = false;
    static int32_t onDevice(const KXNetFoundDevice *d, void *ctx)
    {
        auto *self = static_cast<OnvifFound *>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (d)
            self->ips << QString::fromLatin1(d->ip);
        else
            self->ended = true;
        return 1;
    }
};

// Returns as soon as the connection is started; whether the login worked arrives later as a status
// in `log`. The log must therefore outlive the connection. Fields not set here stay zero from the
// memset.
KXOnvifHandle onvifLogin(SessionLog *log, const char *password)
{
    KXOnvifLoginInfo info;
    std::memset(&info, 0, sizeof info);
    info.address = "10.0.0.9";
    info.mediaPort = 80;
    info.user = "admin";
    info.password = password;
    info.userPointer = log;
    info.messageEnabled = 1;
    info.messageCallback = &SessionLog::onMessage;
    info.statusEnabled = 1;
    info.statusCallback = &SessionLog::onStatus;
    return KXOnvifConnectionStart(&info);
}

}  // namespace onviftest

using namespace onviftest;

class TstKxonvif : public QObject {
    Q_OBJECT
private:
    SessionLog m_session;
    KXOnvifHandle m_connection = nullptr;

private slots:
    void init()
    {
        QVERIFY(loadSmallWorld());
        {
            // The session log is shared by all tests, so entries of the test before are dropped.
            // The block ends the lock before the login starts to report into the same log.
            std::lock_guard<std::mutex> lock(m_session.mutex);
            m_session.statuses.clear();
            m_session.messages.clear();
        }
        m_connection = onvifLogin(&m_session, "pw");
        QVERIFY(m_connection);
        QVERIFY(QTest::qWaitFor([&] { return m_session.hasStatus(KXNET_STATUS_LOGIN_SUCCESS); }, 3000));
    }
    void cleanup()
    {
        KXOnvifConnectionStop(&m_connection);
        KXNetRelease();
    }

    void wrongPassword()
    {
        // A log of its own keeps this failed login apart from the good session that init() opened.
        SessionLog log;
        KXOnvifHandle h = onvifLogin(&log, "bad");
        QVERIFY(QTest::qWaitFor([&] { return log.hasStatus(KXNET_STATUS_PASSWORD_ERROR); }, 3000));
        KXOnvifConnectionStop(&h);
    }

    void servicesAndDeviceRecord()
    {
        uint8_t caps[2] = {};
        QCOMPARE(KXOnvifGetServices(m_connection, caps), 1);
        QCOMPARE(int(caps[0]), 1);
        OnvifAnswer a;
        a.size = int(kKXOnvifDeviceInfoSize);
        KXOnvifQueryRequest q;
        std::memset(&q, 0, sizeof q);
        q.pageCode = KXONVIF_PAGE_BASE;
        q.deviceInfoCallback = &OnvifAnswer::onRecord;
        q.userPointer = &a;
        QCOMPARE(KXOnvifQueryParam(m_connection, &q), 1);
        // The record begins with its own size as a 32-bit number; the texts at 4 and 225 end with
        // a zero byte.
        QCOMPARE(u32At(a.record, 0), uint32_t(kKXOnvifDeviceInfoSize));
        QCOMPARE(QByteArray(a.record.constData() + 4), QByteArray("Onvif cam"));
        QCOMPARE(QByteArray(a.record.constData() + 225), QByteArray("10.0.0.9"));
    }

    void networkRecordRoundTrip()
    {
        QByteArray net(int(kKXOnvifNetworkSize), '\0');
        KXOnvifQueryExRequest q;
        std::memset(&q, 0, sizeof q);
        q.pageCode = KXONVIF_PAGE_NETWORK;
        q.answer = net.data();
        q.answerSize = net.size();
        QCOMPARE(KXOnvifQueryParamEx(m_connection, &q), 1);
        QCOMPARE(QByteArray(net.constData() + 4, 4), QByteArray("\x0A\x00\x00\x09", 4));
        net[7] = char(19);
        KXOnvifSetRequest s;
        std::memset(&s, 0, sizeof s);
        s.pageCode = KXONVIF_PAGE_NETWORK;
        s.networkRecord = net.constData();
        QCOMPARE(KXOnvifSetParam(m_connection, &s), 1);
        QCOMPARE(WorldControl::instance().journal("network").value(0).detail["change ip"].toString(),
                 QStringLiteral("10.0.0.19"));
    }

    void previewAndStop()
    {
        OnvifFrames f;
        KXOnvifPreviewParam p;
        std::memset(&p, 0, sizeof p);
        p.frameCallback = &OnvifFrames::onFrame;
        p.statusCallback = &OnvifFrames::onStatus;
        p.userPointer = &f;
        const uint32_t id = KXOnvifStartPreview(m_connection, &p);
        QVERIFY(id != 0);
        QVERIFY(QTest::qWaitFor([&] { return f.frames > 3; }, 5000));
        QCOMPARE(KXOnvifStopPreview(m_connection, id), 1);
        // Set only after the stop has returned, so frames delivered while it was still running are
        // not counted as late.
        f.stopped = true;
        QTest::qWait(250);
        QCOMPARE(f.late.load(), 0);
        // The id is used up by the first stop, so a second one answers 0.
        QCOMPARE(KXOnvifStopPreview(m_connection, id), 0);
    }

    void motionAlarmMessage()
    {
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Motion, true));
        QVERIFY(WorldControl::instance().raiseAlarm("cam", 0, kxsim::AlarmKind::Io, true));
        QVERIFY(
            QTest::qWaitFor([&] { return !m_session.messagesOf(KXONVIF_MSG_MOTION_ALARM).isEmpty(); }, 3000));
        // Gives a message for the Io alarm, raised second, time to arrive; without this pause the
        // count below could pass too early.
        QTest::qWait(100);
        std::lock_guard<std::mutex> lock(m_session.mutex);
        QCOMPARE(m_session.messages.size(), 1);  // only motion reaches an ONVIF session
        QCOMPARE(m_session.messages[0].second.size(), 616);
        QCOMPARE(u32At(m_session.messages[0].second, 4), 1u);
    }

    void ptzAndCapture()
    {
        KXOnvifPtzParam p{0, 0, 5, 0, 0};
        QVERIFY(KXOnvifPTZControl(m_connection, KXONVIF_PTZ_UP, &p) != 0);
        QCOMPARE(WorldControl::instance().journal("ptz").size(), 1);
        QTemporaryDir dir;
        KXOnvifCaptureParam c;
        std::memset(&c, 0, sizeof c);
        qstrncpy(c.fileName, (dir.path() + "/o.jpg").toUtf8().constData(), sizeof c.fileName);
        c.value8 = 8;
        QVERIFY(KXOnvifAsyncCapture(m_connection, &c) != 0);
        // The file is looked for without waiting, so the picture has to be on disk when the
        // capture call returns.
        QVERIFY(QFile::exists(dir.path() + "/o.jpg"));
    }

    void lanSearchFindsOnvifDevicesOnly()
    {
        OnvifFound found;
        KXOnvifSearchParam s{&OnvifFound::onDevice, &found, 0};
        KXOnvifHandle h = KXOnvifSearchDevStart(&s);
        QVERIFY(h);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Waiting for the end mark rather than the first device makes the list complete
                // before it is compared.
                std::lock_guard<std::mutex> lock(found.mutex);
                return found.ended;
            },
            3000));
        KXOnvifSearchDevStop(&h);
        std::lock_guard<std::mutex> lock(found.mutex);
        QCOMPARE(found.ips, QStringList{"10.0.0.9"});
    }
};

KX_TEST(TstKxonvif)
#include "tst_kxonvif.moc"
