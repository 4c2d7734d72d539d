// Check states: every page ticks items through setData with its own role and field, so that the ticks
// of one page never disturb another's. Each role decides which items carry a box, enforces the page's
// limit, spreads a group's state down and a child's state up, and keeps the page's selection list.
#include "tree/kx_tree_model.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"

#include <QSet>

namespace {

// Does nothing when no message helper exists, so each caller also returns false after it; the
// return value is what tells the view that a tick was refused.
void notice(Text::Id textId)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showNotice(textById(textId), NoticeKind::Warning);
}

bool isGroupOrChannel(const kxItemData *item)
{
    return item->itemType() == kxItemData::Group || item->itemType() == kxItemData::Channel;
}

// Null when the item has no parent or sits below something that is not a kxGroupData, so callers
// test the result before they read m_nIconState.
kxGroupData *parentGroup(const kxItemData *item)
{
    return qobject_cast<kxGroupData *>(item->parentItem());
}

}  // namespace

// Reads the one field that belongs to the role. The two playback roles share a field and differ
// only in the signal setPlaybackCheck sends; an unknown role reads as 0, the same as
// Qt::Unchecked.
int kxTreeModel::checkState(const kxItemData *item, int role)
{
    switch (role) {
        case PlaybackCheckRole:
        case PlaybackCheckQuietRole:
            return item->m_nPlaybackCheck;
        case LocalPlaybackCheckRole:
            return item->m_nLocalPlaybackCheck;
        case PicturePlaybackCheckRole:
            return item->m_nPicturePlaybackCheck;
        case HeatMapCheckRole:
            return item->m_nHeatMapCheck;
        case AttendanceCheckRole:
            return item->m_nAttendanceCheck;
        case RepeatVisitorCheckRole:
            return item->m_nRepeatVisitorCheck;
        case FaceStatisticsCheckRole:
            return item->m_nFaceStatisticsCheck;
        case FaceSearchCheckRole:
            return item->m_nFaceSearchCheck;
        case ObjectSearchCheckRole:
            return item->m_nObjectSearchCheck;
        case RightsCheckRole:
            return item->m_nRightsCheck;
        case AlarmCopyCheckRole:
            return item->m_nAlarmCopyCheck;
        case RecordPlanCheckRole:
            return item->m_nRecordPlanCheck;
        case LogSearchCheckRole:
            return item->m_nLogSearchCheck;
        default:
            return 0;
    }
}

// Writes the field and nothing else: no limit is tested, no signal sent and no selection list
// touched, so callers must do these themselves. An unknown role changes nothing. A new role needs
// a case here and in checkState, or its ticks are dropped and read back as 0.
void kxTreeModel::setCheckState(kxItemData *item, int role, int value)
{
    // The playback, heat map, attendance, repeat visitor and face statistics fields take only the
    // low 16 bits: 0x10002 would be stored as 2. The Qt check states 0, 1 and 2 pass unchanged.
    // The remaining roles store the full int.
    const quint16 low = quint16(value & 0xFFFF);
    switch (role) {
        case PlaybackCheckRole:
        case PlaybackCheckQuietRole:
            item->m_nPlaybackCheck = low;
            break;
        case LocalPlaybackCheckRole:
            item->m_nLocalPlaybackCheck = low;
            break;
        case PicturePlaybackCheckRole:
            item->m_nPicturePlaybackCheck = low;
            break;
        case HeatMapCheckRole:
            item->m_nHeatMapCheck = low;
            break;
        case AttendanceCheckRole:
            item->m_nAttendanceCheck = low;
            break;
        case RepeatVisitorCheckRole:
            item->m_nRepeatVisitorCheck = low;
            break;
        case FaceStatisticsCheckRole:
            item->m_nFaceStatisticsCheck = low;
            break;
        case FaceSearchCheckRole:
            item->m_nFaceSearchCheck = value;
            break;
        case ObjectSearchCheckRole:
            item->m_nObjectSearchCheck = value;
            break;
        case RightsCheckRole:
            item->m_nRightsCheck = value;
            break;
        case AlarmCopyCheckRole:
            item->m_nAlarmCopyCheck = value;
            break;
        case RecordPlanCheckRole:
            item->m_nRecordPlanCheck = value;
            break;
        case LogSearchCheckRole:
            item->m_nLogSearchCheck = value;
            break;
        default:
            break;
    }
}

// Null for roles that keep no list: picture playback, heat map, rights, alarm copy and record
// plans. setOneDeviceCheck and setFaceCheck use the pointer without a test, so a role that setData
// routes to them must have a case here.
QList<kxChannelData *> *kxTreeModel::selectionOf(int role)
{
    switch (role) {
        case PlaybackCheckRole:
        case PlaybackCheckQuietRole:
            return &m_playbackSelection;
        case LocalPlaybackCheckRole:
            return &m_localPlaybackSelection;
        case AttendanceCheckRole:
            return &m_attendanceSelection;
        case RepeatVisitorCheckRole:
            return &m_repeatVisitorSelection;
        case FaceStatisticsCheckRole:
            return &m_faceStatisticsSelection;
        case FaceSearchCheckRole:
            return &m_faceSearchSelection;
        case ObjectSearchCheckRole:
            return &m_objectSearchSelection;
        case LogSearchCheckRole:
            return &m_logSearchSelection;
        default:
            return nullptr;
    }
}

// Writes the value into everything below the item, depth first, but not into the item itself;
// callers set that before or after. The states below are overwritten, whatever they were.
void kxTreeModel::spreadDown(kxItemData *item, int role, int value, bool notify,
                             const std::function<void(kxChannelData *, int)> &onChannel)
{
    for (kxItemData *child : item->children()) {
        // A child of another type is skipped together with its whole subtree, since the recursion
        // sits below this test.
        if (!isGroupOrChannel(child))
            continue;
        setCheckState(child, role, value);
        if (notify)
            emitChanged(child);
        // The callback runs once the channel's state is stored, and for channels only, so a page
        // can bring its selection list in line during the same walk.
        if (onChannel && child->itemType() == kxItemData::Channel)
            onChannel(static_cast<kxChannelData *>(child), value);
        spreadDown(child, role, value, notify, onChannel);
    }
}

// Derives a parent's state from its direct children only. A subgroup must therefore be up to date
// before its parent is computed, which is why recomputeUp walks from the bottom to the top.
int kxTreeModel::recomputed(const kxItemData *item, int role) const
{
    int checked = 0;
    int partial = 0;
    int counted = 0;
    for (const kxItemData *child : item->children()) {
        const int state = checkState(child, role);
        if (state == Qt::PartiallyChecked)
            ++partial;
        // Record plans count only subgroups and the channels the user may record.
        if (role == RecordPlanCheckRole && child->itemType() == kxItemData::Channel &&
            !mayRecordRemotely(static_cast<const kxChannelData *>(child)))
            continue;
        ++counted;
        if (state == Qt::Checked)
            ++checked;
    }
    // A node without children ends here too, so recomputing an empty group unticks it.
    if (checked == 0 && partial == 0)
        return Qt::Unchecked;
    // Three counted children with two ticked give PartiallyChecked, three of three give Checked. A
    // partial subgroup is counted but not as checked, so it keeps its parent partial even when all
    // its siblings are ticked.
    return checked == counted ? Qt::Checked : Qt::PartiallyChecked;
}

// Starts with the given item and overwrites its state from its children. To keep a state that was
// just set by hand, pass the item's parent instead.
void kxTreeModel::recomputeUp(kxItemData *item, int role, bool stopBeforeTop, bool notify)
{
    // The root is the invisible end of the walk and never gets a state; a null item makes the call
    // a no-op.
    for (kxItemData *node = item; node && node != m_root; node = node->parentItem()) {
        // Leaves the walk altogether, so the top group and whatever is above it keep their states.
        if (stopBeforeTop && node->itemType() == kxItemData::TopGroup)
            break;
        setCheckState(node, role, recomputed(node, role));
        if (notify)
            emitChanged(node);
    }
}

bool kxTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    kxItemData *item = itemFromIndex(index);
    // Ticks live in column 0 only. A true result does not prove a change: several handlers also
    // return true for items they ignore, such as the top group.
    if (!item || index.column() != 0)
        return false;
    const int v = value.toInt();
    switch (role) {
        case PlaybackCheckRole:
        case PlaybackCheckQuietRole:
            return setPlaybackCheck(item, v, role);
        case LocalPlaybackCheckRole:
            return setLocalPlaybackCheck(item, v);
        case PicturePlaybackCheckRole:
            return setPicturePlaybackCheck(item, v);
        case HeatMapCheckRole:
            // The heat map has no limit, list or spreading. A group only gets its own field set,
            // while a channel also reports on or off, where a partial state counts as on.
            item->m_nHeatMapCheck = quint16(v);
            if (auto *channel = qobject_cast<kxChannelData *>(item))
                emit updataHeatMap(channel, v != 0);
            emitChanged(item);
            return true;
        case AttendanceCheckRole:
        case RepeatVisitorCheckRole:
        case FaceStatisticsCheckRole:
            return setOneDeviceCheck(item, v, role);
        case FaceSearchCheckRole:
        case ObjectSearchCheckRole:
            return setFaceCheck(item, v, role);
        case RightsCheckRole:
        case AlarmCopyCheckRole:
        case RecordPlanCheckRole:
            return setTreeCheck(item, v, role);
        case LogSearchCheckRole:
            return setLogSearchCheck(item, v);
        default:
            return false;
    }
}

bool kxTreeModel::setPlaybackCheck(kxItemData *item, int value, int role)
{
    auto *channel = qobject_cast<kxChannelData *>(item);
    // The limits apply only to a channel that is being added. Ticking one that is already in the
    // list passes even when the list is full, and so does unticking.
    if (value == Qt::Checked && channel && !m_playbackSelection.contains(channel)) {
        // In single mode a second channel is refused; it does not replace the first one.
        if (m_singlePlaybackSelection && !m_playbackSelection.isEmpty()) {
            notice(Text::OnlyOneChannelCanBeSelected);
            return false;
        }
        // With a limit of four, the fourth channel passes because the list holds three at this
        // point, and the fifth is refused at four.
        if (m_playbackSelection.size() >= maxPlaybackChannels()) {
            notice(Text::TheMaximumNumberOfChannelsIs);
            return false;
        }
    }
    // Written after the refusals, so a refused tick leaves field and list as they were. A group
    // gets its own state here and nothing is spread to its channels.
    item->m_nPlaybackCheck = quint16(value);
    if (channel) {
        if (value == Qt::Checked) {
            if (!m_playbackSelection.contains(channel))
                m_playbackSelection << channel;
        } else {
            m_playbackSelection.removeAll(channel);
        }
    }
    emitChanged(item);
    // The quiet role stores the same tick and updates the same list but does not send this signal,
    // so code can set ticks without triggering the playback page.
    if (role == PlaybackCheckRole && channel)
        emit SendCkBoxChangeToPB(channel);
    return true;
}

bool kxTreeModel::setLocalPlaybackCheck(kxItemData *item, int value)
{
    auto *channel = qobject_cast<kxChannelData *>(item);
    if (channel) {
        if (value == Qt::Checked) {
            // Tested before the list, the signal and the field are touched, so a refusal leaves no
            // trace in the model.
            if (m_localPlaybackSelection.size() >= maxPlaybackChannels()) {
                notice(Text::TheMaximumNumberOfChannelsIs);
                return false;
            }
            m_localPlaybackSelection << channel;
            emit localPbMonthSearchReq(channel, true);
        } else {
            m_localPlaybackSelection.removeAll(channel);
            emit localPbMonthSearchReq(channel, false);
        }
    }
    // The month search request above has already gone out by now: a directly connected slot sees
    // the updated list but still the old tick in this field.
    item->m_nLocalPlaybackCheck = quint16(value);
    emitChanged(item);
    return true;
}

bool kxTreeModel::setPicturePlaybackCheck(kxItemData *item, int value)
{
    auto *channel = qobject_cast<kxChannelData *>(item);
    DeviceIteminfo *device = deviceOfChannel(channel);
    // An item for which no device is found is refused before anything is written.
    if (!device)
        return false;
    item->m_nPicturePlaybackCheck = quint16(value);
    // Picture playback works on one device at a time: channels of other devices lose their tick,
    // those of the same device keep it. This happens on unticking as well.
    for (kxChannelData *other : qAsConst(m_channelMap)) {
        if (other == channel)
            continue;
        DeviceIteminfo *otherDevice = deviceOfChannel(other);
        if (otherDevice && otherDevice->ID != device->ID)
            other->m_nPicturePlaybackCheck = 0;
    }
    emit UpdataImagePlayView();
    return true;
}

// Attendance, repeat visitors and face statistics count one device at a time.
bool kxTreeModel::setOneDeviceCheck(kxItemData *item, int value, int role)
{
    const int type = item->itemType();
    // The top group and groups with an m_nIconState of 1 take no tick, yet the call reports
    // success.
    if (type == kxItemData::TopGroup)
        return true;
    DeviceIteminfo *noted = nullptr;
    kxItemData *decider = item;
    if (auto *group = qobject_cast<kxGroupData *>(item)) {
        if (group->m_nIconState == 1)
            return true;
        setCheckState(group, role, value);
        kxChannelData *first = nullptr;
        // One pass does two jobs: it unticks every mapped channel outside this group and finds the
        // first one inside it, in map order. That channel's device is the one reported to the
        // page.
        for (kxChannelData *channel : qAsConst(m_channelMap)) {
            if (channel->m_nGroupId != group->m_nId)
                setCheckState(channel, role, 0);
            else if (!first)
                first = channel;
        }
        noted = deviceOfChannel(first);
        for (kxItemData *child : group->children()) {
            auto *channel = qobject_cast<kxChannelData *>(child);
            if (!channel || child->itemType() != kxItemData::Channel)
                continue;
            setCheckState(channel, role, value);
            if (first && channel->m_nDevId == first->m_nDevId)
                setCheckState(channel, role, value == Qt::Checked ? Qt::Checked : Qt::Unchecked);
            emitChanged(channel);
        }
    } else {
        kxGroupData *parent = parentGroup(item);
        if (parent && parent->m_nIconState == 1)
            return true;
        auto *channel = qobject_cast<kxChannelData *>(item);
        noted = deviceOfChannel(channel);
        setCheckState(item, role, value);
        // Channels of the noted device keep their ticks even when they sit in other groups. If the
        // ticked channel has no device, all other channels are cleared.
        for (kxChannelData *other : qAsConst(m_channelMap)) {
            DeviceIteminfo *otherDevice = deviceOfChannel(other);
            if (other != channel && (!noted || !otherDevice || otherDevice->ID != noted->ID))
                setCheckState(other, role, 0);
        }
        recomputeUp(item->parentItem(), role, false, true);
        decider = parent;
    }
    // Clearing channels may have emptied groups anywhere in the tree, so each group is derived
    // again with its ancestors. This must come before the test below, which reads the result.
    for (kxGroupData *group : qAsConst(m_groupMap))
        recomputeUp(group, role, false, true);
    // The page gets a null device once nothing in the deciding group is ticked. If one of two
    // ticked channels is unticked, the group is still partial and the device is still sent.
    if (decider && checkState(decider, role) == 0)
        noted = nullptr;
    // Rebuilt from the final states rather than patched, because one tick can clear channels in
    // many groups. It is complete before the signal below, so a slot can read it.
    QList<kxChannelData *> *list = selectionOf(role);
    list->clear();
    for (kxChannelData *channel : qAsConst(m_channelMap)) {
        if (checkState(channel, role) != 0)
            *list << channel;
    }
    if (role == AttendanceCheckRole)
        emit UpdataAttendance(noted);
    else if (role == RepeatVisitorCheckRole)
        emit UpdataRepeatVisitors(noted);
    else
        emit UpdataFaceStatistics(noted);
    return true;
}

// Face and object search: at most three devices.
bool kxTreeModel::setFaceCheck(kxItemData *item, int value, int role)
{
    if (item->itemType() == kxItemData::TopGroup)
        return true;
    auto *group = qobject_cast<kxGroupData *>(item);
    kxGroupData *parent = parentGroup(item);
    if ((group && group->m_nIconState == 1) || (parent && parent->m_nIconState == 1))
        return true;
    QList<kxChannelData *> &list = *selectionOf(role);
    if (group) {
        // Counts the other groups that are partly or fully ticked and stops at three. With two
        // others this group becomes the third and passes; with three it is refused. Unticking a
        // group is not limited.
        int others = 0;
        for (kxGroupData *g : qAsConst(m_groupMap)) {
            const int state = checkState(g, role);
            if (g != group && (state == 1 || state == 2) && ++others >= 3)
                break;
        }
        if (value == Qt::Checked && others >= 3) {
            notice(Text::AtMostThreeDevicesCanBe);
            return false;
        }
        if (value == Qt::Checked) {
            // Only groups without subgroups can be ticked as a whole. The test runs before any
            // state or list is changed.
            for (kxItemData *child : group->children()) {
                if (qobject_cast<kxGroupData *>(child)) {
                    notice(Text::AGroupThatHoldsOtherGroups);
                    return false;
                }
            }
        }
    } else if (auto *channel = qobject_cast<kxChannelData *>(item)) {
        // The limit is on distinct devices, not channels: six listed channels of two devices count
        // as two, so a channel of a third device still fits.
        QSet<quint64> devices;
        for (kxChannelData *c : qAsConst(list))
            devices.insert(c->m_nDevId);
        if (devices.size() == 3 && !devices.contains(channel->m_nDevId)) {
            notice(Text::ChannelsOfAtMostThreeDevices);
            return false;
        }
        if (value == Qt::Checked)
            list << channel;
        else
            list.removeAll(channel);
    }
    setCheckState(item, role, value);
    emitChanged(item);
    if (item->childCount() > 0) {
        // The first channel child decides which device the group stands for. Only children with
        // the same device ID follow the tick below; channels of other devices keep their state and
        // list entry.
        kxChannelData *first = nullptr;
        for (kxItemData *child : item->children()) {
            if ((first = qobject_cast<kxChannelData *>(child)))
                break;
        }
        for (kxItemData *child : item->children()) {
            auto *channel = qobject_cast<kxChannelData *>(child);
            if (!channel || !first || channel->m_nDevId != first->m_nDevId)
                continue;
            setCheckState(channel, role, value == Qt::Checked ? Qt::Checked : Qt::Unchecked);
            if (value == Qt::Checked) {
                if (!list.contains(channel))
                    list << channel;
            } else {
                list.removeOne(channel);
            }
            emitChanged(channel);
        }
    } else if (parent && qobject_cast<kxChannelData *>(item)) {
        // Only the direct parent is derived again, not the groups above it. One ticked child of
        // four makes it partial, four of four make it checked.
        int checked = 0;
        for (kxItemData *child : parent->children())
            checked += checkState(child, role) == Qt::Checked ? 1 : 0;
        setCheckState(parent, role,
                      checked == 0 ? Qt::Unchecked
                                   : (checked == parent->childCount() ? Qt::Checked : Qt::PartiallyChecked));
        emitChanged(parent);
    }
    if (role == FaceSearchCheckRole)
        emit createFaceDevBtnReq(true);
    else
        emit createHVObjDevBtnReq(false);
    return true;
}

// Rights, alarm-configuration copy and record plans: spread down, recompute up.
bool kxTreeModel::setTreeCheck(kxItemData *item, int value, int role)
{
    // Rights differ from the other two roles in three ways: the top group cannot be ticked, the
    // spread announces the changed items, and the walk up stops before the top group.
    const bool rights = role == RightsCheckRole;
    if (rights && item->itemType() == kxItemData::TopGroup)
        return true;
    setCheckState(item, role, value);
    if (item->childCount() > 0)
        spreadDown(item, role, value, rights);
    // Begins at the parent, so the value just given to the item is not recomputed.
    recomputeUp(item->parentItem(), role, rights, false);
    return true;
}

bool kxTreeModel::setLogSearchCheck(kxItemData *item, int value)
{
    if (item->itemType() == kxItemData::TopGroup)
        return true;
    item->m_nLogSearchCheck = value;
    emitChanged(item);
    if (item->childCount() > 0) {
        // The callback runs inside this call and keeps the selection equal to the ticks below the
        // group. The contains test stops a channel that was already ticked from being listed
        // twice.
        spreadDown(item, LogSearchCheckRole, value, true, [this](kxChannelData *channel, int state) {
            if (state == Qt::Checked) {
                if (!m_logSearchSelection.contains(channel))
                    m_logSearchSelection << channel;
            } else {
                m_logSearchSelection.removeOne(channel);
            }
        });
        recomputeUp(item->parentItem(), LogSearchCheckRole, true, true);
        return true;
    }
    recomputeUp(item->parentItem(), LogSearchCheckRole, true, true);
    // A group without children gets this far too; it has its state set but adds nothing to the
    // selection.
    if (auto *channel = qobject_cast<kxChannelData *>(item)) {
        if (value == Qt::Checked)
            m_logSearchSelection << channel;
        else
            m_logSearchSelection.removeAll(channel);
    }
    return true;
}
