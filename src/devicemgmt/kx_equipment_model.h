// The added-devices table of the device-management page: a thin Qt model over the device roster
// (device_roster.h). Eleven columns, a check box per row, sorting on columns 2 to 6; the check marks
// are the model's own, everything else is read from the roster, whose typed signals keep the rows in
// step. GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

class DeviceIteminfo;
class DeviceRoster;

class KXEquipmentModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        CheckColumn = 0,
        NumberColumn,
        NameColumn,
        AddressColumn,
        TypeColumn,
        ProtocolColumn,
        StatusColumn,
        PortColumn,
        ChannelsColumn,
        P2pColumn,
        ButtonsColumn,
        ColumnCount
    };
    enum Role { OnlineRole = Qt::UserRole + 1, HasP2pIdRole, StatusRole, UpgradeRole, FactoryRole };

    explicit KXEquipmentModel(DeviceRoster *roster, QObject *parent = nullptr);
    ~KXEquipmentModel() override;

    DeviceRoster *roster() const { return m_roster; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void resort();

    DeviceIteminfo *deviceAt(int row) const;
    int checkState(const DeviceIteminfo *item) const;
    // The IDs of the checked devices, in table order.
    QList<qint64> checkedDevices() const;
    // Deletes every checked device through the roster; busy ones wait in its postponed list.
    void deleteChecked(QObject *receiver);
    // Tells the views that every row may have changed (after a sort or a device's new details).
    void refreshRows();
    void updateCheckAllState();

    bool sortEnabled = true;

signals:
    void checkStateToHeaderView(int state);

public slots:
    void onCheckStateChange(int state);

private:
    QVariant displayValue(const DeviceIteminfo *item, int row, int column) const;

    QPointer<DeviceRoster> m_roster;
    QStringList m_headerTexts;
    QHash<qint64, int> m_checkStates;
};
