#include "devicemgmt/table_column_fit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// Beside its text a cell needs room for the delegate's margins; a column a little more beside that.
constexpr int kCellMargin = 12;
constexpr int kColumnMargin = 8;

}  // namespace

TableColumnFit::TableColumnFit(QTableView *table, const QVector<int> &fixedWidths, int firstColumnFloor)
    : QObject(table), m_table(table), m_fixedWidths(fixedWidths), m_floor(firstColumnFloor)
{
    attach();
    // A style sheet gives the table its font when it is polished: the widths kept are then measured
    // again (fit compares the font).
    table->installEventFilter(this);
    table->horizontalHeader()->installEventFilter(this);
}

void TableColumnFit::attach()
{
    m_model = m_table ? m_table->model() : nullptr;
    if (!m_model)
        return;
    auto all = [this] {
        measureAll();
        fit();
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                insertRows(first, last);
                fit();
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (parent.isValid())
                    return;
                removeRows(first, last);
                fit();
            });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                if (!topLeft.isValid() || topLeft.parent().isValid() ||
                    (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)))
                    return;
                measureRows(topLeft.row(), bottomRight.row(), topLeft.column(), bottomRight.column());
                fit();
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, all);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, all);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, all);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, all);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, all);
    connect(m_model, &QAbstractItemModel::columnsMoved, this, all);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] {
        measureTitles();
        fit();
    });
    measureAll();
}

int TableColumnFit::measure(int row, int column)
{
    ++m_measured;
    const QString text = m_model->index(row, column).data(Qt::DisplayRole).toString();
    return m_table->fontMetrics().horizontalAdvance(text) + kCellMargin;
}

void TableColumnFit::count(int column, int width, int delta)
{
    std::map<int, int> &counts = m_counts[size_t(column)];
    auto it = counts.find(width);
    if (it == counts.end()) {
        if (delta > 0)
            counts.emplace(width, delta);
        return;
    }
    it->second += delta;
    if (it->second <= 0)
        counts.erase(it);
}

// The header's size hint lays its title out each time it is asked: asked once per change of every
// row it would cost as much as the rows.
void TableColumnFit::measureTitles()
{
    m_titles.clear();
    if (!m_model || !m_table)
        return;
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_titles << m_table->horizontalHeader()->sectionSizeHint(column);
}

void TableColumnFit::measureAll()
{
    m_widths.clear();
    m_counts.clear();
    measureTitles();
    if (!m_model || !m_table)
        return;
    m_font = m_table->font();
    const int first = m_fixedWidths.size();
    const int columns = std::max(0, m_model->columnCount() - first);
    const int rows = m_model->rowCount();
    m_widths.assign(size_t(columns), std::vector<int>(size_t(rows), 0));
    m_counts.assign(size_t(columns), std::map<int, int>());
    for (int c = 0; c < columns; ++c) {
        for (int row = 0; row < rows; ++row) {
            const int width = measure(row, first + c);
            m_widths[size_t(c)][size_t(row)] = width;
            count(c, width, 1);
        }
    }
}

void TableColumnFit::measureRows(int first, int last, int firstColumn, int lastColumn)
{
    const int fixed = m_fixedWidths.size();
    const int columns = int(m_widths.size());
    firstColumn = std::max(firstColumn, fixed);
    lastColumn = std::min(lastColumn, fixed + columns - 1);
    for (int column = firstColumn; column <= lastColumn; ++column) {
        std::vector<int> &widths = m_widths[size_t(column - fixed)];
        const int end = std::min(last, int(widths.size()) - 1);
        for (int row = std::max(0, first); row <= end; ++row) {
            const int width = measure(row, column);
            count(column - fixed, widths[size_t(row)], -1);
            widths[size_t(row)] = width;
            count(column - fixed, width, 1);
        }
    }
}

void TableColumnFit::insertRows(int first, int last)
{
    const int fixed = m_fixedWidths.size();
    for (size_t c = 0; c < m_widths.size(); ++c) {
        std::vector<int> &widths = m_widths[c];
        if (first < 0 || first > int(widths.size()) || last < first) {
            measureAll();
            return;
        }
        widths.insert(widths.begin() + first, size_t(last - first + 1), 0);
        for (int row = first; row <= last; ++row) {
            const int width = measure(row, fixed + int(c));
            widths[size_t(row)] = width;
            count(int(c), width, 1);
        }
    }
}

void TableColumnFit::removeRows(int first, int last)
{
    for (size_t c = 0; c < m_widths.size(); ++c) {
        std::vector<int> &widths = m_widths[size_t(c)];
        if (first < 0 || last >= int(widths.size()) || last < first) {
            measureAll();
            return;
        }
        for (int row = first; row <= last; ++row)
            count(int(c), widths[size_t(row)], -1);
        widths.erase(widths.begin() + first, widths.begin() + last + 1);
    }
}

int TableColumnFit::need(int column) const
{
    const int fixed = m_fixedWidths.size();
    if (!m_table || column < fixed || column - fixed >= int(m_counts.size()))
        return 0;
    const std::map<int, int> &counts = m_counts[size_t(column - fixed)];
    int widest = column < m_titles.size() ? m_titles.at(column) : 0;
    if (!counts.empty())
        widest = std::max(widest, counts.rbegin()->first);
    const int need = widest + kColumnMargin;
    return column == fixed ? std::max(need, m_floor) : need;
}

// The header works out its least section size (a layout of its titles) on every resize it is asked
// for, even to the width a section has: most changes leave every width as it was.
// (A width the header holds wider than asked, by its least section size, is asked for once.)
void TableColumnFit::setWidth(int column, int width)
{
    if (m_asked.size() <= column)
        m_asked.resize(column + 1);
    const int now = m_table->columnWidth(column);
    if (now == width || (m_asked.at(column).first == width && m_asked.at(column).second == now))
        return;
    m_table->setColumnWidth(column, width);
    m_asked[column] = {width, m_table->columnWidth(column)};
}

void TableColumnFit::fit()
{
    if (!m_table || !m_model)
        return;
    if (m_table->font() != m_font)
        measureAll();
    const int fixed = m_fixedWidths.size();
    const int columns = m_model->columnCount();
    if (columns <= fixed)
        return;
    for (int column = 0; column < fixed; ++column)
        setWidth(column, m_fixedWidths.at(column));
    std::vector<int> needs(size_t(columns), 0);
    int total = 0;
    for (int column = fixed; column < columns; ++column) {
        needs[size_t(column)] = need(column);
        total += needs[size_t(column)];
    }
    // (The fixed columns may be held wider than asked by the header's least section size.)
    int room = m_table->viewport()->width() - 2;
    for (int column = 0; column < fixed; ++column)
        room -= m_table->columnWidth(column);
    if (total > room) {
        int &first = needs[size_t(fixed)];
        const int given = std::max(m_floor, first - (total - room));
        total -= first - given;
        first = given;
    }
    const int spare = std::max(0, room - total) / (columns - fixed);
    // The last column stretches to the table's edge: it is given its need only.
    for (int column = fixed; column < columns; ++column)
        setWidth(column, needs[size_t(column)] + (column == columns - 1 ? 0 : spare));
}

bool TableColumnFit::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_table && type == QEvent::FontChange) {
        fit();
    } else if (m_table && watched == m_table->horizontalHeader() &&
               (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::Polish)) {
        // The titles are laid out in the header's own font and style.
        measureTitles();
        fit();
    }
    return QObject::eventFilter(watched, event);
}
