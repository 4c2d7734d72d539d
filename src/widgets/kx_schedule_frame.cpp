/*
 * Shows and edits a weekly schedule, with the board keeping its coloured cells and grid lines in a
 * cached pixmap. New data, another record type or a resize rebuilds that pixmap; painting copies
 * it and adds the drag rectangle. A mouse release toggles the covered cells, rebuilds the pixmap
 * and emits ChangeSchedule, which the frame forwards as ChangeScheduleReq. Both signals carry a
 * pointer to the board's own bytes, not a copy.
 */
#include "kx_schedule_frame.h"

#include "app/language_text_table.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

kxScheduleBoard::kxScheduleBoard(QWidget *parent) : QFrame(parent) {}

// Copies exactly kBytes (7 * 48 = 336) bytes, so the buffer must hold at least that many and may
// be released afterwards. Null keeps the current schedule.
void kxScheduleBoard::setSchedule(const quint8 *bytes)
{
    if (!bytes)
        return;
    std::memcpy(m_schedule.data(), bytes, kBytes);
    rebuildGrid();
}

void kxScheduleBoard::setRecordType(int type)
{
    m_recordType = type;
    rebuildGrid();
}

void kxScheduleBoard::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_width = width();
    m_height = height();
    m_cellWidth = float(m_width - 1) / kHalfHours;
    m_cellHeight = float(m_height - 1) / kDays;
    m_cellFillHeight = float(m_height) / kDays;
    rebuildGrid();
}

void kxScheduleBoard::rebuildGrid()
{
    // Until the first resize event both sizes are 0; data set before then is kept and drawn by the
    // rebuild in resizeEvent().
    if (m_width <= 0 || m_height <= 0)
        return;
    m_grid = QPixmap(m_width, m_height);
    m_grid.fill(Qt::transparent);
    QPainter painter(&m_grid);
    painter.setPen(Qt::NoPen);
    if (m_recordType == 0)
        painter.setBrush(m_type0Colour);
    else if (m_recordType == 1)
        painter.setBrush(m_type1Colour);
    else
        painter.setBrush(Qt::NoBrush);
    // The range keeps the shifted bit within one byte. Types 2 to 7 have neither pen nor brush, so
    // their cells stay unfilled and only the lines show.
    if (m_recordType >= 0 && m_recordType < 8) {
        const quint8 bit = quint8(1u << m_recordType);
        for (int j = 0; j < kDays; ++j) {
            for (int k = 0; k < kHalfHours; ++k) {
                if (m_schedule[j * kHalfHours + k] & bit)
                    painter.drawRect(
                        QRectF(k * m_cellWidth, j * m_cellHeight, m_cellWidth + 0.5, m_cellFillHeight + 0.5));
            }
        }
    }
    painter.setPen(m_minorLine);
    for (int k = 1; k < kHalfHours; ++k) {
        // Every fourth line is left to the major pass below; the line colours are translucent, so
        // drawing both would darken it.
        if (k % 4 != 0) {
            const int x = int(k * m_cellWidth);
            painter.drawLine(x, 0, x, m_height);
        }
    }
    painter.setPen(m_majorLine);
    for (int m = 0; m <= 12; ++m) {
        const int x = int(4 * m * m_cellWidth);
        painter.drawLine(x, 0, x, m_height);
    }
    for (int j = 0; j <= kDays; ++j) {
        const int y = int(j * m_cellHeight);
        painter.drawLine(0, y, m_width, y);
    }
    painter.end();
    update();
}

// Corners may come in any order. With cells 10 wide and 20 high, a drag from (35, 45) to (12, 10)
// covers rows 0 to 2 and columns 1 to 3. Each cell flips by itself, so a mixed selection is
// inverted rather than made uniform, and repeating the drag restores it. The pixmap is not redrawn
// here; mouseReleaseEvent() does that.
void kxScheduleBoard::applyDrag(const QPoint &from, const QPoint &to)
{
    if (from.isNull() && to.isNull())
        return;
    if (m_cellWidth <= 0 || m_cellHeight <= 0)
        return;
    const float x1 = from.x(), y1 = from.y(), x2 = to.x(), y2 = to.y();
    // A drag can end outside the widget, so the ranges are clamped to the grid; otherwise the
    // loops would index beyond m_schedule.
    const int firstRow = qMax(0, int(std::min(y1, y2) / m_cellHeight));
    const int endRow = qMin(kDays, int(std::max(y1, y2) / m_cellHeight + 1));
    const int firstColumn = qMax(0, int(std::min(x1, x2) / m_cellWidth));
    const int endColumn = qMin(kHalfHours, int(std::max(x1, x2) / m_cellWidth + 1));
    if (firstRow >= endRow || m_recordType < 0 || m_recordType > 7)
        return;
    const quint8 bit = quint8(1u << m_recordType);
    for (int r = firstRow; r < endRow; ++r) {
        for (int c = firstColumn; c < endColumn; ++c)
            m_schedule[r * kHalfHours + c] ^= bit;
    }
}

void kxScheduleBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressPoint = event->pos();
    m_currentPoint = event->pos();
    event->accept();
}

void kxScheduleBoard::mouseMoveEvent(QMouseEvent *event)
{
    m_currentPoint = event->pos();
    update();
    event->accept();
}

void kxScheduleBoard::mouseReleaseEvent(QMouseEvent *event)
{
    applyDrag(m_pressPoint, m_currentPoint);
    rebuildGrid();
    emit ChangeSchedule(m_schedule.data());
    // Two points at (0, 0) mean "no drag" to applyDrag() and paintEvent(); without this reset the
    // last rectangle would stay on the screen.
    m_pressPoint = QPoint(0, 0);
    m_currentPoint = QPoint(0, 0);
    event->accept();
}

void kxScheduleBoard::paintEvent(QPaintEvent *event)
{
    if (m_grid.isNull())
        return;
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_grid);
    if (!m_pressPoint.isNull() || !m_currentPoint.isNull()) {
        QPen pen(QColor(0, 85, 225), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(QColor(0, 85, 255, 85));
        const int left = qMin(m_pressPoint.x(), m_currentPoint.x());
        const int top = qMin(m_pressPoint.y(), m_currentPoint.y());
        painter.drawRect(left, top, qAbs(m_pressPoint.x() - m_currentPoint.x()),
                         qAbs(m_pressPoint.y() - m_currentPoint.y()));
    }
}

kxScheduleFrame::kxScheduleFrame(QWidget *parent) : QFrame(parent), m_board(new kxScheduleBoard(this))
{
    for (int day = 0; day < 7; ++day)
        m_dayNames << textById(Text::nth(Text::Sun_1325, day));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kRulerHeight, kRulerHeight, 0, 0);
    column->addWidget(m_board);
    // Needs both the day names and the layout, since it measures the former and sets the margins
    // of the latter.
    updateLabelColumn();
    connect(m_board, &kxScheduleBoard::ChangeSchedule, this, &kxScheduleFrame::ChangeScheduleReq);
}

// The day names' column is as wide as the widest name of the language (and the ruler's height at
// least), so no name runs under the grid.
void kxScheduleFrame::updateLabelColumn()
{
    int widest = 0;
    for (const QString &name : qAsConst(m_dayNames))
        widest = qMax(widest, fontMetrics().horizontalAdvance(name));
    m_labelWidth = qMax(kRulerHeight, widest + 2 * kLabelPadding);
    layout()->setContentsMargins(m_labelWidth, kRulerHeight, 0, 0);
}

QRect kxScheduleFrame::dayLabelRect(int day) const
{
    // Both edges are truncated from the same formula, so neighbouring labels meet without gaps: at
    // a row height of 20.5, day 0 spans 30 to 50 and day 1 starts at 50.
    const int top = int(day * m_rowHeight + kRulerHeight);
    return QRect(0, top, m_labelWidth, int((day + 1) * m_rowHeight + kRulerHeight) - top);
}

void kxScheduleFrame::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateLabelColumn();
}

void kxScheduleFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Same pitch as the board's own cells, so ticks meet grid lines: a width of 531 with a label
    // column of 50 gives 480 / 48 = 10, as does the board's 481.
    m_columnWidth = float(width() - m_labelWidth - 1) / kxScheduleBoard::kHalfHours;
    m_rowHeight = float(height() - kRulerHeight - 1) / kxScheduleBoard::kDays;
}

void kxScheduleFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(m_rulerColour);
    for (int i = 0; i <= 48; ++i) {
        const int x = int(i * m_columnWidth + m_labelWidth);
        if (i % 4 != 0) {
            painter.drawLine(x, 25, x, kRulerHeight);
        } else {
            painter.drawLine(x, 20, x, kRulerHeight);
            // Tick 20 is labelled 20 / 4 * 2 = 10 o'clock; the closing tick 48 gets no number.
            if (i < 48)
                painter.drawText(x - 4, 15, QString::number(i / 4 * 2));
        }
    }
    for (int r = 0; r < 7; ++r) {
        const QRect label = dayLabelRect(r);
        painter.drawText(label.adjusted(kLabelPadding, 0, 0, -3), Qt::AlignLeft | Qt::AlignBottom,
                         m_dayNames.value(r));
        // QRect::bottom() is top + height - 1, so adding 1 reaches the row's grid line.
        painter.drawLine(0, label.bottom() + 1, m_labelWidth, label.bottom() + 1);
    }
}
