#pragma once

#include <QIcon>

// The pictures of the tree's rows, made once per run and shared.
namespace treeicons {

// Preview status 0 to 10 (see kxChannelData::PreviewStatus); dome cameras have their own set.
QIcon channelStateIcon(int status, bool dome);
QIcon channelOnlineIcon(bool online, bool dome);
// 0 online, 1 offline, 2 online with alarm; any other state has no picture.
QIcon groupStateIcon(int state);
// The picture name of a preview status ("ch_online", ...).
QString channelStateName(int status);

}  // namespace treeicons
