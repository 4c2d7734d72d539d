#pragma once

#include <QString>

// The firmware upgrade prompt's first page, as the device management rows and the device-login
// title bar both ask for it: a question (device type, versions, note; Yes posts the upgrade
// command) or, with `message` set, a message with an OK button.
struct UpgradePrompt {
    QString deviceType;
    QString oldVersion;
    QString newVersion;
    QString note;
    QString message;
};
