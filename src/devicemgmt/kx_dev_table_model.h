// The channel table of the groups tab: the channels the group tree listed for the clicked group and
// its sub-groups, a check box per row (in the number column) with a tri-state summary for the header,
// and the removal of rows, which also deletes the channels from the database and the tree. The groups
// tab owns its model; it never owns the channel items, which belong to the tree model (a channel item
// that goes away leaves the table by itself). GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>

class DeviceIteminfo;
class kxChannelData;
class kxTreeModel;

// The sort of the channel table: online and recording columns by their values, the others as text.
class TableViewSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};

class kxDevTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NumberColumn = 0,
        GroupColumn,
        DeviceColumn,
        NameColumn,
        OnlineColumn,
        StatusColumn,
        EditColumn,
        ColumnCount
    };
    enum Role { OnlineRole = Qt::UserRole + 1, StatusRole };
    // The rows are checked in the number column.
    static constexpr int kCheckColumn = NumberColumn;

    // Rows are deleted through the tree (none without one).
    explicit kxDevTableModel(kxTreeModel *tree, QObject *parent = nullptr);
    ~kxDevTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Takes indexes of the model itself or of its sort proxy.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    kxChannelData *itemAt(int row) const;
    QList<kxChannelData *> items() const;
    void setItems(const QList<kxChannelData *> &channels);
    void removeItem(kxChannelData *channel);
    // Deletes the channel of the row from its group (database and tree); false when that failed.
    bool removeRow(int row);
    // Deletes every checked row and tells the result by checkedChannelsRemoved (nothing when no row
    // is checked).
    void removeCheckedChannels();
    void setAllChecked(int state);
    void updateHeaderState();
    bool collectCheckedWithStreams();
    bool collectCheckedForSync();
    TableViewSortProxy *createSortProxy();
    TableViewSortProxy *sortProxy() const { return m_proxy; }
    kxChannelData *itemFromProxyIndex(const QModelIndex &proxyIndex) const;

    QList<quint64> deletedChannelIds() const { return m_deletedIds; }
    QList<kxChannelData *> channelsWithStreams() const;
    QList<kxChannelData *> channelsToSync() const;
    QList<DeviceIteminfo *> devicesToSync() const { return m_syncDevices; }
    int hoveredRow = -1;

signals:
    void dataChangeToheader(int state);
    // The checked rows were deleted; false when some could not be (they stay listed).
    void checkedChannelsRemoved(bool allDeleted);

private:
    int rowOf(const kxChannelData *channel) const;
    QModelIndex sourceIndex(const QModelIndex &index) const;

    QPointer<kxTreeModel> m_tree;
    TableViewSortProxy *m_proxy = nullptr;
    QStringList m_headerTexts;
    QList<kxChannelData *> m_rows;
    QList<quint64> m_deletedIds;
    QList<kxChannelData *> m_withStreams;
    QList<kxChannelData *> m_toSync;
    QList<DeviceIteminfo *> m_syncDevices;
};
