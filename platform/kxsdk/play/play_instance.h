#pragma once

// One player instance of the KXPlay library. The C functions of kxplay.h look the instance up
// in the registry and call these members; the instance owns its player thread, and every
// callback of the caller passes through its callback gate, which StopPlay/Destroy close.

#include "base/callback_gate.h"
#include "frame_units.h"
#include "kxplay.h"
#include "play_clock.h"
#include "play_convert.h"
#include "play_overlays.h"
#include "play_presenter.h"
#include "play_recorder.h"
#include "play_sound.h"
#include "play_surface.h"
#include "play_talk_thread.h"
#include "picture_scaler.h"
#include "render_sink.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct AVBufferRef;
struct AVFrame;

namespace kxmedia {
class AudioDecoder;
class VideoDecoder;
class PictureConverter;
struct KxFrameHeader;
}  // namespace kxmedia

namespace kxplay {

class AudioOutput;
struct FileItem;

class PlayInstance : public std::enable_shared_from_this<PlayInstance> {
public:
    explicit PlayInstance(int kind);
    ~PlayInstance();

    int kind() const { return m_kind; }
    // True on a thread that is inside one of this instance's callbacks.
    bool inOwnCallback() const { return m_gate.insideOnThisThread(); }

    // Lifecycle
    int startPlay();
    int stopPlay();
    void shutdown();  // destroy: stop everything, release the window

    // Window and rendering
    int setWindow(KXPlayWindowId window, bool disableHardwareDecode)
    {
        return m_surface.setWindow(window, disableHardwareDecode);
    }
    int setCushion(int minFrames, int maxFrames);
    int setProportion(int code) { return m_surface.setProportion(code); }
    int pictureSize(int *width, int *height);
    int adjustViewArea(int left, int right, int top, int bottom);
    int setFisheyeMode(int mode) { return m_surface.setFisheyeMode(mode); }
    int fishControl(const KXPlayFisheyeControl &control);

    // Feeding
    int inputFrame(const void *data, int length);
    int clearBuffer();
    int clearFlags(int flags);
    int clearTime();

    // Modes and time
    int setPlayMode(int mode, int value, bool keepCadence);
    uint64_t playedTime() const;

    // Callbacks
    int setMessageCallback(KXPlayMessageCallback cb, void *ctx);
    int setDrawCallback(KXPlayDrawCallback cb, void *ctx);
    int setZoomCallback(KXPlayZoomCallback cb, void *ctx);
    int setPictureParam(const KXPlayPictureParam &param);
    int setManyCallbacks(void *ctx, KXPlayDecodedFrameCallback decoded, KXPlayStreamInfoCallback info,
                         KXPlayAudioFrameCallback audio);

    // Sound and talk
    int openSound(bool exclusive);
    int closeSound();
    bool soundOpen() const { return m_sound.isOpen(); }
    int setVolume(int volume) { return m_sound.setVolume(volume); }
    int volume() const { return m_sound.volume(); }
    int setTalkCallbacks(KXPlayTalkAudioCallback cb, void *ctx) { return m_talk.setTalkCallbacks(cb, ctx); }
    int setAudioDbCallback(KXPlayAudioDbCallback cb, void *ctx) { return m_talk.setAudioDbCallback(cb, ctx); }
    int startTalk(const KXPlayTalkAudioFormat &format);
    int stopTalk();

    // Pictures and recording
    int capture(const QString &path);
    int startRecord(const QString &file, const QString &picture, int maxMB)
    {
        return m_record.start(file, picture, maxMB);
    }
    int stopRecord(uint64_t *begin, uint64_t *end) { return m_record.stop(begin, end); }
    int switchRecord(const QString &file) { return m_record.switchTo(file); }

    // Overlays
    int setColor(const KXPlayColor &color)
    {
        m_overlays.setColor(color);
        return KXPLAY_OK;
    }
    int addOverlay(OverlayOp op) { return m_overlays.addOverlay(std::move(op)); }
    int64_t uploadPicture(const void *data, int length) { return m_overlays.uploadPicture(data, length); }
    int drawPicture(int64_t id, const KXPlayRectF &rect, float alpha)
    {
        return m_overlays.drawPicture(id, rect, alpha);
    }
    int deletePicture(int64_t id) { return m_overlays.deletePicture(id); }

    // Files
    int openFiles(const std::vector<KXPlayFileEntry> &entries);
    int closeFiles();
    int fileTimeRange(uint64_t *begin, uint64_t *end);
    int seekTime(uint64_t timeUs);
    int seekKeyFrame(int fileIndex, int keyIndex);
    int convertStart(const QString &source, const QString &target, void *ctx,
                     KXPlayConvertProgressCallback cb)
    {
        return m_convert.start(source, target, ctx, cb);
    }
    int convertStop() { return m_convert.stop(); }

    // Synchronous groups
    int addMember(const std::shared_ptr<PlayInstance> &member);
    int removeMember(const std::shared_ptr<PlayInstance> &member);

    // On a worker of the decoding pool: decodes a few of the frames fed; true when more are
    // ready (the worker queues the instance again, behind the other streams waiting).
    bool serveFed();

private:
    // Stores a caller's callback and its context under m_mutex.
    template <class Fn>
    int storeCallback(kxbase::RegisteredCallback<Fn> &slot, Fn callback, void *context)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        slot = {callback, context};
        return KXPLAY_OK;
    }
    // The first steps of every start of the player or talk thread: no stop pending, running, and
    // the callback gate open; m_mutex held.
    void beginRunLocked();
    void runFed();
    // Frames fed are ready to decode (the cushion is filled); m_mutex held.
    bool fedReadyLocked() const;
    // Takes the next frame fed and decodes it; m_mutex held on entry and on return.
    void handleNextFed(std::unique_lock<std::mutex> &lock);
    // Live video on the decoding pool's workers while many streams play; m_mutex held.
    bool usePoolLocked() const;
    // One step of reverse play: shows the previous key frame; false when there is none.
    bool reverseStep(std::unique_lock<std::mutex> &lock);
    void runFile();
    // An audio frame met in the stream: its level, the caller's audio callback and, while the
    // sound is open, the speaker. `present` false: a frame before a seek's target (not heard).
    void handleAudio(const uint8_t *unit, const kxmedia::KxFrameHeader &h, bool present);

    // Drops every fed frame and the history behind it; m_mutex held.
    void dropFedLocked();
    // The group's members that still exist; m_mutex held.
    std::vector<std::shared_ptr<PlayInstance>> liveMembersLocked() const;
    bool waitFor(std::unique_lock<std::mutex> &lock, std::chrono::microseconds d);
    // Waits until the clock reaches `timeUs`; false when interrupted (stop, clear, seek).
    bool paceTo(int64_t timeUs, uint64_t epoch);
    // Decodes one frame unit; presents it unless `present` is false.
    void handleFrame(const uint8_t *unit, size_t size, AVBufferRef *owner, bool present);
    // Puts a new decoder (or none) in place, giving back the hardware slot of the old one.
    void replaceDecoder(std::unique_ptr<kxmedia::VideoDecoder> decoder, bool hardwareSlot);
    void handleFrame(const FrameUnit &frame, bool present)
    {
        handleFrame(frame.data(), frame.size(), frame.buffer(), present);
    }
    void handleFrame(const std::vector<uint8_t> &frame, bool present)
    {
        handleFrame(frame.data(), frame.size(), nullptr, present);
    }
    void present(int64_t timeUs);
    // What presenting a picture needs, read under m_mutex in one go.
    PlayPresenter::PictureState takePictureState(const AVFrame *pic);
    // Writes a frame to the local recording, if any; a failure is told by a message.
    void recordFrame(const uint8_t *unit, size_t size);
    void sendMessage(int message);
    std::shared_ptr<PlayClock> clock() const;
    void memberEnded();
    void notifyAll();

    const int m_kind;
    std::mutex m_lifeMutex;  // serialises start, stop and shutdown
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    kxbase::CallbackGate m_gate;
    std::thread m_thread;
    bool m_running = false;  // StartPlay called and not stopped
    bool m_stopRequested = false;
    bool m_countedPlaying = false;  // counted in g_playingStreams
    bool m_pooled = false;          // served by the decoding pool, not m_thread
    uint64_t m_epoch = 0;           // bumped by clear/seek/mode changes to interrupt waits

    // Callbacks
    kxbase::RegisteredCallback<KXPlayMessageCallback> m_message;
    kxbase::RegisteredCallback<KXPlayDrawCallback> m_draw;
    kxbase::RegisteredCallback<KXPlayZoomCallback> m_zoom;
    kxbase::RegisteredCallback<KXPlayPictureCallback> m_picture;
    void *m_manyCtx = nullptr;
    KXPlayDecodedFrameCallback m_decodedCb = nullptr;
    KXPlayStreamInfoCallback m_infoCb = nullptr;
    KXPlayAudioFrameCallback m_audioCb = nullptr;

    // Fed frames
    std::deque<FrameUnit> m_queue;
    FrameUnitPool m_units;  // the buffers of fed frames
    int m_cushionMin = 1;
    int m_cushionMax = 50;
    bool m_wasFull = false;
    bool m_cushionFilled = false;

    // Decoding and display (player thread, except where noted)
    std::unique_ptr<kxmedia::VideoDecoder> m_decoder;
    bool m_hardwareSlot = false;  // m_decoder holds one of the hardware decoders
    int m_decoderCodec = -1;
    int m_decoderThreads = 0;
    bool m_decoderFailed = false;
    bool m_needKey = true;
    bool m_flushDecoder = false;  // m_mutex; set by ClearFlagEx, done by the player thread
    bool m_firstFrameSent = false;
    int m_infoW = 0, m_infoH = 0, m_infoCodec = -1;
    AVFrame *m_lastPicture = nullptr;  // guarded by m_mutex (capture reads it)
    int m_picW = 0, m_picH = 0;        // guarded by m_mutex
    std::atomic<uint64_t> m_playedUs{0};
    bool m_zoomDirty = true;

    // Rendering state: the view area under m_mutex, the window and overlays under their own locks
    QRect m_viewArea;
    PlaySurface m_surface{m_kind};  // the window drawn in
    PlayOverlays m_overlays;        // what the draw callback draws

    // Modes (m_mutex)
    std::shared_ptr<PlayClock> m_ownClock = std::make_shared<PlayClock>();
    std::shared_ptr<PlayClock> m_groupClock;  // set while a member of a group
    int m_speedMode = KXPLAY_MODE_NORMAL;
    bool m_paused = false;
    bool m_reverse = false;
    std::deque<FrameUnit> m_history;  // recent key frames, for reverse play (m_mutex)
    size_t m_historyBytes = 0;
    int m_stepFrames = 0;
    bool m_showOnce = false;  // a seek shows its frame even while paused

    // Sound and talk
    PlaySound m_sound{m_kind};
    PlayTalk m_talk{m_gate, m_sound};

    // Recording
    PlayRecorder m_record{m_kind, m_sound};
    // What each picture presented is handed to
    PlayPresenter m_presenter{m_gate, m_overlays, m_record};

    // Files (m_mutex)
    std::vector<std::unique_ptr<FileItem>> m_files;
    size_t m_fileIndex = 0;
    bool m_seekPending = false;
    int64_t m_seekTarget = 0;  // frames before it are decoded but not shown
    int m_seekKey = -1;        // key frame to seek to, instead of a time
    bool m_fileEnded = false;
    bool m_groupEndSent = false;

    // Conversion of a file to another container
    PlayConverter m_convert{m_kind, m_gate, m_lifeMutex};

    // Synchronous group (m_mutex)
    std::weak_ptr<PlayInstance> m_group;
    std::vector<std::weak_ptr<PlayInstance>> m_members;
};

// Threads a decoder of a large picture may use (KXPlayInitPlayLib).
extern std::atomic<int> g_decodeThreads;

// Registry of live instances; a handle is valid only while registered.
std::shared_ptr<PlayInstance> findInstance(KXPlayHandle handle);
KXPlayHandle registerInstance(std::shared_ptr<PlayInstance> instance);
std::shared_ptr<PlayInstance> unregisterInstance(KXPlayHandle handle);
std::vector<std::shared_ptr<PlayInstance>> allInstances();

}  // namespace kxplay
