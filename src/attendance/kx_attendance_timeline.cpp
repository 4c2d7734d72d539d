#include "attendance/kx_attendance_timeline.h"

#include "attendance/kx_attendance_table_delegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kDayMs = 24 * 3600 * 1000;

}  // namespace

KXAttendanceTimeLine::KXAttendanceTimeLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("KXAttendanceTimeLine"));
    setMinimumHeight(kRowHeight);
    setMouseTracking(true);
}

QSize KXAttendanceTimeLine::sizeHint() const
{
    return QSize(600, kRowHeight * std::max(1, int(m_dates.size())) + 4);
}

void KXAttendanceTimeLine::clear()
{
    m_personId = 0;
    m_dates.clear();
    m_records.clear();
    m_status.clear();
    m_selectedDate = QDate();
    setMinimumHeight(kRowHeight);
    update();
}

void KXAttendanceTimeLine::showPerson(const KXAttendanceObj *person, const QList<QDate> &dates, int onDutyMs,
                                      int offDutyMs)
{
    clear();
    m_dates = dates;
    m_onDutyMs = onDutyMs;
    m_offDutyMs = offDutyMs;
    if (person) {
        m_personId = person->m_id;
        m_status = person->m_dayStatus;
        for (const QDate &d : dates)
            for (const KXAttendanceObj::HumanType &h : person->dayRecords(d))
                m_records.insert(d, h);
    }
    setMinimumHeight(kRowHeight * std::max(1, int(m_dates.size())) + 4);
    updateGeometry();
    update();
}

void KXAttendanceTimeLine::setDutyTimes(int onDutyMs, int offDutyMs)
{
    m_onDutyMs = onDutyMs;
    m_offDutyMs = offDutyMs;
    update();
}

QList<KXAttendanceObj::HumanType> KXAttendanceTimeLine::records(const QDate &date) const
{
    return m_records.values(date);
}

int KXAttendanceTimeLine::xOf(int ms) const
{
    const int span = std::max(1, width() - kNameWidth - 8);
    return kNameWidth + int(qint64(span) * std::clamp(ms, 0, kDayMs) / kDayMs);
}

QRect KXAttendanceTimeLine::markRect(const QDate &date, const KXAttendanceObj::HumanType &record) const
{
    const int row = int(m_dates.indexOf(date));
    if (row < 0 || !record.startDateTime.isValid())
        return QRect();
    const int x1 = xOf(record.startTime.msecsSinceStartOfDay());
    const int endMs = record.endDateTime.date() > date ? kDayMs : record.endTime.msecsSinceStartOfDay();
    const int x2 = std::max(xOf(endMs), x1 + kMinMarkWidth);
    const int y = row * kRowHeight;
    return QRect(x1, y + 5, x2 - x1, kRowHeight - 10);
}

void KXAttendanceTimeLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(250, 250, 250));
    for (int row = 0; row < m_dates.size(); ++row) {
        const QDate date = m_dates.at(row);
        const int y = row * kRowHeight;
        if (date == m_selectedDate)
            p.fillRect(QRect(0, y, width(), kRowHeight), QColor(225, 236, 250));
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRect(2, y, kNameWidth - 4, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   date.toString(QStringLiteral("MM-dd ddd")));
        const QRect lane(xOf(0), y + 4, xOf(kDayMs) - xOf(0), kRowHeight - 8);
        p.fillRect(lane, QColor(232, 232, 232));
        if (m_onDutyMs >= 0 && m_offDutyMs > m_onDutyMs)
            p.fillRect(QRect(xOf(m_onDutyMs), lane.y(), xOf(m_offDutyMs) - xOf(m_onDutyMs), lane.height()),
                       QColor(200, 220, 200));
        const QColor colour = KXAttendanceTableDelegate::statusColor(m_status.value(date, 0));
        for (const KXAttendanceObj::HumanType &h : m_records.values(date))
            p.fillRect(markRect(date, h), colour.isValid() ? colour : QColor(60, 60, 60));
        p.setPen(QColor(210, 210, 210));
        p.drawLine(0, y + kRowHeight - 1, width(), y + kRowHeight - 1);
    }
}

void KXAttendanceTimeLine::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = event->pos().y() / kRowHeight;
    if (row < 0 || row >= m_dates.size())
        return;
    const QDate date = m_dates.at(row);
    m_selectedDate = date;
    update();
    for (const KXAttendanceObj::HumanType &h : m_records.values(date)) {
        if (markRect(date, h).adjusted(-2, -3, 2, 3).contains(event->pos())) {
            emit readyPlay(h);
            return;
        }
    }
}

KXAttendanceScroll::KXAttendanceScroll(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("m_pChart"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_timeLine = new KXAttendanceTimeLine;
    m_scrollArea->setWidget(m_timeLine);
    m_scale = new KXAttendanceHourScale(m_timeLine, this);
    layout->addWidget(m_scale);
    layout->addWidget(m_scrollArea);
}

KXAttendanceHourScale::KXAttendanceHourScale(KXAttendanceTimeLine *line, QWidget *parent)
    : QWidget(parent), m_line(line)
{
    setObjectName(QStringLiteral("m_pHourScale"));
    setFixedHeight(kHeight);
    // The time line's width decides where the hours lie.
    m_line->installEventFilter(this);
}

int KXAttendanceHourScale::xOfHour(int hour) const
{
    const QPoint at = m_line->mapToGlobal(QPoint(m_line->xOf(hour * 3600 * 1000), 0));
    return mapFromGlobal(at).x();
}

bool KXAttendanceHourScale::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_line && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        update();
    return QWidget::eventFilter(watched, event);
}

void KXAttendanceHourScale::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(250, 250, 250));
    p.setPen(QColor(90, 90, 90));
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
    p.setFont(small);
    for (int h = 0; h <= 24; h += 2) {
        const int x = xOfHour(h);
        p.drawLine(x, height() - 3, x, height());
        p.drawText(QRect(x - 15, 0, 30, height() - 3), Qt::AlignCenter,
                   QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    }
}
