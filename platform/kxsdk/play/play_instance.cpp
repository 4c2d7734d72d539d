#include "play_instance.h"

#include "container_writer.h"
#include "frame_source.h"
#include "kx_frame.h"
#include "record_file.h"
#include "video_decoder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kxplay {

std::atomic<int> g_decodeThreads{1};

namespace {

constexpr int64_t kJumpUs = 2000000;  // a larger gap between frame and clock re-anchors the clock
using Clock = std::chrono::steady_clock;

bool parseHeader(const std::vector<uint8_t> &frame, kxmedia::KxFrameHeader &h)
{
    if (frame.size() < sizeof h)
        return false;
    std::memcpy(&h, frame.data(), sizeof h);
    return true;
}

QByteArray imageFormatFor(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "JPG";
    if (suffix == QLatin1String("bmp"))
        return "BMP";
    if (suffix == QLatin1String("png"))
        return "PNG";
    return QByteArray();
}

// Mean amplitude of G.711 / PCM audio as a level 0..100.
int audioLevel(kxmedia::Codec codec, const uint8_t *data, size_t size)
{
    if (!size)
        return 0;
    int64_t sum = 0;
    size_t n = 0;
    if (codec == kxmedia::Codec::Pcm16) {
        for (size_t i = 0; i + 1 < size; i += 2, ++n)
            sum += std::abs(int(int16_t(uint16_t(data[i]) | uint16_t(data[i + 1]) << 8)));
    } else {
        for (size_t i = 0; i < size; ++i, ++n) {
            // G.711: the low 7 bits (after the codec's inversion) carry the magnitude.
            const uint8_t v = codec == kxmedia::Codec::G711A ? uint8_t(data[i] ^ 0x55) : uint8_t(~data[i]);
            const int seg = (v >> 4) & 0x7, mant = v & 0xF;
            sum += ((mant << 4) + 8) << seg;
        }
    }
    if (!n)
        return 0;
    const double mean = double(sum) / double(n);
    return std::clamp(int(std::log10(1.0 + mean) * 100.0 / std::log10(32768.0)), 0, 100);
}

double speedOfMode(int mode)
{
    if (mode >= KXPLAY_MODE_SLOW2 && mode <= KXPLAY_MODE_SLOW16)
        return 1.0 / double(1 << (mode - KXPLAY_MODE_SLOW2 + 1));
    if (mode >= KXPLAY_MODE_FAST2 && mode <= KXPLAY_MODE_FAST16)
        return double(1 << (mode - KXPLAY_MODE_FAST2 + 1));
    return 1.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CallbackGate

void CallbackGate::open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
}

void CallbackGate::close()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_open = false;
    const auto self = std::this_thread::get_id();
    m_cv.wait(lock, [&] { return m_inFlight == int(std::count(m_threads.begin(), m_threads.end(), self)); });
}

bool CallbackGate::enter()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return false;
    ++m_inFlight;
    m_threads.push_back(std::this_thread::get_id());
    return true;
}

void CallbackGate::leave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_inFlight;
    auto it = std::find(m_threads.begin(), m_threads.end(), std::this_thread::get_id());
    if (it != m_threads.end())
        m_threads.erase(it);
    m_cv.notify_all();
}

bool CallbackGate::insideOnThisThread() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_threads.begin(), m_threads.end(), std::this_thread::get_id()) != m_threads.end();
}

// ---------------------------------------------------------------------------------------------
// PlayClock

int64_t PlayClock::nowLocked() const
{
    if (!m_anchored)
        return kUnset;
    if (m_paused)
        return m_media;
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - m_wall).count();
    return m_media + int64_t(elapsed * m_speed);
}

int64_t PlayClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return nowLocked();
}

bool PlayClock::anchored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_anchored;
}

void PlayClock::anchor(int64_t mediaUs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anchored = true;
    m_media = mediaUs;
    m_wall = Clock::now();
}

void PlayClock::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_anchored = false;
}

void PlayClock::setSpeed(double speed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_anchored) {
        m_media = nowLocked();
        m_wall = Clock::now();
    }
    m_speed = speed;
}

double PlayClock::speed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speed;
}

void PlayClock::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (paused == m_paused)
        return;
    if (m_anchored) {
        m_media = nowLocked();
        m_wall = Clock::now();
    }
    m_paused = paused;
}

bool PlayClock::paused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

// ---------------------------------------------------------------------------------------------
// Files and recording

struct PlayInstance::FileItem {
    KXPlayFileEntry entry{};
    std::unique_ptr<kxmedia::FrameSource> source;
    int64_t begin = 0;
    int64_t end = 0;
};

struct PlayInstance::Recorder {
    QString picture;
    int64_t maxBytes = 0;
    std::unique_ptr<kxmedia::RecordFileWriter> own;
    std::unique_ptr<kxmedia::ContainerWriter> mux;
    bool full = false;
    bool coverPending = false;
    uint64_t begin = 0, end = 0;

    bool openFile(const QString &path)
    {
        own.reset();
        mux.reset();
        full = false;
        if (kxmedia::ContainerWriter::handlesPath(path)) {
            mux = std::make_unique<kxmedia::ContainerWriter>();
            if (!mux->open(path)) {
                mux.reset();
                return false;
            }
            return true;
        }
        own = std::make_unique<kxmedia::RecordFileWriter>();
        if (!own->open(path)) {
            own.reset();
            return false;
        }
        return true;
    }
    qint64 bytes() const { return own ? own->bytesWritten() : mux ? mux->bytesWritten() : 0; }
    bool hasStarted() const { return own ? own->frameCount() > 0 : mux ? mux->started() : false; }
    // Own record files exist from the start; a container file from its first key frame.
    bool created() const { return own || (mux && mux->started()); }
    // False when a write failed.
    bool write(const std::vector<uint8_t> &frame)
    {
        if (full || (!own && !mux))
            return true;
        kxmedia::KxFrameHeader h;
        if (!parseHeader(frame, h))
            return true;
        // A file starts with a key frame, so that it can be played from its start.
        if (!hasStarted() && h.kind != kxmedia::FrameKind::Key)
            return true;
        const bool ok = own ? own->write(frame.data(), frame.size()) : mux->write(frame.data(), frame.size());
        if (!ok)
            return false;
        if (h.kind != kxmedia::FrameKind::Audio) {
            const uint64_t us = uint64_t(std::max<int64_t>(0, h.timestampMs * 1000));
            if (!begin)
                begin = us;
            end = std::max(end, us);
        }
        if (maxBytes > 0 && bytes() >= maxBytes) {
            // The limit ends this file complete; the caller switches to a new one.
            closeFile();
            full = true;
        }
        return true;
    }
    bool closeFile()
    {
        bool ok = true;
        if (own)
            ok = own->close();
        else if (mux)
            ok = mux->close();
        own.reset();
        mux.reset();
        return ok;
    }
};

// ---------------------------------------------------------------------------------------------
// PlayInstance

PlayInstance::PlayInstance(int kind) : m_kind(kind), m_lastPicture(av_frame_alloc()) {}

PlayInstance::~PlayInstance()
{
    shutdown();
    av_frame_free(&m_lastPicture);
}

std::shared_ptr<PlayClock> PlayInstance::clock() const
{
    return m_groupClock ? m_groupClock : m_ownClock;
}

void PlayInstance::notifyAll()
{
    m_cv.notify_all();
}

void PlayInstance::joinThread(std::thread &t)
{
    if (t.joinable()) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach();  // cannot happen through the API (refused inside callbacks); never deadlock
        else
            t.join();
    }
}

void PlayInstance::sendMessage(int message)
{
    KXPlayMessageCallback cb;
    void *ctx;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cb = m_msgCb;
        ctx = m_msgCtx;
    }
    if (cb && m_gate.enter()) {
        cb(message, ctx);
        m_gate.leave();
    }
}

int PlayInstance::startPlay()
{
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;  // a stop may be waiting for this very callback
    std::lock_guard<std::mutex> life(m_lifeMutex);
    if (m_kind == KXPLAY_KIND_SYNC) {
        std::vector<std::shared_ptr<PlayInstance>> members;
        {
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
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running)
        return KXPLAY_OK;
    if (m_kind == KXPLAY_KIND_FILE && m_files.empty())
        return KXPLAY_ERR_FAIL;
    m_stopRequested = false;
    m_running = true;
    m_firstFrameSent = false;
    m_gate.open();
    if (m_kind == KXPLAY_KIND_FILE)
        m_thread = std::thread(&PlayInstance::runFile, this);
    else if (m_kind == KXPLAY_KIND_LIVE || m_kind == KXPLAY_KIND_REMOTE)
        m_thread = std::thread(&PlayInstance::runFed, this);
    return KXPLAY_OK;
}

int PlayInstance::stopPlay()
{
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::vector<std::shared_ptr<PlayInstance>> members;
    std::thread worker, talk;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_stopRequested = true;
        m_talking = false;
        worker = std::move(m_thread);
        talk = std::move(m_talkThread);
        members = liveMembersLocked();
        ++m_epoch;
    }
    m_cv.notify_all();
    joinThread(worker);
    joinThread(talk);
    for (auto &m : members)
        m->stopPlay();
    m_gate.close();
    std::lock_guard<std::mutex> lock(m_mutex);
    dropFedLocked();
    m_decoder.reset();
    m_decoderCodec = -1;
    m_decoderFailed = false;
    m_needKey = true;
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
    {
        std::lock_guard<std::mutex> lock(m_recMutex);
        if (m_recorder)
            m_recorder->closeFile();
        m_recorder.reset();
    }
    std::shared_ptr<PlayInstance> group;
    std::vector<std::shared_ptr<PlayInstance>> members;
    std::shared_ptr<RenderSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        group = m_group.lock();
        members = liveMembersLocked();
        sink = std::move(m_sink);
        m_window = 0;
        m_files.clear();
    }
    if (group) {
        if (auto self = weak_from_this().lock())
            group->removeMember(self);
    }
    for (auto &m : members)
        removeMember(m);
    if (sink)
        detachSurface(sink);
}

// ---------------------------------------------------------------------------------------------
// Window and rendering

int PlayInstance::setWindow(KXPlayWindowId window, bool disableHardwareDecode)
{
    if (m_kind == KXPLAY_KIND_SYNC || m_kind == KXPLAY_KIND_TALK)
        return window ? KXPLAY_ERR_FAIL : KXPLAY_OK;
    std::shared_ptr<RenderSink> old, sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_disableHwDecode = disableHardwareDecode;
        if (window == m_window && (m_sink || !window))
            return KXPLAY_OK;
        old = std::move(m_sink);
        m_window = window;
        if (window) {
            m_sink = std::make_shared<RenderSink>();
            m_sink->proportion = m_proportion;
            if (old) {
                std::lock_guard<std::mutex> sinkLock(old->mutex);
                m_sink->loadingPicture = old->loadingPicture;
            }
            sink = m_sink;
        }
    }
    if (old)
        detachSurface(old);
    if (sink)
        attachSurface(sink, window);
    return KXPLAY_OK;
}

int PlayInstance::setCushion(int minFrames, int maxFrames)
{
    if (minFrames < 1 || maxFrames < minFrames || maxFrames > 10000)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cushionMin = minFrames;
    m_cushionMax = maxFrames;
    m_cv.notify_all();
    return KXPLAY_OK;
}

int PlayInstance::setProportion(int code)
{
    if (code < 0 || code > 3)
        code = KXPLAY_PROPORTION_FULL_WINDOW;
    std::shared_ptr<RenderSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_proportion = code;
        sink = m_sink;
    }
    if (sink) {
        {
            std::lock_guard<std::mutex> lock(sink->mutex);
            sink->proportion = code;
        }
        requestRepaint(sink);
    }
    return KXPLAY_OK;
}

int PlayInstance::pictureSize(int *width, int *height)
{
    if (!width || !height)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    *width = m_picW;
    *height = m_picH;
    return KXPLAY_OK;
}

int PlayInstance::adjustViewArea(int left, int right, int top, int bottom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (area.isEmpty() || left < 0 || top < 0 || (m_picW > 0 && (right > m_picW || bottom > m_picH)) ||
        (m_picW > 0 && area == QRect(0, 0, m_picW, m_picH)))
        m_viewArea = QRect();
    else
        m_viewArea = area;
    m_zoomDirty = true;
    return KXPLAY_OK;
}

int PlayInstance::setFisheyeMode(int mode)
{
    if (mode < 0)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fisheyeMode = mode;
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
// Feeding

int PlayInstance::inputFrame(const void *data, int length)
{
    if (!data || length <= 0 || !kxmedia::isValidFrame(data, size_t(length)))
        return KXPLAY_ERR_FAIL;
    if (m_kind == KXPLAY_KIND_TALK) {
        kxmedia::KxFrameHeader h;
        std::memcpy(&h, data, sizeof h);
        m_playLevel = audioLevel(h.codec, static_cast<const uint8_t *>(data) + sizeof h, h.payloadSize);
        return KXPLAY_OK;
    }
    if (m_kind != KXPLAY_KIND_LIVE && m_kind != KXPLAY_KIND_REMOTE)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (int(m_queue.size()) >= m_cushionMax) {
        m_wasFull = true;
        return KXPLAY_E_OUTOFMEMORY;
    }
    const uint8_t *p = static_cast<const uint8_t *>(data);
    m_queue.emplace_back(p, p + length);
    m_cv.notify_all();
    return KXPLAY_OK;
}

std::vector<std::shared_ptr<PlayInstance>> PlayInstance::liveMembersLocked() const
{
    std::vector<std::shared_ptr<PlayInstance>> members;
    for (auto &w : m_members)
        if (auto m = w.lock())
            members.push_back(m);
    return members;
}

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
    std::lock_guard<std::mutex> lock(m_mutex);
    dropFedLocked();
    ++m_epoch;
    m_cv.notify_all();
    return KXPLAY_OK;
}

int PlayInstance::clearFlags(int flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (flags & KXPLAY_CLEAR_DECODER) {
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
    ++m_epoch;
    m_cv.notify_all();
    return KXPLAY_OK;
}

uint64_t PlayInstance::playedTime() const
{
    if (m_kind != KXPLAY_KIND_SYNC)
        return m_playedUs.load();
    std::vector<std::shared_ptr<PlayInstance>> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        members = liveMembersLocked();
    }
    uint64_t best = 0;
    for (auto &m : members)
        best = std::max(best, m->playedTime());
    return best;
}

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
            ++m_stepFrames;
        } else {
            const bool reverse = mode == KXPLAY_MODE_REVERSE;
            if (reverse != m_reverse) {
                m_reverse = reverse;
                m_flushDecoder = true;
                clk->reset();
            }
        }
        members = liveMembersLocked();
        m_cv.notify_all();
    }
    if (m_kind == KXPLAY_KIND_LIVE)
        return KXPLAY_OK;  // a live picture is shown as it comes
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

// ---------------------------------------------------------------------------------------------
// Callbacks

int PlayInstance::setMessageCallback(KXPlayMessageCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_msgCb = cb;
    m_msgCtx = ctx;
    return KXPLAY_OK;
}

int PlayInstance::setDrawCallback(KXPlayDrawCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drawCb = cb;
    m_drawCtx = ctx;
    return KXPLAY_OK;
}

int PlayInstance::setZoomCallback(KXPlayZoomCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_zoomCb = cb;
    m_zoomCtx = ctx;
    m_zoomDirty = true;
    return KXPLAY_OK;
}

int PlayInstance::setPictureParam(const KXPlayPictureParam &param)
{
    QImage loading;
    if (param.pictureData && param.pictureLength > 0 && param.pictureLength <= 64 * 1024 * 1024)
        loading.loadFromData(static_cast<const uchar *>(param.pictureData), param.pictureLength);
    std::shared_ptr<RenderSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_picCb = param.callback;
        m_picCtx = param.callback ? param.context : nullptr;
        sink = m_sink;
    }
    if (sink) {
        {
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
    m_infoCodec = -1;
    return KXPLAY_OK;
}

// ---------------------------------------------------------------------------------------------
// Sound and talk

int PlayInstance::openSound(bool)
{
    if (m_kind == KXPLAY_KIND_SYNC)
        return KXPLAY_ERR_FAIL;
    m_soundOpen = true;
    return KXPLAY_OK;
}

int PlayInstance::closeSound()
{
    m_soundOpen = false;
    return KXPLAY_OK;
}

int PlayInstance::setVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return KXPLAY_ERR_FAIL;
    m_volume = volume;
    return KXPLAY_OK;
}

int PlayInstance::setTalkCallbacks(KXPlayTalkAudioCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_talkCb = cb;
    m_talkCtx = ctx;
    return KXPLAY_OK;
}

int PlayInstance::setAudioDbCallback(KXPlayAudioDbCallback cb, void *ctx)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dbCb = cb;
    m_dbCtx = ctx;
    return KXPLAY_OK;
}

int PlayInstance::startTalk(const KXPlayTalkAudioFormat &format)
{
    if (m_kind != KXPLAY_KIND_TALK || format.sampleRate < 1000 || format.sampleRate > 192000 ||
        m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_talking)
        return KXPLAY_ERR_FAIL;
    m_talking = true;
    m_stopRequested = false;
    m_running = true;
    m_gate.open();
    m_talkThread = std::thread(&PlayInstance::runTalk, this, format);
    return KXPLAY_OK;
}

int PlayInstance::stopTalk()
{
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::thread talk;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_talking && !m_talkThread.joinable())
            return KXPLAY_ERR_FAIL;
        m_talking = false;
        talk = std::move(m_talkThread);
    }
    m_cv.notify_all();
    joinThread(talk);
    return KXPLAY_OK;
}

void PlayInstance::runTalk(KXPlayTalkAudioFormat format)
{
    // No capture device: the local side sends silence in 40 ms blocks, as a microphone at rest.
    const int samples = format.sampleRate / 25;
    std::vector<uint8_t> block;
    if (format.audioFormat == 38)
        block.assign(size_t(samples / 2), 0x00);  // G.726 32 kbit/s
    else if (format.audioFormat != 10)
        block.assign(size_t(samples), 0xD5);  // G.711 A-law silence
    auto next = Clock::now();
    auto nextLevel = next + std::chrono::seconds(1);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_talking && !m_stopRequested) {
        next += std::chrono::milliseconds(40);
        m_cv.wait_until(lock, next, [&] { return !m_talking || m_stopRequested; });
        if (!m_talking || m_stopRequested)
            break;
        KXPlayTalkAudioCallback talkCb = m_talkCb;
        void *talkCtx = m_talkCtx;
        KXPlayAudioDbCallback dbCb = m_dbCb;
        void *dbCtx = m_dbCtx;
        lock.unlock();
        if (talkCb && !block.empty() && m_gate.enter()) {
            talkCb(int(block.size()), block.data(), talkCtx);
            m_gate.leave();
        }
        if (Clock::now() >= nextLevel) {
            nextLevel += std::chrono::seconds(1);
            if (dbCb && m_gate.enter()) {
                dbCb(0, m_playLevel.exchange(0), dbCtx);
                m_gate.leave();
            }
        }
        lock.lock();
    }
}

// ---------------------------------------------------------------------------------------------
// Pictures and recording

int PlayInstance::capture(const QString &path)
{
    const QByteArray format = imageFormatFor(path);
    if (format.isEmpty())
        return KXPLAY_ERR_FAIL;
    AVFrame *copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lastPicture && m_lastPicture->data[0])
            copy = av_frame_clone(m_lastPicture);
    }
    if (!copy)
        return KXPLAY_ERR_FAIL;
    kxmedia::PictureConverter converter;
    const QImage image = converter.toImage(copy, QSize());
    av_frame_free(&copy);
    if (image.isNull())
        return KXPLAY_ERR_FAIL;
    return image.save(path, format.constData(), format == "JPG" ? 90 : -1) ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

int PlayInstance::startRecord(const QString &file, const QString &picture, int maxMB)
{
    if (file.isEmpty() || m_kind == KXPLAY_KIND_SYNC || m_kind == KXPLAY_KIND_TALK)
        return KXPLAY_ERR_FAIL;
    if (!picture.isEmpty() && imageFormatFor(picture).isEmpty())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (m_recorder)
        return KXPLAY_ERR_FAIL;
    auto rec = std::make_unique<Recorder>();
    if (!rec->openFile(file))
        return KXPLAY_ERR_FAIL;
    rec->picture = picture;
    rec->coverPending = !picture.isEmpty();
    rec->maxBytes = maxMB > 0 ? int64_t(maxMB) * 1024 * 1024 : 0;
    m_recorder = std::move(rec);
    return KXPLAY_OK;
}

int PlayInstance::stopRecord(uint64_t *begin, uint64_t *end)
{
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (!m_recorder)
        return KXPLAY_ERR_FAIL;
    m_recorder->closeFile();
    if (begin)
        *begin = m_recorder->begin;
    if (end)
        *end = m_recorder->end;
    m_recorder.reset();
    return KXPLAY_OK;
}

int PlayInstance::switchRecord(const QString &file)
{
    if (file.isEmpty())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_recMutex);
    if (!m_recorder)
        return KXPLAY_ERR_FAIL;
    auto next = std::make_unique<Recorder>();
    if (!next->openFile(file))
        return KXPLAY_ERR_FAIL;  // the current file goes on
    next->maxBytes = m_recorder->maxBytes;
    m_recorder->closeFile();
    m_recorder = std::move(next);
    return KXPLAY_OK;
}

void PlayInstance::recordFrame(const std::vector<uint8_t> &frame)
{
    bool failed = false;
    bool started = true;
    {
        std::lock_guard<std::mutex> lock(m_recMutex);
        if (!m_recorder)
            return;
        started = m_recorder->created();
        if (!m_recorder->write(frame)) {
            // Keep what was written readable and stop writing.
            m_recorder->closeFile();
            m_recorder->full = true;
            failed = true;
        }
    }
    // A container file is only created with its first key frame.
    if (failed)
        sendMessage(started ? KXPLAY_MSG_FILE_WRITE_FAILED : KXPLAY_MSG_FILE_CREATE_FAILED);
}

// ---------------------------------------------------------------------------------------------
// Overlays

int PlayInstance::setColor(const KXPlayColor &color)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_color = color;
    return KXPLAY_OK;
}

int PlayInstance::addOverlay(OverlayOp op)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    op.color = QColor::fromRgbF(qBound(0.0f, m_color.red, 1.0f), qBound(0.0f, m_color.green, 1.0f),
                                qBound(0.0f, m_color.blue, 1.0f));
    if (m_pendingOps.size() < 1024)
        m_pendingOps.push_back(std::move(op));
    return KXPLAY_OK;
}

int64_t PlayInstance::uploadPicture(const void *data, int length)
{
    if (!data || length <= 0 || length > 64 * 1024 * 1024)
        return 0;
    QImage image;
    if (!image.loadFromData(static_cast<const uchar *>(data), length))
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t id = m_nextPictureId++;
    m_pictures.emplace(id, image);
    return id;
}

int PlayInstance::drawPicture(int64_t id, const KXPlayRectF &rect, float alpha)
{
    QImage picture;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_pictures.find(id);
        if (it == m_pictures.end())
            return KXPLAY_ERR_FAIL;
        picture = it->second;
    }
    OverlayOp op;
    op.kind = OverlayOp::Picture;
    op.rect = QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
    op.picture = picture;
    op.alpha = int(qBound(0.0f, alpha, 1.0f) * 255.0f);
    return addOverlay(std::move(op));
}

int PlayInstance::deletePicture(int64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pictures.erase(id) ? KXPLAY_OK : KXPLAY_ERR_FAIL;
}

// ---------------------------------------------------------------------------------------------
// Decoding and presentation (player thread)

void PlayInstance::handleFrame(const std::vector<uint8_t> &frame, bool presentIt)
{
    kxmedia::KxFrameHeader h{};
    if (!parseHeader(frame, h))
        return;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_flushDecoder) {
            m_flushDecoder = false;
            m_needKey = true;
            m_firstFrameSent = false;
            if (m_decoder)
                m_decoder->flush();
        }
        KXPlayStreamInfoCallback infoCb = m_infoCb;
        void *ctx = m_manyCtx;
        const bool changed = int(h.codec) != m_infoCodec || h.width != m_infoW || h.height != m_infoH;
        if (changed) {
            m_infoCodec = int(h.codec);
            m_infoW = h.width;
            m_infoH = h.height;
        }
        lock.unlock();
        if (changed && infoCb && m_gate.enter()) {
            infoCb(int(h.codec), h.width, h.height, h.fps, ctx);
            m_gate.leave();
        }
    }
    if (int(h.codec) != m_decoderCodec) {
        m_decoderCodec = int(h.codec);
        const int threads = int(h.width) * int(h.height) >= 1920 * 1080 ? g_decodeThreads.load() : 1;
        m_decoder = std::make_unique<kxmedia::VideoDecoder>(h.codec, threads);
        m_needKey = true;
        if (!m_decoder->isValid()) {
            m_decoder.reset();
            if (!m_decoderFailed) {
                m_decoderFailed = true;
                sendMessage(KXPLAY_MSG_DECODER_FAILED);
            }
        } else {
            m_decoderFailed = false;
        }
    }
    if (!m_decoder)
        return;
    if (m_needKey && h.kind != kxmedia::FrameKind::Key)
        return;
    m_needKey = false;
    const int64_t timeUs = h.timestampMs * 1000;
    if (m_decoder->decode(frame.data() + sizeof h, h.payloadSize, h.timestampMs) == 1 && presentIt)
        present(timeUs);
}

void PlayInstance::present(int64_t timeUs)
{
    const AVFrame *pic = m_decoder ? m_decoder->picture() : nullptr;
    if (!pic)
        return;
    std::shared_ptr<RenderSink> sink;
    QRect view;
    int proportion;
    bool zoomDirty, firstFrame, fisheye;
    KXPlayZoomCallback zoomCb;
    void *zoomCtx;
    KXPlayDrawCallback drawCb;
    void *drawCtx;
    KXPlayPictureCallback picCb;
    void *picCtx;
    KXPlayDecodedFrameCallback decodedCb;
    void *manyCtx;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (pic->width != m_picW || pic->height != m_picH) {
            m_picW = pic->width;
            m_picH = pic->height;
            m_viewArea = QRect();
            m_zoomDirty = true;
        }
        av_frame_unref(m_lastPicture);
        av_frame_ref(m_lastPicture, pic);
        sink = m_sink;
        view = m_viewArea;
        proportion = m_proportion;
        zoomDirty = m_zoomDirty && m_zoomCb;
        if (zoomDirty)
            m_zoomDirty = false;
        firstFrame = !m_firstFrameSent;
        m_firstFrameSent = true;
        fisheye = m_fisheyeMode != 0;
        zoomCb = m_zoomCb;
        zoomCtx = m_zoomCtx;
        drawCb = m_drawCb;
        drawCtx = m_drawCtx;
        picCb = m_picCb;
        picCtx = m_picCtx;
        decodedCb = m_decodedCb;
        manyCtx = m_manyCtx;
    }
    m_playedUs = uint64_t(std::max<int64_t>(0, timeUs));
    if (firstFrame)
        sendMessage(fisheye ? KXPLAY_MSG_FISHEYE_FRAME : KXPLAY_MSG_NORMAL_FRAME);
    if (zoomDirty && m_gate.enter()) {
        const QRect shown = view.isNull() ? QRect(0, 0, pic->width, pic->height) : view;
        const KXPlayZoomInfo info{pic->width,  pic->height,   shown.left(),
                                  shown.top(), shown.width(), shown.height()};
        zoomCb(&info, zoomCtx);
        m_gate.leave();
    }
    if (decodedCb && (pic->format == AV_PIX_FMT_YUV420P || pic->format == AV_PIX_FMT_YUVJ420P) &&
        m_gate.enter()) {
        KXPlayDecodedFrame f{};
        f.width = pic->width;
        f.height = pic->height;
        for (int i = 0; i < 3; ++i) {
            f.planes[i] = pic->data[i];
            f.strides[i] = pic->linesize[i];
        }
        f.timestampUs = timeUs;
        decodedCb(&f, manyCtx);
        m_gate.leave();
    }
    if (!m_converter)
        m_converter = std::make_unique<kxmedia::PictureConverter>();
    if (picCb && Clock::now() - m_lastPictureCb >= std::chrono::milliseconds(200)) {
        m_lastPictureCb = Clock::now();
        QSize size(pic->width, pic->height);
        if (size.width() > 1280)
            size = size.scaled(1280, 1280, Qt::KeepAspectRatio);
        const QImage still = m_converter->toImage(pic, size, view);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!still.isNull() && still.save(&buffer, "JPG", 80) && m_gate.enter()) {
            picCb(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), picCtx);
            m_gate.leave();
        }
    }
    std::vector<OverlayOp> overlays;
    if (drawCb && m_gate.enter()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pendingOps.clear();
        }
        drawCb(this, drawCtx);
        m_gate.leave();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        overlays.swap(m_pendingOps);
    }
    {
        std::lock_guard<std::mutex> lock(m_recMutex);
        if (m_recorder && m_recorder->coverPending && m_recorder->hasStarted()) {
            m_recorder->coverPending = false;
            const QImage cover = m_converter->toImage(pic, QSize());
            if (!cover.isNull())
                cover.save(m_recorder->picture, imageFormatFor(m_recorder->picture).constData());
        }
    }
    if (!sink)
        return;
    QSize surface;
    {
        std::lock_guard<std::mutex> lock(sink->mutex);
        surface = sink->surfaceSize;
    }
    if (surface.isEmpty())
        return;
    const QSize source = view.isNull() ? QSize(pic->width, pic->height) : view.size();
    const QSize target = proportionRect(QRect(QPoint(0, 0), surface), source, proportion).size();
    QImage image = m_converter->toImage(pic, target, view);
    {
        std::lock_guard<std::mutex> lock(sink->mutex);
        sink->image = std::move(image);
        sink->pictureSize = source;
        sink->overlays = std::move(overlays);
    }
    requestRepaint(sink);
}

bool PlayInstance::paceTo(int64_t timeUs, uint64_t epoch)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stopRequested || m_epoch != epoch)
            return false;
        std::shared_ptr<PlayClock> clk = clock();
        if (m_paused) {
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
        if (now == PlayClock::kUnset || timeUs - now > kJumpUs) {
            clk->anchor(timeUs);
            m_showOnce = false;
            return true;
        }
        if (now >= timeUs) {
            m_showOnce = false;
            return true;
        }
        const double speed = std::max(1.0 / 64.0, clk->speed());
        const auto wait =
            std::chrono::microseconds(std::min<int64_t>(int64_t((timeUs - now) / speed), 100000));
        m_cv.wait_for(lock, wait);
    }
}

void PlayInstance::runFed()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [&] {
            if (m_stopRequested)
                return true;
            if (m_reverse && m_kind == KXPLAY_KIND_REMOTE)
                return !m_history.empty() && (!m_paused || m_stepFrames > 0);
            if (m_queue.empty())
                return false;
            return m_cushionFilled || int(m_queue.size()) >= m_cushionMin;
        });
        if (m_stopRequested)
            break;
        if (m_reverse && m_kind == KXPLAY_KIND_REMOTE) {
            reverseStep(lock);
            continue;
        }
        m_cushionFilled = true;
        std::vector<uint8_t> frame = std::move(m_queue.front());
        m_queue.pop_front();
        bool needData = false;
        if (m_wasFull && int(m_queue.size()) <= m_cushionMax / 2) {
            m_wasFull = false;
            needData = m_kind == KXPLAY_KIND_REMOTE;
        }
        const uint64_t epoch = m_epoch;
        KXPlayAudioFrameCallback audioCb = m_audioCb;
        void *manyCtx = m_manyCtx;
        lock.unlock();

        if (needData)
            sendMessage(KXPLAY_MSG_NEED_DATA);
        recordFrame(frame);
        kxmedia::KxFrameHeader h{};
        parseHeader(frame, h);
        if (h.kind == kxmedia::FrameKind::Audio) {
            m_playLevel = audioLevel(h.codec, frame.data() + sizeof h, h.payloadSize);
            if (audioCb && m_gate.enter()) {
                audioCb(frame.data() + sizeof h, int(h.payloadSize), int(h.codec), manyCtx);
                m_gate.leave();
            }
        } else if (m_kind == KXPLAY_KIND_LIVE || paceTo(h.timestampMs * 1000, epoch)) {
            handleFrame(frame, true);
            if (m_kind == KXPLAY_KIND_REMOTE && h.kind == kxmedia::FrameKind::Key) {
                // Reverse play walks back over the key frames seen last (at most 64 MiB).
                std::lock_guard<std::mutex> historyLock(m_mutex);
                m_historyBytes += frame.size();
                m_history.push_back(std::move(frame));
                while (m_historyBytes > 64u * 1024 * 1024 || m_history.size() > 600) {
                    m_historyBytes -= m_history.front().size();
                    m_history.pop_front();
                }
            }
        }
        lock.lock();
    }
}

bool PlayInstance::reverseStep(std::unique_lock<std::mutex> &lock)
{
    if (m_history.empty())
        return false;
    std::vector<uint8_t> frame = std::move(m_history.back());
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
    parseHeader(frame, h);
    handleFrame(frame, true);
    // Wait as long as the stretch of video between the two key frames takes at this speed.
    const int64_t stepUs = std::clamp<int64_t>(previous - h.timestampMs * 1000, 0, kJumpUs);
    const double speed = std::max(1.0 / 64.0, clk->speed());
    lock.lock();
    m_cv.wait_for(lock, std::chrono::microseconds(int64_t(double(stepUs) / speed)),
                  [&] { return m_stopRequested || m_epoch != epoch || !m_reverse; });
    return true;
}

void PlayInstance::memberEnded()
{
    std::vector<std::shared_ptr<PlayInstance>> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running || m_groupEndSent)
            return;
        members = liveMembersLocked();
    }
    for (auto &m : members) {
        std::lock_guard<std::mutex> lock(m->m_mutex);
        if (m->m_kind == KXPLAY_KIND_FILE && !m->m_fileEnded)
            return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_groupEndSent)
            return;
        m_groupEndSent = true;
    }
    sendMessage(KXPLAY_MSG_FILE_END);
}

void PlayInstance::runFile()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<uint8_t> frame;
    for (;;) {
        if (m_stopRequested)
            break;
        if (m_seekPending) {
            m_seekPending = false;
            m_fileEnded = false;
            if (m_fileIndex < m_files.size()) {
                FileItem &item = *m_files[m_fileIndex];
                if (m_seekKey >= 0) {
                    item.source->seekToKeyFrame(m_seekKey);
                    m_seekTarget = 0;
                } else {
                    m_seekTarget = std::max(m_seekTarget, item.begin);
                    item.source->seekToTime(m_seekTarget);
                }
                m_seekKey = -1;
            }
            m_needKey = true;
            m_showOnce = true;
            if (m_decoder)
                m_decoder->flush();
            if (!m_groupClock)
                m_ownClock->reset();
            ++m_epoch;
        }
        if (m_fileEnded || m_fileIndex >= m_files.size()) {
            m_cv.wait(lock);
            continue;
        }
        FileItem &item = *m_files[m_fileIndex];
        const uint64_t epoch = m_epoch;
        lock.unlock();
        const bool got = item.source->readNext(frame);
        kxmedia::KxFrameHeader h{};
        const bool valid = got && parseHeader(frame, h);
        const int64_t t = h.timestampMs * 1000;
        lock.lock();
        if (epoch != m_epoch)
            continue;  // a seek came in while reading
        if (!valid || (item.end > 0 && t > item.end)) {
            if (m_fileIndex + 1 < m_files.size()) {
                ++m_fileIndex;
                m_seekPending = true;
                m_seekTarget = m_files[m_fileIndex]->begin;
                continue;
            }
            m_fileEnded = true;
            auto group = m_group.lock();
            lock.unlock();
            sendMessage(KXPLAY_MSG_FILE_END);
            if (group)
                group->memberEnded();
            lock.lock();
            continue;
        }
        KXPlayAudioFrameCallback audioCb = m_audioCb;
        void *manyCtx = m_manyCtx;
        const bool show = t >= m_seekTarget;
        lock.unlock();
        recordFrame(frame);
        if (h.kind == kxmedia::FrameKind::Audio) {
            if (audioCb && m_gate.enter()) {
                audioCb(frame.data() + sizeof h, int(h.payloadSize), int(h.codec), manyCtx);
                m_gate.leave();
            }
        } else if (!show || paceTo(t, epoch)) {
            handleFrame(frame, show);
        }
        lock.lock();
    }
}

// ---------------------------------------------------------------------------------------------
// Files

int PlayInstance::openFiles(const std::vector<KXPlayFileEntry> &entries)
{
    if (m_kind != KXPLAY_KIND_FILE || entries.empty() || m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::vector<std::unique_ptr<FileItem>> items;
    for (const KXPlayFileEntry &e : entries) {
        auto item = std::make_unique<FileItem>();
        item->entry = e;
        const QString path = QString::fromUtf8(e.path, int(strnlen(e.path, sizeof e.path)));
        kxmedia::OpenResult rc = kxmedia::OpenResult::AccessError;
        item->source = kxmedia::FrameSource::open(path, &rc);
        if (!item->source)
            return int(rc);
        item->begin = item->source->beginUs();
        item->end = item->source->endUs();
        if (e.beginTime)
            item->begin = std::max<int64_t>(item->begin, int64_t(e.beginTime));
        if (e.endTime)
            item->end = std::min<int64_t>(item->end, int64_t(e.endTime));
        items.push_back(std::move(item));
    }
    stopPlay();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files = std::move(items);
    m_fileIndex = 0;
    m_seekPending = true;
    m_seekTarget = m_files.front()->begin;
    m_fileEnded = false;
    m_playedUs = 0;
    return KXPLAY_OK;
}

int PlayInstance::closeFiles()
{
    if (stopPlay() != KXPLAY_OK)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty())
        return KXPLAY_ERR_FAIL;
    m_files.clear();
    return KXPLAY_OK;
}

int PlayInstance::fileTimeRange(uint64_t *begin, uint64_t *end)
{
    if (!begin || !end)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty())
        return KXPLAY_ERR_FAIL;
    int64_t b = m_files.front()->begin, e = m_files.front()->end;
    for (auto &f : m_files) {
        b = std::min(b, f->begin);
        e = std::max(e, f->end);
    }
    *begin = uint64_t(std::max<int64_t>(0, b));
    *end = uint64_t(std::max<int64_t>(0, e));
    return KXPLAY_OK;
}

int PlayInstance::seekTime(uint64_t timeUs)
{
    if (m_kind == KXPLAY_KIND_SYNC) {
        std::vector<std::shared_ptr<PlayInstance>> members;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            members = liveMembersLocked();
            m_groupEndSent = false;
        }
        if (members.empty())
            return KXPLAY_ERR_FAIL;
        m_ownClock->reset();
        for (auto &m : members)
            m->seekTime(timeUs);
        return KXPLAY_OK;
    }
    if (m_kind != KXPLAY_KIND_FILE)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_files.empty())
        return KXPLAY_ERR_FAIL;
    const int64_t t = int64_t(std::min<uint64_t>(timeUs, uint64_t(INT64_MAX)));
    size_t index = m_files.size() - 1;
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i]->end >= t) {
            index = i;
            break;
        }
    }
    if (t > m_files[index]->end)
        return KXPLAY_ERR_FAIL;  // beyond the last frame
    m_fileIndex = index;
    m_seekTarget = t;
    m_seekKey = -1;
    m_seekPending = true;
    ++m_epoch;
    m_cv.notify_all();
    return KXPLAY_OK;
}

int PlayInstance::seekKeyFrame(int fileIndex, int keyIndex)
{
    if (m_kind != KXPLAY_KIND_FILE)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (fileIndex < 0 || size_t(fileIndex) >= m_files.size())
        return KXPLAY_ERR_FAIL;
    FileItem &item = *m_files[size_t(fileIndex)];
    if (keyIndex < 0 || keyIndex >= item.source->keyFrameCount())
        return KXPLAY_ERR_FAIL;
    // The source is positioned by the player thread, which alone reads it.
    m_fileIndex = size_t(fileIndex);
    m_seekPending = true;
    m_seekKey = keyIndex;
    ++m_epoch;
    m_cv.notify_all();
    return KXPLAY_OK;
}

int PlayInstance::convertStart(const QString &source, const QString &target, void *ctx,
                               KXPlayConvertProgressCallback cb)
{
    if (m_kind != KXPLAY_KIND_FILE || target.isEmpty() || m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_converting || m_convertThread.joinable())
            return KXPLAY_ERR_FAIL;
    }
    kxmedia::OpenResult rc = kxmedia::OpenResult::AccessError;
    if (!kxmedia::FrameSource::open(source, &rc))
        return int(rc);
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_convertCb = cb;
    m_convertCtx = ctx;
    m_converting = true;
    m_convertStopRequested = false;
    m_convertTarget = target;
    m_gate.open();
    m_convertThread = std::thread(&PlayInstance::runConvert, this, source, target);
    return KXPLAY_OK;
}

int PlayInstance::convertStop()
{
    if (m_gate.insideOnThisThread())
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> life(m_lifeMutex);
    std::thread worker;
    bool unfinished;
    QString target;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_convertThread.joinable())
            return KXPLAY_ERR_FAIL;
        unfinished = m_converting;
        m_converting = false;
        m_convertStopRequested = true;
        worker = std::move(m_convertThread);
        target = m_convertTarget;
    }
    m_cv.notify_all();
    joinThread(worker);
    m_gate.close();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_convertCb = nullptr;
        m_convertCtx = nullptr;
    }
    // A conversion cut short leaves no half-written target behind.
    if (unfinished)
        QFile::remove(target);
    return KXPLAY_OK;
}

void PlayInstance::runConvert(QString sourcePath, QString targetPath)
{
    auto report = [this](int progress) {
        KXPlayConvertProgressCallback cb;
        void *ctx;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            cb = m_convertCb;
            ctx = m_convertCtx;
        }
        if (cb && m_gate.enter()) {
            cb(progress, ctx);
            m_gate.leave();
        }
    };
    kxmedia::OpenResult rc;
    std::unique_ptr<kxmedia::FrameSource> source = kxmedia::FrameSource::open(sourcePath, &rc);
    Recorder writer;
    bool ok = source && writer.openFile(targetPath);
    int last = -1;
    std::vector<uint8_t> frame;
    auto stopped = [this] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_convertStopRequested;
    };
    while (ok && !stopped() && source->readNext(frame)) {
        if (!writer.write(frame)) {
            ok = false;
            break;
        }
        const int progress = std::min(99, int(source->progress() * 100.0));
        if (progress != last) {
            last = progress;
            report(progress);
        }
    }
    if (stopped()) {
        writer.closeFile();
        return;
    }
    ok = ok && writer.hasStarted();
    ok = writer.closeFile() && ok;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_converting = false;
    }
    if (!ok)
        QFile::remove(targetPath);
    report(ok ? 100 : -1);
}

// ---------------------------------------------------------------------------------------------
// Synchronous groups

int PlayInstance::addMember(const std::shared_ptr<PlayInstance> &member)
{
    if (m_kind != KXPLAY_KIND_SYNC || !member || member.get() == this ||
        (member->m_kind != KXPLAY_KIND_FILE && member->m_kind != KXPLAY_KIND_REMOTE))
        return KXPLAY_ERR_FAIL;
    bool running;
    {
        std::lock_guard<std::mutex> lock(member->m_mutex);
        if (member->m_group.lock())
            return KXPLAY_ERR_FAIL;
        member->m_group = shared_from_this();
        member->m_groupClock = m_ownClock;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_members.push_back(member);
        running = m_running;
    }
    if (running)
        member->startPlay();
    return KXPLAY_OK;
}

int PlayInstance::removeMember(const std::shared_ptr<PlayInstance> &member)
{
    if (m_kind != KXPLAY_KIND_SYNC || !member)
        return KXPLAY_ERR_FAIL;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_members.begin(); it != m_members.end();) {
            auto m = it->lock();
            if (!m || m == member) {
                found = found || m == member;
                it = m_members.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!found)
        return KXPLAY_ERR_FAIL;
    std::lock_guard<std::mutex> lock(member->m_mutex);
    member->m_group.reset();
    member->m_groupClock.reset();
    member->m_cv.notify_all();
    return KXPLAY_OK;
}

}  // namespace kxplay
