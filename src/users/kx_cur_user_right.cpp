#include "users/kx_cur_user_right.h"

#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "base/session_end.h"
#include "database/kx_user.h"
#include "device/vendor_switch.h"

#include <QPointer>

#include <memory>

namespace {

struct Session {
    std::unique_ptr<KXUser> user;
    QPointer<KXCurUserRight> rights;
    bool deviceAccountAdmin = false;
};

Session &session()
{
    static Session s;
    return s;
}

bool deviceMode()
{
    return deviceLoginMode() != 0;
}

// Nobody is logged in once a session has ended: the next session's first-run wizard and login find
// no user of the last one.
[[maybe_unused]] const bool kCurrentUserEndRegistered = kxsession::addEndStep("users.current", [] {
    KXCurUserRight::setCurrentUser(nullptr);
    session().deviceAccountAdmin = false;
});

}  // namespace

KXCurUserRight::KXCurUserRight(const KXUser *user, QObject *parent) : QObject(parent), m_user(user)
{
    if (m_user && m_user->Type != 0) {
        KXChannelRightTable table;
        m_rights = table.readUserRights(m_user);
    }
}

KXCurUserRight *KXCurUserRight::current()
{
    return session().rights.data();
}

KXCurUserRight *KXCurUserRight::setCurrentUser(KXUser *user)
{
    Session &s = session();
    delete s.rights.data();
    s.rights = nullptr;
    Model_ServiceLocator::setCurrentUser(user);
    s.user.reset(user);
    if (user)
        s.rights = new KXCurUserRight(user);
    return s.rights.data();
}

KXCurUserRight *KXCurUserRight::ensureCurrent()
{
    Session &s = session();
    if (!s.rights)
        s.rights = new KXCurUserRight(s.user.get());
    return s.rights.data();
}

void KXCurUserRight::setDeviceAccountAdmin(bool admin)
{
    session().deviceAccountAdmin = admin;
}

qint64 KXCurUserRight::userId() const
{
    return m_user ? m_user->ID : -1;
}

void KXCurUserRight::setChannelRight(qint64 channelId, const KXChannelRight &right)
{
    m_rights.insert(channelId, right);
}

const KXChannelRight *KXCurUserRight::channelRight(const RightsChannel &channel) const
{
    const auto it = m_rights.constFind(channel.id);
    return it == m_rights.constEnd() ? nullptr : &it.value();
}

bool KXCurUserRight::deviceUserRight(int kind, const RightsChannel &channel) const
{
    RightsChannelSource *source = RightsChannelSource::installed();
    RightsDevice device;
    if (!source || !source->deviceOf(channel, &device))
        return false;
    if (!vendorCapabilities(device.kind).accountRights)
        return true;
    if (kind != Backup && device.controlBit41)
        return true;
    return device.rights.allows(kind, channel.channelNo);
}

bool KXCurUserRight::superUser() const
{
    return m_user && m_user->Type == 0;
}

bool KXCurUserRight::rowAndDevice(int right, int kind, const RightsChannel &channel) const
{
    if (!deviceMode() && !superUser()) {
        const KXChannelRight *row = channelRight(channel);
        if (!row || !row->flag(right))
            return false;
    }
    return deviceUserRight(kind, channel);
}

bool KXCurUserRight::rowOnly(int right, const RightsChannel &channel) const
{
    if (deviceMode() || superUser())
        return true;
    const KXChannelRight *row = channelRight(channel);
    return row && row->flag(right);
}

bool KXCurUserRight::canLiveView(const RightsChannel &c) const
{
    return rowAndDevice(KXChannelRight::LiveView, Preview, c);
}

bool KXCurUserRight::canControlPtz(const RightsChannel &c) const
{
    return rowAndDevice(KXChannelRight::PTZControl, Ptz, c);
}

bool KXCurUserRight::canPlayback(const RightsChannel &c) const
{
    return rowAndDevice(KXChannelRight::Playback, PlaybackKind, c);
}

bool KXCurUserRight::canDownloadRecord(const RightsChannel &c) const
{
    return rowAndDevice(KXChannelRight::DownloadRecord, Backup, c);
}

bool KXCurUserRight::hasCaptureRight(const RightsChannel &c) const
{
    return rowOnly(KXChannelRight::Capture, c);
}

bool KXCurUserRight::hasRecordRight(const RightsChannel &c) const
{
    return rowOnly(KXChannelRight::Record, c);
}

bool KXCurUserRight::hasRemoteRecordRight(const RightsChannel &c) const
{
    return rowOnly(KXChannelRight::RemoteRecord, c);
}

bool KXCurUserRight::hasLocalPlaybackRight(const RightsChannel &c) const
{
    return rowOnly(KXChannelRight::LocalPlayBack, c);
}

bool KXCurUserRight::baseRight(bool flag) const
{
    // Nobody authenticated the last local user in a device-login session.
    if (deviceMode())
        return session().deviceAccountAdmin;
    return superUser() || (m_user && flag);
}

bool KXCurUserRight::hasAlarmConfigRight() const
{
    return baseRight(m_user && m_user->AlarmConfig);
}

bool KXCurUserRight::hasDeviceRight() const
{
    return baseRight(m_user && m_user->DeviceOP);
}

bool KXCurUserRight::hasEmapRight() const
{
    return baseRight(m_user && m_user->EmapOP);
}

bool KXCurUserRight::hasFaceRight() const
{
    return baseRight(m_user && m_user->FaceOP);
}

bool KXCurUserRight::hasLogRight() const
{
    return baseRight(m_user && m_user->LogOP);
}

bool KXCurUserRight::hasVehicleRight() const
{
    return baseRight(m_user && m_user->VehicleOP);
}

bool KXCurUserRight::hasRecordPlanRight() const
{
    // No box of the account dialog shows the record-plan right: it goes with device management,
    // which the dialog also stores into the record-management flag.
    return baseRight(m_user && m_user->DeviceOP);
}

bool KXCurUserRight::hasLocalSettingsRight() const
{
    // A device-login session has no local account: its settings page is the computer's own.
    return deviceMode() || superUser();
}

bool KXCurUserRight::canManageUsers() const
{
    if (deviceMode())
        return false;
    const KXUser *user = Model_ServiceLocator::currentUser();
    return user && user->Type != 1;
}

QList<RightsChannel> KXCurUserRight::liveViewChannels() const
{
    QList<RightsChannel> out;
    if (RightsChannelSource *source = RightsChannelSource::installed()) {
        for (const RightsChannel &c : source->channels()) {
            if (canLiveView(c))
                out.append(c);
        }
    }
    return out;
}
