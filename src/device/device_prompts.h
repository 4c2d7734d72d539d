#pragma once

// What a device item asks of the person at the screen besides notices (app/user_notices.h): the
// firmware upgrade prompt and the waiting dialog of the upgrade query, urgent alarms and their
// sound, and the news that a device reports face alarms. The device core shows no window itself:
// the client installs the dialogs that answer (kxdevicedialogs::install, at the session's start).
// Without them nothing is shown and the device goes on as if no one had answered. GUI thread only.

#include "app/upgrade_prompt.h"

#include <QString>

class DeviceIteminfo;

class DevicePrompts {
public:
    virtual ~DevicePrompts() = default;
    // Runs the upgrade prompt of the item until it is closed: Yes calls the item's
    // postUpgradeCommand, and the item's updateProcessBar reports follow the upgrade.
    virtual void runUpgradePrompt(DeviceIteminfo &item, bool ftp, const UpgradePrompt &prompt) = 0;
    // Shows the waiting dialog of the item's upgrade query (returns once stopWaiting closed it).
    virtual void startWaiting(DeviceIteminfo &item) = 0;
    virtual void stopWaiting(DeviceIteminfo &item) = 0;
    // Puts the condition into the urgent alarm dialog; false when there is no dialog to show it.
    virtual bool showUrgentAlarm(const QString &time, const QString &source, const QString &kind,
                                 const QString &detail) = 0;
    virtual void playAlarmSound(const QString &file) = 0;
    // A device reports face alarms: the pages that show them start watching.
    virtual void faceAlarmSupported() = 0;
};

// The installed dialogs, or null.
DevicePrompts *devicePrompts();
// Installs the dialogs (null: none); the caller keeps them alive while installed.
void setDevicePrompts(DevicePrompts *prompts);
