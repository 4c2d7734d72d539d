// Answers that reach the live page as events: the light and buzzer page (715) and a camera's lens
// modes (714) from the message relay, the status of the page's device talk, and the posted
// answers of the lens-mode messages. GUI thread.
#include "liveview/page/kx_preview.h"

#include "liveview/page/preview_ptz.h"

#include "device/device_iteminfo.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_dev_data_event.h"
#include "device/kx_dev.h"
#include "ptz/ptz_control_widget.h"

#include <QJsonDocument>

namespace {

// The event's text as a JSON object; anything else is an empty object.
QJsonObject eventObject(const QDevDataEvent *e)
{
    if (!e->data || e->length <= 0)
        return QJsonObject();
    return QJsonDocument::fromJson(QByteArray(e->data, e->length)).object();
}

}  // namespace

void KXPreview::customEvent(QEvent *event)
{
    if (lensAnswerEvent(event))
        return;
    const int type = int(event->type());
    const auto *e = static_cast<const QDevDataEvent *>(event);
    if (type == KxEventType::ParameterGet) {
        if (e->value == kLightPage) {
            onLightReply(eventObject(e));
        } else if (e->value == kLensPage) {
            const QJsonObject modes = eventObject(e);
            if (!modes.isEmpty()) {
                m_pPtzControl->setLensParams(modes);
                m_pPtzNewIPCControl->applyAfocusInfo(modes);
            }
        }
    } else if (type == KxEventType::ParameterSet) {
        if (e->value == kLightPage)
            onLightSetResult(e->result);
    } else if (type == KxEventType::DeviceTalk || type == KxEventType::ChannelTalk) {
        // The context names the device item; only the one whose talk this page runs is trusted.
        DeviceIteminfo *device = m_talkDevice.data();
        if (!e->context || e->context != device)
            return;
        const QString status = eventObject(e).value(QStringLiteral("status")).toString();
        if (status != QLatin1String("talk busy") && status != QLatin1String("talk close"))
            return;
        if (kxDev *dev = device->device())
            dev->stopTalk(device->talkSession);
        endDeviceTalk(device);
    }
}
