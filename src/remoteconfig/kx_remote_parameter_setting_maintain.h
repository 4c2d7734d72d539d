#pragma once

// The maintenance page of the remote parameter dialog: factory restore, reboot and firmware
// upgrade, each after the device's password was confirmed; the firmware goes to the address the
// device names by HTTP, with a progress bar and a restart countdown afterwards.

#include "widgets/widget_dialog_base.h"

#include <QWidget>

class DeviceIteminfo;
class KXHttp;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The password prompt: confirms only an exact match of the device's stored login password.
class kxVerifyPassWord : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit kxVerifyPassWord(QWidget *parent = nullptr);
    void setPassword(const QString &password);
    bool confirmed() const { return m_confirmed; }

public slots:
    void onOKClicked();

private:
    QLineEdit *m_pLinePassword;
    QPushButton *m_pBtnOK;
    QLabel *m_pLabNotice;
    bool m_confirmed = false;
    QString m_expected;
};

class kxRemoteParameterSettingMaintain : public QWidget {
    Q_OBJECT
public:
    explicit kxRemoteParameterSettingMaintain(QWidget *parent = nullptr);

    void setDevice(DeviceIteminfo *item);
    void startUpgrade(const QString &url);
    void showUpgradeUnsupported();
    void startRestartCountdown();
    void setBusy(bool busy);
    // Reads the firmware file into memory (what choosing it in the file dialog does).
    void chooseFile(const QString &path);
    QString statusText() const;

signals:
    void restoreSig();
    void rebootSig();
    void upgradeSig();
    void disablebtn(bool b);

public slots:
    void onRestoreClicked();
    void onRebootClicked();
    void onOpenFileClicked();
    void onUpgradeClicked();
    void httpRespSlot(int ret);

private:
    bool askPassword();
    void progressTick();
    void countdownTick();

    QString m_path;
    qint64 m_size = 0;
    QByteArray m_contents;
    KXHttp *m_http;
    DeviceIteminfo *m_item = nullptr;
    QTimer *m_progressTimer;
    QTimer *m_countdownTimer;
    int m_progressStep = 1;
    int m_countdown = 30;
    QPushButton *m_pBtnRestore, *m_pBtnReboot, *m_pBtnOpenFile, *m_pBtnUpgrade;
    QLineEdit *m_pLinePath;
    QProgressBar *m_pPgBar;
    QGroupBox *m_pRestartGroup;
    QLabel *m_pLabRestart, *m_pLabCountdown, *m_pLabInformation;
};
