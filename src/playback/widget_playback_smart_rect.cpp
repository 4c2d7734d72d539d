/*
 * Turns mouse drags into a set of marked grid cells and paints them. The mouse events hand
 * left-button points to mousePressAt(), mouseMoveAt() and mouseReleaseAt(); a release ORs the
 * covered cells into m_masks, one word per row with bit c for column c, so successive drags add up
 * until clearRect(). paintEvent() draws from the same masks and from the cell sizes that
 * setAreaSize() works out, so the size must be set before a drag can select.
 */
#include "playback/widget_playback_smart_rect.h"

#include <QMouseEvent>
#include <QPainter>

widget_playback_SmartRect::widget_playback_SmartRect(QWidget *parent)
    : QFrame(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("widget_playback_SmartRect"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.7);
    setAreaSize(QSize(400, 300));
}

void widget_playback_SmartRect::setAreaSize(const QSize &size)
{
    // Also ends the reach of an old drag, whose points belong to the former size. For 400 x 300
    // the cells are 399 / 22 = 18 by 300 / 15 = 20 pixels, the extra width is 400 - 396 - 2 = 2
    // and the extra height -2, which pulls the last row's outline inside the area.
    m_press = QPoint(0, 0);
    m_current = QPoint(0, 0);
    m_area = size;
    m_cellWidth = (size.width() - 1) / kColumns;
    m_cellHeight = size.height() / kRows;
    m_extraWidth = size.width() - kColumns * m_cellWidth - 2;
    m_extraHeight = size.height() - kRows * m_cellHeight - 2;
}

void widget_playback_SmartRect::clearRect()
{
    m_masks.fill(0);
    update();
}

void widget_playback_SmartRect::fullRect()
{
    m_masks.fill(0xFFFFFFFFU);
    update();
}

void widget_playback_SmartRect::mousePressAt(const QPoint &point)
{
    m_pressed = true;
    m_press = point;
}

void widget_playback_SmartRect::mouseMoveAt(const QPoint &point)
{
    // A hand tremor of one pixel must not turn a click into a drag, since only a release without a
    // drag emits systree().
    if (qAbs(m_press.x() - point.x()) < 2 && qAbs(m_press.y() - point.y()) < 2)
        return;
    if (m_pressed) {
        m_current = QPoint(qBound(0, point.x(), m_area.width()), qBound(0, point.y(), m_area.height()));
        m_dragged = true;
    }
    update();
}

// An area too small for one pixel per cell selects nothing.
void widget_playback_SmartRect::mouseReleaseAt()
{
    if (!m_dragged) {
        m_pressed = false;
        emit systree();
        return;
    }
    const bool unset = m_press == QPoint(0, 0) && m_current == QPoint(0, 0);
    if (!unset && m_cellWidth > 0 && m_cellHeight > 0) {
        const int x0 = m_press.x(), y0 = m_press.y(), x1 = m_current.x(), y1 = m_current.y();
        // With 18 x 20 cells a drag from (20, 25) to (60, 45) covers columns 1 to 3 and rows 1 and
        // 2, setting 0xE in both row masks. The end values are exclusive, and their cap catches a
        // point on the far edge.
        const int firstColumn = qMax(0, qMin(x0, x1) / m_cellWidth);
        const int firstRow = qMax(0, qMin(y0, y1) / m_cellHeight);
        const int endColumn = qMin(qMax(x0, x1) / m_cellWidth + 1, kColumns);
        const int endRow = qMin(qMax(y0, y1) / m_cellHeight + 1, kRows);
        for (int r = firstRow; r < endRow; ++r) {
            for (int c = firstColumn; c < endColumn; ++c)
                m_masks[size_t(r)] |= 1U << c;
        }
    }
    m_press = QPoint(0, 0);
    m_current = QPoint(0, 0);
    m_pressed = false;
    m_dragged = false;
    update();
}

void widget_playback_SmartRect::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mousePressAt(event->pos());
}

void widget_playback_SmartRect::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseMoveAt(event->pos());
}

void widget_playback_SmartRect::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseReleaseAt();
}

void widget_playback_SmartRect::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (!(m_masks[size_t(r)] >> c & 1U))
                continue;
            const int w = m_cellWidth + (c == kColumns - 1 ? m_extraWidth : 0);
            const int h = m_cellHeight + (r == kRows - 1 ? m_extraHeight : 0);
            p.drawRect(c * m_cellWidth, r * m_cellHeight, w, h);
        }
    }
    if (m_dragged && m_press != QPoint(0, 0) && m_current != QPoint(0, 0)) {
        p.setBrush(QColor(255, 0, 0));
        p.drawRect(qMin(m_press.x(), m_current.x()), qMin(m_press.y(), m_current.y()),
                   qAbs(m_current.x() - m_press.x()), qAbs(m_current.y() - m_press.y()));
    }
    QFrame::paintEvent(event);
}
