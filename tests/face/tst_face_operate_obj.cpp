// The shared face object as the live face-alarm list sees it: a face snapped in the simulated world
// reaches the list as one snapshot record; reports become records parked in files of the private
// cache folder by the face-data disk thread, handed over five every 300 ms,
// paused and resumed by the list.
#include "face_fixture.h"
#include "kx_test.h"

#include "app/model_app_config.h"
#include "face/requests/face_disk_thread.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "face/requests/face_operate_obj.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"
#include "world_control.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace facetest;

namespace {

const QFileDevice::Permissions kNotOwner = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::WriteOther | QFileDevice::ExeOther;

QFileInfoList cacheFiles()
{
    return QDir(Model_AppConfig::instance().facePictureCacheFolder())
        .entryInfoList({"*.face"}, QDir::Files, QDir::Name);
}

}  // namespace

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

    void init()
    {
        // Files of an earlier case's object that went before its batches.
        for (const QFileInfo &file : cacheFiles())
            QFile::remove(file.filePath());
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
        // Each record waits in a file of its own, named after it and readable by the user only.
        QVERIFY(QTest::qWaitFor([&] { return cacheFiles().size() == queued; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return faces.waitingCount() == queued; }, 10000));
        for (const QFileInfo &file : cacheFiles()) {
            QVERIFY(file.fileName().startsWith(idPrefix));
            QCOMPARE(file.permissions() & kNotOwner, QFileDevice::Permissions());
            // The big pictures and the feature words never reach the disk.
            QFile f(file.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            QVERIFY(!text.contains("Image3") && !text.contains("Feature"));
        }
        QList<QJsonObject> seen;
        connect(&faces, &FaceOperateObj::previewFaceAlarm, this, [&seen](QJsonObject *r) { seen << *r; });
        faces.onFacePicShow();
        QVERIFY(QTest::qWaitFor([&] { return seen.size() == queued && cacheFiles().isEmpty(); }, 10000));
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

    void handedOverFivePerTickInFileOrder()
    {
        FaceOperateObj faces;
        faces.PauseFaceTimer();
        QList<QJsonObject> records;
        for (int i = 0; i < 12; ++i)
            records << QJsonObject{{"Chn", 11 - i}, {"Id", i}};
        QCOMPARE(faces.cacheSnapshot(report("FaceInfo", records), m_hooks.recorder.get()), 12);
        QVERIFY(
            QTest::qWaitFor([&] { return faces.waitingCount() == 12 && cacheFiles().size() == 12; }, 10000));
        QList<QString> order;
        connect(&faces, &FaceOperateObj::previewFaceAlarm, this,
                [&order](QJsonObject *r) { order << r->value("UniquelyId").toString(); });
        QList<int> batches;
        for (int tick = 0; tick < 4; ++tick) {
            const int before = order.size();
            faces.onFacePicShow();
            if (tick < 3)
                QVERIFY(QTest::qWaitFor([&] { return order.size() > before; }, 10000));
            else
                QTest::qWait(200);
            batches << order.size() - before;
            // What a batch took is gone from the disk.
            QCOMPARE(cacheFiles().size(), 12 - order.size());
        }
        QCOMPARE(batches, (QList<int>{5, 5, 2, 0}));
        // The order of the file names: device, channel ("7-0-", "7-1-", "7-10-", ...), random part.
        QList<QString> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(order, sorted);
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
        QVERIFY(QTest::qWaitFor([&] { return faces.waitingCount() == 2; }, 10000));
        QCOMPARE(cacheFiles().size(), 2);
        faces.RestartFaceTimer();
        QVERIFY(QTest::qWaitFor([&] { return spy.count() == 2; }, 10000));
        QCOMPARE(faces.waitingCount(), 0);
        QVERIFY(cacheFiles().isEmpty());
    }

    void diskThreadWritesReadsAndClears()
    {
        DiskThreadWrap *disk = DiskThreadWrap::instance();
        QVERIFY(disk && disk->isRunning());
        QTemporaryDir dir;
        QSignalSpy written(disk, &DiskThreadWrap::WriteFinishSig);
        // A folder that does not exist: the write fails and says so.
        const QString missing = dir.path() + "/no/such/a.face";
        disk->saveData(new QJsonObject{{"Id", 1}}, missing, diskCallback());
        QVERIFY(QTest::qWaitFor([&] { return written.count() == 1; }, 10000));
        QCOMPARE(written.at(0).at(0).toString(), missing);
        QCOMPARE(written.at(0).at(1).toBool(), false);
        // A longer file in its place is replaced whole, not overwritten at its start.
        const QString good = dir.path() + "/good.face";
        const QString empty = dir.path() + "/empty.face";
        QFile old(good);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4000, 'x'));
        old.close();
        QFile(empty).open(QIODevice::WriteOnly);
        disk->saveData(new QJsonObject{{"Id", 2}}, good, diskCallback());
        QVERIFY(QTest::qWaitFor([&] { return written.count() == 2; }, 10000));
        QCOMPARE(written.at(1).at(1).toBool(), true);
        // One record from a missing, an empty and a good file; both existing files go.
        QList<QJsonObject> got;
        int calls = 0;
        QObject context;
        connect(disk, &DiskThreadWrap::recordsRead, &context, [&](quint64 id, const QList<QJsonObject> &r) {
            if (id == 424242) {
                got = r;
                ++calls;
            }
        });
        auto readBack = [disk](quint64 id) {
            return [disk, id](QList<QJsonObject> r) { emit disk->recordsRead(id, r); };
        };
        disk->readData({dir.path() + "/missing.face", empty, good}, readBack(424242));
        QVERIFY(QTest::qWaitFor([&] { return calls == 1; }, 10000));
        QCOMPARE(got.size(), 1);
        QCOMPARE(got.first().value("Id").toInt(), 2);
        QVERIFY(!QFile::exists(good) && !QFile::exists(empty));
        // Nothing found: no call.
        disk->readData({dir.path() + "/missing.face"}, readBack(424242));
        QTest::qWait(300);
        QCOMPARE(calls, 1);
    }

    // A record whose write fails part way (here: past the process's file size limit) leaves the
    // file that held an earlier record as it was, and nothing beside it.
    void failedWriteKeepsEarlierRecord()
    {
        DiskThreadWrap *disk = DiskThreadWrap::instance();
        QVERIFY(disk && disk->isRunning());
        QTemporaryDir dir;
        const QString path = dir.filePath("1-0-{a}.face");
        const QByteArray earlier = QJsonDocument(QJsonObject{{"Id", 7}}).toJson();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        QSignalSpy written(disk, &DiskThreadWrap::WriteFinishSig);
        constexpr rlim_t kLimit = 8 << 20;
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = std::min<rlim_t>(kLimit, saved.rlim_cur);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        disk->saveData(new QJsonObject{{"Id", 8}, {"Background", QString(2 * kLimit, QLatin1Char('A'))}},
                       path, diskCallback());
        const bool finished = QTest::qWaitFor([&] { return written.count() == 1; }, 30000);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
        QVERIFY(finished);
        QCOMPARE(written.at(0).at(1).toBool(), false);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), earlier);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"1-0-{a}.face"});
    }

    void cacheFolderIsPrivateAndEmptiedAtStart()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/facePicChche";
        QVERIFY(QDir().mkpath(folder + "/inner"));
        QFile leftover(folder + "/1-0-{x}.face");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        // A file outside the folder that a link inside points to stays.
        QFile outside(dir.path() + "/keep.txt");
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        QVERIFY(QFile::link(outside.fileName(), folder + "/link"));
        QVERIFY(prepareFaceCacheFolder(folder));
        QVERIFY(QDir(folder)
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
                    .isEmpty());
        QCOMPARE(QFileInfo(folder).permissions() & kNotOwner, QFileDevice::Permissions());
        QVERIFY(QFileInfo(folder).permissions() & QFileDevice::ExeOwner);
        QVERIFY(QFile::exists(outside.fileName()));
        // A link put in the folder's place is removed, its target left alone.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QDir().mkpath(dir.path() + "/elsewhere"));
        QFile target(dir.path() + "/elsewhere/data");
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.close();
        QVERIFY(QFile::link(dir.path() + "/elsewhere", folder));
        QVERIFY(prepareFaceCacheFolder(folder));
        QVERIFY(!QFileInfo(folder).isSymLink());
        QVERIFY(QFile::exists(target.fileName()));
    }

    // Every request that changes a device's faces asks for the face right when it is sent, whatever
    // page sent it; reads (and a backup, or the end of an import) go out without it.
    void faceChangesNeedTheFaceRight_data()
    {
        QTest::addColumn<QString>("msgType");
        QTest::addColumn<int>("opType");  // -1: none
        QTest::addColumn<bool>("sent");
        QTest::newRow("add faces") << "AI_addFaces" << -1 << false;
        QTest::newRow("modify faces") << "AI_modifyFaces" << -1 << false;
        QTest::newRow("delete faces") << "AI_deleteFaces" << -1 << false;
        QTest::newRow("add a group") << "AI_addGroup" << -1 << false;
        QTest::newRow("delete extra pictures") << "AI_deleteExtraFaces" << -1 << false;
        QTest::newRow("database import") << "AI_maintainDB" << 2 << false;
        QTest::newRow("database import chunk") << "AI_maintainDB" << 3 << false;
        QTest::newRow("database backup") << "AI_maintainDB" << 1 << true;
        QTest::newRow("import ended") << "AI_maintainDB" << 4 << true;
        QTest::newRow("read face ids") << "AI_getAddedFacesId" << -1 << true;
        QTest::newRow("comparison pictures of a search") << "AI_addCompareFaces" << -1 << true;
    }
    void faceChangesNeedTheFaceRight()
    {
        QFETCH(QString, msgType);
        QFETCH(int, opType);
        QFETCH(bool, sent);
        DeviceIteminfo *device = m_hooks.recorder.get();
        QVERIFY(
            QTest::qWaitFor([device] { return device->loggedIn && device->faceParamSession != 0; }, 15000));
        // A device-login session whose device account is not the device's administrator: no face right.
        deviceLoginMode() = 1;
        KXCurUserRight::setDeviceAccountAdmin(false);
        QJsonObject data{{"MsgId", "Rights_ZIV"}};
        if (opType >= 0)
            data.insert("OpType", opType);
        FaceOperateObj *faces = FaceOperateObj::forDevice(device);
        const int pendingBefore = faces->pendingCount();
        const bool answered =
            faces->OnOperateRsp(QJsonObject{{"msgType", msgType}, {"data", data}}, device, nullptr);
        const int pendingAfter = faces->pendingCount();
        KXCurUserRight::setDeviceAccountAdmin(true);
        const bool sentWithRight =
            sent || faces->OnOperateRsp(QJsonObject{{"msgType", msgType}, {"data", data}}, device, nullptr);
        deviceLoginMode() = 0;
        KXCurUserRight::setDeviceAccountAdmin(false);
        QCOMPARE(answered, sent);
        QCOMPARE(pendingAfter - pendingBefore, sent ? 1 : 0);
        QVERIFY2(sentWithRight, "refused with the face right too");
    }

    // Every reply of the recorder's face parameter session reaches its one reader: face requests
    // ("ZIV" in the message id) the face objects, link states the web page (and, once the face
    // session is up, a fresh read of the face groups), picture replies the picture search, the rest
    // the web page. A failed reply is announced whoever reads it.
    void faceRepliesReachTheirReaders_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("groupsRead");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("groupsFromReply");
        const QByteArray groups = R"("Group":[{"Id":55,"Name":"Night shift"}],"Result":[0])";
        QTest::newRow("face request reply")
            << R"({"msgType":"AI_getGroupConfig","data":{"MsgId":"selDev_ZIV",)" + groups + "}}" << false
            << false << false << false << false << true;
        QTest::newRow("failed face request reply")
            << R"({"msgType":"AI_getGroupConfig","status":"fail","data":{"MsgId":"ZIV",)" + groups + "}}"
            << true << false << false << false << false << true;
        QTest::newRow("face alarm reply")
            << R"({"msgType":"AI_getGroupConfig","data":{"MsgId":"Alarm_ZIV",)" + groups + "}}" << false
            << false << false << false << false << true;
        QTest::newRow("link up") << QByteArray(R"({"status":"success"})") << false << true << true << false
                                 << false << false;
        QTest::newRow("link refused")
            << QByteArray(R"({"status":"fail"})") << true << true << false << false << false << false;
        QTest::newRow("link state with a type")
            << QByteArray(R"({"msgType":"x","status":"success","data":{}})") << false << true << true << false
            << false << false;
        QTest::newRow("picture reply")
            << QByteArray(R"({"msgType":"PIC_getPicture","data":{"MsgId":"PicPlayBack","Result":0}})")
            << false << false << false << true << false << false;
        QTest::newRow("web page reply")
            << QByteArray(R"({"msgType":"getChannelConfig","data":{"MsgId":"w1"}})") << false << false
            << false << false << true << false;
        // A "ZIV" elsewhere than in the message id makes no face request reply.
        QTest::newRow("tag outside the message id")
            << QByteArray(R"({"msgType":"getChannelConfig","data":{"MsgId":"w2","Name":"ZIV"}})") << false
            << false << false << false << true << false;
        QTest::newRow("neither type nor state") << QByteArray(R"({"data":{"MsgId":"PicPlayBack"}})") << false
                                                << false << false << false << false << false;
        QTest::newRow("not JSON") << QByteArray(R"({"status":"fail")") << false << false << false << false
                                  << false << false;
    }
    void faceRepliesReachTheirReaders()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, failed);
        QFETCH(bool, link);
        QFETCH(bool, groupsRead);
        QFETCH(bool, picture);
        QFETCH(bool, web);
        QFETCH(bool, groupsFromReply);
        FaceOperateObj::shared();
        DeviceIteminfo *d = m_hooks.recorder.get();
        QVERIFY(d && d->loggedIn && d->faceParamSession != 0);
        d->faceGroups.clear();
        d->faceGroupsLoaded = false;
        QSignalSpy failSpy(d, &DeviceIteminfo::AttendanceSearchFail);
        QSignalSpy linkSpy(d, &DeviceIteminfo::faceLinkStatus);
        QSignalSpy outdatedSpy(d, &DeviceIteminfo::faceGroupsOutdated);
        QSignalSpy pictureSpy(d, &DeviceIteminfo::facePictureReply);
        QSignalSpy webSpy(d, &DeviceIteminfo::faceWebParam);
        FaceOperateObj *own = FaceOperateObj::forDevice(d);
        const int asked = own->pendingCount();
        QDevDataEvent event(KxEventType::FaceRemoteParameter, reply.constData(), reply.size(), nullptr);
        QCoreApplication::sendEvent(d, &event);
        QCOMPARE(failSpy.size(), failed ? 1 : 0);
        QCOMPARE(linkSpy.size(), link ? 1 : 0);
        if (link)
            QCOMPARE(d->lastFaceLinkStatus, QJsonDocument::fromJson(reply).object());
        QCOMPARE(pictureSpy.size(), picture ? 1 : 0);
        QCOMPARE(webSpy.size(), web ? 1 : 0);
        QCOMPARE(outdatedSpy.size(), groupsRead ? 1 : 0);
        QCOMPARE(d->faceGroups.contains(55), groupsFromReply);
        // The fresh read is sent on the recorder's face session (a face request reply takes its
        // request's place instead).
        if (!groupsFromReply)
            QCOMPARE(own->pendingCount(), asked + (groupsRead ? 1 : 0));
    }

    // Every face reply with a "msgType" there (whatever its value) reaches the face objects; one
    // without, or the upgrade answer, does not.
    void anyTypedFaceReplyReachesTheFaceObjects_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("reached");
        QTest::newRow("number") << QByteArray(R"({"msgType":7,"data":{"MsgId":"selDev_ZIV"}})") << true;
        QTest::newRow("empty text") << QByteArray(R"({"msgType":"","data":{"MsgId":"selDev_ZIV"}})") << true;
        QTest::newRow("object") << QByteArray(R"({"msgType":{},"data":{"MsgId":"Alarm_ZIV"}})") << true;
        QTest::newRow("null") << QByteArray(R"({"msgType":null,"data":{"MsgId":"selDev_ZIV"}})") << false;
        QTest::newRow("upgrade answer")
            << QByteArray(R"({"msgType":"getFtpUpgradeInfo","data":{"MsgId":"ZIV"}})") << false;
    }
    void anyTypedFaceReplyReachesTheFaceObjects()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, reached);
        FaceOperateObj::shared();
        DeviceIteminfo *d = m_hooks.recorder.get();
        QVERIFY(d);
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { lines << text; });
        QDevDataEvent event(KxEventType::FaceRemoteParameter, reply.constData(), reply.size(), nullptr);
        QCoreApplication::sendEvent(d, &event);
        qInstallMessageHandler(previous);
        QCOMPARE(!lines.filter(QStringLiteral("face reply")).isEmpty(), reached);
    }

    // The recorder says its face groups changed (page 73, as a number or a text): they are read again.
    void changedGroupPageReadsTheGroupsAgain_data()
    {
        QTest::addColumn<QJsonValue>("pageType");
        QTest::addColumn<bool>("read");
        QTest::newRow("73") << QJsonValue(73) << true;
        QTest::newRow("\"73\"") << QJsonValue("73") << true;
        QTest::newRow("72") << QJsonValue(72) << false;
        QTest::newRow("missing") << QJsonValue() << false;
    }
    void changedGroupPageReadsTheGroupsAgain()
    {
        QFETCH(QJsonValue, pageType);
        QFETCH(bool, read);
        FaceOperateObj::shared();
        DeviceIteminfo *d = m_hooks.recorder.get();
        QSignalSpy outdatedSpy(d, &DeviceIteminfo::faceGroupsOutdated);
        FaceOperateObj *own = FaceOperateObj::forDevice(d);
        const int asked = own->pendingCount();
        QJsonObject page;
        if (!pageType.isNull())
            page.insert("pageType", pageType);
        d->updateGroupParamReq(page);
        QCOMPARE(outdatedSpy.size(), read ? 1 : 0);
        QCOMPARE(own->pendingCount(), asked + (read ? 1 : 0));
    }

    // A reply that comes after its request's time-out is dropped: the next request with the same
    // message name and tag takes only its own reply (the device's groups as they are now, not as
    // they were when the first request was answered), and the late one reaches nobody.
    void aLateReplyIsNeverTakenByTheNextRequest()
    {
        FaceOperateObj::shared();
        DeviceIteminfo *d = m_hooks.recorder.get();
        QVERIFY(d && d->loggedIn && d->faceParamSession != 0);
        kxsim::WorldControl &wc = kxsim::WorldControl::instance();
        auto setGroups = [&wc](const QStringList &names) {
            return wc.modifyDevice(QStringLiteral("nvr-face"), [&names](kxsim::Device &dev) {
                dev.faces.enabled = true;
                dev.faces.groups.clear();
                for (int i = 0; i < names.size(); ++i) {
                    kxsim::FaceGroup g;
                    g.id = 100 + i;
                    g.name = names.at(i);
                    dev.faces.groups.append(g);
                }
            });
        };
        QVERIFY(setGroups({"Staff"}));
        FaceOperateObj *own = FaceOperateObj::forDevice(d);
        QObject first;
        QObject second;
        QList<QPair<QObject *, QStringList>> replies;
        QObject context;
        connect(own, &FaceOperateObj::faceReply, &context, [&](const QJsonObject &reply, QObject *requester) {
            // Replies to earlier cases' requests may still be on their way.
            if (requester != &first && requester != &second)
                return;
            QStringList names;
            for (const QJsonValue &g : reply.value("data").toObject().value("Group").toArray())
                names << g.toObject().value("Name").toString();
            replies.append({requester, names});
        });
        // Requests of earlier cases are answered first: a request sent now is answered after them.
        QObject fence;
        QSignalSpy fenced(own, &FaceOperateObj::faceReply);
        QVERIFY(own->requestGroupConfig(d, &fence));
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(fenced.cbegin(), fenced.cend(),
                                             [&fence](const QList<QVariant> &args) {
                                                 return args.at(1).value<QObject *>() == &fence;
                                             }),
                                 10000);
        QSignalSpy ended(own, &FaceOperateObj::requestEnded);
        FaceOperateObj::setReplyTimeoutMs(300);
        wc.holdAnswers(kxsim::Call::FaceParam, 2);
        QVERIFY(own->requestGroupConfig(d, &first));
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::FaceParam) == 1; }, 10000));
        // On a busy machine the first request may time out before its answer is seen held: the end is
        // then already in the spy.
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 10000);
        QCOMPARE(ended.first().at(3).value<QObject *>(), &first);
        // The second request waits as long as the client does: it must not time out while the test
        // waits for its answer to be held.
        FaceOperateObj::setReplyTimeoutMs(FaceOperateObj::kReplyTimeoutMs);
        // The device's groups change; the second request asks again.
        QVERIFY(setGroups({"Staff", "Night shift"}));
        QVERIFY(own->requestGroupConfig(d, &second));
        QVERIFY(QTest::qWaitFor([&] { return wc.heldAnswers(kxsim::Call::FaceParam) == 2; }, 10000));
        // Both answers come now, the late one first.
        QCOMPARE(wc.releaseAnswers(kxsim::Call::FaceParam), 2);
        QVERIFY(QTest::qWaitFor([&] { return !replies.isEmpty(); }, 10000));
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().first, &second);
        QCOMPARE(replies.first().second, QStringList({"Staff", "Night shift"}));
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
