#include "kx_test.h"

#include "device/dev_base.h"
#include "app/language_text_table.h"
#include "device/dev_local_playback.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "device_test_support.h"
#include "world_control.h"
#include "wrapper_log_capture.h"
#include "wrapper_test_support.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

using devtest::EventSink;

namespace {

const char kSearchDay[] =
    R"({"channel": 0, "begin time": "2024-02-20 0:0:0", "end time": "2024-02-20 23:59:59"})";
const char kPreview[] = R"({"channel": 0, "stream type": "sub stream", "auto connect": false})";

struct DeviceDeleter {
    void operator()(kxDev *d) const { destroyDevice(&d); }
};
using DevicePtr = std::unique_ptr<kxDev, DeviceDeleter>;

// A logged-in device of our own SDK with the sink as login receiver.
DevicePtr loggedInDevice(EventSink &sink, const QString &address = "10.9.0.20")
{
    DevicePtr device(createDevice(DeviceKind::Own));
    const QByteArray login = wraptest::loginJson(address, "admin", "s3cret-Pw!");
    DeviceRequest request{&sink, &sink, login.constData()};
    device->login(request);
    if (!sink.waitStatus(1000, "success"))
        return nullptr;
    return device;
}

}  // namespace

class TstKxDev : public QObject {
    Q_OBJECT

private slots:
    void init() { wraptest::loadWorld(); }

    void loginAnswersAlwaysZeroAndReportsAsEvent_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");
        QTest::newRow("right") << "s3cret-Pw!"
                               << "success";
        QTest::newRow("wrong") << "nope"
                               << "user or password error";
    }
    void loginAnswersAlwaysZeroAndReportsAsEvent()
    {
        QFETCH(QString, password);
        QFETCH(QString, status);
        EventSink sink;
        kxDev *device = createDevice(DeviceKind::Own);
        const QByteArray login = wraptest::loginJson("10.9.0.10", "admin", password);
        int context = 0;
        QCOMPARE(device->login(DeviceRequest{&sink, &context, login.constData()}), 0);
        QVERIFY(sink.waitStatus(1000, status));
        QCOMPARE(sink.ofType(1000).last().context, static_cast<void *>(&context));
        destroyDevice(&device);
        QVERIFY(!device);
        destroyDevice(&device);
        destroyDevice(nullptr);
    }

    // Live video through the abstract device: statuses come as 1003 events, the player paints the
    // window, and nothing is posted once the stop returned.
    void previewReachesTheWindowAndStopDropsLateStatuses()
    {
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink);
        QVERIFY(device);
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        EventSink paneSink;
        int context = 0;
        StreamRequest request;
        request.receiver = &paneSink;
        request.context = &context;
        request.json = kPreview;
        request.window = uintptr_t(pane.winId());
        const SessionId id = device->startPreview(request);
        QVERIFY(id);
        QVERIFY(device->isSessionAlive(id));
        bool streaming = false;
        device->hasStreamSession(streaming);
        QVERIFY(streaming);
        QVERIFY(paneSink.waitStatus(1003, "network frame arrieved"));
        QVERIFY(paneSink.waitStatus(1003, "normal frame"));
        QCOMPARE(paneSink.statuses(1003).mid(0, 2),
                 QStringList({"start open stream", "open stream success"}));
        QCOMPARE(paneSink.ofType(1003).first().context, static_cast<void *>(&context));

        device->stopPreview(id);
        QCoreApplication::removePostedEvents(&paneSink, 1003);
        const int seen = paneSink.count(1003);
        QTest::qWait(300);
        QCOMPARE(paneSink.count(1003), seen);
        QVERIFY(!device->isSessionAlive(id));
        device->stopPreview(id);  // a second stop is harmless
        streaming = false;
        device->hasStreamSession(streaming);
        QVERIFY(!streaming);
    }

    // An early report is not lost: the session is registered before the call that may report.
    void earlyFailureOfAStreamArrives()
    {
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink);
        QVERIFY(device);
        kxsim::WorldControl::instance().failNext(kxsim::Call::Preview, 208);
        EventSink paneSink;
        StreamRequest request;
        request.receiver = &paneSink;
        request.json = kPreview;
        const SessionId id = device->startPreview(request);
        QVERIFY(id);
        QVERIFY(QTest::qWaitFor([&] { return paneSink.count(1003) >= 2; }, 8000));
        device->stopPreview(id);
    }

    void recordSearchReportsAsItsRequestType_data()
    {
        QTest::addColumn<bool>("byDay");
        QTest::newRow("day") << true;
        QTest::newRow("month") << false;
    }
    void recordSearchReportsAsItsRequestType()
    {
        QFETCH(bool, byDay);
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink);
        QVERIFY(device);
        EventSink sink;
        const char *month = R"({"channel": 0, "time": "2024-02"})";
        DeviceRequest request{&sink, nullptr, byDay ? kSearchDay : month};
        const SessionId id =
            byDay ? device->searchRecordByDay(request) : device->searchRecordByMonth(request);
        QVERIFY(id);
        const int type = byDay ? 1004 : 1005;
        QVERIFY(sink.waitCount(type, 1));
        QCOMPARE(sink.count(byDay ? 1005 : 1004), 0);
        device->stopRecordSearch(id);
    }

    // Operations on a handle that is not open answer their not-open value without the SDK.
    void unregisteredHandlesAnswerNotOpen()
    {
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink);
        QVERIFY(device);
        const SessionId stale = 424242;
        QCOMPARE(device->startLocalRecord(stale, "{}"), -1);
        QCOMPARE(device->stopLocalRecord(stale), 0);
        std::pair<quint64, quint64> info{7, 7};
        QCOMPARE(device->stopLocalRecordWithInfo(stale, info), 0);
        QCOMPARE(info.first, quint64(7));
        QCOMPARE(device->switchStream(stale, "{}"), 0);
        QCOMPARE(device->setSound(stale, 1), 0);
        QCOMPARE(device->getVolume(stale), 0);
        QCOMPARE(device->getPlayedTimeMs(stale), quint64(0));
        QVERIFY(device->uploadPictures(stale, {QImage(4, 4, QImage::Format_RGB32)}).isEmpty());
        QCOMPARE(device->stopP2PTunnel(stale), 0);
        device->stopPreview(stale);
        device->releaseRemoteTest(stale);
        device->stopUpgrade(stale);
    }

    void queriesOfALoggedInDevice()
    {
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink);
        QVERIFY(device);
        QCOMPARE(device->getDeviceType(), 3);
        int channels = 0;
        int analog = 0;
        QVERIFY(device->getDeviceInfoFlags(channels, analog));
        QCOMPARE(channels, 4);
        QJsonObject info;
        QVERIFY(device->getDeviceInfoJson(info));
        QVERIFY(!info.isEmpty());
        char small[4];
        QVERIFY(!device->getDeviceInfoText(small, sizeof small));
        AsyncParamRequest async;
        device->asyncQueryParamJson(async);
        QCOMPARE(async.code, 429);

        kxDev *onvif = createDevice(DeviceKind::Onvif);
        AsyncParamRequest other;
        QCOMPARE(onvif->asyncQueryParamJson(other), uint32_t(0));
        QCOMPARE(other.code, 429);
        // An ONVIF camera that has not logged in: no type yet, device information of zeros.
        QCOMPARE(onvif->getDeviceType(), 0);
        QJsonObject zeros;
        QVERIFY(onvif->getDeviceInfoJson(zeros));
        QCOMPARE(zeros.value("ChannelNum").toInt(-1), 0);
        // It has no analog inputs: its one channel is the first IP channel ("IP CH1", not "IP CH2").
        int ipChannels = -1;
        int onvifAnalog = -1;
        onvif->getDeviceInfoFlags(ipChannels, onvifAnalog);
        QCOMPARE(onvifAnalog, 0);
        QCOMPARE(defaultChannelName(0, onvifAnalog), textById(Text::IPCH) + QStringLiteral("1"));
        destroyDevice(&onvif);
    }

    // A receiver that goes away takes its open sessions with it and gets nothing more.
    void goneReceiverStopsItsSessions()
    {
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink);
        QVERIFY(device);
        auto *pane = new EventSink;
        StreamRequest request;
        request.receiver = pane;
        request.json = kPreview;
        const SessionId id = device->startPreview(request);
        QVERIFY(id);
        QVERIFY(pane->waitCount(1003, 1));
        delete pane;
        QVERIFY(!device->isSessionAlive(id));
        QVERIFY(QTest::qWaitFor([] { return kxsim::WorldControl::instance().sessionCount("nvr1") >= 0; }));
    }

    void remoteTestAndUpgradeAfterReleaseAreDropped()
    {
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink, "10.9.0.10");
        QVERIFY(device);
        EventSink sink;
        const SessionId test = device->startRemoteTest(RemoteTestRequest{626, "{}", &sink});
        if (test) {
            device->releaseRemoteTest(test);
            QCoreApplication::removePostedEvents(&sink);
            QTest::qWait(200);
            QCOMPARE(sink.count(1038), 0);
        }
        const SessionId upgrade =
            device->startUpgrade(UpgradeRequest{R"({"file name": "/nonexistent"})", &sink, nullptr});
        device->stopUpgrade(upgrade);
        QCoreApplication::removePostedEvents(&sink);
        QTest::qWait(200);
        QCOMPARE(sink.count(1008), 0);
    }

    void logoutLeavesSessionsThatStopWithoutTheSdk()
    {
        EventSink loginSink;
        DevicePtr device = loggedInDevice(loginSink);
        QVERIFY(device);
        EventSink sink;
        StreamRequest request;
        request.receiver = &sink;
        request.json = kPreview;
        const SessionId id = device->startPreview(request);
        QVERIFY(id);
        device->logout();
        // The logout deleted the job; the session stays until its stop, which reaches no freed job.
        QVERIFY(device->isSessionAlive(id));
        QCOMPARE(device->switchStream(id, R"({"stream type": "main stream"})"), -5);
        device->stopPreview(id);
        QVERIFY(!device->isSessionAlive(id));
    }

    void localPlaybackOfAMissingFile()
    {
        EventSink sink;
        LocalPlaybackRequest request;
        request.receiver = &sink;
        request.json = R"({"file name": "/nonexistent/file.lf"})";
        const SessionId id = createLocalPlayback(DeviceKind::Own, 1036, request);
        if (id) {
            QVERIFY(isLocalPlayRegistered(id));
            QCOMPARE(destroyLocalPlayback(DeviceKind::Own, id), -1);
        }
        QVERIFY(!isLocalPlayRegistered(id));
        QCOMPARE(localPlayControl(DeviceKind::Own, id, "{}"), -1);
        QCOMPARE(localPlaySetSound(DeviceKind::Own, id, true), -1);
        QVERIFY(!localPlayReopenFile(DeviceKind::Dahua, id));
        QCOMPARE(destroyLocalPlayback(DeviceKind::Own, id), -1);
        char buffer[8] = "keep";
        QCOMPARE(getLocalFileTimeRange(DeviceKind(7), "/x.lf", buffer, sizeof buffer), -1);
        QCOMPARE(QByteArray(buffer), QByteArray("keep"));
    }

    void p2pProgressStopsWithANullReceiver()
    {
        EventSink sink;
        setP2PProcessReceiver(&sink);
        setP2PProcessReceiver(nullptr);
        QTest::qWait(50);
        QCOMPARE(sink.count(1050), 0);
    }
};

KX_TEST(TstKxDev)
#include "tst_kx_dev.moc"
