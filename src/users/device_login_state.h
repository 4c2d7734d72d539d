#pragma once

#include <QString>

// What the rest of the client needs of a device-login session: the password the device was logged
// in with (the lock page compares against it). Set by the login dialog; GUI thread only.
namespace devicelogin {
void setSessionPassword(const QString &password);
QString sessionPassword();
}  // namespace devicelogin
