/*
 * Serves a table view from the roster by row number and turns the roster's signals into the begin
 * and end notices Qt asks for. A begin call sits in one lambda and its end call in another, so the
 * roster has to send each pair in order and complete. Check marks are kept by device ID, not by
 * row, and so follow their device through a sort. updateCheckAllState boils the marks down to one
 * state for the header box.
 */
#include "kx_equipment_model.h"

#include "app/language_text_table.h"
#include "base/device_kind.h"
#include "device/device_iteminfo.h"
#include "devicemgmt/device_roster.h"

#include <QJsonObject>

KXEquipmentModel::KXEquipmentModel(DeviceRoster *roster, QObject *parent)
    : QAbstractTableModel(parent), m_roster(roster)
{
    // The order must match the Column enum: the section number indexes this list, and its size is
    // the column count.
    m_headerTexts = QStringList{tr(" "),
                                textById(Text::No),
                                textById(Text::DeviceName_746),
                                textById(Text::IPAddressP2PID),
                                textById(Text::DeviceType_727),
                                textById(Text::Protocol_728),
                                textById(Text::Status),
                                textById(Text::Port_747),
                                textById(Text::Channels_748),
                                textById(Text::P2PID),
                                textById(Text::Operation)};
    // Without a roster the model keeps its headers and has no rows; the methods below test
    // m_roster for this case.
    if (!m_roster)
        return;
    // first and last are both inclusive: two devices added after five existing rows are 5 and 6.
    connect(m_roster, &DeviceRoster::devicesAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(m_roster, &DeviceRoster::devicesInserted, this, [this] { endInsertRows(); });
    connect(m_roster, &DeviceRoster::listAboutToChange, this, [this] { beginResetModel(); });
    connect(m_roster, &DeviceRoster::listChanged, this, [this] {
        endResetModel();
        // Only after endResetModel, because the state is counted from the new rows.
        updateCheckAllState();
    });
    connect(m_roster, &DeviceRoster::deviceChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
    // Drops the mark with the device, so that the hash does not grow and a device coming back
    // under the same ID starts unchecked.
    connect(m_roster, &DeviceRoster::deviceItemRemoved, this,
            [this](qulonglong id) { m_checkStates.remove(qint64(id)); });
    // The roster going away takes its rows with it.
    connect(m_roster, &QObject::destroyed, this, [this] {
        // QPointer is already null when destroyed is emitted, so rowCount() gives 0 and the views
        // let go of their rows.
        beginResetModel();
        endResetModel();
    });
}

KXEquipmentModel::~KXEquipmentModel() = default;

int KXEquipmentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_roster ? 0 : m_roster->size();
}

int KXEquipmentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headerTexts.size();
}

DeviceIteminfo *KXEquipmentModel::deviceAt(int row) const
{
    return m_roster ? m_roster->deviceAt(row) : nullptr;
}

// item must not be null; data() sees to that. The check, status and button columns fall through to
// the default and have no text.
QVariant KXEquipmentModel::displayValue(const DeviceIteminfo *item, int row, int column) const
{
    switch (column) {
        case NumberColumn:
            // Counted from the present row, so the numbers still run 1, 2, 3 after a sort.
            return row + 1;
        case NameColumn:
            return item->Name;
        case AddressColumn:
            // The column is "IP address / P2P ID": a device reached by its P2P ID shows the ID.
            return item->LoginType != 0 && item->Address.isEmpty() ? item->P2PID : item->Address;
        case TypeColumn:
            return item->EquipmentType;
        case ProtocolColumn:
            return item->AgreementType;
        case PortColumn:
            return int(item->Port);
        case ChannelsColumn:
            // Clamped before the cast: a ChannelNum of -1 would otherwise show as 4294967295.
            return uint(qMax(0, item->ChannelNum));
        case P2pColumn:
            return item->p2pIdKnown ? QVariant() : QVariant(QString());
        default:
            return QVariant();
    }
}

QVariant KXEquipmentModel::data(const QModelIndex &index, int role) const
{
    const DeviceIteminfo *item = index.isValid() ? deviceAt(index.row()) : nullptr;
    if (!item)
        return QVariant();
    switch (role) {
        case Qt::DisplayRole:
            return displayValue(item, index.row(), index.column());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        case Qt::CheckStateRole:
            // An invalid value in the other columns tells the view that they have no check box.
            return index.column() == CheckColumn ? QVariant(checkState(item)) : QVariant();
        case OnlineRole:
            return item->loggedIn;
        case HasP2pIdRole:
            return item->p2pIdKnown;
        case StatusRole:
            // Packs the login details into one value, so a reader gets them with a single data()
            // call; the key names are the contract with that reader.
            return QJsonObject{{"m_nConnStatus", item->loginState},
                               {"loginlimitcount", item->loginLimitCount},
                               {"times", item->lockSecondsLeft},
                               {"streamPasswordRefused", item->streamPasswordRefused}};
        case UpgradeRole:
            return item->isIPC() ? 0 : item->upgradeState;
        case FactoryRole:
            return int(item->FactoryType);
        default:
            return QVariant();
    }
}

bool KXEquipmentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    DeviceIteminfo *item = index.isValid() && value.isValid() ? deviceAt(index.row()) : nullptr;
    if (!item)
        return false;
    if (role == Qt::CheckStateRole) {
        m_checkStates.insert(item->ID, value.toInt());
        emit dataChanged(index, index, {Qt::CheckStateRole});
        updateCheckAllState();
        return true;
    }
    if (role == OnlineRole) {
        // Goes straight into the roster's device and sends no dataChanged, unlike the check mark
        // above.
        item->loggedIn = value.toBool();
        return true;
    }
    return false;
}

QVariant KXEquipmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_headerTexts.size())
        return QVariant();
    return m_headerTexts.at(section);
}

Qt::ItemFlags KXEquipmentModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == CheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KXEquipmentModel::sort(int column, Qt::SortOrder order)
{
    // Columns outside 2 to 6 and a cleared sortEnabled leave the order as it is. The roster does
    // the sorting, since rows are only positions in its list.
    if (!sortEnabled || !m_roster || column < NameColumn || column > StatusColumn)
        return;
    m_roster->sortBy(column, order == Qt::AscendingOrder);
}

void KXEquipmentModel::resort()
{
    // Goes through sort(), so sortEnabled and the column range hold here too.
    if (m_roster)
        sort(m_roster->sortColumn(), Qt::SortOrder(m_roster->sortOrder()));
}

int KXEquipmentModel::checkState(const DeviceIteminfo *item) const
{
    // A device without an entry counts as unchecked, which is how new devices start.
    return item ? m_checkStates.value(item->ID, 0) : 0;
}

QList<qint64> KXEquipmentModel::checkedDevices() const
{
    QList<qint64> ids;
    if (!m_roster)
        return ids;
    for (const DeviceIteminfo *item : m_roster->devices()) {
        if (checkState(item) == Qt::Checked)
            ids << item->ID;
    }
    return ids;
}

void KXEquipmentModel::deleteChecked(QObject *receiver)
{
    if (!m_roster)
        return;
    // The IDs are collected before the first deletion, so marks removed through deviceItemRemoved
    // meanwhile do not disturb the list.
    m_roster->deleteDevices(checkedDevices(), receiver);
    updateCheckAllState();
}

void KXEquipmentModel::refreshRows()
{
    // A reset makes views drop their selection and current row; the check marks survive it, being
    // kept by ID.
    beginResetModel();
    endResetModel();
    updateCheckAllState();
}

void KXEquipmentModel::updateCheckAllState()
{
    const int rows = rowCount();
    const int checked = checkedDevices().size();
    int state = 1;
    // With five rows, no mark gives 0, three give 1 and five give 2. The empty table has to be
    // caught first, as 0 checked of 0 rows would otherwise pass for all.
    if (rows == 0 || checked == 0)
        state = 0;
    else if (checked == rows)
        state = 2;
    emit checkStateToHeaderView(state);
}

// Gives every device the same mark. Nothing is sent back to the header, which sets its own state
// before it emits checkStateChange.
void KXEquipmentModel::onCheckStateChange(int state)
{
    beginResetModel();
    if (m_roster) {
        for (const DeviceIteminfo *item : m_roster->devices())
            m_checkStates.insert(item->ID, state);
    }
    endResetModel();
}
