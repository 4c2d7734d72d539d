#include "playback/timeline/widget_playback_time_ctrl.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "playback/playback_support.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kDaySeconds = 24 * 3600;

int secondsOf(const QTime &t)
{
    return t.isValid() ? t.hour() * 3600 + t.minute() * 60 + t.second() : 0;
}

// Bars of higher priority keep their pixels against a lower one that overlaps them.
int priorityOf(quint32 type)
{
    switch (type) {
        case 2:
            return 8;
        case 4:
            return 7;
        case 8:
            return 6;
        case 16:
            return 4;
        case 32:
            return 3;
        case 64:
            return 2;
        case 256:
            return 5;
        default:
            return 1;
    }
}

}  // namespace

Widget_Playback_TimeCtrl::Widget_Playback_TimeCtrl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Playback_TimeCtrl"));
    m_rows.resize(qMax(1, maxPlaybackChannels()));
    setMouseTracking(true);
    setMinimumHeight(55);
    setRowMode(4);
}

Widget_Playback_TimeCtrl::~Widget_Playback_TimeCtrl() = default;

void Widget_Playback_TimeCtrl::addRecord(int row, const PlaybackRecordItem &item, quint32 recordType)
{
    if (!validRow(row))
        return;
    m_rows[row].records.append(item);
    m_rows[row].recordType = recordType;
    update();
}

void Widget_Playback_TimeCtrl::clearRow(int row)
{
    if (!validRow(row))
        return;
    m_rows[row].records.clear();
    update();
}

PlaybackRecordList *Widget_Playback_TimeCtrl::rowRecords(int row)
{
    return validRow(row) ? &m_rows[row].records : nullptr;
}

int Widget_Playback_TimeCtrl::recordCount(int row) const
{
    return validRow(row) ? m_rows.at(row).records.size() : 0;
}

quint32 Widget_Playback_TimeCtrl::rowRecordType(int row) const
{
    return validRow(row) ? m_rows.at(row).recordType : 0;
}

bool Widget_Playback_TimeCtrl::hasRecordAt(int row, const QTime &time) const
{
    return validRow(row) && pbpage::recordsReach(m_rows.at(row).records, time);
}

void Widget_Playback_TimeCtrl::setPlaying(int row, bool shown, bool all)
{
    if (all)
        m_syncMode = shown;
    else if (validRow(row))
        m_rows[row].pointerShown = shown;
    update();
}

void Widget_Playback_TimeCtrl::setPointerTime(int row, int hour, int minute, int second, bool all)
{
    const QTime t(hour, minute, second);
    if (all) {
        m_syncPointerTime = t.isValid() ? t : QTime(0, 0);
        update();
        return;
    }
    if (!validRow(row))
        return;
    Row &r = m_rows[row];
    if (m_stopAtRecordEnd && !r.records.isEmpty() && t.isValid()) {
        const QTime end = packedTimeOfDay(r.records.last().end);
        if (end.hour() == hour && end.minute() == minute && second >= end.second()) {
            emit RecfileOutOfBounds(row);
            return;
        }
    }
    r.pointerTime = t.isValid() ? t : QTime(0, 0);
    update();
}

QTime Widget_Playback_TimeCtrl::pointerTime(int row) const
{
    if (row == -1)
        row = m_currentRow;
    return validRow(row) ? m_rows.at(row).pointerTime : QTime(0, 0);
}

void Widget_Playback_TimeCtrl::setRowMode(int mode)
{
    m_rowMode = mode;
    if (mode == 4) {
        if (m_currentRow > 3)
            m_currentRow = 0;
        setFixedHeight(kScaleHeight + 4 * kRowPitch + 5);
    } else {
        setFixedHeight(kScaleHeight + kRowPitch);
    }
    update();
}

Widget_Playback_TimeCtrl::Row *Widget_Playback_TimeCtrl::rowAt(int row)
{
    return validRow(row) ? &m_rows[row] : nullptr;
}

void Widget_Playback_TimeCtrl::setClipMode(bool on)
{
    m_clipMode = on;
    update();
}

void Widget_Playback_TimeCtrl::startClipMarks()
{
    const QTime from = m_syncMode ? m_syncPointerTime : pointerTime(-1);
    const int end = qMin(secondsOf(from) + 30 * 60, kDaySeconds - 1);
    setClipMarks(from, QTime(0, 0).addSecs(end));
}

void Widget_Playback_TimeCtrl::resetClipMarks()
{
    m_clipMode = false;
    m_clipBegin = QTime();
    m_clipEnd = QTime();
    update();
}

void Widget_Playback_TimeCtrl::setClipMarks(const QTime &begin, const QTime &end)
{
    m_clipBegin = qMin(begin, end);
    m_clipEnd = qMax(begin, end);
    update();
}

quint8 Widget_Playback_TimeCtrl::clipRowMask() const
{
    quint8 mask = 0;
    for (int j = 0; j < drawnRows() && j < 8; ++j) {
        if (recordCount(dataRowAt(j)) > 0)
            mask |= quint8(1U << j);
    }
    return mask;
}

int Widget_Playback_TimeCtrl::dataRowAt(int position) const
{
    return m_rowMode == 4 ? position : m_currentRow;
}

int Widget_Playback_TimeCtrl::xOfTime(const QTime &time) const
{
    const double track = double(kDivisions * m_divisionWidth);
    return kLabelWidth + int(double(secondsOf(time)) / kDaySeconds * track + 0.5);
}

QTime Widget_Playback_TimeCtrl::timeAtX(int x) const
{
    const int track = kDivisions * m_divisionWidth;
    if (x < kLabelWidth || x >= kLabelWidth + track || track <= 0)
        return QTime();
    const qint64 seconds = qint64(x - kLabelWidth) * kDaySeconds / track;
    return QTime(0, 0).addSecs(int(seconds % kDaySeconds));
}

int Widget_Playback_TimeCtrl::rowAtPoint(const QPoint &point) const
{
    for (int j = 0; j < drawnRows(); ++j) {
        const QRect r(kLabelWidth, kScaleHeight + j * kRowPitch, kDivisions * m_divisionWidth, kRowPitch);
        if (r.contains(point, true))
            return dataRowAt(j);
    }
    return -1;
}

void Widget_Playback_TimeCtrl::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int row = rowAtPoint(event->pos());
    const QTime t = timeAtX(event->pos().x());
    if (row < 0 || !t.isValid())
        return;
    emit SendChangePos(t, row);
}

void Widget_Playback_TimeCtrl::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const QTime t = timeAtX(event->pos().x());
    m_hoverText =
        t.isValid() && event->pos().y() >= kScaleHeight ? t.toString(QStringLiteral("hh:mm:ss")) : QString();
    m_hoverX = event->pos().x();
    update();
}

void Widget_Playback_TimeCtrl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hoverText.clear();
    update();
}

void Widget_Playback_TimeCtrl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_divisionWidth = qMax(1, (width() - 200) / kDivisions);
    emit ResetVideoClipRequest();
}

void Widget_Playback_TimeCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor back(245, 247, 248);
    p.fillRect(rect(), back);
    p.fillRect(QRect(0, 0, width(), kScaleHeight), back);
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    p.setPen(QColor(120, 134, 142));
    for (int i = 0; i <= kDivisions; ++i) {
        const int x = kLabelWidth + i * m_divisionWidth;
        p.drawText(QRect(x - 15, 12, 31, 10), Qt::AlignCenter,
                   QStringLiteral("%1:00").arg((i * 2) % 24, 2, 10, QLatin1Char('0')));
        p.drawLine(x, kScaleHeight - 6, x, kScaleHeight - 2);
    }
    QFont label(QStringLiteral("Arial"));
    label.setPointSize(10);
    for (int j = 0; j < drawnRows(); ++j) {
        const int row = dataRowAt(j);
        const int y = kScaleHeight + j * kRowPitch;
        p.setFont(label);
        p.setPen(m_rowMode != 4 || row == m_currentRow ? QColor(255, 0, 0) : QColor(0, 43, 54));
        p.drawText(QRect(0, y, kLabelWidth, kRowHeight), Qt::AlignCenter,
                   QStringLiteral("%1 %2").arg(textById(Text::Window)).arg(row + 1, 2, 10, QLatin1Char('0')));
        p.fillRect(QRect(kLabelWidth, y, kDivisions * m_divisionWidth, kRowHeight), QColor(199, 214, 222));
        if (validRow(row))
            paintBars(p, j, m_rows.at(row));
    }
    if (!m_hoverText.isEmpty()) {
        p.setFont(label);
        p.setPen(QColor(31, 78, 106));
        p.drawText(QRect(m_hoverX - 30, 0, 60, 12), Qt::AlignCenter, m_hoverText);
    }
    const int trackEnd = kLabelWidth + kDivisions * m_divisionWidth;
    if (m_clipMode && m_clipBegin.isValid() && m_clipEnd.isValid()) {
        const int x0 = xOfTime(m_clipBegin);
        const int x1 = xOfTime(m_clipEnd);
        p.fillRect(QRect(x0, kScaleHeight, qMax(1, x1 - x0), height() - kScaleHeight),
                   QColor(255, 153, 0, 60));
        p.setPen(QPen(QColor(255, 153, 0), 2));
        p.drawLine(x0, kScaleHeight, x0, height() - 2);
        p.drawLine(x1, kScaleHeight, x1, height() - 2);
    }
    if (m_syncMode) {
        const int x = xOfTime(m_syncPointerTime);
        if (x >= kLabelWidth && x < trackEnd)
            paintPointer(p, x, kScaleHeight + 2, height() - kScaleHeight - 4);
        return;
    }
    for (int j = 0; j < drawnRows(); ++j) {
        const int row = dataRowAt(j);
        if (!validRow(row) || !m_rows.at(row).pointerShown)
            continue;
        const int x = xOfTime(m_rows.at(row).pointerTime);
        if (x >= kLabelWidth && x < trackEnd)
            paintPointer(p, x, kScaleHeight + 2 + kRowPitch * j, kRowHeight + 1);
    }
}

// Overlapping records: a later one starts at the earlier one's end; one that ends no later than the
// one before is not drawn; a higher priority keeps its pixels.
void Widget_Playback_TimeCtrl::paintBars(QPainter &p, int position, const Row &row) const
{
    int previousRight = 0;
    int previousPriority = 1;
    QDateTime previousEnd;
    const int top = kScaleHeight + kRowPitch * position;
    const int trackEnd = kLabelWidth + kDivisions * m_divisionWidth;
    for (const PlaybackRecordItem &r : row.records) {
        QDateTime begin = r.beginTime();
        const QDateTime end = r.endTime();
        if (!begin.isValid() || !end.isValid())
            continue;
        if (previousEnd.isValid()) {
            if (end <= previousEnd)
                continue;
            if (begin < previousEnd)
                begin = previousEnd;
        }
        const int priority = priorityOf(r.recordType);
        int left = xOfTime(begin.time());
        int right = qMin(xOfTime(end.time()), trackEnd);
        if (end.date() > begin.date())
            right = trackEnd;
        if (right == left)
            right = left + 1;
        left = qMax(left, kLabelWidth);
        if (left < previousRight && priority < previousPriority)
            left = previousRight;
        if (right > left) {
            p.fillRect(QRect(QPoint(left, top), QPoint(right, top + kRowHeight - 1)), r.colour);
            previousRight = right;
            previousPriority = priority;
        }
        previousEnd = end;
    }
}

void Widget_Playback_TimeCtrl::paintPointer(QPainter &p, int x, int y, int length) const
{
    const QColor c(0, 43, 54);
    p.setPen(QPen(c, 1));
    p.drawLine(x, y, x, y + length - 5);
    p.setBrush(c);
    p.drawPolygon(QPolygon({QPoint(x - 4, y - 2), QPoint(x + 4, y - 2), QPoint(x, y + 3)}));
    p.setBrush(Qt::NoBrush);
}
