/*
 * Declares the calendar and its day cells, which work as a pair: the calendar creates the cells
 * and writes their date, style and flags, and a cell reports presses back through its calendar
 * pointer. Its users drive it with setSelectedDate and the mark functions and listen to
 * dateChanged, which follows page turns as well as selections.
 */
#pragma once

#include <QDate>
#include <QFrame>
#include <QList>
#include <QPushButton>
#include <QVector>

class KxCalendar;
class QLabel;
class QToolButton;

// One of the 42 day cells of KxCalendar.
class KxCalendarButton : public QPushButton {
    Q_OBJECT
public:
    KxCalendarButton(int index, KxCalendar *calendar, QWidget *parent = nullptr);

    // Working flag of refresh: set once a cell has its date for the current page, so that a later
    // step does not overwrite a selected cell.
    bool assigned = false;
    int index;
    KxCalendar *calendar;
    QDate date;
    // 0 weekday, 1 weekend day of the shown month, 2 selected, 3 day of a neighbour month.
    int styleKind = -1;
    bool recordMark = false;

    void applyStyleKind(int kind);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The month calendar: 42 cells (six weeks, Sunday first) with month and year navigation, single-day
// or dragged-run selection, and record marks that the pages set.
class KxCalendar : public QFrame {
    Q_OBJECT
public:
    explicit KxCalendar(QWidget *parent = nullptr);
    KxCalendar(const QDate &date, bool singleDay, bool unused, QWidget *parent = nullptr);
    ~KxCalendar() override;

    // The first day of the shown month, neither today nor the selected day.
    QDate currentDate() const { return m_displayedMonth; }
    // Points into the selection and dies with the next change of it, so copy the date instead of
    // keeping the pointer; null when nothing is selected.
    const QDate *firstSelectedDate() const { return m_selected.isEmpty() ? nullptr : m_selected.first(); }
    QList<QDate> selectedDates() const;
    void setSelectedDate(const QDate &date);
    void markDate(const QDate &date);
    void unmarkDate(const QDate &date);
    void clearRecordMarks();
    bool hasRecordMarks() const;
    bool selectedDateHasRecords() const;

    KxCalendarButton *cell(int index) const { return m_cells.value(index); }
    QLabel *monthLabel() const { return m_monthLabel; }
    QLabel *yearLabel() const { return m_yearLabel; }
    QToolButton *previousMonthButton() const { return m_prevMonth; }
    QToolButton *nextMonthButton() const { return m_nextMonth; }
    QToolButton *previousYearButton() const { return m_prevYear; }
    QToolButton *nextYearButton() const { return m_nextYear; }

    static QColor markColour();

signals:
    void dateChanged();

private slots:
    void backTOLastMonth();
    void forwordToMonth();
    void backTolastyear();
    void forwordToyear();
    void currentDateChanged();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class KxCalendarButton;
    QWidget *buildTitle();
    QLayout *buildDays();
    void build(const QDate &date, bool singleDay);
    void refresh(const QDate &d);
    void clearSelection();
    void cellPressed(KxCalendarButton *cell, const QPoint &calendarPos);
    void dragTo(const QPoint &calendarPos);

    QStringList m_monthNames;
    QDate m_displayedMonth;
    QVector<KxCalendarButton *> m_cells;
    // Owned here and freed by clearSelection or the destructor. The dates lie in one month and run
    // from earliest to latest.
    QList<QDate *> m_selected;
    // Cell index of day 1, from 1 to 7 after a refresh; 7 is the start of the second row.
    int m_firstDayColumn = 0;
    // Null, meaning (0, 0), when no press is under way.
    QPoint m_pressPoint;
    KxCalendarButton *m_pressedCell = nullptr;
    KxCalendarButton *m_lastDraggedCell = nullptr;
    bool m_singleDay = false;
    bool m_unused = false;
    QLabel *m_monthLabel = nullptr;
    QLabel *m_yearLabel = nullptr;
    QToolButton *m_prevMonth = nullptr;
    QToolButton *m_nextMonth = nullptr;
    QToolButton *m_prevYear = nullptr;
    QToolButton *m_nextYear = nullptr;
};
