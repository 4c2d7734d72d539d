// Services of the tree for the pages that use it: their selections, the assignment of channels to
// local record plans, the channels on e-maps, and the two auxiliary trees (add-channel, face devices)
// kept as extra top-level rows of the same model.
#include "tree/kx_tree_model.h"

#include "device/device_iteminfo.h"
#include "device/kx_dev_param_wrap.h"
#include "tree/kx_item_data.h"
#include "tree/tree_hooks.h"
#include "users/kx_cur_user_right.h"

#include <QJsonObject>

namespace {

}  // namespace

void kxTreeModel::clearPlaybackSelection()
{
    for (kxChannelData *channel : qAsConst(m_playbackSelection))
        channel->m_nPlaybackCheck = 0;
    m_playbackSelection.clear();
}

void kxTreeModel::clearLocalPlaybackSelection()
{
    for (kxChannelData *channel : qAsConst(m_localPlaybackSelection))
        channel->m_nLocalPlaybackCheck = 0;
    m_localPlaybackSelection.clear();
}

void kxTreeModel::removeFromPlaybackSelection(quint64 deviceId, qint64 channelNumber)
{
    // The entry of that channel of that device: a number alone names a channel on every device.
    for (int i = 0; i < m_playbackSelection.size(); ++i) {
        const kxChannelData *channel = m_playbackSelection.at(i);
        if (channel->m_nDevId == deviceId && channel->m_nChNo == channelNumber) {
            m_playbackSelection.removeAt(i);
            return;
        }
    }
}

void kxTreeModel::uncheckAllChannels()
{
    for (kxChannelData *channel : qAsConst(m_channelMap))
        channel->m_nPicturePlaybackCheck = 0;
}

void kxTreeModel::checkedChannelNumbers(QList<qint64> &numbers) const
{
    for (const kxChannelData *channel : m_channelMap) {
        if (channel->m_nPicturePlaybackCheck == Qt::Checked)
            numbers << channel->m_nChNo;
    }
}

DeviceIteminfo *kxTreeModel::firstCheckedDevice() const
{
    for (const kxChannelData *channel : m_channelMap) {
        if (channel->m_nPicturePlaybackCheck == Qt::Checked)
            return deviceOfChannel(channel);
    }
    return nullptr;
}

void kxTreeModel::resetAllChannelFlags()
{
    for (kxChannelData *channel : qAsConst(m_channelMap)) {
        channel->m_nRightsCheck = Qt::Checked;
        setData(indexOf(channel), Qt::Checked, RightsCheckRole);
    }
}

void kxTreeModel::clearCheckTree()
{
    if (kxGroupData *top = topGroup()) {
        top->m_nAlarmCopyCheck = 0;
        spreadDown(top, AlarmCopyCheckRole, 0, false);
    }
}

void kxTreeModel::clearLogSearchSelection()
{
    const QList<kxChannelData *> channels = m_logSearchSelection;
    for (kxChannelData *channel : channels) {
        channel->m_nLogSearchCheck = 0;
        emitChanged(channel);
        recomputeUp(channel->parentItem(), LogSearchCheckRole, true, true);
    }
    m_logSearchSelection.clear();
}

void kxTreeModel::clearAttendanceSelection()
{
    kxGroupData *top = topGroup();
    if (!top)
        return;
    top->m_nAttendanceCheck = 0;
    spreadDown(top, AttendanceCheckRole, 0, false, [this](kxChannelData *channel, int state) {
        if (state == Qt::Checked) {
            if (!m_attendanceSelection.contains(channel))
                m_attendanceSelection << channel;
        } else {
            m_attendanceSelection.removeAll(channel);
        }
    });
}

void kxTreeModel::clearRepeatVisitorSelection()
{
    const QList<kxChannelData *> channels = m_repeatVisitorSelection;
    for (kxChannelData *channel : channels) {
        channel->m_nRepeatVisitorCheck = 0;
        recomputeUp(channel->parentItem(), RepeatVisitorCheckRole, false, true);
    }
    m_repeatVisitorSelection.clear();
}

void kxTreeModel::removeRepeatVisitorDevice(quint64 deviceId)
{
    const QList<kxChannelData *> channels = m_repeatVisitorSelection;
    for (kxChannelData *channel : channels) {
        DeviceIteminfo *device = deviceOfChannel(channel);
        if (device && quint64(device->ID) == deviceId)
            m_repeatVisitorSelection.removeOne(channel);
    }
}

void kxTreeModel::resetFaceSelection(bool face)
{
    closeFaceTab(topGroup(), face);
}

void kxTreeModel::closeFaceTab(kxItemData *item, bool face)
{
    if (!item)
        return;
    const int role = face ? FaceSearchCheckRole : ObjectSearchCheckRole;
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

void kxTreeModel::selectRecordPlan(qint64 planId)
{
    if (kxGroupData *top = topGroup()) {
        top->m_nRecordPlanCheck = 0;
        spreadDown(top, RecordPlanCheckRole, 0, false);
    }
    m_currentRecordPlan = planId;
    for (kxChannelData *channel : qAsConst(m_channelMap)) {
        if (channel->m_nRecordPlanId == planId)
            setData(indexOf(channel), Qt::Checked, RecordPlanCheckRole);
    }
}

void kxTreeModel::applyRecordPlanSelection(QList<quint64> &ids, QMap<quint64, kxChannelData *> &checked)
{
    for (kxChannelData *channel : qAsConst(m_channelMap)) {
        if (channel->m_nRecordPlanCheck == Qt::Checked) {
            if (channel->m_nRecordPlanId != -1)
                ids << channel->m_nId;
            checked.insert(channel->m_nId, channel);
            if (mayRecordRemotely(channel))
                TreeHooks::get()->addRecordChannel(channel, 10);
            channel->m_nRecordPlanId = int(m_currentRecordPlan);
        } else if (channel->m_nRecordPlanId == m_currentRecordPlan) {
            ids << channel->m_nId;
            channel->m_nRecordPlanId = -1;
            TreeHooks::get()->removeRecordChannel(channel);
        }
    }
}

void kxTreeModel::deleteRecordPlan(qint64 planId)
{
    for (kxChannelData *channel : qAsConst(m_channelMap)) {
        if (channel->m_nRecordPlanId == planId) {
            TreeHooks::get()->removeRecordChannel(channel);
            channel->m_nRecordPlanId = -1;
        }
    }
    if (kxGroupData *top = topGroup()) {
        top->m_nRecordPlanCheck = 0;
        spreadDown(top, RecordPlanCheckRole, 0, false);
    }
}

void kxTreeModel::refreshRecordPlanChecks()
{
    for (kxChannelData *channel : qAsConst(m_channelMap)) {
        setData(indexOf(channel), channel->m_nRecordPlanCheck, RecordPlanCheckRole);
        if (channel->m_nRecordPlanId != -1 && mayRecordRemotely(channel))
            TreeHooks::get()->addRecordChannel(channel, 10);
        else
            TreeHooks::get()->removeRecordChannel(channel);
    }
}

void kxTreeModel::applyChannelRecords(const QVector<TreeRecordSchedule> &records)
{
    for (const TreeRecordSchedule &record : records) {
        kxChannelData *channel = m_channelMap.value(quint64(record.channelId));
        if (!channel)
            continue;
        const bool allowed = mayRecordRemotely(channel);
        channel->m_nRecordPlanId = record.strategyId;
        channel->m_nRecordCheck = record.isChecked && allowed ? Qt::Checked : 0;
        channel->m_bRecordStart = allowed && record.isStart;
    }
}

void kxTreeModel::markEmapChannels(const QList<qint64> &channelIds)
{
    for (qint64 id : channelIds) {
        if (kxChannelData *channel = m_channelMap.value(quint64(id)))
            channel->m_bOnEmap = true;
    }
}

// ---- auxiliary trees ------------------------------------------------------------------------------------

// Inserts a top-level node beside the top group at its sorted position.
static void insertTopLevel(kxTreeModel *model, kxGroupData *node)
{
    model->insertItem(model->rootItem(), node);
}

void kxTreeModel::buildAddChannelTree()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices()) {
        if (!device || m_addTreeDevices.contains(quint64(device->ID)))
            continue;
        auto *node = new kxGroupData;
        node->setItemType(kxItemData::AddChannelDevice);
        node->m_nId = quint64(device->ID);
        node->m_nParentId = 0;
        node->setName(device->Name);
        m_addTreeDevices.insert(node->m_nId, node);
        insertTopLevel(this, node);
        QList<kxItemData *> entries;
        for (int i = 0; i < device->ChannelNum; ++i) {
            auto *entry = new kxChannelData;
            entry->setItemType(kxItemData::AddChannelEntry);
            entry->m_nDevId = quint64(device->ID);
            entry->m_nChNo = i;
            entry->m_nStreamType = 1;
            entry->setName(defaultChannelName(i, device->AnalogNum));
            entry->m_strDevName = device->Name;
            QList<kxChannelData *> same;
            findDeviceChannels(quint64(device->ID), same, i);
            if (!same.isEmpty())
                entry->m_bOnline = same.first()->m_bOnline;
            m_addTreeChannels << entry;
            entries << entry;
        }
        insertItems(entries, node);
    }
}

void kxTreeModel::buildFaceDeviceTree()
{
    for (DeviceIteminfo *device : TreeHooks::get()->devices()) {
        KXDevParamWrap *capabilities = device ? device->capabilities() : nullptr;
        if (!capabilities || !capabilities->controlBitArrayBit7() ||
            m_faceDevices.contains(quint64(device->ID)))
            continue;
        auto *node = new kxGroupData;
        node->setItemType(kxItemData::FaceDevice);
        node->m_nId = quint64(device->ID);
        node->setName(device->Name);
        node->m_bFaceDev = true;
        node->m_nIconState = device->channelState;
        m_faceDevices.insert(node->m_nId, node);
        insertTopLevel(this, node);
        QList<kxItemData *> entries;
        auto makeEntry = [&](const QString &name, qint64 number, bool snap) {
            auto *entry = new kxChannelData;
            entry->setItemType(kxItemData::FaceEntry);
            entry->m_nDevId = quint64(device->ID);
            entry->setName(name);
            entry->m_nChNo = number;
            entry->m_bOnline = true;
            entry->m_bSnapNode = snap;
            m_faceEntries << entry;
            entries << entry;
        };
        makeEntry(QStringLiteral("Snapped faces"), 0, true);
        const QMap<qint64, QJsonObject> groups = device->faceGroups;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            const QString name = it.value().value(QStringLiteral("Name")).toString();
            if (name == QLatin1String("Stranger") || it.key() == 4)
                continue;
            makeEntry(name, it.value().value(QStringLiteral("Id")).toVariant().toLongLong(), false);
        }
        insertItems(entries, node);
    }
}

void kxTreeModel::clearFaceDeviceTree()
{
    const QList<kxChannelData *> entries = m_faceEntries;
    for (kxChannelData *entry : entries)
        removeChannelItem(entry);
    for (kxGroupData *node : qAsConst(m_faceDevices)) {
        detachItem(node, false);
        delete node;
    }
    m_faceEntries.clear();
    m_faceDevices.clear();
}
