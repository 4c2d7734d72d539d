#include "attendance/kx_attendance_timeline.h"

#include "app/language_text_table.h"
#include "app/resource_path.h"
#include "app/text_ids.h"
#include "widgets/ss_tool_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

struct ZoomStep {
    int minutesPerDivision;
    int divisionsPerDay;
};
// Level 0 shows the whole day, level 5 one hour; always twelve divisions in view.
constexpr ZoomStep kZoomSteps[] = {{120, 12}, {60, 24}, {30, 48}, {15, 96}, {10, 144}, {5, 288}};

constexpr int kDayMinutes = 24 * 60;
const QColor kOutsideDuty(46, 160, 67);
const QColor kInsideDuty(214, 48, 49);

// The chart's own colours: its ground, the dates and axis texts, the row lines and the duty lines.
// On the dark skin the chart takes the ground of the tables beside it and light texts; on the plain
// light ground it keeps dark texts on a near-white ground.
struct ChartColours {
    QColor ground;
    QColor chartGround;
    QColor text;
    QColor rowLine;
    QColor selectedDate;
};

const ChartColours &chartColours()
{
    static const ChartColours dark = {QColor(0x23, 0x26, 0x29), QColor(0x1f, 0x22, 0x25),
                                      QColor(0xdf, 0xe3, 0xe6), QColor(0x3a, 0x3e, 0x43),
                                      QColor(0xff, 0x6b, 0x6b)};
    static const ChartColours light = {QColor(245, 247, 248), QColor(252, 253, 253), QColor(0, 43, 54),
                                       QColor(199, 214, 222), QColor(Qt::red)};
    return darkSkinApplied() ? dark : light;
}

QFont pixelFont(const QFont &base, int pixels)
{
    QFont f = base;
    f.setPixelSize(pixels);
    return f;
}

QString hourMinute(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg((minutes / 60) % 24, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

KXAttendanceTimeLine::KXAttendanceTimeLine(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("KXAttendanceTimeLine"));
    setFrameShape(QFrame::NoFrame);
    // Drawn on its own ground (chartColours), so the date texts read on every skin.
    setAutoFillBackground(false);
}

void KXAttendanceTimeLine::clear()
{
    m_personId = -1;
    m_dates.clear();
    m_records.clear();
    updateGeometryValues();
    update();
    emit viewChanged();
}

void KXAttendanceTimeLine::showPerson(const KXAttendanceObj *person, const QList<QDate> &dates, int onDutyMs,
                                      int offDutyMs)
{
    m_dates.clear();
    m_records.clear();
    m_personId = person ? person->m_id : -1;
    // A person the table does not hold leaves the chart empty.
    if (!person) {
        updateGeometryValues();
        update();
        emit viewChanged();
        return;
    }
    m_dates = dates;
    setDutyTimes(onDutyMs, offDutyMs);
    for (const QDate &d : dates) {
        const QList<KXAttendanceObj::HumanType> day = person->dayRecords(d);
        // Kept latest first, so a date's values come back earliest first.
        for (auto it = day.crbegin(); it != day.crend(); ++it)
            m_records.insert(d, *it);
    }
    updateGeometryValues();
    update();
    emit viewChanged();
}

void KXAttendanceTimeLine::setDutyTimes(int onDutyMs, int offDutyMs)
{
    m_onDutyTime = onDutyMs >= 0 ? QTime::fromMSecsSinceStartOfDay(onDutyMs) : QTime();
    m_offDutyTime = offDutyMs >= 0 ? QTime::fromMSecsSinceStartOfDay(offDutyMs) : QTime();
    update();
    emit viewChanged();
}

QList<KXAttendanceObj::HumanType> KXAttendanceTimeLine::records(const QDate &date) const
{
    return m_records.values(date);
}

int KXAttendanceTimeLine::viewStartSeconds() const
{
    return m_viewStart.hour() * 3600 + m_viewStart.minute() * 60 + m_viewStart.second();
}

int KXAttendanceTimeLine::timeToX(int hours, int minutes, int seconds) const
{
    const int d = hours * 3600 + minutes * 60 + seconds - viewStartSeconds();
    const int sdiv = m_minutesPerDivision * 60;
    return int(double(d % sdiv) / sdiv * m_divisionWidth + double(d / sdiv) * m_divisionWidth + 0.5);
}

void KXAttendanceTimeLine::applyZoom()
{
    const ZoomStep step = kZoomSteps[m_zoomLevel];
    const int c = step.minutesPerDivision;
    m_minutesPerDivision = c;
    m_divisionsPerDay = step.divisionsPerDay;
    const int m = m_viewStart.hour() * 60 + m_viewStart.minute();
    if (m + kDivisions * c <= kDayMinutes) {
        m_firstDivision = m / c;
        m_lastDivision = m_firstDivision + kDivisions;
        m_viewStart = QTime(m / 60, (m % 60) - ((m % 60) % c), 0);
    } else {
        // The span would pass midnight: the view shows the end of the day.
        m_lastDivision = m_divisionsPerDay;
        m_firstDivision = m_lastDivision - kDivisions;
        m_viewStart = QTime(0, 0).addSecs((kDayMinutes - kDivisions * c) * 60);
    }
}

void KXAttendanceTimeLine::btnZoomIn()
{
    if (m_zoomLevel <= 0)
        return;
    --m_zoomLevel;
    applyZoom();
    update();
    emit viewChanged();
}

void KXAttendanceTimeLine::btnZoomOut()
{
    if (m_zoomLevel >= kMaxZoomLevel)
        return;
    ++m_zoomLevel;
    applyZoom();
    update();
    emit viewChanged();
}

void KXAttendanceTimeLine::btnForward()
{
    if (m_lastDivision >= m_divisionsPerDay)
        return;
    m_viewStart = m_viewStart.addSecs(m_minutesPerDivision * 60);
    ++m_firstDivision;
    ++m_lastDivision;
    update();
    emit viewChanged();
}

void KXAttendanceTimeLine::btnNext()
{
    if (m_firstDivision <= 0)
        return;
    const int m = m_viewStart.hour() * 60 + m_viewStart.minute() - m_minutesPerDivision;
    m_viewStart = QTime(m / 60, m % 60, 0);
    --m_firstDivision;
    --m_lastDivision;
    update();
    emit viewChanged();
}

void KXAttendanceTimeLine::updateGeometryValues()
{
    m_rowCount = m_dates.isEmpty() ? 7 : int(m_dates.size());
    m_divisionWidth = std::max(0, (width() - 150) / kDivisions);
    m_rightMargin = width() - kDivisions * m_divisionWidth - kLabelWidth;
    m_rowHeight = std::max(kMinRowHeight, (height() - kAxisHeight) / m_rowCount);
}

void KXAttendanceTimeLine::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateGeometryValues();
    emit viewChanged();
}

QRect KXAttendanceTimeLine::barRect(int row, const KXAttendanceObj::HumanType &record, QColor *colour) const
{
    const QTime start = record.startTime;
    QTime end = record.endTime;
    // A short appearance is drawn half a minute long, so that it can be seen and hit.
    if (start.hour() == end.hour() && start.minute() == end.minute() && start.second() - end.second() < 15)
        end = start.addSecs(30);
    const int x0 = kLabelWidth;
    const int top = rowTop(row);
    const bool sameDay = record.startDateTime.date().daysTo(record.endDateTime.date()) < 1;
    int endSeconds = end.msecsSinceStartOfDay() / 1000;
    // Past midnight the bar runs on to the right of the day's end.
    if (!sameDay || end < start)
        endSeconds += 24 * 3600;
    if (!sameDay) {
        *colour = kOutsideDuty;
    } else {
        // Red: the whole appearance lies inside the duty hours; green: some of it lies outside.
        const bool outside = (m_onDutyTime.isValid() && start < m_onDutyTime) ||
                             (m_offDutyTime.isValid() && record.endTime > m_offDutyTime);
        *colour = outside ? kOutsideDuty : kInsideDuty;
    }
    return QRect(QPoint(x0 + timeToX(start.hour(), start.minute(), start.second()), top),
                 QPoint(x0 + timeToX(0, 0, endSeconds), top + 2 * kBarOffset));
}

QRect KXAttendanceTimeLine::markRect(const QDate &date, const KXAttendanceObj::HumanType &record) const
{
    const int row = int(m_dates.indexOf(date));
    if (row < 0 || record.startTime.isNull() || record.endTime.isNull())
        return QRect();
    QColor colour;
    const QRect bar = barRect(row, record, &colour);
    return bar.intersected(QRect(kLabelWidth, 0, kDivisions * m_divisionWidth + 1, height()));
}

void KXAttendanceTimeLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ChartColours &colours = chartColours();
    p.fillRect(rect(), colours.chartGround);
    const int top = rect().top();
    const int bottom = rect().bottom();
    const int x0 = rect().left() + kLabelWidth;
    const int timeWidth = kDivisions * m_divisionWidth;
    if (!m_dates.isEmpty()) {
        m_rowCount = int(m_dates.size());
        m_rowHeight = std::max(kMinRowHeight, (height() - kAxisHeight) / m_rowCount);
    }
    p.setFont(pixelFont(font(), 12));
    for (int i = 0; i < m_dates.size(); ++i) {
        const QDate date = m_dates.at(i);
        p.setPen(m_dateSelected && date == m_selectedDate ? colours.selectedDate : colours.text);
        p.drawText(QRect(rect().left(), top + i * m_rowHeight, kLabelWidth - 6, m_rowHeight),
                   Qt::AlignRight | Qt::AlignTop, date.toString(QStringLiteral("MM.dd")));
        p.setPen(QPen(colours.rowLine, 1));
        const int y = top + i * m_rowHeight + kBarOffset;
        p.drawLine(kLabelWidth, y, x0 + timeWidth, y);
    }
    // The duty lines, whose top points the frame labels with the times.
    p.setPen(QPen(colours.text, 2));
    auto dutyLine = [&](const QTime &t, QPoint *mark) {
        const int x = t.isValid() ? timeToX(t.hour(), t.minute(), t.second()) : -1;
        if (x >= 0 && x <= timeWidth) {
            p.drawLine(x0 + x, top, x0 + x, bottom);
            *mark = QPoint(x0 + x, top);
        } else {
            mark->setX(-1);
        }
    };
    dutyLine(m_onDutyTime, &m_onDutyMark);
    dutyLine(m_offDutyTime, &m_offDutyMark);
    p.drawLine(kLabelWidth, top, kLabelWidth, bottom);

    // Bars outside the view are cut at the ends of the time area.
    p.setClipRect(QRect(x0, top, timeWidth + 1, height()));
    p.setPen(QPen(Qt::NoPen));
    for (int row = 0; row < m_dates.size(); ++row) {
        for (const KXAttendanceObj::HumanType &h : m_records.values(m_dates.at(row))) {
            if (h.startTime.isNull() || h.endTime.isNull())
                return;
            QColor colour;
            const QRect bar = barRect(row, h, &colour);
            p.fillRect(bar.normalized(), colour);
        }
    }
}

void KXAttendanceTimeLine::mousePressEvent(QMouseEvent *event)
{
    const int y = event->pos().y();
    const int r = y / m_rowHeight;
    if (r * m_rowHeight - 6 < y && y < r * m_rowHeight + 12 && r < m_dates.size()) {
        m_dateSelected = true;
        m_selectedDate = m_dates.at(r);
    } else {
        m_dateSelected = false;
    }
    update();
}

void KXAttendanceTimeLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dateSelected)
        return;
    const int x = event->pos().x();
    int seconds = 0;
    const int timeWidth = kDivisions * m_divisionWidth;
    if (timeWidth > 0 && x >= kLabelWidth && x < kLabelWidth + timeWidth)
        seconds = viewStartSeconds() + (x - kLabelWidth) * m_minutesPerDivision * 720 / timeWidth;
    const QTime t = QTime(0, 0).addSecs(seconds);
    const QDateTime clicked(m_selectedDate, t, Qt::UTC);
    // The earliest appearance of the date still going on at the clicked time plays from that time.
    for (const KXAttendanceObj::HumanType &h : m_records.values(m_selectedDate)) {
        if (h.endDateTime > clicked) {
            KXAttendanceObj::HumanType copy = h;
            copy.startTime = t;
            copy.startDateTime = clicked;
            emit readyPlay(copy);
            return;
        }
    }
}

KXAttendanceScroll::KXAttendanceScroll(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("m_pChart"));
    setMinimumHeight(kTopBand + kBottomBand + 5 * KXAttendanceTimeLine::kMinRowHeight);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("m_pTimeLineArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Many dates on a low chart scroll; the axis stays in view below.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(false);
    m_timeLine = new KXAttendanceTimeLine;
    m_scrollArea->setWidget(m_timeLine);
    auto makeButton = [this](const char *name, const char *sprite, int frame, Text::Id tip) {
        auto *b = new SSToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(20, 20);
        b->setSpriteStyle(pngResourcePath(QString::fromLatin1(sprite)), 3, frame, 6, 0);
        b->setToolTip(textById(tip));
        b->setFocusPolicy(Qt::NoFocus);
        b->show();
        return b;
    };
    // The skin's time line pictures, as on the playback page.
    m_zoomFiner = makeButton("m_pBtnZoomFiner", "playback/Zoom+Timeline", 20, Text::ZoomInTheTimeLine);
    m_zoomCoarser = makeButton("m_pBtnZoomCoarser", "playback/Zoom-Timeline", 20, Text::ZoomOutTheTimeLine);
    m_earlier = makeButton("m_pBtnEarlier", "playback/LeftTimeline", 20, Text::EarlierOnTheTimeLine);
    m_later = makeButton("m_pBtnLater", "playback/RightTimeline", 20, Text::LaterOnTheTimeLine);
    connect(m_zoomFiner, &QToolButton::clicked, m_timeLine, &KXAttendanceTimeLine::btnZoomOut);
    connect(m_zoomCoarser, &QToolButton::clicked, m_timeLine, &KXAttendanceTimeLine::btnZoomIn);
    connect(m_earlier, &QToolButton::clicked, m_timeLine, &KXAttendanceTimeLine::btnNext);
    connect(m_later, &QToolButton::clicked, m_timeLine, &KXAttendanceTimeLine::btnForward);
    connect(m_timeLine, &KXAttendanceTimeLine::viewChanged, this, [this] {
        fitTimeLine();
        update();
    });
}

void KXAttendanceScroll::fitTimeLine()
{
    // The rows fill the height when they fit, else they keep their least height and scroll.
    const int rows = m_timeLine->isEmpty() ? 7 : int(m_timeLine->dates().size());
    const int needed = rows * KXAttendanceTimeLine::kMinRowHeight + KXAttendanceTimeLine::kAxisHeight;
    const int available = m_scrollArea->height();
    const bool scrolls = needed > available;
    const int barWidth = scrolls ? m_scrollArea->verticalScrollBar()->sizeHint().width() : 0;
    m_timeLine->resize(m_scrollArea->width() - barWidth, std::max(needed, available));
}

void KXAttendanceScroll::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect r = rect();
    m_scrollArea->setGeometry(r.left(), r.top() + kTopBand, r.width(), r.height() - kTopBand - kBottomBand);
    fitTimeLine();
    const int right = r.left() + r.width() - 1;
    const int y = r.top() + (kTopBand - 20) / 2;
    m_earlier->move(r.left() + 36, y);
    m_later->move(right - 68, y);
    m_zoomFiner->move(m_later->x() + 24, y);
    m_zoomCoarser->move(m_zoomFiner->x() + 24, y);
}

int KXAttendanceScroll::axisX(int tick) const
{
    const int x = KXAttendanceTimeLine::kLabelWidth + tick * m_timeLine->divisionWidth();
    return m_timeLine->mapTo(this, QPoint(x, 0)).x();
}

QStringList KXAttendanceScroll::axisLabels() const
{
    QStringList labels;
    const QTime start = m_timeLine->viewStart();
    for (int i = 0; i <= KXAttendanceTimeLine::kDivisions; ++i)
        labels << hourMinute(start.hour() * 60 + start.minute() + i * m_timeLine->minutesPerDivision());
    return labels;
}

void KXAttendanceScroll::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect(), chartColours().ground);
    p.setPen(QPen(chartColours().text, 2));
    p.setFont(pixelFont(font(), 12));
    auto dutyLabel = [&](const QPoint &mark, const QTime &t) {
        if (mark.x() <= 0 || !t.isValid())
            return;
        const int x = m_timeLine->mapTo(this, mark).x();
        p.drawText(QRect(x - 20, 7, 40, 16), Qt::AlignCenter, hourMinute(t.hour() * 60 + t.minute()));
    };
    dutyLabel(m_timeLine->onDutyMark(), m_timeLine->onDutyTime());
    dutyLabel(m_timeLine->offDutyMark(), m_timeLine->offDutyTime());
    const int axisY = rect().bottom() - 30;
    const QStringList labels = axisLabels();
    for (int i = 0; i <= KXAttendanceTimeLine::kDivisions; ++i) {
        const int x = axisX(i);
        p.drawText(QRect(x - 20, axisY + 3, 40, 16), Qt::AlignCenter, labels.at(i));
        p.drawLine(x, axisY, x, axisY - 6);
    }
    p.drawLine(axisX(0), axisY, axisX(KXAttendanceTimeLine::kDivisions), axisY);
}
