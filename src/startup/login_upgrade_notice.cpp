#include "startup/login_upgrade_notice.h"

#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/device_prompts.h"
#include "device/kx_dev_param_wrap.h"
#include "device/upgrade_info.h"
#include "shell/main_window.h"
#include "shell/title_bar.h"
#include "shell/upgrade_notice.h"
#include "users/device_login_items.h"

#include <QPointer>
#include <QTimer>

namespace {

// The device item's upgrade state as the title bar reads and writes it: the automatic-notice flag
// is the item's quiet check after login, the stored notice its pending upgrade answer.
class LoginUpgradeNotice : public QObject, public UpgradeNoticeDevice {
public:
    LoginUpgradeNotice(DeviceIteminfo *item, QObject *parent) : QObject(parent), m_item(item) {}

    bool isIpc() const override { return !m_item || m_item->isIPC(); }
    bool supportsUpgrade() const override
    {
        const KXDevParamWrap *capabilities = m_item ? m_item->capabilities() : nullptr;
        return capabilities && (capabilities->supportsHttpUpgrade() || capabilities->supportsFtpUpgrade());
    }
    bool autoNotice() const override { return m_item && m_item->upgradePendingCheck; }
    void setAutoNotice(bool on) override
    {
        if (m_item)
            m_item->upgradePendingCheck = on;
    }
    bool ftpNotice() const override { return m_ftpNotice; }
    QJsonObject storedNotice() const override { return m_item ? m_item->pendingUpgradeInfo : QJsonObject(); }
    void storeNotice(const QJsonObject &notice, bool ftp) override
    {
        if (!m_item)
            return;
        m_item->pendingUpgradeInfo = notice;
        m_ftpNotice = ftp;
    }
    int parseFtpUpgradeInfo(const QJsonObject &reply) override
    {
        return kxUpgrade::parseFtpUpgradeInfo(reply);
    }
    void startFtpUpgrade(bool) override
    {
        if (m_item)
            m_item->startFtpUpgrade();
    }
    // The device's own prompt.
    void runPrompt(QWidget *, bool ftp, const UpgradePrompt &prompt) override
    {
        DevicePrompts *prompts = devicePrompts();
        if (m_item && prompts)
            prompts->runUpgradePrompt(*m_item, ftp, prompt);
    }

private:
    QPointer<DeviceIteminfo> m_item;
    bool m_ftpNotice = false;
};

}  // namespace

void attachLoginUpgradeNotice(MainWindow *window)
{
    DeviceIteminfo *item = devicelogin::loginDeviceItem();
    TitleBar *bar = window ? window->titleBar() : nullptr;
    if (deviceLoginMode() == 0 || !item || !bar)
        return;
    bar->setUpgradeDevice(new LoginUpgradeNotice(item, bar));
    QObject::connect(item, &DeviceIteminfo::upgradeByDevLogin, bar, &TitleBar::recvUpdateInfo);
    QObject::connect(item, &DeviceIteminfo::FtpUpgradeData, bar, &TitleBar::recvFtpUpdateInfo);
    if (item->earlyLoginNotice.isEmpty())
        return;
    // The answer to the check after login came before the window listened: the bar takes it once the
    // window is up.
    const QJsonObject notice = item->earlyLoginNotice;
    const bool ftp = item->earlyLoginNoticeFtp;
    item->earlyLoginNotice = QJsonObject();
    QTimer::singleShot(0, bar, [bar, notice, ftp] {
        if (ftp)
            bar->recvFtpUpdateInfo(notice);
        else
            bar->recvUpdateInfo(notice);
    });
}
