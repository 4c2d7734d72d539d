#pragma once

#include <QString>

class DeviceIteminfo;

// The device items of a device-login session. They belong to the service locator (registered as
// DeviceIteminfo services), not to the login dialog: the device logged in through the dialog stays
// logged in after it closes and is the one device the rest of the client works with. GUI thread only.
namespace devicelogin {

extern const char kLoginItemName[];
extern const char kSecondLoginItemName[];

// Creates both items when absent (parent: the service locator, else the application).
void createLoginDeviceItems();
// The item the login dialog logs in with, or null before createLoginDeviceItems.
DeviceIteminfo *loginDeviceItem();
DeviceIteminfo *secondLoginDeviceItem();
// Fills both items with what the operator typed (spaces removed from the address); an address
// that is a peer-to-peer identifier serves as the item's identifier too.
void setLoginDeviceParams(const QString &address, int port, const QString &user, const QString &password);

}  // namespace devicelogin
