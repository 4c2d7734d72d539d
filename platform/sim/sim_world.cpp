/*
 * Turns a JSON world description into the devices, accounts, channels, recordings and scripted
 * events of a simulation, and answers questions about their clock and recordings. parseWorld
 * drives the parsing helpers from root to device to channel; they fill absent keys with defaults,
 * and an error in a device stops the whole parse. Device time is local time counted in
 * milliseconds as if it were UTC, so day and hour arithmetic uses Qt::UTC throughout. The device
 * clock is shared by the whole process and is read already during parsing, because relative days
 * such as "today-2" become fixed dates there.
 */
#include "sim_world.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

#include <algorithm>
#include <atomic>

// World file layout (all keys optional unless noted):
// {
//   "connectTimeoutMs": 1000, "downloadSpeed": 60,
//   "devices": [{
//     "id" (required), "protocol": "kx" | "onvif" | "hik" | "dahua", "type": "nvr" | "ipc" | "dvr" |
//     "hybrid", "address", "port", "webPort", "rtspPort", "p2pId", "shortP2pId" (the short identifier the
//     identifier service exchanges for "p2pId"), "name", "model", "modelFamily" (the low half of
//     the device type, a number or a "0x..." text, default 0x10100), "modelClass" (bits 32 to 39 of the
//     device type, the same forms, default 0), "statusOnAlarm" (reports its full status at each alarm
//     start and end), "disks" (a recorder's, 1 to 8, default 1), "firmware",
//     "mac", "serial", "netmask", "gateway", "dns1", "dns2", "networkMode": "dhcp" | "pppoe" | "static",
//     "online", "lan", "remoteLogin", "longPasswords", "reversePlayback", "detailedSearch", "smartSearch",
//     "getAlarmChannels", "intelligent", "fastPlaybackKind", "maxUsers", "maxPreviews", "talkMode",
//     "ptzVersion", "uiType", "alarmOutputs", "upgrade": "http" | "ftp", "latestFirmware", "firmwareNote",
//     "accounts": [{"user", "password", "admin", "enabled", "loginAllowed", "params", "talk",
//                   "preview" | "playback" | "backup" | "ptz": "all" | [channel, ...]}],
//     "channelCount": n (default channels when "channels" is absent),
//     "channels": [{"name", "online", "ptz", "fisheye", "audio", "audioCodec": "g711a" | "g711u" | "aac",
//                   "audioRate": 8000 | 16000, "audioTone": Hz (a multiple of 125 up to 3875), "face",
//                   "lowPower", "analog", "subRecord", "mainStreamOnly", "floodLight", "buzzer",
//                   "redBlueLight", "main" | "sub": {"width", "height", "fps", "codec": "h264" | "h265",
//                   "kbps"}, "recordings": [{"date": "yyyy-MM-dd" | "today" | "today-N", "spans": [...]},
//                                  {"daily": true, "daysBack": N, "spans": [...]}]}],
//       span: {"begin": "hh:mm:ss", "end": "hh:mm:ss", "type": "normal" | "alarm" | "motion" | ...,
//              "area": [column, row, columns, rows] (motion: the cells of the 22 x 15 grid it covers)}
//     "params": {"<page code>": {"lead": base64, "list": [base64], "defaultLead", "defaultList"}},
//     "jsonPages": {"<msgType>": {...}}, "faceLibrary": {"<msgType>": {...}}, "faces": {...} (the face
//     library of an AI device, see face_library.cpp), "pictures": {"everyMinutes", "daysBack"} (the
//     timed pictures of an AI device's channels, see picture_store.h),
//     "log": [{"time": "yyyy-MM-dd hh:mm:ss" | "today[-N] hh:mm:ss", "mainType", "subType", "channel",
//     "user", "text",
//              "intelligent": {...}}], "remoteLogSearch", "jsonLog",
//     "remoteTests": {"<code>": base64 answer}
//   }],
//   "events": [{"at": ms, "repeat": ms, "device", "kind", "channel", "alarm", "duration": ms}]
// }

namespace kxsim {

namespace {

// One row pairs a kind with its text. The table is searched in both directions and the first match
// wins, so a kind or a name used twice would no longer convert back to itself.
struct AlarmName {
    AlarmKind kind;
    const char *name;
};
constexpr AlarmName kSimAlarmNames[] = {
    {AlarmKind::Motion, "motion"},
    {AlarmKind::Io, "io"},
    {AlarmKind::Pir, "pir"},
    {AlarmKind::VideoHide, "video hide"},
    {AlarmKind::Pea, "pea"},
    {AlarmKind::Osc, "osc"},
    {AlarmKind::PeaArea, "pea area"},
    {AlarmKind::Smart, "smart"},
    {AlarmKind::Sound, "sound"},
    {AlarmKind::Hdd, "hdd"},
    {AlarmKind::VideoLoss, "video loss"},
};

// A 32-bit word given as a number or as a text ("0x07220100", or decimal); the fallback otherwise.
uint32_t simParseWord(const QJsonValue &v, uint32_t fallback)
{
    // Base 0 follows the C prefixes: "0x10" is 16, "16" is 16 and "010" is octal, thus 8. A text
    // that does not parse, or that exceeds 32 bits, gives the fallback rather than a truncated
    // word.
    if (v.isString()) {
        bool ok = false;
        const qulonglong n = v.toString().trimmed().toULongLong(&ok, 0);
        return ok && n <= 0xFFFFFFFFULL ? uint32_t(n) : fallback;
    }
    // A value that is neither text nor number becomes -1 here and so takes the fallback, as do
    // negative numbers. The range is checked before the cast, since converting a double that does
    // not fit uint32_t is undefined.
    const double d = v.toDouble(-1);
    return d >= 0 && d <= 4294967295.0 ? uint32_t(d) : fallback;
}

// An absent or null value means every channel, while an empty array means none: an account loses a
// right only when the file writes a list. A text other than "all" has no array form and therefore
// also grants nothing.
ChannelRights simParseRights(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull() || v.toString() == QLatin1String("all"))
        return ChannelRights::all();
    ChannelRights r;
    for (const QJsonValue &c : v.toArray())
        r.set(c.toInt(-1));
    return r;
}

// The spec comes in by value with the channel's defaults, and each key replaces one field, so
// {"fps": 10} changes nothing but the frame rate.
StreamSpec simParseStream(const QJsonObject &o, StreamSpec s)
{
    // Clearing the lowest bit keeps the sizes even after the clamp: a width of 1921 becomes 1920,
    // and 5000 becomes 4096. Both bounds are even, so the rounding cannot leave the range.
    s.width = std::clamp(o.value("width").toInt(s.width), 16, 4096) & ~1;
    s.height = std::clamp(o.value("height").toInt(s.height), 16, 2160) & ~1;
    s.fps = std::clamp(o.value("fps").toInt(s.fps), 1, 60);
    s.kbps = std::clamp(o.value("kbps").toInt(s.kbps), 16, 65536);
    // A codec key that is present decides between two values: "h265" in either case, or H264 for
    // whatever else it holds. Without the key the default codec stays.
    if (o.contains("codec"))
        s.codec = o.value("codec").toString().compare("h265", Qt::CaseInsensitive) == 0
                      ? kxmedia::Codec::H265
                      : kxmedia::Codec::H264;
    return s;
}

// Converts "hh:mm" or "hh:mm:ss" to seconds since midnight: "08:30" gives 30600. The result counts
// only when *ok is true; on a bad text the number returned may be anything.
int simSeconds(const QString &text, bool *ok)
{
    const QStringList parts = text.split(':');
    *ok = parts.size() >= 2 && parts.size() <= 3;
    if (!*ok)
        return 0;
    // toInt overwrites *ok on each call, so a later part is parsed only while the earlier ones
    // were good. Otherwise "xx:30" would end with *ok true.
    int h = parts[0].toInt(ok);
    int m = *ok ? parts[1].toInt(ok) : 0;
    int s = (*ok && parts.size() == 3) ? parts[2].toInt(ok) : 0;
    // 24:00:00 is accepted as the end of a day, 86400, which lets a span reach midnight. It has to
    // be tested before the range check, which refuses hour 24.
    if (h == 24 && m == 0 && s == 0)
        return 86400;
    *ok = *ok && h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60;
    return h * 3600 + m * 60 + s;
}

// Appends the spans to *out and sorts them by begin; overlapping spans are kept as they are. On a
// bad span it returns false with *error set, and *out may already hold the spans before it.
bool simParseSpans(const QJsonArray &arr, QVector<DaySpan> *out, QString *error)
{
    for (const QJsonValue &v : arr) {
        const QJsonObject o = v.toObject();
        bool ok1 = false, ok2 = false;
        DaySpan s;
        s.beginSec = simSeconds(o.value("begin").toString(), &ok1);
        s.endSec = simSeconds(o.value("end").toString(), &ok2);
        s.type = o.value("type").toString("normal");
        const QJsonArray area = o.value("area").toArray();
        // An area without exactly four entries is ignored, not an error, and the span keeps its
        // default area.
        if (area.size() == 4)
            s.area = QRect(area.at(0).toInt(), area.at(1).toInt(), area.at(2).toInt(), area.at(3).toInt());
        // The end must lie after the begin, so a span cannot run over midnight. A recording from
        // 22:00 to 02:00 has to be written as 22:00 to 24:00 on one day and 00:00 to 02:00 on the
        // next.
        if (!ok1 || !ok2 || s.endSec <= s.beginSec) {
            *error = QStringLiteral("bad recording span %1-%2")
                         .arg(o.value("begin").toString(), o.value("end").toString());
            return false;
        }
        out->append(s);
    }
    std::sort(out->begin(), out->end(),
              [](const DaySpan &a, const DaySpan &b) { return a.beginSec < b.beginSec; });
    return true;
}

// Relative days are counted from the device clock at the moment of the call, not from the host's
// date. The result is a plain date that does not move when the clock later passes midnight or is
// stopped elsewhere. An unreadable date comes back invalid, and the callers test for that.
QDate simParseDate(const QString &text)
{
    const QDate today = deviceToday();
    if (text == QLatin1String("today"))
        return today;
    if (text.startsWith(QLatin1String("today-")))
        return today.addDays(-text.mid(6).toInt());
    return QDate::fromString(text, Qt::ISODate);
}

// Cannot fail: a value that is not a text gives an empty array, and QByteArray::fromBase64 by
// default skips characters outside the alphabet.
QByteArray simBase64(const QJsonValue &v)
{
    return QByteArray::fromBase64(v.toString().toLatin1());
}

// Fills *c from one channel object; an empty object is valid and gives a default channel. The
// index only serves the default name, so index 0 becomes "CH01". On failure *c is left partly
// filled and has to be discarded.
bool simParseChannel(const QJsonObject &o, int index, Channel *c, QString *error)
{
    c->name = o.value("name").toString(QStringLiteral("CH%1").arg(index + 1, 2, 10, QLatin1Char('0')));
    c->online = o.value("online").toBool(true);
    c->ptz = o.value("ptz").toBool(false);
    c->fisheye = o.value("fisheye").toBool(false);
    c->audio = o.value("audio").toBool(false);
    const QString audioCodec = o.value("audioCodec").toString(QStringLiteral("g711a"));
    if (audioCodec == QLatin1String("g711a")) {
        c->audioCodec = kxmedia::Codec::G711A;
    } else if (audioCodec == QLatin1String("g711u")) {
        c->audioCodec = kxmedia::Codec::G711U;
    } else if (audioCodec == QLatin1String("aac")) {
        c->audioCodec = kxmedia::Codec::Aac;
    } else {
        *error = QStringLiteral("bad audio codec %1").arg(audioCodec);
        return false;
    }
    // The rate is settled before the tone, whose upper limit depends on it.
    c->audioRate = o.value("audioRate").toInt(8000);
    if (c->audioRate != 8000 && c->audioRate != 16000) {
        *error = QStringLiteral("bad audio rate %1").arg(o.value("audioRate").toInt());
        return false;
    }
    c->audioTone = o.value("audioTone").toInt(0);
    // The tone must stay below half the sample rate: at 8000 the highest multiple of 125 that
    // passes is 3875 (7750 < 8000), while 4000 is refused. Zero passes as well and is the default.
    if (c->audioTone < 0 || c->audioTone % 125 != 0 || c->audioTone * 2 >= c->audioRate) {
        *error = QStringLiteral("bad audio tone %1").arg(c->audioTone);
        return false;
    }
    c->face = o.value("face").toBool(false);
    c->lowPower = o.value("lowPower").toBool(false);
    c->floodLight = o.value("floodLight").toBool(false);
    c->buzzer = o.value("buzzer").toBool(false);
    c->redBlueLight = o.value("redBlueLight").toBool(false);
    c->analog = o.value("analog").toBool(false);
    c->subRecord = o.value("subRecord").toBool(true);
    c->mainStreamOnly = o.value("mainStreamOnly").toBool(false);
    c->main = simParseStream(o.value("main").toObject(), c->main);
    c->sub = simParseStream(o.value("sub").toObject(), c->sub);
    for (const QJsonValue &rv : o.value("recordings").toArray()) {
        const QJsonObject r = rv.toObject();
        QVector<DaySpan> spans;
        if (!simParseSpans(r.value("spans").toArray(), &spans, error))
            return false;
        // A daily entry is stored relative to the current day, so its recordings move along with
        // the clock, and a second daily entry replaces the first. Entries with a date add up
        // instead when they name the same day.
        if (r.value("daily").toBool()) {
            c->daily = spans;
            c->dailyDaysBack = std::max(0, r.value("daysBack").toInt(7));
        } else {
            const QDate d = simParseDate(r.value("date").toString());
            if (!d.isValid()) {
                *error = QStringLiteral("bad recording date %1").arg(r.value("date").toString());
                return false;
            }
            c->recordDays[d] += spans;
        }
    }
    return true;
}

}  // namespace

// Matches the whole name with its case, so "Motion" is not found. *kind is written only on
// success.
bool alarmKindFromName(const QString &name, AlarmKind *kind)
{
    for (const AlarmName &a : kSimAlarmNames) {
        if (name == QLatin1String(a.name)) {
            *kind = a.kind;
            return true;
        }
    }
    return false;
}

// Gives a null string for a kind that has no row in the table.
QString alarmKindName(AlarmKind kind)
{
    for (const AlarmName &a : kSimAlarmNames)
        if (a.kind == kind)
            return QLatin1String(a.name);
    return QString();
}

namespace {

// The test environment may start the devices' clock stopped at the end of the day
// (KX_SIM_DEVICE_CLOCK=day-end): a test that plays today's recordings at fixed hours then finds them
// whatever the hour it runs.
int64_t startingClock()
{
    if (qgetenv("KX_SIM_DEVICE_CLOCK") != "day-end")
        return 0;
    // Midnight that ends the current local day, written on the device time scale. Started on a
    // Monday, the clock stands at Tuesday 00:00, and deviceToday() still answers Monday.
    return QDateTime(QDate::currentDate().addDays(1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
}

// Holds the time at which the device clock stands, or 0 while it runs. The environment is read
// once, at the first call; the atomic lets threads read and set the value without a lock.
std::atomic<int64_t> &stoppedClock()
{
    static std::atomic<int64_t> stopped{startingClock()};
    return stopped;
}

}  // namespace

// The current local time as if it were UTC: at 14:00 in a zone two hours ahead, the epoch time of
// 12:00 UTC grows by 7200000 ms and reads as 14:00 when decoded with Qt::UTC. Such a value must
// not be compared with ordinary epoch times.
int64_t wallClockMs()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toMSecsSinceEpoch() + int64_t(now.offsetFromUtc()) * 1000;
}

// Loads the stopped time once and works on the copy, so a change by another thread between the
// test and the return cannot make it return 0.
int64_t deviceClockMs()
{
    const int64_t stopped = stoppedClock().load();
    return stopped != 0 ? stopped : wallClockMs();
}

// One millisecond is taken off so that a clock at exactly 00:00 belongs to the day that just
// ended; at 00:00:00.001 the new day begins.
QDate deviceToday()
{
    return QDateTime::fromMSecsSinceEpoch(deviceClockMs() - 1, Qt::UTC).date();
}

// Expects a time on the scale of wallClockMs(). Passing 0 lets the clock run again. Recording
// dates already parsed from "today" stay where they are.
void stopDeviceClockAt(int64_t ms)
{
    stoppedClock().store(ms);
}

// Joins the spans recorded for the date itself with the daily ones, if the day lies within the
// daily window. That window includes today: a dailyDaysBack of 7 covers eight days, 0 covers today
// alone. A future day gets only its own dated spans.
QVector<DaySpan> Channel::spansOn(const QDate &day, const QDate &today) const
{
    QVector<DaySpan> spans = recordDays.value(day);
    if (dailyDaysBack >= 0 && day <= today && day.daysTo(today) <= dailyDaysBack) {
        spans += daily;
        std::sort(spans.begin(), spans.end(),
                  [](const DaySpan &a, const DaySpan &b) { return a.beginSec < b.beginSec; });
    }
    return spans;
}

// Lists the recordings that overlap [fromMs, toMs), cut to that range and to the present, day by
// day. With a span from 08:00 to 10:00 and nowMs at 09:15, a request for the whole day returns
// 08:00 to 09:15, as if the recording were still growing. All three times are on the device time
// scale.
QVector<RecordSpan> Channel::spansBetween(int64_t fromMs, int64_t toMs, int64_t nowMs) const
{
    QVector<RecordSpan> out;
    toMs = std::min(toMs, nowMs);
    if (toMs <= fromMs)
        return out;
    // The day of the last moment recorded (a clock at midnight has recorded the day before it).
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs - 1, Qt::UTC).date();
    QDate day = QDateTime::fromMSecsSinceEpoch(fromMs, Qt::UTC).date();
    // toMs is exclusive, so a range that ends at midnight does not visit the next day.
    const QDate last = QDateTime::fromMSecsSinceEpoch(toMs - 1, Qt::UTC).date();
    // The guard bounds the work for very long ranges: at most 400 days are visited, counted from
    // the day of fromMs, and spans after them are not listed.
    for (int guard = 0; day <= last && guard < 400; day = day.addDays(1), ++guard) {
        const int64_t dayStart = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        for (const DaySpan &s : spansOn(day, today)) {
            RecordSpan r;
            r.beginMs = std::max(fromMs, dayStart + int64_t(s.beginSec) * 1000);
            // The end of day, 86400 s, lands exactly on the next midnight. The widening to 64 bits
            // comes before the multiplication, as 86400 * 1000 is close to the limit of the
            // millisecond count a 32-bit int holds for about 24 days.
            r.endMs = std::min(toMs, dayStart + int64_t(s.endSec) * 1000);
            r.type = s.type;
            r.area = s.area;
            if (r.endMs > r.beginMs)
                out.append(r);
        }
    }
    return out;
}

// Each part is widened to 64 bits before it is shifted, because shifting a 32-bit value by 32 or
// more is undefined. A modelClass of 0x12 with a modelFamily of 0x10100 gives 0x1200010100 in the
// lower 40 bits.
uint64_t Device::deviceType() const
{
    // Kind in bits 40..43, the model class in bits 32..39; the low half names the model family.
    return (uint64_t(int(kind)) << 40) | (uint64_t(0x4B58) << 48) | (uint64_t(modelClass) << 32) |
           modelFamily;
}

int Device::analogChannels() const
{
    int n = 0;
    for (const Channel &c : channels)
        n += c.analog ? 1 : 0;
    return n;
}

// Returns the first account with exactly this name, or nullptr. The pointer leads into the
// accounts list, so it is valid only while the device lives and that list is not changed.
const Account *Device::account(const QString &user) const
{
    for (const Account &a : accounts)
        if (a.user == user)
            return &a;
    return nullptr;
}

namespace {

// The defaults are generous: an account with just a user and a password is enabled, may log in and
// has every channel right, but is no administrator. A test that needs a restricted account has to
// write the restriction out.
Account simParseAccount(const QJsonObject &a)
{
    Account acc;
    acc.user = a.value("user").toString();
    acc.password = a.value("password").toString();
    acc.admin = a.value("admin").toBool(false);
    acc.enabled = a.value("enabled").toBool(true);
    acc.loginAllowed = a.value("loginAllowed").toBool(true);
    acc.params = a.value("params").toBool(true);
    acc.talk = a.value("talk").toBool(true);
    acc.preview = simParseRights(a.value("preview"));
    acc.playback = simParseRights(a.value("playback"));
    acc.backup = simParseRights(a.value("backup"));
    acc.ptz = simParseRights(a.value("ptz"));
    return acc;
}

// Parameter pages by code: records as Base64 texts, with optional defaults.
void simParseParams(const QJsonObject &params, Device *device)
{
    for (auto it = params.begin(); it != params.end(); ++it) {
        bool ok = false;
        // Keys are decimal page codes; a key that is not a number is skipped without an error.
        const int code = it.key().toInt(&ok);
        if (!ok)
            continue;
        const QJsonObject p = it.value().toObject();
        ParamPage page;
        page.lead = simBase64(p.value("lead"));
        for (const QJsonValue &r : p.value("list").toArray())
            page.list.append(simBase64(r));
        // Remembers whether defaults were given at all, which the fields alone cannot tell: an
        // empty default list and a missing one both parse to nothing.
        page.hasDefaults = p.contains("defaultLead") || p.contains("defaultList");
        page.defaultLead = simBase64(p.value("defaultLead"));
        for (const QJsonValue &r : p.value("defaultList").toArray())
            page.defaultList.append(simBase64(r));
        device->params.insert(code, page);
    }
}

DeviceLogEntry simParseLogEntry(const QJsonObject &l)
{
    DeviceLogEntry e;
    // "yyyy-MM-dd hh:mm:ss", or a day as the recordings name it ("today", "today-N") and a time.
    auto parseTime = [](const QString &text) {
        const QDate day = simParseDate(text.section(QLatin1Char(' '), 0, 0));
        const QTime clock = QTime::fromString(text.section(QLatin1Char(' '), 1, 1), "hh:mm:ss");
        return day.isValid() && clock.isValid() ? QDateTime(day, clock, Qt::UTC) : QDateTime();
    };
    const QDateTime t = parseTime(l.value("time").toString());
    // An unreadable time does not fail the parse; the entry is kept with time 0.
    e.timeMs = t.isValid() ? t.toMSecsSinceEpoch() : 0;
    e.mainType = l.value("mainType").toInt();
    e.subType = l.value("subType").toInt();
    e.channel = l.value("channel").toInt();
    e.user = l.value("user").toString();
    e.text = l.value("text").toString();
    e.intelligent = l.value("intelligent").toObject();
    // Adds the end as "endMs" beside the original text. It is stored as a double, the number type
    // of JSON, which holds millisecond times exactly. An unreadable end falls back to the entry's
    // own time, so timeMs must be set first.
    if (e.intelligent.contains("end")) {
        const QDateTime end = parseTime(e.intelligent.value("end").toString());
        e.intelligent.insert("endMs", double(end.isValid() ? end.toMSecsSinceEpoch() : e.timeMs));
    }
    return e;
}

// The channels as listed, or "channelCount" default channels.
bool simParseChannels(const QJsonObject &o, Device *device, QString *error)
{
    const QJsonArray chans = o.value("channels").toArray();
    // An absent and an empty list are treated alike. A channelCount of 300 is clamped to 256,
    // whereas a list of 300 channels is refused below, so no listed channel is dropped silently.
    const int count = chans.isEmpty() ? std::clamp(o.value("channelCount").toInt(1), 1, 256) : chans.size();
    if (count > 256) {
        *error = QStringLiteral("device %1 has more than 256 channels").arg(device->id);
        return false;
    }
    for (int c = 0; c < count; ++c) {
        Channel ch;
        // Beyond the list an empty object is parsed, so default channels take the same path as
        // listed ones.
        if (!simParseChannel(c < chans.size() ? chans[c].toObject() : QJsonObject(), c, &ch, error))
            return false;
        device->channels.append(ch);
    }
    return true;
}

// Builds the device in a local copy and assigns *out only at the end, so a failure leaves *out
// untouched. The order matters in places, since later defaults use fields set earlier: the name
// uses the id, and latestFirmware uses firmware, so that no newer version is offered unless the
// file names one.
bool simParseDevice(const QJsonObject &o, int index, Device *out, QString *error)
{
    Device d;
    d.id = o.value("id").toString();
    if (d.id.isEmpty() ||
        (o.value("address").toString().isEmpty() && o.value("p2pId").toString().isEmpty())) {
        *error = QStringLiteral("device %1 has no id or no address").arg(index);
        return false;
    }
    // An unknown or absent protocol means Kx, and an unknown type means Ipc; neither is an error.
    const QString protocol = o.value("protocol").toString();
    d.protocol = protocol == QLatin1String("onvif")   ? Protocol::Onvif
                 : protocol == QLatin1String("hik")   ? Protocol::Hik
                 : protocol == QLatin1String("dahua") ? Protocol::Dahua
                                                      : Protocol::Kx;
    const QString type = o.value("type").toString("ipc");
    d.kind = type == QLatin1String("nvr")                                        ? DeviceKind::Nvr
             : (type == QLatin1String("dvr") || type == QLatin1String("hybrid")) ? DeviceKind::Hybrid
                                                                                 : DeviceKind::Ipc;
    // "dvr" and "hybrid" share one kind, and this flag is what tells them apart.
    d.dvr = type == QLatin1String("dvr");
    d.address = o.value("address").toString();
    d.port = o.value("port").toInt(9000);
    d.webPort = o.value("webPort").toInt(80);
    d.rtspPort = std::clamp(o.value("rtspPort").toInt(554), 1, 65535);
    d.p2pId = o.value("p2pId").toString();
    d.shortP2pId = o.value("shortP2pId").toString();
    d.name = o.value("name").toString(d.id);
    d.model = o.value("model").toString(type.toUpper());
    d.modelFamily = simParseWord(o.value("modelFamily"), d.modelFamily);
    {
        const uint32_t modelClass = simParseWord(o.value("modelClass"), d.modelClass);
        // A class above 0xFF is ignored instead of being cut to eight bits, where 0x101 would turn
        // into 1.
        d.modelClass = modelClass <= 0xFFU ? uint8_t(modelClass) : d.modelClass;
    }
    d.statusOnAlarm = o.value("statusOnAlarm").toBool(false);
    d.disks = qBound(1, o.value("disks").toInt(d.disks), 8);
    d.firmware = o.value("firmware").toString("V1.0.0");
    d.upgradeVia = o.value("upgrade").toString();
    d.latestFirmware = o.value("latestFirmware").toString(d.firmware);
    d.firmwareNote = o.value("firmwareNote").toString();
    d.mac =
        o.value("mac").toString(QStringLiteral("00:4B:58:00:00:%1").arg(index + 1, 2, 16, QLatin1Char('0')));
    // The default serial follows the position in the file: index 0 gives "KXS00000001". Inserting
    // a device shifts the defaults of those after it, so a test that relies on one should write it
    // out.
    d.serial = o.value("serial").toString(QStringLiteral("KXS%1").arg(index + 1, 8, 10, QLatin1Char('0')));
    d.netmask = o.value("netmask").toString(d.netmask);
    d.gateway = o.value("gateway").toString(d.gateway);
    d.dns1 = o.value("dns1").toString(d.dns1);
    d.dns2 = o.value("dns2").toString(d.dns2);
    const QString mode = o.value("networkMode").toString("static");
    d.networkMode = mode == QLatin1String("dhcp") ? 0 : mode == QLatin1String("pppoe") ? 1 : 2;
    d.online = o.value("online").toBool(true);
    d.lan = o.value("lan").toBool(true);
    d.remoteLogin = o.value("remoteLogin").toBool(false);
    d.longPasswords = o.value("longPasswords").toBool(false);
    d.reversePlayback = o.value("reversePlayback").toBool(true);
    d.detailedSearch = o.value("detailedSearch").toBool(false);
    d.smartSearch = o.value("smartSearch").toBool(false);
    // Depends on d.kind, which therefore has to be set before: on for recorders, off for an Ipc.
    d.getAlarmChannels = o.value("getAlarmChannels").toBool(d.kind != DeviceKind::Ipc);
    d.intelligent = o.value("intelligent").toBool(false);
    d.fastPlaybackKind = o.value("fastPlaybackKind").toInt(1);
    d.maxUsers = std::max(1, o.value("maxUsers").toInt(8));
    d.maxPreviews = std::max(1, o.value("maxPreviews").toInt(64));
    d.talkMode = o.value("talkMode").toInt(0);
    d.ptzVersion = o.value("ptzVersion").toInt(0);
    d.uiType = o.value("uiType").toInt(0);
    d.alarmOutputs = o.value("alarmOutputs").toInt(1);
    for (const QJsonValue &av : o.value("accounts").toArray())
        d.accounts.append(simParseAccount(av.toObject()));
    if (!simParseChannels(o, &d, error))
        return false;
    simParseParams(o.value("params").toObject(), &d);
    d.jsonPages = o.value("jsonPages").toObject();
    d.faceLibrary = o.value("faceLibrary").toObject();
    // Runs after the channels are parsed, because it is given their number.
    parseFaceLibrary(o.value("faces").toObject(), &d.faces, int(d.channels.size()));
    parsePictureStore(o.value("pictures").toObject(), &d.pictures);
    d.remoteTests = o.value("remoteTests").toObject();
    for (const QJsonValue &lv : o.value("log").toArray())
        d.log.append(simParseLogEntry(lv.toObject()));
    // Remote log search is on by default only if the device has log entries, hence the position
    // after the loop.
    d.remoteLogSearch = o.value("remoteLogSearch").toBool(!d.log.isEmpty());
    d.logOverJson = o.value("jsonLog").toBool(false);
    *out = d;
    return true;
}

// Negative times become 0. A repeat between 1 and 99 ms is raised to 100, which limits how often
// an event can recur; 0 stays 0.
ScriptedEvent simParseEvent(const QJsonObject &o)
{
    ScriptedEvent e;
    e.atMs = std::max(0, o.value("at").toInt());
    e.repeatMs = std::max(0, o.value("repeat").toInt());
    if (e.repeatMs > 0 && e.repeatMs < 100)
        e.repeatMs = 100;
    e.device = o.value("device").toString();
    e.kind = o.value("kind").toString();
    e.channel = o.value("channel").toInt();
    e.alarm = o.value("alarm").toString("motion");
    e.durationMs = std::max(0, o.value("duration").toInt());
    return e;
}

}  // namespace

// Parses into a local World and assigns it at the very end, so on false the caller's world is
// unchanged. A null error is allowed: the message then goes to a local string, and the helpers can
// write to it without a test.
bool parseWorld(const QByteArray &json, World *world, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (!doc.isObject()) {
        *error = QStringLiteral("world file is not a JSON object: %1").arg(pe.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    World w;
    w.connectTimeoutMs = std::clamp(root.value("connectTimeoutMs").toInt(1000), 0, 60000);
    w.downloadSpeed = std::clamp(root.value("downloadSpeed").toInt(60), 1, 100000);
    int index = 0;
    for (const QJsonValue &dv : root.value("devices").toArray()) {
        Device d;
        // The index is passed on for the default mac and serial and for the message about a
        // missing id, which counts devices from 0.
        if (!simParseDevice(dv.toObject(), index, &d, error))
            return false;
        w.devices.append(d);
        ++index;
    }
    for (const QJsonValue &ev : root.value("events").toArray())
        w.events.append(simParseEvent(ev.toObject()));
    *world = w;
    return true;
}

}  // namespace kxsim
