// How the web configuration joins the running client: the device table's remote-setting action for
// every device that is not an ONVIF camera, and the device-login mode's remote-setting page.
#pragma once

#include "shell/shell_page.h"

#include <QPointer>
#include <QWidget>

class DeviceIteminfo;
class kxWebPage;

namespace kxwebconfig {

// Installs the device table's opener.
void install();
// Device-login mode: the main window's remote-setting page (the start-up hands this factory to the
// window).
QWidget *createRemoteSettingPage(QWidget *owner);

// Opens the device's configuration page modally in a dialog frame; returns when it is closed.
void openForDevice(DeviceIteminfo *item);

// The main window's "Remote_Setting" page in device-login mode: opens the login device's page on
// its first showing and keeps the live picture only while it is the current page.
class WebSettingPage : public QWidget, public ShellPage {
    Q_OBJECT
public:
    explicit WebSettingPage(QWidget *owner);
    kxWebPage *webPage() const { return m_page; }
    void pageShown() override;
    void pageHidden() override;
    void finishForShutdown() override;

private:
    QWidget *m_owner = nullptr;
    kxWebPage *m_page = nullptr;
};

}  // namespace kxwebconfig
