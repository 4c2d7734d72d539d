// The device side of the rights in tests that decide them by the logged-in user alone: a device
// account that may do everything on every channel, and a user made the logged-in one over it.
#pragma once

#include "database/kx_user.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"

namespace kxtest {

// Every channel's device is one of ours whose account may do everything, so that only the
// logged-in user's kind and rights rows decide. With backupMasks, the account's backup masks (which
// no capability bit stands for) allow every channel too.
class DeviceGrantsAll : public RightsChannelSource {
public:
    explicit DeviceGrantsAll(bool backupMasks = false) : m_backupMasks(backupMasks) {}

    QList<RightsChannel> channels() const override { return {}; }
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = DeviceKind::Own;
        device->controlBit41 = true;
        for (int k = 0; k < DeviceUserRights::kKinds; ++k) {
            device->rights.user[k] = true;
            device->rights.mask[k] = 0xFFFFFFFFU;
            if (m_backupMasks)
                for (quint32 &word : device->rights.extended[k])
                    word = 0xFFFFFFFFU;
        }
        return true;
    }

private:
    bool m_backupMasks;
};

// Installs the source and makes a new user of the kind (0 the administrator, 1 an operator) and name
// the logged-in one, without a rights row on any channel; his rights, for the test to give rows.
inline KXCurUserRight *logInAs(RightsChannelSource *source, int type, const QString &name)
{
    RightsChannelSource::install(source);
    auto *user = new KXUser;
    user->Type = type;
    user->Name = name;
    return KXCurUserRight::setCurrentUser(user);
}

}  // namespace kxtest
