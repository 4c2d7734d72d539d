#include "playback/pictures/kx_pic_operate_obj.h"

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>

namespace {

const QString kQuery = QStringLiteral("PIC_getPicture");
const QString kMsgId = QStringLiteral("PicPlayBack");

}  // namespace

KXPicOperateObj::KXPicOperateObj(QObject *parent) : QObject(parent) {}

quint64 KXPicOperateObj::s_serial = 0;

KXPicOperateObj::~KXPicOperateObj()
{
    disconnect(m_replies);
    disconnect(m_logout);
}

KXPicOperateObj *KXPicOperateObj::shared()
{
    static QPointer<KXPicOperateObj> object;
    if (!object)
        object = new KXPicOperateObj(QCoreApplication::instance());
    return object;
}

void KXPicOperateObj::setSearchParams(const QString &begin, const QString &end, const QJsonArray &channels,
                                      quint64 typeBits, DeviceIteminfo *device)
{
    m_begin = begin;
    m_end = end;
    m_channels = channels;
    m_typeBits = typeBits;
    if (m_device != device) {
        disconnect(m_replies);
        disconnect(m_logout);
        m_awaited = 0;
        m_device = device;
        // The device item hands the picture replies of its face parameter channel on as it takes them.
        if (device) {
            m_replies = connect(device, &DeviceIteminfo::facePictureReply, this, [this](QEvent *event) {
                if (int(event->type()) != KxEventType::FaceRemoteParameter)
                    return;
                auto *e = static_cast<QDevDataEvent *>(event);
                if (e->data && e->length > 0)
                    takeReply(QByteArray(e->data, e->length));
            });
            // Nothing asked before a logout is answered after it.
            m_logout = connect(device, &DeviceIteminfo::DevLogout, this, [this] { m_awaited = 0; });
        }
    }
}

QJsonObject KXPicOperateObj::pageQuery(int page) const
{
    const QJsonObject data{
        {"MsgId", kMsgId},
        {"StartTime", m_begin},
        {"EndTime", m_end},
        {"Channel", m_channels},
        {"TypeBits", double(m_typeBits)},
        {"PicStartIndex", page * kPageSize},
        {"PicEndIndex", page * kPageSize + kPageSize},
    };
    return QJsonObject{{"msgType", kQuery}, {"data", data}};
}

QByteArray KXPicOperateObj::nextRequest(int page)
{
    QJsonObject query = pageQuery(page);
    QJsonObject data = query.value(QStringLiteral("data")).toObject();
    m_awaited = ++s_serial;
    data.insert(QStringLiteral("MsgId"), QStringLiteral("%1#%2").arg(kMsgId).arg(m_awaited));
    query.insert(QStringLiteral("data"), data);
    return QJsonDocument(query).toJson(QJsonDocument::Compact);
}

bool KXPicOperateObj::requestPage(int page)
{
    // A new query replaces the one awaited, sent or not.
    m_awaited = 0;
    if (!m_device || !m_device->loggedIn || m_device->faceParamSession == 0 || page < 0)
        return false;
    const QByteArray text = nextRequest(page);
    if (m_device->sendFaceParamJson(text.constData(), text.size()))
        return true;
    m_awaited = 0;
    return false;
}

void KXPicOperateObj::takeReply(const QByteArray &text)
{
    // The reply may come as a zero-terminated text.
    const int end = text.indexOf('\0');
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(end < 0 ? text : text.left(end), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QJsonObject data = o.value("data").toObject();
    // Other messages of the face channel (face library, face alarms) are not picture replies.
    const QString msgId = data.value("MsgId").toString();
    if (!msgId.contains(kMsgId))
        return;
    // Only the reply of the query awaited: "PicPlayBack#<serial>".
    const int mark = msgId.lastIndexOf(QLatin1Char('#'));
    bool numbered = false;
    const quint64 serial = mark < 0 ? 0 : msgId.mid(mark + 1).toULongLong(&numbered);
    if (!numbered || serial == 0 || serial != m_awaited) {
        qDebug() << "picture reply" << msgId << "answers no query awaited: dropped";
        return;
    }
    m_awaited = 0;
    const int count = data.value("Count").toInt();
    m_pictures.clear();
    const QJsonValue result = data.value("Result");
    if (o.value("msgType").toString() != kQuery || !result.isDouble() || result.toInt() != 0)
        return;
    m_total = count;
    emit updatePicPageCountReq(count);
    for (const QJsonValue &v : data.value("Picture").toArray())
        m_pictures.append(v.toObject());
    emit updatePlayBackPicForPageReq();
}
