#include "kx_test.h"
#include "window_pixels.h"
#include "shown_picture.h"

#include "sdkwrapper/connection.h"
#include "sdkwrapper/preview.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "world_control.h"
#include "wrapper_test_support.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <mutex>

using wraptest::Probe;

struct PrevConnDeleter {
    void operator()(connection *c) const { wrapper_destroy_connection(c); }
};

// Encoded pictures of the decoded video, as the player hands them out.
struct PrevPictures {
    std::mutex lock;
    QVector<QByteArray> pictures;
    static void callback(const unsigned char *data, int length, int64_t, void *context)
    {
        auto *p = static_cast<PrevPictures *>(context);
        std::lock_guard<std::mutex> guard(p->lock);
        p->pictures << QByteArray(reinterpret_cast<const char *>(data), length);
    }
    QByteArray first()
    {
        std::lock_guard<std::mutex> guard(lock);
        return pictures.value(0);
    }
};

// Stops a preview job that a failed check left running.
struct PrevJobStopper {
    void operator()(base_instance *job) const { wrapper_destroy_instance(job); }
};

namespace {

QVector<int> prevJournalStreams()
{
    QVector<int> out;
    for (const kxsim::JournalEntry &e : kxsim::WorldControl::instance().journal("preview"))
        out << e.detail.value("stream").toInt();
    return out;
}
}  // namespace

class TstPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<connection, PrevConnDeleter> m_session;
    Probe m_sessionProbe;

    base_instance *startPreview(Probe *probe, const char *json, uintptr_t window = 0)
    {
        return wraptest::startPreview(m_session.get(), json, probe, window);
    }

private slots:
    void init()
    {
        wraptest::loadWorld();
        m_sessionProbe.clear();
        m_session.reset(wrapper_create_connection());
        QVERIFY(wraptest::loginAndWait(
            m_session.get(), wraptest::loginJson("10.9.0.20", "admin", "s3cret-Pw!"), &m_sessionProbe));
        kxsim::WorldControl::instance().clearJournal();
    }
    void cleanup() { m_session.reset(); }

    void framesReachThePlayer()
    {
        QWidget pane;
        pane.resize(320, 240);
        pane.show();
        Probe probe;
        wraptest::LogCapture log;
        base_instance *job =
            startPreview(&probe, R"({"channel": 1, "stream type": "sub stream", "auto connect": true})",
                         uintptr_t(pane.winId()));
        QVERIFY(job);
        QCOMPARE(job->kind(), int(kKindPreview));
        QCOMPARE(QString::fromStdString(job->className()), QStringLiteral("preview"));
        QVERIFY(job->running());
        QVERIFY(job->player());
        QVERIFY(m_session->hasInstance(job));
        QVERIFY(probe.waitStatus("network frame arrieved"));
        // The player decoded a picture: it reports the first one.
        QVERIFY(probe.waitStatus("normal frame"));
        QCOMPARE(probe.statuses().mid(0, 2), QStringList({"start open stream", "open stream success"}));
        QCOMPARE(prevJournalStreams(), QVector<int>{1});
        const QString name = QString::fromStdString(m_session->logName());
        QVERIFY(log.contains("[" + name + " ch:1] call <preview start> result:success\n"));
        QCOMPARE(wrapper_destroy_instance(job), 0);
        QVERIFY(log.contains("[" + name + " ch:1] call <preview stop> result:success\n"));
        QCOMPARE(m_session->instanceCount(), size_t(0));
    }

    // End to end: login, live stream of two channels into two windows; what the windows show is
    // decoded video, it moves, and each channel shows its own picture.
    void windowsShowTheDecodedVideo()
    {
        QWidget paneA;
        QWidget paneB;
        for (QWidget *pane : {&paneA, &paneB}) {
            pane->resize(352, 288);
            pane->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&paneA));
        QVERIFY(QTest::qWaitForWindowExposed(&paneB));
        const QImage blank = kxtest::windowPixels(&paneA);
        Probe probeA;
        Probe probeB;
        // The jobs end before the windows they draw into, also when a check below fails.
        std::unique_ptr<base_instance, PrevJobStopper> jobA(startPreview(
            &probeA, R"({"channel": 0, "stream type": "sub stream"})", uintptr_t(paneA.winId())));
        std::unique_ptr<base_instance, PrevJobStopper> jobB(startPreview(
            &probeB, R"({"channel": 1, "stream type": "sub stream"})", uintptr_t(paneB.winId())));
        QVERIFY(jobA && jobB);
        // Waits until the window shows a picture other than `previous`. A surface that has no
        // picture yet is one colour (black), as is the window before it: neither is video.
        auto nextPicture = [](QWidget &pane, const QImage &previous) {
            QImage shot;
            // The caller checks what came back, so the wait's own answer is not needed.
            (void)QTest::qWaitFor(
                [&] {
                    shot = kxtest::windowPixels(&pane);
                    return shot != previous && kxtest::distinctColours(shot) >= 2;
                },
                5000);
            return shot;
        };
        const QImage a1 = nextPicture(paneA, blank);
        QVERIFY2(kxtest::distinctColours(a1) >= 2, "the first window shows no picture");
        const QImage a2 = nextPicture(paneA, a1);
        QVERIFY2(a2 != a1, "the picture does not move");
        const QImage b1 = nextPicture(paneB, blank);
        QVERIFY2(kxtest::distinctColours(b1) >= 2, "the second window shows no picture");
        // Channels carry their own name in the picture and their own colour.
        QVERIFY(b1 != a1 && b1 != a2);
        QCOMPARE(wrapper_destroy_instance(jobA.release()), 0);
        QCOMPARE(wrapper_destroy_instance(jobB.release()), 0);
    }

    void pictureAndZoomNotices()
    {
        Probe probe;
        PrevPictures pictures;
        wrapper_preview_record r;
        r.session = m_session.get();
        r.json = R"({"channel": 0, "stream type": "sub stream", "disable hardware decode": true})";
        r.picture_callback = &PrevPictures::callback;
        // The picture callback receives the job's context.
        r.context = &pictures;
        base_instance *job = wrapper_start_preview(&r);
        QVERIFY(job);
        QVERIFY(QTest::qWaitFor([&] { return !pictures.first().isEmpty(); }, 5000));
        QVERIFY(!QImage::fromData(pictures.first()).isNull());
        QCOMPARE(wrapper_destroy_instance(job), 0);

        r.picture_callback = nullptr;
        r.zoom_callback = &Probe::zoomCallback;
        r.context = &probe;
        probe.clear();
        job = wrapper_start_preview(&r);
        QVERIFY(job);
        QVERIFY(probe.waitAlarm("zoom"));
        const Json::Value first = probe.lastAlarm("zoom");
        const int w = first["picture width"].asInt();
        QVERIFY(w > 0);
        QCOMPARE(first["zoom width"].asInt(), w);
        QCOMPARE(wrapper_digital_zoom(job, 0.25f, 0.25f, 0.25f, 0.25f), 0);
        QVERIFY(QTest::qWaitFor([&] { return probe.lastAlarm("zoom")["zoom left"].asInt() == w / 4; }, 5000));
        QCOMPARE(probe.lastAlarm("zoom").size(), 6u);
        QCOMPARE(wrapper_destroy_instance(job), 0);
    }

    void nothingArrivesAfterStop()
    {
        Probe probe;
        base_instance *job = startPreview(&probe, R"({"channel": 0})");
        QVERIFY(job);
        QVERIFY(probe.waitStatus("network frame arrieved"));
        QCOMPARE(wrapper_destroy_instance(job), 0);
        const int calls = probe.count();
        // Nothing is there to wait for: give the library threads time to misbehave.
        QTest::qWait(300);
        QCOMPARE(probe.count(), calls);
    }

    void switchStream()
    {
        Probe probe;
        auto *job =
            static_cast<preview *>(startPreview(&probe, R"({"channel": 0, "stream type": "main stream"})"));
        QVERIFY(job);
        QVERIFY(probe.waitStatus("network frame arrieved"));
        QCOMPARE(job->switch_stream(R"({"stream type": "main stream"})"), 0);
        QCOMPARE(prevJournalStreams(), QVector<int>{0});
        probe.clear();
        QCOMPARE(job->switch_stream(R"({"stream type": "sub stream"})"), 0);
        QCOMPARE(job->streamCode(), 1);
        QCOMPARE(prevJournalStreams(), (QVector<int>{0, 1}));
        QVERIFY(probe.waitStatus("network frame arrieved"));
        QCOMPARE(job->switch_stream("{oops"), -3);
        QCOMPARE(job->streamCode(), 1);
        // The new stream cannot be requested (the session's connection is gone): the job keeps
        // its player and has no stream.
        kxsim::WorldControl::instance().setDeviceOnline("nvr1", false);
        QVERIFY(m_sessionProbe.waitStatus("close"));
        QCOMPARE(job->switch_stream(R"({"stream type": "mobile stream"})"), -1);
        QVERIFY(!job->hasStream());
        QVERIFY(job->player());
        QVERIFY(job->running());
        QCOMPARE(job->switch_stream(R"({"stream type": "main stream"})"), -1);
        QCOMPARE(wrapper_destroy_instance(job), 0);
    }

    void unreadableRequestCreatesNothing()
    {
        wraptest::LogCapture log;
        Probe probe;
        QVERIFY(startPreview(&probe, R"({"channel": )") == nullptr);
        QCOMPARE(m_session->instanceCount(), size_t(0));
        QVERIFY(log.contains("call <preview start> error:kx_parse_json_error\n"));
        QVERIFY(prevJournalStreams().isEmpty());
    }

    void refusedStreamDeletesTheJob()
    {
        wraptest::LogCapture log;
        Probe probe;
        wrapper_preview_record r;
        r.session = m_session.get();
        r.json = R"({"channel": 0})";
        // A session that never connected has no connection handle.
        std::unique_ptr<connection, PrevConnDeleter> idle(wrapper_create_connection());
        r.session = idle.get();
        QVERIFY(wrapper_start_preview(&r) == nullptr);
        QVERIFY(log.contains("call <preview start> result:fail\n"));
        QVERIFY(log.contains("call <preview stop> result:success\n"));
        QCOMPARE(idle->instanceCount(), size_t(0));
    }

    void streamStatesAreReportedNotActedOn()
    {
        Probe probe;
        kxsim::WorldControl::instance().failNext(kxsim::Call::Preview, 208);
        base_instance *job = startPreview(&probe, R"({"channel": 0})");
        QVERIFY(job);
        QVERIFY(probe.waitStatus("max preivew number"));
        QVERIFY(job->running());
        QCOMPARE(wrapper_destroy_instance(job), 0);
        // An off-line channel.
        probe.clear();
        job = startPreview(&probe, R"({"channel": 2})");
        QVERIFY(job);
        QVERIFY(probe.waitStatus("open stream failed"));
        QCOMPARE(wrapper_destroy_instance(job), 0);
    }

    void statusTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("201") << 201 << "start open stream";
        QTest::newRow("204") << 204 << "preivew closed";
        QTest::newRow("205") << 205 << "";
        QTest::newRow("208") << 208 << "max preivew number";
        QTest::newRow("209") << 209 << "network frame arrieved";
        QTest::newRow("308") << 308 << "not enough bandwidth";
        QTest::newRow("309") << 309 << "no authority";
        QTest::newRow("323") << 323 << "preview active failed";
        QTest::newRow("326") << 326 << "4k frame";
        QTest::newRow("0") << 0 << "";
    }
    void statusTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(QString(preview::streamStatusText(code)), text);
    }

    void playerMessageTexts()
    {
        QCOMPARE(QString(preview::playerMessageText(21)), QStringLiteral("create decoder failed"));
        QCOMPARE(QString(preview::playerMessageText(34)), QStringLiteral("fisheye frame"));
        QCOMPARE(QString(preview::playerMessageText(35)), QStringLiteral("normal frame"));
        QCOMPARE(QString(preview::playerMessageText(22)), QStringLiteral("unknown error"));
    }

    void streamCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("main") << "main stream" << 0;
        QTest::newRow("sub") << "sub stream" << 1;
        QTest::newRow("mobile") << "mobile stream" << 2;
        QTest::newRow("zero channel") << "zero channel stream" << 4;
        QTest::newRow("capitals") << "Main Stream" << 0;
        QTest::newRow("other") << "third stream" << 0;
    }
    void streamCodes()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(preview::streamCodeOf(text.toStdString()), code);
    }
};

KX_TEST(TstPreview)
#include "tst_preview.moc"
