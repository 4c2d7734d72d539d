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

// Caps how many permitted channels one dropped group can open. The loop that applies it stops at
// the limit, so channels beyond that point are neither opened nor reported as refused.
constexpr int kMaxGroupChannels = 16;

}  // namespace

// In device-login mode the mark is kept twice, in the channel and in the check box at the same
// index. setChecked() does not emit clicked(), so a handler on clicked() does not run for this
// change. A partly checked state leaves the box unchecked. In the other mode the tree model takes
// the value through its quiet role.
void Widget_Playback::setTreeCheck(kxChannelData *channel, int state)
{
    if (!channel)
        return;
    if (m_ui.deviceLoginMode) {
        channel->m_nPlaybackCheck = quint8(state);
        const int row = m_ui.loginChannels.indexOf(channel);
        if (row >= 0 && row < m_ui.channelBoxes.size())
            m_ui.channelBoxes.at(row)->setChecked(state == Qt::Checked);
        return;
    }
    if (kxTreeModel *model = m_context.tree())
        model->setData(model->indexOf(channel), state, kxTreeModel::PlaybackCheckQuietRole);
}

// Works in stages: smart mode limits the group to one channel, a playing channel stops the drop,
// and rights split the rest into allowed and refused. Panes that already hold an allowed channel
// are then reused, and what remains goes to openChannelsInPanes.
void Widget_Playback::openDragDevResp(kxGroupData *group)
{
    kxTreeModel *model = m_context.tree();
    if (!group || !model)
        return;
    const QList<kxChannelData *> channels = model->channelsOfGroup(group->m_nId);
    if (m_ui.smartMode) {
        if (channels.size() > 1) {
            pbui::notice(Text::SmartSearchWorksOnOneChannel);
            return;
        }
        if (channels.size() == 1 && pbchannel::smartSearchRefused(channels.first())) {
            m_ui.btnSearch()->setEnabled(true);
            return;
        }
    }
    // One channel of the group that is already playing refuses the whole drop, before a pane, a
    // tree mark or a session has been touched.
    for (kxChannelData *channel : channels) {
        for (Widget_Playback_Video *pane : m_ui.panes) {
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
    // Synchronous mode leaves here with the allowed channels, so neither the notice about refused
    // channels nor the reuse of panes below applies to it.
    if (m_ui.syncMode) {
        if (m_control.syncSession()) {
            pbui::notice(Text::StopSynchronousPlaybackFirst);
            return;
        }
        openChannelsInPanes(allowed);
        return;
    }
    if (!refused.isEmpty()) {
        const QString head =
            refused.size() == 1
                ? textById(Text::ChannelNotOpened) + refused.first()->name() + QLatin1Char(' ')
                : textById(Text::SomeChannelsWereNotOpened) + QStringLiteral(". ");
        m_context.notices().showNotice(head + textById(Text::YouDoNotHavePermissionFor), NoticeKind::Warning);
    }
    // Runs from the back because a reused channel is removed inside the loop; the indexes still to
    // be visited stay valid. The removal also keeps openChannelsInPanes from placing the same
    // channel a second time.
    for (int i = allowed.size() - 1; i >= 0; --i) {
        kxChannelData *channel = allowed.at(i);
        for (Widget_Playback_Video *pane : m_ui.panes) {
            if (pane->channel() != channel)
                continue;
            setTreeCheck(channel, Qt::Checked);
            searchRecFilesByMonth(channel);
            m_searches.startWaiting();
            pane->setSelected(true);
            if (!pane->isPlaying())
                pane->startPlay();
            allowed.removeAt(i);
            break;
        }
    }
    openChannelsInPanes(allowed);
}

// Pairs free panes with channels in order: i walks the panes and skips playing ones, j moves on
// only when a pane was taken. With four panes and the first one playing, three channels go to the
// second, third and fourth. Channels left over when the panes run out are not opened.
void Widget_Playback::openChannelsInPanes(const QList<kxChannelData *> &channels)
{
    int i = 0;
    int j = 0;
    m_control.syncMembers().clear();
    while (i < m_ui.paneCount && j < channels.size()) {
        Widget_Playback_Video *pane = m_ui.panes.at(i);
        if (pane->isPlaying()) {
            ++i;
            continue;
        }
        if (i > 15)
            break;
        // The old channel loses its mark before the new one gets its own. If both are the same
        // channel, the later call wins and it stays checked.
        if (kxChannelData *held = pane->channel()) {
            setTreeCheck(held, Qt::Unchecked);
            searchRecFilesByMonth(held);
        }
        setTreeCheck(channels.at(j), Qt::Checked);
        pane->setSelected(true);
        searchResponseByDrag(channels.at(j), pane, false);
        // A session is listed once, even if more than one pane returns it.
        if (pane->session() && !m_control.syncMembers().contains(pane->session()))
            m_control.syncMembers() << pane->session();
        ++i;
        ++j;
    }
    // The common session starts after the loop, when the member list is complete.
    // searchResponseByDrag refuses to work in synchronous mode once such a session exists, so
    // starting it earlier would stop the remaining panes.
    if (m_ui.syncMode && !channels.isEmpty()) {
        DeviceIteminfo *device = deviceOfChannel(channels.first());
        m_control.startSyncSession(device ? device->device() : nullptr);
    }
    // This is the highest occupied position, not the number of occupied panes. Channels in the
    // first and sixth pane give 6, so the layout chosen still reaches the sixth.
    int inUse = 0;
    for (int p = 0; p < m_ui.panes.size(); ++p) {
        if (m_ui.panes.at(p)->channel())
            inUse = p + 1;
    }
    if (inUse == 0)
        inUse = 4;
    // The first entry that is large enough wins, so the result is the smallest fitting layout when
    // the counts ascend. With counts 1, 4, 9 and 16, six panes in use give index 2. If nothing
    // fits, the index passed on equals the list size.
    int layout = m_layoutPaneCounts.size();
    for (int k = 0; k < m_layoutPaneCounts.size(); ++k) {
        if (m_layoutPaneCounts.at(k) >= inUse) {
            layout = k;
            break;
        }
    }
    applyLayout(layout);
}

// Searches the channel's recordings and, if the day search succeeds, plays them in the target
// pane. The caller passes single as true when this channel alone should form the synchronous
// session; openChannelsInPanes passes false and gathers the members itself.
void Widget_Playback::searchResponseByDrag(kxChannelData *channel, QWidget *target, bool single)
{
    if (!channel)
        return;
    if (m_ui.syncMode && m_control.syncSession()) {
        pbui::notice(Text::StopSynchronousPlaybackFirst);
        return;
    }
    if (m_ui.smartMode && pbchannel::smartSearchRefused(channel))
        return;
    // Its recordings are neither searched nor drawn without the right that plays them.
    if (!pbchannel::may(channel, pbchannel::Right::Playback)) {
        pbui::notice(Text::YouDoNotHaveThePlayback);
        return;
    }
    searchRecFilesByMonth(channel);
    m_searches.startWaiting();
    m_searches.prepareDaySearch();
    auto *pane = qobject_cast<Widget_Playback_Video *>(target);
    if (!pane)
        return;
    // A channel belongs to one pane at a time, so it is not bound again if another pane holds it.
    // The target pane may already hold it, but goes on only while it has no records.
    for (Widget_Playback_Video *p : m_ui.panes) {
        if (p->channel() == channel && (p != pane || p->hasRecords()))
            return;
    }
    m_ui.timeLine()->clearRow(pane->windowIndex());
    pane->bindChannel(channel);
    QList<SessionId> members;
    if (m_searches.runDaySearch(channel, pane->windowIndex(), true)) {
        if (pane->isPlaying())
            pane->stopPlay();
        pane->setSynchronous(m_ui.syncMode);
        pane->startPlay();
        if (pane->session())
            members << pane->session();
    }
    m_ui.calendar()->setEnabled(!m_ui.anyPanePlays());
    if (single && m_ui.syncMode) {
        m_control.syncMembers() = members;
        DeviceIteminfo *device = deviceOfChannel(channel);
        m_control.startSyncSession(device ? device->device() : nullptr);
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
    // The index serves as channel id and zero-based channel number, while the fallback name counts
    // from one: index 0 becomes CH1. The list is appended to, not cleared, so a second call would
    // add the channels again.
    for (int i = 0; i < device->channels.size(); ++i) {
        auto *channel = new kxChannelData;
        channel->setItemType(kxItemData::Channel);
        channel->m_nId = quint64(i);
        channel->m_nDevId = quint64(device->ID);
        channel->m_nChNo = i;
        channel->setName(device->channels.at(i).name.isEmpty() ? QStringLiteral("CH%1").arg(i + 1)
                                                               : device->channels.at(i).name);
        m_ui.loginChannels << channel;
    }
}

// The clicked box has already changed when this runs, so the count includes it. With four panes,
// checking a fifth box clears that box again and returns before the channel's mark is changed.
void Widget_Playback::onLoginChannelBoxClicked(QCheckBox *box)
{
    int checked = 0;
    for (QCheckBox *b : m_ui.channelBoxes) {
        if (!b->isChecked())
            continue;
        ++checked;
        if (m_ui.smartMode && checked > 1) {
            box->setChecked(false);
            pbui::notice(Text::SmartSearchWorksOnOneChannel);
            return;
        }
        if (checked > m_ui.paneCount) {
            box->setChecked(false);
            pbui::notice(Text::TheMaximumNumberOfChannelsIs);
            return;
        }
    }
    const int row = m_ui.channelBoxes.indexOf(box);
    // Boxes and channels share their index. An unknown box gives row -1, for which value() returns
    // null instead of reading outside the list.
    kxChannelData *channel = m_ui.loginChannels.value(row);
    if (!channel)
        return;
    channel->m_nPlaybackCheck = quint8(box->isChecked() ? Qt::Checked : Qt::Unchecked);
    searchRecFilesByMonth(channel);
}
