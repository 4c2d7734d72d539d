#pragma once

// The inside both vendor SDK stand-ins share: one table per library of the objects behind its
// handles and player ports, live streams and remote playbacks that render through our own player
// (kxplay.h) with frames from the simulated world, and ports that play our record files.

#include "kxplay.h"
#include "world_control.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kxnetimpl {
class Object;
}

namespace vendorsim {

// One object behind a handle: a player port, a live stream, a remote playback or a download.
class Entry {
public:
    virtual ~Entry() = default;
    // Ends all activity; no callback runs once it returns. Idempotent.
    virtual void stop() = 0;
    // The player that shows the entry's pictures, or null.
    virtual KXPlayHandle player() const { return nullptr; }
    // Speed step of a playing entry: -4 (1/16) .. 4 (16 times).
    virtual int speedStep() const { return 0; }
};

// The handles of one library: an entry's number is its handle and its player port.
class EntryTable {
public:
    explicit EntryTable(int size) : m_entries(size_t(size)) {}
    // Adds an entry under the lowest free number; -1 when none is free.
    int32_t add(const std::shared_ptr<Entry> &entry);
    std::shared_ptr<Entry> get(int32_t handle) const;
    template <class T>
    std::shared_ptr<T> getAs(int32_t handle) const
    {
        return std::dynamic_pointer_cast<T>(get(handle));
    }
    // Takes the entry out of the table and stops it; false for an unknown handle.
    bool remove(int32_t handle);
    int size() const { return int(m_entries.size()); }
    // Closes the sound of every entry of type T that shows pictures: sound plays on one stream or
    // port at a time, so closing it closes it wherever it plays.
    template <class T>
    void closeSoundOfAll() const
    {
        for (int32_t n = 0; n < size(); ++n) {
            if (auto e = getAs<T>(n); e && e->player())
                KXPlayCloseSound(e->player());
        }
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// A stream shown by a player of our own: a live stream or a remote playback.
class StreamEntry : public Entry {
public:
    ~StreamEntry() override;
    void stop() override;
    KXPlayHandle player() const override;

protected:
    bool createPlayer(int kind, uintptr_t window);
    static void onFrame(const void *data, int32_t length, void *context);

    mutable std::mutex m_mutex;
    KXPlayHandle m_player = nullptr;
    std::shared_ptr<kxnetimpl::Object> m_job;
};

// A live stream. The first-picture observer runs once, on the stream's thread, when its first
// picture has been handed to the player; a stop waits for it.
class LiveEntry : public StreamEntry {
public:
    using FirstPicture = std::function<void()>;
    bool start(const QString &deviceId, const kxsim::Account &account, int index, bool sub, uintptr_t window,
               FirstPicture firstPicture = {});

private:
    static void onStatus(int32_t status, void *context);
    FirstPicture m_firstPicture;
};

// A remote playback of a span of a channel's recordings. Speed steps are absolute from normal speed.
// The progress observer runs on the playback's feeding thread after each shown frame (end false)
// and once when the span has been fed to its end (end true); a stop waits for it.
class PlaybackEntry : public StreamEntry {
public:
    using Progress = std::function<void(bool end)>;
    bool prepare(const QString &deviceId, const kxsim::Account &account, int index, int64_t beginMs,
                 int64_t endMs, bool sub, uintptr_t window);
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Starts feeding the player; true when it runs (also when it ran already).
    bool begin();
    // Plays anew from a time within the span, at the speed it had.
    bool restartAt(int64_t ms);
    bool pause(bool on);
    bool singleFrame();
    bool setStep(int step);
    bool stepBy(int delta);
    bool sound(bool on);
    bool volume(int percent);
    int speedStep() const override { return m_step; }
    int64_t beginMs() const { return m_beginMs; }
    int64_t endMs() const { return m_endMs; }

private:
    bool startFeeding(int64_t fromMs);
    static int32_t onData(const void *data, int32_t length, void *context);
    static void onMessage(int message, void *context);
    static void onStatus(int32_t code, void *context);

    QString m_deviceId;
    kxsim::Account m_account;
    int m_index = 0;
    bool m_sub = false;
    uintptr_t m_window = 0;
    int64_t m_beginMs = 0;
    int64_t m_endMs = 0;
    Progress m_progress;
    std::atomic<int> m_step{0};
    bool m_started = false;
};

// (port, user): the open file has been played to its end.
using FileEndCallback = void (*)(int32_t port, void *user);

// A port of a player library: one record file played into a window.
class FilePort : public Entry {
public:
    ~FilePort() override;
    void stop() override { closeFile(); }
    KXPlayHandle player() const override;

    void setEndCallback(FileEndCallback callback, void *user, int32_t port);
    bool openFile(const char *path);
    void closeFile();
    bool hasFile() const;
    // Starts play into the window (0: decode only); on a playing port, back to normal speed.
    bool play(uintptr_t window);
    bool stopPlay();
    bool mode(int mode);
    bool pause(bool on);
    bool stepSpeed(int delta);
    int speedStep() const override;
    bool seek(uint32_t ms);
    // Microseconds since the epoch of the picture shown, or 0.
    uint64_t shownUs() const;
    uint32_t playedMs() const;
    uint32_t fileMs() const;

private:
    KXPlayHandle playingPlayer() const;
    static void onMessage(int message, void *context);

    mutable std::mutex m_mutex;
    KXPlayHandle m_player = nullptr;
    FileEndCallback m_callback = nullptr;
    void *m_user = nullptr;
    int32_t m_port = -1;
    uint64_t m_beginUs = 0;
    uint64_t m_endUs = 0;
    bool m_playing = false;
    int m_step = 0;
};

// A world time (ms since the epoch, UTC) of a civil date and time; false when it is no valid time.
bool civilMs(int year, int month, int day, int hour, int minute, int second, int64_t *ms);
// The player mode of a speed step: -4 (1/16) .. 4 (16 times).
int playModeOfStep(int step);
// The picture a player shows, encoded as the suffix says ("jpg", "bmp").
bool pictureOf(KXPlayHandle player, const QString &suffix, QByteArray *out);
// Writes the picture a player shows to a file; false when nothing was written.
bool writePicture(KXPlayHandle player, const QString &suffix, const char *fileName);
// Starts recording what the entry's player shows into a record file: Started, or why not (no entry
// or no file name: BadParameter; the file was not made: NotCreated).
enum class RecordStart { Started, BadParameter, NotCreated };
RecordStart startRecord(const Entry *entry, const char *fileName);
// Ends that recording; false for no entry or when none was running.
bool stopRecord(const Entry *entry);
// The recordings of a channel overlapping [fromMs, toMs), clipped to it.
QVector<kxsim::RecordSpan> spansOf(const QString &deviceId, int index, int64_t fromMs, int64_t toMs);
// A library's codes of the kinds of recordings it lists (a library without smart recordings lists
// them as normal ones), and the code that a recording of a world type is listed with.
struct RecordKindCodes {
    uint8_t normal;
    uint8_t motion;
    uint8_t alarm;
    uint8_t smart;
};
uint8_t recordKindCode(const QString &type, const RecordKindCodes &codes);
// Whether an account may steer a channel's PTZ now: Allowed, and the move is recorded in the world
// as a "ptz" event with `detail` and the channel; or why not (the channel has no PTZ, or the account
// lacks the right or the world forces a failure).
enum class PtzCheck { Allowed, NotSupported, NoRight };
PtzCheck checkPtz(const QString &deviceId, const kxsim::Account &account, int index, QJsonObject detail);

}  // namespace vendorsim
