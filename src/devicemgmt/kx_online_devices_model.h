// The devices one LAN search found, as the table of the LAN search tab: ten columns, a check box per
// row for adding several at once, a mark for devices already added, and sorting by name, address or
// added state. The LAN search tab owns its model. GUI thread only.
#pragma once

#include "widgets/kx_table_model.h"

#include <QList>
#include <QObject>
#include <QString>

struct DEV_INFO_S;
class Model_AppConfig;

// Base of the found-device objects: a kind and a flag nothing in device management reads.
class KXModel_Base : public QObject {
    Q_OBJECT
public:
    KXModel_Base(int kind, QObject *parent = nullptr) : QObject(parent), m_kind(kind) {}
    virtual bool setFlag()
    {
        m_flag = true;
        return true;
    }
    int kind() const { return m_kind; }
    bool flag() const { return m_flag; }

private:
    bool m_flag = false;
    qint32 m_kind;
};

// One found device: a row of the table, and what the added-devices tab turns into a stored device.
class KXEquipment : public KXModel_Base {
    Q_OBJECT
public:
    KXEquipment() : KXModel_Base(1) {}

    bool added = false;
    qint64 deviceKind = 0;
    quint16 mediaPort = 0;
    quint32 channelCount = 0;
    quint32 analogChannelCount = 0;
    quint16 addressKind = 0;  // 0 reached by ip, 1 by p2pId
    QString ip;
    QString userName;
    QString password;
    QString p2pId;
    QString deviceName;
    QString macAddress;
    QString deviceVersion;
    QString networkMode;
    QString servicePath;  // ONVIF: the device service's path at ip and mediaPort
    bool checked = false;
};

class KXOnlineDevicesModel : public KxTableModel {
    Q_OBJECT
public:
    enum Column {
        NumberColumn = 0,
        NameColumn,
        AddressColumn,
        PortColumn,
        ChannelsColumn,
        MacColumn,
        VersionColumn,
        P2pColumn,
        ButtonsColumn,
        CheckColumn,
        ColumnCount
    };
    enum Role { AddedRole = Qt::UserRole + 1, HasP2pIdRole, DeviceKindRole };

    // The configuration chooses the edition's colour of the row under the mouse.
    explicit KXOnlineDevicesModel(const Model_AppConfig &config, QObject *parent = nullptr);
    ~KXOnlineDevicesModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Appends a row for the record without telling the views (they see it at the next resort).
    void addFoundDevice(const DEV_INFO_S &record);
    void clearDevices();
    QList<KXEquipment *> rowList() const { return m_devices; }
    void checkedDevices(QList<KXEquipment *> &list) const;
    QString p2pIdAt(int row) const;
    int sortColumn() const { return m_sortColumn; }
    int sortOrder() const { return m_sortOrder; }
    void resort();
    void uncheckAllAndResort();
    void updateSelectionState();

    bool sortEnabled = true;

signals:
    void selectedCount(int n);
    void checkStateToHeaderView(int state);

public slots:
    void onCheckStateChange(int state);

private:
    const Model_AppConfig &m_config;
    QList<KXEquipment *> m_devices;
    QStringList m_headerTexts;
    int m_sortColumn = ButtonsColumn;
    int m_sortOrder = 0;
};

// The order of the found-device table: -1, 0 or 1 by the column's key (added state, then name, for the
// buttons column; addresses by their numbers).
int compareFoundDevices(const KXEquipment &a, const KXEquipment &b, int column);
// -1, 0 or 1: dotted IPv4 addresses by their four numbers (a missing or bad section counts as 0).
int compareIpNumbers(const QString &a, const QString &b);
