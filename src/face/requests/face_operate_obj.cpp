#include "face/requests/face_operate_obj.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "tree/tree_hooks.h"
#include "widgets/model_msg_helper.h"

#include <QDebug>
#include <QJsonArray>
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
    if (device)
        device->installEventFilter(this);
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
    int queued = 0;
    for (const QJsonValue &element : root.value(kind).toArray()) {
        if (!element.isObject())
            continue;
        QJsonObject record = element.toObject();
        // The list shows neither the large pictures nor the feature words.
        record.remove(QStringLiteral("Image3"));
        record.remove(QStringLiteral("Image4"));
        record.remove(QStringLiteral("Feature"));
        const qint64 channel = record.value(QStringLiteral("Chn")).toVariant().toLongLong();
        record.insert(
            QStringLiteral("UniquelyId"),
            QStringLiteral("%1-%2-%3").arg(device->ID).arg(channel).arg(QUuid::createUuid().toString()));
        record.insert(QStringLiteral("alarmType"), kind);
        record.insert(QStringLiteral("DeviceName"), device->Name);
        m_waiting.append(record);
        ++queued;
    }
    while (m_waiting.size() > kMaxWaiting)
        m_waiting.removeFirst();
    return queued;
}

void FaceOperateObj::onFacePicShow()
{
    for (int i = 0; i < kBatchSize && !m_waiting.isEmpty(); ++i) {
        QJsonObject record = m_waiting.takeFirst();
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
