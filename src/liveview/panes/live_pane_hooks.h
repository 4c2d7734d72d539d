// What the live panes answer when the tree passes on a channel's news: video lost or back on a
// device channel, an alarm state of a channel record, and a restart of the panes that show a record
// after its device logged in again. The panes are found through the live-pane registry. GUI thread
// only.
#pragma once

#include <QtGlobal>

class kxChannelData;

namespace livepanes {

// Every pane registered for (device id, channel number) stops its stream and keeps the channel when
// lost, and starts it again when back.
void setVideoLost(qint64 deviceId, qint64 channelNo, bool lost);
// Every pane showing the record adds (state not 0) or removes the alarm type in its alarm state.
void setAlarmState(kxChannelData *record, int type, int state);
// Every pane registered for (device id, channel number) does the same (device-login mode).
void setDevChannelAlarmState(qint64 deviceId, qint64 channelNo, int type, int state);
// Every pane showing the record opens its stream again (a pane that still plays keeps it).
void restartPreviews(kxChannelData *record);

}  // namespace livepanes
