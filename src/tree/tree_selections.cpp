// Services of the tree for the pages that use it: their selections, the assignment of channels to
// local record plans, the channels on e-maps, and the two auxiliary trees (add-channel, face devices)
// kept as extra top-level rows of the same model.
#include "tree/tree_checks.h"

#include "tree/kx_tree_model.h"

#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "users/kx_cur_user_right.h"

#include <QJsonObject>

namespace {

}  // namespace

void TreeChecks::clearPlaybackSelection()
{
    for (kxChannelData *channel : qAsConst(m_tree.m_playbackSelection))
        channel->m_nPlaybackCheck = 0;
    m_tree.m_playbackSelection.clear();
}

void TreeChecks::clearLocalPlaybackSelection()
{
    for (kxChannelData *channel : qAsConst(m_tree.m_localPlaybackSelection))
        channel->m_nLocalPlaybackCheck = 0;
    m_tree.m_localPlaybackSelection.clear();
}

void TreeChecks::removeFromPlaybackSelection(quint64 deviceId, qint64 channelNumber)
{
    // The entry of that channel of that device: a number alone names a channel on every device.
    for (int i = 0; i < m_tree.m_playbackSelection.size(); ++i) {
        const kxChannelData *channel = m_tree.m_playbackSelection.at(i);
        if (channel->m_nDevId == deviceId && channel->m_nChNo == channelNumber) {
            m_tree.m_playbackSelection.removeAt(i);
            return;
        }
    }
}

void TreeChecks::uncheckAllChannels()
{
    for (kxChannelData *channel : qAsConst(m_tree.m_channelMap))
        channel->m_nPicturePlaybackCheck = 0;
}

void TreeChecks::checkedChannelNumbers(QList<qint64> &numbers) const
{
    for (const kxChannelData *channel : m_tree.m_channelMap) {
        if (channel->m_nPicturePlaybackCheck == Qt::Checked)
            numbers << channel->m_nChNo;
    }
}

DeviceIteminfo *TreeChecks::firstCheckedDevice() const
{
    for (const kxChannelData *channel : m_tree.m_channelMap) {
        if (channel->m_nPicturePlaybackCheck == Qt::Checked)
            return deviceOfChannel(channel);
    }
    return nullptr;
}

void TreeChecks::resetAllChannelFlags()
{
    for (kxChannelData *channel : qAsConst(m_tree.m_channelMap)) {
        channel->m_nRightsCheck = Qt::Checked;
        setData(m_tree.indexOf(channel), Qt::Checked, kxTreeModel::RightsCheckRole);
    }
}

void TreeChecks::clearCheckTree()
{
    if (kxGroupData *top = m_tree.topGroup()) {
        top->m_nAlarmCopyCheck = 0;
        spreadDown(top, kxTreeModel::AlarmCopyCheckRole, 0, false);
    }
}

void TreeChecks::clearLogSearchSelection()
{
    const QList<kxChannelData *> channels = m_tree.m_logSearchSelection;
    for (kxChannelData *channel : channels) {
        channel->m_nLogSearchCheck = 0;
        m_tree.emitChanged(channel);
        recomputeUp(channel->parentItem(), kxTreeModel::LogSearchCheckRole, true, true);
    }
    m_tree.m_logSearchSelection.clear();
}

void TreeChecks::clearAttendanceSelection()
{
    kxGroupData *top = m_tree.topGroup();
    if (!top)
        return;
    top->m_nAttendanceCheck = 0;
    spreadDown(top, kxTreeModel::AttendanceCheckRole, 0, false, [this](kxChannelData *channel, int state) {
        if (state == Qt::Checked) {
            if (!m_tree.m_attendanceSelection.contains(channel))
                m_tree.m_attendanceSelection << channel;
        } else {
            m_tree.m_attendanceSelection.removeAll(channel);
        }
    });
}

void TreeChecks::clearRepeatVisitorSelection()
{
    const QList<kxChannelData *> channels = m_tree.m_repeatVisitorSelection;
    for (kxChannelData *channel : channels) {
        channel->m_nRepeatVisitorCheck = 0;
        recomputeUp(channel->parentItem(), kxTreeModel::RepeatVisitorCheckRole, false, true);
    }
    m_tree.m_repeatVisitorSelection.clear();
}

void TreeChecks::removeRepeatVisitorDevice(quint64 deviceId)
{
    const QList<kxChannelData *> channels = m_tree.m_repeatVisitorSelection;
    for (kxChannelData *channel : channels) {
        DeviceIteminfo *device = deviceOfChannel(channel);
        if (device && quint64(device->ID) == deviceId)
            m_tree.m_repeatVisitorSelection.removeOne(channel);
    }
}

void TreeChecks::resetFaceSelection(bool face)
{
    closeFaceTab(m_tree.topGroup(), face);
}

void TreeChecks::closeFaceTab(kxItemData *item, bool face)
{
    if (!item)
        return;
    const int role = face ? kxTreeModel::FaceSearchCheckRole : kxTreeModel::ObjectSearchCheckRole;
    QList<kxChannelData *> &list = *selectionOf(role);
    setCheckState(item, role, 0);
    spreadDown(item, role, 0, false, [&list](kxChannelData *channel, int state) {
        if (state == Qt::Checked) {
            if (!list.contains(channel))
                list << channel;
        } else {
            list.removeAll(channel);
        }
    });
}

// ---- local record plans ------------------------------------------------------------------------------

void TreeChecks::selectRecordPlan(qint64 planId)
{
    if (kxGroupData *top = m_tree.topGroup()) {
        top->m_nRecordPlanCheck = 0;
        spreadDown(top, kxTreeModel::RecordPlanCheckRole, 0, false);
    }
    m_tree.m_currentRecordPlan = planId;
    for (kxChannelData *channel : qAsConst(m_tree.m_channelMap)) {
        if (channel->m_nRecordPlanId == planId)
            setData(m_tree.indexOf(channel), Qt::Checked, kxTreeModel::RecordPlanCheckRole);
    }
}

void TreeChecks::applyRecordPlanSelection(QList<quint64> &ids, QMap<quint64, kxChannelData *> &checked)
{
    for (kxChannelData *channel : qAsConst(m_tree.m_channelMap)) {
        if (channel->m_nRecordPlanCheck == Qt::Checked) {
            if (channel->m_nRecordPlanId != -1)
                ids << channel->m_nId;
            checked.insert(channel->m_nId, channel);
            if (mayRecordRemotely(channel))
                TreeHooks::get()->addRecordChannel(channel, 10);
            channel->m_nRecordPlanId = int(m_tree.m_currentRecordPlan);
        } else if (channel->m_nRecordPlanId == m_tree.m_currentRecordPlan) {
            ids << channel->m_nId;
            channel->m_nRecordPlanId = -1;
            TreeHooks::get()->removeRecordChannel(channel);
        }
    }
}

void TreeChecks::deleteRecordPlan(qint64 planId)
{
    for (kxChannelData *channel : qAsConst(m_tree.m_channelMap)) {
        if (channel->m_nRecordPlanId == planId) {
            TreeHooks::get()->removeRecordChannel(channel);
            channel->m_nRecordPlanId = -1;
        }
    }
    if (kxGroupData *top = m_tree.topGroup()) {
        top->m_nRecordPlanCheck = 0;
        spreadDown(top, kxTreeModel::RecordPlanCheckRole, 0, false);
    }
}

void TreeChecks::refreshRecordPlanChecks()
{
    for (kxChannelData *channel : qAsConst(m_tree.m_channelMap)) {
        setData(m_tree.indexOf(channel), channel->m_nRecordPlanCheck, kxTreeModel::RecordPlanCheckRole);
        if (channel->m_nRecordPlanId != -1 && mayRecordRemotely(channel))
            TreeHooks::get()->addRecordChannel(channel, 10);
        else
            TreeHooks::get()->removeRecordChannel(channel);
    }
}

void TreeChecks::applyChannelRecords(const QVector<TreeRecordSchedule> &records)
{
    for (const TreeRecordSchedule &record : records) {
        kxChannelData *channel = m_tree.m_channelMap.value(quint64(record.channelId));
        if (!channel)
            continue;
        const bool allowed = mayRecordRemotely(channel);
        channel->m_nRecordPlanId = record.strategyId;
        channel->m_nRecordCheck = record.isChecked && allowed ? Qt::Checked : 0;
        channel->m_bRecordStart = allowed && record.isStart;
    }
}

void TreeChecks::markEmapChannels(const QList<qint64> &channelIds)
{
    for (qint64 id : channelIds) {
        if (kxChannelData *channel = m_tree.m_channelMap.value(quint64(id)))
            channel->m_bOnEmap = true;
    }
}

// ---- auxiliary trees ------------------------------------------------------------------------------------

// Inserts a top-level node beside the top group at its sorted position.
static void insertTopLevel(kxTreeModel *model, kxGroupData *node)
{
    model->insertItem(model->rootItem(), node);
}

// One entry of the add-channel tree: the device's channel by number, online as its tree channel is.
static kxChannelData *addTreeEntry(kxTreeModel &tree, DeviceIteminfo *device, int number)
{
    auto *entry = new kxChannelData;
    entry->setItemType(kxItemData::AddChannelEntry);
    entry->m_nDevId = quint64(device->ID);
    entry->m_nChNo = number;
    entry->m_nStreamType = 1;
    entry->setName(defaultChannelName(number, device->AnalogNum));
    entry->m_strDevName = device->Name;
    QList<kxChannelData *> same;
    tree.findDeviceChannels(quint64(device->ID), same, number);
    if (!same.isEmpty())
        entry->m_bOnline = same.first()->m_bOnline;
    return entry;
}

void TreeChecks::buildAddChannelTree()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices()) {
        if (!device || m_tree.m_addTreeDevices.contains(quint64(device->ID)))
            continue;
        auto *node = new kxGroupData;
        node->setItemType(kxItemData::AddChannelDevice);
        node->m_nId = quint64(device->ID);
        node->m_nParentId = 0;
        node->setName(device->Name);
        m_tree.m_addTreeDevices.insert(node->m_nId, node);
        insertTopLevel(&m_tree, node);
        QList<kxItemData *> entries;
        for (int i = 0; i < device->ChannelNum; ++i) {
            kxChannelData *entry = addTreeEntry(m_tree, device, i);
            m_tree.m_addTreeChannels << entry;
            entries << entry;
        }
        m_tree.insertItems(entries, node);
    }
}

void TreeChecks::fitAddChannelTree(DeviceIteminfo *device)
{
    kxGroupData *node = device ? m_tree.m_addTreeDevices.value(quint64(device->ID)) : nullptr;
    if (!node)
        return;
    QSet<qint64> kept;
    const QList<kxChannelData *> entries = m_tree.m_addTreeChannels;
    for (kxChannelData *entry : entries) {
        if (entry->m_nDevId != quint64(device->ID))
            continue;
        if (entry->m_nChNo >= device->ChannelNum)
            m_tree.removeChannelItem(entry);
        else
            kept.insert(entry->m_nChNo);
    }
    QList<kxItemData *> added;
    for (int i = 0; i < device->ChannelNum; ++i) {
        if (kept.contains(i))
            continue;
        kxChannelData *entry = addTreeEntry(m_tree, device, i);
        m_tree.m_addTreeChannels << entry;
        added << entry;
    }
    if (!added.isEmpty())
        m_tree.insertItems(added, node);
}

void TreeChecks::buildFaceDeviceTree()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices()) {
        if (!device || m_tree.m_faceDevices.contains(quint64(device->ID)))
            continue;
        // A device is face-capable by what it told at its last login (kept with the device), or by
        // the capability record of this run; a device that is not logged in is listed all the same,
        // with its state. The record is not made here: making it links a device that is never used.
        const KXDevParamWrap *capabilities = device->madeCapabilities();
        if (!device->SupportFaceOP && !(capabilities && capabilities->controlBitArrayBit7()))
            continue;
        auto *node = new kxGroupData;
        node->setItemType(kxItemData::FaceDevice);
        node->m_nId = quint64(device->ID);
        node->setName(device->Name);
        node->m_bFaceDev = true;
        // A device that is not logged in shows as offline, also before its first login.
        node->m_nIconState = device->loggedIn ? device->channelState : 1;
        m_tree.m_faceDevices.insert(node->m_nId, node);
        insertTopLevel(&m_tree, node);
        QList<kxItemData *> entries;
        auto makeEntry = [&](const QString &name, qint64 number, bool snap) {
            auto *entry = new kxChannelData;
            entry->setItemType(kxItemData::FaceEntry);
            entry->m_nDevId = quint64(device->ID);
            entry->setName(name);
            entry->m_nChNo = number;
            entry->m_bOnline = true;
            entry->m_bSnapNode = snap;
            m_tree.m_faceEntries << entry;
            entries << entry;
        };
        makeEntry(QStringLiteral("Snapped faces"), 0, true);
        const QMap<qint64, QJsonObject> groups = device->faceGroups;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            // The map is keyed by the group's "Id", read without the loss of a double.
            makeEntry(name, it.key(), false);
        }
        m_tree.insertItems(entries, node);
    }
}

void TreeChecks::clearFaceDeviceTree()
{
    const QList<kxChannelData *> entries = m_tree.m_faceEntries;
    for (kxChannelData *entry : entries)
        m_tree.removeChannelItem(entry);
    for (kxGroupData *node : qAsConst(m_tree.m_faceDevices)) {
        m_tree.detachItem(node, false);
        delete node;
    }
    m_tree.m_faceEntries.clear();
    m_tree.m_faceDevices.clear();
}
