// The device item's firmware upgrade: the quiet check after login, the query the user asks for,
// the prompts for both answers and the waiting dialog.
#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/kx_dev_wrap.h"
#include "device/device_prompts.h"
#include "device/upgrade_info.h"

#include <QDebug>
#include <QMetaMethod>

namespace {

constexpr int kHttpUpgradeQuery = 615;
constexpr int kFtpUpgradeTest = 626;
constexpr int kWaitLimitMs = 30000;

}  // namespace

// Asks for new firmware without disturbing the user. HTTP is preferred when the device supports
// both ways.
void DeviceIteminfo::checkUpgradeOnLogin()
{
    // While this is set, the answer handlers keep a newer version for runPendingUpgrade instead of
    // showing a prompt.
    upgradePendingCheck = true;
    if (!m_device || !m_capabilities)
        return;
    if (m_capabilities->supportsHttpUpgrade()) {
        upgradeByFtp = false;
        if (kxDevWrap *relay = kxDevWrap::instance())
            relay->sendSimpleMsg(int(FactoryType), m_device->sdkSession(), 0, kHttpUpgradeQuery, this);
    } else if (m_capabilities->supportsFtpUpgrade()) {
        // Remembered beyond this query: startFtpUpgrade and runPendingUpgrade choose their way by
        // it.
        upgradeByFtp = true;
        upgradeSession = m_device->startRemoteTest(RemoteTestRequest{kFtpUpgradeTest, "{}", this});
    }
}

// The query the user asks for, by FTP or HTTP despite the name, depending on what the login check
// found.
void DeviceIteminfo::startFtpUpgrade()
{
    // Cleared before the query, so its answer leads to a prompt and is not put aside.
    upgradePendingCheck = false;
    if (m_device) {
        if (!upgradeByFtp) {
            if (kxDevWrap *relay = kxDevWrap::instance())
                relay->sendSimpleMsg(int(FactoryType), m_device->sdkSession(), 0, kHttpUpgradeQuery, this);
        } else {
            // The earlier test is released before its handle is overwritten; afterwards it could
            // no longer be reached.
            if (upgradeSession)
                m_device->releaseRemoteTest(upgradeSession);
            upgradeSession = m_device->startRemoteTest(RemoteTestRequest{kFtpUpgradeTest, "{}", this});
        }
    }
    startWaitForDialg();
}

void DeviceIteminfo::postUpgradeCommand(bool ftp)
{
    qDebug() << "post.....:" << ftp;
    if (m_device) {
        if (kxDevWrap *relay = kxDevWrap::instance())
            relay->sendSimpleMsg(int(FactoryType), m_device->sdkSession(), ftp ? 320 : 361, 0, this);
    }
}

// ftpAnswer: the answer came from the FTP query (else from the HTTP one). Yes starts an FTP upgrade
// only when that answer offers a newer file; every other prompt is a message or an HTTP upgrade.
void DeviceIteminfo::showUpgradePrompt(bool ftpAnswer, const QJsonObject &info)
{
    UpgradePrompt prompt;
    bool ftpUpgrade = false;
    if (ftpAnswer) {
        const int file = kxUpgrade::parseFtpUpgradeInfo(info);
        // Both 0 and -1 count as "no newer file".
        if (file != 0 && file != -1) {
            prompt.deviceType = textById(Text::ANewUpgradeFileIsAvailable);
            ftpUpgrade = true;
        } else {
            prompt.message = textById(Text::NoNewFirmwareWasFound);
        }
    } else if (info.value("OldVersion").toString() == info.value("NewVersion").toString()) {
        // Two missing version fields also compare as equal and end up here.
        prompt.message = textById(Text::TheFirmwareIsUpToDate);
    } else {
        prompt.deviceType = QString("The current device type is %1").arg(info.value("model").toString());
        prompt.oldVersion = textById(Text::CurrentVersion1).arg(info.value("OldVersion").toString());
        prompt.newVersion = textById(Text::NewVersion1).arg(info.value("NewVersion").toString());
        prompt.note = info.value("message").toString();
    }
    if (DevicePrompts *prompts = devicePrompts())
        prompts->runUpgradePrompt(*this, ftpUpgrade, prompt);
}

// Example: a newer file found by the quiet check sets upgradeState to 1 and is stored without a
// prompt. When runPendingUpgrade passes it in again, the flag is down, so the state becomes 2 and
// the prompt appears.
void DeviceIteminfo::recvFtpUpgradeInfo(QJsonObject info)
{
    upgradeState = 2;
    const int file = kxUpgrade::parseFtpUpgradeInfo(info);
    const bool newer = file != -1 && file != 0;
    if (upgradePendingCheck) {
        if (newer) {
            upgradeState = 1;
            pendingUpgradeInfo = info;
        }
        return;
    }
    showUpgradePrompt(true, info);
}

// In device login mode the answer can arrive before anyone has connected to the signal. It is then
// kept in earlyLoginNotice, with the flag telling which kind it is.
void DeviceIteminfo::reportFtpUpgradeData(const QJsonObject &reply)
{
    if (deviceLoginMode() && !isSignalConnected(QMetaMethod::fromSignal(&DeviceIteminfo::FtpUpgradeData))) {
        earlyLoginNotice = reply;
        earlyLoginNoticeFtp = true;
        return;
    }
    emit FtpUpgradeData(reply);
}

void DeviceIteminfo::showHttpUpgradePrompt(QJsonObject info)
{
    // The waiting dialog goes first, so it does not stay open beside the prompt.
    stopWaitForDialg();
    if (deviceLoginMode()) {
        if (isSignalConnected(QMetaMethod::fromSignal(&DeviceIteminfo::upgradeByDevLogin))) {
            emit upgradeByDevLogin(info);
        } else {
            earlyLoginNotice = info;
            earlyLoginNoticeFtp = false;
        }
        return;
    }
    upgradeState = 2;
    if (upgradePendingCheck) {
        if (info.value("OldVersion").toString() != info.value("NewVersion").toString()) {
            upgradeState = 1;
            pendingUpgradeInfo = info;
        }
        return;
    }
    showUpgradePrompt(false, info);
}

// Shows what the login check has put aside and returns false when there was nothing. A second call
// does nothing until a new check raises the flag.
bool DeviceIteminfo::runPendingUpgrade()
{
    if (!upgradePendingCheck)
        return false;
    // Must come before the handlers are called, or they would store the information again instead
    // of prompting.
    upgradePendingCheck = false;
    if (pendingUpgradeInfo.isEmpty())
        return false;
    if (upgradeByFtp)
        recvFtpUpgradeInfo(pendingUpgradeInfo);
    else
        showHttpUpgradePrompt(pendingUpgradeInfo);
    return true;
}

void DeviceIteminfo::startWaitForDialg()
{
    if (m_waiting)
        return;
    DevicePrompts *prompts = devicePrompts();
    if (!prompts)
        return;
    // Set only once there is a prompts object, so stopWaitForDialg does not try to close a dialog
    // that was never opened.
    m_waiting = true;
    if (m_waitTimer)
        m_waitTimer->start(kWaitLimitMs);
    prompts->startWaiting(*this);
}

// Several answers may call this for the same wait; only the first one stops the timer and closes
// the dialog.
void DeviceIteminfo::stopWaitForDialg()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    if (m_waitTimer)
        m_waitTimer->stop();
    if (DevicePrompts *prompts = devicePrompts())
        prompts->stopWaiting(*this);
}
