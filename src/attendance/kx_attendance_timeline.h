// One person's days as time lines: a row per searched date, the hours of the day across, the duty
// span shaded and every snapshot of the day drawn at its time. A click on a snapshot asks the page
// to play its recording. KXAttendanceScroll holds the time line in a scroll area.
#pragma once

#include "attendance/kx_attendance_table_model.h"

#include <QFrame>
#include <QList>
#include <QPair>
#include <QWidget>

class QScrollArea;

class KXAttendanceTimeLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameWidth = 84;
    static constexpr int kRowHeight = 25;
    static constexpr int kMinMarkWidth = 4;

    explicit KXAttendanceTimeLine(QWidget *parent = nullptr);

    // Shows the person's records of the dates with the duty times (milliseconds since midnight).
    void showPerson(const KXAttendanceObj *person, const QList<QDate> &dates, int onDutyMs, int offDutyMs);
    void clear();
    void setDutyTimes(int onDutyMs, int offDutyMs);
    bool isEmpty() const { return m_dates.isEmpty(); }
    QDate selectedDate() const { return m_selectedDate; }
    qint64 personId() const { return m_personId; }
    // Where a record of a date is drawn (widget coordinates); empty when not shown.
    QRect markRect(const QDate &date, const KXAttendanceObj::HumanType &record) const;
    QList<KXAttendanceObj::HumanType> records(const QDate &date) const;

    QSize sizeHint() const override;
    // Where a time of day (milliseconds since midnight) lies across the widget.
    int xOf(int ms) const;

signals:
    void readyPlay(const KXAttendanceObj::HumanType &record);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    qint64 m_personId = 0;
    QList<QDate> m_dates;
    QMultiMap<QDate, KXAttendanceObj::HumanType> m_records;
    QMap<QDate, int> m_status;
    int m_onDutyMs = -1;
    int m_offDutyMs = -1;
    QDate m_selectedDate;
};

// The hours of the day above the time line, outside its scroll area so that they stay in view
// whichever days are scrolled to; drawn where the time line puts each hour.
class KXAttendanceHourScale : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 18;
    explicit KXAttendanceHourScale(KXAttendanceTimeLine *line, QWidget *parent = nullptr);
    // Where the scale draws the hour (its own coordinates).
    int xOfHour(int hour) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KXAttendanceTimeLine *m_line;
};

class KXAttendanceScroll : public QFrame {
    Q_OBJECT
public:
    explicit KXAttendanceScroll(QWidget *parent = nullptr);
    KXAttendanceTimeLine *timeLine() const { return m_timeLine; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    KXAttendanceHourScale *hourScale() const { return m_scale; }

private:
    QScrollArea *m_scrollArea = nullptr;
    KXAttendanceTimeLine *m_timeLine = nullptr;
    KXAttendanceHourScale *m_scale = nullptr;
};
