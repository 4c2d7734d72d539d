#include "face/requests/face_operate_obj.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "face/requests/face_disk_thread.h"
#include "json/json_ids.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "tree/tree_hooks.h"
#include "users/rights_guard.h"
#include "widgets/model_msg_helper.h"

#include <QDebug>
#include <QJsonArray>
#include <QVariant>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

namespace {

const QString kFaceInfo = QStringLiteral("FaceInfo");
const QString kObjectInfo = QStringLiteral("SnapedObjInfo");

}  // namespace

bool &faceAlarmDeviceOnline()
{
    static bool online = false;
    return online;
}

FaceOperateObj::FaceOperateObj(QObject *parent) : QObject(parent)
{
    m_clock.start();
    m_picBatchTimer.setInterval(kBatchIntervalMs);
    connect(&m_picBatchTimer, &QTimer::timeout, this, &FaceOperateObj::onFacePicShow);
    m_picBatchTimer.start();
    followNotices();
    watchConfiguredDevices();
}

bool FaceOperateObj::followNotices()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == m_notices)
        return false;
    if (m_notices)
        disconnect(m_notices, nullptr, this, nullptr);
    m_notices = notices;
    // A device announces its face alarm report right after starting it, before any report can arrive.
    if (notices)
        connect(notices, &Model_MsgHelper::showFaceAlarm, this, &FaceOperateObj::watchConfiguredDevices);
    return true;
}

FaceOperateObj *FaceOperateObj::s_unowned = nullptr;

FaceOperateObj *FaceOperateObj::shared()
{
    if (auto *registered = Model_ServiceLocator::service<FaceOperateObj>()) {
        if (registered->followNotices())
            registered->watchConfiguredDevices();
        return registered;
    }
    // The locator owns it and deletes it at shut-down; without one it lives as long as the process.
    auto *made = new FaceOperateObj(Model_ServiceLocator::instance());
    if (!made->parent())
        s_unowned = made;
    Model_ServiceLocator::registerService(made);
    return made;
}

void FaceOperateObj::watchDevice(DeviceIteminfo *device)
{
    // Installing twice keeps one entry.
    if (!device)
        return;
    device->installEventFilter(this);
    connect(device, &DeviceIteminfo::faceGroupsOutdated, this, &FaceOperateObj::readGroupsAgain,
            Qt::UniqueConnection);
}

void FaceOperateObj::readGroupsAgain(DeviceIteminfo *device)
{
    if (device)
        forDevice(device)->requestGroupConfig(device);
}

void FaceOperateObj::watchConfiguredDevices()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices()) {
        watchDevice(device);
        if (device && device->faceAlarmSession != 0)
            faceAlarmDeviceOnline() = true;
    }
}

bool FaceOperateObj::eventFilter(QObject *watched, QEvent *event)
{
    if (int(event->type()) == KxEventType::FaceRemoteParameter) {
        auto *device = qobject_cast<DeviceIteminfo *>(watched);
        auto *reply = static_cast<QDevDataEvent *>(event);
        if (!device || !reply->data || reply->length <= 0)
            return false;
        // Face replies (a "ZIV" message id) belong to the face objects; the item still sees them
        // (a failed one is announced by the item), the rest it handles itself.
        routeFaceReply(device, QByteArray(reply->data, reply->length));
        return false;
    }
    if (int(event->type()) == KxEventType::FaceAlarmReport) {
        auto *device = qobject_cast<DeviceIteminfo *>(watched);
        auto *report = static_cast<QDevDataEvent *>(event);
        if (device && report->data && Model_AppConfig::instance().faceEnabled)
            cacheSnapshot(QByteArray(report->data, report->length), device);
    }
    return false;
}

int FaceOperateObj::cacheSnapshot(const QByteArray &report, const DeviceIteminfo *device)
{
    if (!device)
        return 0;
    const int end = report.indexOf('\0');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(end >= 0 ? report.left(end) : report, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return 0;
    const QJsonObject root = doc.object();
    if (!root.contains(kFaceInfo) && !root.contains(kObjectInfo)) {
        qDebug() << "no contains FaceInfo";
        return 0;
    }
    const QJsonValue faces = root.value(kFaceInfo);
    const bool useFaces = !faces.isNull() && !faces.isUndefined();
    const QString kind = useFaces ? kFaceInfo : kObjectInfo;
    const QString folder = Model_AppConfig::instance().facePictureCacheFolder();
    if (folder.isEmpty())
        return 0;
    DiskThreadWrap *disk = DiskThreadWrap::instance();
    if (!disk)
        return 0;
    if (!m_diskConnected) {
        m_diskConnected = true;
        connect(disk, &DiskThreadWrap::WriteFinishSig, this, &FaceOperateObj::DiskWriteFinish);
        connect(disk, &DiskThreadWrap::recordsRead, this,
                [this](quint64 readId, const QList<QJsonObject> &records) {
                    if (m_readsOut.remove(readId))
                        emit sendDiskReadPic(records);
                });
        connect(this, &FaceOperateObj::sendDiskReadPic, this, &FaceOperateObj::DiskReadFinish);
    }
    int queued = 0;
    for (const QJsonValue &element : root.value(kind).toArray()) {
        if (!element.isObject())
            continue;
        auto *record = new QJsonObject(element.toObject());
        // Neither the large pictures nor the feature words are shown by the list: they never reach
        // the disk.
        record->remove(QStringLiteral("Image3"));
        record->remove(QStringLiteral("Image4"));
        record->remove(QStringLiteral("Feature"));
        const qint64 channel = record->value(QStringLiteral("Chn")).toVariant().toLongLong();
        const QString id =
            QStringLiteral("%1-%2-%3").arg(device->ID).arg(channel).arg(QUuid::createUuid().toString());
        record->insert(QStringLiteral("UniquelyId"), id);
        record->insert(QStringLiteral("alarmType"), kind);
        record->insert(QStringLiteral("DeviceName"), device->Name);
        const QString path = QStringLiteral("%1/%2.face").arg(folder, id);
        m_writing.insert(path);
        disk->saveData(record, path, diskCallback());
        ++queued;
    }
    return queued;
}

void FaceOperateObj::DiskWriteFinish(const QString &id, bool b)
{
    // Only this object's own files; a failed write is forgotten.
    if (!m_writing.remove(id))
        return;
    if (b)
        m_writtenSnapshots.insert(id, 1);
}

void FaceOperateObj::onFacePicShow()
{
    QStringList paths;
    while (paths.size() < kBatchSize && !m_writtenSnapshots.isEmpty()) {
        paths << m_writtenSnapshots.firstKey();
        m_writtenSnapshots.erase(m_writtenSnapshots.begin());
    }
    DiskThreadWrap *disk = paths.isEmpty() ? nullptr : DiskThreadWrap::instance();
    if (!disk)
        return;
    // Numbers are unique in the process: every face object hears every answer and takes its own.
    static quint64 serial = 0;
    const quint64 readId = ++serial;
    m_readsOut.insert(readId);
    // Runs on the disk thread: it only emits, and the wrap outlives its thread.
    DiskThreadWrap *sender = disk;
    disk->readData(
        paths, [sender, readId](QList<QJsonObject> records) { emit sender->recordsRead(readId, records); });
}

void FaceOperateObj::DiskReadFinish(const QList<QJsonObject> &records)
{
    for (QJsonObject record : records) {
        record.remove(QStringLiteral("Image4"));
        record.remove(QStringLiteral("Image3"));
        record.remove(QStringLiteral("Feature"));
        emit previewFaceAlarm(&record);
    }
}

void FaceOperateObj::PauseFaceTimer()
{
    if (m_picBatchTimer.isActive())
        m_picBatchTimer.stop();
}

void FaceOperateObj::RestartFaceTimer()
{
    if (!m_picBatchTimer.isActive())
        m_picBatchTimer.start();
}

// ---- face requests and their replies ------------------------------------------------------------

namespace {

int firstResult(const QJsonObject &data)
{
    const QJsonValue result = data.value(QStringLiteral("Result"));
    if (result.isArray())
        return result.toArray().isEmpty() ? 0 : result.toArray().first().toInt();
    return result.toInt();
}

}  // namespace

FaceOperateObj::FaceOperateObj(DeviceIteminfo *device) : QObject(device), m_owner(device)
{
    m_clock.start();
}

DeviceIteminfo *FaceOperateObj::device() const
{
    return m_owner.data();
}

FaceOperateObj *FaceOperateObj::forDevice(DeviceIteminfo *device)
{
    if (!device)
        return nullptr;
    FaceOperateObj *own = nullptr;
    for (FaceOperateObj *child :
         device->findChildren<FaceOperateObj *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->m_owner == device)
            own = child;
    }
    if (!own)
        own = new FaceOperateObj(device);
    shared()->watchDevice(device);
    return own;
}

QByteArray FaceOperateObj::requestText(const QJsonObject &request)
{
    return kxjson::compactText(request);
}

qint64 FaceOperateObj::idValue(const QJsonValue &value)
{
    return kxjson::idOf(value);
}

QJsonValue FaceOperateObj::idJson(qint64 id)
{
    return kxjson::idJson(id);
}

QString FaceOperateObj::pendingKey(const QString &msgType, const QString &msgId)
{
    return msgType + QLatin1Char('\n') + msgId;
}

int FaceOperateObj::pendingCount() const
{
    int count = 0;
    for (const QList<Pending> &list : m_pending)
        count += list.size();
    return count;
}

// Requests that change the faces, groups or face database of a device (the comparison pictures of a
// search change nothing stored).
bool FaceOperateObj::changesFaces(const QString &msgType, const QJsonObject &request)
{
    if (msgType == QLatin1String("AI_maintainDB")) {
        // 0 reads the database's size, 1 backs it up, 2 and 3 replace it, 4 ends (or abandons) that.
        const int op =
            request.value(QStringLiteral("data")).toObject().value(QStringLiteral("OpType")).toInt();
        return op == 2 || op == 3;
    }
    if (msgType == QLatin1String("AI_addCompareFaces"))
        return false;
    return msgType.startsWith(QLatin1String("AI_add")) || msgType.startsWith(QLatin1String("AI_modify")) ||
           msgType.startsWith(QLatin1String("AI_delete"));
}

bool FaceOperateObj::OnOperateRsp(const QJsonObject &request, DeviceIteminfo *device, QObject *requester)
{
    // A device's object speaks only for its device; the shared one for any.
    if (!device || (m_owner && m_owner != device) || !device->loggedIn || device->faceParamSession == 0)
        return false;
    const QString msgType = request.value(QStringLiteral("msgType")).toString();
    const QString msgId =
        request.value(QStringLiteral("data")).toObject().value(QStringLiteral("MsgId")).toString();
    if (msgType.isEmpty())
        return false;
    // Every change of a device's faces passes here: the face right when it is sent, whatever page
    // asked.
    if (changesFaces(msgType, request) && !userrights::check(userrights::Feature::Face))
        return false;
    const QByteArray text = requestText(request);
    if (!device->sendFaceParamJson(text.constData(), text.size()))
        return false;
    // What was asked is never logged: names and pictures of persons stay out of the log.
    qDebug() << "face request" << msgType << msgId << text.size() << "bytes to device" << device->ID;
    m_pending[pendingKey(msgType, msgId)].append(Pending{requester, m_clock.elapsed()});
    return true;
}

QObject *FaceOperateObj::takeRequester(const QString &msgType, const QString &msgId)
{
    auto it = m_pending.find(pendingKey(msgType, msgId));
    if (it == m_pending.end())
        return nullptr;
    QList<Pending> &queue = it.value();
    // Requests the device never answered give up their place after the time-out.
    while (!queue.isEmpty() && m_clock.elapsed() - queue.first().sentAtMs > kReplyTimeoutMs)
        queue.removeFirst();
    QObject *requester = nullptr;
    if (!queue.isEmpty())
        requester = queue.takeFirst().requester.data();
    if (queue.isEmpty())
        m_pending.erase(it);
    return requester;
}

bool FaceOperateObj::requestGroupConfig(DeviceIteminfo *device, QObject *requester)
{
    const QJsonObject data{
        {"MsgId", "ZIV"}, {"TypeFlags", 1}, {"DefaultVal", 0}, {"WithInternal", 0}, {"SimpleInfo", 0}};
    return OnOperateRsp(QJsonObject{{"msgType", "AI_getGroupConfig"}, {"data", data}}, device, requester);
}

bool FaceOperateObj::requestAddedFacesById(const QJsonArray &ids, const QString &msgId, QObject *requester)
{
    QJsonArray bounded;
    for (int i = 0; i < ids.size() && i < kMaxIdsPerRequest; ++i)
        bounded.append(idJson(idValue(ids.at(i))));
    const QJsonObject data{{"MsgId", msgId}, {"FacesId", bounded}, {"SimpleInfo", 0},
                           {"WithImage", 1}, {"WithFeature", 0},   {"NeedMD5", 0}};
    return OnOperateRsp(QJsonObject{{"msgType", "AI_getAddedFacesById"}, {"data", data}}, device(),
                        requester);
}

void FaceOperateObj::routeFaceReply(DeviceIteminfo *device, const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject reply = doc.object();
    const QString msgId =
        reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("MsgId")).toString();
    // Any "msgType" that is there counts (an upgrade answer goes to the item's upgrade prompt instead).
    const QJsonValue type = reply.value(QStringLiteral("msgType"));
    if (type.isNull() || type.isUndefined() || type.toString() == QLatin1String("getFtpUpgradeInfo") ||
        !msgId.contains(QLatin1String("ZIV")))
        return;
    FaceOperateObj *target = msgId.contains(QLatin1String("Alarm")) ? shared() : forDevice(device);
    target->ParseJsonData(reply, device);
}

void FaceOperateObj::ParseJsonData(const QJsonObject &reply, DeviceIteminfo *device)
{
    // A reply is this object's only when its device's session carried it.
    if (m_owner && m_owner != device)
        return;
    const QString msgType = reply.value(QStringLiteral("msgType")).toString();
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    const QString msgId = data.value(QStringLiteral("MsgId")).toString();
    QObject *requester = takeRequester(msgType, msgId);
    qDebug() << "face reply" << msgType << msgId << "from device" << (device ? device->ID : 0);

    if (msgType == QLatin1String("AI_getGroupConfig") && device) {
        device->faceGroups.clear();
        for (const QJsonValue &v : data.value(QStringLiteral("Group")).toArray()) {
            const QJsonObject group = v.toObject();
            device->faceGroups.insert(idValue(group.value(QStringLiteral("Id"))), group);
        }
        device->faceGroupsLoaded = true;
        emit updateAlarmGrpReq(qulonglong(device->ID));
    } else if (msgType == QLatin1String("AI_addGroup") && device) {
        for (const QJsonValue &v : data.value(QStringLiteral("Group")).toArray()) {
            const QJsonObject group = v.toObject();
            device->faceGroups.insert(idValue(group.value(QStringLiteral("Id"))), group);
        }
        emit AddGroupFinish(firstResult(data), requester);
    } else if (msgType == QLatin1String("AI_getAddedFacesId")) {
        if (msgId == QLatin1String("Face_QConfig_ZIV"))
            emit QueryFacePicRes(!data.value(QStringLiteral("FaceIds")).toArray().isEmpty(), requester);
        else if (msgId == QLatin1String("Face_Config_ZIV"))
            emit FaceConfigFaceReq(reply, requester);
    } else if (msgType == QLatin1String("AI_getAddedFacesById")) {
        if (msgId == QLatin1String("Add_GroupPic_ZIV") || msgId == QLatin1String("Face_Config_ZIV"))
            emit FaceConfigFaceReq(reply, requester);
    } else if (msgType == QLatin1String("AI_getExtraFaces")) {
        m_extraFaces.clear();
        const QJsonArray list = data.value(QStringLiteral("ExtFaceInfo")).toArray();
        const int count = qBound(0, data.value(QStringLiteral("Count")).toInt(list.size()), list.size());
        for (int i = 0; i < count; ++i)
            m_extraFaces.append(list.at(i).toObject());
        emit getExtraFinish(requester);
    } else if (msgType == QLatin1String("AI_addExtraFaces")) {
        emit OnRepeatAddExtraFaceFinish(data, requester);
    } else if (msgType == QLatin1String("AI_deleteExtraFaces")) {
        emit DelFaceFinish(data, requester);
    } else if (msgType == QLatin1String("AI_addFaces")) {
        const int result = firstResult(data);
        m_lastAddedFaceId = -1;
        if (result == 0)
            m_lastAddedFaceId = idValue(data.value(QStringLiteral("Id")).toArray().first());
        emit addFaceResult(result, requester);
        emit FaceConfigFaceReq(reply, requester);
    } else if (msgType == QLatin1String("AI_modifyFaces") || msgType == QLatin1String("AI_deleteFaces")) {
        emit FaceConfigFaceReq(reply, requester);
    } else if (msgType == QLatin1String("AI_maintainDB")) {
        // Sizes only: the database's bytes are faces of persons.
        qDebug() << "face database step" << msgId << "result" << firstResult(data) << "data"
                 << data.value(QStringLiteral("Data")).toString().size() << "bytes";
        emit DBOperatRespondProcess(data, requester);
    }
    emit faceReply(reply, requester);
}
