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

std::atomic<int> g_playingStreams{0};

namespace {
std::atomic<int> g_maxHardwareDecoders{0};
std::atomic<int> g_hardwareDecoders{0};
}  // namespace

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
    while (used < g_maxHardwareDecoders.load()) {
        if (g_hardwareDecoders.compare_exchange_weak(used, used + 1))
            return true;
    }
    return false;
}

void releaseHardwareDecoder()
{
    int used = g_hardwareDecoders.load();
    while (used > 0 && !g_hardwareDecoders.compare_exchange_weak(used, used - 1)) {
    }
}

int hardwareDecodersInUse()
{
    return g_hardwareDecoders.load();
}

void PlayInstance::replaceDecoder(std::unique_ptr<kxmedia::VideoDecoder> decoder, bool hardwareSlot)
{
    m_decoder = std::move(decoder);
    if (m_hardwareSlot)
        releaseHardwareDecoder();
    m_hardwareSlot = hardwareSlot;
}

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
        lock.unlock();
        if (changed && infoCb && m_gate.enter()) {
            infoCb(int(h.codec), h.width, h.height, h.fps, ctx);
            m_gate.leave();
        }
    }
    // A new decoder for a new codec, and at a key frame when the threads it should use changed
    // with the number of streams playing.
    const int threads = decodeThreadsFor(h.width, h.height, g_playingStreams.load());
    if (int(h.codec) != m_decoderCodec ||
        (m_decoder && threads != m_decoderThreads && h.kind == kxmedia::FrameKind::Key)) {
        m_decoderCodec = int(h.codec);
        m_decoderThreads = threads;
        // A hardware decoder while the start-up allows one and this window did not refuse it; a
        // machine without a usable device decodes in software and gives the slot back.
        bool hardware = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            hardware = !m_disableHwDecode && (m_hardwareSlot || takeHardwareDecoder());
        }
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
    if (m_decoder->decode(unit + sizeof h, h.payloadSize, h.timestampMs, owner) == 1 && presentIt)
        present(timeUs);
}

PlayInstance::PictureState PlayInstance::takePictureState(const AVFrame *pic)
{
    PictureState st;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pic->width != m_picW || pic->height != m_picH) {
        m_picW = pic->width;
        m_picH = pic->height;
        m_viewArea = QRect();
        m_zoomDirty = true;
    }
    av_frame_unref(m_lastPicture);
    av_frame_ref(m_lastPicture, pic);
    st.sink = m_sink;
    st.view = m_viewArea;
    st.proportion = m_proportion;
    st.zoomDirty = m_zoomDirty && m_zoom;
    if (st.zoomDirty)
        m_zoomDirty = false;
    st.firstFrame = !m_firstFrameSent;
    m_firstFrameSent = true;
    st.fisheye = m_fisheyeMode != 0;
    st.zoom = m_zoom;
    st.draw = m_draw;
    st.picture = m_picture;
    st.decoded = {m_decodedCb, m_manyCtx};
    return st;
}

void PlayInstance::runPictureCallbacks(const AVFrame *pic, int64_t timeUs, const PictureState &st)
{
    if (st.firstFrame)
        sendMessage(st.fisheye ? KXPLAY_MSG_FISHEYE_FRAME : KXPLAY_MSG_NORMAL_FRAME);
    if (st.zoomDirty) {
        const QRect shown = st.view.isNull() ? QRect(0, 0, pic->width, pic->height) : st.view;
        const KXPlayZoomInfo info{pic->width,  pic->height,   shown.left(),
                                  shown.top(), shown.width(), shown.height()};
        st.zoom.through(m_gate, &info);
    }
    if (st.decoded && (pic->format == AV_PIX_FMT_YUV420P || pic->format == AV_PIX_FMT_YUVJ420P)) {
        KXPlayDecodedFrame f{};
        f.width = pic->width;
        f.height = pic->height;
        for (int i = 0; i < 3; ++i) {
            f.planes[i] = pic->data[i];
            f.strides[i] = pic->linesize[i];
        }
        f.timestampUs = timeUs;
        st.decoded.through(m_gate, &f);
    }
    if (st.picture && Clock::now() - m_lastPictureCb >= std::chrono::milliseconds(200)) {
        m_lastPictureCb = Clock::now();
        sendStill(pic, st);
    }
}

void PlayInstance::sendStill(const AVFrame *pic, const PictureState &st)
{
    QSize size(pic->width, pic->height);
    if (size.width() > 1280)
        size = size.scaled(1280, 1280, Qt::KeepAspectRatio);
    const QImage still = converter().toImage(pic, size, st.view);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!still.isNull() && still.save(&buffer, "JPG", 80))
        st.picture.through(m_gate, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
}

std::vector<OverlayOp> PlayInstance::collectOverlays(const PictureState &st)
{
    if (st.draw && m_gate.enter()) {
        m_overlays.clearPending();
        st.draw(this);
        m_gate.leave();
    }
    return m_overlays.takePending();
}

void PlayInstance::saveCoverPicture(const AVFrame *pic)
{
    const QString path = m_record.takePendingCover();
    if (path.isEmpty())
        return;
    const QImage cover = converter().toImage(pic, QSize());
    if (!cover.isNull())
        cover.save(path, imageFormatFor(path).constData());
}

kxmedia::PictureConverter &PlayInstance::converter()
{
    if (!m_converter)
        m_converter = std::make_unique<kxmedia::PictureConverter>();
    return *m_converter;
}

void PlayInstance::present(int64_t timeUs)
{
    const AVFrame *pic = m_decoder ? m_decoder->picture() : nullptr;
    if (!pic)
        return;
    const PictureState st = takePictureState(pic);
    m_playedUs = uint64_t(std::max<int64_t>(0, timeUs));
    runPictureCallbacks(pic, timeUs, st);
    std::vector<OverlayOp> overlays = collectOverlays(st);
    saveCoverPicture(pic);
    // A hidden surface is handed nothing. One that keeps up gets the picture converted here,
    // while it is still in the cache; one that is behind shows the converted picture it has
    // not painted yet, or converts the newest when it paints.
    if (!st.sink)
        return;
    QSize size;
    QImage converted;
    const RenderSink::Handover handover =
        st.sink->prepareHandover(pic, st.view, overlays.empty(), &size, &converted);
    if (handover == RenderSink::Handover::Skip)
        return;
    if (handover == RenderSink::Handover::Convert) {
        if (!m_paneScaler)
            m_paneScaler = std::make_unique<PictureScaler>();
        if (!m_paneScaler->convert(pic, st.view, size, converted))
            converted = QImage();
    }
    // Put on the screen there and then, while the surface puts straight; else its repaint.
    if (!st.sink->setPicture(pic, st.view, std::move(overlays), std::move(converted)))
        requestRepaint(st.sink);
}

}  // namespace kxplay
