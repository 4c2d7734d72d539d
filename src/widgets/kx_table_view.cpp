/*
 * Follows the pointer over a table and repaints only the rows whose highlight changes. Mouse moves
 * and wheel turns set the row; leaving the view or entering its header clears it. The row is held
 * twice, in the model for painting and in the view as the previous row to repaint, so both are
 * written together.
 */
#include "kx_table_view.h"

#include "widgets/kx_table_model.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QWheelEvent>

KxTableView::KxTableView(QWidget *parent) : QTableView(parent)
{
    setMouseTracking(true);
    horizontalHeader()->setMouseTracking(true);
    // The header is a child widget, so moving onto it does not leave the view; the filter catches
    // its Enter event instead.
    horizontalHeader()->installEventFilter(this);
}

void KxTableView::repaintRow(int row)
{
    if (row < 0 || !model())
        return;
    for (int c = model()->columnCount() - 1; c >= 0; --c)
        update(model()->index(row, c));
}

void KxTableView::setHoveredRow(int row)
{
    auto *m = qobject_cast<KxTableModel *>(model());
    if (row == hoveredRow || !m)
        return;
    m->hoveredRow = row;
    for (int c = m->columnCount() - 1; c >= 0; --c) {
        if (hoveredRow >= 0)
            update(m->index(hoveredRow, c));
        if (row >= 0)
            update(m->index(row, c));
    }
    hoveredRow = row;
}

void KxTableView::clearHover()
{
    auto *m = qobject_cast<KxTableModel *>(model());
    if (!m)
        return;
    m->hoveredRow = -1;
    repaintRow(hoveredRow);
    hoveredRow = -1;
}

void KxTableView::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->pos().y());
    if (row == -1)
        return;
    setHoveredRow(row);
    QTableView::mouseMoveEvent(event);
}

void KxTableView::wheelEvent(QWheelEvent *event)
{
    // Scroll first, so that rowAt sees the new offset and finds the row now under a resting
    // pointer.
    QAbstractScrollArea::wheelEvent(event);
    setHoveredRow(rowAt(event->position().toPoint().y()));
}

void KxTableView::leaveEvent(QEvent *event)
{
    clearHover();
    QTableView::leaveEvent(event);
}

bool KxTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader() && event->type() == QEvent::Enter)
        clearHover();
    return QTableView::eventFilter(watched, event);
}
