// The shared face object as the live face-alarm list sees it: a face snapped in the simulated world
// reaches the list as one snapshot record; reports become records, handed over five every 300 ms,
// paused and resumed by the list.
#include "face_fixture.h"
#include "kx_test.h"

#include "app/model_app_config.h"
#include "face/requests/face_operate_obj.h"
#include "widgets/model_msg_helper.h"

#include <QSignalSpy>

using namespace facetest;

class TstFaceOperateObj : public QObject {
    Q_OBJECT
    Model_MsgHelper m_notices;
    FaceHooks m_hooks;

private slots:
    void initTestCase()
    {
        deviceLoginMode() = 0;
        qRegisterMetaType<QJsonObject *>("QJsonObject*");
        QVERIFY(startWorld(m_hooks));
    }

    void snapshotOfTheWorldArrivesAsRecord()
    {
        FaceOperateObj *faces = FaceOperateObj::shared();
        QVERIFY(faceAlarmDeviceOnline());
        QList<QJsonObject> seen;
        QObject context;
        connect(faces, &FaceOperateObj::previewFaceAlarm, &context,
                [&seen](QJsonObject *record) { seen.append(*record); });
        QVERIFY(kxsim::WorldControl::instance().raiseFaceSnapshot("nvr-face", 1, 77));
        QVERIFY(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 10000));
        const QJsonObject r = seen.first();
        QVERIFY(r.value("UniquelyId").toString().startsWith("7-1-{"));
        QCOMPARE(r.value("alarmType").toString(), QString("FaceInfo"));
        QCOMPARE(r.value("DeviceName").toString(), QString("Lobby recorder"));
        QCOMPARE(r.value("Chn").toInt(), 1);
        QVERIFY(!r.value("Image2").toString().isEmpty());
        for (const char *dropped : {"Image3", "Image4", "Feature"})
            QVERIFY(!r.contains(dropped));
    }

    void reportsBecomeRecords_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("alarmType");
        QTest::addColumn<QString>("idPrefix");
        const QJsonObject face{
            {"Chn", 1}, {"Image2", "aa"}, {"Image3", "bb"}, {"Image4", "cc"}, {"Feature", "dd"}};
        QTest::newRow("three faces") << report("FaceInfo", {face, face, face}) << 3 << "FaceInfo"
                                     << "7-1-";
        QTest::newRow("null faces, objects")
            << QByteArray(R"({"FaceInfo": null, "SnapedObjInfo": [{"Chn": 0, "Type": 2}]})") << 1
            << "SnapedObjInfo"
            << "7-0-";
        QTest::newRow("no channel") << report("FaceInfo", {QJsonObject{{"Id", 3}}}) << 1 << "FaceInfo"
                                    << "7-0-";
        QTest::newRow("text after a zero byte")
            << report("FaceInfo", {face}) + QByteArray("\0garbage", 8) << 1 << "FaceInfo"
            << "7-1-";
        QTest::newRow("neither array") << QByteArray(R"({"Other": []})") << 0 << ""
                                       << "";
        QTest::newRow("not JSON") << QByteArray("{\"FaceInfo\": [") << 0 << ""
                                  << "";
        QTest::newRow("elements not objects") << QByteArray(R"({"FaceInfo": [1, "x"]})") << 0 << ""
                                              << "";
    }

    void reportsBecomeRecords()
    {
        QFETCH(QByteArray, report);
        QFETCH(int, queued);
        QFETCH(QString, alarmType);
        QFETCH(QString, idPrefix);
        FaceOperateObj faces;
        faces.PauseFaceTimer();
        QCOMPARE(faces.cacheSnapshot(report, m_hooks.recorder.get()), queued);
        QList<QJsonObject> seen;
        connect(&faces, &FaceOperateObj::previewFaceAlarm, this, [&seen](QJsonObject *r) { seen << *r; });
        faces.onFacePicShow();
        QCOMPARE(seen.size(), queued);
        QSet<QString> ids;
        for (const QJsonObject &r : seen) {
            QCOMPARE(r.value("alarmType").toString(), alarmType);
            QVERIFY(r.value("UniquelyId").toString().startsWith(idPrefix));
            QCOMPARE(r.value("DeviceName").toString(), QString("Lobby recorder"));
            for (const char *dropped : {"Image3", "Image4", "Feature"})
                QVERIFY(!r.contains(dropped));
            ids << r.value("UniquelyId").toString();
        }
        QCOMPARE(ids.size(), queued);
    }

    void handedOverFivePerTickInArrivalOrder()
    {
        FaceOperateObj faces;
        faces.PauseFaceTimer();
        QList<QJsonObject> records;
        for (int i = 0; i < 12; ++i)
            records << QJsonObject{{"Chn", 11 - i}, {"Id", i}};
        QCOMPARE(faces.cacheSnapshot(report("FaceInfo", records), m_hooks.recorder.get()), 12);
        QList<int> order;
        connect(&faces, &FaceOperateObj::previewFaceAlarm, this,
                [&order](QJsonObject *r) { order << r->value("Id").toInt(); });
        QList<int> batches;
        for (int tick = 0; tick < 4; ++tick) {
            const int before = order.size();
            faces.onFacePicShow();
            batches << order.size() - before;
        }
        QCOMPARE(batches, (QList<int>{5, 5, 2, 0}));
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }

    void pauseKeepsRecordsUntilResumed()
    {
        FaceOperateObj faces;
        QVERIFY(faces.isDelivering());
        faces.PauseFaceTimer();
        QSignalSpy spy(&faces, &FaceOperateObj::previewFaceAlarm);
        faces.cacheSnapshot(report("FaceInfo", {QJsonObject{{"Id", 1}}, QJsonObject{{"Id", 2}}}),
                            m_hooks.recorder.get());
        QTest::qWait(3 * FaceOperateObj::kBatchIntervalMs);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(faces.waitingCount(), 2);
        faces.RestartFaceTimer();
        QVERIFY(QTest::qWaitFor([&] { return spy.count() == 2; }, 5000));
        QCOMPARE(faces.waitingCount(), 0);
    }

    void backlogKeepsTheNewest()
    {
        FaceOperateObj faces;
        faces.PauseFaceTimer();
        QList<QJsonObject> records;
        for (int i = 0; i < FaceOperateObj::kMaxWaiting + 30; ++i)
            records << QJsonObject{{"Id", i}};
        faces.cacheSnapshot(report("FaceInfo", records), m_hooks.recorder.get());
        QCOMPARE(faces.waitingCount(), FaceOperateObj::kMaxWaiting);
        int first = -1;
        connect(&faces, &FaceOperateObj::previewFaceAlarm, this, [&first](QJsonObject *r) {
            if (first < 0)
                first = r->value("Id").toInt();
        });
        faces.onFacePicShow();
        QCOMPARE(first, 30);
    }

    void nothingWithoutTheFaceFunction()
    {
        FaceOperateObj *faces = FaceOperateObj::shared();
        QSignalSpy spy(faces, &FaceOperateObj::previewFaceAlarm);
        Model_AppConfig::instance().faceEnabled = false;
        QVERIFY(kxsim::WorldControl::instance().raiseFaceSnapshot("nvr-face", 0));
        QTest::qWait(1000);
        Model_AppConfig::instance().faceEnabled = true;
        QCOMPARE(spy.count(), 0);
    }
};

KX_TEST(TstFaceOperateObj)
#include "tst_face_operate_obj.moc"
