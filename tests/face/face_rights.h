// The users of the face tests: every device account grants everything, so the logged-in user's kind
// and rights rows decide what plays.
#pragma once

#include "database/kx_user.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"

namespace facetest {

class DeviceGrantsAll : public RightsChannelSource {
public:
    QList<RightsChannel> channels() const override { return {}; }
    bool deviceOf(const RightsChannel &, RightsDevice *device) const override
    {
        device->kind = DeviceKind::Own;
        device->controlBit41 = true;
        for (int k = 0; k < DeviceUserRights::kKinds; ++k) {
            device->rights.user[k] = true;
            device->rights.mask[k] = 0xFFFFFFFFU;
        }
        return true;
    }
};

// Makes a user the logged-in one: the administrator (type 0), or an operator (type 1) without a
// rights row on any channel.
inline void logInAs(int type)
{
    static DeviceGrantsAll source;
    RightsChannelSource::install(&source);
    auto *user = new KXUser;
    user->Type = type;
    user->Name = type == 0 ? QStringLiteral("admin") : QStringLiteral("operator");
    KXCurUserRight::setCurrentUser(user);
}

}  // namespace facetest
