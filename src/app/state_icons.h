// The small pictures that the tree, the e-map, the video panes and the tour editor share: one QIcon
// or QImage per picture for the whole run, built after the login and read on the GUI thread only.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

namespace stateicons {

// The channel and group icons.
void buildChannelAndGroupIcons();
// The local-record and e-map channel icons and the e-map colours.
void buildRecordAndMapIcons();
// The pane status pictures (12) and alarm state pictures (9), each list only while empty; a picture
// that cannot be read joins as a null image so the indexes never shift.
void buildPictureLists();

QIcon channelOnlineIcon(bool online, bool dome);
// 0 offline, 1 online, 2 online playing, 3 offline playing, 4 alarm, 6 asleep, 7/8 online/offline
// recording locally, 9/10 online/offline on an e-map; any other value alarm while playing.
QIcon channelStateIcon(int state, bool dome);
// 0 online, 1 offline, 2 online with alarm; any other an empty icon.
QIcon groupStateIcon(int state);
// Colours 0 to 6; any other an empty icon.
QIcon emapColorIcon(int colour);
QList<QImage> paneStatusImages();
QList<QImage> alarmStateImages();
// The picture name of a channel state (without folder), as channelStateIcon chooses it.
QString channelStateName(int state);

}  // namespace stateicons

// The resource path of a tour layout's icon (0 to 18), else an empty text.
QString cruiseLayoutIconPath(int layout);
