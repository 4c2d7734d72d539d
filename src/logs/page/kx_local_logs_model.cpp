/*
 * Shows one page of a log search's records in a table and draws its cells. A result enters as a
 * LogRowSet, which owns the records; the model holds it through a shared pointer, so a background
 * writer can keep reading it after the table has moved on. Taking a new result leaves the table
 * empty until showPage() copies that page's pointers out of the set. The mode picks the column
 * list, which serves both the headers and the cells.
 */
#include "logs/page/kx_local_logs_model.h"

#include "app/language_text_table.h"
#include "logs/kx_log_base_class.h"
#include "logs/kx_log_type_info.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

namespace {

enum Field { RowNumber, GroupName, DeviceName, ChannelName, TypeName, HappenTime, Content };

struct ColumnSet {
    Text::Id headerText;
    Field field;
};

// The kind counts for local rows only; device rows have one layout. The lists hold text ids, not
// texts, so setMode() looks the words up each time it fills the headers.
const QList<ColumnSet> &columnSet(int kind, bool local)
{
    static const QList<ColumnSet> alarmOrOperation = {
        {Text::No, RowNumber},  {Text::Group_489, GroupName}, {Text::Channel, ChannelName},
        {Text::Type, TypeName}, {Text::Time_493, HappenTime}, {Text::Details, Content}};
    static const QList<ColumnSet> system = {{Text::No, RowNumber},
                                            {Text::Type, TypeName},
                                            {Text::Time_493, HappenTime},
                                            {Text::Details, Content}};
    static const QList<ColumnSet> device = {{Text::No, RowNumber},        {Text::Device, DeviceName},
                                            {Text::Channel, ChannelName}, {Text::Type, TypeName},
                                            {Text::Time_493, HappenTime}, {Text::Details, Content}};
    if (!local)
        return device;
    return kind == LogKind::System ? system : alarmOrOperation;
}

QString fieldText(const KXLogBaseClass *record, Field field)
{
    switch (field) {
        case GroupName:
            return record->groupName;
        case DeviceName:
            return record->deviceName;
        case ChannelName:
            return record->channelName;
        case TypeName:
            return record->typeName;
        case HappenTime:
            return record->happenTime;
        case Content:
            return record->content;
        case RowNumber:
            break;
    }
    return QString();
}

}  // namespace

// The set owns the records from here on and deletes them with its last holder, so the same records
// must never go into two sets.
LogRowSet::LogRowSet(const QList<KXLogBaseClass *> &rows) : m_rows(rows.cbegin(), rows.cend()) {}

LogRowSet::~LogRowSet()
{
    for (KXLogBaseClass *record : m_rows)
        delete record;
}

// Starts with an empty set, not a null pointer: showPage() reads through m_rows without a check.
KXLocalLogsModel::KXLocalLogsModel(QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::make_shared<LogRowSet>(QList<KXLogBaseClass *>()))
{
    for (const ColumnSet &column : columnSet(LogKind::Alarm, true))
        m_headers << textById(column.headerText);
}

KXLocalLogsModel::~KXLocalLogsModel() = default;

int KXLocalLogsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_pageRows.size();
}

int KXLocalLogsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex KXLocalLogsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, const_cast<KXLogBaseClass *>(m_pageRows.value(row)));
}

QVariant KXLocalLogsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_pageRows.size())
        return QVariant();
    const QList<ColumnSet> &columns = columnSet(m_kind, m_local);
    if (index.column() < 0 || index.column() >= columns.size())
        return QVariant();
    const Field field = columns.at(index.column()).field;
    // Numbers count within the page: record 31, the first on page 2, shows 1.
    if (field == RowNumber)
        return index.row() + 1;
    return fieldText(m_pageRows.at(index.row()), field);
}

QVariant KXLocalLogsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 &&
        section < m_headers.size())
        return m_headers.at(section);
    return QVariant();
}

void KXLocalLogsModel::setMode(int kind, bool local)
{
    m_headers.clear();
    m_local = local;
    if (local)
        m_kind = kind;
    for (const ColumnSet &column : columnSet(kind, local))
        m_headers << textById(column.headerText);
}

void KXLocalLogsModel::setRows(const QList<KXLogBaseClass *> &rows)
{
    beginResetModel();
    // The page's pointers go first: replacing m_rows may delete the records they point to.
    m_pageRows.clear();
    m_rows = std::make_shared<LogRowSet>(rows);
    endResetModel();
}

void KXLocalLogsModel::setRowSet(std::shared_ptr<const LogRowSet> rows)
{
    beginResetModel();
    m_pageRows.clear();
    m_rows = rows ? std::move(rows) : std::make_shared<LogRowSet>(QList<KXLogBaseClass *>());
    endResetModel();
}

std::shared_ptr<const LogRowSet> KXLocalLogsModel::takeRowSet()
{
    beginResetModel();
    // The model gives up its share, then takes an empty set so that m_rows is not left null.
    std::shared_ptr<const LogRowSet> rows = std::move(m_rows);
    m_rows = std::make_shared<LogRowSet>(QList<KXLogBaseClass *>());
    m_pageRows.clear();
    endResetModel();
    return rows;
}

void KXLocalLogsModel::showPage(int page)
{
    beginResetModel();
    m_pageRows.clear();
    // With 70 records, page 3 runs from index 60 to 69, and page 4, starting at 90, stays empty.
    // Page 0 would start at -30, which the page >= 1 test keeps out.
    const int first = (page - 1) * kPageSize;
    for (int i = first; page >= 1 && i < rowTotal() && i < first + kPageSize; ++i)
        m_pageRows << m_rows->at(i);
    endResetModel();
}

QLineDelegate::QLineDelegate(QTableView *view) : m_view(view)
{
    const QStyleOptionViewItem option;
    QStyle *style = view ? view->style() : QApplication::style();
    const QColor grid =
        QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, nullptr)));
    // Width 0 makes a cosmetic pen, one pixel wide at any scaling.
    m_pen = QPen(QBrush(grid), 0, view ? view->gridStyle() : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void QLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state &= ~QStyle::State_HasFocus;
    // The cell is painted first, so its background cannot cover the line.
    QStyledItemDelegate::paint(painter, withoutFocus, index);
    // The painter goes on to other cells, so its pen is put back afterwards.
    const QPen saved = painter->pen();
    painter->setPen(m_pen);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->setPen(saved);
}
