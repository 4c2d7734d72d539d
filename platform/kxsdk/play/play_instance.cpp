// A player instance: lifecycle, window, callbacks and overlays.

#include "play_instance.h"

#include "audio_codec.h"
#include "audio_output.h"
#include "decode_pool.h"
#include "local_recorder.h"
#include "play_files.h"
#include "play_util.h"
#include "bounded_picture.h"
#include "video_decoder.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QImage>

#include <utility>

namespace kxplay {

// Starts and stops an instance and stores what the caller sets on it. startPlay opens the callback
// gate and picks who does the work: a file thread, a thread for fed frames, or the shared decoding
// pool. stopPlay undoes this in a fixed order, first the worker, then the gate, then the decoder,
// and shutdown builds on it. m_lifeMutex serialises starts and stops, while m_mutex guards the
// state shared with the worker and is not held while joining or calling out.
std::atomic<int> g_decodeThreads{1};

// ---------------------------------------------------------------------------------------------
// PlayInstance

PlayInstance::PlayInstance(int kind) : m_kind(kind), m_lastPicture(av_frame_alloc()) {}

// The hardware slot is given back even if decoding left one behind, and the last picture is freed
// after everything that could use it.
PlayInstance::~PlayInstance()
{
    shutdown();
    replaceDecoder(nullptr, false);
    av_frame_free(&m_lastPicture);
}

// Takes no lock, though m_groupClock is guarded by m_mutex. The returned pointer keeps a group's
// clock alive even if the instance leaves the group meanwhile.
std::shared_ptr<PlayClock> PlayInstance::clock() const
{
    return m_groupClock ? m_groupClock : m_ownClock;
}

void PlayInstance::notifyAll()
{
    m_cv.notify_all();
}

// Copies the callback under m_mutex and calls it unlocked, so the caller must not hold m_mutex,
// and the callback may use functions that lock it.
void PlayInstance::sendMessage(int message)
{
    kxbase::RegisteredCallback<KXPlayMessageCallback> callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_message;
    }
    callback.through(m_gate, message);
}

int PlayInstance::startPlay()
{
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;  // a stop may be waiting for this very callback
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (m_kind == KXPLAY_KIND_SYNC) {
        std::vector<std::shared_ptr<PlayInstance>> members;
        {
            // A group has no thread of its own; running means that its gate is open and its
            // members have been started.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_running)
                return KXPLAY_OK;
            members = liveMembersLocked();
            m_running = true;
            m_groupEndSent = false;
        }
        m_gate.open();
        for (auto &m : members)
            m->startPlay();
        return KXPLAY_OK;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_running)
        return KXPLAY_OK;
    if (m_kind == KXPLAY_KIND_FILE && m_files.empty())
        return KXPLAY_ERR_FAIL;
    beginRunLocked();
    m_firstFrameSent = false;
    const bool plays =
        m_kind == KXPLAY_KIND_FILE || m_kind == KXPLAY_KIND_LIVE || m_kind == KXPLAY_KIND_REMOTE;
    // The flag makes each instance count once, and stopPlay takes off just what was added here.
    // The total decides how many threads decoders use.
    if (plays && !m_countedPlaying) {
        m_countedPlaying = true;
        ++g_playingStreams;
    }
    // Live video has a thread of its own while few streams play; with more, the decoding
    // pool serves it (a stream started early moves to the pool at its next frame).
    if (m_kind == KXPLAY_KIND_FILE) {
        m_thread = std::thread(&PlayInstance::runFile, this);
    } else if (usePoolLocked()) {
        // Joined before m_pooled is set: a frame fed from now on schedules a member.
        DecodePool::instance().join(this);
        m_pooled = true;
        // Frames fed before the start would otherwise sit in the queue until another one arrives.
        const bool ready = fedReadyLocked();
        lock.unlock();
        if (ready)
            DecodePool::instance().schedule(this);
    } else if (plays) {
        m_thread = std::thread(&PlayInstance::runFed, this);
    }
    return KXPLAY_OK;
}

// The stop flag has to be cleared before a thread is created, or runFile would leave its loop at
// once.
void PlayInstance::beginRunLocked()
{
    m_stopRequested = false;
    m_running = true;
    m_gate.open();
}

int PlayInstance::stopPlay()
{
    // On a callback's own thread this would wait for itself, so the stop is refused.
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::vector<std::shared_ptr<PlayInstance>> members;
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_stopRequested = true;
        // The thread is moved out and joined without m_mutex, because it needs that lock to see
        // the stop request.
        worker = std::move(m_thread);
        members = liveMembersLocked();
        // The new epoch and the notification below break off waits, so the join need not sit out a
        // frame's pacing.
        ++m_epoch;
        if (m_countedPlaying) {
            m_countedPlaying = false;
            --g_playingStreams;
        }
    }
    m_cv.notify_all();
    joinThread(worker);
    m_talk.stop();
    bool pooled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is cleared under the lock, so setCushion no longer schedules an instance that
        // is about to leave the pool.
        pooled = std::exchange(m_pooled, false);
    }
    if (pooled)
        DecodePool::instance().leave(this);
    for (auto &m : members)
        m->stopPlay();
    // The gate closes once the worker is gone and the members have stopped.
    m_gate.close();
    m_sound.clear(true);
    m_sound.forgetLiveOffset();
    std::lock_guard<std::mutex> lock(m_mutex);
    dropFedLocked();
    // With no worker left, this thread may drop the decoder. The codec of -1 makes the first frame
    // after a restart build a new one.
    replaceDecoder(nullptr, false);
    m_decoderCodec = -1;
    m_decoderFailed = false;
    m_needKey = true;
    // A group's clock is left as it is by its stop.
    if (m_kind != KXPLAY_KIND_SYNC)
        m_ownClock->reset();
    return KXPLAY_OK;
}

void PlayInstance::shutdown()
{
    if (m_gate.insideOnThisThread())
        return;
    convertStop();
    stopPlay();
    m_record.close();
    std::shared_ptr<PlayInstance> group;
    std::vector<std::shared_ptr<PlayInstance>> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Strong references are taken under the lock and used after it, since removeMember locks
        // m_mutex again.
        group = m_group.lock();
        members = liveMembersLocked();
        m_files.clear();
    }
    std::shared_ptr<RenderSink> sink = m_surface.release();
    if (group) {
        // From the destructor this yields nothing, as the last owner is gone; the group then holds
        // an expired entry, which it skips.
        if (auto self = weak_from_this().lock())
            group->removeMember(self);
    }
    for (auto &m : members)
        removeMember(m);
    // The window is let go last, when no worker can hand it another picture.
    if (sink)
        detachSurface(sink);
}

// ---------------------------------------------------------------------------------------------
// Window and rendering

int PlayInstance::setCushion(int minFrames, int maxFrames)
{
    // Accepts 1 <= minFrames <= maxFrames <= 10000; equal values are allowed.
    if (minFrames < 1 || maxFrames < minFrames || maxFrames > 10000)
        return KXPLAY_ERR_FAIL;
    bool schedule;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cushionMin = minFrames;
        m_cushionMax = maxFrames;
        m_cv.notify_all();
        // A smaller cushion may make frames already queued ready. The notification serves a player
        // thread; a pooled instance has to be scheduled, which is done outside the lock.
        schedule = m_pooled && fedReadyLocked();
    }
    if (schedule)
        DecodePool::instance().schedule(this);
    return KXPLAY_OK;
}

int PlayInstance::pictureSize(int *width, int *height)
{
    if (!width || !height)
        return KXPLAY_ERR_FAIL;
    // Both values are 0 until a first picture has been presented.
    std::lock_guard<std::mutex> lock(m_mutex);
    *width = m_picW;
    *height = m_picH;
    return KXPLAY_OK;
}

int PlayInstance::adjustViewArea(int left, int right, int top, int bottom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // QRect corners are inclusive while right and bottom are exclusive, so 0 to 640 covers pixels
    // 0 to 639.
    const QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));
    // An empty area stands for the whole picture. On 1920x1080, a right edge of 1930 or the exact
    // full rectangle both end there, and the call still succeeds.
    if (area.isEmpty() || left < 0 || top < 0 || (m_picW > 0 && (right > m_picW || bottom > m_picH)) ||
        (m_picW > 0 && area == QRect(0, 0, m_picW, m_picH)))
        m_viewArea = QRect();
    else
        m_viewArea = area;
    m_zoomDirty = true;
    return KXPLAY_OK;
}

int PlayInstance::fishControl(const KXPlayFisheyeControl &control)
{
    // Dewarping is not done here; the controls are checked and accepted.
    if (control.isMouseEvent == 1)
        return control.code >= 0 && control.code <= 5 ? KXPLAY_OK : KXPLAY_ERR_FAIL;
    if (control.isMouseEvent == 0)
        return control.code >= 0 && control.code <= 10 ? KXPLAY_OK : KXPLAY_ERR_FAIL;
    return KXPLAY_ERR_FAIL;
}

// ---------------------------------------------------------------------------------------------
// Callbacks

int PlayInstance::setMessageCallback(KXPlayMessageCallback cb, void *ctx)
{
    return storeCallback(m_message, cb, ctx);
}

int PlayInstance::setDrawCallback(KXPlayDrawCallback cb, void *ctx)
{
    return storeCallback(m_draw, cb, ctx);
}

int PlayInstance::setZoomCallback(KXPlayZoomCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_zoom = {cb, ctx};
    // Marks the zoom as changed so that the new callback is told with the next picture, even if
    // the area stayed the same.
    m_zoomDirty = true;
    return KXPLAY_OK;
}

int PlayInstance::setPictureParam(const KXPlayPictureParam &param)
{
    // Decoding happens before any lock is taken. Without data the image stays null, which clears
    // the loading picture of the window.
    QImage loading;
    if (param.pictureData && param.pictureLength > 0)
        loading = kxmedia::decodePicture(param.pictureData, param.pictureLength, handedPictureLimits());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picture = {param.callback, param.callback ? param.context : nullptr};
    }
    const std::shared_ptr<RenderSink> sink = m_surface.sink();
    if (sink) {
        {
            // The sink has its own mutex, released again before the repaint is requested.
            std::lock_guard<std::mutex> lock(sink->mutex);
            sink->loadingPicture = loading;
        }
        requestRepaint(sink);
    }
    return KXPLAY_OK;
}

int PlayInstance::setManyCallbacks(void *ctx, KXPlayDecodedFrameCallback decoded,
                                   KXPlayStreamInfoCallback info, KXPlayAudioFrameCallback audio)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_manyCtx = ctx;
    m_decodedCb = decoded;
    m_infoCb = info;
    m_audioCb = audio;
    // No stream has codec -1, so the next frame reports its format to the new callback even if
    // nothing changed.
    m_infoCodec = -1;
    return KXPLAY_OK;
}

}  // namespace kxplay
