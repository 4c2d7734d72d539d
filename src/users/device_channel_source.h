#pragma once

#include "users/kx_channel_right.h"

#include <functional>

class DeviceIteminfo;

// The rights' channel source over the device items: in device-login mode the channels the login
// item holds, in account mode the channels the start-up's lister names (the tree's channels) with
// the configured device items behind them. The device side of a check reads the item's login answer
// (the device account's rights) and its capabilities. GUI thread only.
class DeviceChannelSource : public RightsChannelSource {
public:
    struct AccountMode {
        std::function<QList<RightsChannel>()> channels;
        std::function<DeviceIteminfo *(qint64 deviceId)> device;
    };

    explicit DeviceChannelSource(AccountMode accountMode = {}) : m_account(std::move(accountMode)) {}

    QList<RightsChannel> channels() const override;
    bool deviceOf(const RightsChannel &channel, RightsDevice *device) const override;

    // What the rights need of one device item.
    static RightsDevice rightsDeviceOf(const DeviceIteminfo &item);

private:
    AccountMode m_account;
};
