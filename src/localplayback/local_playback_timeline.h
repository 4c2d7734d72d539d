#pragma once

#include "playback/timeline/widget_playback_time_ctrl.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>

// The day's time line of the local playback page and of its fisheye window: the remote playback's
// time line (twelve divisions zoomed from 24 hours down to one, scrolled by its buttons or by
// dragging, one row per pane or the current pane alone, a common pointer in synchronous play) fed with
// the spans of the local record files of the day. A click on a row selects that pane and moves it, when
// it plays, to the clicked moment (the whole group in synchronous play); an idle pane starts nothing.
class Widget_LocalPlayback_TimeCtrl : public Widget_Playback_TimeCtrl {
    Q_OBJECT
public:
    using Span = QPair<QDateTime, QDateTime>;

    explicit Widget_LocalPlayback_TimeCtrl(const Model_AppConfig &edition, QWidget *parent = nullptr);

    void setDay(const QDate &day);
    QDate day() const { return m_day; }
    // The bars of a pane (its window index): one per file, cut to the day; an empty list clears the row.
    void setRow(int windowIndex, const QList<Span> &spans);
    void clearRows();
    // The pane's pointer; an invalid time hides it.
    void setPlayedTime(int windowIndex, const QDateTime &time);
    // Synchronous play: one pointer for every row; an invalid time hides it.
    void setCommonTime(const QDateTime &time);
    // Shows or hides the common pointer where it stands.
    void setCommonPointerShown(bool shown) { setPlaying(0, shown, true); }
    // 4: a row for each of the panes 0 to 3; any other count: the current pane's row alone.
    void setPaneLayout(int count) { setRowMode(count == 4 ? 4 : 1); }
    void setCurrentPane(int windowIndex);
    int currentPane() const { return currentRow(); }
    // Spans of a pane's row, as the bars hold them (empty when it has none).
    QList<Span> spans(int windowIndex) const;
    // The y of the middle of a pane's row, or -1 when the row is not shown.
    int rowCentre(int windowIndex) const;

signals:
    // A click on a pane's row; window index -1: every pane of the synchronous group.
    void seekRequest(int windowIndex, const QDateTime &time);

protected:
    // A click anywhere before the end of the row's last file seeks, also before its first file (the
    // pane then plays from the first file's start).
    bool seeksTo(QTime t, QTime, QTime last) const override { return t < last; }
    QColor currentLabelColour() const override { return QColor(255, 0, 0); }

private:
    QDate m_day;
};
