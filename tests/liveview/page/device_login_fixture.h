// Fixture of the device-login page tests: the client logged in to one device of the page tests'
// simulated world through the login device item, as the login dialog leaves it.
#pragma once

#include "page_fixture.h"

#include "app/model_app_config.h"
#include "users/device_login_items.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace pagetest {

// Picture and video folders in `files`, the numbered texts and the administrator.
inline void preparePageSettings(const QTemporaryDir &files)
{
    QSettings &s = Model_AppConfig::settings();
    s.setValue("file/picture", files.filePath("pictures"));
    s.setValue("file/video", files.filePath("videos"));
    storetest::loadNumberedTexts(files.path());
    useAdministrator();
}

// Device-login mode, logged in to the world's device at `address` as its account `user` with its
// `channels` channels online; null when that fails. The device reports its channels a few times after the
// login, and a page shown meanwhile would open them all: this returns once the reports have stopped.
inline DeviceIteminfo *loginToWorldDevice(const QString &address, int channels,
                                          const QString &user = QStringLiteral("admin"))
{
    if (!kxsim::WorldControl::instance().loadJson(worldJson()))
        return nullptr;
    kxsim::WorldControl::instance().clearFailures();
    deviceLoginMode() = 1;
    devicelogin::setLoginDeviceParams(address, 9000, user, "s3cret-Pw!");
    DeviceIteminfo *d = devicelogin::loginDeviceItem();
    if (!d)
        return nullptr;
    d->CreateConnection();
    d->login(true);
    if (!QTest::qWaitFor(
            [d, channels] {
                return d->loginState == DeviceIteminfo::Success && d->channels.size() == channels;
            },
            15000) ||
        !QTest::qWaitFor([d, channels] { return d->channelConnectState(channels - 1) == 2; }, 15000))
        return nullptr;
    QSignalSpy reports(d, &DeviceIteminfo::openPreviewForDevLogin);
    for (int i = 0; i < 10 && reports.wait(2000); ++i) {
    }
    return d;
}

inline void logoutWorldDevice(DeviceIteminfo *device)
{
    if (device && device->device())
        device->logout();
    deviceLoginMode() = 0;
}

}  // namespace pagetest
