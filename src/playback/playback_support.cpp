/*
 * Turns packed times, play speeds, record types and the JSON answers of searches into the values
 * the playback page shows, and does the time arithmetic on found records. Both answer readers go
 * through one parse helper and sort a text into a kind, which decides whether the other fields
 * mean anything. Nearly all functions depend on their arguments alone. The exceptions are the
 * recording clock, which shares one static instant between its reader and its setter, and the set
 * of refused channels, which collects until it is cleared.
 */
#include "playback/playback_support.h"

#include "base/date_time.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

PackedTime packedFromDateTime(const QDateTime &time)
{
    // An invalid time returns the value-initialised pack without reaching the writer. Seconds are
    // the finest unit carried over, so milliseconds are lost.
    PackedTime p{};
    if (!time.isValid())
        return p;
    kxbase::CivilTime t;
    t.year = time.date().year();
    t.month = time.date().month();
    t.day = time.date().day();
    t.hour = time.time().hour();
    t.minute = time.time().minute();
    t.second = time.time().second();
    kxbase::writePackedTime(p.data(), t);
    return p;
}

QDateTime packedToDateTime(const PackedTime &time)
{
    const kxbase::CivilTime t = kxbase::readPackedTime(time.data());
    if (!kxbase::civilTimeValid(t))
        return QDateTime();
    const QDate d(t.year, t.month, t.day);
    const QTime c(t.hour, t.minute, t.second);
    // Qt checks the calendar as well: a date such as 30 February gives an invalid result here,
    // whatever the field check accepted.
    if (!d.isValid() || !c.isValid())
        return QDateTime();
    return QDateTime(d, c);
}

QTime packedTimeOfDay(const PackedTime &time)
{
    const QDateTime t = packedToDateTime(time);
    // An unreadable time counts as midnight, so callers cannot tell it from a real 00:00.
    return t.isValid() ? t.time() : QTime(0, 0);
}

namespace pbpage {

namespace {

struct SpeedRow {
    int code;
    const char *word;
    const char *label;
    const char *sprite;
};

// Rows are found by code, but the fallback in speedRow picks one by position: the row of normal
// speed has to stay fifth.
constexpr SpeedRow kSpeeds[] = {
    {1, "16 times slower", ">>1/16", "playback/slower_16"},
    {2, "8 times slower", ">>1/8", "playback/slower_8"},
    {3, "4 times slower", ">>1/4", "playback/slower_4"},
    {4, "2 times slower", ">>1/2", "playback/slower_2"},
    {5, "normal", "", "playback/faster_nor"},
    {6, "2 times faster", ">>2x", "playback/faster_2"},
    {7, "4 times faster", ">>4x", "playback/faster_4"},
    {8, "8 times faster", ">>8x", "playback/faster_8"},
    {9, "16 times faster", ">>16x", "playback/faster_16"},
};

const SpeedRow &speedRow(int code)
{
    for (const SpeedRow &r : kSpeeds) {
        if (r.code == code)
            return r;
    }
    // Code 10 and unknown codes match no row and get index 4, the row of code 5.
    return kSpeeds[kSpeedNormal - 1];
}

constexpr const char *kReverseWords[kReverseSteps] = {"1 times reverse", "2 times reverse", "4 times reverse",
                                                      "8 times reverse", "16 times reverse"};
// Runs parallel to the words above: one step indexes both arrays, so their order must agree.
constexpr const char *kReverseLabels[kReverseSteps] = {"<<1x", "<<2x", "<<4x", "<<8x", "<<16x"};

// A text in this format is 19 characters long, the length the readers below cut to.
const QString kSupportTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QJsonDocument parse(const char *data, int length, bool *ok)
{
    *ok = false;
    if (!data || length <= 0)
        return QJsonDocument();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(data, length), &error);
    *ok = error.error == QJsonParseError::NoError;
    return doc;
}

}  // namespace

const char *speedWord(int code)
{
    return speedRow(code).word;
}

QString speedLabel(int code)
{
    return QString::fromLatin1(speedRow(code).label);
}

QString speedSprite(int code)
{
    return QString::fromLatin1(speedRow(code).sprite);
}

const char *reverseWord(int step)
{
    // A step outside 0 to 4 falls back to the first entry, as it does for the label.
    return step >= 0 && step < kReverseSteps ? kReverseWords[step] : kReverseWords[0];
}

QString reverseLabel(int step)
{
    return QString::fromLatin1(step >= 0 && step < kReverseSteps ? kReverseLabels[step] : kReverseLabels[0]);
}

QByteArray playModeJson(const char *word)
{
    return QJsonDocument(QJsonObject{{"operation type", QString::fromLatin1(word)}})
        .toJson(QJsonDocument::Compact);
}

quint32 recorderRecordType(quint32 type, bool ownCamera)
{
    if (!ownCamera)
        return type;
    // Translate a type once only, because source and result values overlap: 0x2 becomes 0x4, and a
    // second pass would make that 0x8.
    switch (type) {
        case 0x2:
            return 0x4;  // motion
        case 0x4:
            return 0x8;  // I/O
        case 0x8:
            return 0x80;  // smart
        case 0x400:
            return 0x10000;  // PIR
        case 0x800:
            return 0x2;  // alarm
        case 0x1000:
            return 0x20000;  // sound
        default:
            return type;
    }
}

QColor recordTypeColor(quint32 type, bool swappedEdition)
{
    // Expects types already translated by recorderRecordType. Motion of an own camera arrives as
    // 0x2 and is yellow only after it has become 4.
    switch (type) {
        case 0xFFFFFFFFU:
            return QColor(16, 170, 16);
        case 1:
            return QColor(0, 255, 0);
        case 2:
            return swappedEdition ? QColor(0, 129, 199) : QColor(255, 0, 0);
        case 4:
            return QColor(255, 255, 0);
        case 8:
            return swappedEdition ? QColor(255, 0, 0) : QColor(0, 129, 199);
        case 16:
        case 32:
        case 64:
        case 291440:
            return QColor(0, 102, 178);
        case 128:
            return QColor(50, 160, 225);
        case 256:
            return QColor(177, 0, 0);
        case 65536:
            return QColor(158, 51, 255);
        case 262144:
            return QColor(0, 255, 0);
        case 524288:
            return QColor(6, 6, 251);
        case 2097152:
            return QColor(71, 153, 218);
        case 2147483647:
            return QColor(255, 120, 0);
        default:
            return QColor(0, 255, 0);
    }
}

QColor smartRecordColor()
{
    return QColor(0, 85, 255);
}

DayAnswer readDayAnswer(const char *data, int length)
{
    DayAnswer a;
    // A bare null is a JSON value the document reader does not take: it is an answer, not an end.
    if (data && length > 0 && QByteArray(data, length).trimmed() == "null")
        return a;
    bool ok = false;
    const QJsonDocument doc = parse(data, length, &ok);
    if (!ok) {
        a.kind = DayAnswer::EndMarker;
        return a;
    }
    // Valid JSON that is not an object, such as an array, stays Ignored and does not end the
    // search.
    if (!doc.isObject())
        return a;
    const QJsonObject o = doc.object();
    if (o.value("status").toString() == QLatin1String("no authority")) {
        a.kind = DayAnswer::NoAuthority;
        return a;
    }
    // Two date-times joined by " - ": the begin is the first 19 characters, the end the 19 from 22.
    const QString time = o.value("time").toString();
    a.begin = QDateTime::fromString(time.left(19), kSupportTimeFormat);
    a.end = QDateTime::fromString(time.mid(22, 19), kSupportTimeFormat);
    if (!a.begin.isValid() || !a.end.isValid())
        return a;
    a.kind = DayAnswer::Record;
    // Going through a variant accepts numbers and numeric strings alike, and 64 bits hold values
    // above the int range: 4294967295 arrives intact. A missing field gives 0.
    a.index = quint32(o.value("index").toVariant().toLongLong());
    a.type = quint32(o.value("type").toVariant().toLongLong());
    a.size = quint32(o.value("size").toVariant().toLongLong());
    return a;
}

MonthAnswer readMonthAnswer(const char *data, int length)
{
    MonthAnswer a;
    bool ok = false;
    const QJsonObject o = parse(data, length, &ok).object();
    // Anything but an object reads as an empty one, so an array or a bare null ends the search
    // here, unlike in readDayAnswer.
    if (!ok || o.isEmpty())
        return a;
    if (o.value("status").toString() == QLatin1String("no authority")) {
        a.kind = MonthAnswer::NoAuthority;
        return a;
    }
    a.kind = MonthAnswer::Day;
    // A day that is missing or not a number gives 0 while the kind is still Day.
    a.day = o.value("day").toInt(0);
    return a;
}

namespace {

QDateTime &stoppedRecordingClock()
{
    // Starts out invalid, which means the machine's clock runs. The setter assigns through the
    // returned reference.
    static QDateTime stopped;
    return stopped;
}

}  // namespace

QDateTime recordingClock()
{
    return stoppedRecordingClock().isValid() ? stoppedRecordingClock() : QDateTime::currentDateTime();
}

void stopRecordingClockAt(const QDateTime &at)
{
    stoppedRecordingClock() = at;
}

// Works in place, and on false leaves both times as they were. With a range of 08:00 to 12:00 and
// now at 10:30, a record from 07:00 to 11:00 becomes 08:00 to 10:30.
bool clipRecordToRange(QDateTime &begin, QDateTime &end, const QDate &day, const QTime &rangeBegin,
                       const QTime &rangeEnd, const QDateTime &now)
{
    // An invalid bound opens that side to the whole day, 00:00:00 or 23:59:59.
    const QDateTime from(day, rangeBegin.isValid() ? rangeBegin : QTime(0, 0));
    QDateTime to(day, rangeEnd.isValid() ? rangeEnd : QTime(23, 59, 59));
    if (now.isValid() && now < to)
        to = now;
    // Tests the uncut times, so it must come before the cuts below. The comparisons are strict: a
    // record that ends exactly at the range's begin is kept with no length.
    if (!begin.isValid() || !end.isValid() || end < from || begin > to || end < begin)
        return false;
    if (begin < from)
        begin = from;
    if (end > to)
        end = to;
    return true;
}

void NoAuthoritySet::clear()
{
    m_channels.clear();
    m_flag = false;
}

void NoAuthoritySet::add(qint64 channelNo)
{
    // Set for negative numbers too, so any() can be true while channelList() is empty.
    m_flag = true;
    if (channelNo >= 0)
        m_channels.insert(channelNo);
}

QString NoAuthoritySet::channelList() const
{
    QStringList names;
    // Numbers count from 0 and names from 1; the set iterates in ascending order.
    for (qint64 n : m_channels)
        names << QStringLiteral("CH%1").arg(n + 1);
    return names.join(QStringLiteral(", "));
}

bool syncListRefused(const QList<DeviceKind> &deviceKinds)
{
    if (deviceKinds.size() < 2)
        return false;
    for (DeviceKind kind : deviceKinds) {
        if (kind != DeviceKind::Own && kind != DeviceKind::None)
            return true;
    }
    return false;
}

bool smartJumpTarget(const PlaybackRecordList &records, const QTime &played, QTime *target)
{
    // The first record that has not ended by the played time decides, so the list must be in
    // ascending order. With records 08:00 to 09:00 and 10:00 to 11:00, 09:20 gives 10:00, while
    // 08:30 gives false and leaves the target unwritten.
    for (const PlaybackRecordItem &r : records) {
        const QTime begin = packedTimeOfDay(r.begin);
        const QTime end = packedTimeOfDay(r.end);
        if (played < begin) {
            *target = begin;
            return true;
        }
        if (played <= end)
            return false;
    }
    return false;
}

bool recordsReach(const PlaybackRecordList &records, const QTime &time)
{
    if (records.isEmpty() || !time.isValid())
        return false;
    QTime first = packedTimeOfDay(records.first().begin);
    QTime last = packedTimeOfDay(records.first().end);
    // Takes the outer bounds in any list order and ignores gaps: with 08:00 to 09:00 and 10:00 to
    // 11:00, 09:30 counts as reached.
    for (const PlaybackRecordItem &r : records) {
        first = qMin(first, packedTimeOfDay(r.begin));
        last = qMax(last, packedTimeOfDay(r.end));
    }
    return first <= time && time <= last;
}

QString dateTimeText(const QDateTime &time)
{
    return time.toString(kSupportTimeFormat);
}

QDateTime dateTimeFromText(const QString &text)
{
    // Text after the seconds, such as a fraction, is cut off before parsing. A text that does not
    // fit the format gives an invalid time.
    return QDateTime::fromString(text.trimmed().left(19), kSupportTimeFormat);
}

}  // namespace pbpage
