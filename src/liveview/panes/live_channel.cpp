#include "liveview/panes/live_channel.h"

#include "device/device_iteminfo.h"
#include "users/kx_channel_right.h"

LiveChannel::LiveChannel(DeviceIteminfo *device, int channelNo, qint64 id, QObject *parent)
    : QObject(parent), m_device(device), m_channelNo(channelNo), m_id(id)
{
    if (!device)
        return;
    m_previewStatus = isOnline() ? PreviewStatus::Online : PreviewStatus::Offline;
    connect(device, &DeviceIteminfo::channelStatesChanged, this, &LiveChannel::followStates);
}

qint64 LiveChannel::deviceId() const
{
    return m_device ? m_device->ID : -1;
}

QString LiveChannel::name() const
{
    if (!m_name.isEmpty() || !m_device)
        return m_name;
    for (const DevChannelInfo &c : m_device->channels) {
        if (c.number == m_channelNo && !c.name.isEmpty())
            return c.name;
    }
    return m_device->Name + QStringLiteral("-%1").arg(m_channelNo + 1);
}

int LiveChannel::deviceKind() const
{
    return m_device ? m_device->FactoryType : 4;
}

void LiveChannel::setPreviewStatus(int status, bool refresh)
{
    m_previewStatus = status;
    if (refresh)
        emit previewStatusChanged(status);
}

bool LiveChannel::isOnline() const
{
    return m_device && m_device->loggedIn && m_device->channelConnectState(m_channelNo) == 2;
}

int LiveChannel::statusCode() const
{
    if (!m_device || !m_device->loggedIn || !m_device->capabilities())
        return 0;
    return qMax(0, m_device->capabilities()->channelStatus(m_channelNo));
}

RightsChannel LiveChannel::rightsChannel() const
{
    RightsChannel r;
    r.id = m_id;
    r.deviceId = deviceId();
    r.channelNo = m_channelNo;
    r.name = name();
    r.deviceName = m_device ? m_device->Name : QString();
    return r;
}

// A playing channel keeps status 2 until its pane closes it; an idle one follows the device.
void LiveChannel::followStates(DeviceIteminfo *, int channel, bool)
{
    if (channel != -1 && channel != m_channelNo)
        return;
    const bool online = isOnline();
    const bool wasOffline = PreviewStatus::isOffline(m_previewStatus);
    if (online && wasOffline) {
        setPreviewStatus(PreviewStatus::Online);
        emit videoState(false);
    } else if (!online && !wasOffline) {
        if (m_previewStatus != PreviewStatus::Playing)
            setPreviewStatus(PreviewStatus::Offline);
        emit videoState(true);
    }
}
