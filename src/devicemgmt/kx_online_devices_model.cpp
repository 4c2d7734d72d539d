/*
 * Keeps one search's results as heap-allocated rows that the model owns, and serves them to a
 * table view. Rows are appended without notice, then a resort orders them and resets the model,
 * which is when views pick them up. Ticks come from a cell or from the header, and both paths end
 * in one recount that reports the header's state and the number chosen. Sorting moves only the
 * pointers, so a row number holds until the next sort, while a device pointer holds until the list
 * is cleared or the model destroyed.
 */
#include "kx_online_devices_model.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/model_service_locator.h"
#include "devicemgmt/dev_info.h"
#include "devicemgmt/device_roster.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

int compareIpNumbers(const QString &a, const QString &b)
{
    for (int section = 0; section < 4; ++section) {
        const int x = a.section(QLatin1Char('.'), section, section).toInt();
        const int y = b.section(QLatin1Char('.'), section, section).toInt();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Any column other than address and buttons is compared by name; for the buttons column, two rows
// with the same added state fall through to the name as well.
int compareFoundDevices(const KXEquipment &a, const KXEquipment &b, int column)
{
    if (column == KXOnlineDevicesModel::AddressColumn)
        return compareIpNumbers(a.ip, b.ip);
    // Rows not yet added before added ones.
    if (column == KXOnlineDevicesModel::ButtonsColumn && a.added != b.added)
        return a.added ? 1 : -1;
    const int byName = QString::compare(a.deviceName, b.deviceName, Qt::CaseSensitive);
    // QString::compare promises only a sign, so its result is reduced to the -1, 0 or 1 that
    // callers are told to expect.
    return byName < 0 ? -1 : (byName > 0 ? 1 : 0);
}

namespace {

// The edition's ground of the row under the mouse.
QColor hoverGround(const Model_AppConfig &config)
{
    // DarkRed is tested first and wins when both flags are set. hoverInk repeats this precedence;
    // changing one alone could pair light text with a light ground.
    if (config.editionFlag(EditionFlag::DarkRed))
        return QColor(255, 102, 102);
    if (config.editionFlag(EditionFlag::WhiteText))
        return QColor(65, 67, 69);
    return QColor(251, 251, 194);
}

// Its text: dark on the light yellow and red grounds, light on the dark grey one.
QColor hoverInk(const Model_AppConfig &config)
{
    return !config.editionFlag(EditionFlag::DarkRed) && config.editionFlag(EditionFlag::WhiteText)
               ? QColor(0xdf, 0xe3, 0xe6)
               : QColor(0x1e, 0x20, 0x22);
}

}  // namespace

KXOnlineDevicesModel::KXOnlineDevicesModel(const Model_AppConfig &config, QObject *parent)
    : KxTableModel(parent), m_config(config)
{
    // The titles must stand in the order of the Column enum, since columnCount is this list's size
    // and headerData reads it by section. The blank last title is the check column's.
    m_headerTexts << textById(Text::No) << textById(Text::DeviceName_746) << textById(Text::IPAddressDomain)
                  << textById(Text::Port_747) << textById(Text::Channels_748) << textById(Text::MACAddress)
                  << textById(Text::Version) << textById(Text::P2PID) << textById(Text::Operation)
                  << QStringLiteral(" ");
}

KXOnlineDevicesModel::~KXOnlineDevicesModel()
{
    // The rows are QObjects created without a parent, so Qt would not delete them with the model.
    qDeleteAll(m_devices);
}

QModelIndex KXOnlineDevicesModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_devices.size() || column < 0 || column >= columnCount())
        return QModelIndex();
    // The index also carries the row's device pointer, but data and setData look the device up by
    // row number.
    return createIndex(row, column, m_devices.at(row));
}

int KXOnlineDevicesModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_devices.size();
}

int KXOnlineDevicesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headerTexts.size();
}

QVariant KXOnlineDevicesModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before the list was cleared can point past the end, so the row is checked
    // again here.
    if (!index.isValid() || index.row() >= m_devices.size())
        return QVariant();
    const KXEquipment *d = m_devices.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case NumberColumn:
                    return index.row() + 1;
                case NameColumn:
                    return d->deviceName;
                case AddressColumn:
                    return d->ip;
                case PortColumn:
                    return int(d->mediaPort);
                case ChannelsColumn:
                    return uint(d->channelCount);
                case MacColumn:
                    return d->macAddress;
                case VersionColumn:
                    return d->deviceVersion;
                default:
                    return QVariant();
            }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::BackgroundRole:
            // An invalid QVariant leaves the cell to the view's normal colours. The highlight
            // covers the whole row because the column is not looked at.
            return index.row() == hoveredRow ? QVariant(QBrush(hoverGround(m_config))) : QVariant();
        // The hovered row's text is drawn in an ink of its own ground: the skin's light text on the
        // light yellow or red ground could not be read.
        case Qt::ForegroundRole:
            return index.row() == hoveredRow ? QVariant(QBrush(hoverInk(m_config))) : QVariant();
        case Qt::CheckStateRole:
            // Without a check state the standard delegate draws no box, so a device already added
            // offers nothing to tick.
            if (index.column() != CheckColumn || d->added)
                return QVariant();
            return d->checked ? Qt::Checked : Qt::Unchecked;
        case AddedRole:
            return d->added;
        case HasP2pIdRole:
            return !d->p2pId.isEmpty();
        case DeviceKindRole:
            return d->deviceKind;
        default:
            return QVariant();
    }
}

bool KXOnlineDevicesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_devices.size())
        return false;
    // Only Qt::Checked (2) ticks the row; a partial state (1) counts as unticked.
    m_devices.at(index.row())->checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    // One tick can change the header from none to some or from some to all, so the totals are
    // counted again.
    updateSelectionState();
    return true;
}

QVariant KXOnlineDevicesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 &&
        section < m_headerTexts.size())
        return m_headerTexts.at(section);
    return QVariant();
}

Qt::ItemFlags KXOnlineDevicesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == CheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KXOnlineDevicesModel::sort(int column, Qt::SortOrder order)
{
    // A refused call returns before the remembered column and order are touched, so a later resort
    // still uses the last accepted ones.
    if ((column != NameColumn && column != AddressColumn && column != ButtonsColumn) || !sortEnabled)
        return;
    m_sortColumn = column;
    m_sortOrder = int(order);
    // A strict order (false for equal keys) kept stable, so equal rows stay as they came.
    const bool ascending = order == Qt::AscendingOrder;
    std::stable_sort(m_devices.begin(), m_devices.end(), [=](const KXEquipment *a, const KXEquipment *b) {
        const int c = compareFoundDevices(*a, *b, column);
        return ascending ? c < 0 : c > 0;
    });
    updateSelectionState();
    // The reset makes views read every row again, including those appended silently; it also drops
    // their selection and persistent indexes.
    beginResetModel();
    endResetModel();
}

void KXOnlineDevicesModel::addFoundDevice(const DEV_INFO_S &record)
{
    auto *d = new KXEquipment;
    d->mediaPort = record.mediaPort;
    // A negative count would wrap in the unsigned field (-1 would become 4294967295), so it is
    // held at 0 first.
    d->channelCount = quint32(qMax(0, record.channelCount));
    d->analogChannelCount = quint32(qMax(0, record.analogChannelCount));
    d->ip = record.ip;
    d->p2pId = record.p2pId;
    d->deviceName = record.deviceName;
    d->macAddress = record.macAddress;
    d->deviceVersion = record.deviceVersion;
    d->networkMode = record.networkMode;
    d->deviceKind = record.deviceKind;
    d->servicePath = record.servicePath;
    d->addressKind = 0;
    // Without a roster service the row keeps its default and counts as not added. The state is
    // taken once, here, and is not refreshed by sorting.
    if (auto *added = Model_ServiceLocator::service<DeviceRoster>())
        d->added = added->isDeviceAdded(record.p2pId, record.ip, record.mediaPort, record.servicePath);
    m_devices.append(d);
}

void KXOnlineDevicesModel::clearDevices()
{
    beginResetModel();
    // qDeleteAll frees the devices but leaves their pointers in the list, so the clear must
    // follow, inside the reset, before views read rows again.
    qDeleteAll(m_devices);
    m_devices.clear();
    endResetModel();
    emit checkStateToHeaderView(0);
}

// Appends to the caller's list without emptying it first. The devices stay owned by the model. The
// added test matters because ticking all from the header also marks added rows.
void KXOnlineDevicesModel::checkedDevices(QList<KXEquipment *> &list) const
{
    for (KXEquipment *d : m_devices)
        if (d->checked && !d->added)
            list.append(d);
}

QString KXOnlineDevicesModel::p2pIdAt(int row) const
{
    return row >= 0 && row < m_devices.size() ? m_devices.at(row)->p2pId : QString();
}

void KXOnlineDevicesModel::resort()
{
    // sort refuses to work while sorting is disabled, so it is enabled first, and it stays enabled
    // afterwards. Before any other sort this means the buttons column ascending: devices not yet
    // added come first.
    sortEnabled = true;
    sort(m_sortColumn, Qt::SortOrder(m_sortOrder));
}

void KXOnlineDevicesModel::uncheckAllAndResort()
{
    // The ticks must go before the resort, whose recount then reports nothing selected.
    for (KXEquipment *d : qAsConst(m_devices))
        d->checked = false;
    resort();
}

void KXOnlineDevicesModel::updateSelectionState()
{
    int selected = 0;
    int added = 0;
    for (const KXEquipment *d : qAsConst(m_devices)) {
        if (d->added)
            ++added;
        else if (d->checked)
            ++selected;
    }
    // A list without a device to choose has nothing ticked, not everything.
    const int selectable = m_devices.size() - added;
    // The values are those of Qt::CheckState. With five rows of which two are added, three are
    // selectable: three ticked gives 2, one ticked gives 1, none gives 0.
    emit checkStateToHeaderView(selectable > 0 && selected == selectable ? 2 : (selected > 0 ? 1 : 0));
    emit selectedCount(selected);
}

void KXOnlineDevicesModel::onCheckStateChange(int state)
{
    beginResetModel();
    // Added rows are marked too, but the recount and checkedDevices pass over them. A partial
    // state clears every tick.
    for (KXEquipment *d : qAsConst(m_devices))
        d->checked = state == Qt::Checked;
    endResetModel();
    // The header shows what the rows now hold (an empty list stays unticked).
    updateSelectionState();
}
