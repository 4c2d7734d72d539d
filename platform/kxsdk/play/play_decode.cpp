// Decoding and presentation on the player thread.

#include "play_instance.h"

#include "local_recorder.h"
#include "play_util.h"
#include "video_decoder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace kxplay {

// Turns one frame unit into a shown picture. handleFrame parses the header, reports a changed
// stream format, keeps a decoder that fits the codec and thread count, and decodes; present then
// takes a snapshot of the state and passes the picture through the presenter. The hardware decoder
// counters are shared by the whole process, so a slot one instance takes is missing to the others
// until it is given back.
std::atomic<int> g_playingStreams{0};

namespace {
std::atomic<int> g_maxHardwareDecoders{0};
std::atomic<int> g_hardwareDecoders{0};
}  // namespace

// A negative count becomes 0, and then no new slot is granted. Lowering the limit takes no slot
// back from a decoder that already holds one.
void setMaxHardwareDecoders(int count)
{
    g_maxHardwareDecoders = std::max(0, count);
}

int maxHardwareDecoders()
{
    return g_maxHardwareDecoders.load();
}

bool takeHardwareDecoder()
{
    int used = g_hardwareDecoders.load();
    // A failed exchange reloads the count, so the limit is tested again before each try. With a
    // limit of 2 and 1 in use, two threads racing here end with one true and one false.
    while (used < g_maxHardwareDecoders.load()) {
        if (g_hardwareDecoders.compare_exchange_weak(used, used + 1))
            return true;
    }
    return false;
}

void releaseHardwareDecoder()
{
    int used = g_hardwareDecoders.load();
    // The test for zero keeps an extra release from driving the count negative.
    while (used > 0 && !g_hardwareDecoders.compare_exchange_weak(used, used - 1)) {
    }
}

int hardwareDecodersInUse()
{
    return g_hardwareDecoders.load();
}

void PlayInstance::replaceDecoder(std::unique_ptr<kxmedia::VideoDecoder> decoder, bool hardwareSlot)
{
    // The assignment destroys the old decoder before its slot is returned, so nobody can take the
    // slot while the old device is still open.
    m_decoder = std::move(decoder);
    if (m_hardwareSlot)
        releaseHardwareDecoder();
    m_hardwareSlot = hardwareSlot;
}

// With g_decodeThreads at 4 and few streams, 1920x1080 gets 4 threads and 1280x720 gets 1.
int decodeThreadsFor(int width, int height, int streams)
{
    // Slice threads are woken for every picture, which costs more CPU than decoding on the
    // player thread; they pay only while few streams play and their latency matters.
    if (int64_t(width) * height >= 1920 * 1080 && streams <= kFewStreams)
        return std::max(1, g_decodeThreads.load());
    return 1;
}

void PlayInstance::handleFrame(const uint8_t *unit, size_t size, AVBufferRef *owner, bool presentIt)
{
    kxmedia::KxFrameHeader h{};
    if (!parseHeader(unit, size, h))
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
        // The callback runs without m_mutex, so it may call functions of this instance that lock
        // it.
        lock.unlock();
        if (changed && infoCb && m_gate.enter()) {
            infoCb(int(h.codec), h.width, h.height, h.fps, ctx);
            m_gate.leave();
        }
    }
    // A new decoder for a new codec, and at a key frame when the threads it should use changed
    // with the number of streams playing.
    const int threads = decodeThreadsFor(h.width, h.height, g_playingStreams.load());
    // A changed thread count waits for a key frame because a new decoder has no reference pictures
    // to continue from.
    if (int(h.codec) != m_decoderCodec ||
        (m_decoder && threads != m_decoderThreads && h.kind == kxmedia::FrameKind::Key)) {
        m_decoderCodec = int(h.codec);
        m_decoderThreads = threads;
        // A hardware decoder while the start-up allows one and this window did not refuse it; a
        // machine without a usable device decodes in software and gives the slot back.
        bool hardware = false;
        {
            const bool refused = m_surface.hardwareDecodeRefused();
            std::lock_guard<std::mutex> lock(m_mutex);
            hardware = !refused && (m_hardwareSlot || takeHardwareDecoder());
        }
        // A slot already held passes to the new decoder. Were the flag left set, replaceDecoder
        // would release the slot that the new decoder goes on using.
        const bool kept = hardware && m_hardwareSlot;
        if (kept)
            m_hardwareSlot = false;  // handed on to the new decoder below
        auto decoder = std::make_unique<kxmedia::VideoDecoder>(
            h.codec, threads, hardware ? kxmedia::DecodeDevice::Hardware : kxmedia::DecodeDevice::Software);
        const bool usesHardware = decoder->isHardware();
        if (hardware && !usesHardware)
            releaseHardwareDecoder();
        replaceDecoder(std::move(decoder), usesHardware);
        m_needKey = true;
        if (!m_decoder->isValid()) {
            // m_decoderCodec stays set, so a codec that failed is not tried again, nor reported
            // again, on every frame.
            replaceDecoder(nullptr, false);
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
    const int64_t timeUs = kxmedia::frameTimeUs(h.timestampMs);
    // A frame that is not to be shown is decoded all the same, since later frames may refer to it.
    if (m_decoder->decode(unit + sizeof h, h.payloadSize, h.timestampMs, owner) == 1 && presentIt)
        present(timeUs);
}

PlayPresenter::PictureState PlayInstance::takePictureState(const AVFrame *pic)
{
    PlayPresenter::PictureState st;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A view area is in pixels of the old picture size, so a new size drops it.
    if (pic->width != m_picW || pic->height != m_picH) {
        m_picW = pic->width;
        m_picH = pic->height;
        m_viewArea = QRect();
        m_zoomDirty = true;
    }
    av_frame_unref(m_lastPicture);
    av_frame_ref(m_lastPicture, pic);
    m_surface.read(&st.sink, &st.proportion, &st.fisheye);
    st.view = m_viewArea;
    st.zoomDirty = m_zoomDirty && m_zoom;
    // The flag survives until a zoom callback is set, so that callback still hears of the change.
    if (st.zoomDirty)
        m_zoomDirty = false;
    st.firstFrame = !m_firstFrameSent;
    m_firstFrameSent = true;
    st.zoom = m_zoom;
    st.draw = m_draw;
    st.picture = m_picture;
    st.decoded = {m_decodedCb, m_manyCtx};
    return st;
}

void PlayInstance::present(int64_t timeUs)
{
    const AVFrame *pic = m_decoder ? m_decoder->picture() : nullptr;
    if (!pic)
        return;
    const PlayPresenter::PictureState st = takePictureState(pic);
    m_playedUs = uint64_t(std::max<int64_t>(0, timeUs));
    if (st.firstFrame)
        sendMessage(st.fisheye ? KXPLAY_MSG_FISHEYE_FRAME : KXPLAY_MSG_NORMAL_FRAME);
    m_presenter.runPictureCallbacks(pic, timeUs, st);
    std::vector<OverlayOp> overlays = m_presenter.collectOverlays(st, this);
    m_presenter.saveCoverPicture(pic);
    m_presenter.handOver(pic, st, std::move(overlays));
}

}  // namespace kxplay
