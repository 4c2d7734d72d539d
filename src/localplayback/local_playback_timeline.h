#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>
#include <QWidget>

// The day's time line of the local playback page: one row per pane that holds a channel, with a bar
// for each record file of the day and the pane's played time. A click on a bar asks to play from
// that moment.
class Widget_LocalPlayback_TimeCtrl : public QWidget {
    Q_OBJECT
public:
    using Span = QPair<QDateTime, QDateTime>;
    static constexpr int kLabelWidth = 120;
    static constexpr int kScaleHeight = 22;
    static constexpr int kRowHeight = 20;
    static constexpr int kRows = 4;

    explicit Widget_LocalPlayback_TimeCtrl(QWidget *parent = nullptr);

    void setDay(const QDate &day);
    QDate day() const { return m_day; }
    // The row of a pane (its window index): a label and the spans of its files; an empty label
    // removes the row.
    void setRow(int windowIndex, const QString &label, const QList<Span> &spans);
    void clearRows();
    void setPlayedTime(int windowIndex, const QDateTime &time);
    void setCurrentPane(int windowIndex);
    int currentPane() const { return m_current; }
    // Spans of a pane's row (empty when it has none).
    QList<Span> spans(int windowIndex) const;
    // The x of a time of the day, and the time at an x (invalid outside the scale).
    int xOfTime(const QTime &time) const;
    QTime timeAtX(int x) const;
    // The y of the middle of a pane's row, or -1 when the row is not shown.
    int rowCentre(int windowIndex) const;

signals:
    // A click on a recorded moment of a pane's row.
    void seekRequest(int windowIndex, const QDateTime &time);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Row {
        int windowIndex = -1;
        QString label;
        QList<Span> spans;
        QDateTime played;
    };
    // The rows drawn: the current pane's row first among the panes, at most kRows.
    QVector<const Row *> shownRows() const;

    QDate m_day;
    QList<Row> m_rows;
    int m_current = -1;
};
