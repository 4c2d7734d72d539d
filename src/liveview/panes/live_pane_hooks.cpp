#include "liveview/panes/live_pane_hooks.h"

#include "liveview/panes/live_pane_registry.h"
#include "liveview/panes/video_pane.h"

#include <QPointer>

#include <limits>

namespace livepanes {

namespace {

// A pane's reaction may close streams and so change the registry (or take a pane away): the list is
// taken first and each pane is asked only while it still exists.
template <class Action>
void forEachPane(const QList<PreviewVideo *> &panes, Action action)
{
    QList<QPointer<PreviewVideo>> guarded;
    for (PreviewVideo *pane : panes)
        guarded << pane;
    for (const QPointer<PreviewVideo> &pane : guarded) {
        if (pane)
            action(pane.data());
    }
}

}  // namespace

void setVideoLost(qint64 deviceId, qint64 channelNo, bool lost)
{
    // The registry keys channel numbers as 16-bit values: anything outside names no channel.
    if (channelNo < 0 || channelNo > std::numeric_limits<quint16>::max())
        return;
    forEachPane(previewPanesOfDevChannel(deviceId, quint16(channelNo)),
                [lost](PreviewVideo *pane) { pane->videoLostForVideoScreen(lost); });
}

void setAlarmState(kxChannelData *record, int type, int state)
{
    if (!record)
        return;
    forEachPane(previewPanesOfChannel(record),
                [type, state](PreviewVideo *pane) { pane->setAlarmState(type, state != 0); });
}

void setDevChannelAlarmState(qint64 deviceId, qint64 channelNo, int type, int state)
{
    if (channelNo < 0 || channelNo > std::numeric_limits<quint16>::max())
        return;
    forEachPane(previewPanesOfDevChannel(deviceId, quint16(channelNo)),
                [type, state](PreviewVideo *pane) { pane->setAlarmState(type, state != 0); });
}

void restartPreviews(kxChannelData *record)
{
    if (!record)
        return;
    forEachPane(previewPanesOfChannel(record), [](PreviewVideo *pane) { pane->startPreview(); });
}

}  // namespace livepanes
