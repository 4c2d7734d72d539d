#pragma once

#include "database/kx_group_table.h"
#include "tree/channel_index.h"
#include "tree/tree_checks.h"
#include "tree/tree_editing.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QPair>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

class DeviceIteminfo;
class Model_MsgHelper;
class kxChannelData;
class kxGroupData;
class kxItemData;
struct ImportState;
class TreeChecks;
class TreeEditing;

// The stored row of a channel item.
KXGroupChannelRecord channelRecord(const kxChannelData *channel);

// One row of the local-record schedule as the tree needs it.
struct TreeRecordSchedule {
    qint64 channelId = 0;
    int strategyId = -1;
    bool isChecked = false;
    bool isStart = false;
};

// The one group, device and channel tree of the client, with one column. Holds the item tree, the
// maps from database IDs to items, one check state per page on every item, the page selections and
// the auxiliary trees of the add-channel and face dialogs. The check states and selections
// (TreeChecks, tree_checks.h) and the editing (TreeEditing, tree_editing.h) are classes of their own
// that work on these; the model forwards their calls. GUI thread only; the SQL worker only reads
// rows into record maps that are handed over by the table events.
class kxTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        DropIndicatorRole = 357,
        HoverTopGroupRole = 358,
        PlaybackCheckRole = 359,
        PreviewIconRole = 360,
        FaceSearchCheckRole = 361,
        RightsCheckRole = 362,
        AlarmCopyCheckRole = 363,
        FixedGroupIconRole = 364,
        RecordPlanCheckRole = 365,
        LocalPlaybackCheckRole = 366,
        RecordIconRole = 367,
        EmapIconRole = 368,
        PicturePlaybackCheckRole = 369,
        ObjectSearchCheckRole = 370,
        LogSearchCheckRole = 371,
        AttendanceCheckRole = 372,
        PlaybackCheckQuietRole = 373,
        RepeatVisitorCheckRole = 374,
        HeatMapCheckRole = 375,
        FaceStatisticsCheckRole = 376
    };
    // What data answers for a row that carries no check box of the asked role.
    static const QString kNoCheckBox;
    // Before the first plan is chosen: names no plan and is not the "no plan" value -1.
    static constexpr qint64 kNoRecordPlan = -2;

    explicit kxTreeModel(QObject *parent = nullptr);
    ~kxTreeModel() override;

    // The process-wide model of account mode, registered with the service locator (null in
    // device-login mode and before it is made).
    static kxTreeModel *instance();
    // The tree model a view shows, through any proxies in between (null when it shows another).
    static kxTreeModel *behind(const QAbstractItemModel *shown);
    // Where the model's refusals (too many channels checked, an item that could not be removed) are
    // told; none are shown without.
    void setNotices(Model_MsgHelper *notices);
    Model_MsgHelper *notices() const;

    // ---- Qt model ------------------------------------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Drags out of the views carry IDs (tree_drag.h), never addresses or indexes.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }

    // ---- loading and structure -------------------------------------------------------------------
    // Reads every group and channel; the receiver (the model itself when null) gets events 1031 and
    // 1032. The model handles them itself when it is the receiver and emits databaseLoaded.
    void loadFromDatabase(QObject *receiver = nullptr);
    // Event 1031: builds the group items from the rows read and indexes them by parent.
    void onGroupsLoaded();
    // Event 1032: builds the channel items from the rows read.
    void onChannelsLoaded();
    // Indexes a group map by parent (siblings sorted by name, case-sensitive).
    void importGroups(QMap<quint64, kxGroupData *> &map);
    // Builds the main tree under the top group (ID 1); without it the tree stays empty.
    void rebuildTree();
    bool treePending() const { return m_treePending; }
    void insertItem(kxItemData *parent, kxItemData *item);
    void insertItems(const QList<kxItemData *> &items, kxItemData *parent);
    void setRightsEditMode(bool disabled);
    kxGroupData *rootItem() const { return m_root; }
    kxGroupData *topGroup() const;
    // The group of that ID is in the tree (the top group or below it).
    bool isPlacedGroup(quint64 id) const;
    void refreshItem(kxItemData *item);
    // Announces the rows of the items shown, one range per parent (and the parent group, whose look
    // follows its channels).
    void refreshItems(const QList<kxItemData *> &items);

    // ---- lookups ----------------------------------------------------------------------------------
    kxChannelData *channelById(quint64 id) const { return m_channelMap.value(id); }
    kxGroupData *groupById(quint64 id) const { return m_groupMap.value(id); }
    // Every channel of the tree in ID order (the index itself: copy what a walk would change).
    const ChannelIndex &channelMap() const { return m_channelMap; }
    QList<kxGroupData *> allGroups() const { return m_groupMap.values(); }
    // A device's channels in channel-ID order, through the index by device (no walk of the tree).
    QList<kxChannelData *> channelsOfDevice(quint64 deviceId) const;
    QList<kxChannelData *> channelsOfGroup(quint64 groupId) const;
    // Appends the device's channels of that number (-1: all) in channel-ID order.
    void findDeviceChannels(quint64 deviceId, QList<kxChannelData *> &list, qint64 channelNumber) const;
    QList<kxChannelData *> channelsUnder(kxItemData *item);
    QMap<quint64, quint64> &collectSubGroups(quint64 groupId);
    QMap<quint64, quint64> &subgroupIds() { return m_subgroupIds; }
    QModelIndex indexOf(const kxItemData *item) const;
    QModelIndex indexOfItem(kxItemData *item) const { return indexOf(item); }
    kxItemData *itemFromIndex(const QModelIndex &index) const;
    int itemTypeAt(const QModelIndex &index) const;

    // ---- device state -----------------------------------------------------------------------------
    void updateChannelStates(DeviceIteminfo *device, qint64 channelNumber, bool loggedIn, bool quiet);
    void updateAddTreeChannelStates(DeviceIteminfo *device, qint64 channelNumber, bool loggedIn);
    void updateDeviceGroupState(DeviceIteminfo *device);
    void restartChannelPreviews(DeviceIteminfo *device);

    // ---- editing (TreeEditing, tree_editing.cpp) --------------------------------------------------------
    bool addGroup(kxGroupData *group, bool store) { return m_editing->addGroup(group, store); }
    bool addChannel(kxChannelData *channel, bool store) { return m_editing->addChannel(channel, store); }
    bool addChannelsToGroups(const QList<kxChannelData *> &channels)
    {
        return m_editing->addChannelsToGroups(channels);
    }
    // A channel item of this model made from its stored row (not yet in the tree).
    kxChannelData *newChannelFrom(const KXGroupChannelRecord &record);
    bool saveGroup(kxGroupData *group) { return m_editing->saveGroup(group); }
    bool saveChannel(kxChannelData *channel) { return m_editing->saveChannel(channel); }
    // False (and nothing changes) when the row could not be deleted.
    bool deleteChannel(quint64 channelId) { return m_editing->deleteChannel(channelId); }
    void deleteChannels(const QList<quint64> &channelIds, QObject *receiver)
    {
        m_editing->deleteChannels(channelIds, receiver);
    }
    bool deleteGroup(quint64 groupId) { return m_editing->deleteGroup(groupId); }
    void removeGroupItem(quint64 groupId) { m_editing->removeGroupItem(groupId); }
    void detachItem(kxItemData *item, bool destroy);
    void removeDeviceChannels(quint64 deviceId, QList<quint64> &channelIds)
    {
        m_editing->removeDeviceChannels(deviceId, channelIds);
    }
    void removeChannels(QList<quint64> &channelIds, const QList<quint64> &groupIds)
    {
        m_editing->removeChannels(channelIds, groupIds);
    }
    void removeDevice(quint64 deviceId) { m_editing->removeDevice(deviceId); }
    QMap<qint64, bool> &pruneDeviceChannels(QMap<qint64, bool> &numbers, quint64 deviceId, qint64 count)
    {
        return m_editing->pruneDeviceChannels(numbers, deviceId, count);
    }
    bool collectChannelsInUse(kxItemData *item) { return m_editing->collectChannelsInUse(item); }
    const QList<kxChannelData *> &channelsInUse() const { return m_channelsInUse; }
    // A device-list import: the staged items carry the file's IDs until the commit gives them new ones.
    void stageImportGroup(kxGroupData *group);
    void stageImportChannel(kxChannelData *channel);
    void stageImportDevice(DeviceIteminfo *device);
    void commitStagedImport();
    // How many groups the last finished import stored.
    int lastImportGroupsStored() const { return m_lastImportGroupsStored; }
    // Called by a group item that goes away.
    void forgetGroup(quint64 id, kxItemData *item);

    // ---- check states and selections (TreeChecks, tree_checks.cpp and tree_selections.cpp) ------------
    void setSinglePlaybackSelection(bool on) { m_singlePlaybackSelection = on; }
    static int checkState(const kxItemData *item, int role) { return TreeChecks::checkState(item, role); }
    QList<kxChannelData *> playbackSelection() const { return m_playbackSelection; }
    void clearPlaybackSelection() { m_checks->clearPlaybackSelection(); }
    void removeFromPlaybackSelection(quint64 deviceId, qint64 channelNumber)
    {
        m_checks->removeFromPlaybackSelection(deviceId, channelNumber);
    }
    void checkedChannelNumbers(QList<qint64> &numbers) const { m_checks->checkedChannelNumbers(numbers); }
    DeviceIteminfo *firstCheckedDevice() const { return m_checks->firstCheckedDevice(); }
    void uncheckAllChannels() { m_checks->uncheckAllChannels(); }
    QList<kxChannelData *> localPlaybackSelection() const { return m_localPlaybackSelection; }
    void clearLocalPlaybackSelection() { m_checks->clearLocalPlaybackSelection(); }
    void resetAllChannelFlags() { m_checks->resetAllChannelFlags(); }
    void clearCheckTree() { m_checks->clearCheckTree(); }
    void clearLogSearchSelection() { m_checks->clearLogSearchSelection(); }
    void clearAttendanceSelection() { m_checks->clearAttendanceSelection(); }
    void clearRepeatVisitorSelection() { m_checks->clearRepeatVisitorSelection(); }
    void removeRepeatVisitorDevice(quint64 deviceId) { m_checks->removeRepeatVisitorDevice(deviceId); }
    void resetFaceSelection(bool face) { m_checks->resetFaceSelection(face); }
    void closeFaceTab(kxItemData *item, bool face) { m_checks->closeFaceTab(item, face); }
    QList<kxChannelData *> faceSearchSelection() const { return m_faceSearchSelection; }
    QList<kxChannelData *> objectSearchSelection() const { return m_objectSearchSelection; }
    QList<kxChannelData *> attendanceSelection() const { return m_attendanceSelection; }
    QList<kxChannelData *> repeatVisitorSelection() const { return m_repeatVisitorSelection; }
    QList<kxChannelData *> faceStatisticsSelection() const { return m_faceStatisticsSelection; }
    QList<kxChannelData *> logSearchSelection() const { return m_logSearchSelection; }
    void selectRecordPlan(qint64 planId) { m_checks->selectRecordPlan(planId); }
    void applyRecordPlanSelection(QList<quint64> &ids, QMap<quint64, kxChannelData *> &checked)
    {
        m_checks->applyRecordPlanSelection(ids, checked);
    }
    void deleteRecordPlan(qint64 planId) { m_checks->deleteRecordPlan(planId); }
    void refreshRecordPlanChecks() { m_checks->refreshRecordPlanChecks(); }
    void applyChannelRecords(const QVector<TreeRecordSchedule> &records)
    {
        m_checks->applyChannelRecords(records);
    }
    void markEmapChannels(const QList<qint64> &channelIds) { m_checks->markEmapChannels(channelIds); }
    void buildAddChannelTree() { m_checks->buildAddChannelTree(); }
    void fitAddChannelTree(DeviceIteminfo *device) { m_checks->fitAddChannelTree(device); }
    void buildFaceDeviceTree() { m_checks->buildFaceDeviceTree(); }
    void clearFaceDeviceTree() { m_checks->clearFaceDeviceTree(); }
    QList<kxChannelData *> addTreeChannels() const { return m_addTreeChannels; }

    // ---- drag and drop ------------------------------------------------------------------------------
    QModelIndex dropTarget() const { return m_dropTarget; }
    void setDropTarget(const QModelIndex &index, bool above);
    void clearDropTarget() { m_dropTarget = QModelIndex(); }
    void setHover(const QModelIndex &index, bool topGroup);
    void clearHover() { m_hoverIndex = QModelIndex(); }
    const int *lineMetrics() const { return m_lineMetrics; }

signals:
    void impUpdateModel(kxGroupData *group);
    void importDBEnd();
    void databaseLoaded();
    void SendCkBoxChangeToPB(kxChannelData *channel);
    void UpdataImagePlayView();
    void UpdataConfig();
    void localPbMonthSearchReq(kxChannelData *channel, bool checked);
    void deleteItemForhotSpotDeleted(int type, int chID);
    void createFaceDevBtnReq(bool face);
    void createHVObjDevBtnReq(bool face);
    void delDevByIDSig(qulonglong deviceId);
    void updataHeatMap(kxChannelData *channel, bool on);
    void UpdataAttendance(DeviceIteminfo *device);
    void UpdataRepeatVisitors(DeviceIteminfo *device);
    void UpdataFaceStatistics(DeviceIteminfo *device);
    void removeFaceList(DeviceIteminfo *device);

public slots:
    void updatatoGroup(kxGroupData *group) { m_editing->updatatoGroup(group); }
    void dragInModRes(const QModelIndex &dragged, const QModelIndex &target)
    {
        m_editing->dragInModRes(dragged, target);
    }
    void dragItemRes(const QModelIndex &dragged, const QModelIndex &target)
    {
        m_editing->dragItemRes(dragged, target);
    }

protected:
    // The SQL worker thread posts the group and channel rows loaded from the database.
    void customEvent(QEvent *event) override;

private slots:
    void impModelData();

private:
    // changed: a channel of the group that came or changed (null: one left, or only offline ones
    // changed); the group's channels are looked at only when it looked online.
    void refreshGroupLook(kxItemData *group, const kxChannelData *changed = nullptr);
    void attachGroups(QMap<quint64, kxGroupData *> &map, bool fromStaging);
    static void deleteLeavesFirst(QObject *top);
    using ChannelSpan = QVector<kxChannelData *>::const_iterator;
    void attachChannels(kxGroupData *group, ChannelSpan first, ChannelSpan last, bool fromStaging);
    // Puts items, sorted as insertItem sorts, under parent where insertItem would put each in turn.
    void insertSortedItems(kxItemData *parent, const QList<kxItemData *> &items);
    QString toolTip(kxItemData *item) const;
    void removeChannelItem(kxChannelData *channel);
    void forgetChannel(kxChannelData *channel);
    // Every change of the channel map goes through these two, which keep the index by device.
    void putChannel(kxChannelData *channel);
    void takeChannel(quint64 id, const kxChannelData *only = nullptr);
    void forgetSubtree(kxItemData *item);
    void emitChanged(kxItemData *item);
    static bool isAncestorOrSelf(const kxItemData *ancestor, const kxItemData *item);
    friend class TreeChecks;
    friend class TreeEditing;
    std::unique_ptr<TreeChecks> m_checks;
    std::unique_ptr<TreeEditing> m_editing;

    bool m_itemsDisabled = false;
    bool m_dropIndicator = false;
    bool m_hoverTopGroup = true;
    bool m_treePending = true;
    // Inside the reset of rebuildTree: insertions are not announced one by one.
    bool m_resetting = false;
    // While attachGroups runs: the items it placed where the views see them. A chain of nested
    // groups is then announced without a walk up the chain for every group.
    bool m_attaching = false;
    QSet<const kxItemData *> m_attachedInTree;
    // The channels an attach of staged rows has placed, put into the index once all are placed.
    QVector<kxChannelData *> m_channelsToIndex;
    QModelIndex m_dropTarget;
    QModelIndex m_hoverIndex;
    int m_lineMetrics[4] = {20, 20, 3, 2};
    QMap<quint64, kxGroupData *> m_groupMap;
    ChannelIndex m_channelMap;
    // The channels of m_channelMap by device ID, each list in channel-ID order.
    QHash<quint64, QVector<kxChannelData *>> m_channelsByDevice;
    QMap<quint64, kxGroupData *> m_addTreeDevices;
    QList<kxChannelData *> m_addTreeChannels;
    QMap<quint64, quint64> m_subgroupIds;
    QMap<quint64, kxGroupData *> m_stagedGroups;
    QMap<quint64, kxChannelData *> m_stagedChannels;
    QMap<quint64, DeviceIteminfo *> m_stagedDevices;
    QMap<quint64, kxGroupData *> m_faceDevices;
    QList<kxChannelData *> m_faceEntries;
    qint64 m_currentRecordPlan = kNoRecordPlan;
    bool m_singlePlaybackSelection = false;
    kxGroupData *m_root = nullptr;
    QPointer<Model_MsgHelper> m_notices;
    // During an import: old group ID -> (new group ID, new device ID).
    QMap<quint64, QPair<quint64, quint64>> m_importIdMap;
    QHash<quint64, QList<kxGroupData *>> m_childGroupsByParent;
    QList<kxChannelData *> m_playbackSelection;
    QList<kxChannelData *> m_faceSearchSelection;
    QList<kxChannelData *> m_attendanceSelection;
    QList<kxChannelData *> m_repeatVisitorSelection;
    QList<kxChannelData *> m_faceStatisticsSelection;
    QList<kxChannelData *> m_channelsInUse;
    QList<kxChannelData *> m_localPlaybackSelection;
    QList<kxChannelData *> m_objectSearchSelection;
    QList<kxChannelData *> m_logSearchSelection;
    // Rows read by the SQL worker, handed over by events 1031 and 1032.
    std::shared_ptr<GroupRecordMap> m_loadedGroups;
    std::shared_ptr<GroupChannelRecordMap> m_loadedChannels;
    bool m_groupsArrived = false;
    bool m_channelsArrived = false;
    std::shared_ptr<ImportState> m_import;
    int m_lastImportGroupsStored = 0;
};
