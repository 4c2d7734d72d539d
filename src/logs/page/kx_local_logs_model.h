#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPen>
#include <QStringList>
#include <QStyledItemDelegate>

class KXLogBaseClass;
class QTableView;

// The rows of the log page's result: every record of the present search (local or device logs),
// shown one page at a time. The columns depend on the log kind and on where the rows came from. The
// model owns its records and deletes them when a new result replaces them. GUI thread only.
class KXLocalLogsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    explicit KXLocalLogsModel(QObject *parent = nullptr);
    ~KXLocalLogsModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The column set: local rows of a log kind (0 alarm, 1 operation, 2 system) or a device's rows.
    // The new meaning applies at once; the view takes up a new column count at the next reset.
    void setMode(int kind, bool local);
    // Takes a new result over, in its order; the records of the previous one are deleted.
    void setRows(const QList<KXLogBaseClass *> &rows);
    // Hands the records of the present result over to the caller and leaves the model empty.
    QList<KXLogBaseClass *> takeRows();
    // Shows page n (from 1); a page past the last one is empty.
    void showPage(int page);
    KXLogBaseClass *rowAt(int i) const { return m_allRows.value(i); }
    int rowTotal() const { return m_allRows.size(); }
    int kind() const { return m_kind; }
    bool isLocal() const { return m_local; }

private:
    QList<KXLogBaseClass *> m_allRows;
    QList<KXLogBaseClass *> m_pageRows;
    QStringList m_headers;
    int m_kind = 0;
    bool m_local = true;
};

// The result table's cells: no focus frame, and one thin line in the style's grid colour under each
// cell, so rows are separated without vertical lines.
class QLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit QLineDelegate(QTableView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    const QPen &linePen() const { return m_pen; }

private:
    QTableView *m_view;
    QPen m_pen;
};
