// A player instance fed frame by frame (live and remote playback): the cushion, the player
// thread, pacing, play modes and reverse play over the recent key frames.

#include "play_instance.h"

#include "decode_pool.h"
#include "play_util.h"

#include <algorithm>
#include <cstring>

namespace kxplay {

// ---------------------------------------------------------------------------------------------
// Feeding

int PlayInstance::inputFrame(const void *data, int length)
{
    // The checks run before anything reads the unit, because the code below copies a header
    // straight out of data. A null pointer, a length of zero or less and a malformed unit all end
    // here with nothing queued.
    if (!data || length <= 0 || !kxmedia::isValidFrame(data, size_t(length)))
        return KXPLAY_ERR_FAIL;
    if (m_kind == KXPLAY_KIND_TALK) {
        // The device's side of a talk is heard as it comes.
        kxmedia::KxFrameHeader h;
        std::memcpy(&h, data, sizeof h);
        if (h.kind == kxmedia::FrameKind::Audio)
            m_sound.hearTalkAnswer(h, static_cast<const uint8_t *>(data) + sizeof h, m_talk.talking());
        return KXPLAY_OK;
    }
    if (m_kind != KXPLAY_KIND_LIVE && m_kind != KXPLAY_KIND_REMOTE)
        return KXPLAY_ERR_FAIL;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Tested before the copy, so a full cushion costs no buffer. m_wasFull remembers the
        // refusal, and handleNextFed uses it to tell a remote caller when to go on feeding.
        if (int(m_queue.size()) >= m_cushionMax) {
            m_wasFull = true;
            return KXPLAY_E_OUTOFMEMORY;
        }
    }
    // Copied outside the lock the player thread takes, into a buffer used again.
    FrameUnit unit = m_units.copy(data, size_t(length));
    // A failed copy returns the same code as a full cushion but leaves m_wasFull alone, so no
    // KXPLAY_MSG_NEED_DATA follows from it.
    if (unit.isNull())
        return KXPLAY_E_OUTOFMEMORY;
    bool schedule = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock was open during the copy, so the room seen above may be gone if another thread
        // fed a frame meanwhile. Without this second test the queue could grow past m_cushionMax.
        if (int(m_queue.size()) >= m_cushionMax) {
            m_wasFull = true;
            return KXPLAY_E_OUTOFMEMORY;
        }
        m_queue.push_back(std::move(unit));
        // A pooled instance has no thread of its own waiting on m_cv, so the pool has to be told
        // about the frame. The decision needs the lock, but the call waits until it is released,
        // as serveFed takes the same mutex.
        schedule = m_pooled && fedReadyLocked();
        if (!m_pooled)
            m_cv.notify_all();
    }
    if (schedule)
        DecodePool::instance().schedule(this);
    return KXPLAY_OK;
}

// The caller holds m_mutex. Clearing m_cushionFilled makes playback gather m_cushionMin frames
// again before it goes on, and clearing m_wasFull withdraws a need-data message still owed for the
// dropped frames.
void PlayInstance::dropFedLocked()
{
    m_queue.clear();
    m_history.clear();
    m_historyBytes = 0;
    m_wasFull = false;
    m_cushionFilled = false;
}

int PlayInstance::clearBuffer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropFedLocked();
        // A frame already taken off the queue may be waiting in paceTo. It carries the old epoch,
        // so this step makes paceTo return false and the frame is not shown after the clear.
        ++m_epoch;
        m_cv.notify_all();
    }
    m_sound.clear(false);
    return KXPLAY_OK;
}

int PlayInstance::clearFlags(int flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (flags & KXPLAY_CLEAR_DECODER) {
        // Only asks for a flush; nothing is decoded or reset under this lock. The queue stays as
        // it is, but a frame waiting in paceTo is given up through the new epoch.
        m_flushDecoder = true;
        ++m_epoch;
        m_cv.notify_all();
    }
    return KXPLAY_OK;
}

int PlayInstance::clearTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ownClock->reset();
    m_playedUs = 0;
    // A frame waiting in paceTo was being timed against the clock as it stood before the reset, so
    // it is dropped and the next one sets the time.
    ++m_epoch;
    m_cv.notify_all();
    return KXPLAY_OK;
}

// Speed, pause and direction are kept apart. A speed mode also ends a pause, while forward and
// reverse leave both the pause and the speed as they were. The state is changed under the lock
// first, then the clock, then the members of a group.
int PlayInstance::setPlayMode(int mode, int value, bool keepCadence)
{
    Q_UNUSED(value);
    Q_UNUSED(keepCadence);
    const bool speedMode = mode == KXPLAY_MODE_NORMAL ||
                           (mode >= KXPLAY_MODE_SLOW2 && mode <= KXPLAY_MODE_SLOW16) ||
                           (mode >= KXPLAY_MODE_FAST2 && mode <= KXPLAY_MODE_FAST16);
    if (!speedMode && mode != KXPLAY_MODE_PAUSE && mode != KXPLAY_MODE_SINGLE_FRAME &&
        mode != KXPLAY_MODE_FORWARD && mode != KXPLAY_MODE_REVERSE)
        return KXPLAY_ERR_FAIL;
    if (m_kind == KXPLAY_KIND_TALK)
        return KXPLAY_ERR_FAIL;
    if (mode == KXPLAY_MODE_REVERSE && m_kind != KXPLAY_KIND_REMOTE && m_kind != KXPLAY_KIND_LIVE)
        return KXPLAY_ERR_FAIL;  // files and groups play forward only
    std::vector<std::shared_ptr<PlayInstance>> members;
    std::shared_ptr<PlayClock> clk;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        clk = clock();
        if (speedMode) {
            m_speedMode = mode;
            m_paused = false;
        } else if (mode == KXPLAY_MODE_PAUSE) {
            m_paused = true;
        } else if (mode == KXPLAY_MODE_SINGLE_FRAME) {
            m_paused = true;
            // Counted rather than flagged, so two quick calls show two pictures; paceTo or
            // reverseStep takes one off for each.
            ++m_stepFrames;
        } else {
            const bool reverse = mode == KXPLAY_MODE_REVERSE;
            // Only a real change of direction flushes the decoder and restarts the clock. Asking
            // for the direction already in use leaves the playback undisturbed.
            if (reverse != m_reverse) {
                m_reverse = reverse;
                m_flushDecoder = true;
                clk->reset();
            }
        }
        // The list is taken under this instance's lock, but the members' own locks are taken one
        // by one after it is released, so two instance mutexes are not held together here.
        members = liveMembersLocked();
        m_cv.notify_all();
    }
    if (m_kind == KXPLAY_KIND_LIVE)
        return KXPLAY_OK;  // a live picture is shown as it comes
    // Sound plays at the normal speed only; what was queued for the old pace is dropped.
    m_sound.clear(false);
    for (auto &m : members)
        m->m_sound.clear(false);
    if (speedMode) {
        clk->setSpeed(speedOfMode(mode));
        clk->setPaused(false);
    } else if (mode == KXPLAY_MODE_PAUSE || mode == KXPLAY_MODE_SINGLE_FRAME) {
        clk->setPaused(true);
    }
    for (auto &m : members) {
        std::lock_guard<std::mutex> lock(m->m_mutex);
        m->m_speedMode = m_speedMode;
        m->m_paused = m_paused;
        if (mode == KXPLAY_MODE_SINGLE_FRAME)
            ++m->m_stepFrames;
        m->m_cv.notify_all();
    }
    return KXPLAY_OK;
}

// Blocks until the picture at timeUs is due. True means show it; false means drop it, because the
// player is stopping or the epoch has moved since the frame left the queue. The caller must not
// hold m_mutex, which is taken here and released during the waits.
bool PlayInstance::paceTo(int64_t timeUs, uint64_t epoch)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stopRequested || m_epoch != epoch)
            return false;
        std::shared_ptr<PlayClock> clk = clock();
        if (m_paused) {
            // While paused a picture passes only for a requested step or for m_showOnce, which
            // goes first and uses up no step. Anchoring the clock to the picture shown lets
            // playback resume from that position.
            if (m_stepFrames > 0 || m_showOnce) {
                if (!m_showOnce)
                    --m_stepFrames;
                m_showOnce = false;
                clk->anchor(timeUs);
                return true;
            }
            m_cv.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }
        const int64_t now = clk->now();
        // With no time set yet, or a picture more than kJumpUs ahead, the clock jumps to the
        // picture instead of waiting through a gap in the recording. A picture behind the clock is
        // not anchored: it passes the next test at once, which lets late pictures catch up.
        if (now == PlayClock::kUnset || timeUs - now > kJumpUs) {
            clk->anchor(timeUs);
            m_showOnce = false;
            return true;
        }
        if (now >= timeUs) {
            m_showOnce = false;
            return true;
        }
        // The floor keeps the division below away from zero. A picture 40 ms ahead at speed 0.25
        // needs 160 ms, which is cut to 100 ms; the loop then finds about 15 ms of video left and
        // waits 60 ms more. The cut also bounds how long a change of speed can go unnoticed.
        const double speed = std::max(1.0 / 64.0, clk->speed());
        const auto wait =
            std::chrono::microseconds(std::min<int64_t>(int64_t((timeUs - now) / speed), 100000));
        m_cv.wait_for(lock, wait);
    }
}

// Reverse play of a remote stream looks at the key frame history only, and heeds the pause here.
// Forward play leaves the pause to paceTo. With m_cushionMin at 5, four queued frames are not
// enough and the fifth starts playback; from then on a single frame is enough until dropFedLocked.
bool PlayInstance::fedReadyLocked() const
{
    if (m_reverse && m_kind == KXPLAY_KIND_REMOTE)
        return !m_history.empty() && (!m_paused || m_stepFrames > 0);
    if (m_queue.empty())
        return false;
    return m_cushionFilled || int(m_queue.size()) >= m_cushionMin;
}

// Live streams only: their pictures skip paceTo, so they do not hold up a pool worker while
// waiting for their time.
bool PlayInstance::usePoolLocked() const
{
    return m_kind == KXPLAY_KIND_LIVE && !m_stopRequested && g_playingStreams.load() > kFewStreams;
}

void PlayInstance::runFed()
{
    nameThisThread("kxplay");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] { return m_stopRequested || fedReadyLocked() || usePoolLocked(); });
        if (m_stopRequested)
            break;
        if (usePoolLocked()) {
            // Many streams play now: the pool serves this one from here on; stopPlay joins
            // this thread and then leaves the pool.
            DecodePool::instance().join(this);
            // Set under the lock, so each inputFrame call sees either the waiting thread or the
            // pool. Frames queued before this point raised no schedule call, which is why one is
            // made below before the thread ends.
            m_pooled = true;
            lock.unlock();
            DecodePool::instance().schedule(this);
            return;
        }
        if (m_reverse && m_kind == KXPLAY_KIND_REMOTE) {
            reverseStep(lock);
            continue;
        }
        handleNextFed(lock);
    }
}

// True means that frames are still ready after a full batch; false means there is nothing to do
// now, and a later inputFrame schedules the instance again.
bool PlayInstance::serveFed()
{
    // A few pictures at a time: the other streams waiting get their turn.
    constexpr int kBatch = 4;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (int n = 0; n < kBatch; ++n) {
        // Tested for each picture, because handleNextFed opens the lock and a stop or a clear may
        // come in between.
        if (m_stopRequested || !fedReadyLocked())
            return false;
        handleNextFed(lock);
    }
    return !m_stopRequested && fedReadyLocked();
}

// Needs the lock held and at least one frame queued. The lock is open while the frame is recorded,
// paced and shown, and held again on return, so callers must read shared state afresh afterwards.
void PlayInstance::handleNextFed(std::unique_lock<std::mutex> &lock)
{
    m_cushionFilled = true;
    FrameUnit frame = std::move(m_queue.front());
    m_queue.pop_front();
    bool needData = false;
    // Waiting for half the cushion keeps the caller from being woken for each free place. With
    // m_cushionMax at 100, a refusal at 100 frames leads to one message when 50 are left. For a
    // live stream the flag is just cleared.
    if (m_wasFull && int(m_queue.size()) <= m_cushionMax / 2) {
        m_wasFull = false;
        needData = m_kind == KXPLAY_KIND_REMOTE;
    }
    // Read under the same lock that took the frame, so a clear that comes later is sure to differ
    // from it.
    const uint64_t epoch = m_epoch;
    lock.unlock();

    if (needData)
        sendMessage(KXPLAY_MSG_NEED_DATA);
    // Recording comes before pacing, so the file also gets frames that are held by a pause or
    // dropped by paceTo.
    recordFrame(frame.data(), frame.size());
    kxmedia::KxFrameHeader h{};
    parseHeader(frame.data(), frame.size(), h);
    if (h.kind == kxmedia::FrameKind::Audio) {
        handleAudio(frame.data(), h, true);
    } else if (m_kind == KXPLAY_KIND_LIVE || paceTo(kxmedia::frameTimeUs(h.timestampMs), epoch)) {
        handleFrame(frame, true);
        if (m_kind == KXPLAY_KIND_LIVE)
            m_sound.noteLivePicture(kxmedia::frameTimeUs(h.timestampMs));
        if (m_kind == KXPLAY_KIND_REMOTE && h.kind == kxmedia::FrameKind::Key) {
            // Reverse play walks back over the key frames seen last (at most 64 MiB).
            std::lock_guard<std::mutex> historyLock(m_mutex);
            // The size is added before the move, after which frame no longer holds the data. A
            // frame that paceTo refused does not get here, so the history holds only key frames
            // that were handed on for showing.
            m_historyBytes += frame.size();
            m_history.push_back(std::move(frame));
            // Whichever limit is reached first pushes out the oldest. At 200 KiB each, 327 key
            // frames fit into 64 MiB and the 328th drops the first; with small frames the count of
            // 600 decides.
            while (m_historyBytes > 64u * 1024 * 1024 || m_history.size() > 600) {
                m_historyBytes -= m_history.front().size();
                m_history.pop_front();
            }
        }
    }
    lock.lock();
}

// Shows the newest key frame of the history and removes it, so each call goes one further back.
// Entered and left with the lock held, which is open while the frame is decoded.
bool PlayInstance::reverseStep(std::unique_lock<std::mutex> &lock)
{
    if (m_history.empty())
        return false;
    FrameUnit frame = std::move(m_history.back());
    m_history.pop_back();
    m_historyBytes -= frame.size();
    if (m_paused && m_stepFrames > 0)
        --m_stepFrames;
    const int64_t previous = int64_t(m_playedUs.load());
    const uint64_t epoch = m_epoch;
    m_flushDecoder = true;  // each key frame is decoded on its own
    std::shared_ptr<PlayClock> clk = clock();
    lock.unlock();
    kxmedia::KxFrameHeader h{};
    parseHeader(frame.data(), frame.size(), h);
    handleFrame(frame, true);
    // Wait as long as the stretch of video between the two key frames takes at this speed.
    const int64_t stepUs = std::clamp<int64_t>(previous - kxmedia::frameTimeUs(h.timestampMs), 0, kJumpUs);
    const double speed = std::max(1.0 / 64.0, clk->speed());
    lock.lock();
    // A stop, a clear or a return to forward play ends the wait early.
    m_cv.wait_for(lock, std::chrono::microseconds(int64_t(double(stepUs) / speed)),
                  [&] { return m_stopRequested || m_epoch != epoch || !m_reverse; });
    return true;
}

}  // namespace kxplay
