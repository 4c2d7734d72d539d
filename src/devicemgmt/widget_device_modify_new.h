// The dialog body in which the operator changes the network settings of a device the LAN search found:
// DHCP or a fixed address with mask and gateway, the two ports, and the device account that allows
// the change. It fills the found-device record and asks the LAN search tab to send the change; the tab
// closes it once the device accepted, and keeps it open (with the record as it was) when it did not.
#pragma once

#include "widgets/widget_dialog_base.h"

struct DEV_INFO_S;
class Model_MsgHelper;
class QCheckBox;
class QLineEdit;
class QPushButton;

class widget_device_modify_new : public Widget_DialogBase {
    Q_OBJECT
public:
    widget_device_modify_new(QWidget *parent, DEV_INFO_S *record, Model_MsgHelper &notices);

signals:
    void ModifyOnlineDevRequest(DEV_INFO_S *record);

public slots:
    void ModifyOnlineDevInfo();
    void OnChechBoxStateChanged(int state);

private:
    QCheckBox *checkBox;
    QLineEdit *ClientPortEdit;
    QLineEdit *HTTPPortEdit;
    QLineEdit *IPAddressEdit;
    QLineEdit *SubnetMaskEdit;
    QLineEdit *GateWayEdit;
    QLineEdit *UserNameEdit;
    QLineEdit *PassWordEdit;
    QPushButton *OKButton;
    DEV_INFO_S *m_record;
    Model_MsgHelper &m_notices;
};
