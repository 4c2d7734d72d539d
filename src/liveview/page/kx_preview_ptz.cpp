// The PTZ relay of the live page: the panel's requests become PTZ commands for the channel of the
// selected pane.
#include "liveview/page/kx_preview.h"

#include "liveview/page/live_notice.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "logs/kx_log.h"
#include "logs/log_query.h"
#include "ptz/ptz_control_widget.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"

#include <QDebug>

#include <json/json.h>

namespace {

constexpr int kNoRight = -18;

const char *normalOperation(int type)
{
    static const char *const names[] = {"restore",
                                        "up",
                                        "up right",
                                        "right",
                                        "down right",
                                        "auto scan",
                                        "down",
                                        "down left",
                                        "left",
                                        "up left",
                                        "zoom in",
                                        "zoom out",
                                        "focus near",
                                        "focus far",
                                        "iris open",
                                        "iris close",
                                        "",
                                        "",
                                        "",
                                        "auto focus",
                                        "refresh",
                                        "zoom position",
                                        "focus position"};
    return type >= 0 && type < int(sizeof names / sizeof names[0]) ? names[type] : "";
}

int sendPtz(LiveChannel *channel, const Json::Value &request)
{
    DeviceIteminfo *device = channel->device();
    kxDev *dev = device ? device->device() : nullptr;
    if (!dev)
        return -1;
    Json::FastWriter writer;
    const std::string text = writer.write(request);
    return dev->ptzControl(text.c_str());
}

void logPtz(const LiveChannel *channel)
{
    LogChannel entry;
    entry.id = channel->id();
    entry.deviceId = channel->deviceId();
    entry.name = channel->name();
    if (KXLog *log = KXLog::instance())
        log->logPtzControl(&entry);
}

void showNoRight()
{
    liveNotice(Text::YouDoNotHavePermissionFor);
}

}  // namespace

LiveChannel *KXPreview::ptzTarget()
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    LiveChannel *channel = frame ? frame->channel() : nullptr;
    if (!channel)
        return nullptr;
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !rights->canControlPtz(channel->rightsChannel())) {
        showNoRight();
        return nullptr;
    }
    return channel->device() ? channel : nullptr;
}

void KXPreview::ptzNormalRes(int Type, bool flag, int Speed)
{
    qDebug() << "KXPreview::ptzNormalRes" << __LINE__ << "type:" << Type << " flag:" << flag
             << " Speed:" << Speed;
    LiveChannel *channel = ptzTarget();
    if (!channel)
        return;
    Json::Value request;
    request["ptz type"] = "normal";
    request["channel"] = Json::UInt(channel->channelNo());
    request["operation"] = normalOperation(Type);
    request["flag"] = flag ? "start" : "stop";
    request["speed"] = Speed;
    const int result = sendPtz(channel, request);
    if (result == kNoRight)
        showNoRight();
    else if (flag && result == 0)
        logPtz(channel);
}

void KXPreview::ptzPresetRes(int Row, int Type, int time)
{
    LiveChannel *channel = ptzTarget();
    if (!channel)
        return;
    const char *operation = Type == PTZControlWidget::PresetSet     ? "set"
                            : Type == PTZControlWidget::PresetClear ? "clear"
                            : Type == PTZControlWidget::PresetCall  ? "call"
                                                                    : nullptr;
    if (!operation)
        return;
    Json::Value request;
    request["ptz type"] = "preset";
    request["channel"] = Json::UInt(channel->channelNo());
    request["operation"] = operation;
    request["index"] = Row;
    request["time"] = time;
    const int result = sendPtz(channel, request);
    if (result == kNoRight) {
        showNoRight();
        return;
    }
    // The panel shows a preset as set or cleared only when the camera took it.
    if (result != 0)
        return;
    if (Type == PTZControlWidget::PresetSet)
        m_pPtzControl->onPresetSet(Row);
    else if (Type == PTZControlWidget::PresetClear)
        m_pPtzControl->onPresetCleared(Row);
    else
        logPtz(channel);
}

void KXPreview::ptzCruiseRes(int Intervals, bool flag, int Speed)
{
    LiveChannel *channel = ptzTarget();
    if (!channel)
        return;
    if (channel->device()->isIPC()) {
        if (!flag) {
            stopPresetCruise();
            return;
        }
        // A cruise over no preset has nothing to call.
        if (m_pPtzControl->presetRows.isEmpty())
            return;
        m_cruisePosition = 0;
        m_pPtzControl->setCruiseRunning(true);
        m_cruiseTimer->start(1000);
        return;
    }
    m_pPtzControl->setCruiseRunning(flag);
    Json::Value request;
    request["ptz type"] = "cruise";
    request["flag"] = flag ? "start" : "stop";
    request["channel"] = Json::UInt(channel->channelNo());
    request["line speed"] = Speed;
    request["time"] = Intervals;
    request["no"] = 1;
    const int result = sendPtz(channel, request);
    if (result == kNoRight)
        showNoRight();
    else if (flag && result == 0)
        logPtz(channel);
}
