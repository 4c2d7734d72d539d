#include "users/device_channel_source.h"

#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "users/device_login_items.h"

QList<RightsChannel> DeviceChannelSource::channels() const
{
    if (deviceLoginMode() == 0)
        return m_account.channels ? m_account.channels() : QList<RightsChannel>();
    QList<RightsChannel> out;
    const DeviceIteminfo *item = devicelogin::loginDeviceItem();
    if (!item)
        return out;
    // The login item has no stored channel rows: its channels are known by their numbers.
    for (const DevChannelInfo &c : item->channels)
        out.append(RightsChannel{c.number, item->ID, c.number, c.name, item->Name});
    return out;
}

bool DeviceChannelSource::deviceOf(const RightsChannel &channel, RightsDevice *device) const
{
    const DeviceIteminfo *item = nullptr;
    if (deviceLoginMode() != 0)
        item = devicelogin::loginDeviceItem();
    else if (m_account.device)
        item = m_account.device(channel.deviceId);
    if (!item || !device)
        return false;
    *device = rightsDeviceOf(*item);
    return true;
}

RightsDevice DeviceChannelSource::rightsDeviceOf(const DeviceIteminfo &item)
{
    RightsDevice d;
    d.kind = item.FactoryType;
    d.controlBit41 = item.capabilities() && item.capabilities()->controlBitArrayBit41();
    d.rights = DeviceUserRights::fromDeviceInfo(item.loginInfo);
    return d;
}
