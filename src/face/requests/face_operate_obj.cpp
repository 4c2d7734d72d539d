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
    // Nothing sent before a logout is answered after it.
    connect(device, &DeviceIteminfo::DevLogout, this, [this] {
        QList<QPair<quint64, Pending>> ended;
        for (auto it = pending().begin(); it != pending().end();) {
            if (m_owner && it->deviceId == m_owner->ID) {
                ended.append({it.key(), it.value()});
                it = pending().erase(it);
            } else {
                ++it;
            }
        }
        for (const auto &e : ended)
            emit requestEnded(e.first, e.second.msgType, e.second.msgId, e.second.requester.data());
    });
}

FaceOperateObj::~FaceOperateObj()
{
    // The object goes with its device (or at exit): its requests end with it.
    for (auto it = pending().begin(); it != pending().end();) {
        if (it->sender == this)
            it = pending().erase(it);
        else
            ++it;
    }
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

quint64 FaceOperateObj::s_serial = 0;
quint64 FaceOperateObj::s_replySerial = 0;

namespace {
int g_replyTimeoutMs = FaceOperateObj::kReplyTimeoutMs;
}  // namespace

int FaceOperateObj::replyTimeoutMs()
{
    return g_replyTimeoutMs;
}

void FaceOperateObj::setReplyTimeoutMs(int ms)
{
    g_replyTimeoutMs = ms > 0 ? ms : kReplyTimeoutMs;
}

QHash<quint64, FaceOperateObj::Pending> &FaceOperateObj::pending()
{
    static QHash<quint64, Pending> table;
    return table;
}

QElapsedTimer &FaceOperateObj::clock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

int FaceOperateObj::pendingCount() const
{
    int count = 0;
    for (const Pending &p : pending())
        count += p.sender == this ? 1 : 0;
    return count;
}

void FaceOperateObj::dropPending(QObject *requester, const QString &msgType, const QString &msgId)
{
    if (!requester)
        return;
    for (auto it = pending().begin(); it != pending().end();) {
        if (it->requester == requester && (msgType.isEmpty() || it->msgType == msgType) &&
            (msgId.isEmpty() || it->msgId == msgId))
            it = pending().erase(it);
        else
            ++it;
    }
}

void FaceOperateObj::dropDevice(const DeviceIteminfo *device)
{
    if (!device)
        return;
    for (auto it = pending().begin(); it != pending().end();) {
        if (it->deviceId == device->ID)
            it = pending().erase(it);
        else
            ++it;
    }
}

QString FaceOperateObj::splitTag(const QString &msgId, quint64 *serial)
{
    *serial = 0;
    const int mark = msgId.lastIndexOf(QLatin1Char('#'));
    if (mark < 0)
        return msgId;
    bool ok = false;
    const quint64 number = msgId.mid(mark + 1).toULongLong(&ok);
    if (!ok || number == 0)
        return msgId;
    *serial = number;
    return msgId.left(mark);
}

bool FaceOperateObj::takePending(quint64 serial, const QString &msgType, qint64 deviceId, Pending *taken)
{
    auto it = pending().find(serial);
    // Only the request it answers: its type, its device, not yet ended.
    if (it == pending().end() || it->msgType != msgType || it->deviceId != deviceId)
        return false;
    const Pending p = it.value();
    pending().erase(it);
    if (clock().elapsed() - p.sentAtMs > g_replyTimeoutMs)
        return false;
    // A requester that went takes nothing (its request ended with it).
    if (p.named && !p.requester)
        return false;
    *taken = p;
    return true;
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
    // The tag goes out with the request's own serial, which the reply hands back.
    const quint64 serial = s_serial + 1;
    QJsonObject tagged = request;
    QJsonObject data = tagged.value(QStringLiteral("data")).toObject();
    data.insert(QStringLiteral("MsgId"), QStringLiteral("%1#%2").arg(msgId).arg(serial));
    tagged.insert(QStringLiteral("data"), data);
    const QByteArray text = requestText(tagged);
    if (!device->sendFaceParamJson(text.constData(), text.size()))
        return false;
    s_serial = serial;
    // What was asked is never logged: names and pictures of persons stay out of the log.
    qDebug() << "face request" << msgType << msgId << serial << text.size() << "bytes to device"
             << device->ID;
    pending().insert(serial, Pending{requester, requester != nullptr, this, device->ID, msgType, msgId,
                                     clock().elapsed()});
    QTimer::singleShot(g_replyTimeoutMs, this, [this, serial] {
        auto it = pending().find(serial);
        if (it == pending().end())
            return;
        const Pending p = it.value();
        pending().erase(it);
        qDebug() << "face request" << p.msgType << p.msgId << serial << "timed out";
        emit requestEnded(serial, p.msgType, p.msgId, p.requester.data());
    });
    return true;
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

void FaceOperateObj::ParseJsonData(const QJsonObject &taggedReply, DeviceIteminfo *device)
{
    // A reply is this object's only when its device's session carried it.
    if (m_owner && m_owner != device)
        return;
    const QString msgType = taggedReply.value(QStringLiteral("msgType")).toString();
    QJsonObject data = taggedReply.value(QStringLiteral("data")).toObject();
    quint64 serial = 0;
    const QString msgId = splitTag(data.value(QStringLiteral("MsgId")).toString(), &serial);
    QObject *requester = nullptr;
    if (serial != 0) {
        // The answer to one request of ours: taken by it alone, dropped once that request ended.
        Pending taken;
        if (!takePending(serial, msgType, device ? device->ID : 0, &taken)) {
            qDebug() << "face reply" << msgType << msgId << serial << "answers no waiting request: dropped";
            return;
        }
        requester = taken.requester.data();
    }
    // The pages see the tag as they set it.
    QJsonObject reply = taggedReply;
    if (serial != 0) {
        data.insert(QStringLiteral("MsgId"), msgId);
        reply.insert(QStringLiteral("data"), data);
    }
    qDebug() << "face reply" << msgType << msgId << serial << "from device" << (device ? device->ID : 0);
    // Handed out with the signals below (a reply's handler may send, and a nested reply never comes
    // during the call, but the old value is put back all the same).
    const quint64 outerSerial = s_replySerial;
    s_replySerial = serial;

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
    s_replySerial = outerSerial;
}
