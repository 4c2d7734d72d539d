// The check states and page selections of the channel tree (kxTreeModel): every page ticks items
// through the model's setData with its own role and field, so that the ticks of one page never disturb
// another's; this class decides for each role which items carry a box, enforces the page's limit,
// spreads a group's state down and a child's state up, and keeps the page's selection list. It also
// assigns channels to local record plans, marks the channels on e-maps and builds the two auxiliary
// trees (add-channel, face devices). It works on the model's items and lists (a friend of the
// model, which owns it and forwards its public calls); GUI thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QVariant>
#include <QVector>

#include <functional>

class DeviceIteminfo;
class kxChannelData;
class kxItemData;
class kxTreeModel;
struct TreeRecordSchedule;

class TreeChecks {
public:
    explicit TreeChecks(kxTreeModel &tree) : m_tree(tree) {}

    // The model's setData for the check roles.
    bool setData(const QModelIndex &index, const QVariant &value, int role);
    static int checkState(const kxItemData *item, int role);

    // ---- selections (tree_selections.cpp) --------------------------------------------------------------
    void clearPlaybackSelection();
    void removeFromPlaybackSelection(quint64 deviceId, qint64 channelNumber);
    void checkedChannelNumbers(QList<qint64> &numbers) const;
    DeviceIteminfo *firstCheckedDevice() const;
    void uncheckAllChannels();
    void clearLocalPlaybackSelection();
    void resetAllChannelFlags();
    void clearCheckTree();
    void clearLogSearchSelection();
    void clearAttendanceSelection();
    void clearRepeatVisitorSelection();
    void removeRepeatVisitorDevice(quint64 deviceId);
    void resetFaceSelection(bool face);
    void closeFaceTab(kxItemData *item, bool face);
    void selectRecordPlan(qint64 planId);
    void applyRecordPlanSelection(QList<quint64> &ids, QMap<quint64, kxChannelData *> &checked);
    void deleteRecordPlan(qint64 planId);
    void refreshRecordPlanChecks();
    void applyChannelRecords(const QVector<TreeRecordSchedule> &records);
    void markEmapChannels(const QList<qint64> &channelIds);
    void buildAddChannelTree();
    // The add-channel tree's entries of a device follow its channel count.
    void fitAddChannelTree(DeviceIteminfo *device);
    void buildFaceDeviceTree();
    void clearFaceDeviceTree();

private:
    // setData by role family.
    bool setPlaybackCheck(kxItemData *item, int value, int role);
    bool setLocalPlaybackCheck(kxItemData *item, int value);
    bool setPicturePlaybackCheck(kxItemData *item, int value);
    bool setOneDeviceCheck(kxItemData *item, int value, int role);
    bool setFaceCheck(kxItemData *item, int value, int role);
    bool setTreeCheck(kxItemData *item, int value, int role);
    bool setLogSearchCheck(kxItemData *item, int value);
    void spreadDown(kxItemData *item, int role, int value, bool notify,
                    const std::function<void(kxChannelData *, int)> &onChannel = {});
    void recomputeUp(kxItemData *item, int role, bool stopBeforeTop, bool notify);
    int recomputed(const kxItemData *item, int role) const;
    static void setCheckState(kxItemData *item, int role, int value);
    QList<kxChannelData *> *selectionOf(int role);

    kxTreeModel &m_tree;
};
