// How the web configuration joins the running client: the device table's remote-setting action for
// every device that is not an ONVIF camera, and the device-login mode's remote-setting page.
#pragma once

#include "shell/shell_page.h"

#include <QPointer>
#include <QWidget>

class DeviceIteminfo;
class DeviceRoster;
class Model_AppConfig;
class Model_MsgHelper;
class kxWebPage;

namespace kxwebconfig {

// Gives the device roster (null in device-login mode, which has none) the device table's opener; the
// pages it opens work with the configuration and the notices (kept alive by the caller).
void install(DeviceRoster *devices, Model_AppConfig &config, Model_MsgHelper &notices);
// Device-login mode: the main window's remote-setting page (the start-up hands this factory to the
// window).
QWidget *createRemoteSettingPage(QWidget *owner, Model_AppConfig &config, Model_MsgHelper &notices);

// Opens the device's configuration page modally in a dialog frame; returns when it is closed.
void openForDevice(DeviceIteminfo *item, Model_AppConfig &config, Model_MsgHelper &notices);

// The main window's "Remote_Setting" page in device-login mode: opens the login device's page on
// its first showing and keeps the live picture only while it is the current page.
class WebSettingPage : public QWidget, public ShellPage {
    Q_OBJECT
public:
    WebSettingPage(Model_AppConfig &config, Model_MsgHelper &notices, QWidget *owner);
    kxWebPage *webPage() const { return m_page; }
    void pageShown() override;
    void pageHidden() override;
    void finishForShutdown() override;

private:
    Model_AppConfig &m_config;
    Model_MsgHelper &m_notices;
    QWidget *m_owner = nullptr;
    kxWebPage *m_page = nullptr;
};

}  // namespace kxwebconfig
