#include "kx_test.h"

#include "jobs_fixture.h"
#include "sdkwrapper/human_face_alarm_report.h"
#include "sdkwrapper/human_face_remote_param.h"
#include "sdkwrapper/wrapper_utilities.h"
#include "world_control.h"

#include <cstring>

using namespace jobtest;

namespace facetest {

struct SnapItem {
    int kind = 0;
    int subKind = 0;
    uint32_t channel = 1;
    uint32_t snapId = 7;
    int score = 80;
    QByteArray picture1;
    QByteArray picture2;
    QByteArray feature;
    QByteArray picture4;
    uint32_t headerLength = 72;
};

void putU32(QByteArray &b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A snap time on 2024-03-05 at 10:20 and the given second, in the report's byte layout.
void putSnapTime(QByteArray &b, int at, int second)
{
    b[at] = 24;
    b[at + 2] = 3;
    b[at + 3] = 5;
    b[at + 4] = 10;
    b[at + 5] = 20;
    b[at + 6] = char(second);
}

QByteArray itemBytes(const SnapItem &item, int version)
{
    QByteArray h(int(item.headerLength), '\0');
    putU32(h, 0, item.headerLength);
    putU32(h, 4, item.channel);
    putU32(h, 8, uint32_t(item.picture1.size()));
    putU32(h, 12, uint32_t(item.picture2.size()));
    putU32(h, 16, item.snapId);
    // 2024-03-05 10:20:30 to 10:20:40
    putSnapTime(h, 36, 30);
    putSnapTime(h, 44, 40);
    h[54] = char(item.kind);
    h[56] = char(item.score);
    h[57] = char(item.subKind);
    // The lengths of the later blobs are written whatever the version: an older report must
    // not read them.
    putU32(h, 64, uint32_t(item.feature.size()));
    putU32(h, 68, uint32_t(item.picture4.size()));
    QByteArray out = h + item.picture1 + item.picture2;
    if (version >= 3)
        out += item.feature;
    if (version >= 4)
        out += item.picture4;
    return out;
}

QByteArray report(int version, const QVector<SnapItem> &items, const SnapItem *background = nullptr)
{
    QByteArray head(12, '\0');
    putU32(head, 0, 12);
    putU32(head, 4, uint32_t(items.size() + (background ? 1 : 0)));
    head[8] = char(version);
    head[10] = background ? 1 : 0;
    QByteArray out = head;
    for (const SnapItem &item : items)
        out += itemBytes(item, version);
    if (background) {
        SnapItem bg = *background;
        bg.picture2.clear();
        bg.feature.clear();
        bg.picture4.clear();
        out += itemBytes(bg, 2);
    }
    return out;
}

bool parseReport(const QByteArray &data, Json::Value &faces, Json::Value &objects)
{
    face_snapshot_texts texts;
    if (!human_face_alarm_report::parseSnapshotReport(reinterpret_cast<const uint8_t *>(data.constData()),
                                                      size_t(data.size()), texts))
        return false;
    faces = texts.faceInfo.empty() ? Json::Value() : parse(texts.faceInfo)["FaceInfo"];
    objects = texts.objectInfo.empty() ? Json::Value() : parse(texts.objectInfo)["SnapedObjInfo"];
    return true;
}

std::string b64(const QByteArray &bytes)
{
    return bytes.toBase64().toStdString();
}

struct FaceReports {
    std::mutex lock;
    std::vector<std::string> data;
    std::vector<std::string> info;
    std::vector<int> extra;
    static void report(const char *data, int length, const char *info, void *context)
    {
        auto *r = static_cast<FaceReports *>(context);
        std::lock_guard<std::mutex> hold(r->lock);
        r->data.emplace_back(data, size_t(length));
        r->info.emplace_back(info ? info : "");
    }
    static void param(const char *data, int length, void *context, int extra)
    {
        auto *r = static_cast<FaceReports *>(context);
        std::lock_guard<std::mutex> hold(r->lock);
        r->data.emplace_back(data, size_t(length));
        r->extra.push_back(extra);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return data.size();
    }
};

}  // namespace facetest

using namespace facetest;

class TstFaceJobs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { loadWorld(); }

    void itemTypes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("subKind");
        QTest::addColumn<int>("type");
        QTest::newRow("face") << 0 << 0 << 0;
        QTest::newRow("9, 0") << 9 << 0 << 9;
        QTest::newRow("3, 1") << 3 << 1 << 3;
        QTest::newRow("2, 1") << 2 << 1 << 7;
        QTest::newRow("3, 2") << 3 << 2 << 5;
        QTest::newRow("4, 2") << 4 << 2 << 6;
        QTest::newRow("1, 2") << 1 << 2 << 7;
        QTest::newRow("4, 3") << 4 << 3 << 7;
    }
    void itemTypes()
    {
        QFETCH(int, kind);
        QFETCH(int, subKind);
        QFETCH(int, type);
        QCOMPARE(human_face_alarm_report::itemType(kind, subKind), type);
    }

    void faceBlobsByVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("feature");
        QTest::addColumn<bool>("image4");
        QTest::newRow("2: pictures 1 and 2 only") << 2 << false << false;
        QTest::newRow("3: and the feature") << 3 << true << false;
        QTest::newRow("4: and picture 4") << 4 << true << true;
    }
    void faceBlobsByVersion()
    {
        QFETCH(int, version);
        QFETCH(bool, feature);
        QFETCH(bool, image4);
        SnapItem face;
        face.picture1 = "JPEG-one";
        face.picture2 = "JPEG-two";
        face.feature = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        face.picture4 = "JPEG-four";
        Json::Value faces, objects;
        QVERIFY(parseReport(report(version, {face}), faces, objects));
        QCOMPARE(faces.size(), 1u);
        QVERIFY(objects.isNull());
        const Json::Value f = faces[0];
        QCOMPARE(f["Image2"].asString(), b64("JPEG-one"));
        QCOMPARE(f["Image3"].asString(), b64("JPEG-two"));
        QCOMPARE(f.isMember("Feature"), feature);
        QCOMPARE(f.isMember("Image4"), image4);
        if (feature)
            QCOMPARE(f["Feature"].asString(), b64(face.feature));
        QCOMPARE(f["Chn"].asUInt(), 1u);
        QCOMPARE(f["SnapId"].asUInt(), 7u);
        QCOMPARE(f["Score"].asUInt(), 80u);
        QCOMPARE(f["StartTime"].asUInt(), uint(kxwrap::datetime_to_seconds(2024, 3, 5, 10, 20, 30)));
        QCOMPARE(f["EndTime"].asUInt() - f["StartTime"].asUInt(), 10u);
    }

    void objectsAndBackground()
    {
        SnapItem faceWithoutPicture2;
        faceWithoutPicture2.picture1 = "F1";
        SnapItem alt;
        alt.kind = 2;
        alt.picture1 = "ALT";
        SnapItem vehicle;
        vehicle.kind = 3;
        vehicle.subKind = 2;
        vehicle.picture1 = "CAR";
        vehicle.picture4 = "OWN-BG";
        SnapItem unknown;
        unknown.kind = 9;
        unknown.picture1 = "SKIPPED";
        SnapItem background;
        background.picture1 = "SHARED-BG";
        Json::Value faces, objects;
        QVERIFY(parseReport(report(4, {faceWithoutPicture2, alt, vehicle, unknown}, &background), faces,
                            objects));
        QCOMPARE(faces.size(), 1u);
        QVERIFY(!faces[0].isMember("Image3"));
        QCOMPARE(faces[0]["Image4"].asString(), b64("SHARED-BG"));
        QCOMPARE(objects.size(), 3u);
        QCOMPARE(objects[0]["ObjectImage"].asString(), b64("ALT"));
        QCOMPARE(objects[0]["Background"].asString(), b64("SHARED-BG"));
        QCOMPARE(objects[1]["Type"].asInt(), 5);
        QCOMPARE(objects[1]["ObjectImage"].asString(), b64("CAR"));
        QCOMPARE(objects[1]["Background"].asString(), b64("OWN-BG"));
        QCOMPARE(objects[2]["Type"].asInt(), 9);
        QVERIFY(!objects[2].isMember("ObjectImage"));
    }

    void brokenReportsGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        SnapItem face;
        face.picture1 = "0123456789";
        const QByteArray good = report(3, {face, face});
        QTest::newRow("last item one byte short") << good.left(good.size() - 1);
        QTest::newRow("version 1") << report(1, {face});
        QTest::newRow("three bytes") << good.left(3);
        QByteArray longHeader = good;
        putU32(longHeader, 0, uint32_t(good.size() + 1));
        QTest::newRow("header longer than the data") << longHeader;
        SnapItem huge = face;
        huge.headerLength = 0x7FFFFFF0u;
        QByteArray hugeItem = report(3, {face});
        putU32(hugeItem, 12, 0x7FFFFFF0u);
        QTest::newRow("item header past the end") << hugeItem;
        QByteArray bigBlob = report(3, {face});
        putU32(bigBlob, 12 + 8, 0x7FFFFF00u);
        QTest::newRow("blob length past the end") << bigBlob;
        QByteArray onlyBackground = report(3, {});
        onlyBackground[10] = 1;
        QTest::newRow("background flag without items") << onlyBackground;
    }
    void brokenReportsGiveNothing()
    {
        QFETCH(QByteArray, data);
        Json::Value faces, objects;
        QVERIFY(!parseReport(data, faces, objects));
    }

    void oddFeatureLengthKeepsWholeWords()
    {
        SnapItem face;
        face.feature = QByteArray("\x01\x02\x03\x04\x05\x06", 6);
        Json::Value faces, objects;
        QVERIFY(parseReport(report(3, {face}), faces, objects));
        QCOMPARE(faces[0]["Feature"].asString(), b64(face.feature.left(4)));
    }

    void alarmReportFromTheDevice()
    {
        Session s;
        QVERIFY(s.login(kCam1));
        LogCapture log;
        FaceReports reports;
        TextSink status;
        wrapper_face_record record;
        record.session = s.get();
        record.report_callback = &FaceReports::report;
        record.status_callback = &TextSink::collect;
        record.context = &reports;
        base_instance *job = wrapper_start_face_alarm_report(&record);
        QVERIFY(job);
        QVERIFY(log.contains(QStringLiteral("call <human_face_alarm_report start> result:success")));
        // One alarm report per session, also while the first is stopped but not destroyed.
        QVERIFY(!wrapper_start_face_alarm_report(&record));
        QVERIFY(kxsim::WorldControl::instance().raiseFaceSnapshot("cam1", 0, 88));
        QVERIFY(QTest::qWaitFor([&] { return reports.count() == 1; }, 5000));
        {
            std::lock_guard<std::mutex> hold(reports.lock);
            const Json::Value faces = parse(reports.data[0])["FaceInfo"];
            QCOMPARE(faces.size(), 1u);
            QCOMPARE(faces[0]["Score"].asInt(), 88);
            QVERIFY(faces[0].isMember("Image2"));
            const Json::Value info = parse(reports.info[0]);
            QCOMPARE(info["report type"].asInt(), 1);
        }
        job->stop();
        QVERIFY(!wrapper_start_face_alarm_report(&record));
        QVERIFY(kxsim::WorldControl::instance().raiseFaceSnapshot("cam1", 0, 70));
        QTest::qWait(100);
        QCOMPARE(reports.count(), size_t(1));
        QCOMPARE(wrapper_destroy_instance(job), 0);
        base_instance *again = wrapper_start_face_alarm_report(&record);
        QVERIFY(again);
        QCOMPARE(wrapper_logout(s.get()), 0);
        // The logout removed the job: a new report may start after the next login.
        QVERIFY(s.login(kCam1));
        record.session = s.get();
        again = wrapper_start_face_alarm_report(&record);
        QVERIFY(again);
        wrapper_destroy_instance(again);
        wrapper_face_record none;
        QVERIFY(!wrapper_start_face_alarm_report(&none));
        QVERIFY(!wrapper_start_face_alarm_report(nullptr));
    }

    void parameterChannel()
    {
        Session s;
        QVERIFY(s.login(kCam1));
        FaceReports replies;
        wrapper_face_record record;
        record.session = s.get();
        record.param_callback = &FaceReports::param;
        record.context = &replies;
        base_instance *job = wrapper_start_face_remote_param(&record);
        QVERIFY(job);
        QVERIFY(s.get()->hasInstance(job));
        const std::string request = R"({"msgType": "AI_getGroupList", "MsgId": 5})";
        QCOMPARE(job->send_json(request.c_str(), int(request.size())), 0);
        QVERIFY(QTest::qWaitFor([&] { return replies.count() == 1; }, 5000));
        {
            std::lock_guard<std::mutex> hold(replies.lock);
            const Json::Value reply = parse(replies.data[0]);
            QCOMPARE(reply["msgType"].asString(), std::string("AI_getGroupList"));
            QCOMPARE(reply["data"]["groups"][0].asString(), std::string("staff"));
            QCOMPARE(replies.extra[0], 1);
        }
        const int sent = journalCount("face param");
        QCOMPARE(job->send_json("", 0), 0);
        job->stop();
        QCOMPARE(job->send_json(request.c_str(), int(request.size())), 0);
        QTest::qWait(50);
        QCOMPARE(journalCount("face param"), sent);
        QCOMPARE(wrapper_destroy_instance(job), 0);
    }
};

KX_TEST(TstFaceJobs)
#include "tst_face_jobs.moc"
