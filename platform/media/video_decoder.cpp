#include "video_decoder.h"

#include "library_limits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace kxmedia {

namespace {

// The device kinds tried, in order: VA-API (Intel, AMD, and others through their drivers), VDPAU.
const AVHWDeviceType kHardwareKinds[] = {AV_HWDEVICE_TYPE_VAAPI, AV_HWDEVICE_TYPE_VDPAU};

}  // namespace

VideoDecoder::VideoDecoder(Codec codec, int threads, DecodeDevice device) : m_codec(codec)
{
    boundLibraryAllocations();
    AVCodecID id = AV_CODEC_ID_NONE;
    if (codec == Codec::H264)
        id = AV_CODEC_ID_H264;
    else if (codec == Codec::H265)
        id = AV_CODEC_ID_HEVC;
    const AVCodec *dec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!dec)
        return;
    m_ctx = avcodec_alloc_context3(dec);
    m_frame = av_frame_alloc();
    m_received = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_ctx || !m_frame || !m_received || !m_packet) {
        avcodec_free_context(&m_ctx);
        return;
    }
    m_ctx->thread_count = std::max(1, threads);
    // Slice threads add no delay: a live picture leaves the decoder with its own access unit.
    m_ctx->thread_type = FF_THREAD_SLICE;
    m_ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (device == DecodeDevice::Hardware && !openHardware(dec))
        av_log(nullptr, AV_LOG_VERBOSE, "no hardware decoder device; decoding in software\n");
    if (avcodec_open2(m_ctx, dec, nullptr) < 0)
        avcodec_free_context(&m_ctx);
}

// Opens the first device kind the codec can decode on and the machine offers; false (and nothing
// set) when there is none.
bool VideoDecoder::openHardware(const void *codec)
{
    const auto *dec = static_cast<const AVCodec *>(codec);
    for (AVHWDeviceType type : kHardwareKinds) {
        AVPixelFormat format = AV_PIX_FMT_NONE;
        for (int i = 0;; ++i) {
            const AVCodecHWConfig *config = avcodec_get_hw_config(dec, i);
            if (!config)
                break;
            if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) && config->device_type == type) {
                format = config->pix_fmt;
                break;
            }
        }
        if (format == AV_PIX_FMT_NONE)
            continue;
        AVBufferRef *hw = nullptr;
        if (av_hwdevice_ctx_create(&hw, type, nullptr, nullptr, 0) < 0 || !hw)
            continue;
        m_transfer = av_frame_alloc();
        m_ctx->hw_device_ctx = av_buffer_ref(hw);
        if (!m_transfer || !m_ctx->hw_device_ctx) {
            av_frame_free(&m_transfer);
            av_buffer_unref(&m_ctx->hw_device_ctx);
            av_buffer_unref(&hw);
            return false;
        }
        m_hwDevice = hw;
        m_hwFormat = format;
        m_hwType = type;
        m_ctx->opaque = this;
        m_ctx->get_format = [](AVCodecContext *ctx, const AVPixelFormat *formats) {
            return AVPixelFormat(negotiateFormat(ctx, reinterpret_cast<const int *>(formats)));
        };
        return true;
    }
    return false;
}

// The device's format when the decoder offers it for this stream, else the first software format
// (the stream then decodes in software on this device-less path).
int VideoDecoder::negotiateFormat(AVCodecContext *ctx, const int *formats)
{
    const auto *self = static_cast<const VideoDecoder *>(ctx->opaque);
    int software = AV_PIX_FMT_NONE;
    for (const int *f = formats; *f != AV_PIX_FMT_NONE; ++f) {
        if (self && *f == self->m_hwFormat)
            return *f;
        const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(*f));
        if (software == AV_PIX_FMT_NONE && desc && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL))
            software = *f;
    }
    return software;
}

const char *VideoDecoder::hardwareName() const
{
    return m_hwDevice ? av_hwdevice_get_type_name(AVHWDeviceType(m_hwType)) : "";
}

VideoDecoder::~VideoDecoder()
{
    av_frame_free(&m_transfer);
    av_buffer_unref(&m_hwDevice);
    av_packet_free(&m_packet);
    av_frame_free(&m_received);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_ctx);
}

int VideoDecoder::decode(const uint8_t *data, size_t size, int64_t pts)
{
    return decode(data, size, pts, nullptr);
}

int VideoDecoder::decode(const uint8_t *data, size_t size, int64_t pts, AVBufferRef *owner)
{
    if (!m_ctx || !data || size == 0 || size > size_t(INT32_MAX))
        return -1;
    if (owner && (data < owner->data ||
                  size + AV_INPUT_BUFFER_PADDING_SIZE > size_t(owner->data + owner->size - data)))
        owner = nullptr;  // not inside it with its padding: copied as before
    av_packet_unref(m_packet);
    // A packet that refers to its buffer is referenced by the decoder; one without is copied.
    m_packet->buf = owner;
    m_packet->data = const_cast<uint8_t *>(data);
    m_packet->size = int(size);
    m_packet->pts = pts;
    m_packet->dts = pts;
    int rc = avcodec_send_packet(m_ctx, m_packet);
    m_packet->buf = nullptr;  // the caller's reference
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (rc < 0 && rc != AVERROR(EAGAIN))
        return -1;
    bool got = false;
    // Keep only the newest picture of this access unit (a failed receive clears its frame,
    // so pictures are received aside).
    while (avcodec_receive_frame(m_ctx, m_received) >= 0) {
        if (!takeReceived())
            return -1;
        got = true;
        m_hasPicture = true;
    }
    return got ? 1 : 0;
}

// Makes the received picture the current one; a picture on the device is copied to memory first,
// so that every reader sees a picture in memory.
bool VideoDecoder::takeReceived()
{
    if (m_hwDevice && m_received->format == m_hwFormat) {
        av_frame_unref(m_transfer);
        if (av_hwframe_transfer_data(m_transfer, m_received, 0) < 0 ||
            av_frame_copy_props(m_transfer, m_received) < 0) {
            av_frame_unref(m_received);
            return false;
        }
        av_frame_unref(m_received);
        av_frame_unref(m_frame);
        av_frame_move_ref(m_frame, m_transfer);
        return true;
    }
    av_frame_unref(m_frame);
    av_frame_move_ref(m_frame, m_received);
    return true;
}

int64_t VideoDecoder::picturePts() const
{
    if (!m_hasPicture)
        return 0;
    return m_frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_frame->best_effort_timestamp : m_frame->pts;
}

void VideoDecoder::flush()
{
    if (m_ctx)
        avcodec_flush_buffers(m_ctx);
    m_hasPicture = false;
}

PictureConverter::~PictureConverter()
{
    sws_freeContext(m_sws);
}

QImage PictureConverter::toImage(const AVFrame *picture, QSize size, QRect source)
{
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return QImage();
    const QRect whole(0, 0, picture->width, picture->height);
    QRect src = source.isNull() ? whole : source.intersected(whole);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    if (!desc || src.isEmpty())
        return QImage();
    // Chroma planes can only start on whole chroma samples.
    const int alignX = 1 << desc->log2_chroma_w, alignY = 1 << desc->log2_chroma_h;
    src.setLeft(src.left() / alignX * alignX);
    src.setTop(src.top() / alignY * alignY);
    if (size.isEmpty())
        size = src.size();
    size = size.boundedTo(QSize(8192, 8192));
    m_sws =
        sws_getCachedContext(m_sws, src.width(), src.height(), AVPixelFormat(picture->format), size.width(),
                             size.height(), AV_PIX_FMT_RGB32, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws)
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const uint8_t *planes[4] = {};
    int strides[4] = {};
    for (int p = 0; p < 4 && picture->data[p]; ++p) {
        const bool chroma = (p == 1 || p == 2);
        const int x = chroma ? (src.left() >> desc->log2_chroma_w) : src.left();
        const int y = chroma ? (src.top() >> desc->log2_chroma_h) : src.top();
        const int bytesPerPixel = std::max(1, desc->comp[0].step);
        planes[p] = picture->data[p] + size_t(y) * picture->linesize[p] + size_t(x) * size_t(bytesPerPixel);
        strides[p] = picture->linesize[p];
    }
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(m_sws, planes, strides, 0, src.height(), dst, dstStride);
    return image;
}

}  // namespace kxmedia
