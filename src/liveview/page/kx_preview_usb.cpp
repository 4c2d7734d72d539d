// The USB switch of a device: the operator confirms with the device's password, the page asks the
// device item to send "setMobileDevInfo", and the answer of that request ends in one notice.
#include "liveview/page/kx_preview.h"

#include "liveview/page/live_notice.h"
#include "liveview/page/usb_password_dialog.h"

#include "app/model_service_locator.h"
#include "device/device_iteminfo.h"
#include "devicemgmt/device_roster.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "users/kx_cur_user_right.h"
#include "widgets/dialog_base.h"

#include <memory>

namespace {

// The configured device of a device node of the tree.
DeviceIteminfo *deviceOfNode(const kxItemData *item)
{
    if (!item || item->itemType() != kxItemData::Group)
        return nullptr;
    if (DeviceIteminfo *device = TreeHooks::deviceOfGroup(qint64(item->m_nId)))
        return device;
    auto *devices = Model_ServiceLocator::service<DeviceRoster>();
    return devices ? devices->findDeviceByTreeKey(qint64(item->m_nId)) : nullptr;
}

int askPassword(CheckCurrentPassword *dialog)
{
    Dialog_Base frame(dialog, textById(Text::ConfirmPassword), nullptr, true, 0);
    frame.activateWindow();
    frame.raise();
    const int result = frame.exec();
    // The caller owns the body after the frame has gone.
    dialog->setParent(nullptr);
    return result;
}

}  // namespace

DeviceIteminfo *KXPreview::currentTreeDevice() const
{
    return deviceOfNode(currentTreeItem());
}

void KXPreview::devUSBControl()
{
    DeviceIteminfo *device = currentTreeDevice();
    if (!device)
        return;
    KXCurUserRight *rights = KXCurUserRight::current();
    if (!rights || !rights->hasDeviceRight()) {
        liveNotice(m_context.notices(), Text::YouDoNotHavePermissionFor);
        return;
    }
    // One connection per device, so that one answer gives one notice.
    connect(device, &DeviceIteminfo::SetUsbJsonData, this, &KXPreview::setUsbJsonRes, Qt::UniqueConnection);
    // The state the device reported when its menu opened decides the way of the switch.
    const bool enabled = m_pGroupTree->mobileDevEnabled(device);
    auto dialog = std::make_unique<CheckCurrentPassword>(nullptr, device->Password);
    const int result = m_passwordAsker ? m_passwordAsker(dialog.get()) : askPassword(dialog.get());
    if (result != 1)
        return;
    device->switchMobileDev(!enabled);
}

void KXPreview::setUsbJsonRes(bool ok, bool switchedOn)
{
    // The device item tells the answer of its own last switch, with the state that switch asked for:
    // switches of two devices, or two of one device, are each told as what they were.
    auto *device = qobject_cast<DeviceIteminfo *>(sender());
    if (ok && device)
        m_pGroupTree->setMobileDevState(device, switchedOn);
    if (ok)
        liveNotice(m_context.notices(),
                   switchedOn ? Text::TheUSBFunctionWasSwitchedOn : Text::TheUSBFunctionWasSwitchedOff,
                   NoticeKind::Success);
    else
        liveNotice(m_context.notices(),
                   switchedOn ? Text::TheUSBFunctionCouldNotBe_1262 : Text::TheUSBFunctionCouldNotBe,
                   NoticeKind::Error);
}
