/*
 * Shows the recording channels in two tables, one with check boxes and live status and a plain
 * one, and draws and toggles the boxes. Both keep their rows in ChannelRows, sorted by channel id
 * with a status beside each channel. In the first table m_mutex guards the channels' flags and the
 * record path, and m_rowsMutex the row list that other threads copy; where both are needed,
 * m_mutex comes first. Starting only sets flags here: the engine's next pass acts on them, and its
 * reports return through localRecordStatusChanegeRes.
 */
#include "localrecord/recording/local_rec_models.h"

#include "app/language_text_table.h"
#include "app/model_service_locator.h"
#include "localrecord/recording/kx_local_record_operator.h"
#include "localrecord/recording/local_recording.h"
#include "tree/kx_item_data.h"
#include "tree/kx_tree_model.h"

#include <QApplication>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kModelCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// The same test as in the engine's openChannelStream, so the cell names the stream that is asked
// for. Without a strategy the cell stays blank.
QVariant streamText(const kxChannelData *channel)
{
    const KXLocalRecordStrategy *strategy = strategyOfChannel(channel);
    if (!strategy)
        return QVariant();
    return textById(strategy->LocalRecordStreamType != 0 ? Text::SubStream_1063 : Text::MainStream_1062);
}

QVariant strategyName(const kxChannelData *channel)
{
    const KXLocalRecordStrategy *strategy = strategyOfChannel(channel);
    return strategy ? QVariant(strategy->Name) : QVariant();
}

}  // namespace

// Looked up on each call, so a channel moved to another strategy is seen at once. Callers must
// expect null: no store, no channel, no plan id or an id the store does not know.
KXLocalRecordStrategy *strategyOfChannel(const kxChannelData *channel)
{
    auto *store = Model_ServiceLocator::service<localrecordscheduleModelMng>();
    // The sign is tested before the cast below: -1 as an unsigned 64-bit number would be
    // 18446744073709551615, a huge id to search for.
    if (!store || !channel || channel->m_nRecordPlanId < 0)
        return nullptr;
    return store->findStrategy(quint64(channel->m_nRecordPlanId));
}

// Decides which channels of the tree both tables load. It looks at the plan id alone, so a channel
// can pass although its strategy is not found; its strategy cells are then blank.
bool isLocalRecordChannel(const kxChannelData *channel)
{
    return channel && channel->m_nRecordPlanId != -1 && mayRecordRemotely(channel);
}

// ---- LocalRecOperatModel -------------------------------------------------------------------------------

LocalRecOperatModel *LocalRecOperatModel::instance()
{
    return LocalRecording::shared().channels;
}

LocalRecOperatModel::LocalRecOperatModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The order here is the column order in data(), and the length is the column count, so a new
    // column needs a change in both places. The texts are fetched once, when the table is made.
    m_headers << QStringLiteral(" ") << textById(Text::No_107) << textById(Text::Device)
              << textById(Text::Channel) << textById(Text::Stream_1082) << textById(Text::RecordStatus)
              << textById(Text::Strategy);
    connect(&m_scheduleTable, &KXLocalRecordScheduleTable::dbSaveNotify, this,
            &LocalRecOperatModel::dbSchedulesNotify);
}

// The numbers are those of KXLocalRecordOperator::Status, so a new status needs its case here.
// Anything else, including the -1 of a row without a status, reads as unknown.
QString LocalRecOperatModel::statusText(int status)
{
    switch (status) {
        case 0:
            return textById(Text::Recording_1110);
        case 2:
            return textById(Text::Stopped);
        case 3:
            return textById(Text::TheChannelIsOffline_1111);
        case 4:
            return textById(Text::TheLiveStreamCannotBeOpened);
        case 5:
            return textById(Text::StoppedEveryRecordDiskIsFull);
        case 6:
            return textById(Text::NoRecordFolder);
        case 8:
            return textById(Text::OutsideThePlan);
        case 9:
            return textById(Text::RelayModeNotRecorded);
        case 10:
            return textById(Text::AddedNotRecording);
        case 11:
            return textById(Text::NotRecordedOnThisDeviceModel);
        case 12:
            return textById(Text::Starting);
        default:
            return textById(Text::Unknown_1096);
    }
}

// ---- ChannelRows -----------------------------------------------------------------------------------

namespace {

// The one ordering of the rows. Look-up and insertion must both use it, or the binary search would
// miss channels that are there.
bool idBefore(const kxChannelData *channel, quint64 id)
{
    return channel->m_nId < id;
}

}  // namespace

// A binary search, so the rows must stay sorted by id. With the ids 3, 7 and 9, looking for 7
// gives row 1; looking for 8 stops at 9, which is not equal, and gives -1.
int ChannelRows::rowOf(quint64 id) const
{
    const auto it = std::lower_bound(m_channels.cbegin(), m_channels.cend(), id, idBefore);
    return it != m_channels.cend() && (*it)->m_nId == id ? int(it - m_channels.cbegin()) : -1;
}

// Stricter than the search by id: another object with the same id gives -1. The id is read through
// the pointer, so the channel must still exist.
int ChannelRows::rowOf(const kxChannelData *channel) const
{
    const int row = channel ? rowOf(channel->m_nId) : -1;
    return row >= 0 && m_channels.at(row) == channel ? row : -1;
}

// Returns the channel's row, whether new or not. With the ids 3, 7 and 9, channel 8 goes to row 2
// and 9 moves to row 3. Inserting the same object again changes nothing and keeps its status.
int ChannelRows::insert(kxChannelData *channel)
{
    const auto it = std::lower_bound(m_channels.begin(), m_channels.end(), channel->m_nId, idBefore);
    const int row = int(it - m_channels.begin());
    if (it != m_channels.end() && (*it)->m_nId == channel->m_nId) {
        if (*it != channel) {
            *it = channel;
            // A new object under a known id takes over the row but not the old object's status.
            m_statuses[row] = -1;
        }
        return row;
    }
    // Rows come in id order at the start-up: appended.
    m_channels.insert(row, channel);
    // Both lists get their entry at the same position; a status belongs to its channel only
    // through the shared row number.
    m_statuses.insert(row, -1);
    return row;
}

void ChannelRows::removeAt(int row)
{
    // Removed from both lists together, or each later channel would show its neighbour's status.
    m_channels.remove(row);
    m_statuses.remove(row);
}

void ChannelRows::clear()
{
    m_channels.clear();
    m_statuses.clear();
}

// ---- LocalRecOperatModel -------------------------------------------------------------------------------

int LocalRecOperatModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int LocalRecOperatModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

kxChannelData *LocalRecOperatModel::channelAt(int row) const
{
    return m_rows.at(row);
}

QModelIndex LocalRecOperatModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column < 0 || column >= m_headers.size())
        return {};
    kxChannelData *channel = channelAt(row);
    // The channel travels inside the index, and data() and setData() take it from there instead of
    // from the row number.
    return channel ? createIndex(row, column, channel) : QModelIndex();
}

QVariant LocalRecOperatModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return kModelCentred;
    auto *channel = static_cast<kxChannelData *>(index.internalPointer());
    if (!channel)
        return {};
    // The flag is kept as a number with the values of Qt::CheckState, so it goes out unchanged.
    if (role == Qt::CheckStateRole && index.column() == 0)
        return channel->m_nRecordCheck;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
        case 1:
            return index.row() + 1;
        case 2:
            return channel->deviceName();
        case 3:
            return channel->name();
        case 4:
            return streamText(channel);
        case 5:
            // An index made before the rows shifted can carry a channel that is no longer at that
            // row. The comparison then gives the unknown text rather than another channel's
            // status.
            return statusText(m_rows.at(index.row()) == channel ? m_rows.statusAt(index.row()) : -1);
        case 6:
            return strategyName(channel);
        default:
            return {};
    }
}

QVariant LocalRecOperatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return {};
}

Qt::ItemFlags LocalRecOperatModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool LocalRecOperatModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    auto *channel = index.isValid() ? static_cast<kxChannelData *>(index.internalPointer()) : nullptr;
    if (role != Qt::CheckStateRole || !channel)
        return false;
    {
        // The stop job reads this flag on its own thread. The lock ends before the signals below,
        // so a slot that takes the same mutex does not wait for its own caller.
        QMutexLocker lock(&m_mutex);
        channel->m_nRecordCheck = value.toInt();
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    updateHeaderCheck();
    return true;
}

// Adds to what is there without clearing it, and gives a channel that already has a row the status
// Added again. The views and the header are told once at the end, not per channel.
void LocalRecOperatModel::loadChannels(const kxTreeModel *tree)
{
    if (!tree)
        return;
    const ChannelIndex &channels = tree->channelMap();
    for (kxChannelData *channel : channels) {
        if (isLocalRecordChannel(channel))
            setStatus(channel, KXLocalRecordOperator::Added);
    }
    updateHeaderCheck();
    refresh();
}

// Emits nothing. After a new row the caller must call refresh(), and after a changed one emit
// dataChanged, or the views go on showing the old state.
void LocalRecOperatModel::setStatus(kxChannelData *channel, int status)
{
    if (!channel)
        return;
    // The statuses are the GUI thread's own; only a new row changes the list the others read.
    const int row = m_rows.rowOf(channel);
    if (row >= 0) {
        m_rows.setStatusAt(row, status);
        return;
    }
    QMutexLocker lock(&m_rowsMutex);
    m_rows.setStatusAt(m_rows.insert(channel), status);
}

QVector<kxChannelData *> LocalRecOperatModel::channels() const
{
    // Returns a list of its own, so a pass can walk it without this lock while the GUI thread adds
    // or removes rows.
    QMutexLocker lock(&m_rowsMutex);
    return m_rows.channels();
}

void LocalRecOperatModel::localRecordStatusChanegeRes(kxChannelData *pChannel, int result)
{
    if (!pChannel)
        return;
    // A report of a channel removed meanwhile does not bring it back.
    const bool known = m_rows.rowOf(pChannel) >= 0;
    if (!known && result != KXLocalRecordOperator::Added)
        return;
    setStatus(pChannel, result);
    scheduleHeaderCheck();
    // A known channel repaints just its own row, which keeps the selection and scroll position.
    // Only a new one costs a full reset.
    if (known) {
        const int row = m_rows.rowOf(pChannel);
        emit dataChanged(index(row, 0), index(row, m_headers.size() - 1));
    } else {
        refresh();
    }
}

// Called with one state for all rows. It sends no checkStateToHeaderView back, so a header that
// caused the change is not triggered again.
void LocalRecOperatModel::onCheckStateChange(int state)
{
    beginResetModel();
    {
        QMutexLocker lock(&m_mutex);
        for (kxChannelData *channel : m_rows.list())
            channel->m_nRecordCheck = state;
    }
    endResetModel();
}

// Folds a burst of reports into one count: if 500 reports arrive before the zero timer fires, the
// first sets the flag, the other 499 return here, and the rows are walked once instead of 500
// times.
void LocalRecOperatModel::scheduleHeaderCheck()
{
    if (m_headerCheckScheduled)
        return;
    m_headerCheckScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before counting, so that a report coming after this point schedules a new count.
        m_headerCheckScheduled = false;
        updateHeaderCheck();
    });
}

void LocalRecOperatModel::updateHeaderCheck()
{
    int checked = 0;
    for (const kxChannelData *channel : m_rows.list()) {
        if (channel->m_nRecordCheck == Qt::Checked)
            ++checked;
    }
    // The values of Qt::CheckState: of 5 rows, none checked gives 0, all 5 give 2 and 3 give 1.
    // The test for zero comes first, so an empty table shows an unchecked header instead of a
    // checked one.
    emit checkStateToHeaderView(checked == 0 ? 0 : (checked == m_rows.size() ? 2 : 1));
}

// Takes only the rows' lock although it also clears flags: the caller holds the table's mutex, as
// the engine's removeRecordChannel does.
void LocalRecOperatModel::removeChannel(kxChannelData *channel)
{
    const int row = m_rows.rowOf(channel);
    if (row < 0)
        return;
    channel->m_bRecordStart = false;
    channel->m_nRecordCheck = 0;
    {
        QMutexLocker lock(&m_rowsMutex);
        m_rows.removeAt(row);
    }
    updateHeaderCheck();
    refresh();
}

int LocalRecOperatModel::countStartedChannels()
{
    // The same lock order as in clear(), and as in an engine pass that calls channels() under the
    // table's mutex. Taking them the other way round could leave two threads waiting for each
    // other.
    QMutexLocker lock(&m_mutex);
    QMutexLocker rows(&m_rowsMutex);
    int count = 0;
    for (const kxChannelData *channel : m_rows.list()) {
        if (channel->m_bRecordStart)
            ++count;
    }
    return count;
}

void LocalRecOperatModel::saveSchedules(const QList<quint64> &removedIds,
                                        const QMap<quint64, kxChannelData *> &assigned)
{
    QList<qint64> ids;
    for (quint64 id : removedIds)
        ids << qint64(id);
    QMap<qint64, ScheduleChannel> rows;
    for (auto it = assigned.cbegin(); it != assigned.cend(); ++it) {
        ScheduleChannel row;
        row.strategyId = it.value()->m_nRecordPlanId;
        row.checkState = it.value()->m_nRecordCheck;
        row.started = it.value()->m_bRecordStart;
        rows.insert(qint64(it.key()), row);
    }
    // Deleting comes before inserting, so a channel that is in both lists ends up with its new
    // row.
    m_scheduleTable.deleteSchedules(ids);
    m_scheduleTable.insertSchedules(rows);
    refresh();
}

// For use after the rows have changed. A reset makes the views read everything again, and it also
// drops their selection.
void LocalRecOperatModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// Opens no stream itself: the flags are picked up by the engine's next pass, at most one check
// interval later if no pass is running. Channels already started are left alone, though the new
// path applies to their next file too.
void LocalRecOperatModel::startCheckedChannels(const QString &recordPath)
{
    QList<kxChannelData *> started;
    {
        QMutexLocker lock(&m_mutex);
        // Set under the same lock as the flags, so a pass that sees a started channel also sees
        // the folder to record to.
        m_recordPath = recordPath;
        for (int row = 0; row < m_rows.size(); ++row) {
            kxChannelData *channel = m_rows.at(row);
            if (channel->m_nRecordCheck != 0 && !channel->m_bRecordStart) {
                m_rows.setStatusAt(row, KXLocalRecordOperator::StartRequested);
                channel->m_bRecordStart = true;
                started << channel;
            }
        }
    }
    // Outside the lock, and only when something changed, so a click without new channels keeps the
    // selection.
    if (!started.isEmpty())
        refresh();
}

void LocalRecOperatModel::clear()
{
    beginResetModel();
    {
        // The locks cover just the clearing and are free again before endResetModel, which makes
        // the views call back into the table.
        QMutexLocker lock(&m_mutex);
        QMutexLocker rows(&m_rowsMutex);
        m_rows.clear();
        m_recordPath.clear();
    }
    endResetModel();
}

// ---- LocalRecShowModel ---------------------------------------------------------------------------------

LocalRecShowModel *LocalRecShowModel::instance()
{
    return LocalRecording::shared().shown;
}

LocalRecShowModel::LocalRecShowModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Five columns without check box or status, so the statuses kept in the rows go unused in this
    // table. Its methods take no lock, so they all belong on one thread.
    m_headers << textById(Text::No_107) << textById(Text::Device) << textById(Text::Channel)
              << textById(Text::Stream_1082) << textById(Text::Strategy);
}

int LocalRecShowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int LocalRecShowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex LocalRecShowModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size())
        return {};
    return createIndex(row, column, m_rows.at(row));
}

QVariant LocalRecShowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return kModelCentred;
    auto *channel = static_cast<kxChannelData *>(index.internalPointer());
    if (role != Qt::DisplayRole || !channel)
        return {};
    switch (index.column()) {
        case 0:
            return index.row() + 1;
        case 1:
            return channel->deviceName();
        case 2:
            return channel->name();
        case 3:
            return streamText(channel);
        case 4:
            return strategyName(channel);
        default:
            return {};
    }
}

QVariant LocalRecShowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return {};
}

Qt::ItemFlags LocalRecShowModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Sends no signals: callers put a reset around it, which lets loadChannels add a whole tree within
// a single one. A different object under a known id is not found by this check and replaces the
// old one in the insertion.
void LocalRecShowModel::addChannel(kxChannelData *channel)
{
    // A channel is kept under its own id: one look-up tells whether it is there (walking every kept
    // channel per added one made loading a site of 320,000 channels take minutes).
    if (!channel || m_rows.rowOf(channel) >= 0)
        return;
    m_rows.insert(channel);
}

void LocalRecShowModel::InsertRecChnInfo(kxChannelData *channel)
{
    beginResetModel();
    addChannel(channel);
    endResetModel();
}

// Found by id, not by object, so an object that replaced the given one under the same id is
// removed as well. An unknown channel returns before the reset and leaves the views undisturbed.
void LocalRecShowModel::removeChannel(kxChannelData *channel)
{
    const int row = channel ? m_rows.rowOf(channel->m_nId) : -1;
    if (row < 0)
        return;
    beginResetModel();
    m_rows.removeAt(row);
    endResetModel();
}

// Adds to the rows already there; to start afresh, call clear() first. Without a tree only the
// reset happens.
void LocalRecShowModel::loadChannels(const kxTreeModel *tree)
{
    beginResetModel();
    if (tree) {
        const ChannelIndex &channels = tree->channelMap();
        for (kxChannelData *channel : channels) {
            if (isLocalRecordChannel(channel))
                addChannel(channel);
        }
    }
    endResetModel();
}

void LocalRecShowModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// ---- LocalRecDelegate ----------------------------------------------------------------------------------

void LocalRecDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // First, because the base class fills the option from the index; the check box is then set on
    // top.
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == 0) {
        // Gives the box its place in the layout. paint() draws it from this, and editorEvent()
        // needs it to get the box's rectangle from the style.
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
}

void LocalRecDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem plain(option);
    // Cleared on a copy, so the style draws no focus frame around the cell while the caller's
    // option stays as it was.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

// Toggles on the press, and only inside the box; a press elsewhere in the cell returns false and
// is left to the view.
bool LocalRecDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const Qt::ItemFlags f = index.flags();
    if (!(f & Qt::ItemIsEnabled) || !(f & Qt::ItemIsUserCheckable) || index.column() != 0)
        return false;
    // Release and double click count as handled without a toggle. A double click arrives as press,
    // release, double click, release, so it changes the box once.
    if (event->type() != QEvent::MouseButtonPress)
        return event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem opt(option);
    // The option handed in does not describe the box yet; without this step the style could not
    // tell where it lies.
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
    if (!box.contains(mouse->pos()))
        return false;
    // Any state other than checked, a partial one included, becomes checked.
    const int state = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    // Goes through the model, which takes its lock, repaints the cell and counts the header's
    // state anew.
    model->setData(index, state, Qt::CheckStateRole);
    return true;
}
