// The face group picker shown before a snapped face joins a face group of the device's library:
// the device's groups (not "Stranger", not group 4) in ascending id, and an Add button. Groups
// are handed by their 64-bit id; with no group to offer, Add stays disabled.
#pragma once

#include "device/device_iteminfo.h"
#include "widgets/widget_dialog_base.h"

#include <QPointer>

class KXXPComboBox;
class QPushButton;

class AddFaceToGrpWidget : public Widget_DialogBase {
    Q_OBJECT
public:
    explicit AddFaceToGrpWidget(DeviceIteminfo *device, QWidget *parent = nullptr);
    // The picked group's id; -1 until Add is pressed.
    qint64 selectedGroup() const { return m_SelGroupId; }
    KXXPComboBox *groupBox() const { return m_ComGrp; }
    QPushButton *addButton() const { return m_BtnAdd; }

    // Runs the picker for the device in a frame titled "Add"; the picked group's id, or -1 when the
    // person closed it.
    static qint64 pickGroup(DeviceIteminfo *device);

private:
    KXXPComboBox *m_ComGrp;
    QPushButton *m_BtnAdd;
    QPointer<DeviceIteminfo> m_pDevice;
    qint64 m_SelGroupId = -1;
};
