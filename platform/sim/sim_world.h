#pragma once

// The data of the simulated device world: devices with their accounts, channels, recordings,
// parameter records and scripted events, as read from a world file (JSON).

#include "face_library.h"
#include "picture_store.h"
#include "audio_codec.h"
#include "kx_frame.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QMap>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

namespace kxsim {

enum class Protocol { Kx, Onvif, Hik, Dahua };

// Device kinds as the device type field codes them.
enum class DeviceKind : int { Nvr = 3, Ipc = 4, Hybrid = 6 };

// Alarm kinds a channel can raise; each maps to one device message.
enum class AlarmKind { Motion, Io, Pir, VideoHide, Pea, Osc, PeaArea, Smart, Sound, Hdd, VideoLoss };

bool alarmKindFromName(const QString &name, AlarmKind *kind);
QString alarmKindName(AlarmKind kind);

// Per-channel right bits for channels 0..255.
struct ChannelRights {
    std::array<uint32_t, 8> bits{};
    bool has(int channel) const
    {
        return channel >= 0 && channel < 256 && (bits[size_t(channel) / 32] >> (channel % 32)) & 1U;
    }
    void set(int channel)
    {
        if (channel >= 0 && channel < 256)
            bits[size_t(channel) / 32] |= 1U << (channel % 32);
    }
    static ChannelRights all()
    {
        ChannelRights r;
        r.bits.fill(0xFFFFFFFFU);
        return r;
    }
};

struct Account {
    QString user;
    QString password;
    bool admin = false;
    bool enabled = true;
    bool loginAllowed = true;  // false: the device answers "user no right"
    bool params = true;        // may read and write parameters
    bool talk = true;          // the audio right: may talk with the device
    ChannelRights preview = ChannelRights::all();
    ChannelRights playback = ChannelRights::all();
    ChannelRights backup = ChannelRights::all();
    ChannelRights ptz = ChannelRights::all();
};

struct StreamSpec {
    int width = 704;
    int height = 576;
    int fps = 25;
    kxmedia::Codec codec = kxmedia::Codec::H264;
    int kbps = 1024;  // nominal bit rate, for the sizes of recordings
};

// A recorded span within one day, seconds from midnight (UTC).
struct DaySpan {
    int beginSec = 0;
    int endSec = 0;
    QString type;  // "normal", "alarm", "motion", "io", "pir", "smart", "manual", "sound", "person"
    // Where a motion span moved, in the cells of the 22 x 15 smart-search grid; null: anywhere.
    QRect area;
};

// A recording span in absolute time (ms since the Unix epoch, UTC).
struct RecordSpan {
    int64_t beginMs = 0;
    int64_t endMs = 0;
    QString type;
    QRect area;
};

// The machine's wall-clock time in its own time zone, counted in ms as if it were UTC: what a
// simulated device's clock shows. A device is set to the zone of the site it serves, and its times
// (records, days, reports) are wall-clock fields, which the simulated world counts as UTC; so the
// device's day is the day on the calendar of the person at the machine, in any time zone.
int64_t wallClockMs();
// The day on the devices' clock (a clock at midnight has recorded the day before it).
QDate deviceToday();

// The devices' clock (as wallClockMs): the machine's, unless a test stopped it at an instant (0 lets
// it run again), so that what a device has recorded by now does not depend on the hour a test runs.
// Any thread.
int64_t deviceClockMs();
void stopDeviceClockAt(int64_t ms);

struct Channel {
    QString name;
    bool online = true;
    bool silent = false;  // live streams open but bring no picture (scripted by tests)
    bool ptz = false;
    bool fisheye = false;
    bool audio = false;  // the channel has a microphone: its streams carry its tone (channelToneHz)
    kxmedia::Codec audioCodec = kxmedia::Codec::G711A;  // G711A, G711U or Aac
    int audioRate = 8000;                               // 8000 or 16000
    int audioTone = 0;  // Hz of the tone it hears, a multiple of 125; 0: channelToneHz of its number
    int toneHz(int index) const { return audioTone > 0 ? audioTone : kxmedia::channelToneHz(index); }
    bool face = false;
    bool lowPower = false;
    bool analog = false;
    bool floodLight = false;      // a white light the live view switches
    bool buzzer = false;          // a buzzer the live view switches
    bool redBlueLight = false;    // a red-and-blue deterrence light (recorder channels)
    bool subRecord = true;        // the channel can record its sub stream (a Hikvision channel ability)
    bool mainStreamOnly = false;  // a wireless camera of a recorder: used on its main stream only
    StreamSpec main;
    StreamSpec sub{352, 288, 15, kxmedia::Codec::H264, 256};
    QMap<QDate, QVector<DaySpan>> recordDays;  // explicit days
    QVector<DaySpan> daily;                    // spans repeated on every recent day
    int dailyDaysBack = -1;                    // days before today that the daily spans cover; -1 none

    QVector<DaySpan> spansOn(const QDate &day, const QDate &today) const;
    // Spans overlapping [fromMs, toMs), clipped to it, in time order. Nothing is recorded later than
    // the device's clock (nowMs): a span running at that moment ends there, later ones are left out.
    QVector<RecordSpan> spansBetween(int64_t fromMs, int64_t toMs, int64_t nowMs) const;
};

// Parameter records of one page code, as bytes.
struct ParamPage {
    QByteArray lead;           // leading / single record
    QVector<QByteArray> list;  // list records (one per channel, per user, ...)
    bool hasDefaults = false;
    QByteArray defaultLead;
    QVector<QByteArray> defaultList;
};

struct DeviceLogEntry {
    int64_t timeMs = 0;
    int mainType = 0;
    int subType = 0;
    int channel = 0;
    QString user;
    QString text;
    // Main type 7 (intelligent analysis): "intelligentType" (0 face, 1 person or vehicle), "end"
    // (a time as "time" gives it; read into "endMs"), "stranger", "faceName", "groupName",
    // "objectType".
    QJsonObject intelligent;
};

struct FaceSnapshotScript {
    int channel = 0;
    int score = 90;
    int kind = 0;  // 0 face, other objects
};

// A timed change of the world, relative to the time the world was loaded.
struct ScriptedEvent {
    int atMs = 0;
    int repeatMs = 0;  // 0: once
    QString device;
    QString kind;  // "alarm", "offline", "online", "channel offline", "channel online", "face"
    int channel = 0;
    QString alarm;       // alarm kind name for "alarm"
    int durationMs = 0;  // alarm: time until it ends; offline: time until it is back
};

struct Device {
    QString id;
    Protocol protocol = Protocol::Kx;
    QString address;
    int port = 9000;
    int webPort = 80;
    int rtspPort = 554;  // where an ONVIF camera serves its streams
    QString p2pId;
    QString shortP2pId;  // exchanged for p2pId by the identifier service; empty: none
    DeviceKind kind = DeviceKind::Ipc;
    bool dvr = false;
    QString name;
    QString model;
    // A recorder's disks (page 503), each of the same size.
    int disks = 1;
    // The low half of the device type word: the model family the client reads its model flags from.
    uint32_t modelFamily = 0x10100U;
    // The byte of the device type below its kind (bits 32 to 39): with the family, the model class.
    uint8_t modelClass = 0;
    // Reports its full status (channel states, record types, disks) whenever an alarm starts or
    // ends, as the models whose states the client reads per channel do.
    bool statusOnAlarm = false;
    QString firmware;
    // Firmware upgrade offered to the client: "http" (asked by a simple command, answered with
    // versions and a note) or "ftp" (asked by a remote test); none when empty.
    QString upgradeVia;
    QString latestFirmware;  // the newest firmware the device can fetch (its own when empty)
    QString firmwareNote;    // what the newest firmware brings
    QString mac;
    QString serial;
    QString netmask = "255.255.255.0";
    QString gateway = "192.168.1.1";
    QString dns1 = "8.8.8.8";
    QString dns2 = "114.114.114.114";
    int networkMode = 2;
    bool online = true;
    bool lan = true;
    bool remoteLogin = false;  // P2P logins report the remote success with device JSON
    // Keeps its accounts' passwords in the 32-byte field only (says so at login): the short 8-byte
    // fields of its user records are ignored when they are written.
    bool longPasswords = false;
    bool reversePlayback = true;
    bool detailedSearch = false;
    bool smartSearch = false;  // answers day searches restricted to motion in a marked area
    bool getAlarmChannels = false;
    bool intelligent = false;
    int fastPlaybackKind = 1;
    int maxUsers = 8;
    int maxPreviews = 64;
    int talkMode = 0;
    int ptzVersion = 0;
    int uiType = 0;        // interface generation the device reports at login
    int alarmOutputs = 1;  // alarm output count reported at login
    QVector<Account> accounts;
    QVector<Channel> channels;
    QMap<int, ParamPage> params;
    QJsonObject jsonPages;    // answers of the JSON channel by "msgType"
    QJsonObject faceLibrary;  // answers of the face parameter channel by "msgType"
    FaceLibrary faces;        // the face library of an AI device ("faces" of the world file)
    PictureStore pictures;    // the timed pictures of an AI device's channels ("pictures")
    QVector<DeviceLogEntry> log;
    bool remoteLogSearch = false;  // offers its log to the client (default: when it has one)
    bool logOverJson = false;      // answers log queries on its JSON channel ("LOG_getlogInfo")
    QJsonObject remoteTests;       // answer bytes (base64) by test code

    uint64_t deviceType() const;
    int analogChannels() const;
    const Account *account(const QString &user) const;
};

struct World {
    QVector<Device> devices;
    QVector<ScriptedEvent> events;
    int connectTimeoutMs = 1000;
    int downloadSpeed = 60;  // recorded seconds written per real second
};

// Reads a world file. False with a message for unreadable JSON or a device without identity.
bool parseWorld(const QByteArray &json, World *world, QString *error);

}  // namespace kxsim
