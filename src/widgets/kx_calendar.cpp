/*
 * Shows a month as 42 day buttons and lets a person pick one day or drag over a run of days. build
 * creates the title row and the cells once; after that each change of month or selection goes
 * through refresh, which gives every cell its date, text and style and then emits dateChanged. A
 * click arrives through currentDateChanged; a drag starts in the pressed cell, which reports to
 * cellPressed, and goes on in the calendar's mouseMoveEvent. Record marks live in the cells, not
 * by date, so they have to be set again after a refresh.
 */
#include "kx_calendar.h"

#include "app/language_text_table.h"
#include "app/model_app_config.h"
#include "app/resource_path.h"
#include "widgets/kx_style_sheet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

KxCalendarButton::KxCalendarButton(int idx, KxCalendar *cal, QWidget *parent)
    : QPushButton(parent), index(idx), calendar(cal)
{
}

void KxCalendarButton::applyStyleKind(int kind)
{
    // refresh calls this for all 42 cells, so an unchanged kind is skipped to avoid setting the
    // same style again. The initial -1 matches no kind, so the first call gets through.
    if (kind == styleKind)
        return;
    styleKind = kind;
    KXStyleSheet::setButtonStyle(QStringLiteral("select_true"), this, kind);
}

void KxCalendarButton::mousePressEvent(QMouseEvent *event)
{
    // mapTo needs the calendar to be an ancestor of the button, which buildDays ensures by making
    // it the parent.
    if (event->button() == Qt::LeftButton && calendar)
        calendar->cellPressed(this, mapTo(calendar, event->pos()));
    QPushButton::mousePressEvent(event);
}

void KxCalendarButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the button that took the press, even when the pointer has left it,
    // so the drag has to be ended here too; a null point means no drag.
    if (event->button() == Qt::LeftButton && calendar)
        calendar->m_pressPoint = QPoint(0, 0);
    QPushButton::mouseReleaseEvent(event);
}

void KxCalendarButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!recordMark)
        return;
    const int w = width();
    const int h = height();
    QPainter painter(this);
    const QColor colour = KxCalendar::markColour();
    painter.setPen(colour);
    painter.setBrush(colour);
    // A triangle in the lower right corner: for a 30 x 24 cell the points are (30,24), (20,24) and
    // (30,16). It is drawn after the base class so that the button does not cover it.
    const QPoint corners[3] = {QPoint(w, h), QPoint(w - w / 3, h), QPoint(w, h - h / 3)};
    painter.drawPolygon(corners, 3);
}

KxCalendar::KxCalendar(QWidget *parent) : QFrame(parent)
{
    build(QDate::currentDate(), false);
}

KxCalendar::KxCalendar(const QDate &date, bool singleDay, bool unused, QWidget *parent)
    : QFrame(parent), m_unused(unused)
{
    build(date, singleDay);
}

KxCalendar::~KxCalendar()
{
    qDeleteAll(m_selected);
}

QColor KxCalendar::markColour()
{
    return KXStyleSheet::calendarMarkColour(Model_AppConfig::instance());
}

// The title row: month and year with their back and forward buttons.
QWidget *KxCalendar::buildTitle()
{
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("title"));
    title->setFixedHeight(28);
    QFont labelFont(QStringLiteral("微软雅黑"));
    labelFont.setPointSize(9);
    QFont navFont;
    navFont.setPointSize(8);
    auto makeNav = [&](const char *name, const QRect &geometry, const char *picture) {
        auto *b = new QToolButton(title);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(geometry);
        b->setIcon(QIcon(pngResourcePath(QLatin1String(picture))));
        b->setIconSize(QSize(20, 20));
        b->setFont(navFont);
        return b;
    };
    auto makeLabel = [&](const char *name, const QRect &geometry) {
        auto *l = new QLabel(title);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(geometry);
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // Room for the longest month name and a four-digit year between their arrows.
    m_prevMonth = makeNav("toolButton_monB_2", QRect(5, 5, 20, 20), "playback/left");
    m_monthLabel = makeLabel("label_mon_2", QRect(25, 5, 90, 20));
    m_nextMonth = makeNav("toolButton_monT_3", QRect(115, 5, 20, 20), "playback/right");
    m_prevYear = makeNav("toolButton_yearB_2", QRect(140, 5, 20, 20), "playback/left");
    m_yearLabel = makeLabel("label_year_2", QRect(160, 5, 45, 20));
    m_nextYear = makeNav("toolButton_yearT_2", QRect(205, 5, 20, 20), "playback/right");
    // The labels overlap the buttons' edges; keep the buttons clickable on top.
    for (QToolButton *b : {m_prevMonth, m_nextMonth, m_prevYear, m_nextYear})
        b->raise();
    return title;
}

// The week-day names over the 6 x 7 day cells.
QLayout *KxCalendar::buildDays()
{
    auto *body = new QVBoxLayout();
    body->setObjectName(QStringLiteral("verticalLayout_3"));
    body->setContentsMargins(3, 0, 3, 0);
    auto *week = new QFrame(this);
    week->setObjectName(QStringLiteral("frame"));
    week->setFixedHeight(25);
    week->setFrameShape(QFrame::StyledPanel);
    auto *weekRow = new QHBoxLayout(week);
    weekRow->setSpacing(0);
    weekRow->setContentsMargins(0, 0, 0, 0);
    for (int day = 0; day < 7; ++day) {
        auto *l = new QLabel(textById(Text::nth(Text::Sun, day)), week);
        l->setObjectName(QStringLiteral("KxCalendar_WeekLabel"));
        l->setAlignment(Qt::AlignCenter);
        weekRow->addWidget(l);
    }
    body->addWidget(week);
    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    m_cells.reserve(42);
    for (int i = 0; i < 42; ++i) {
        // The index equals the position in m_cells, row by row: cell 17 sits in row 2, column 3,
        // both counted from 0. dragTo relies on this to turn two cells into a range.
        auto *c = new KxCalendarButton(i, this, this);
        c->setIconSize(QSize(16, 16));
        c->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
        c->setObjectName(QStringLiteral("KxCalendarButton"));
        grid->addWidget(c, i / 7, i % 7);
        m_cells << c;
        connect(c, &QPushButton::clicked, this, &KxCalendar::currentDateChanged);
    }
    body->addLayout(grid);
    return body;
}

// Runs once, from either constructor. The month names, labels and cells must exist before the
// refresh at the end, which writes to them; the dateChanged it emits comes before a caller can
// connect.
void KxCalendar::build(const QDate &date, bool singleDay)
{
    m_singleDay = singleDay;
    for (int month = 0; month < 12; ++month)
        m_monthNames << textById(Text::nth(Text::January, month));

    setObjectName(QStringLiteral("KxCalendar"));
    resize(200, 200);
    setMinimumSize(183, 200);
    setMaximumSize(16777215, 250);
    QFont systemFont(QStringLiteral("System"));
    setFont(systemFont);
    setFrameShape(QFrame::StyledPanel);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    column->addWidget(buildTitle());
    column->addLayout(buildDays());
    column->addSpacing(5);

    connect(m_prevMonth, &QToolButton::clicked, this, &KxCalendar::backTOLastMonth);
    connect(m_nextMonth, &QToolButton::clicked, this, &KxCalendar::forwordToMonth);
    connect(m_prevYear, &QToolButton::clicked, this, &KxCalendar::backTolastyear);
    connect(m_nextYear, &QToolButton::clicked, this, &KxCalendar::forwordToyear);

    const QDate initial = date.isValid() ? date : QDate::currentDate();
    m_selected << new QDate(initial);
    refresh(initial);
}

QList<QDate> KxCalendar::selectedDates() const
{
    QList<QDate> dates;
    for (const QDate *d : m_selected)
        dates << *d;
    return dates;
}

void KxCalendar::clearSelection()
{
    qDeleteAll(m_selected);
    m_selected.clear();
}

void KxCalendar::setSelectedDate(const QDate &date)
{
    if (!date.isValid())
        return;
    clearSelection();
    m_selected << new QDate(date);
    refresh(date);
}

// Fills the cells in three passes: the month of d, the tail of the month before and the start of
// the month after. In each pass the selected days go first and set assigned, so the plain loop
// skips them. For May 2024, h is 3 and n is 31: cells 0 to 2 show 28 to 30 April, 3 to 33 show May
// and 34 to 41 show 1 to 8 June.
void KxCalendar::refresh(const QDate &d)
{
    m_yearLabel->setText(QString::number(d.year()));
    m_monthLabel->setText(m_monthNames.value(d.month() - 1));
    for (KxCalendarButton *c : m_cells) {
        c->assigned = false;
        c->setEnabled(true);
    }
    // The first selected day stands for all when a pass tests the month: a selection never spans
    // two months, because dragTo refuses that.
    const QDate f = m_selected.isEmpty() ? QDate() : *m_selected.first();
    const QDate first(d.year(), d.month(), 1);
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, and with Sunday in column 0 it is also
    // the cell index of day 1. A month that starts on a Sunday therefore begins in the second row,
    // and even then 7 + 31 = 38 cells fit in the 42.
    const int h = first.dayOfWeek();
    const int n = first.daysInMonth();

    auto place = [](KxCalendarButton *c, const QDate &date, int kind) {
        c->date = date;
        c->setText(QString::number(date.day()));
        c->applyStyleKind(kind);
        c->assigned = true;
    };
    auto unmark = [](KxCalendarButton *c) {
        c->recordMark = false;
        c->update();
    };

    if (f.isValid() && f.year() == d.year() && f.month() == d.month()) {
        for (const QDate *s : m_selected) {
            const int i = h - 1 + s->day();
            if (i >= 0 && i < 42)
                place(m_cells[i], *s, 2);
        }
    }
    for (int k = 1; k <= n; ++k) {
        KxCalendarButton *c = m_cells[h + k - 1];
        if (c->assigned)
            continue;
        unmark(c);
        const QDate day(d.year(), d.month(), k);
        place(c, day, day.dayOfWeek() >= 6 ? 1 : 0);
    }

    const QDate p = first.addMonths(-1);
    const int m = p.daysInMonth();
    if (f.isValid() && f.year() == p.year() && f.month() == p.month()) {
        for (const QDate *s : m_selected) {
            // m - day counts back from the last day of that month: with h 3, 30 April gives 0 and
            // lands in cell 2, 28 April gives 2 and lands in cell 0, and 27 April gives 3 and is
            // not on the page.
            if (m - s->day() < h)
                place(m_cells[h - 1 - (m - s->day())], *s, 2);
        }
    }
    for (int i = h - 1, day = m; i >= 0; --i, --day) {
        KxCalendarButton *c = m_cells[i];
        if (c->assigned)
            continue;
        unmark(c);
        place(c, QDate(p.year(), p.month(), day), 3);
    }

    const QDate q = first.addMonths(1);
    // k0 is the first cell after the month and r the number of cells left; with 34 and 8, 8 June
    // takes cell 41 and 9 June is left out.
    const int k0 = h + n;
    const int r = 42 - k0;
    if (f.isValid() && f.year() == q.year() && f.month() == q.month()) {
        for (const QDate *s : m_selected) {
            if (s->day() <= r)
                place(m_cells[k0 + s->day() - 1], *s, 2);
        }
    }
    for (int i = k0, day = 1; i < 42; ++i, ++day) {
        KxCalendarButton *c = m_cells[i];
        if (c->assigned)
            continue;
        unmark(c);
        place(c, QDate(q.year(), q.month(), day), 3);
    }

    m_firstDayColumn = h;
    // Kept as the first of the month: the month slots compare it with whole dates, and addYears
    // cannot meet a missing day such as 29 February.
    m_displayedMonth = first;
    // Comes last, so a receiver finds the cells with their new dates and can call markDate at
    // once.
    emit dateChanged();
}

void KxCalendar::backTOLastMonth()
{
    if (m_displayedMonth == QDate(2000, 1, 1))
        return;
    m_displayedMonth = m_displayedMonth.addMonths(-1);
    m_monthLabel->setText(m_monthNames.value(m_displayedMonth.month() - 1));
    refresh(m_displayedMonth);
}

void KxCalendar::forwordToMonth()
{
    if (m_displayedMonth == QDate(2036, 12, 1))
        return;
    m_displayedMonth = m_displayedMonth.addMonths(1);
    refresh(m_displayedMonth);
}

void KxCalendar::backTolastyear()
{
    if (m_displayedMonth.year() == 2000)
        return;
    m_displayedMonth = m_displayedMonth.addYears(-1);
    m_yearLabel->setText(QStringLiteral("%1").arg(m_displayedMonth.year()));
    refresh(m_displayedMonth);
}

void KxCalendar::forwordToyear()
{
    if (m_displayedMonth.year() == 2036)
        return;
    m_displayedMonth = m_displayedMonth.addYears(1);
    m_yearLabel->setText(QStringLiteral("%1").arg(m_displayedMonth.year()));
    refresh(m_displayedMonth);
}

void KxCalendar::currentDateChanged()
{
    auto *c = qobject_cast<KxCalendarButton *>(sender());
    if (!c || !c->date.isValid())
        return;
    // Copied before refresh, which gives the cell another date when the page changes. A click on a
    // neighbour month's day turns the page to that month.
    const QDate date = c->date;
    clearSelection();
    m_selected << new QDate(date);
    refresh(date);
}

void KxCalendar::cellPressed(KxCalendarButton *c, const QPoint &calendarPos)
{
    m_pressPoint = calendarPos;
    m_pressedCell = c;
    // A new drag starts fresh: the last cell of an earlier drag must not swallow its first step.
    m_lastDraggedCell = nullptr;
}

void KxCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressPoint = QPoint(0, 0);
    QFrame::mouseReleaseEvent(event);
}

void KxCalendar::mouseMoveEvent(QMouseEvent *event)
{
    // A pressed button passes on moves that lie outside it, which is how they reach the calendar;
    // a null press point or single-day mode rules a drag out.
    if ((event->buttons() & Qt::LeftButton) && !m_pressPoint.isNull() && !m_singleDay)
        dragTo(event->pos());
    QFrame::mouseMoveEvent(event);
}

void KxCalendar::dragTo(const QPoint &pos)
{
    KxCalendarButton *hit = nullptr;
    for (KxCalendarButton *c : m_cells) {
        if (QRect(c->mapTo(this, QPoint(0, 0)), c->size()).contains(pos)) {
            hit = c;
            break;
        }
    }
    if (!hit || hit == m_lastDraggedCell || !m_pressedCell)
        return;
    const QDate from = m_pressedCell->date;
    // Both ends must lie in one month, though not necessarily the shown one; otherwise the last
    // run stays selected.
    if (hit->date.year() == from.year() && hit->date.month() == from.month()) {
        // Dragging backwards gives the same run as forwards: from cell 20 to cell 17 selects 17 to
        // 20, earliest date first.
        const int lo = qMin(hit->index, m_pressedCell->index);
        const int hi = qMax(hit->index, m_pressedCell->index);
        QList<QDate> run;
        for (int i = lo; i <= hi; ++i)
            run << m_cells[i]->date;
        clearSelection();
        for (const QDate &d : run)
            m_selected << new QDate(d);
        // The shown month is passed, not the dragged date, so a run among a neighbour month's
        // cells does not turn the page under the pointer.
        refresh(m_displayedMonth);
    }
    m_lastDraggedCell = hit;
}

void KxCalendar::markDate(const QDate &date)
{
    // The cells hold consecutive days, so a date matches one cell at most; a date off the page is
    // ignored.
    for (KxCalendarButton *c : m_cells) {
        if (c->date == date) {
            c->recordMark = true;
            c->update();
            return;
        }
    }
}

void KxCalendar::unmarkDate(const QDate &date)
{
    for (KxCalendarButton *c : m_cells) {
        if (c->date == date) {
            c->recordMark = false;
            c->update();
            return;
        }
    }
}

void KxCalendar::clearRecordMarks()
{
    for (KxCalendarButton *c : m_cells) {
        c->recordMark = false;
        c->update();
    }
}

bool KxCalendar::hasRecordMarks() const
{
    for (const KxCalendarButton *c : m_cells) {
        if (c->recordMark)
            return true;
    }
    return false;
}

bool KxCalendar::selectedDateHasRecords() const
{
    const QDate *f = firstSelectedDate();
    if (!f)
        return false;
    // Judges the first selected day alone; a day that is not on the page counts as having no
    // records.
    for (const KxCalendarButton *c : m_cells) {
        if (c->recordMark && c->date == *f)
            return true;
    }
    return false;
}
