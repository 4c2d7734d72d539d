// The lens side of the live page's PTZ relay: which panel (PTZ or lens) serves the selected pane,
// the lens-mode requests of its channel and their answers.
#include "liveview/page/live_ptz_relay.h"

#include "liveview/page/live_notice.h"
#include "liveview/page/preview_ptz.h"

#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/events/kx_receivers.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_control_bar.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane.h"
#include "liveview/panes/video_pane_frame.h"
#include "ptz/ptz_control_widget.h"
#include "users/kx_cur_user_right.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

namespace {

// Copies an answer (it may lack its terminating zero) and reads it as a JSON object of the given
// message type; false for anything else.
bool readAnswer(const char *data, int length, const char *msgType, QJsonObject *out)
{
    if (!data || length <= 0)
        return false;
    QByteArray copy(data, length);
    copy.append(2, '\0');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(copy.constData()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    if (doc.object().value(QStringLiteral("msgType")).toString() != QLatin1String(msgType))
        return false;
    *out = doc.object();
    return true;
}

// Parameter requests travel as indented JSON texts.
QString indentedJson(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

// The device object that serves a channel, or null.
kxDev *deviceObjectOf(const LiveChannel *channel)
{
    DeviceIteminfo *device = channel ? channel->device() : nullptr;
    return device ? device->device() : nullptr;
}

// Lens settings are PTZ control of the channel: the user's PTZ right on it now; refused, told as the
// PTZ panel's moves are told.
bool mayControlLens(const LiveChannel *channel, Model_MsgHelper &notices)
{
    KXCurUserRight *rights = KXCurUserRight::current();
    if (rights && rights->canControlPtz(channel->rightsChannel()))
        return true;
    qWarning("rights: a lens setting that needs the PTZ control right was refused");
    liveNotice(notices, Text::YouDoNotHavePermissionFor);
    return false;
}

}  // namespace

namespace lensevents {

// Posted by the answer hooks to the page.
QEvent::Type queryAnswer()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type setAnswer()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

}  // namespace lensevents

// ---- panel choice ---------------------------------------------------------------------------------------

void LivePtzRelay::choosePanel(PreviewVideoFrame *frame)
{
    LiveChannel *channel = frame ? frame->channel() : nullptr;
    if (!channel)
        return;
    DeviceIteminfo *device = channel->device();
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!caps) {
        m_ptz->setEnabled(false);
        m_ptz->controlsActive = false;
        return;
    }
    const int ch = channel->channelNo();
    const bool ptz = caps->channelPtzShown(ch);
    m_ptz->setEnabled(ptz);
    m_ptz->controlsActive = ptz;
    m_ptz->setAfModeDisabled(!ptz);
    m_lens->setAfModeDisabled(!ptz);
    PreviewVideo *pane = frame->pane();
    if (!pane || !ptz)
        return;
    bool lens = false;
    if (m_context.config().editionFlag(EditionFlag::LensModes)) {
        queryAfocusInfo(pane);
        lens = device->isIPC();
    } else {
        lens = caps->supportsAutoFocus() != 0;
    }
    if (lens) {
        m_ptz->hide();
        m_lens->show();
        m_lens->bindParamRecord(caps);
        m_lens->refreshButton()->click();
        return;
    }
    m_ptz->show();
    m_lens->hide();
}

// ---- requests ---------------------------------------------------------------------------------------------

void LivePtzRelay::queryAfocusInfo(PreviewVideo *pane)
{
    LiveChannel *channel = pane ? pane->channel() : nullptr;
    kxDev *dev = deviceObjectOf(channel);
    if (!dev)
        return;
    DeviceIteminfo *device = channel->device();
    m_lensPane = pane;
    if (device->isIPC()) {
        const QJsonObject request{{"data", ""}, {"type", channel->channelNo()}, {"message", kLensPage}};
        m_lensQuery = dev->queryParamAsync(indentedJson(request), kLensPage, m_receiver);
        return;
    }
    // One pending query: the answer of the pane before no longer matters.
    stopAfocusQuery();
    startLensMessage(device, QJsonObject{{"msgType", "getAfocusInfo"}}, true);
}

void LivePtzRelay::startLensMessage(DeviceIteminfo *device, const QJsonObject &message, bool query)
{
    const QByteArray text = QJsonDocument(message).toJson();
    AsyncParamRequest request;
    request.json = text.constData();
    request.length = text.size();
    // The hooks find the page by its receiver id, never by its address.
    request.user = reinterpret_cast<void *>(uintptr_t(KxReceivers::idOf(m_receiver)));
    request.replyCallback = query ? reinterpret_cast<void (*)()>(&LivePtzRelay::queryAnswerHook)
                                  : reinterpret_cast<void (*)()>(&LivePtzRelay::setAnswerHook);
    kxDev *dev = device->device();
    const uint32_t handle = query ? dev->asyncQueryParamJson(request) : dev->asyncSetParamJson(request);
    if (handle)
        m_lensRequests << LensRequest{device, handle, query};
}

void LivePtzRelay::setLensParamText(const QString &param)
{
    if (param.isEmpty())
        return;
    m_grid->controlBarManager()->hideControlBar();
    LiveChannel *channel = selectedChannel();
    kxDev *dev = deviceObjectOf(channel);
    if (!dev || !mayControlLens(channel, m_context.notices()))
        return;
    const QJsonObject request{{"message", kLensPage}, {"type", channel->channelNo()}, {"data", ""}};
    dev->setParamAsync(indentedJson(request), param, kLensPage, m_receiver);
}

void LivePtzRelay::setLensModes(int AFMode, int PowerMode, int TDNAF)
{
    m_grid->controlBarManager()->hideControlBar();
    LiveChannel *channel = selectedChannel();
    if (!deviceObjectOf(channel) || !mayControlLens(channel, m_context.notices()))
        return;
    const QJsonObject entry{
        {"Channel", channel->channelNo()}, {"FocusMode", AFMode}, {"PowerMode", PowerMode}, {"TDNAF", TDNAF}};
    const QJsonObject message{{"msgType", "setAfocusInfo"},
                              {"data", QJsonObject{{"Channel", QJsonArray{entry}}}}};
    startLensMessage(channel->device(), message, false);
}

void LivePtzRelay::stopAfocusQuery()
{
    for (int i = m_lensRequests.size() - 1; i >= 0; --i) {
        const LensRequest &r = m_lensRequests.at(i);
        if (!r.query)
            continue;
        if (r.device && r.device->device())
            r.device->device()->asyncStopParamJson(r.handle);
        m_lensRequests.removeAt(i);
    }
}

void LivePtzRelay::stopLensRequests()
{
    // A stop that returned has no answer behind it.
    for (const LensRequest &r : qAsConst(m_lensRequests)) {
        if (r.device && r.device->device())
            r.device->device()->asyncStopParamJson(r.handle);
    }
    m_lensRequests.clear();
}

// ---- answers ----------------------------------------------------------------------------------------------

void LivePtzRelay::queryAnswerHook(const char *data, int length, void *user)
{
    QJsonObject reply;
    if (!user || !readAnswer(data, length, "getAfocusInfo", &reply))
        return;
    const QJsonObject dataObj = reply.value(QStringLiteral("data")).toObject();
    qDebug() << "LivePtzRelay::queryAnswerHook" << __LINE__ << "dataObj= " << dataObj;
    if (dataObj.isEmpty())
        return;
    const QByteArray text = QJsonDocument(dataObj).toJson(QJsonDocument::Compact);
    KxReceivers::post(ReceiverId(reinterpret_cast<uintptr_t>(user)),
                      new QDevDataEvent(lensevents::queryAnswer(), 0, 0, text.constData(), nullptr));
}

void LivePtzRelay::setAnswerHook(uint32_t handle, const char *data, int length, void *user)
{
    if (!user)
        return;
    QJsonObject reply;
    int result = -1;
    if (readAnswer(data, length, "setAfocusInfo", &reply)) {
        const QJsonObject dataObj = reply.value(QStringLiteral("data")).toObject();
        qDebug() << "LivePtzRelay::setAnswerHook" << __LINE__ << "setAfocusInfo =" << dataObj;
        if (!dataObj.isEmpty())
            result = dataObj.value(QStringLiteral("result")).toString() == QLatin1String("success") ? 1 : 0;
    }
    // Posted whatever it says, so that the page lets the request go; -1 shows nothing.
    KxReceivers::post(ReceiverId(reinterpret_cast<uintptr_t>(user)),
                      new QDevDataEvent(lensevents::setAnswer(), int(handle), result, nullptr, nullptr));
}

bool LivePtzRelay::answerEvent(QEvent *event)
{
    if (int(event->type()) == KxEventType::ParameterGet &&
        static_cast<const QDevDataEvent *>(event)->value == kLensPage) {
        const auto *e = static_cast<const QDevDataEvent *>(event);
        if (e->request != m_lensQuery)
            return true;
        const QJsonObject modes = e->data && e->length > 0
                                      ? QJsonDocument::fromJson(QByteArray(e->data, e->length)).object()
                                      : QJsonObject();
        if (!modes.isEmpty()) {
            m_ptz->setLensParams(modes);
            m_lens->applyAfocusInfo(modes);
        }
        return true;
    }
    if (event->type() == lensevents::queryAnswer()) {
        const auto *e = static_cast<QDevDataEvent *>(event);
        const QJsonObject data = QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
        if (!data.isEmpty())
            emit lensModesArrived(data);
        return true;
    }
    if (event->type() != lensevents::setAnswer())
        return false;
    const auto *e = static_cast<QDevDataEvent *>(event);
    for (int i = 0; i < m_lensRequests.size(); ++i) {
        if (!m_lensRequests.at(i).query && m_lensRequests.at(i).handle == uint32_t(e->value)) {
            m_lensRequests.removeAt(i);
            break;
        }
    }
    if (e->result >= 0)
        emit lensModesSet(e->result == 1);
    return true;
}

void LivePtzRelay::applyLensParams(const QJsonObject &reply)
{
    LiveChannel *channel = m_lensPane ? m_lensPane->channel() : nullptr;
    const int number = channel ? channel->channelNo() : 0;
    QJsonObject entry;
    for (const QJsonValue &v : reply.value(QStringLiteral("Channel")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("Channel")).toInt() == number)
            entry = o;
    }
    m_ptz->setLensParams(entry);
    m_lens->applyAfocusInfo(entry);
    stopAfocusQuery();
}
