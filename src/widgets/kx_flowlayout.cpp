/*
 * Lays items out from left to right and starts a new row when the next one does not fit. One
 * routine, doLayout, both measures the height for a given width and places the items, so the two
 * results follow the same wrapping rules. The layout owns its items and deletes them at its end.
 */
#include "kx_flowlayout.h"

#include <QWidget>

KXFlowlayout::KXFlowlayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    // A negative margin leaves the default margins in place.
    if (margin >= 0)
        setContentsMargins(margin, margin, margin, margin);
}

KXFlowlayout::~KXFlowlayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void KXFlowlayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *KXFlowlayout::itemAt(int index) const
{
    return (index >= 0 && index < m_items.size()) ? m_items.at(index) : nullptr;
}

QLayoutItem *KXFlowlayout::takeAt(int index)
{
    return (index >= 0 && index < m_items.size()) ? m_items.takeAt(index) : nullptr;
}

int KXFlowlayout::horizontalSpacing() const
{
    return m_hSpacing >= 0 ? m_hSpacing : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int KXFlowlayout::verticalSpacing() const
{
    return m_vSpacing >= 0 ? m_vSpacing : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int KXFlowlayout::smartSpacing(QStyle::PixelMetric metric) const
{
    // The result -1 means that no spacing is known; doLayout then asks the style of each item's
    // widget.
    QObject *owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto *w = static_cast<QWidget *>(owner);
        return w->style()->pixelMetric(metric, nullptr, w);
    }
    return static_cast<QLayout *>(owner)->spacing();
}

int KXFlowlayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize KXFlowlayout::minimumSize() const
{
    // The widest and the tallest item set the minimum, since every item can have a row of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void KXFlowlayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int KXFlowlayout::doLayout(const QRect &rect, bool measureOnly) const
{
    const QMargins m = contentsMargins();
    const QRect e = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = e.x();
    int y = e.y();
    int rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        int sx = horizontalSpacing();
        int sy = verticalSpacing();
        QWidget *w = item->widget();
        if (sx == -1 && w)
            sx = w->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        if (sy == -1 && w)
            sy = w->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        // A spacer item without a widget and without a style spacing gets none.
        sx = qMax(0, sx);
        sy = qMax(0, sy);
        const QSize hint = item->sizeHint();
        // QRect::right() is inclusive, hence the -1: in a width of 100, an item 40 wide at x = 60
        // ends at 99 and fits, one 41 wide wraps. The rowHeight test keeps an item that is too
        // wide from wrapping when it comes first in its row.
        if (x + hint.width() - 1 > e.right() && rowHeight > 0) {
            x = e.x();
            y = y + rowHeight + sy;
            rowHeight = 0;
        }
        if (!measureOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = x + hint.width() + sx;
        rowHeight = qMax(rowHeight, hint.height());
    }
    // Subtracting rect.y() turns the bottom position into a height, whatever the rectangle's
    // origin.
    return y + rowHeight - rect.y() + m.bottom();
}
