/*
 * Feeds local record files into the inherited time line, whose clicks and pointers carry only a
 * time of day, while this class holds the date that completes them. Spans are cut to that date as
 * they are added, so setDay has to come before setRow. Clicks travel the other way: the base's
 * time is joined with the date and leaves as seekRequest.
 */
#include "localplayback/local_playback_timeline.h"

namespace {

// The colour and kind of a local record file's bar.
const QColor kBarColour(0, 255, 0);
constexpr quint32 kBarType = 1;

}  // namespace

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(const Model_AppConfig &edition, QWidget *parent)
    : Widget_Playback_TimeCtrl(edition, parent)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_TimeCtrl"));
    m_day = QDate::currentDate();
    // The date is read when the click arrives, so a click after setDay seeks in the new day.
    connect(this, &Widget_Playback_TimeCtrl::SendChangePos, this, [this](QTime time, int windowIndex) {
        if (time.isValid() && m_day.isValid())
            emit seekRequest(windowIndex, QDateTime(m_day, time));
    });
}

void Widget_LocalPlayback_TimeCtrl::setDay(const QDate &day)
{
    m_day = day;
    update();
}

void Widget_LocalPlayback_TimeCtrl::setRow(int windowIndex, const QList<Span> &spans)
{
    // Bars are added one by one, so without this a second call would pile onto the old ones.
    clearRow(windowIndex);
    const QDateTime dayBegin(m_day, QTime(0, 0));
    const QDateTime dayEnd(m_day, QTime(23, 59, 59));
    for (const Span &span : spans) {
        // A file that began the day before or ends the day after is drawn to the day's edge: the day's
        // last file is usually closed after midnight.
        const QDateTime begin = qMax(span.first, dayBegin);
        const QDateTime end = qMin(span.second, dayEnd);
        // A file wholly outside the day ends up reversed by the cut: one from yesterday would
        // begin at 00:00 today but end before it, and is skipped.
        if (!begin.isValid() || !end.isValid() || end < begin)
            continue;
        PlaybackRecordItem item;
        item.colour = kBarColour;
        item.recordType = kBarType;
        item.begin = packedFromDateTime(begin);
        item.end = packedFromDateTime(end);
        addRecord(windowIndex, item, kBarType);
    }
}

void Widget_LocalPlayback_TimeCtrl::clearRows()
{
    for (int row = 0; row < rowCount(); ++row) {
        clearRow(row);
        setPlaying(row, false, false);
    }
    // The common pointer is separate from the panes' own, so the loop does not hide it.
    setPlaying(0, false, true);
}

void Widget_LocalPlayback_TimeCtrl::setPlayedTime(int windowIndex, const QDateTime &time)
{
    // The scale knows no date: 10:00 of another day would otherwise point at 10:00 of this one.
    const bool shown = time.isValid() && time.date() == m_day;
    if (shown)
        setPointerTime(windowIndex, time.time().hour(), time.time().minute(), time.time().second(), false);
    setPlaying(windowIndex, shown, false);
}

void Widget_LocalPlayback_TimeCtrl::setCommonTime(const QDateTime &time)
{
    if (time.isValid())
        setPointerTime(0, time.time().hour(), time.time().minute(), time.time().second(), true);
    setPlaying(0, time.isValid(), true);
}

void Widget_LocalPlayback_TimeCtrl::setCurrentPane(int windowIndex)
{
    setCurrentRow(windowIndex);
    update();
}

QList<Widget_LocalPlayback_TimeCtrl::Span> Widget_LocalPlayback_TimeCtrl::spans(int windowIndex) const
{
    // Read back from the bars, so a file running past midnight returns its cut span, not its full
    // one.
    QList<Span> out;
    if (const PlaybackRecordList *records = rowRecords(windowIndex)) {
        for (const PlaybackRecordItem &item : *records)
            out << qMakePair(item.beginTime(), item.endTime());
    }
    return out;
}

int Widget_LocalPlayback_TimeCtrl::rowCentre(int windowIndex) const
{
    // With four rows the window index is the position, so pane 2 lies two pitches below the first
    // row; with one row only the current pane has a position, 0.
    const int position = rowMode() == 4 ? windowIndex : (windowIndex == currentRow() ? 0 : -1);
    if (position < 0 || position > 3)
        return -1;
    return kScaleHeight + position * kRowPitch + kRowHeight / 2;
}
