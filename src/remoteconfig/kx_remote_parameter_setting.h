#pragma once

// The native configuration window of ONVIF cameras: live OSD, network, information and maintenance
// pages behind a column of navigation buttons, with Refresh and Save. It talks to the camera only
// through the device object's three ONVIF calls (capabilities, typed query, typed set).

#include "app/text_ids.h"

#include <QWidget>

class DeviceIteminfo;
class Model_MsgHelper;
class QPushButton;
class QStackedWidget;
class RemoteNavButton;
class kxRemoteParameterSettingGeneral;
class kxRemoteParameterSettingInfo;
class kxRemoteParameterSettingLive;
class kxRemoteParameterSettingMaintain;
class kxRemoteParameterSettingMotion;
class kxRemoteParameterSettingNetWork;
class kxRemoteParameterSettingUsers;

class kxRemoteParameterSetting : public QWidget {
    Q_OBJECT
public:
    // The notices show what a refresh or a save did.
    explicit kxRemoteParameterSetting(Model_MsgHelper &notices, QWidget *parent = nullptr);
    ~kxRemoteParameterSetting() override;

    void setDevice(DeviceIteminfo *item);
    void queryCapabilities();
    bool queryParam(const QString &type, int flag);
    bool setParam(const QString &type);
    void refreshCurrentPage();

    bool firmwareUpgradeSupported() const { return m_upgradeSupported; }
    bool osdSupported() const { return m_osdSupported; }

public slots:
    void RestoreClickedSlot();
    void RebootClickedSlot();
    void UpgradeClickedSlot();
    void disablebtnSlot(bool b);
    void onSaveClicked();

private:
    void connectNavigation();
    void select(RemoteNavButton *selected, const QList<RemoteNavButton *> &cleared);
    void notice(Text::Id text);

    RemoteNavButton *m_pBtnLive, *m_pBtnNetWork, *m_pBtnMotion, *m_pBtnGeneral, *m_pBtnUsers, *m_pBtnReboot,
        *m_pBtnMaintain, *m_pBtnInfo;
    QStackedWidget *m_pStacked, *m_pStacked2;
    QPushButton *m_pBtnRefresh, *m_pBtnSaveAll, *m_pBtnSave;
    kxRemoteParameterSettingLive *m_pWidLive;
    kxRemoteParameterSettingNetWork *m_pWidNetWork;
    kxRemoteParameterSettingMotion *m_pWidMotion;
    kxRemoteParameterSettingGeneral *m_pWidGeneral;
    kxRemoteParameterSettingUsers *m_pWidUsers;
    kxRemoteParameterSettingMaintain *m_pWidgetMaintain;
    kxRemoteParameterSettingInfo *m_pWidInfo;

    Model_MsgHelper &m_notices;
    bool m_upgradeSupported = false;
    bool m_osdSupported = false;
    DeviceIteminfo *m_item = nullptr;
};

// Opens the remote parameter dialog of an ONVIF device modally (the device management page's
// remote-setting action); other devices get the embedded configuration page instead.
void openRemoteParameterSetting(DeviceIteminfo *item, Model_MsgHelper &notices);
