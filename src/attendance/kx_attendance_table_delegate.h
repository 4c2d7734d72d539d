// Paints the attendance table: a coloured status mark in every date cell and a details button in
// column 3, whose click (press and release inside it) asks for the row's detail dialog.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class KXAttendanceTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kDetailColumn = 3;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The first column after the dates (N + 4 for N dates).
    void setDayColumnEnd(int column) { m_dayColumnEnd = column; }
    int dayColumnEnd() const { return m_dayColumnEnd; }

    static QColor statusColor(int status);
    // The details button inside a cell.
    static QRect buttonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void openDetail(int row);

private:
    int m_dayColumnEnd = 4;
    int m_pressedRow = -1;
};
