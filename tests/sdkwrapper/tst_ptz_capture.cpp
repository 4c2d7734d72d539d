#include "kx_test.h"

#include "sdkwrapper/base_instance.h"
#include "sdkwrapper/connection.h"
#include "sdkwrapper/sdk_wrapper.h"
#include "world_control.h"
#include "wrapper_test_support.h"

#include <kxplay.h>

#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <map>
#include <memory>

using wraptest::Probe;

struct PtzConnDeleter {
    void operator()(connection *c) const { wrapper_destroy_connection(c); }
};
using PtzConnPtr = std::unique_ptr<connection, PtzConnDeleter>;

// A job that never got a player, for the answers of the player entry points without one.
class PtzNoPlayerJob : public base_instance {
public:
    PtzNoPlayerJob() : base_instance(nullptr, kKindPreview, "preview") {}
    int stop() override { return 0; }
};

class TstPtzCapture : public QObject {
    Q_OBJECT
    std::map<QString, PtzConnPtr> m_sessions;
    std::map<QString, std::unique_ptr<Probe>> m_probes;

    connection *session(const QString &address, const QString &user = "admin",
                        const QString &password = "s3cret-Pw!")
    {
        const QString key = address + "/" + user;
        auto it = m_sessions.find(key);
        if (it != m_sessions.end())
            return it->second.get();
        PtzConnPtr s(wrapper_create_connection());
        std::unique_ptr<Probe> &probe = m_probes[key];
        probe.reset(new Probe);
        if (!wraptest::loginAndWait(s.get(), wraptest::loginJson(address, user, password), probe.get()))
            return nullptr;
        if (address == "10.9.0.20" && !QTest::qWaitFor([&] { return s->hasChannelRecords(); }, 5000))
            return nullptr;
        connection *raw = s.get();
        m_sessions[key] = std::move(s);
        return raw;
    }

private slots:
    void initTestCase() { wraptest::loadWorld(); }
    void init() { kxsim::WorldControl::instance().clearJournal(); }
    void cleanupTestCase() { m_sessions.clear(); }

    // The operation code and the values the device receives for each request.
    void ptzRequests_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("code");
        QTest::addColumn<QVector<int>>("values");
        QTest::newRow("zoom in start, old protocol")
            << "10.9.0.10"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "zoom in", "flag": "start", "speed": 5})")
            << 11 << QVector<int>{0, 5, 0, 0};
        QTest::newRow("zoom in stop, old protocol")
            << "10.9.0.10"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "zoom in", "flag": "stop", "speed": 5})")
            << 11 << QVector<int>{1, 5, 0, 0};
        QTest::newRow("zoom in start, new protocol")
            << "10.9.0.11"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "zoom in", "flag": "start", "speed": 3})")
            << 103 << QVector<int>{1, 3, 0, 0};
        QTest::newRow("zoom in stop, new protocol")
            << "10.9.0.11"
            << QByteArray(R"({"ptz type": "normal", "channel": 0, "operation": "zoom in", "flag": "stop"})")
            << 103 << QVector<int>{2, 0, 0, 0};
        QTest::newRow("zoom out start, new protocol")
            << "10.9.0.11"
            << QByteArray(R"({"ptz type": "normal", "channel": 0, "operation": "zoom out", "flag": "start"})")
            << 103 << QVector<int>{0, 0, 0, 0};
        QTest::newRow("focus near start, new protocol")
            << "10.9.0.11"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "focus near", "flag": "start"})")
            << 104 << QVector<int>{0, 0, 0, 0};
        QTest::newRow("focus far start, new protocol")
            << "10.9.0.11"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "focus far", "flag": "start"})")
            << 104 << QVector<int>{1, 0, 0, 0};
        QTest::newRow("auto scan, new protocol")
            << "10.9.0.11"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "auto scan", "flag": "start"})")
            << 105 << QVector<int>{0, 0, 0, 0};
        QTest::newRow("auto scan, old protocol")
            << "10.9.0.10"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "auto scan", "flag": "start"})")
            << 21 << QVector<int>{0, 0, 0, 0};
        QTest::newRow("down right")
            << "10.9.0.10"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "down right", "flag": "start", "speed": 8})")
            << 8 << QVector<int>{0, 8, 0, 0};
        QTest::newRow("refresh")
            << "10.9.0.10"
            << QByteArray(R"({"ptz type": "normal", "channel": 0, "operation": "refresh", "flag": "start"})")
            << 107 << QVector<int>{0, 0, 0, 0};
        QTest::newRow("recorder channel")
            << "10.9.0.20"
            << QByteArray(
                   R"({"ptz type": "normal", "channel": 0, "operation": "up", "flag": "start", "speed": 2})")
            << 1 << QVector<int>{0, 2, 0, 0};
        QTest::newRow("preset call")
            << "10.9.0.10"
            << QByteArray(
                   R"({"ptz type": "preset", "channel": 0, "operation": "call", "index": 0, "time": 3})")
            << 93 << QVector<int>{1, 3, 0, 0};
        QTest::newRow("preset set")
            << "10.9.0.10"
            << QByteArray(R"({"ptz type": "preset", "channel": 0, "operation": "set", "index": 4})") << 91
            << QVector<int>{5, 0, 0, 0};
        QTest::newRow("preset clear")
            << "10.9.0.10"
            << QByteArray(R"({"ptz type": "preset", "channel": 0, "operation": "clear", "index": 1})") << 92
            << QVector<int>{2, 0, 0, 0};
        QTest::newRow("cruise stop")
            << "10.9.0.10"
            << QByteArray(R"({"ptz type": "cruise", "channel": 0, "flag": "stop", "time": 7, "speed": 4})")
            << 51 << QVector<int>{1, 1, 7, 4};
        QTest::newRow("cruise start")
            << "10.9.0.10"
            << QByteArray(R"({"ptz type": "cruise", "channel": 0, "flag": "go", "time": 2, "speed": 6})")
            << 51 << QVector<int>{0, 1, 2, 6};
    }
    void ptzRequests()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, request);
        QFETCH(int, code);
        QFETCH(QVector<int>, values);
        connection *s = session(address);
        QVERIFY(s);
        wraptest::LogCapture log;
        QCOMPARE(wrapper_ptz_control(s, request.constData()), 0);
        const auto journal = kxsim::WorldControl::instance().journal("ptz");
        QCOMPARE(journal.size(), 1);
        const QJsonObject d = journal[0].detail;
        QCOMPARE(d.value("code").toInt(), code);
        QCOMPARE(d.value("channel").toInt(), 0);
        QCOMPARE((QVector<int>{d.value("value1").toInt(), d.value("value2").toInt(),
                               d.value("value3").toInt(), d.value("value4").toInt()}),
                 values);
        QVERIFY(log.contains("call <ptz_control start "));
        QVERIFY(log.contains("> result:success\n"));
    }

    // Requests that never reach the device.
    void ptzRefusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("answer");
        QTest::newRow("preset on the new protocol")
            << "10.9.0.11"
            << QByteArray(R"({"ptz type": "preset", "channel": 0, "operation": "call", "index": 0})") << -12;
        QTest::newRow("cruise on the new protocol")
            << "10.9.0.11" << QByteArray(R"({"ptz type": "cruise", "channel": 0, "flag": "stop"})") << -12;
        QTest::newRow("negative channel")
            << "10.9.0.10"
            << QByteArray(R"({"ptz type": "normal", "channel": -1, "operation": "up", "flag": "start"})")
            << -12;
        QTest::newRow("negative preset channel")
            << "10.9.0.10" << QByteArray(R"({"ptz type": "preset", "channel": -1, "operation": "call"})")
            << -12;
        QTest::newRow("unknown operation")
            << "10.9.0.10"
            << QByteArray(R"({"ptz type": "normal", "channel": 0, "operation": "spin", "flag": "start"})")
            << -12;
        QTest::newRow("unknown preset operation")
            << "10.9.0.10" << QByteArray(R"({"ptz type": "preset", "channel": 0, "operation": "move"})")
            << -12;
        QTest::newRow("unknown type")
            << "10.9.0.10" << QByteArray(R"({"ptz type": "circle", "channel": 0})") << -12;
        QTest::newRow("recorder channel without record")
            << "10.9.0.20"
            << QByteArray(R"({"ptz type": "normal", "channel": 9, "operation": "up", "flag": "start"})")
            << -12;
        QTest::newRow("unreadable") << "10.9.0.10" << QByteArray(R"({"ptz type": )") << -3;
        QTest::newRow("no right")
            << "noptz"
            << QByteArray(R"({"ptz type": "normal", "channel": 0, "operation": "up", "flag": "start"})")
            << -18;
        QTest::newRow("channel without ptz")
            << "10.9.0.20"
            << QByteArray(R"({"ptz type": "normal", "channel": 1, "operation": "up", "flag": "start"})")
            << -1;
    }
    void ptzRefusals()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, request);
        QFETCH(int, answer);
        connection *s = address == "noptz" ? session("10.9.0.10", "noptz", "noptz-Pw1") : session(address);
        QVERIFY(s);
        wraptest::LogCapture log;
        QCOMPARE(wrapper_ptz_control(s, request.constData()), answer);
        QVERIFY(kxsim::WorldControl::instance().journal("ptz").isEmpty());
        if (answer == -12)
            QVERIFY(log.contains("call <ptz_control start> error:kx_parse_ptz_param_error\n"));
        if (answer == -3)
            QVERIFY(log.contains("call <ptz_control start> error:kx_parse_json_error\n"));
    }

    void ptzWithoutConnection()
    {
        PtzConnPtr idle(wrapper_create_connection());
        QCOMPARE(
            wrapper_ptz_control(idle.get(), R"({"ptz type": "normal", "channel": 0, "operation": "up"})"),
            -12);
    }

    void captureOnTheDevice()
    {
        connection *s = session("10.9.0.10");
        QVERIFY(s);
        QTemporaryDir dir;
        const QString path = dir.filePath("device shot.jpg");
        Json::Value req(Json::objectValue);
        req["channel"] = 0;
        req["picture name"] = path.toStdString();
        QCOMPARE(wrapper_capture_from_device(s, kxwrap::write_json(req).c_str()), 0);
        QImage image(path);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 0);
        QCOMPARE(wrapper_capture_from_device(s, "{bad"), -3);
        // A name longer than the record's field is cut to 259 characters.
        req["picture name"] = dir.filePath(QString(300, 'p') + ".jpg").toStdString();
        wrapper_capture_from_device(s, kxwrap::write_json(req).c_str());
        const auto journal = kxsim::WorldControl::instance().journal("capture");
        QCOMPARE(journal.last().detail.value("path").toString().size(), 259);
    }

    void captureNeedsAConnection()
    {
        PtzConnPtr idle(wrapper_create_connection());
        wraptest::LogCapture log;
        QCOMPARE(wrapper_capture_from_device(idle.get(), R"({"channel": 3, "picture name": "x.jpg"})"), -13);
        QVERIFY(log.contains(" ch:3] call <capture_from_device> error:kx_need_login_first\n"));
    }

    void playerOfAPreview()
    {
        connection *s = session("10.9.0.10");
        QVERIFY(s);
        Probe probe;
        base_instance *job =
            wraptest::startPreview(s, R"({"channel": 0, "stream type": "sub stream"})", &probe);
        QVERIFY(job);
        // A check that fails returns early: the preview must still stop before the probe goes.
        bool destroyed = false;
        const auto stopPreview = qScopeGuard([&] {
            if (!destroyed)
                wrapper_destroy_instance(job);
        });
        QVERIFY(probe.waitStatus("normal frame"));
        QTemporaryDir dir;
        for (const char *suffix : {"jpg", "png", "bmp"}) {
            const QString path = dir.filePath(QStringLiteral("shot.%1").arg(suffix));
            Json::Value req(Json::objectValue);
            req["picture name"] = path.toStdString();
            QCOMPARE(wrapper_capture_picture(job, kxwrap::write_json(req).c_str()), 0);
            QVERIFY2(!QImage(path).isNull(), suffix);
        }
        QCOMPARE(wrapper_capture_picture(job, R"({"picture name": "/nonexistent-dir/x.gif"})"), -1);
        QCOMPARE(wrapper_capture_picture(job, "{"), -3);

        const QString clip = dir.filePath("clip.lf");
        Json::Value rec(Json::objectValue);
        rec["file name"] = clip.toStdString();
        rec["max single file size"] = 64;
        QCOMPARE(wrapper_start_local_record(job, kxwrap::write_json(rec).c_str()), 0);
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(clip).size() > 1024; }, 5000));
        wrapper_local_record_result result;
        QCOMPARE(wrapper_stop_local_record(job, &result), 0);
        QVERIFY(result.end_time >= result.begin_time);
        QVERIFY(result.begin_time > 0);

        QCOMPARE(wrapper_set_render_proportion(job, R"({"proportion": "16:9 proportion"})"), 0);
        QCOMPARE(wrapper_set_render_proportion(job, R"({"proportion": "5:4"})"), 0);
        QCOMPARE(
            wrapper_fisheye_mouse(
                job, R"({"mouse flag": "mouse wheel", "mouse x": 0.5, "mouse y": 0.5, "mouse delta": 120})"),
            0);
        QCOMPARE(wrapper_fisheye_mouse(job, R"({"mouse flag": "mouse rbutton down"})"), -3);
        QCOMPARE(wrapper_fisheye_ptz(job, R"({"operation": "zoom in", "speed": 25, "flag": "start"})"), 0);
        QCOMPARE(wrapper_fisheye_ptz(job, R"({"operation": "spin"})"), -3);
        QCOMPARE(wrapper_set_fisheye_mode(job, 0, 0), 0);
        QCOMPARE(wrapper_open_sound(job, 0, 0), 0);
        QCOMPARE(wrapper_set_volume(job, 40, 0), 0);
        QCOMPARE(wrapper_close_sound(job, 0, 0), 0);
        QCOMPARE(wrapper_digital_zoom(job, 0.25f, 0.25f, 0.25f, 0.25f), 0);
        destroyed = true;
        QCOMPARE(wrapper_destroy_instance(job), 0);
    }

    void jobWithoutPlayer()
    {
        PtzNoPlayerJob job;
        const KXPlayRectF rect{0.1f, 0.1f, 0.5f, 0.5f};
        QCOMPARE(wrapper_draw_rect(&job, &rect, 1, 0), 0);
        QCOMPARE(wrapper_set_color(&job, 1, 0, 0), 0);
        QCOMPARE(wrapper_set_fisheye_mode(&job, 1, 0), -1);
        QCOMPARE(wrapper_open_sound(&job, 0, 0), -1);
        QCOMPARE(wrapper_digital_zoom(&job, 0.1f, 0.1f, 0.1f, 0.1f), 0);
        QCOMPARE(wrapper_capture_picture(&job, R"({"picture name": "a.jpg"})"), -1);
        QCOMPARE(wrapper_start_local_record(&job, R"({"file name": "a.lf"})"), -1);
        QCOMPARE(wrapper_stop_local_record(&job, nullptr), -1);
        QCOMPARE(wrapper_upload_picture(&job, "x", 1, 0, 0), int64_t(0));
        QCOMPARE(wrapper_fisheye_ptz(&job, R"({"operation": "left"})"), -1);
        QCOMPARE(job.switch_stream("{}"), -1);
        QCOMPARE(job.seek_by_time("2024-01-01 00:00:00"), -1);
        QVERIFY(!job.is_sync_play());
        QVERIFY(job.take_queued_frame() == nullptr);
    }
};

KX_TEST(TstPtzCapture)
#include "tst_ptz_capture.moc"
