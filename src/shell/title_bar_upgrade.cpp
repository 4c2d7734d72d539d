// The title bar's firmware notices of the logged-in device (device-login mode).
#include "title_bar.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "shell/upgrade_notice.h"
#include "widgets/dialog_base.h"
#include "widgets/ss_tool_button.h"
#include "widgets/widget_dialog_base.h"

#include <QLabel>
#include <QVBoxLayout>

void UpgradeNoticeDevice::runPrompt(QWidget *parent, bool, const UpgradePrompt &prompt)
{
    auto *body = new Widget_DialogBase;
    auto *column = new QVBoxLayout(body);
    const QStringList lines = prompt.message.isEmpty() ? QStringList{prompt.deviceType, prompt.oldVersion,
                                                                     prompt.newVersion, prompt.note}
                                                       : QStringList{prompt.message};
    for (const QString &line : lines)
        column->addWidget(new QLabel(line, body));
    Dialog_Base dialog(body, textById(Text::DeviceUpgrade), parent);
    dialog.exec();
}

void TitleBar::setUpgradeDevice(UpgradeNoticeDevice *device)
{
    m_upgradeDevice = device;
    m_upgradeButton->setVisible(device && deviceLoginMode() != 0 && device->supportsUpgrade());
}

void TitleBar::setUpgradeLook(bool pending)
{
    m_upgradePending = pending;
    const QString icon =
        pending ? QStringLiteral("home/Header/Upgrade_on") : QStringLiteral("home/Header/Upgrade");
    m_upgradeButton->setSpriteStyle(pngResourcePath(icon), 3, 16, 6, 0);
}

void TitleBar::recvUpdateInfo(const QJsonObject &info)
{
    if (!m_upgradeDevice || m_upgradeDevice->isIpc())
        return;
    const QString oldVersion = info.value(QStringLiteral("OldVersion")).toString();
    const QString newVersion = info.value(QStringLiteral("NewVersion")).toString();
    const QString model = info.value(QStringLiteral("model")).toString();
    const QString message = info.value(QStringLiteral("message")).toString();
    if (m_upgradeDevice->autoNotice()) {
        if (oldVersion == newVersion) {
            setUpgradeLook(false);
            return;
        }
        m_upgradeDevice->storeNotice(info, false);
        setUpgradeLook(true);
        if (!m_context.config().editionFlag(EditionFlag::Relay))
            return;
    } else {
        setUpgradeLook(false);
    }
    UpgradePrompt prompt;
    if (oldVersion == newVersion) {
        prompt.message = textById(Text::TheFirmwareIsUpToDate);
    } else {
        prompt.deviceType = QStringLiteral("The current device type is %1").arg(model, 0, QLatin1Char(' '));
        prompt.oldVersion = textById(Text::CurrentVersion1).arg(oldVersion, 0, QLatin1Char(' '));
        prompt.newVersion = textById(Text::NewVersion1).arg(newVersion, 0, QLatin1Char(' '));
        prompt.note = message;
    }
    m_upgradeDevice->runPrompt(this, false, prompt);
}

void TitleBar::recvFtpUpdateInfo(const QJsonObject &info)
{
    if (!m_upgradeDevice || m_upgradeDevice->isIpc())
        return;
    const int result = m_upgradeDevice->parseFtpUpgradeInfo(info);
    UpgradePrompt prompt;
    const bool newFile = result != -1 && result != 0;
    if (newFile) {
        if (m_upgradeDevice->autoNotice()) {
            m_upgradeDevice->storeNotice(info, true);
            setUpgradeLook(true);
            if (!m_context.config().editionFlag(EditionFlag::Relay))
                return;
        } else {
            setUpgradeLook(false);
        }
        prompt.deviceType = textById(Text::ANewUpgradeFileIsAvailable);
    } else {
        if (m_upgradeDevice->autoNotice())
            return;
        prompt.message = textById(Text::NoNewFirmwareWasFound);
    }
    m_upgradeDevice->runPrompt(this, newFile, prompt);
}

// The upgrade button: a pending automatic notice is shown now; otherwise a manual FTP query starts.
void TitleBar::updateDevice()
{
    if (!m_upgradeDevice)
        return;
    if (m_upgradeDevice->autoNotice()) {
        m_upgradeDevice->setAutoNotice(false);
        const QJsonObject stored = m_upgradeDevice->storedNotice();
        if (!stored.isEmpty()) {
            if (m_upgradeDevice->ftpNotice())
                recvFtpUpdateInfo(stored);
            else
                recvUpdateInfo(stored);
            return;
        }
    }
    m_upgradeDevice->startFtpUpgrade(true);
}
