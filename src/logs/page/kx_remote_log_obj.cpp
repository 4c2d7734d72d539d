#include "logs/page/kx_remote_log_obj.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_receivers.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "device/kx_dev_wrap.h"
#include "logs/device_log_names.h"
#include "logs/kx_log_base_class.h"
#include "logs/q_log_event.h"
#include "vendors/vendor_records.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A part of a JSON-channel answer, posted by the SDK's callback thread to the session.
constexpr int kJsonReplyEvent = QEvent::User + 1040;
constexpr int kGetWithRequest = 900;

QJsonObject timeFields(const QDateTime &t)
{
    return QJsonObject{{"year", t.date().year()},     {"month", t.date().month()},
                       {"day", t.date().day()},       {"hour", t.time().hour()},
                       {"minute", t.time().minute()}, {"second", t.time().second()}};
}

QString dateTimeText(const QJsonObject &t, int yearOffset)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.value("year").toInt() + yearOffset,
                             t.value("month").toInt(), t.value("day").toInt(), t.value("hour").toInt(),
                             t.value("minute").toInt(), t.value("second").toInt());
}

// The type name of an entry and whether it carries a channel label; an empty name drops it.
QString typeName(int mainType, int intelligentType)
{
    switch (mainType) {
        case 0:
            return textById(Text::System);
        case 1:
            return textById(Text::Configuration);
        case 2:
            return textById(Text::Alarm_472);
        case 3:
            return textById(Text::Account);
        case 4:
            return textById(Text::Record_477);
        case 5:
            return textById(Text::Storage);
        case 6:
            return textById(Text::Network);
        case 7:
            if (intelligentType == 0)
                return textById(Text::FaceRecognition);
            if (intelligentType == 1)
                return textById(Text::PersonAndVehicleDetection);
            return QString();
        default:
            return QString();
    }
}

QString channelLabel(const QJsonValue &channel)
{
    return QStringLiteral("CH%1").arg(channel.toInt() + 1);
}

}  // namespace

// One query: receives its answers (JSON-channel parts from the callback thread, or the relay's
// parameter result) and gathers its records until the answer is complete.
class RemoteLogSession : public QObject {
public:
    RemoteLogSession(KXRemoteLogObj *owner, const QString &deviceName)
        : QObject(owner), m_owner(owner), m_deviceName(deviceName)
    {
    }
    ~RemoteLogSession() override
    {
        if (kxDevWrap *relay = kxDevWrap::existing())
            relay->removeReceiver(this);
        qDeleteAll(m_rows);
    }

    // Copies the answer and posts it to the session, on the SDK's callback thread.
    static void replyCallback(const char *reply, int32_t length, void *context)
    {
        if (!context || !reply || length <= 0)
            return;
        const ReceiverId id = ReceiverId(reinterpret_cast<uintptr_t>(context));
        KxReceivers::post(id, new QDevDataEvent(kJsonReplyEvent, reply, length, nullptr));
    }

    uint32_t handle = 0;
    QPointer<kxDev> device;

protected:
    // The device's answers, posted by the SDK's callback thread (replyCallback, queryParamAsync).
    void customEvent(QEvent *event) override
    {
        const int type = int(event->type());
        if (type == kJsonReplyEvent)
            jsonPart(static_cast<QDevDataEvent *>(event));
        else if (type == KxEventType::ParameterGet)
            paramAnswer(dynamic_cast<QDevDataEvent *>(event));
    }

private:
    void jsonPart(const QDevDataEvent *part)
    {
        if (!part->data || m_done)
            return;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(part->data, part->length));
        if (!doc.isObject())
            return;
        const QJsonObject data = doc.object().value("data").toObject();
        m_owner->setTotal(data.value("Total").toInt());
        for (const QJsonValue &entry : data.value("logInfo").toArray()) {
            if (KXLogBaseClass *record = KXRemoteLogObj::recordFromJsonEntry(entry.toObject(), m_deviceName))
                m_rows.prepend(record);
        }
        if (data.contains("SendOver") && data.value("SendOver").toInt() == 1)
            complete();
    }

    void paramAnswer(const QDevDataEvent *answer)
    {
        if (!answer || answer->value != KXRemoteLogObj::kLogPage || m_done)
            return;
        const QJsonObject result =
            QJsonDocument::fromJson(answer->data ? QByteArray(answer->data, answer->length) : QByteArray())
                .object();
        for (const QJsonValue &entry : result.value("logArr").toArray()) {
            if (KXLogBaseClass *record = KXRemoteLogObj::recordFromParamEntry(entry.toObject(), m_deviceName))
                m_rows.prepend(record);
        }
        complete();
    }

    void complete()
    {
        m_done = true;
        const QList<KXLogBaseClass *> rows = m_rows;
        m_rows.clear();
        m_owner->finish(this, rows);
    }

    KXRemoteLogObj *m_owner;
    QString m_deviceName;
    QList<KXLogBaseClass *> m_rows;
    bool m_done = false;
};

KXRemoteLogObj::KXRemoteLogObj(QObject *parent) : QObject(parent), m_receiver(parent) {}

KXRemoteLogObj::~KXRemoteLogObj()
{
    stopSession();
}

bool KXRemoteLogObj::isRunning() const
{
    return m_session != nullptr;
}

void KXRemoteLogObj::stopSession()
{
    RemoteLogSession *session = m_session;
    m_session = nullptr;
    if (!session)
        return;
    // Once the stop returns no further part is delivered; parts already posted go with the session.
    if (session->handle && session->device)
        session->device->asyncStopParamJson(session->handle);
    session->handle = 0;
    // Answers already posted to it are dropped with it; it may be delivering right now, so it goes
    // once control is back in the event loop.
    QCoreApplication::removePostedEvents(session);
    session->deleteLater();
}

bool KXRemoteLogObj::query(const QDateTime &start, const QDateTime &end, int mainType, DeviceIteminfo *device)
{
    stopSession();
    m_total = 0;
    m_device = device;
    if (!device)
        return false;
    kxDev *dev = device->device();
    auto *session = new RemoteLogSession(this, device->Name);
    session->device = dev;
    m_session = session;
    const bool overJson = device->capabilities() && device->capabilities()->controlBitArrayBit23();
    if (overJson) {
        const QByteArray text = jsonRequest(start, end, mainType);
        AsyncParamRequest request;
        request.json = text.constData();
        request.length = text.size();
        request.replyCallback = reinterpret_cast<void (*)()>(&RemoteLogSession::replyCallback);
        request.user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(session)));
        session->handle = dev ? dev->asyncQueryParamJson(request) : 0;
        if (session->handle == 0) {
            stopSession();
            return false;
        }
        return true;
    }
    if (!dev) {
        // Nothing can answer: the query ends at once with no rows.
        QCoreApplication::postEvent(
            session, new QDevDataEvent(KxEventType::ParameterGet, kLogPage, -1, "{}", nullptr));
        return true;
    }
    dev->queryParamAsync(paramRequest(start, end, mainType), kLogPage, session);
    return true;
}

void KXRemoteLogObj::finish(RemoteLogSession *session, const QList<KXLogBaseClass *> &rows)
{
    if (session != m_session) {
        qDeleteAll(rows);
        return;
    }
    stopSession();
    if (!m_receiver) {
        qDeleteAll(rows);
        return;
    }
    QlogEvent delivery(KxEventType::LogQuery, rows, m_receiver);
    QCoreApplication::sendEvent(m_receiver, &delivery);
}

QByteArray KXRemoteLogObj::jsonRequest(const QDateTime &start, const QDateTime &end, int mainType)
{
    const QJsonObject data{{"StartTime", QJsonObject{{"time", timeFields(start)}}},
                           {"EndTime", QJsonObject{{"time", timeFields(end)}}},
                           {"MainType", mainType},
                           {"SubType", 0}};
    return QJsonDocument(QJsonObject{{"msgType", "LOG_getlogInfo"}, {"data", data}})
        .toJson(QJsonDocument::Indented);
}

QString KXRemoteLogObj::paramRequest(const QDateTime &start, const QDateTime &end, int mainType)
{
    QJsonObject inner{{"MainType", mainType}, {"SubType", 0}};
    const QDateTime times[] = {start, end};
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        inner.insert("year" + n, times[i].date().year());
        inner.insert("month" + n, times[i].date().month());
        inner.insert("day" + n, times[i].date().day());
        inner.insert("hour" + n, times[i].time().hour());
        inner.insert("minute" + n, times[i].time().minute());
        inner.insert("second" + n, times[i].time().second());
    }
    const QString innerText = QString::fromUtf8(QJsonDocument(inner).toJson(QJsonDocument::Indented));
    const QJsonObject envelope{{"data", innerText}, {"type", kGetWithRequest}, {"message", kLogPage}};
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Indented));
}

KXLogBaseClass *KXRemoteLogObj::recordFromJsonEntry(const QJsonObject &entry, const QString &deviceName)
{
    const int mainType = entry.value("MainType").toInt(-1);
    const QJsonObject sub = entry.value("SubInfo").toObject();
    const int intelligentType = sub.value("IntelligentType").toInt(-1);
    const QString name = typeName(mainType, intelligentType);
    if (name.isEmpty())
        return nullptr;
    auto *record = new KXLogBaseClass;
    record->deviceName = deviceName;
    record->typeName = name;
    if (mainType == 7) {
        const QJsonObject info = sub.value("IntelligentInfo").toObject();
        const QJsonObject begin = info.value("StartTime").toObject();
        const QJsonObject end = info.value("EndTime").toObject();
        // The time column holds the start in the form of every other row (so rows sort and read
        // alike); the span of the detection follows the content.
        record->happenTime = dateTimeText(begin, 2000);
        QString content;
        if (intelligentType == 0) {
            if (info.value("bStranger").toInt() != 0)
                content = textById(Text::Stranger);
            else if (info.contains("GroupName"))
                content = QStringLiteral("%1 [%2]").arg(info.value("FaceName").toString(),
                                                        info.value("GroupName").toString());
            else
                content = info.value("FaceName").toString();
        } else {
            content = textById(info.value("type").toInt() == 1 ? Text::Person : Text::Vehicle);
        }
        const QString span = QString::asprintf("%02d:%02d:%02d-%02d:%02d:%02d", begin.value("hour").toInt(),
                                               begin.value("minute").toInt(), begin.value("second").toInt(),
                                               end.value("hour").toInt(), end.value("minute").toInt(),
                                               end.value("second").toInt());
        record->content = QStringLiteral("%1 (%2)").arg(content, span);
        record->channelName = channelLabel(sub.value("ChnID"));
        return record;
    }
    record->happenTime = dateTimeText(entry.value("time").toObject().value("time").toObject(), 0);
    record->content = alarmTypeNameById(entry.value("Operation").toInt(-1));
    if (mainType == 2)
        record->channelName = channelLabel(sub.value("ChnID"));
    return record;
}

KXLogBaseClass *KXRemoteLogObj::recordFromParamEntry(const QJsonObject &entry, const QString &deviceName)
{
    const int mainType = entry.value("MainType").toInt(-1);
    const QString name = typeName(mainType, -1);
    if (name.isEmpty() || mainType == 7)
        return nullptr;
    auto *record = new KXLogBaseClass;
    record->deviceName = deviceName;
    record->typeName = name;
    record->happenTime = entry.value("time").toString();
    record->content = alarmTypeNameById(entry.value("Operation").toInt(-1));
    if (mainType == 2)
        record->channelName = channelLabel(entry.value("LogInfo").toObject().value("ChnID"));
    return record;
}
