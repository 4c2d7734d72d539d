#pragma once

// The simulated device world as one process-wide object: it holds the loaded world, the state
// that changes while it runs (devices on and off line, active alarms, sessions), the scripted
// events, and a journal of everything clients changed on the devices. Tests script the world
// through it; the network and ONVIF libraries read it.

#include "sim_world.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace kxsim {

class Worker;

// Kinds of library calls whose next occurrence a test can make fail.
enum class Call {
    Login,          // code: connection status to report (e.g. 104, 108)
    Preview,        // code: stream status to report instead of opening (e.g. 203, 208); 0: start refused
    RecordSearch,   // 0: start refused; other: status text reported ("no authority")
    RecordPlay,     // 0: start refused; other: playback status to report (e.g. 305, 310)
    Download,       // 0: start refused; other: download status to report (e.g. 292, 310)
    Talk,           // 0: start refused
    Upgrade,        // 0: start refused; other: progress status to report (e.g. 393)
    ParamQuery,     // answer of the query call (0 fail, 2 no right)
    ParamSet,       // answer of the set call
    JsonParam,      // 0: the JSON request fails
    Ptz,            // answer of the PTZ call
    Capture,        // answer of the capture call
    NetworkChange,  // answer of the network modification
    Tunnel,         // 0: start refused; other: tunnel status to report
    Http,           // 0: start refused; other: HTTP status of the answer
    RemoteTest,     // answer of the test call
    FaceParam,      // code n: the n-th face request from now (0 and 1: the next) is answered "status": "fail"
    PlayInstance,   // any code: the player library creates no instance on the next request
    // RecordSearch holds the results of a search by day; held ones come on the thread that releases them.
    LanSearch,  // (holds only) results of a LAN search of our protocol; held ones come on the
                // thread that releases them
    LogQuery,   // (holds only) the device log query of the JSON channel
    Convert,    // (drops only) the end report of a file conversion of the player library
};

// The side of a library session that kept answers reach: a held answer is handed to post when it
// is released, and only while the session is open (a closed session never hears a late answer).
class AnswerTarget {
public:
    explicit AnswerTarget(std::function<void(std::function<void()>)> post) : m_post(std::move(post)) {}
    // After this returns no kept answer reaches the session (a close from inside a delivery on
    // the same thread does not wait for itself).
    void close();
    void deliver(std::function<void()> send);

private:
    std::recursive_mutex m_mutex;
    std::function<void(std::function<void()>)> m_post;
};

struct JournalEntry {
    QString device;      // device id
    QString kind;        // "param set", "json set", "ptz", "network", "upgrade", "capture", "talk",
                         // "remote test", "param import", "face param", "login", "logout", "reset",
                         // "simple command", "preview", "alarm param", "alarm output"
    QJsonObject detail;  // what was asked, in readable form
    QByteArray data;     // bytes that were written, where there are any
};

// A change of a device that its sessions learn of.
struct DeviceEvent {
    enum Kind { Alarm, ChannelState, Face };
    uint64_t seq = 0;
    Kind kind = Alarm;
    int channel = 0;
    AlarmKind alarm = AlarmKind::Motion;
    bool on = false;
    int score = 0;
    int64_t timeMs = 0;
    // Face events of the recognition engine: the library person the face matched (-1 a stranger,
    // whom no face of the library matched); a bare snapshot carries no recognition result.
    bool recognised = false;
    qint64 person = -1;
};

class WorldControl {
public:
    static WorldControl &instance();

    // Loading. A load replaces the whole world and its running state (sessions already open see
    // their device vanish); the journal is kept.
    bool loadJson(const QByteArray &json, QString *error = nullptr);
    // Only a regular file (or resource) of at most kMaxWorldFileBytes.
    bool loadFile(const QString &path, QString *error = nullptr);
    static constexpr qint64 kMaxWorldFileBytes = 16 * 1024 * 1024;
    // The world file the client uses when KX_SIM_WORLD is not set (from a setting).
    void setDefaultWorldPath(const QString &path);
    // Loads KX_SIM_WORLD, the default path or the shipped default world, once.
    void ensureLoaded();
    bool isLoaded() const;

    // Scripting.
    bool setDeviceOnline(const QString &id, bool online);
    bool setChannelOnline(const QString &id, int channel, bool online);
    // A silent channel stays on line and its live streams open, but they bring no picture until it
    // speaks again. False for an unknown device or channel.
    bool setChannelSilent(const QString &id, int channel, bool silent);
    bool raiseAlarm(const QString &id, int channel, AlarmKind kind, bool on);
    bool raiseFaceSnapshot(const QString &id, int channel, int score = 90);
    // The recognition engine's result for a face the channel saw now: a match of the library person
    // (with that similarity in percent), or with person -1 a stranger. False for an unknown device,
    // channel or person.
    bool raiseFaceMatch(const QString &id, int channel, qint64 person, int similarity = 90);
    void failNext(Call call, int code);
    // Runs inside the next start of the call kind (RecordPlay, Download), on the caller's thread,
    // after the device was asked and before the start returns to its caller: what the device or the
    // player sends at that moment is sent there. Once; clearFailures forgets it.
    void whileNextStart(Call call, std::function<void()> run);
    // Clears the pending failures and the holds: kept answers are forgotten, waiting calls go on.
    void clearFailures();
    // A device that answers late or never: the next count answers of the call kind are held back
    // until releaseAnswers (or dropped: never sent). Kinds that answer through a callback
    // (FaceParam, JsonParam, LogQuery on the JSON channel, RecordSearch, LanSearch) keep the answer;
    // kinds whose call waits for its answer (ParamQuery, ParamSet) keep the call waiting.
    void holdAnswers(Call call, int count = 1);
    void dropAnswers(Call call, int count = 1);
    // Lets the held answers of the kind go, oldest first; how many there were.
    int releaseAnswers(Call call);
    // Answers of the kind held now (kept answers and waiting calls).
    int heldAnswers(Call call) const;
    void setConnectTimeoutMs(int ms);
    bool modifyDevice(const QString &id, const std::function<void(Device &)> &change);

    // Journal.
    QVector<JournalEntry> journal(const QString &kind = QString()) const;
    void clearJournal();
    void record(const JournalEntry &entry);

    // Reading, for the libraries.
    QStringList deviceIds() const;
    bool withDevice(const QString &id, const std::function<void(const Device &)> &read) const;
    void forEachDevice(const std::function<void(const Device &)> &read) const;
    // The device at an address and port (or with a P2P identifier) of the given protocol.
    QString findDevice(const QString &addressOrId, int port, bool byP2pId, Protocol protocol) const;
    bool deviceOnline(const QString &id) const;
    bool channelOnline(const QString &id, int channel) const;
    bool channelSilent(const QString &id, int channel) const;
    bool alarmActive(const QString &id, int channel, AlarmKind kind) const;
    // Whether an alarm output of the device is on: a motion or PIR alarm whose rule on the device
    // (pages 516 and 723: "AlarmOut" and "AlarmOutManager") names it is active.
    bool alarmOutputActive(const QString &id, int output) const;
    QVector<DeviceEvent> eventsSince(const QString &id, uint64_t seq) const;
    // What a logged-in session checks at each turn, under one lock: false when the world was
    // replaced since generation or the device is gone or off line; else the device's events after
    // seq go to events.
    bool sessionAlive(const QString &id, uint64_t generation, uint64_t seq,
                      QVector<DeviceEvent> *events) const;
    uint64_t lastEventSeq(const QString &id) const;
    // An answer that goes out through a callback: true when it is to be sent now; false when it
    // was kept (send then runs through target at release, while target is open) or dropped.
    bool passAnswer(Call call, const std::shared_ptr<AnswerTarget> &target, std::function<void()> send);
    // An answer that a waiting call returns: waits while it is held (until released, cleared, or
    // at most kMaxHoldMs); false when it is dropped (the call then fails as a device that never
    // answered).
    bool awaitAnswer(Call call);
    static constexpr int kMaxHoldMs = 120000;
    // Consumes a pending failure of the call kind; INT_MIN when there is none.
    int takeFailure(Call call);
    // The pending failure without consuming it; INT_MIN when there is none.
    int peekFailure(Call call) const;
    // Runs what whileNextStart left for the call kind, if anything.
    void runWhileStart(Call call);
    bool acquireSession(const QString &id);
    void releaseSession(const QString &id);
    int sessionCount(const QString &id) const;
    bool acquirePreview(const QString &id);
    // The live streams the device serves now.
    int previewCount(const QString &id) const;
    void releasePreview(const QString &id);
    int connectTimeoutMs() const;
    int downloadSpeed() const;
    // The local port (127.0.0.1) on which a device's web server listens, set by whoever serves it;
    // 0 when nothing serves the device (or port 0 given: no longer served).
    void setLocalWebPort(const QString &id, int port);
    int localWebPort(const QString &id) const;

    // Load counter: a session whose world was replaced sees a new generation.
    uint64_t generation() const;

    static constexpr int kNoFailure = INT_MIN;

private:
    WorldControl();
    ~WorldControl();
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace kxsim
