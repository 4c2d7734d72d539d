// The layout editor's canvas: selecting a block of cells with the mouse, merging it into one pane
// and dissolving merged blocks again.
#include "liveview/panes/custom_screen.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// Making the two corners equal is what turns hasSelection() off; the cell indexes go back to -1
// with them. It asks for no repaint, so the callers follow it with update().
void kxCustomScreen::clearSelection()
{
    pressPoint = movePoint;
    selectionTopLeft = selectionBottomRight;
    m_selFirst = -1;
    m_selLast = -1;
}

void kxCustomScreen::cellAt(const QPoint &point, int *row, int *column) const
{
    // The 4 and the 2 take off a frame two pixels wide. With a picture 604 wide and 3 columns a
    // cell is 200 wide: x = 450 gives 448 / 200, column 2, while x = 603 would give 3 and is
    // clamped to 2.
    const float cw = float(m_picture.width() - 4) / float(m_cols);
    const float rh = float(m_picture.height() - 4) / float(m_rows);
    const int c = cw > 0 ? int(float(point.x() - 2) / cw) : 0;
    const int r = rh > 0 ? int(float(point.y() - 2) / rh) : 0;
    *column = std::clamp(point.x() < 2 ? 0 : c, 0, m_cols - 1);
    *row = std::clamp(point.y() < 2 ? 0 : r, 0, m_rows - 1);
}

bool kxCustomScreen::selectedCells(int *first, int *last) const
{
    // The corners are public and can be set without the indexes, so both are checked. On false the
    // outputs stay untouched.
    if (!hasSelection() || m_selFirst < 0 || m_selLast < 0)
        return false;
    *first = m_selFirst;
    *last = m_selLast;
    return true;
}

void kxCustomScreen::selectCells(int row0, int col0, int row1, int col1)
{
    // Sorting each axis on its own lets a drag run in any direction. With 4 columns, a drag from
    // (1, 3) to (2, 1) becomes rows 1 to 2 and columns 1 to 3, so first is 5 and last is 11.
    const int top = std::clamp(std::min(row0, row1), 0, m_rows - 1);
    const int bottom = std::clamp(std::max(row0, row1), 0, m_rows - 1);
    const int left = std::clamp(std::min(col0, col1), 0, m_cols - 1);
    const int right = std::clamp(std::max(col0, col1), 0, m_cols - 1);
    m_selFirst = top * m_cols + left;
    m_selLast = bottom * m_cols + right;
    const QRect a = cellRect(top, left);
    const QRect b = cellRect(bottom, right);
    selectionTopLeft = a.topLeft();
    selectionBottomRight = b.bottomRight();
    pressPoint = selectionTopLeft;
    movePoint = selectionBottomRight;
    update();
}

void kxCustomScreen::unmergeBlocksIn(int first, int last)
{
    const int top = first / m_cols;
    const int left = first % m_cols;
    const int bottom = last / m_cols;
    const int right = last % m_cols;
    // Runs backwards so that removeAt shifts only entries already visited.
    for (int k = m_merges.size() - 1; k >= 0; --k) {
        const CustomScreenMerge &m = m_merges.at(k);
        // Rows and columns are compared, not raw indexes: with 4 columns the block 5 to 10 leaves
        // out cell 7, which lies in column 3.
        const bool touches = std::any_of(m.coveredCells.cbegin(), m.coveredCells.cend(), [&](int i) {
            const int r = i / m_cols;
            const int c = i % m_cols;
            return r >= top && r <= bottom && c >= left && c <= right;
        });
        if (!touches)
            continue;
        for (int i : m.coveredCells) {
            if (i < 0 || i >= m_cells.size())
                continue;
            CustomScreenCell &cell = m_cells[i];
            cell.value = 1;
            cell.rowSpan = 1;
            cell.columnSpan = 1;
            cell.right_line = 0;
            cell.buttom_line = 0;
        }
        m_merges.removeAt(k);
    }
}

void kxCustomScreen::mergeSelection()
{
    int first = 0;
    int last = 0;
    if (!selectedCells(&first, &last))
        return;
    // A block that is only partly selected is dissolved whole, so no cell ends up in two entries
    // of m_merges.
    unmergeBlocksIn(first, last);
    if (first == last) {
        // One cell is a pane of its own already.
        repaintGrid(-1);
        clearSelection();
        update();
        return;
    }
    const int top = first / m_cols;
    const int left = first % m_cols;
    const int bottom = last / m_cols;
    const int right = last % m_cols;
    CustomScreenMerge merge;
    // The corners must be read before clearSelection overwrites selectionTopLeft.
    merge.rect = QRect(selectionTopLeft, selectionBottomRight);
    merge.SelRect_left_top = first;
    merge.SelRect_right_bottom = last;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            const int i = r * m_cols + c;
            // With 4 columns, first 5 and last 10, cell 5 gets value 1 and spans of 2 x 2, while
            // 6, 9 and 10 get value 0 and spans of 1. The line flags are 1 only on edges inside
            // the block.
            CustomScreenCell &cell = m_cells[i];
            cell.value = i == first ? 1 : 0;
            cell.rowSpan = i == first ? bottom - top + 1 : 1;
            cell.columnSpan = i == first ? right - left + 1 : 1;
            cell.right_line = c < right ? 1 : 0;
            cell.buttom_line = r < bottom ? 1 : 0;
            merge.coveredCells << i;
        }
    }
    m_merges << merge;
    repaintGrid(-1);
    clearSelection();
    update();
}

void kxCustomScreen::unmergeSelection()
{
    int first = 0;
    int last = 0;
    if (!selectedCells(&first, &last))
        return;
    unmergeBlocksIn(first, last);
    repaintGrid(-1);
    clearSelection();
    update();
}

void kxCustomScreen::resetGrid(int base)
{
    // Base 0 gives 3 x 3, and base 5 or more gives 8 x 8.
    m_rows = std::clamp(base + 3, int(kMinCells), int(kMaxCells));
    m_cols = m_rows;
    // The stored indexes were counted with the old m_cols and could name other cells in the new
    // grid.
    clearSelection();
    rebuildGrid();
    m_merges.clear();
    update();
}

void kxCustomScreen::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressPoint = event->pos();
    movePoint = pressPoint;
    pressed = true;
    qDebug() << "mouse press:" << pressPoint;
    update();
}

void kxCustomScreen::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    movePoint = event->pos();
    update();
}

void kxCustomScreen::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    // Cleared before selectCells asks for a repaint, so the drag band is gone when the new
    // selection frame is drawn.
    pressed = false;
    movePoint = event->pos();
    int r0 = 0;
    int c0 = 0;
    int r1 = 0;
    int c1 = 0;
    cellAt(pressPoint, &r0, &c0);
    cellAt(movePoint, &r1, &c1);
    selectCells(r0, c0, r1, c1);
    qDebug() << "end press:" << movePoint;
}

void kxCustomScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    if (hasSelection()) {
        painter.setPen(QPen(QColor(255, 0, 0), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(selectionTopLeft, selectionBottomRight));
    }
    // A drag up or to the left gives a rectangle of negative size, which normalized() turns round
    // before it is filled.
    if (pressed)
        painter.fillRect(QRect(pressPoint, movePoint).normalized(), QColor(255, 0, 0, 100));
}
