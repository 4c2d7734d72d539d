// Fits the text columns of a table view to what their texts need within the table's width, and keeps
// what each cell needs from one change to the next: a row that changes (a device's login state, a
// new name) is measured again alone, rows that arrive or leave only add or take their own widths,
// and only a reset, a new order or a new font measures every row again. A site of twenty thousand
// devices logging in thus costs one row's measuring per change, not the whole table's.
//
// The widths: each text column gets its widest text plus a margin, at least its title; the first
// text column at least a floor. What is left of the table's width is shared out evenly among the text
// columns but the last, which stretches to the edge; where the needs are more than the width, the
// first text column gives back what it takes beyond its floor. The columns before the first text
// column keep the fixed widths given. GUI thread only.
#pragma once

#include <QFont>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVector>

#include <map>
#include <vector>

class QAbstractItemModel;
class QTableView;

class TableColumnFit : public QObject {
    Q_OBJECT
public:
    // fixedWidths: the widths of the columns before the first text column, in order.
    TableColumnFit(QTableView *table, const QVector<int> &fixedWidths, int firstColumnFloor);

    // Sets the widths from the needs kept (the table's width changed, or a cell did).
    void fit();
    // Cells measured since the view got its model: what a change cost.
    qint64 measuredCells() const { return m_measured; }
    // What a text column needs, margin included (0 for the fixed columns).
    int need(int column) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attach();
    void measureAll();
    // Measures the cells of rows first..last in columns firstColumn..lastColumn again.
    void measureRows(int first, int last, int firstColumn, int lastColumn);
    void insertRows(int first, int last);
    void removeRows(int first, int last);
    int measure(int row, int column);
    void count(int column, int width, int delta);
    void measureTitles();
    void setWidth(int column, int width);

    QPointer<QTableView> m_table;
    QPointer<QAbstractItemModel> m_model;
    QVector<int> m_fixedWidths;
    int m_floor;
    // The font the kept widths were measured in: a new one measures every row again.
    QFont m_font;
    // Per text column (index: column less the fixed ones): each row's width, and how many rows need
    // each width (the largest key is the column's widest text).
    std::vector<std::vector<int>> m_widths;
    std::vector<std::map<int, int>> m_counts;
    // What each column's title needs (the header's size hint), measured with the cells.
    QVector<int> m_titles;
    // Per column: the width last asked for and the width the header then gave.
    QVector<QPair<int, int>> m_asked;
    qint64 m_measured = 0;
};
