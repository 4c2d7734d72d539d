#include "webconfig/web_config_install.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "devicemgmt/device_roster.h"
#include "device/device_iteminfo.h"
#include "shell/kx_splash_screen.h"
#include "shell/main_window.h"
#include "users/device_login_items.h"
#include "webconfig/kx_web_page.h"
#include "widgets/dialog_base.h"

#include <QVBoxLayout>

namespace kxwebconfig {

void openForDevice(DeviceIteminfo *item, Model_AppConfig &config, Model_MsgHelper &notices)
{
    if (!item)
        return;
    auto *page = new kxWebPage(config, notices, nullptr);
    page->setDevice(item);
    item->rememberDeviceChannelNames();
    // The relay's status requests go through the library of the device's own kind.
    page->openLoginPage(int(item->FactoryType), companyName(), config.languageCode);
    Dialog_Base frame(page, textById(Text::RemoteParameterSettings));
    QObject::connect(&frame, &Dialog_Base::sendSizechangeSig, page, &kxWebPage::SendChangeSize);
    frame.setMaxButtonVisible(true);
    frame.activateWindow();
    frame.raise();
    frame.exec();
    // Channels renamed on the device's page take their new names; the others keep theirs.
    if (item)
        item->readChannelNamesChangedOnDevice();
    page->releaseDeviceSessions();
    delete page;
}

WebSettingPage::WebSettingPage(Model_AppConfig &config, Model_MsgHelper &notices, QWidget *owner)
    : QWidget(owner), m_config(config), m_notices(notices), m_owner(owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WebSettingPage::pageShown()
{
    // The browser starts only when the page is first shown: a session that never opens the
    // device's settings pays nothing for it.
    if (!m_page) {
        m_page = new kxWebPage(m_config, m_notices, m_owner);
        m_page->setParent(this);
        layout()->addWidget(m_page);
        // The page's script lays itself out for the window's page area as the window is resized.
        if (auto *window = qobject_cast<MainWindow *>(m_owner))
            connect(window, &MainWindow::WebPageSizeChange, m_page, &kxWebPage::SendChangeSize);
    }
    DeviceIteminfo *item = devicelogin::loginDeviceItem();
    m_page->setDevice(item);
    if (item)
        m_page->openLoginPage(int(item->FactoryType), companyName(), m_config.languageCode);
    m_page->setStreamSuspended(false);
}

void WebSettingPage::pageHidden()
{
    if (m_page)
        m_page->setStreamSuspended(true);
}

void WebSettingPage::finishForShutdown()
{
    if (!m_page)
        return;
    m_page->stopDirectQuery();
    m_page->releaseDeviceSessions();
}

void install(DeviceRoster *devices, Model_AppConfig &config, Model_MsgHelper &notices)
{
    if (devices)
        devices->setWebConfigOpener(
            [&config, &notices](DeviceIteminfo *item) { openForDevice(item, config, notices); });
}

QWidget *createRemoteSettingPage(QWidget *owner, Model_AppConfig &config, Model_MsgHelper &notices)
{
    return new WebSettingPage(config, notices, owner);
}

}  // namespace kxwebconfig
