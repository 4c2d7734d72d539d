#include "users/device_login_items.h"

#include "app/model_service_locator.h"
#include "base/session_end.h"
#include "device/device_iteminfo.h"
#include "users/device_login_state.h"

#include <QCoreApplication>

namespace devicelogin {

const char kLoginItemName[] = "deviceLogin";
const char kSecondLoginItemName[] = "deviceLogin2";

namespace {

DeviceIteminfo *ensureItem(const char *name)
{
    if (DeviceIteminfo *item = Model_ServiceLocator::service<DeviceIteminfo>(QLatin1String(name)))
        return item;
    QObject *owner = Model_ServiceLocator::instance();
    if (!owner)
        owner = QCoreApplication::instance();
    auto *item = new DeviceIteminfo(false, owner);
    Model_ServiceLocator::registerService(item, QLatin1String(name));
    return item;
}

void fill(DeviceIteminfo *item, const QString &address, int port, const QString &user,
          const QString &password)
{
    item->Address = address;
    item->P2PID = address;
    item->Port = quint16(port);
    item->User = user;
    item->Password = password;
}

// The device items and the password of a device-login session go with the session (they log out
// as they go); the next session makes its own.
[[maybe_unused]] const bool kDeviceLoginEndRegistered = kxsession::addEndStep("users.deviceLogin", [] {
    delete loginDeviceItem();
    delete secondLoginDeviceItem();
    setSessionPassword(QString());
});

}  // namespace

void createLoginDeviceItems()
{
    ensureItem(kLoginItemName);
    ensureItem(kSecondLoginItemName);
}

DeviceIteminfo *loginDeviceItem()
{
    return Model_ServiceLocator::service<DeviceIteminfo>(QLatin1String(kLoginItemName));
}

DeviceIteminfo *secondLoginDeviceItem()
{
    return Model_ServiceLocator::service<DeviceIteminfo>(QLatin1String(kSecondLoginItemName));
}

void setLoginDeviceParams(const QString &address, int port, const QString &user, const QString &password)
{
    createLoginDeviceItems();
    const QString cleaned = QString(address).remove(QLatin1Char(' '));
    fill(loginDeviceItem(), cleaned, port, user, password);
    fill(secondLoginDeviceItem(), cleaned, port, user, password);
}

}  // namespace devicelogin
