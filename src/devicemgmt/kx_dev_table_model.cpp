#include "kx_dev_table_model.h"

#include "app/language_text_table.h"
#include "database/post_database_event.h"
#include "device/device_iteminfo.h"
#include "device/kx_dev.h"
#include "device/events/kx_result_event.h"
#include "device/events/q_data_base_event.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QDateTime>

bool TableViewSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    int role = Qt::DisplayRole;
    if (left.column() == kxDevTableModel::OnlineColumn)
        role = kxDevTableModel::OnlineRole;
    else if (left.column() == kxDevTableModel::StatusColumn)
        role = kxDevTableModel::StatusRole;
    const QVariant a = sourceModel()->data(left, role);
    const QVariant b = sourceModel()->data(right, role);
    if (!a.isValid() || !b.isValid())
        return false;
    switch (a.type()) {
        case QVariant::DateTime:
            return a.toDateTime() < b.toDateTime();
        case QVariant::Bool:
            return !a.toBool() && b.toBool();
        case QVariant::Int:
        case QVariant::LongLong:
            return a.toLongLong() < b.toLongLong();
        case QVariant::UInt:
        case QVariant::ULongLong:
            return a.toULongLong() < b.toULongLong();
        case QVariant::Double:
            return a.toDouble() < b.toDouble();
        default:
            return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    }
}

kxDevTableModel::kxDevTableModel(kxTreeModel *tree, QObject *parent)
    : QAbstractTableModel(parent), m_tree(tree)
{
    m_headerTexts << textById(Text::No) << textById(Text::Group_722) << textById(Text::DeviceName_746)
                  << textById(Text::ChannelName) << textById(Text::Online_724)
                  << textById(Text::Recording_725) << textById(Text::Operation);
}

kxDevTableModel::~kxDevTableModel() = default;

int kxDevTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int kxDevTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headerTexts.size();
}

QVariant kxDevTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const kxChannelData *channel = m_rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case NumberColumn:
                    return index.row() + 1;
                case GroupColumn:
                    return channel->m_strGroupName;
                case DeviceColumn:
                    return channel->m_strDevName;
                case NameColumn:
                    return channel->name();
                default:
                    return QVariant();
            }
        case Qt::CheckStateRole:
            return index.column() == kCheckColumn ? QVariant(channel->devTableRowCheckState()) : QVariant();
        case OnlineRole:
            return index.column() == OnlineColumn ? QVariant(channel->m_bOnline) : QVariant();
        case StatusRole:
            return index.column() == StatusColumn ? QVariant(channel->m_nChStatus) : QVariant();
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return QVariant();
    }
}

QModelIndex kxDevTableModel::sourceIndex(const QModelIndex &index) const
{
    if (m_proxy && index.model() == m_proxy)
        return m_proxy->mapToSource(index);
    return index;
}

bool kxDevTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const QModelIndex source = sourceIndex(index);
    if (role != Qt::CheckStateRole || !value.isValid() || !source.isValid() || source.row() >= m_rows.size())
        return false;
    kxChannelData *channel = m_rows.at(source.row());
    const int state = value.toInt();
    if (state == Qt::Unchecked || state == Qt::Checked) {
        channel->setDevTableRowCheckState(state);
        const QModelIndex cell = this->index(source.row(), kCheckColumn);
        emit dataChanged(cell, cell, {Qt::CheckStateRole});
    }
    updateHeaderState();
    return true;
}

QVariant kxDevTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role == Qt::DisplayRole && section >= 0 && section < m_headerTexts.size())
        return m_headerTexts.at(section);
    return QVariant();
}

Qt::ItemFlags kxDevTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == kCheckColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

kxChannelData *kxDevTableModel::itemAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

QList<kxChannelData *> kxDevTableModel::items() const
{
    return m_rows;
}

int kxDevTableModel::rowOf(const kxChannelData *channel) const
{
    return m_rows.indexOf(const_cast<kxChannelData *>(channel));
}

void kxDevTableModel::setItems(const QList<kxChannelData *> &channels)
{
    beginResetModel();
    for (kxChannelData *old : qAsConst(m_rows))
        disconnect(old, &QObject::destroyed, this, nullptr);
    m_rows = channels;
    // A channel the tree drops (its device deleted, its group deleted) leaves the table with it.
    for (kxChannelData *channel : qAsConst(m_rows)) {
        connect(channel, &QObject::destroyed, this, [this](QObject *gone) {
            const int row = m_rows.indexOf(static_cast<kxChannelData *>(gone));
            if (row < 0)
                return;
            // A reset: the number column of every later row changes too.
            beginResetModel();
            m_rows.removeAt(row);
            endResetModel();
            updateHeaderState();
        });
    }
    endResetModel();
    updateHeaderState();
}

void kxDevTableModel::removeItem(kxChannelData *channel)
{
    const int row = rowOf(channel);
    if (row < 0)
        return;
    beginResetModel();
    disconnect(channel, &QObject::destroyed, this, nullptr);
    m_rows.removeAt(row);
    endResetModel();
    updateHeaderState();
}

// A row leaves the table before its channel is deleted (the tree destroys the item); a channel whose
// row could not be deleted comes back.
bool kxDevTableModel::removeRow(int row)
{
    kxChannelData *channel = itemAt(row);
    kxTreeModel *tree = m_tree;
    if (!channel || !tree)
        return false;
    removeItem(channel);
    if (tree->deleteChannel(channel->m_nId))
        return true;
    QList<kxChannelData *> rows = m_rows;
    rows.insert(qMin(row, rows.size()), channel);
    setItems(rows);
    return false;
}

// Each checked channel is deleted on its own and reports whether it went: a channel whose row could not
// be deleted stays in the table and the tree (it would come back at the next start otherwise). The
// result, with whether all went, reaches the receiver as event 1032 (op 2).
void kxDevTableModel::removeCheckedChannels()
{
    m_deletedIds.clear();
    QList<kxChannelData *> checked;
    QList<kxChannelData *> kept;
    for (kxChannelData *channel : qAsConst(m_rows))
        (channel->devTableRowCheckState() == Qt::Checked ? checked : kept) << channel;
    if (checked.isEmpty())
        return;
    setItems(kept);
    kxTreeModel *tree = m_tree;
    bool allDeleted = tree != nullptr;
    for (kxChannelData *channel : qAsConst(checked)) {
        const quint64 id = channel->m_nId;
        if (tree && tree->deleteChannel(id)) {
            m_deletedIds << id;
        } else {
            allDeleted = false;
            kept << channel;
        }
    }
    if (!allDeleted)
        setItems(kept);
    emit checkedChannelsRemoved(allDeleted);
}

void kxDevTableModel::setAllChecked(int state)
{
    beginResetModel();
    for (kxChannelData *channel : qAsConst(m_rows))
        channel->setDevTableRowCheckState(state == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    endResetModel();
}

void kxDevTableModel::updateHeaderState()
{
    int checked = 0;
    for (const kxChannelData *channel : qAsConst(m_rows))
        checked += channel->devTableRowCheckState() == Qt::Checked ? 1 : 0;
    emit dataChangeToheader(checked == 0 ? 0 : (checked == m_rows.size() ? 2 : 1));
}

bool kxDevTableModel::collectCheckedWithStreams()
{
    m_withStreams.clear();
    for (kxChannelData *channel : qAsConst(m_rows)) {
        if (channel->devTableRowCheckState() == Qt::Checked && deviceOfChannel(channel) &&
            deviceOfChannel(channel)->isInUse())
            m_withStreams << channel;
    }
    return !m_withStreams.isEmpty();
}

bool kxDevTableModel::collectCheckedForSync()
{
    m_toSync.clear();
    m_syncDevices.clear();
    for (kxChannelData *channel : qAsConst(m_rows)) {
        DeviceIteminfo *device = deviceOfChannel(channel);
        if (channel->devTableRowCheckState() != Qt::Checked || !device)
            continue;
        m_toSync << channel;
        if (!m_syncDevices.contains(device))
            m_syncDevices << device;
    }
    return !m_toSync.isEmpty();
}

QList<kxChannelData *> kxDevTableModel::channelsWithStreams() const
{
    return m_withStreams;
}

QList<kxChannelData *> kxDevTableModel::channelsToSync() const
{
    return m_toSync;
}

TableViewSortProxy *kxDevTableModel::createSortProxy()
{
    m_proxy = new TableViewSortProxy(this);
    m_proxy->setSourceModel(this);
    m_proxy->setDynamicSortFilter(true);
    return m_proxy;
}

kxChannelData *kxDevTableModel::itemFromProxyIndex(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return nullptr;
    return itemAt(sourceIndex(proxyIndex).row());
}
