// The tree's check states: every page ticks items through setData with its own role and field, so that the
// ticks of one page never disturb another's. Each role decides which items carry a box, enforces the page's
// limit, spreads a group's state down and a child's state up, and keeps the page's selection list.
#include "tree/tree_checks.h"

#include "tree/kx_tree_model.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "device/device_iteminfo.h"
#include "tree/kx_item_data.h"
#include "users/kx_cur_user_right.h"
#include "widgets/model_msg_helper.h"

#include <QSet>

namespace {

void notice(const kxTreeModel &tree, Text::Id textId)
{
    if (Model_MsgHelper *helper = tree.notices())
        helper->showNotice(textById(textId), NoticeKind::Warning);
}

bool isGroupOrChannel(const kxItemData *item)
{
    return item->itemType() == kxItemData::Group || item->itemType() == kxItemData::Channel;
}

kxGroupData *parentGroup(const kxItemData *item)
{
    return qobject_cast<kxGroupData *>(item->parentItem());
}

}  // namespace

int TreeChecks::checkState(const kxItemData *item, int role)
{
    switch (role) {
        case kxTreeModel::PlaybackCheckRole:
        case kxTreeModel::PlaybackCheckQuietRole:
            return item->m_nPlaybackCheck;
        case kxTreeModel::LocalPlaybackCheckRole:
            return item->m_nLocalPlaybackCheck;
        case kxTreeModel::PicturePlaybackCheckRole:
            return item->m_nPicturePlaybackCheck;
        case kxTreeModel::HeatMapCheckRole:
            return item->m_nHeatMapCheck;
        case kxTreeModel::AttendanceCheckRole:
            return item->m_nAttendanceCheck;
        case kxTreeModel::RepeatVisitorCheckRole:
            return item->m_nRepeatVisitorCheck;
        case kxTreeModel::FaceStatisticsCheckRole:
            return item->m_nFaceStatisticsCheck;
        case kxTreeModel::FaceSearchCheckRole:
            return item->m_nFaceSearchCheck;
        case kxTreeModel::ObjectSearchCheckRole:
            return item->m_nObjectSearchCheck;
        case kxTreeModel::RightsCheckRole:
            return item->m_nRightsCheck;
        case kxTreeModel::AlarmCopyCheckRole:
            return item->m_nAlarmCopyCheck;
        case kxTreeModel::RecordPlanCheckRole:
            return item->m_nRecordPlanCheck;
        case kxTreeModel::LogSearchCheckRole:
            return item->m_nLogSearchCheck;
        default:
            return 0;
    }
}

void TreeChecks::setCheckState(kxItemData *item, int role, int value)
{
    const quint8 low = quint8(value & 0xFF);
    switch (role) {
        case kxTreeModel::PlaybackCheckRole:
        case kxTreeModel::PlaybackCheckQuietRole:
            item->m_nPlaybackCheck = low;
            break;
        case kxTreeModel::LocalPlaybackCheckRole:
            item->m_nLocalPlaybackCheck = low;
            break;
        case kxTreeModel::PicturePlaybackCheckRole:
            item->m_nPicturePlaybackCheck = low;
            break;
        case kxTreeModel::HeatMapCheckRole:
            item->m_nHeatMapCheck = low;
            break;
        case kxTreeModel::AttendanceCheckRole:
            item->m_nAttendanceCheck = low;
            break;
        case kxTreeModel::RepeatVisitorCheckRole:
            item->m_nRepeatVisitorCheck = low;
            break;
        case kxTreeModel::FaceStatisticsCheckRole:
            item->m_nFaceStatisticsCheck = low;
            break;
        case kxTreeModel::FaceSearchCheckRole:
            item->m_nFaceSearchCheck = value;
            break;
        case kxTreeModel::ObjectSearchCheckRole:
            item->m_nObjectSearchCheck = value;
            break;
        case kxTreeModel::RightsCheckRole:
            item->m_nRightsCheck = value;
            break;
        case kxTreeModel::AlarmCopyCheckRole:
            item->m_nAlarmCopyCheck = value;
            break;
        case kxTreeModel::RecordPlanCheckRole:
            item->m_nRecordPlanCheck = value;
            break;
        case kxTreeModel::LogSearchCheckRole:
            item->m_nLogSearchCheck = value;
            break;
        default:
            break;
    }
}

QList<kxChannelData *> *TreeChecks::selectionOf(int role)
{
    switch (role) {
        case kxTreeModel::PlaybackCheckRole:
        case kxTreeModel::PlaybackCheckQuietRole:
            return &m_tree.m_playbackSelection;
        case kxTreeModel::LocalPlaybackCheckRole:
            return &m_tree.m_localPlaybackSelection;
        case kxTreeModel::AttendanceCheckRole:
            return &m_tree.m_attendanceSelection;
        case kxTreeModel::RepeatVisitorCheckRole:
            return &m_tree.m_repeatVisitorSelection;
        case kxTreeModel::FaceStatisticsCheckRole:
            return &m_tree.m_faceStatisticsSelection;
        case kxTreeModel::FaceSearchCheckRole:
            return &m_tree.m_faceSearchSelection;
        case kxTreeModel::ObjectSearchCheckRole:
            return &m_tree.m_objectSearchSelection;
        case kxTreeModel::LogSearchCheckRole:
            return &m_tree.m_logSearchSelection;
        default:
            return nullptr;
    }
}

void TreeChecks::spreadDown(kxItemData *item, int role, int value, bool notify,
                            const std::function<void(kxChannelData *, int)> &onChannel)
{
    for (kxItemData *child : item->children()) {
        if (!isGroupOrChannel(child))
            continue;
        setCheckState(child, role, value);
        if (notify)
            m_tree.emitChanged(child);
        if (onChannel && child->itemType() == kxItemData::Channel)
            onChannel(static_cast<kxChannelData *>(child), value);
        spreadDown(child, role, value, notify, onChannel);
    }
}

int TreeChecks::recomputed(const kxItemData *item, int role) const
{
    int checked = 0;
    int partial = 0;
    int counted = 0;
    for (const kxItemData *child : item->children()) {
        const int state = checkState(child, role);
        if (state == Qt::PartiallyChecked)
            ++partial;
        // Record plans count only subgroups and the channels the user may record.
        if (role == kxTreeModel::RecordPlanCheckRole && child->itemType() == kxItemData::Channel &&
            !mayRecordRemotely(static_cast<const kxChannelData *>(child)))
            continue;
        ++counted;
        if (state == Qt::Checked)
            ++checked;
    }
    if (checked == 0 && partial == 0)
        return Qt::Unchecked;
    return checked == counted ? Qt::Checked : Qt::PartiallyChecked;
}

void TreeChecks::recomputeUp(kxItemData *item, int role, bool stopBeforeTop, bool notify)
{
    for (kxItemData *node = item; node && node != m_tree.m_root; node = node->parentItem()) {
        if (stopBeforeTop && node->itemType() == kxItemData::TopGroup)
            break;
        setCheckState(node, role, recomputed(node, role));
        if (notify)
            m_tree.emitChanged(node);
    }
}

bool TreeChecks::setData(const QModelIndex &index, const QVariant &value, int role)
{
    kxItemData *item = m_tree.itemFromIndex(index);
    if (!item || index.column() != 0)
        return false;
    const int v = value.toInt();
    switch (role) {
        case kxTreeModel::PlaybackCheckRole:
        case kxTreeModel::PlaybackCheckQuietRole:
            return setPlaybackCheck(item, v, role);
        case kxTreeModel::LocalPlaybackCheckRole:
            return setLocalPlaybackCheck(item, v);
        case kxTreeModel::PicturePlaybackCheckRole:
            return setPicturePlaybackCheck(item, v);
        case kxTreeModel::HeatMapCheckRole:
            item->m_nHeatMapCheck = quint8(v);
            if (auto *channel = qobject_cast<kxChannelData *>(item))
                emit m_tree.updataHeatMap(channel, v != 0);
            m_tree.emitChanged(item);
            return true;
        case kxTreeModel::AttendanceCheckRole:
        case kxTreeModel::RepeatVisitorCheckRole:
        case kxTreeModel::FaceStatisticsCheckRole:
            return setOneDeviceCheck(item, v, role);
        case kxTreeModel::FaceSearchCheckRole:
        case kxTreeModel::ObjectSearchCheckRole:
            return setFaceCheck(item, v, role);
        case kxTreeModel::RightsCheckRole:
        case kxTreeModel::AlarmCopyCheckRole:
        case kxTreeModel::RecordPlanCheckRole:
            return setTreeCheck(item, v, role);
        case kxTreeModel::LogSearchCheckRole:
            return setLogSearchCheck(item, v);
        default:
            return false;
    }
}

bool TreeChecks::setPlaybackCheck(kxItemData *item, int value, int role)
{
    auto *channel = qobject_cast<kxChannelData *>(item);
    if (value == Qt::Checked && channel && !m_tree.m_playbackSelection.contains(channel)) {
        if (m_tree.m_singlePlaybackSelection && !m_tree.m_playbackSelection.isEmpty()) {
            notice(m_tree, Text::OnlyOneChannelCanBeSelected);
            return false;
        }
        if (m_tree.m_playbackSelection.size() >= maxPlaybackChannels()) {
            notice(m_tree, Text::TheMaximumNumberOfChannelsIs);
            return false;
        }
    }
    item->m_nPlaybackCheck = quint8(value);
    if (channel) {
        if (value == Qt::Checked) {
            if (!m_tree.m_playbackSelection.contains(channel))
                m_tree.m_playbackSelection << channel;
        } else {
            m_tree.m_playbackSelection.removeAll(channel);
        }
    }
    m_tree.emitChanged(item);
    if (role == kxTreeModel::PlaybackCheckRole && channel)
        emit m_tree.SendCkBoxChangeToPB(channel);
    return true;
}

bool TreeChecks::setLocalPlaybackCheck(kxItemData *item, int value)
{
    auto *channel = qobject_cast<kxChannelData *>(item);
    if (channel) {
        if (value == Qt::Checked) {
            if (m_tree.m_localPlaybackSelection.size() >= maxPlaybackChannels()) {
                notice(m_tree, Text::TheMaximumNumberOfChannelsIs);
                return false;
            }
            if (m_tree.m_localPlaybackSelection.contains(channel))
                return true;
            m_tree.m_localPlaybackSelection << channel;
            emit m_tree.localPbMonthSearchReq(channel, true);
        } else {
            m_tree.m_localPlaybackSelection.removeAll(channel);
            emit m_tree.localPbMonthSearchReq(channel, false);
        }
    }
    item->m_nLocalPlaybackCheck = quint8(value);
    m_tree.emitChanged(item);
    return true;
}

bool TreeChecks::setPicturePlaybackCheck(kxItemData *item, int value)
{
    auto *channel = qobject_cast<kxChannelData *>(item);
    DeviceIteminfo *device = deviceOfChannel(channel);
    if (!device)
        return false;
    item->m_nPicturePlaybackCheck = quint8(value);
    for (kxChannelData *other : qAsConst(m_tree.m_channelMap)) {
        if (other == channel)
            continue;
        DeviceIteminfo *otherDevice = deviceOfChannel(other);
        if (otherDevice && otherDevice->ID != device->ID)
            other->m_nPicturePlaybackCheck = 0;
    }
    emit m_tree.UpdataImagePlayView();
    return true;
}

// Attendance, repeat visitors and face statistics count one device at a time.
bool TreeChecks::setOneDeviceCheck(kxItemData *item, int value, int role)
{
    const int type = item->itemType();
    if (type == kxItemData::TopGroup)
        return true;
    DeviceIteminfo *noted = nullptr;
    kxItemData *decider = item;
    if (auto *group = qobject_cast<kxGroupData *>(item)) {
        if (group->m_nIconState == 1)
            return true;
        setCheckState(group, role, value);
        kxChannelData *first = nullptr;
        for (kxChannelData *channel : qAsConst(m_tree.m_channelMap)) {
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
            m_tree.emitChanged(channel);
        }
    } else {
        kxGroupData *parent = parentGroup(item);
        if (parent && parent->m_nIconState == 1)
            return true;
        auto *channel = qobject_cast<kxChannelData *>(item);
        noted = deviceOfChannel(channel);
        setCheckState(item, role, value);
        for (kxChannelData *other : qAsConst(m_tree.m_channelMap)) {
            DeviceIteminfo *otherDevice = deviceOfChannel(other);
            if (other != channel && (!noted || !otherDevice || otherDevice->ID != noted->ID))
                setCheckState(other, role, 0);
        }
        recomputeUp(item->parentItem(), role, false, true);
        decider = parent;
    }
    for (kxGroupData *group : qAsConst(m_tree.m_groupMap))
        recomputeUp(group, role, false, true);
    if (decider && checkState(decider, role) == 0)
        noted = nullptr;
    QList<kxChannelData *> *list = selectionOf(role);
    list->clear();
    for (kxChannelData *channel : qAsConst(m_tree.m_channelMap)) {
        if (checkState(channel, role) != 0)
            *list << channel;
    }
    if (role == kxTreeModel::AttendanceCheckRole)
        emit m_tree.UpdataAttendance(noted);
    else if (role == kxTreeModel::RepeatVisitorCheckRole)
        emit m_tree.UpdataRepeatVisitors(noted);
    else
        emit m_tree.UpdataFaceStatistics(noted);
    return true;
}

// Face and object search: at most three devices.
bool TreeChecks::setFaceCheck(kxItemData *item, int value, int role)
{
    if (item->itemType() == kxItemData::TopGroup)
        return true;
    auto *group = qobject_cast<kxGroupData *>(item);
    kxGroupData *parent = parentGroup(item);
    if ((group && group->m_nIconState == 1) || (parent && parent->m_nIconState == 1))
        return true;
    QList<kxChannelData *> &list = *selectionOf(role);
    if (group) {
        int others = 0;
        for (kxGroupData *g : qAsConst(m_tree.m_groupMap)) {
            const int state = checkState(g, role);
            if (g != group && (state == 1 || state == 2) && ++others >= 3)
                break;
        }
        if (value == Qt::Checked && others >= 3) {
            notice(m_tree, Text::AtMostThreeDevicesCanBe);
            return false;
        }
        if (value == Qt::Checked) {
            for (kxItemData *child : group->children()) {
                if (qobject_cast<kxGroupData *>(child)) {
                    notice(m_tree, Text::AGroupThatHoldsOtherGroups);
                    return false;
                }
            }
        }
    } else if (auto *channel = qobject_cast<kxChannelData *>(item)) {
        QSet<quint64> devices;
        for (kxChannelData *c : qAsConst(list))
            devices.insert(c->m_nDevId);
        if (devices.size() == 3 && !devices.contains(channel->m_nDevId)) {
            notice(m_tree, Text::ChannelsOfAtMostThreeDevices);
            return false;
        }
        if (value == Qt::Checked)
            list << channel;
        else
            list.removeAll(channel);
    }
    setCheckState(item, role, value);
    m_tree.emitChanged(item);
    if (item->childCount() > 0) {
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
            m_tree.emitChanged(channel);
        }
    } else if (parent && qobject_cast<kxChannelData *>(item)) {
        int checked = 0;
        for (kxItemData *child : parent->children())
            checked += checkState(child, role) == Qt::Checked ? 1 : 0;
        setCheckState(parent, role,
                      checked == 0 ? Qt::Unchecked
                                   : (checked == parent->childCount() ? Qt::Checked : Qt::PartiallyChecked));
        m_tree.emitChanged(parent);
    }
    if (role == kxTreeModel::FaceSearchCheckRole)
        emit m_tree.createFaceDevBtnReq(true);
    else
        emit m_tree.createHVObjDevBtnReq(false);
    return true;
}

// Rights, alarm-configuration copy and record plans: spread down, recompute up.
bool TreeChecks::setTreeCheck(kxItemData *item, int value, int role)
{
    const bool rights = role == kxTreeModel::RightsCheckRole;
    if (rights && item->itemType() == kxItemData::TopGroup)
        return true;
    setCheckState(item, role, value);
    if (item->childCount() > 0)
        spreadDown(item, role, value, rights);
    recomputeUp(item->parentItem(), role, rights, false);
    return true;
}

bool TreeChecks::setLogSearchCheck(kxItemData *item, int value)
{
    if (item->itemType() == kxItemData::TopGroup)
        return true;
    item->m_nLogSearchCheck = value;
    m_tree.emitChanged(item);
    if (item->childCount() > 0) {
        spreadDown(item, kxTreeModel::LogSearchCheckRole, value, true,
                   [this](kxChannelData *channel, int state) {
                       if (state == Qt::Checked) {
                           if (!m_tree.m_logSearchSelection.contains(channel))
                               m_tree.m_logSearchSelection << channel;
                       } else {
                           m_tree.m_logSearchSelection.removeOne(channel);
                       }
                   });
        recomputeUp(item->parentItem(), kxTreeModel::LogSearchCheckRole, true, true);
        return true;
    }
    recomputeUp(item->parentItem(), kxTreeModel::LogSearchCheckRole, true, true);
    if (auto *channel = qobject_cast<kxChannelData *>(item)) {
        if (value == Qt::Checked)
            m_tree.m_logSearchSelection << channel;
        else
            m_tree.m_logSearchSelection.removeAll(channel);
    }
    return true;
}
