#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// Recordings made from a live pane (the "Manual Record" clips the live view writes, .rf or a
// container by the record-format setting). The record index lists only the scheduled recordings,
// so local playback finds these on disk, by the channel and time their names carry.
struct LiveRecording {
    QString path;
    QDateTime begin;
    QDateTime end;
};

// A channel's live clips under the video folder (its "Manual Record" day folders) that hold video of
// the span, with the span each file holds; clips whose span the player cannot read are left out.
QList<LiveRecording> liveRecordingsOf(const QString &videoRoot, qint64 channelId, const QDateTime &begin,
                                      const QDateTime &end);
// The days of the month (bit d - 1 for day d) on which a live clip of the channel was started.
qint64 liveRecordingDays(const QString &videoRoot, qint64 channelId, const QDate &anyDayOfMonth);
