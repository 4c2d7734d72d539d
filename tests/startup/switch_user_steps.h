// What the user-switch roads share: the viewer they add, the channels of a device as the tree holds
// them, and what the first four live panes show.
#pragma once

#include "client_run.h"

#include "database/kx_user_table.h"
#include "users/kx_channel_right.h"
#include "users/user_secret.h"

namespace switchuser {

const QString kViewer = QStringLiteral("viewer");
const QString kViewerPassword = QStringLiteral("Viewer-Pw1");
const QString kLobby = QStringLiteral("Lobby NVR");
const QString kShop = QStringLiteral("Shop DVR");

// A user who may watch the given channels and change nothing.
inline bool addViewer(const QList<qint64> &channels)
{
    KXUser user;
    user.Name = kViewer;
    user.Type = 1;
    user.Password = usersecret::hashSecret(kViewerPassword);
    user.PwdLength = kViewerPassword.size();
    user.DeviceOP = user.GroupOP = user.EmapOP = user.LocalRecScheOP = false;
    user.AlarmConfig = user.GetReportOP = user.VehicleOP = user.FaceOP = user.LogOP = false;
    if (!KXUserTable().insertUser(&user))
        return false;
    KXChannelRightTable::addFullRightsForChannels({user.ID}, channels, nullptr);
    return true;
}

// The ids of the device's first count channels, by channel number.
inline QList<qint64> channelIds(const QString &device, int count)
{
    QList<qint64> ids;
    const QList<kxChannelData *> channels = roadtest::channelsOf(device);
    for (int i = 0; i < channels.size() && i < count; ++i)
        ids << qint64(channels.at(i)->m_nId);
    return ids;
}

// What each of the first four panes shows, as `shot` takes its pictures: "-" when empty, else the
// channel's id and whether its picture moves.
inline QStringList paneStates(KXPreview *live, QImage (*shot)(QWidget *) = &panetest::shot)
{
    QStringList states;
    for (int i = 0; i < 4; ++i) {
        PreviewVideo *pane = roadtest::paneAt(live, i);
        if (!pane || !pane->channel()) {
            states << QStringLiteral("-");
            continue;
        }
        QImage seen;
        const bool moving = panetest::waitForMovingVideo(pane, &seen, QImage(), 20000, shot);
        states << QStringLiteral("%1:%2").arg(pane->channel()->id()).arg(moving ? "moving" : "still");
    }
    return states;
}

}  // namespace switchuser
