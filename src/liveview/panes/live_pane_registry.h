// Which live panes play a channel: looked up by the channel item or by (device id, channel number).
// One channel may play in several panes (several pages and windows); lookups give the most recently
// registered first. Process-wide, GUI thread only.
#pragma once

#include <QList>

class LiveChannel;
class kxChannelData;
class PreviewVideo;

void registerPreviewPane(LiveChannel *channel, PreviewVideo *pane);
void unregisterPreviewPane(LiveChannel *channel, PreviewVideo *pane);
QList<PreviewVideo *> previewPanesOfChannel(const LiveChannel *channel);
// The panes of a tree channel record (none while no pane ever bound it).
QList<PreviewVideo *> previewPanesOfChannel(const kxChannelData *record);
QList<PreviewVideo *> previewPanesOfDevChannel(qint64 deviceId, quint16 channelNo);
