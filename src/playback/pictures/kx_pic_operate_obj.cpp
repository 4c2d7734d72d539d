#include "playback/pictures/kx_pic_operate_obj.h"

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace {

const QString kQuery = QStringLiteral("PIC_getPicture");
const QString kMsgId = QStringLiteral("PicPlayBack");

}  // namespace

KXPicOperateObj::KXPicOperateObj(QObject *parent) : QObject(parent) {}

KXPicOperateObj::~KXPicOperateObj()
{
    disconnect(m_replies);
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

bool KXPicOperateObj::requestPage(int page)
{
    if (!m_device || !m_device->loggedIn || m_device->faceParamSession == 0 || page < 0)
        return false;
    const QByteArray text = QJsonDocument(pageQuery(page)).toJson(QJsonDocument::Compact);
    return m_device->sendFaceParamJson(text.constData(), text.size());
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
    if (!data.value("MsgId").toString().contains(kMsgId))
        return;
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
