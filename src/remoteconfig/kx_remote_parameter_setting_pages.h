#pragma once

// The display pages of the remote parameter dialog: device information, general (time) settings,
// network settings, and the motion and users layouts the dialog builds but does not offer.

#include "remoteconfig/remote_param_records.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <memory>

class KXComboBox;
class KxDateTimeEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTimer;

class kxRemoteParameterSettingInfo : public QWidget {
    Q_OBJECT
public:
    explicit kxRemoteParameterSettingInfo(QWidget *parent = nullptr);
    ~kxRemoteParameterSettingInfo() override;
    // Takes the record (null does nothing) and shows it.
    void setBaseParam(RemoteBaseParam *param);

private:
    QLineEdit *m_pLineDeviceName, *m_pLineHardware, *m_pLineSoftware, *m_pLineSerialNumber, *m_pLineIpAddr,
        *m_pLineWebPort, *m_pLineMACAddress;
    QLabel *m_pLabInformation;
    std::unique_ptr<RemoteBaseParam> m_param;
};

class kxRemoteParameterSettingGeneral : public QWidget {
    Q_OBJECT
public:
    explicit kxRemoteParameterSettingGeneral(QWidget *parent = nullptr);
    ~kxRemoteParameterSettingGeneral() override;
    void setGeneralParam(RemoteGeneralParam *param);
    // Forgets the record of the last answer: the query failed, so what the form shows is no longer
    // what the camera keeps.
    void forgetGeneralParam();
    // Whether the form shows an answer of the camera (a save sends only what was read).
    bool hasGeneralParam() const { return m_param != nullptr; }
    // What the page shows, as the record a save sends: the time zone, daylight saving, the time
    // source and, for a manual source, the date and time shown (the computer's with "Use PC time").
    RemoteGeneralParam generalParam() const;
    void setNtpMode(bool ntp);
    void buildTime();
    static const QStringList &timeZones();

private:
    QComboBox *m_pComTimeZone;
    QCheckBox *m_pChkDayLight, *m_pChkUsePCTime;
    QRadioButton *m_pRdBtnNTP, *m_pRdBtnManual;
    QLineEdit *m_pLineServer;
    KxDateTimeEdit *m_pDTedDate;
    QTimeEdit *m_pTedTime;
    QLabel *m_pLabInformation;

    void tick();
    void showClock();
    void showTimeZone(const QString &zone);

    QDateTime m_clock;
    // The date or time was typed (not filled from the camera's clock).
    bool m_timeEdited = false;
    bool m_filling = false;
    std::unique_ptr<RemoteGeneralParam> m_param;
    QTimer *m_clockTimer;
};

class kxRemoteParameterSettingNetWork : public QWidget {
    Q_OBJECT
public:
    explicit kxRemoteParameterSettingNetWork(QWidget *parent = nullptr);
    ~kxRemoteParameterSettingNetWork() override;
    void setNetworkParam(RemoteNetworkParam *param);
    // The address types as the camera's answer codes them.
    static constexpr int kModeDhcp = 0;
    static constexpr int kModeStatic = 2;

public slots:
    void curTypeChange(int index);

private:
    KXComboBox *m_pComType;
    QLineEdit *m_pLineRTSPPort, *m_pLineHTTPPort, *m_pLineIPAddress, *m_pLineSubnetMask, *m_pLineGateway,
        *m_pLineDNS1;
    QLabel *m_pLabHTTPPort, *m_pLabInformation;
    std::unique_ptr<RemoteNetworkParam> m_param;
};

class kxRemoteParameterSettingMotion : public QWidget {
    Q_OBJECT
public:
    explicit kxRemoteParameterSettingMotion(QWidget *parent = nullptr);
};

class kxRemoteParameterSettingUsers : public QWidget {
    Q_OBJECT
public:
    explicit kxRemoteParameterSettingUsers(QWidget *parent = nullptr);

private:
    QLineEdit *m_pLinePassword, *m_pLineConfirmPassword;
};
