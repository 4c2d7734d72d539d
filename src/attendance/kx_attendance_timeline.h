// One person's days as time lines: a row per searched date, a bar for every appearance of the person
// that day over a time axis of twelve divisions, zoomed from the whole day down to one hour and moved
// through the day by the buttons above it. Two lines mark the on-duty and off-duty times. A press
// near a row's line picks its date; releasing over the time area asks the page to play the
// recording of that date from the time under the mouse. KXAttendanceScroll frames the time line:
// the buttons and the duty times above it, the axis below it.
#pragma once

#include "attendance/kx_attendance_table_model.h"

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QWidget>

class QScrollArea;
class SSToolButton;

class KXAttendanceTimeLine : public QFrame {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 70;
    static constexpr int kAxisHeight = 30;
    static constexpr int kMinRowHeight = 25;
    static constexpr int kDivisions = 12;
    static constexpr int kBarOffset = 5;
    static constexpr int kMaxZoomLevel = 5;

    explicit KXAttendanceTimeLine(QWidget *parent = nullptr);

    // Shows the person's records of the dates with the duty times (milliseconds since midnight).
    void showPerson(const KXAttendanceObj *person, const QList<QDate> &dates, int onDutyMs, int offDutyMs);
    void clear();
    void setDutyTimes(int onDutyMs, int offDutyMs);
    bool isEmpty() const { return m_dates.isEmpty(); }
    bool dateSelected() const { return m_dateSelected; }
    QDate selectedDate() const { return m_selectedDate; }
    qint64 personId() const { return m_personId; }
    QList<QDate> dates() const { return m_dates; }
    // The records of a date, earliest first.
    QList<KXAttendanceObj::HumanType> records(const QDate &date) const;
    // The rectangle a record's bar fills (widget coordinates); empty when it is not drawn.
    QRect markRect(const QDate &date, const KXAttendanceObj::HumanType &record) const;

    int zoomLevel() const { return m_zoomLevel; }
    int minutesPerDivision() const { return m_minutesPerDivision; }
    int firstDivision() const { return m_firstDivision; }
    int lastDivision() const { return m_lastDivision; }
    QTime viewStart() const { return m_viewStart; }
    int divisionWidth() const { return m_divisionWidth; }
    int rowHeight() const { return m_rowHeight; }
    QTime onDutyTime() const { return m_onDutyTime; }
    QTime offDutyTime() const { return m_offDutyTime; }
    // Top point of the duty lines last drawn; x -1 when a line lies outside the view.
    QPoint onDutyMark() const { return m_onDutyMark; }
    QPoint offDutyMark() const { return m_offDutyMark; }
    // The x offset of a time of day from the time origin (the label column's right edge).
    int timeToX(int hours, int minutes, int seconds) const;
    int viewStartSeconds() const;
    // The top of a row (widget coordinates).
    int rowTop(int row) const { return row * m_rowHeight; }

public slots:
    // Coarser (a longer span), finer (a shorter span), earlier and later.
    void btnZoomIn();
    void btnZoomOut();
    void btnNext();
    void btnForward();

signals:
    // A copy of the record to play whose start is the time clicked on the selected date.
    void readyPlay(const KXAttendanceObj::HumanType &record);
    // The view moved or zoomed: the frame redraws its axis.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *) override {}

private:
    void applyZoom();
    void updateGeometryValues();
    QRect barRect(int row, const KXAttendanceObj::HumanType &record, QColor *colour) const;

    QList<QDate> m_dates;
    QMultiMap<QDate, KXAttendanceObj::HumanType> m_records;
    qint64 m_personId = -1;
    QTime m_onDutyTime;
    QTime m_offDutyTime;
    QTime m_viewStart{0, 0, 0};
    int m_zoomLevel = 0;
    int m_minutesPerDivision = 120;
    int m_divisionsPerDay = 0;
    int m_firstDivision = 0;
    int m_lastDivision = 0;
    int m_divisionWidth = 0;
    int m_rightMargin = 0;
    int m_rowCount = 31;
    int m_rowHeight = kMinRowHeight;
    bool m_dateSelected = false;
    QDate m_selectedDate;
    QPoint m_onDutyMark{-1, 0};
    QPoint m_offDutyMark{-1, 0};
};

class KXAttendanceScroll : public QFrame {
    Q_OBJECT
public:
    static constexpr int kTopBand = 30;
    static constexpr int kBottomBand = 34;

    explicit KXAttendanceScroll(QWidget *parent = nullptr);
    KXAttendanceTimeLine *timeLine() const { return m_timeLine; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    SSToolButton *zoomFinerButton() const { return m_zoomFiner; }
    SSToolButton *zoomCoarserButton() const { return m_zoomCoarser; }
    SSToolButton *earlierButton() const { return m_earlier; }
    SSToolButton *laterButton() const { return m_later; }
    // The texts of the axis below the time line, left to right, and of the duty marks above it.
    QStringList axisLabels() const;
    // The x (frame coordinates) of the axis tick i (0..12).
    int axisX(int tick) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitTimeLine();
    QScrollArea *m_scrollArea = nullptr;
    KXAttendanceTimeLine *m_timeLine = nullptr;
    SSToolButton *m_zoomFiner = nullptr;
    SSToolButton *m_zoomCoarser = nullptr;
    SSToolButton *m_earlier = nullptr;
    SSToolButton *m_later = nullptr;
};
