// Channels into the playback panes: a tree group or channel dropped on a pane (or handed over by
// the live view), the channel boxes of device-login mode, and the selection links between the
// channel tree and the panes.
#include "playback/widget_playback.h"
#include "playback/playback_ui.h"

#include "app/language_text_table.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/kx_dev_param_wrap.h"
#include "playback/playback_channel.h"
#include "playback/timeline/widget_playback_time_ctrl.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"
#include "users/device_login_items.h"
#include "widgets/kx_calendar.h"
#include "widgets/model_msg_helper.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

constexpr int kMaxGroupChannels = 16;

}  // namespace

void Widget_Playback::setTreeCheck(kxChannelData *channel, int state)
{
    if (!channel)
        return;
    if (m_deviceLoginMode) {
        channel->m_nPlaybackCheck = quint16(state);
        const int row = m_loginChannels.indexOf(channel);
        if (row >= 0 && row < m_channelBoxes.size())
            m_channelBoxes.at(row)->setChecked(state == Qt::Checked);
        return;
    }
    if (kxTreeModel *model = kxTreeModel::instance())
        model->setData(model->indexOf(channel), state, kxTreeModel::PlaybackCheckQuietRole);
}

bool Widget_Playback::smartDeviceRefused(kxChannelData *channel)
{
    DeviceIteminfo *device = deviceOfChannel(channel);
    KXDevParamWrap *caps = device ? device->capabilities() : nullptr;
    if (!caps)
        return false;
    if (caps->isIPC()) {
        pbui::notice(Text::SmartSearchIsNotAvailableFor);
        return true;
    }
    if (!caps->controlBitBit28()) {
        pbui::notice(Text::TheDeviceDoesNotSupportSmart);
        return true;
    }
    return false;
}

void Widget_Playback::openDragDevResp(kxGroupData *group)
{
    kxTreeModel *model = kxTreeModel::instance();
    if (!group || !model)
        return;
    const QList<kxChannelData *> channels = model->channelsOfGroup(group->m_nId);
    if (m_smartMode) {
        if (channels.size() > 1) {
            pbui::notice(Text::SmartSearchWorksOnOneChannel);
            return;
        }
        if (channels.size() == 1 && smartDeviceRefused(channels.first())) {
            m_btnSearch->setEnabled(true);
            return;
        }
    }
    for (kxChannelData *channel : channels) {
        for (Widget_Playback_Video *pane : m_panes) {
            if (pane->channel() == channel && pane->isPlaying()) {
                pbui::notice(Text::StopSynchronousPlaybackFirst);
                return;
            }
        }
    }
    QList<kxChannelData *> allowed;
    QList<kxChannelData *> refused;
    for (kxChannelData *channel : channels) {
        if (allowed.size() >= kMaxGroupChannels)
            break;
        if (pbchannel::may(channel, pbchannel::Right::Playback))
            allowed << channel;
        else
            refused << channel;
    }
    if (m_syncMode) {
        if (m_syncSession) {
            pbui::notice(Text::StopSynchronousPlaybackFirst);
            return;
        }
        openChannelsInPanes(allowed);
        return;
    }
    if (!refused.isEmpty()) {
        const QString head = refused.size() == 1 ? textById(Text::ChannelNotOpened) +
                                                       refused.first()->name() + QLatin1Char(' ')
                                                 : textById(Text::SomeChannelsWereNotOpened);
        Model_MsgHelper::instance()->showNotice(head + textById(Text::YouDoNotHavePermissionFor),
                                                NoticeKind::Warning);
    }
    for (int i = allowed.size() - 1; i >= 0; --i) {
        kxChannelData *channel = allowed.at(i);
        for (Widget_Playback_Video *pane : m_panes) {
            if (pane->channel() != channel)
                continue;
            setTreeCheck(channel, Qt::Checked);
            searchRecFilesByMonth(channel);
            startWaiting();
            pane->setSelected(true);
            if (!pane->isPlaying())
                pane->startPlay();
            allowed.removeAt(i);
            break;
        }
    }
    openChannelsInPanes(allowed);
}

void Widget_Playback::openChannelsInPanes(const QList<kxChannelData *> &channels)
{
    int i = 0;
    int j = 0;
    m_syncMembers.clear();
    while (i < m_paneCount && j < channels.size()) {
        Widget_Playback_Video *pane = m_panes.at(i);
        if (pane->isPlaying()) {
            ++i;
            continue;
        }
        if (i > 15)
            break;
        if (kxChannelData *held = pane->channel()) {
            setTreeCheck(held, Qt::Unchecked);
            searchRecFilesByMonth(held);
        }
        setTreeCheck(channels.at(j), Qt::Checked);
        pane->setSelected(true);
        searchResponseByDrag(channels.at(j), pane, false);
        if (pane->session() && !m_syncMembers.contains(pane->session()))
            m_syncMembers << pane->session();
        ++i;
        ++j;
    }
    if (m_syncMode && !channels.isEmpty()) {
        DeviceIteminfo *device = deviceOfChannel(channels.first());
        startSyncSession(device ? device->device() : nullptr);
    }
    int inUse = 0;
    for (int p = 0; p < m_panes.size(); ++p) {
        if (m_panes.at(p)->channel())
            inUse = p + 1;
    }
    if (inUse == 0)
        inUse = 4;
    int layout = m_layoutPaneCounts.size();
    for (int k = 0; k < m_layoutPaneCounts.size(); ++k) {
        if (m_layoutPaneCounts.at(k) >= inUse) {
            layout = k;
            break;
        }
    }
    applyLayout(layout);
}

void Widget_Playback::searchResponseByDrag(kxChannelData *channel, QWidget *target, bool single)
{
    if (!channel)
        return;
    if (m_syncMode && m_syncSession) {
        pbui::notice(Text::StopSynchronousPlaybackFirst);
        return;
    }
    if (m_smartMode && smartDeviceRefused(channel))
        return;
    searchRecFilesByMonth(channel);
    startWaiting();
    freeContexts();
    m_searchKind = 2;
    auto *pane = qobject_cast<Widget_Playback_Video *>(target);
    if (!pane)
        return;
    for (Widget_Playback_Video *p : m_panes) {
        if (p->channel() == channel && (p != pane || p->hasRecords()))
            return;
    }
    m_answersCounted = 0;
    m_timeLine->clearRow(pane->windowIndex());
    pane->bindChannel(channel);
    QList<SessionId> members;
    if (searchChannelByDay(channel, pane->windowIndex(), true)) {
        m_searchDomain = 0;
        startWaiting();
        if (pane->isPlaying())
            pane->stopPlay();
        pane->setSynchronous(m_syncMode);
        pane->startPlay();
        if (pane->session())
            members << pane->session();
    }
    m_calendar->setEnabled(!anyPanePlays());
    if (single && m_syncMode) {
        m_syncMembers = members;
        DeviceIteminfo *device = deviceOfChannel(channel);
        startSyncSession(device ? device->device() : nullptr);
    }
}

void Widget_Playback::searchResponseByDrag(kxChannelData *channel, QWidget *target)
{
    searchResponseByDrag(channel, target, false);
}

// ---- device-login boxes ------------------------------------------------------------------------------

void Widget_Playback::makeLoginChannels()
{
    DeviceIteminfo *device = devicelogin::loginDeviceItem();
    if (!device)
        return;
    for (int i = 0; i < device->channels.size(); ++i) {
        auto *channel = new kxChannelData;
        channel->setItemType(kxItemData::Channel);
        channel->m_nId = quint64(i);
        channel->m_nDevId = quint64(device->ID);
        channel->m_nChNo = i;
        channel->setName(device->channels.at(i).name.isEmpty() ? QStringLiteral("CH%1").arg(i + 1)
                                                               : device->channels.at(i).name);
        m_loginChannels << channel;
    }
}

void Widget_Playback::onLoginChannelBoxClicked(QCheckBox *box)
{
    int checked = 0;
    for (QCheckBox *b : m_channelBoxes) {
        if (!b->isChecked())
            continue;
        ++checked;
        if (m_smartMode && checked > 1) {
            box->setChecked(false);
            pbui::notice(Text::SmartSearchWorksOnOneChannel);
            return;
        }
        if (checked > m_paneCount) {
            box->setChecked(false);
            pbui::notice(Text::TheMaximumNumberOfChannelsIs);
            return;
        }
    }
    const int row = m_channelBoxes.indexOf(box);
    kxChannelData *channel = m_loginChannels.value(row);
    if (!channel)
        return;
    channel->m_nPlaybackCheck = quint16(box->isChecked() ? Qt::Checked : Qt::Unchecked);
    searchRecFilesByMonth(channel);
}

QList<kxChannelData *> Widget_Playback::checkedLoginChannels() const
{
    QList<kxChannelData *> list;
    for (int i = 0; i < m_channelBoxes.size(); ++i) {
        if (m_channelBoxes.at(i)->isChecked() && i < m_loginChannels.size())
            list << m_loginChannels.at(i);
    }
    return list;
}
