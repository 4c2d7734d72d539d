// What the shell needs of areas that are built elsewhere (users, devices): each is a small function
// slot that the owning area fills at start-up. An empty slot means the shell's own fallback.
#pragma once

#include <QString>

#include <functional>

class LockStrip;
class QWidget;

namespace kxshell {

// What the local settings' File tab follows of the device a device-login session logged in to.
struct LoginDeviceModel {
    bool ipc = false;
    // The model class of fewer record kinds, which reports no video exception.
    bool modelFlag3 = false;
    // The "ProductName" of its login result.
    QString productName;
};

struct ShellHooks {
    // Runs the switch-user login dialog (title bar's switch-user entry).
    std::function<void(QWidget *parent)> showSwitchUserDialog;
    // Builds the strip shown in place of the title bar while the program is locked; the fallback is
    // the shell's own LockStrip.
    std::function<LockStrip *(QWidget *parent)> createLockStrip;
    // Whether a typed password unlocks the program; when not, message may say why (a wrong password,
    // or the wait after too many failed attempts). Left empty, nothing unlocks it.
    std::function<bool(const QString &password, QString *message)> checkUnlockPassword;
    // Whether the logged-in user's rights let him open the feature page of an id; left empty (no
    // accounts area), every page opens.
    std::function<bool(int pageId)> mayOpenPage;
    // Whether the logged-in user may change the local settings; tells him when not. Left empty, he
    // may.
    std::function<bool()> checkLocalSettingsRight;
    // Whether the logged-in user may change the alarm settings (the alarm panel's alarm sound and
    // pop-up video switches); tells him when not. Left empty, he may.
    std::function<bool()> checkAlarmSettingsRight;
    // The model of the device the device-login session logged in to; left empty (or in account
    // mode, before a login), an ordinary recorder's.
    std::function<LoginDeviceModel()> loginDeviceModel;
};

ShellHooks &hooks();

inline bool pageAllowed(int pageId)
{
    return !hooks().mayOpenPage || hooks().mayOpenPage(pageId);
}

inline bool localSettingsAllowed()
{
    return !hooks().checkLocalSettingsRight || hooks().checkLocalSettingsRight();
}

inline bool alarmSettingsAllowed()
{
    return !hooks().checkAlarmSettingsRight || hooks().checkAlarmSettingsRight();
}

inline LoginDeviceModel loginDeviceModel()
{
    return hooks().loginDeviceModel ? hooks().loginDeviceModel() : LoginDeviceModel{};
}

// Set by a log-out: the program starts itself again after it has closed.
bool &restartFlag();

}  // namespace kxshell
