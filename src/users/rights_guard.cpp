#include "users/rights_guard.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "users/kx_channel_right.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"

namespace userrights {

namespace {

bool &sessionActive()
{
    static bool active = false;
    return active;
}

const char *nameOf(Feature feature)
{
    switch (feature) {
        case Feature::Devices:
            return "device";
        case Feature::AlarmConfig:
            return "alarm configuration";
        case Feature::Emap:
            return "e-map";
        case Feature::Face:
            return "face";
        case Feature::Log:
            return "log";
        case Feature::Vehicle:
            return "human and vehicle";
        case Feature::Accounts:
            return "account management";
        case Feature::LocalSettings:
            return "local settings";
        case Feature::RecordPlans:
            return "record plan";
    }
    return "unknown";
}

}  // namespace

void setSessionActive(bool active)
{
    sessionActive() = active;
}

namespace {

// Outside a session, with nobody made current, a page built on its own is not restricted.
bool unrestricted()
{
    return !sessionActive() && !KXCurUserRight::current() && deviceLoginMode() == 0;
}

}  // namespace

bool holds(Feature feature)
{
    // Accounts always need a user who manages them, as the account model itself says.
    if (feature != Feature::Accounts && unrestricted())
        return true;
    // A device-login session has rights without a local user; an account session before its login
    // has none.
    const KXCurUserRight *rights = KXCurUserRight::ensureCurrent();
    if (!rights)
        return false;
    switch (feature) {
        case Feature::Devices:
            return rights->hasDeviceRight();
        case Feature::AlarmConfig:
            return rights->hasAlarmConfigRight();
        case Feature::Emap:
            return rights->hasEmapRight();
        case Feature::Face:
            return rights->hasFaceRight();
        case Feature::Log:
            return rights->hasLogRight();
        case Feature::Vehicle:
            return rights->hasVehicleRight();
        case Feature::Accounts:
            return rights->canManageUsers();
        case Feature::LocalSettings:
            return rights->hasLocalSettingsRight();
        case Feature::RecordPlans:
            return rights->hasRecordPlanRight();
    }
    return false;
}

bool holdsOn(ChannelRight right, const RightsChannel &channel)
{
    // A channel's recordings are nobody's without a logged-in user's rights; a device-login session
    // has them without a local user.
    const KXCurUserRight *rights = sessionActive() || deviceLoginMode() != 0 ? KXCurUserRight::ensureCurrent()
                                                                             : KXCurUserRight::current();
    if (!rights)
        return false;
    switch (right) {
        case ChannelRight::LiveView:
            return rights->canLiveView(channel);
        case ChannelRight::Playback:
            return rights->canPlayback(channel);
        case ChannelRight::Capture:
            return rights->hasCaptureRight(channel);
        case ChannelRight::LocalPlayback:
            return rights->hasLocalPlaybackRight(channel);
    }
    return false;
}

bool holdsOnFilesLeftBy()
{
    if (deviceLoginMode() != 0)
        return true;
    const KXCurUserRight *rights =
        sessionActive() ? KXCurUserRight::ensureCurrent() : KXCurUserRight::current();
    return rights && rights->superUser();
}

bool checkHeld(bool held, const char *rightName)
{
    if (held)
        return true;
    qWarning("rights: a change that needs the %s right was refused", rightName);
    // A refusal is a failure of what the person asked for, shown as such.
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showNotice(textById(Text::YourAccountHasNoRightTo), NoticeKind::Error);
    return false;
}

bool check(Feature feature)
{
    return checkHeld(holds(feature), nameOf(feature));
}

bool mayOpenPage(int pageId)
{
    switch (pageId) {
        case 3:
            return holds(Feature::Log);
        // Face search, the AI search and the face library: the pages of the face right. Attendance
        // and repeat visitors open for everyone; what they change needs the face right there.
        case 5:
        case 15:
        case 18:
            return holds(Feature::Face);
        case 6:
            return holds(Feature::Devices);
        case 7:
            return holds(Feature::AlarmConfig);
        case 13:
            return holds(Feature::Emap);
        case 14:
            return holds(Feature::Vehicle);
        default:
            return true;
    }
}

}  // namespace userrights
