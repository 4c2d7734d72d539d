// Which live panes play a channel: looked up by the channel item or by (device id, channel number).
// One channel may play in several panes (several pages and windows); lookups give the most recently
// registered first. Process-wide, GUI thread only.
#pragma once

#include <QList>

class LiveChannel;
class PreviewVideo;

void registerPreviewPane(LiveChannel *channel, PreviewVideo *pane);
void unregisterPreviewPane(LiveChannel *channel, PreviewVideo *pane);
QList<PreviewVideo *> previewPanesOfChannel(const LiveChannel *channel);
QList<PreviewVideo *> previewPanesOfDevChannel(qint64 deviceId, quint16 channelNo);
