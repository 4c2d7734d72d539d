/*
 * Gives panes a single object per channel that joins the channel's tree record with its device.
 * Calls to of() find or create it as a child of the record, so it lives as long as the record
 * does. Most getters read straight through to the record or device and fall back to neutral values
 * without a device. Device state changes arrive in followStates, which updates the preview status
 * and emits signals.
 */
#include "liveview/panes/live_channel.h"

#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "users/kx_channel_right.h"

LiveChannel *LiveChannel::of(kxChannelData *record, DeviceIteminfo *device)
{
    if (!record)
        return nullptr;
    // The search is limited to direct children, so an object bound to a record further down the
    // tree is not mistaken for this one. When one is found, the device argument is not used.
    if (auto *bound = record->findChild<LiveChannel *>(QString(), Qt::FindDirectChildrenOnly))
        return bound;
    return new LiveChannel(record, device ? device : deviceOfChannel(record));
}

LiveChannel::LiveChannel(kxChannelData *record, DeviceIteminfo *device)
    : QObject(record), m_record(record), m_device(device)
{
    connect(record, &kxChannelData::switchAlarmStatus, this, &LiveChannel::switchAlarmStatus);
    connect(record, &kxChannelData::startWirelessPreview, this, &LiveChannel::startWirelessPreview);
    if (!device)
        return;
    m_online = isOnline();
    // The status is written directly, without a signal, since nobody can be connected to this
    // object yet. A channel that is already playing keeps its status.
    if (previewStatus() != PreviewStatus::Playing)
        m_record->m_nPreviewStatus = m_online ? PreviewStatus::Online : PreviewStatus::Offline;
    connect(device, &DeviceIteminfo::channelStatesChanged, this, &LiveChannel::followStates);
}

qint64 LiveChannel::id() const
{
    return qint64(m_record->m_nId);
}

qint64 LiveChannel::deviceId() const
{
    return m_device ? m_device->ID : -1;
}

int LiveChannel::channelNo() const
{
    return int(m_record->m_nChNo);
}

// The record's own name comes first, then the device's channel list, then a made-up name. Channel
// numbers start at 0, so number 3 of a device called Lobby becomes Lobby-4.
QString LiveChannel::name() const
{
    const QString own = m_record->name();
    if (!own.isEmpty() || !m_device)
        return own;
    for (const DevChannelInfo &c : m_device->channels) {
        if (c.number == channelNo() && !c.name.isEmpty())
            return c.name;
    }
    return m_device->Name + QStringLiteral("-%1").arg(channelNo() + 1);
}

DeviceKind LiveChannel::deviceKind() const
{
    return m_device ? m_device->FactoryType : DeviceKind::None;
}

qint64 LiveChannel::streamChoice() const
{
    return m_record->m_nStreamType;
}

void LiveChannel::setStreamChoice(qint64 choice)
{
    m_record->m_nStreamType = choice;
}

int LiveChannel::previewStatus() const
{
    return m_record->m_nPreviewStatus;
}

void LiveChannel::setPreviewStatus(int status, bool refresh)
{
    // The record takes the status in either case; refresh decides whether listeners of this object
    // hear of it.
    m_record->setPreviewStatus(status, refresh);
    if (refresh)
        emit previewStatusChanged(status);
}

bool LiveChannel::isOnline() const
{
    // Only connect state 2 on a logged-in device counts as online.
    return m_device && m_device->loggedIn && m_device->channelConnectState(channelNo()) == 2;
}

int LiveChannel::statusCode() const
{
    if (!m_device || !m_device->loggedIn || !m_device->capabilities())
        return 0;
    // Negative codes are raised to 0, the same value that a missing or logged-out device gives.
    return qMax(0, m_device->capabilities()->channelStatus(channelNo()));
}

QList<int> LiveChannel::activeAlarmTypes() const
{
    return m_record->m_alarmTypes;
}

RightsChannel LiveChannel::rightsChannel() const
{
    RightsChannel r;
    r.id = id();
    r.deviceId = deviceId();
    r.channelNo = channelNo();
    r.name = name();
    r.deviceName = m_device ? m_device->Name : QString();
    return r;
}

// A playing channel keeps status 2 until its pane closes it; an idle one follows the device. The
// record's status may also be moved by the tree's own device link, so a change is told by the online
// state seen last, not by the status.
void LiveChannel::followStates(DeviceIteminfo *, int channel, bool)
{
    // Channel -1 announces a change for all channels of the device.
    if (channel != -1 && channel != channelNo())
        return;
    const bool online = isOnline();
    if (online == m_online)
        return;
    // The new state is stored before the signals, so a handler that leads back here finds no
    // change and stops.
    m_online = online;
    const bool playing = previewStatus() == PreviewStatus::Playing;
    if (online) {
        if (!playing)
            setPreviewStatus(PreviewStatus::Online);
        // videoState carries true for lost and false for restored, and is emitted for playing
        // channels too, whose status stays as it is.
        emit videoState(false);
    } else {
        if (!playing)
            setPreviewStatus(PreviewStatus::Offline);
        emit videoState(true);
    }
}
