#include "encoded_stream.h"

#include "bitmap_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <tuple>

namespace kxmedia {

namespace {

using ClipKey = std::tuple<QString, int, int, int, int, int>;

ClipKey clipKey(const StreamSpec &s)
{
    return ClipKey(s.label, s.width, s.height, s.fps, int(s.codec), s.loopSeconds);
}

const AVCodec *findVideoEncoder(Codec codec)
{
    if (codec == Codec::H264) {
        if (const AVCodec *c = avcodec_find_encoder_by_name("libx264"))
            return c;
        return avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (codec == Codec::H265) {
        if (const AVCodec *c = avcodec_find_encoder_by_name("libx265"))
            return c;
        return avcodec_find_encoder(AV_CODEC_ID_HEVC);
    }
    return nullptr;
}

// Colour of a stream's background, derived from its label so that two streams differ.
void labelColour(const QString &label, uint8_t &y, uint8_t &u, uint8_t &v)
{
    uint32_t h = 2166136261U;
    for (QChar c : label) {
        h ^= c.unicode();
        h *= 16777619U;
    }
    y = uint8_t(40 + (h & 0x3F));
    u = uint8_t(64 + ((h >> 8) & 0x7F));
    v = uint8_t(64 + ((h >> 16) & 0x7F));
}

void fillPlane(uint8_t *plane, int stride, int w, int h, uint8_t value)
{
    for (int row = 0; row < h; ++row)
        std::memset(plane + size_t(row) * stride, value, size_t(w));
}

// Draws frame `index` of the loop into a YUV 4:2:0 picture.
void drawTestPicture(AVFrame *f, const StreamSpec &spec, int index, int count)
{
    uint8_t y, u, v;
    labelColour(spec.label, y, u, v);
    const int w = spec.width, h = spec.height;
    fillPlane(f->data[0], f->linesize[0], w, h, y);
    fillPlane(f->data[1], f->linesize[1], w / 2, h / 2, u);
    fillPlane(f->data[2], f->linesize[2], w / 2, h / 2, v);

    // A bar that sweeps across the picture once per loop, so every frame differs.
    const int barW = std::max(4, w / 40);
    const int barX = int(int64_t(index) * (w - barW) / std::max(1, count - 1));
    for (int row = h / 2; row < h; ++row)
        std::memset(f->data[0] + size_t(row) * f->linesize[0] + barX, 235, size_t(barW));

    // Label along the top, clock (seconds and frame of the loop) under it.
    const QByteArray label = spec.label.toUtf8();
    int labelScale = std::max(1, h / 36);
    if (!label.isEmpty())
        labelScale = std::max(1, std::min(labelScale, (w * 9 / 10) / (6 * int(label.size()))));
    drawBitmapText(f->data[0], f->linesize[0], w, h, w / 20, h / 12, labelScale, label.constData(), 235);

    const int fps = std::max(1, spec.fps);
    char clock[32];
    std::snprintf(clock, sizeof clock, "T %02d.%02d", index / fps, index % fps);
    const int clockScale = std::max(1, std::min(h / 24, (w * 9 / 10) / (6 * 8)));
    drawBitmapText(f->data[0], f->linesize[0], w, h, w / 20, h / 12 + labelScale * 10, clockScale, clock, 16);
}

// Low-latency settings of the two software encoders: one key frame a second, headers repeated.
// Each picture is one slice: the low-latency tuning would otherwise cut every picture into one slice
// per encoder thread, which RTP receivers and stream parsers take for several partial pictures.
// Each encoder runs on its caller's thread alone: a live stream's first pass through its loop is
// encoded as it is sent, many loops are encoded at once, and an encoder's own pool of threads
// handing each picture between them waited for a core at every hand-over on a busy machine (a small
// H.265 loop then came out slower than its channel's ten pictures a second).
void setEncoderOptions(AVCodecContext *ctx, const AVCodec *codec, int fps)
{
    const QByteArray keyint = QByteArray::number(fps);
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "crf", "28", 0);
        av_opt_set(ctx->priv_data, "forced-idr", "1", 0);
        av_opt_set(ctx->priv_data, "x264-params",
                   "repeat-headers=1:scenecut=0:log-level=none:sliced-threads=0:slices=1:threads=1", 0);
    } else if (std::strcmp(codec->name, "libx265") == 0) {
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "crf", "30", 0);
        av_opt_set(ctx->priv_data, "forced-idr", "1", 0);
        const QByteArray params =
            "repeat-headers=1:scenecut=0:log-level=none:pools=none:frame-threads=1:keyint=" + keyint +
            ":min-keyint=" + keyint;
        av_opt_set(ctx->priv_data, "x265-params", params.constData(), 0);
    }
}

// Moves the encoded packets ready now into the clip; false on an encoder error.
bool drainPackets(AVCodecContext *ctx, AVPacket *pkt, EncodedClip &clip)
{
    for (;;) {
        const int rc = avcodec_receive_packet(ctx, pkt);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0)
            return false;
        EncodedFrame ef;
        ef.key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
        ef.data.assign(pkt->data, pkt->data + pkt->size);
        clip.frames.push_back(std::move(ef));
        av_packet_unref(pkt);
    }
}

bool usableSpec(const StreamSpec &spec)
{
    return spec.width >= 16 && spec.height >= 16 && spec.width <= 8192 && spec.height <= 8192 &&
           spec.width % 2 == 0 && spec.height % 2 == 0 && spec.fps >= 1 && spec.fps <= 120 &&
           spec.loopSeconds >= 1 && spec.loopSeconds <= 60;
}

std::vector<uint8_t> packOne(const StreamSpec &spec, const EncodedFrame &ef, int64_t timestampMs,
                             uint32_t sequence)
{
    KxFrameHeader h{};
    h.magic = kFrameMagic;
    h.version = 1;
    h.codec = spec.codec;
    h.kind = ef.key ? FrameKind::Key : FrameKind::Delta;
    h.fps = uint8_t(std::min(255, spec.fps));
    h.width = uint16_t(spec.width);
    h.height = uint16_t(spec.height);
    h.timestampMs = timestampMs;
    h.sequence = sequence;
    h.payloadSize = uint32_t(ef.data.size());
    std::vector<uint8_t> out(sizeof h + ef.data.size());
    std::memcpy(out.data(), &h, sizeof h);
    if (!ef.data.empty())
        std::memcpy(out.data() + sizeof h, ef.data.data(), ef.data.size());
    return out;
}

}  // namespace

// The encoder of one loop, open until its last frame is out. Frames are encoded in order, as far as
// the readers have asked, by the reader that asks (one at a time); the frames already out are read
// meanwhile. The finished loop is kept and never changes again.
class LoopFrames::Encoder {
public:
    explicit Encoder(const StreamSpec &spec) : m_count(spec.fps * spec.loopSeconds)
    {
        m_clip = std::make_shared<EncodedClip>();
        m_clip->spec = spec;
    }
    ~Encoder() { release(); }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    // Opens the encoder if nobody has yet; false when it cannot be opened.
    bool start()
    {
        std::lock_guard<std::mutex> encoding(m_encodeMutex);
        startLocked();
        std::lock_guard<std::mutex> lock(m_dataMutex);
        return !m_failed;
    }

    // Frame `index` of the loop (wrapping once the loop's length is known), packed; encodes as far
    // as needed first. Empty when the encoder failed.
    std::vector<uint8_t> pack(size_t index, int64_t timestampMs, uint32_t sequence)
    {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_dataMutex);
                if (m_failed || (m_done && m_clip->frames.empty()))
                    return {};
                if (m_done)
                    index %= m_clip->frames.size();
                if (index < m_clip->frames.size())
                    return packOne(m_clip->spec, m_clip->frames[index], timestampMs, sequence);
            }
            encodeUpTo(index);
        }
    }

    // The whole loop, once its last frame is out; null when the encoder failed.
    std::shared_ptr<const EncodedClip> whole()
    {
        encodeUpTo(std::numeric_limits<size_t>::max());
        std::lock_guard<std::mutex> lock(m_dataMutex);
        return m_failed ? nullptr : m_clip;
    }

    size_t framesOut() const
    {
        std::lock_guard<std::mutex> lock(m_dataMutex);
        return m_clip->frames.size();
    }

private:
    void encodeUpTo(size_t index)
    {
        std::lock_guard<std::mutex> encoding(m_encodeMutex);
        startLocked();
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_dataMutex);
                if (m_done || m_clip->frames.size() > index)
                    return;
            }
            encodeNext();
        }
    }

    // Under the encoding lock.
    void startLocked()
    {
        if (m_started)
            return;
        m_started = true;
        if (!openEncoder()) {
            release();
            std::lock_guard<std::mutex> lock(m_dataMutex);
            m_failed = true;
            m_done = true;
        }
    }

    bool openEncoder()
    {
        const StreamSpec &spec = m_clip->spec;
        const AVCodec *codec = findVideoEncoder(spec.codec);
        if (!codec)
            return false;
        // The encoders report their statistics at the default level; keep the output quiet.
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
        m_ctx = avcodec_alloc_context3(codec);
        m_frame = av_frame_alloc();
        m_pkt = av_packet_alloc();
        if (!m_ctx || !m_frame || !m_pkt)
            return false;
        m_ctx->width = spec.width;
        m_ctx->height = spec.height;
        m_ctx->pix_fmt = AV_PIX_FMT_YUV420P;
        m_ctx->time_base = AVRational{1, spec.fps};
        m_ctx->framerate = AVRational{spec.fps, 1};
        m_ctx->gop_size = spec.fps;
        m_ctx->keyint_min = spec.fps;
        m_ctx->max_b_frames = 0;
        setEncoderOptions(m_ctx, codec, spec.fps);
        if (avcodec_open2(m_ctx, codec, nullptr) < 0)
            return false;
        m_frame->format = m_ctx->pix_fmt;
        m_frame->width = m_ctx->width;
        m_frame->height = m_ctx->height;
        return av_frame_get_buffer(m_frame, 0) >= 0;
    }

    // Under the encoding lock: the next picture into the encoder (after the last one, the end of
    // the loop) and the packets it gives back, which join the loop under the readers' lock.
    void encodeNext()
    {
        const StreamSpec &spec = m_clip->spec;
        bool ok = true;
        bool last = false;  // the end of the loop went in: the encoder gave back all it had
        if (m_sent < m_count) {
            ok = av_frame_make_writable(m_frame) >= 0;
            if (ok) {
                drawTestPicture(m_frame, spec, m_sent, m_count);
                m_frame->pts = m_sent;
                m_frame->pict_type = (m_sent % spec.fps == 0) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
                ok = avcodec_send_frame(m_ctx, m_frame) >= 0;
            }
            ++m_sent;
        } else {
            ok = avcodec_send_frame(m_ctx, nullptr) >= 0;
            last = true;
        }
        EncodedClip out;
        ok = ok && drainPackets(m_ctx, m_pkt, out);
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(m_dataMutex);
            for (EncodedFrame &f : out.frames)
                m_clip->frames.push_back(std::move(f));
            // A loop opens with a key frame: a player starts there.
            const bool unusable = m_clip->frames.empty() ? last : !m_clip->frames.front().key;
            m_failed = m_failed || !ok || unusable;
            m_done = last || m_failed;
            done = m_done;
        }
        if (done)
            release();
    }

    void release()
    {
        av_packet_free(&m_pkt);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_ctx);
    }

    const int m_count;
    int m_sent = 0;
    bool m_started = false;
    AVCodecContext *m_ctx = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_pkt = nullptr;
    std::mutex m_encodeMutex;             // the one reader encoding
    mutable std::mutex m_dataMutex;       // the frames and the state below
    std::shared_ptr<EncodedClip> m_clip;  // the frames out so far; whole and unchanging once done
    bool m_done = false;
    bool m_failed = false;
};

namespace {

struct ClipCache {
    std::mutex mutex;
    std::map<ClipKey, std::shared_ptr<LoopFrames>> loops;
};

ClipCache &clipCache()
{
    static ClipCache cache;
    return cache;
}

}  // namespace

LoopFrames::LoopFrames(const StreamSpec &spec) : m_spec(spec), m_encoder(std::make_unique<Encoder>(spec)) {}

LoopFrames::~LoopFrames() = default;

std::vector<uint8_t> LoopFrames::pack(size_t index, int64_t timestampMs, uint32_t sequence)
{
    return m_encoder->pack(index, timestampMs, sequence);
}

std::shared_ptr<const EncodedClip> LoopFrames::whole()
{
    return m_encoder->whole();
}

size_t LoopFrames::framesOut() const
{
    return m_encoder->framesOut();
}

std::shared_ptr<LoopFrames> loopFrames(const StreamSpec &spec)
{
    if (!usableSpec(spec))
        return nullptr;
    ClipCache &cache = clipCache();
    std::shared_ptr<LoopFrames> loop;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        std::shared_ptr<LoopFrames> &slot = cache.loops[clipKey(spec)];
        if (!slot)
            slot.reset(new LoopFrames(spec));
        loop = slot;
    }
    // The encoder opens outside the cache's lock, once; a loop that cannot be encoded is none.
    return loop->m_encoder->start() ? loop : nullptr;
}

std::shared_ptr<const EncodedClip> encodedClip(const StreamSpec &spec)
{
    const std::shared_ptr<LoopFrames> loop = loopFrames(spec);
    return loop ? loop->whole() : nullptr;
}

std::vector<uint8_t> packFrame(const EncodedClip &clip, size_t index, int64_t timestampMs, uint32_t sequence)
{
    if (index >= clip.frames.size())
        return {};
    return packOne(clip.spec, clip.frames[index], timestampMs, sequence);
}

}  // namespace kxmedia
