// What the remote playback page, its panes and its bars share without widgets: the speed codes with
// their play-mode words, labels and sprites, the colours of record types, the reading of search
// answers, the clipping of found records to the searched range and the channels a day search
// found no authority for.
#pragma once

#include "base/device_kind.h"
#include "playback/playback_record_item.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <set>

namespace pbpage {

// Speed codes: 1 1/16x, 2 1/8x, 3 1/4x, 4 1/2x, 5 normal, 6 2x, 7 4x, 8 8x, 9 16x; 10 single frame.
constexpr int kSpeedNormal = 5;
constexpr int kSpeedSingleFrame = 10;
constexpr int kFastestSlowCode = 4;
constexpr int kFirstFastCode = 6;
constexpr int kReverseSteps = 5;

// The play-mode word of a speed code ("normal" for 5, 10 and any code outside 1..9).
const char *speedWord(int code);
// ">>1/16" .. ">>16x"; empty for normal speed and unknown codes.
QString speedLabel(int code);
// The sprite of the page's speed button ("playback/faster_nor" for normal and unknown codes).
QString speedSprite(int code);
// Reverse steps 0..4: "1 times reverse" .. "16 times reverse" and "<<1x" .. "<<16x".
const char *reverseWord(int step);
QString reverseLabel(int step);
// {"operation type": word}, written compactly.
QByteArray playModeJson(const char *word);

// Bar colour of a found record's type; the edition flag swaps the colours of types 2 and 8.
QColor recordTypeColor(quint32 type, bool swappedEdition);
// Our own cameras name their record types with other bits than recorders (motion 0x2, I/O 0x4,
// smart 0x8, PIR 0x400, alarm 0x800, sound 0x1000): the recorder's type of the same kind, which the
// colours and the legend are given in. Other types, and every type of another device, stay.
quint32 recorderRecordType(quint32 type, bool ownCamera);
// Found records of a smart search are drawn in one colour.
QColor smartRecordColor();

// One answer of a day search.
struct DayAnswer {
    enum Kind { EndMarker, Ignored, NoAuthority, Record };
    Kind kind = Ignored;
    quint32 index = 0;
    quint32 type = 0;
    quint32 size = 0;
    QDateTime begin;
    QDateTime end;
};
// A missing text or one that does not parse is the end of the channel's search; a JSON null and a
// record whose times can not be read are ignored.
DayAnswer readDayAnswer(const char *data, int length);

// One answer of a month search.
struct MonthAnswer {
    enum Kind { EndMarker, NoAuthority, Day };
    Kind kind = EndMarker;
    int day = 0;
};
// An empty object (also a missing or unreadable text) ends the channel's search.
MonthAnswer readMonthAnswer(const char *data, int length);

// The clock the time line draws recordings up to: the machine's, unless a test stopped it at an
// instant (an invalid time lets it run again). GUI thread.
QDateTime recordingClock();
void stopRecordingClockAt(const QDateTime &at);

// Cuts a found record to the searched range of the day and to what has been recorded by now. False
// when the record lies wholly outside the range or begins after now (nothing of it is shown); a
// record that crosses midnight into the day starts at the range's begin, one that runs past the
// range's end or past now stops there.
bool clipRecordToRange(QDateTime &begin, QDateTime &end, const QDate &day, const QTime &rangeBegin,
                       const QTime &rangeEnd, const QDateTime &now);

// The channels a day search was refused for. Any channel number a device names is kept (a set, so
// numbers of any size have a place); negative numbers are not channels and are dropped.
class NoAuthoritySet {
public:
    void clear();
    void add(qint64 channelNo);
    bool any() const { return m_flag; }
    // "CH4, CH9" for channels 3 and 8, ascending.
    QString channelList() const;

private:
    std::set<qint64> m_channels;
    bool m_flag = false;
};

// Synchronous playback runs on the devices of our own SDK only: a list of more than one channel is
// refused when any channel's device, the first included, is of another kind. Kinds below 0 stand for
// channels without a device item and are not looked at.
bool syncListRefused(const QList<DeviceKind> &deviceKinds);

// Where a smart-search playback that reached a gap goes on: the begin of the next record after the
// played time of day, compared as times of day. False when the time lies within a record or after
// the last one.
bool smartJumpTarget(const PlaybackRecordList &records, const QTime &played, QTime *target);

// Whether records read as times of day, from the begin of the first to the end of the last, reach
// the time.
bool recordsReach(const PlaybackRecordList &records, const QTime &time);

// A date-time of the playback texts, "yyyy-MM-dd hh:mm:ss".
QString dateTimeText(const QDateTime &time);
QDateTime dateTimeFromText(const QString &text);

}  // namespace pbpage
