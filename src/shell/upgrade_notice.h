#pragma once

#include "app/upgrade_prompt.h"

#include <QJsonObject>

class QWidget;

// What the title bar needs of the logged-in device (device-login mode) for its firmware notices; the
// device area implements it for its device item.
class UpgradeNoticeDevice {
public:
    virtual ~UpgradeNoticeDevice() = default;

    virtual bool isIpc() const = 0;
    // The device reports HTTP or FTP upgrade support.
    virtual bool supportsUpgrade() const = 0;
    // The last notice came from an automatic check.
    virtual bool autoNotice() const = 0;
    virtual void setAutoNotice(bool on) = 0;
    // The stored notice is an FTP one.
    virtual bool ftpNotice() const = 0;
    virtual QJsonObject storedNotice() const = 0;
    virtual void storeNotice(const QJsonObject &notice, bool ftp) = 0;
    // -1 a failed query, 0 no new file, anything else a new upgrade file.
    virtual int parseFtpUpgradeInfo(const QJsonObject &reply) = 0;
    // A manual FTP upgrade query with its waiting dialog; the answer comes back as an FTP notice.
    virtual void startFtpUpgrade(bool withWaitingDialog) = 0;
    // Runs the update prompt of the device (`ftp`: its Yes starts the FTP upgrade). The default is a
    // plain dialog with the texts; the device area runs the device's own prompt.
    virtual void runPrompt(QWidget *parent, bool ftp, const UpgradePrompt &prompt);
};
