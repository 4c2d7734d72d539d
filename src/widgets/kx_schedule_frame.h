#pragma once

#include <QFrame>
#include <QMetaType>
#include <QPixmap>

#include <array>

// The week grid of 7 days by 48 half-hours on which drags toggle one record type's bit. The
// schedule is 336 bytes, byte index = day * 48 + half-hour, bit n = record type n.
class kxScheduleBoard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDays = 7;
    static constexpr int kHalfHours = 48;
    static constexpr int kBytes = kDays * kHalfHours;

    explicit kxScheduleBoard(QWidget *parent = nullptr);

    void setSchedule(const quint8 *bytes);
    quint8 *schedule() { return m_schedule.data(); }
    void setRecordType(int type);
    int recordType() const { return m_recordType; }
    float cellWidth() const { return m_cellWidth; }
    float cellHeight() const { return m_cellHeight; }
    const QPixmap &gridPixmap() const { return m_grid; }

    // Toggles the record type's bit of every cell the rectangle of the two points covers.
    void applyDrag(const QPoint &from, const QPoint &to);

signals:
    void ChangeSchedule(quint8 *schedule);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildGrid();

    float m_cellWidth = 0;
    float m_cellHeight = 0;
    float m_cellFillHeight = 0;
    int m_width = 0;
    int m_height = 0;
    QPixmap m_grid;
    QPoint m_pressPoint;
    QPoint m_currentPoint;
    QColor m_type0Colour{0, 150, 30};
    QColor m_type1Colour{200, 0, 0};
    QColor m_majorLine{100, 100, 100, 200};
    QColor m_minorLine{100, 100, 100, 80};
    std::array<quint8, kBytes> m_schedule{};
    int m_recordType = 0;
};

// The schedule grid with its hour ruler on top and day names on the left.
class kxScheduleFrame : public QFrame {
    Q_OBJECT
public:
    explicit kxScheduleFrame(QWidget *parent = nullptr);

    void setSchedule(const quint8 *bytes) { m_board->setSchedule(bytes); }
    quint8 *schedule() { return m_board->schedule(); }
    void setRecordType(int type) { m_board->setRecordType(type); }
    kxScheduleBoard *board() const { return m_board; }
    // Where a day's name is drawn, left of the grid's row.
    QRect dayLabelRect(int day) const;
    QString dayName(int day) const { return m_dayNames.value(day); }

signals:
    void ChangeScheduleReq(quint8 *schedule);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kRulerHeight = 30;
    static constexpr int kLabelPadding = 3;
    void updateLabelColumn();

    int m_labelWidth = kRulerHeight;
    float m_columnWidth = 0;
    float m_rowHeight = 0;
    // Dark enough to read on the light grid ground (4.5:1 and more).
    QColor m_rulerColour{64, 66, 68};
    kxScheduleBoard *m_board;
    QStringList m_dayNames;
};

Q_DECLARE_METATYPE(quint8 *)
