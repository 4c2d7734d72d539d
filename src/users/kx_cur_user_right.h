#pragma once

#include "users/kx_channel_right.h"

#include <QObject>

class KXUser;

// The logged-in user's rights: per channel (combining the session mode, the user's own rows and
// the device account's rights) and per feature. One object exists at a time; it is replaced with
// every change of the logged-in user. GUI thread only.
class KXCurUserRight : public QObject {
    Q_OBJECT
public:
    enum DeviceRightKind { Preview = 0, PlaybackKind = 1, Ptz = 2, Backup = 3 };

    // Keeps the user (not owned); reads an ordinary user's rows from the database.
    explicit KXCurUserRight(const KXUser *user, QObject *parent = nullptr);

    // The cache of the logged-in user, or null.
    static KXCurUserRight *current();
    // Makes the user (owned from now on; null clears) the logged-in one, tells the service locator
    // and builds a new cache for it.
    static KXCurUserRight *setCurrentUser(KXUser *user);
    // Whether the device account of a device-login session is the device's administrator; in that
    // mode the feature rights follow it, not the last local user.
    static void setDeviceAccountAdmin(bool admin);
    // The cache of the logged-in user; a device-login session on a profile without local users
    // gets one without a user (its checks follow the device account).
    static KXCurUserRight *ensureCurrent();

    qint64 userId() const;
    void setChannelRight(qint64 channelId, const KXChannelRight &right);
    // The cached row of the channel, or null.
    const KXChannelRight *channelRight(const RightsChannel &channel) const;
    bool deviceUserRight(int kind, const RightsChannel &channel) const;

    bool canLiveView(const RightsChannel &channel) const;
    bool canControlPtz(const RightsChannel &channel) const;
    bool canPlayback(const RightsChannel &channel) const;
    bool canDownloadRecord(const RightsChannel &channel) const;
    bool hasCaptureRight(const RightsChannel &channel) const;
    bool hasRecordRight(const RightsChannel &channel) const;
    bool hasRemoteRecordRight(const RightsChannel &channel) const;
    bool hasLocalPlaybackRight(const RightsChannel &channel) const;

    bool hasAlarmConfigRight() const;
    bool hasDeviceRight() const;
    bool hasEmapRight() const;
    bool hasFaceRight() const;
    bool hasLogRight() const;
    bool hasVehicleRight() const;
    // Record plans, record disks and retention of the local recording: they go with the device
    // right.
    bool hasRecordPlanRight() const;
    // The settings of this computer (local settings page): the administrator; in device-login mode
    // the person at the computer.
    bool hasLocalSettingsRight() const;
    bool canManageUsers() const;

    // The channels of the installed source on which canLiveView holds.
    QList<RightsChannel> liveViewChannels() const;
    // The administrator, whose rights no row limits.
    bool superUser() const;

private:
    bool rowAndDevice(int right, int kind, const RightsChannel &channel) const;
    bool rowOnly(int right, const RightsChannel &channel) const;
    bool baseRight(bool flag) const;

    const KXUser *m_user;
    ChannelRightMap m_rights;
};
