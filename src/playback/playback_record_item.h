// One record file a day search found for a playback window, as the time line keeps it per row and
// the download dialogs read and mark it. Begin and end are in the packed 8-byte device form (16-bit
// year, month, day, hour, minute, second, a daylight mark byte); the helpers read them as times.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>

#include <array>
#include <cstdint>

using PackedTime = std::array<quint8, 8>;

PackedTime packedFromDateTime(const QDateTime &time);
// An invalid date-time for bytes that are not a valid time.
QDateTime packedToDateTime(const PackedTime &time);
// The time of day of a packed time (00:00:00 for an invalid one).
QTime packedTimeOfDay(const PackedTime &time);

struct PlaybackRecordItem {
    quint32 downloadState = 0;
    quint32 index = 0;
    quint32 progress = 0;
    QColor colour;
    PackedTime begin{};
    PackedTime end{};
    quint32 recordType = 0;
    quint32 size = 0;

    QDateTime beginTime() const { return packedToDateTime(begin); }
    QDateTime endTime() const { return packedToDateTime(end); }
};

// The records of one time-line row, in the order they were added.
using PlaybackRecordList = QList<PlaybackRecordItem>;
