/*
 * Links numbered entries to the kxplay player, which shows frames from network jobs or from a
 * record file. A stream makes its player first and then starts a job, whose callbacks receive the
 * entry as context and push data into that player. Entries guard their player handle with a mutex,
 * but release it before calls that wait for callbacks, because those callbacks take the same
 * mutex. The free functions at the end serve the entries' users with time conversion, pictures,
 * local recording, recording lists and PTZ checks against the simulated world.
 */
#include "vendor_sim_entries.h"

#include "net_engine.h"
#include "net_records.h"

#include "base/date_time.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

namespace vendorsim {

// A slot is free when its pointer is null, so the number of a removed entry is handed out again:
// with 0 and 2 in use, the next entry gets 1. The table keeps the size it was constructed with.
int32_t EntryTable::add(const std::shared_ptr<Entry> &entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i]) {
            m_entries[i] = entry;
            return int32_t(i);
        }
    }
    return -1;
}

std::shared_ptr<Entry> EntryTable::get(int32_t handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (handle < 0 || size_t(handle) >= m_entries.size())
        return nullptr;
    return m_entries[size_t(handle)];
}

bool EntryTable::remove(int32_t handle)
{
    std::shared_ptr<Entry> e;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (handle < 0 || size_t(handle) >= m_entries.size())
            return false;
        // Moving the pointer out leaves the slot null, which frees the number at once.
        e = std::move(m_entries[size_t(handle)]);
    }
    if (!e)
        return false;
    // Stopping can wait for callbacks, so it happens outside the table lock and other threads can
    // still look up handles. A caller that got the entry earlier keeps it alive through its own
    // shared pointer.
    e->stop();
    return true;
}

// ---- streams

StreamEntry::~StreamEntry()
{
    StreamEntry::stop();
}

void StreamEntry::stop()
{
    std::shared_ptr<kxnetimpl::Object> job;
    KXPlayHandle player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping both members out under the lock lets a second or concurrent stop find nulls and
        // do nothing.
        std::swap(job, m_job);
        std::swap(player, m_player);
    }
    // The job ends before the player is destroyed, because a running callback may already hold the
    // player handle. The lock is free here: onFrame() takes it through player(), and a stop
    // waiting for that callback would otherwise deadlock.
    if (job)
        job->stop();
    if (player)
        KXPlayDestroyPlayInstance(player);
}

KXPlayHandle StreamEntry::player() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_player;
}

// Overwrites m_player without destroying an earlier one, so the entry must hold no player at this
// point; restartAt() stops first for that reason. A window of 0 sets none.
bool StreamEntry::createPlayer(int kind, uintptr_t window)
{
    KXPlayHandle player = KXPlayCreatePlayInstance(kind);
    if (!player)
        return false;
    if (window)
        KXPlaySetPlayWnd(player, window);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_player = player;
    return true;
}

void StreamEntry::onFrame(const void *data, int32_t length, void *context)
{
    auto *self = static_cast<StreamEntry *>(context);
    KXPlayInputNetFrame(self->player(), data, length);
}

void LiveEntry::onStatus(int32_t status, void *context)
{
    auto *self = static_cast<LiveEntry *>(context);
    if (status == KXNET_STREAM_FRAME_ARRIVED && self->m_firstPicture)
        self->m_firstPicture();
}

bool LiveEntry::start(const QString &deviceId, const kxsim::Account &account, int index, bool sub,
                      uintptr_t window, FirstPicture firstPicture)
{
    // A player that refuses to start stays in m_player until stop() or the destructor destroys it.
    if (!createPlayer(KXPLAY_KIND_LIVE, window) || KXPlayStartPlay(player()) != KXPLAY_OK)
        return false;
    // Set before the job starts, since the stream's thread may report its first frame at once.
    m_firstPicture = std::move(firstPicture);
    auto job = kxnetimpl::startLiveStream(deviceId, account, index, sub ? 1 : 0, true, &StreamEntry::onFrame,
                                          m_firstPicture ? &LiveEntry::onStatus : nullptr, nullptr, this);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = job;
    return bool(m_job);
}

bool PlaybackEntry::prepare(const QString &deviceId, const kxsim::Account &account, int index,
                            int64_t beginMs, int64_t endMs, bool sub, uintptr_t window)
{
    // An empty or reversed span is refused before a player is made. Nothing is fed yet: the values
    // are kept so that begin() and restartAt() can build their requests from them.
    if (endMs <= beginMs || !createPlayer(KXPLAY_KIND_REMOTE, window))
        return false;
    m_deviceId = deviceId;
    m_account = account;
    m_index = index;
    m_sub = sub;
    m_window = window;
    m_beginMs = beginMs;
    m_endMs = endMs;
    KXPlaySetCallbackMessageEx(player(), &PlaybackEntry::onMessage, this);
    return true;
}

bool PlaybackEntry::startFeeding(int64_t fromMs)
{
    KXNetRecordPlayParam param{};
    param.channel = uint32_t(m_index);
    param.begin = kxnetimpl::toNetTime(fromMs);
    // The end is the span's own end whatever the start, so a restart only cuts time off the front.
    param.end = kxnetimpl::toNetTime(m_endMs);
    param.streamType = uint8_t(m_sub ? 1 : 0);
    param.dataCallback = &PlaybackEntry::onData;
    param.statusCallback = &PlaybackEntry::onStatus;
    param.context = this;
    // The player starts before the job exists, so the first data finds it playing.
    if (KXPlayStartPlay(player()) != KXPLAY_OK)
        return false;
    auto job = kxnetimpl::startRecordPlayOf(m_deviceId, m_account, param);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_job = job;
    return bool(job);
}

bool PlaybackEntry::begin()
{
    if (m_started)
        return true;
    // A failed start leaves m_started false, so a later call tries again.
    m_started = startFeeding(m_beginMs);
    return m_started;
}

bool PlaybackEntry::restartAt(int64_t ms)
{
    // The end is exclusive: in a span from 1000 to 5000, 4999 is accepted and 5000 refused. A
    // refused time leaves the current playback running.
    if (ms < m_beginMs || ms >= m_endMs)
        return false;
    // A new player and feed from the time on; the window and speed stay.
    StreamEntry::stop();
    m_started = false;
    if (!createPlayer(KXPLAY_KIND_REMOTE, m_window))
        return false;
    // The message callback was set on the destroyed player, so the new one needs it before feeding
    // begins.
    KXPlaySetCallbackMessageEx(player(), &PlaybackEntry::onMessage, this);
    m_started = startFeeding(ms);
    // The step lives in the entry and outlasts the player: a stored step of 2 puts the new player
    // into KXPLAY_MODE_FAST4.
    if (m_started && m_step != 0)
        KXPlaySetPlayMode(player(), playModeOfStep(m_step), 0);
    return m_started;
}

bool PlaybackEntry::pause(bool on)
{
    KXPlayHandle p = player();
    // Pausing leaves m_step alone, so resuming at step -1 returns to KXPLAY_MODE_SLOW2, not to
    // normal speed.
    return p && KXPlaySetPlayMode(p, on ? KXPLAY_MODE_PAUSE : playModeOfStep(m_step), 0) == KXPLAY_OK;
}

bool PlaybackEntry::singleFrame()
{
    KXPlayHandle p = player();
    return p && KXPlaySetPlayMode(p, KXPLAY_MODE_SINGLE_FRAME, 0) == KXPLAY_OK;
}

bool PlaybackEntry::setStep(int step)
{
    KXPlayHandle p = player();
    if (!p || step < -4 || step > 4 || KXPlaySetPlayMode(p, playModeOfStep(step), 0) != KXPLAY_OK)
        return false;
    // Stored only once the player has accepted the mode, so a refused step keeps the old value for
    // pause() and restartAt().
    m_step = step;
    return true;
}

bool PlaybackEntry::stepBy(int delta)
{
    // At step 4 a delta of 1 asks for 5, which setStep() refuses; the speed stays at 4.
    return setStep(m_step + delta);
}

bool PlaybackEntry::sound(bool on)
{
    KXPlayHandle p = player();
    return p && (on ? KXPlayOpenSound(p) : KXPlayCloseSound(p)) == KXPLAY_OK;
}

bool PlaybackEntry::volume(int percent)
{
    KXPlayHandle p = player();
    return p && percent >= 0 && percent <= 100 && KXPlaySetVolume(p, percent) == KXPLAY_OK;
}

int32_t PlaybackEntry::onData(const void *data, int32_t length, void *context)
{
    auto *self = static_cast<PlaybackEntry *>(context);
    const bool taken = KXPlayInputNetFrame(self->player(), data, length) == KXPLAY_OK;
    // Progress counts only data the player took; refused data is reported to the feeder as 0 and
    // not to the observer.
    if (taken && self->m_progress)
        self->m_progress(false);
    return taken ? 1 : 0;
}

void PlaybackEntry::onStatus(int32_t code, void *context)
{
    auto *self = static_cast<PlaybackEntry *>(context);
    if (code == KXNET_PLAYBACK_END && self->m_progress)
        self->m_progress(true);
}

void PlaybackEntry::onMessage(int message, void *context)
{
    auto *self = static_cast<PlaybackEntry *>(context);
    if (message != KXPLAY_MSG_NEED_DATA)
        return;
    std::shared_ptr<kxnetimpl::Object> job;
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // The copied pointer keeps the job alive during the request, even if stop() swaps m_job
        // out meanwhile.
        job = self->m_job;
    }
    kxnetimpl::requestRecordData(job);
}

// ---- file ports

FilePort::~FilePort()
{
    closeFile();
}

KXPlayHandle FilePort::player() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_player;
}

// The three values change under one lock, so onMessage() cannot pair a new callback with an old
// user pointer or port.
void FilePort::setEndCallback(FileEndCallback callback, void *user, int32_t port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_user = user;
    m_port = port;
}

bool FilePort::openFile(const char *path)
{
    // The old file is closed before the new path is checked, so a failed open leaves the port
    // empty.
    closeFile();
    if (!path || !QFile::exists(QString::fromUtf8(path)))
        return false;
    KXPlayHandle player = KXPlayCreatePlayInstance(KXPLAY_KIND_FILE);
    if (!player)
        return false;
    uint64_t begin = 0, end = 0;
    if (KXPlayOpenPlayFile(player, path) != KXPLAY_OK ||
        KXPlayGetPlayFileTimeRange(player, &begin, &end) != KXPLAY_OK) {
        // The player is not in m_player yet, so closeFile() would not find it and this path has to
        // destroy it.
        KXPlayDestroyPlayInstance(player);
        return false;
    }
    KXPlaySetCallbackMessageEx(player, &FilePort::onMessage, this);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_player = player;
    m_beginUs = begin;
    m_endUs = end;
    m_playing = false;
    m_step = 0;
    return true;
}

void FilePort::closeFile()
{
    KXPlayHandle player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the swap is locked. The destroy below waits for onMessage(), which takes this
        // mutex.
        std::swap(player, m_player);
        m_playing = false;
    }
    // Synchronous: once it returns no message of the player runs.
    if (player)
        KXPlayDestroyPlayInstance(player);
}

bool FilePort::hasFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_player != nullptr;
}

bool FilePort::play(uintptr_t window)
{
    KXPlayHandle player = nullptr;
    bool playing = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        player = m_player;
        playing = m_playing;
        m_step = 0;
    }
    if (!player)
        return false;
    // A port that is already playing ignores the window argument and keeps the one it has.
    if (playing)
        return KXPlaySetPlayMode(player, KXPLAY_MODE_NORMAL, 0) == KXPLAY_OK;
    if (window)
        KXPlaySetPlayWnd(player, window);
    const bool started = KXPlayStartPlay(player) == KXPLAY_OK;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The lock was free during the start, so another thread may have closed or replaced the file.
    // Comparing handles keeps a different player from being marked as playing.
    m_playing = started && m_player == player;
    return m_playing;
}

bool FilePort::stopPlay()
{
    KXPlayHandle player = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        player = m_player;
        // Only the playing flag is cleared; the file stays open and play() can start it again.
        m_playing = false;
    }
    return player && KXPlayStopPlay(player) == KXPLAY_OK;
}

// Does not touch m_step, so a later pause(false) returns to the mode of the stored step.
bool FilePort::mode(int mode)
{
    KXPlayHandle player = playingPlayer();
    return player && KXPlaySetPlayMode(player, mode, 0) == KXPLAY_OK;
}

bool FilePort::pause(bool on)
{
    KXPlayHandle player = playingPlayer();
    return player &&
           KXPlaySetPlayMode(player, on ? KXPLAY_MODE_PAUSE : playModeOfStep(speedStep()), 0) == KXPLAY_OK;
}

bool FilePort::stepSpeed(int delta)
{
    KXPlayHandle player = playingPlayer();
    const int step = speedStep() + delta;
    if (!player || step < -4 || step > 4 || KXPlaySetPlayMode(player, playModeOfStep(step), 0) != KXPLAY_OK)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_step = step;
    return true;
}

int FilePort::speedStep() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_step;
}

bool FilePort::seek(uint32_t ms)
{
    KXPlayHandle player = nullptr;
    uint64_t target = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        player = m_player;
        // Widening before the multiplication matters: 5,000,000 ms is 5,000,000,000 us, more than
        // 32 bits hold. A target exactly at the file's end is still accepted.
        target = m_beginUs + uint64_t(ms) * 1000;
        if (target > m_endUs)
            return false;
    }
    return player && KXPlaySetCurPlayedTimeEX(player, target) == KXPLAY_OK;
}

uint64_t FilePort::shownUs() const
{
    KXPlayHandle p = player();
    return p ? KXPlayGetPlayedTime(p) : 0;
}

uint32_t FilePort::playedMs() const
{
    // Read before locking, because shownUs() takes the same non-recursive mutex through player().
    const uint64_t shown = shownUs();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The comparison keeps the unsigned subtraction from wrapping when nothing is shown. With a
    // begin of 5,000,000 us and 6,500,999 us shown, the result is 1500.
    return shown > m_beginUs ? uint32_t((shown - m_beginUs) / 1000) : 0;
}

uint32_t FilePort::fileMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endUs > m_beginUs ? uint32_t((m_endUs - m_beginUs) / 1000) : 0;
}

KXPlayHandle FilePort::playingPlayer() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playing ? m_player : nullptr;
}

void FilePort::onMessage(int message, void *context)
{
    if (message != KXPLAY_MSG_FILE_END)
        return;
    auto *self = static_cast<FilePort *>(context);
    FileEndCallback callback = nullptr;
    void *user = nullptr;
    int32_t port = -1;
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // Copied under the lock and called after it, so the callback can query the port without
        // deadlocking.
        callback = self->m_callback;
        user = self->m_user;
        port = self->m_port;
    }
    if (callback)
        callback(port, user);
}

// ---- helpers

bool civilMs(int year, int month, int day, int hour, int minute, int second, int64_t *ms)
{
    kxbase::CivilTime c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    // The result is written in either case, as 0 for an invalid time. 1970-01-02 00:00:00 gives
    // 86,400 seconds and so 86,400,000.
    const bool ok = year >= 0 && year < 10000 && kxbase::civilTimeValid(c);
    *ms = ok ? kxbase::secondsSinceEpoch(c) * 1000 : 0;
    return ok;
}

int playModeOfStep(int step)
{
    static const int kModes[9] = {KXPLAY_MODE_SLOW16, KXPLAY_MODE_SLOW8,  KXPLAY_MODE_SLOW4,
                                  KXPLAY_MODE_SLOW2,  KXPLAY_MODE_NORMAL, KXPLAY_MODE_FAST2,
                                  KXPLAY_MODE_FAST4,  KXPLAY_MODE_FAST8,  KXPLAY_MODE_FAST16};
    // Adding 4 maps the steps to indexes 0 to 8: step 0 reads KXPLAY_MODE_NORMAL, step 3 reads
    // index 7, KXPLAY_MODE_FAST8. Steps out of range take the nearest end.
    return kModes[std::clamp(step, -4, 4) + 4];
}

bool pictureOf(KXPlayHandle player, const QString &suffix, QByteArray *out)
{
    // The player captures into a file, so the bytes take a detour through a temporary folder that
    // is deleted with its content on return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shot.") + suffix);
    if (!player || !dir.isValid() || KXPlayCapturePicture(player, path.toUtf8().constData()) != KXPLAY_OK)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return !out->isEmpty();
}

bool writePicture(KXPlayHandle player, const QString &suffix, const char *fileName)
{
    QByteArray picture;
    // The picture is complete in memory before the target is opened, so a failed capture does not
    // truncate an existing file.
    if (!fileName || !pictureOf(player, suffix, &picture))
        return false;
    QFile f(QString::fromUtf8(fileName));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(picture) == picture.size();
}

RecordStart startRecord(const Entry *entry, const char *fileName)
{
    if (!entry || !fileName || !*fileName)
        return RecordStart::BadParameter;
    KXPlayLocalRecordParam p{};
    p.fileName = fileName;
    return KXPlayStartlocalrecordFileEx(entry->player(), &p) == KXPLAY_OK ? RecordStart::Started
                                                                          : RecordStart::NotCreated;
}

bool stopRecord(const Entry *entry)
{
    return entry && KXPlayStoplocalrecord(entry->player(), nullptr, nullptr) == KXPLAY_OK;
}

QVector<kxsim::RecordSpan> spansOf(const QString &deviceId, int index, int64_t fromMs, int64_t toMs)
{
    QVector<kxsim::RecordSpan> spans;
    kxsim::WorldControl::instance().withDevice(deviceId, [&](const kxsim::Device &d) {
        // An index outside the device's channels leaves the list empty.
        if (index >= 0 && index < d.channels.size())
            spans = d.channels[index].spansBetween(fromMs, toMs, kxsim::deviceClockMs());
    });
    return spans;
}

uint8_t recordKindCode(const QString &type, const RecordKindCodes &codes)
{
    if (type == QLatin1String("motion") || type == QLatin1String("pir"))
        return codes.motion;
    if (type == QLatin1String("alarm") || type == QLatin1String("io") || type == QLatin1String("sound"))
        return codes.alarm;
    if (type == QLatin1String("smart") || type == QLatin1String("person"))
        return codes.smart;
    // Types not named above, including an empty one, are listed as normal.
    return codes.normal;
}

PtzCheck checkPtz(const QString &deviceId, const kxsim::Account &account, int index, QJsonObject detail)
{
    kxsim::WorldControl &wc = kxsim::WorldControl::instance();
    bool ptz = false;
    wc.withDevice(deviceId, [&](const kxsim::Device &d) { ptz = d.channels[index].ptz; });
    // Taken before the PTZ test, so a channel without PTZ also goes through this call, though
    // NotSupported takes precedence in the answer.
    const int forced = wc.takeFailure(kxsim::Call::Ptz);
    if (!ptz)
        return PtzCheck::NotSupported;
    if (!account.ptz.has(index) || forced != kxsim::WorldControl::kNoFailure)
        return PtzCheck::NoRight;
    // Changes only this function's copy of the detail, replacing any "channel" value the caller
    // put there.
    detail.insert("channel", index);
    wc.record({deviceId, QStringLiteral("ptz"), detail, {}});
    return PtzCheck::Allowed;
}

}  // namespace vendorsim
