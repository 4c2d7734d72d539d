// The PTZ relay of the live page: the panel's requests become PTZ commands for the channel of the
// selected pane, the client-side preset cruise, and the cruise and the panel marks following the
// selected pane.
#include "liveview/page/live_ptz_relay.h"

#include "liveview/page/live_notice.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "liveview/panes/live_channel.h"
#include "liveview/panes/video_grid.h"
#include "liveview/panes/video_pane_frame.h"
#include "liveview/panes/video_pane.h"
#include "logs/kx_log.h"
#include "logs/log_query.h"
#include "ptz/ptz_control_widget.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"

#include <QDebug>
#include <QTimer>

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

void logPtz(KXLog &log, const LiveChannel *channel)
{
    LogChannel entry;
    entry.id = channel->id();
    entry.deviceId = channel->deviceId();
    entry.name = channel->name();
    log.logPtzControl(&entry);
}

void showNoRight(Model_MsgHelper &notices)
{
    liveNotice(notices, Text::YouDoNotHavePermissionFor);
}

// A dwell of 0 s would switch as fast as the event loop turns; the shortest dwell is one second.
constexpr int kShortestCruiseDwellMs = 1000;

}  // namespace

LivePtzRelay::LivePtzRelay(const AppContext &context, KXVideoScreen *grid, PTZControlWidget *ptz,
                           previewPTZ *lens, QObject *receiver)
    : m_context(context), m_grid(grid), m_ptz(ptz), m_lens(lens), m_receiver(receiver)
{
    m_cruiseTimer = new QTimer(this);
    m_cruiseTimer->setSingleShot(true);
    connect(m_cruiseTimer, &QTimer::timeout, this, &LivePtzRelay::cruiseTimeOut);
}

LivePtzRelay::~LivePtzRelay()
{
    stopLensRequests();
    m_cruiseTimer->stop();
}

LiveChannel *LivePtzRelay::selectedChannel() const
{
    PreviewVideoFrame *frame = m_grid->selectedFrame();
    return frame ? frame->channel() : nullptr;
}

void LivePtzRelay::followSelection(PreviewVideoFrame *frame)
{
    choosePanel(frame);
    LiveChannel *channel = frame ? frame->channel() : nullptr;
    if (!channel)
        return;
    DeviceIteminfo *device = channel->device();
    m_ptz->setCruiseIntervalRange(device && device->isIPC());
    if (m_ptzChannel != channel) {
        // The panel's marks belonged to the camera selected before; the new camera keeps its presets.
        if (m_cruiseTimer->isActive())
            stopPresetCruise();
        m_ptz->forgetMarkedPresets();
        m_ptzChannel = channel;
    }
}

LiveChannel *LivePtzRelay::ptzTarget()
{
    LiveChannel *channel = selectedChannel();
    if (!channel)
        return nullptr;
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !rights->canControlPtz(channel->rightsChannel())) {
        showNoRight(m_context.notices());
        return nullptr;
    }
    return channel->device() ? channel : nullptr;
}

void LivePtzRelay::normalCommand(int Type, bool flag, int Speed)
{
    qDebug() << "LivePtzRelay::normalCommand" << __LINE__ << "type:" << Type << " flag:" << flag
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
        showNoRight(m_context.notices());
    else if (flag && result == 0)
        logPtz(m_context.log(), channel);
}

void LivePtzRelay::presetCommand(int Row, int Type, int time)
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
        showNoRight(m_context.notices());
        return;
    }
    // The panel shows a preset as set or cleared only when the camera took it.
    if (result != 0)
        return;
    if (Type == PTZControlWidget::PresetSet)
        m_ptz->onPresetSet(Row);
    else if (Type == PTZControlWidget::PresetClear)
        m_ptz->onPresetCleared(Row);
    else
        logPtz(m_context.log(), channel);
}

void LivePtzRelay::cruiseCommand(int Intervals, bool flag, int Speed)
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
        if (m_ptz->presetRows.isEmpty())
            return;
        m_cruisePosition = 0;
        m_ptz->setCruiseRunning(true);
        m_cruiseTimer->start(1000);
        return;
    }
    m_ptz->setCruiseRunning(flag);
    Json::Value request;
    request["ptz type"] = "cruise";
    request["flag"] = flag ? "start" : "stop";
    request["channel"] = Json::UInt(channel->channelNo());
    request["line speed"] = Speed;
    request["time"] = Intervals;
    request["no"] = 1;
    const int result = sendPtz(channel, request);
    if (result == kNoRight)
        showNoRight(m_context.notices());
    else if (flag && result == 0)
        logPtz(m_context.log(), channel);
}

void LivePtzRelay::stopPresetCruise()
{
    m_cruiseTimer->stop();
    m_ptz->setCruiseRunning(false);
}

void LivePtzRelay::cruiseTimeOut()
{
    const QVector<int> &rows = m_ptz->presetRows;
    if (rows.isEmpty()) {
        // Every preset was cleared while the cruise ran.
        stopPresetCruise();
        return;
    }
    if (m_cruisePosition >= rows.size())
        m_cruisePosition = 0;
    const int row = rows.at(m_cruisePosition);
    presetCommand(row, PTZControlWidget::PresetCall, 3);
    const int dwell = m_ptz->presetDwell(row);
    qDebug() << __LINE__ << "LivePtzRelay::cruiseTimeOut"
             << "m_Cruiserow: " << row;
    qDebug() << __LINE__ << "LivePtzRelay::cruiseTimeOut"
             << "m_CruiseCount: " << rows;
    m_cruiseTimer->start(qMax(kShortestCruiseDwellMs, dwell * 1000));
    m_cruisePosition = (m_cruisePosition + 1) % rows.size();
}
