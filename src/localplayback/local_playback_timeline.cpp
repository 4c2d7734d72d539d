#include "localplayback/local_playback_timeline.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kSecondsOfDay = 24 * 3600;

}  // namespace

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_TimeCtrl"));
    setFixedHeight(kScaleHeight + kRows * kRowHeight + 4);
    setMinimumWidth(kLabelWidth + 240);
}

void Widget_LocalPlayback_TimeCtrl::setDay(const QDate &day)
{
    m_day = day;
    update();
}

void Widget_LocalPlayback_TimeCtrl::setRow(int windowIndex, const QString &label, const QList<Span> &spans)
{
    auto it = std::find_if(m_rows.begin(), m_rows.end(),
                           [windowIndex](const Row &r) { return r.windowIndex == windowIndex; });
    if (label.isEmpty()) {
        if (it != m_rows.end())
            m_rows.erase(it);
        update();
        return;
    }
    if (it == m_rows.end()) {
        Row row;
        row.windowIndex = windowIndex;
        it = m_rows.insert(std::upper_bound(m_rows.begin(), m_rows.end(), windowIndex,
                                            [](int index, const Row &r) { return index < r.windowIndex; }),
                           row);
    }
    it->label = label;
    it->spans = spans;
    it->played = QDateTime();
    update();
}

void Widget_LocalPlayback_TimeCtrl::clearRows()
{
    m_rows.clear();
    update();
}

void Widget_LocalPlayback_TimeCtrl::setPlayedTime(int windowIndex, const QDateTime &time)
{
    for (Row &row : m_rows) {
        if (row.windowIndex == windowIndex && row.played != time) {
            row.played = time;
            update();
        }
    }
}

void Widget_LocalPlayback_TimeCtrl::setCurrentPane(int windowIndex)
{
    m_current = windowIndex;
    update();
}

QList<Widget_LocalPlayback_TimeCtrl::Span> Widget_LocalPlayback_TimeCtrl::spans(int windowIndex) const
{
    for (const Row &row : m_rows) {
        if (row.windowIndex == windowIndex)
            return row.spans;
    }
    return {};
}

int Widget_LocalPlayback_TimeCtrl::xOfTime(const QTime &time) const
{
    const int width = qMax(1, this->width() - kLabelWidth - 8);
    return kLabelWidth + int(qint64(time.msecsSinceStartOfDay()) * width / (qint64(kSecondsOfDay) * 1000));
}

QTime Widget_LocalPlayback_TimeCtrl::timeAtX(int x) const
{
    const int width = qMax(1, this->width() - kLabelWidth - 8);
    if (x < kLabelWidth || x > kLabelWidth + width)
        return QTime();
    const qint64 ms = qint64(x - kLabelWidth) * kSecondsOfDay * 1000 / width;
    return QTime::fromMSecsSinceStartOfDay(int(qMin<qint64>(ms, kSecondsOfDay * 1000LL - 1)));
}

QVector<const Widget_LocalPlayback_TimeCtrl::Row *> Widget_LocalPlayback_TimeCtrl::shownRows() const
{
    QVector<const Row *> rows;
    for (const Row &row : m_rows) {
        if (rows.size() < kRows)
            rows << &row;
    }
    // The current pane's row is always shown, in the last place when it would not be.
    for (const Row &row : m_rows) {
        if (row.windowIndex == m_current && !rows.contains(&row) && !rows.isEmpty())
            rows.last() = &row;
    }
    return rows;
}

int Widget_LocalPlayback_TimeCtrl::rowCentre(int windowIndex) const
{
    const QVector<const Row *> rows = shownRows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i)->windowIndex == windowIndex)
            return kScaleHeight + i * kRowHeight + kRowHeight / 2;
    }
    return -1;
}

void Widget_LocalPlayback_TimeCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(43, 47, 54));
    p.setPen(QColor(200, 200, 200));
    // The scale: a mark every hour, the hour written every second one.
    for (int hour = 0; hour <= 24; ++hour) {
        const int x = hour == 24 ? width() - 8 : xOfTime(QTime(hour, 0));
        p.drawLine(x, kScaleHeight - (hour % 2 ? 4 : 8), x, kScaleHeight);
        if (hour % 2 == 0 && hour < 24)
            p.drawText(QRect(x - 20, 0, 40, kScaleHeight - 8), Qt::AlignCenter, QString::number(hour));
    }
    if (m_day.isValid())
        p.drawText(QRect(4, 0, kLabelWidth - 8, kScaleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   m_day.toString(QStringLiteral("yyyy-MM-dd")));
    const QVector<const Row *> rows = shownRows();
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = *rows.at(i);
        const int y = kScaleHeight + i * kRowHeight;
        const QRect label(4, y, kLabelWidth - 8, kRowHeight);
        p.setPen(row.windowIndex == m_current ? QColor(80, 200, 120) : QColor(220, 220, 220));
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(row.label, Qt::ElideRight, label.width()));
        p.fillRect(QRect(kLabelWidth, y + 3, width() - kLabelWidth - 8, kRowHeight - 6), QColor(70, 74, 82));
        for (const Span &span : row.spans) {
            // A file that began the day before or ends the day after is drawn to the day's edge.
            const QTime from = span.first.date() < m_day ? QTime(0, 0) : span.first.time();
            const QTime to = span.second.date() > m_day ? QTime(23, 59, 59, 999) : span.second.time();
            const int x1 = xOfTime(from);
            const int x2 = qMax(x1 + 2, xOfTime(to));
            p.fillRect(QRect(x1, y + 4, x2 - x1, kRowHeight - 8), QColor(46, 160, 67));
        }
        if (row.played.isValid() && row.played.date() == m_day) {
            const int x = xOfTime(row.played.time());
            p.setPen(QPen(QColor(230, 60, 60), 2));
            p.drawLine(x, y + 1, x, y + kRowHeight - 1);
        }
    }
}

void Widget_LocalPlayback_TimeCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_day.isValid())
        return;
    const int index = (event->pos().y() - kScaleHeight) / kRowHeight;
    const QVector<const Row *> rows = shownRows();
    const QTime time = timeAtX(event->pos().x());
    if (event->pos().y() < kScaleHeight || index >= rows.size() || !time.isValid())
        return;
    const Row &row = *rows.at(index);
    const QDateTime at(m_day, time);
    // Only a recorded moment is played: a click after the last file's end asks for nothing.
    for (const Span &span : row.spans) {
        if (at >= span.first && at <= span.second) {
            emit seekRequest(row.windowIndex, at);
            return;
        }
    }
}
