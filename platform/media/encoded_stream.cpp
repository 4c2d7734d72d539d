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
#include <future>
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

struct ClipCache {
    std::mutex mutex;
    std::map<ClipKey, std::shared_future<std::shared_ptr<const EncodedClip>>> clips;
};

ClipCache &clipCache()
{
    static ClipCache cache;
    return cache;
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
void setEncoderOptions(AVCodecContext *ctx, const AVCodec *codec, int fps)
{
    const QByteArray keyint = QByteArray::number(fps);
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "crf", "28", 0);
        av_opt_set(ctx->priv_data, "forced-idr", "1", 0);
        av_opt_set(ctx->priv_data, "x264-params",
                   "repeat-headers=1:scenecut=0:log-level=none:sliced-threads=0:slices=1", 0);
    } else if (std::strcmp(codec->name, "libx265") == 0) {
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "crf", "30", 0);
        av_opt_set(ctx->priv_data, "forced-idr", "1", 0);
        const QByteArray params =
            "repeat-headers=1:scenecut=0:log-level=none:keyint=" + keyint + ":min-keyint=" + keyint;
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

std::shared_ptr<const EncodedClip> encodeClip(const StreamSpec &spec)
{
    if (spec.width < 16 || spec.height < 16 || spec.width > 8192 || spec.height > 8192 || (spec.width % 2) ||
        (spec.height % 2) || spec.fps < 1 || spec.fps > 120 || spec.loopSeconds < 1 || spec.loopSeconds > 60)
        return nullptr;
    const AVCodec *codec = findVideoEncoder(spec.codec);
    if (!codec)
        return nullptr;
    // The encoders report their statistics at the default level; keep the output quiet.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);

    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    AVFrame *frame = av_frame_alloc();
    AVPacket *pkt = av_packet_alloc();
    auto release = [&] {
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avcodec_free_context(&ctx);
    };
    if (!ctx || !frame || !pkt) {
        release();
        return nullptr;
    }
    ctx->width = spec.width;
    ctx->height = spec.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, spec.fps};
    ctx->framerate = AVRational{spec.fps, 1};
    ctx->gop_size = spec.fps;
    ctx->keyint_min = spec.fps;
    ctx->max_b_frames = 0;
    setEncoderOptions(ctx, codec, spec.fps);
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        release();
        return nullptr;
    }
    frame->format = ctx->pix_fmt;
    frame->width = ctx->width;
    frame->height = ctx->height;
    if (av_frame_get_buffer(frame, 0) < 0) {
        release();
        return nullptr;
    }

    auto clip = std::make_shared<EncodedClip>();
    clip->spec = spec;
    const int count = spec.fps * spec.loopSeconds;
    bool failed = false;
    auto drain = [&] { failed = !drainPackets(ctx, pkt, *clip) || failed; };
    for (int i = 0; i < count && !failed; ++i) {
        if (av_frame_make_writable(frame) < 0) {
            failed = true;
            break;
        }
        drawTestPicture(frame, spec, i, count);
        frame->pts = i;
        frame->pict_type = (i % spec.fps == 0) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(ctx, frame) < 0) {
            failed = true;
            break;
        }
        drain();
    }
    if (!failed && avcodec_send_frame(ctx, nullptr) >= 0)
        drain();
    release();
    if (failed || clip->frames.empty() || !clip->frames.front().key)
        return nullptr;
    return clip;
}

}  // namespace

std::shared_ptr<const EncodedClip> encodedClip(const StreamSpec &spec)
{
    ClipCache &cache = clipCache();
    std::shared_future<std::shared_ptr<const EncodedClip>> future;
    std::promise<std::shared_ptr<const EncodedClip>> promise;
    bool encodeHere = false;
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = cache.clips.find(clipKey(spec));
        if (it != cache.clips.end()) {
            future = it->second;
        } else {
            future = promise.get_future().share();
            cache.clips.emplace(clipKey(spec), future);
            encodeHere = true;
        }
    }
    // Encoding runs outside the lock; other callers of the same spec wait on the future.
    if (encodeHere)
        promise.set_value(encodeClip(spec));
    return future.get();
}

std::vector<uint8_t> packFrame(const EncodedClip &clip, size_t index, int64_t timestampMs, uint32_t sequence)
{
    if (index >= clip.frames.size())
        return {};
    const EncodedFrame &ef = clip.frames[index];
    KxFrameHeader h{};
    h.magic = kFrameMagic;
    h.version = 1;
    h.codec = clip.spec.codec;
    h.kind = ef.key ? FrameKind::Key : FrameKind::Delta;
    h.fps = uint8_t(std::min(255, clip.spec.fps));
    h.width = uint16_t(clip.spec.width);
    h.height = uint16_t(clip.spec.height);
    h.timestampMs = timestampMs;
    h.sequence = sequence;
    h.payloadSize = uint32_t(ef.data.size());
    std::vector<uint8_t> out(sizeof h + ef.data.size());
    std::memcpy(out.data(), &h, sizeof h);
    if (!ef.data.empty())
        std::memcpy(out.data() + sizeof h, ef.data.data(), ef.data.size());
    return out;
}

}  // namespace kxmedia
