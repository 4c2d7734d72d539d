/*
 * Turns a decoded picture, or a clipped part of it, into RGB32 pixels of the asked size. Both
 * public entry points end in the raw buffer version of convert(), which checks its arguments and
 * picks the libyuv or the libswscale path by pixel format. Both paths take their crop from
 * sourceRect(). The scaled planes and the libswscale context stay in the object between calls
 * without a lock, so one scaler must not convert on two threads at once.
 */
#include "picture_scaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <libyuv/convert_argb.h>
#include <libyuv/scale.h>

#include <algorithm>

namespace kxplay {

namespace {

// Limits each target side, so the largest RGB32 result is 8192 x 8192 x 4 = 268,435,456 bytes.
constexpr int kMaxSide = 8192;

// The part of the picture to convert, clipped to it and starting on whole chroma samples.
QRect sourceRect(const AVFrame *picture, QRect source, const AVPixFmtDescriptor *desc)
{
    const QRect whole(0, 0, picture->width, picture->height);
    QRect src = source.isNull() ? whole : source.intersected(whole);
    const int alignX = 1 << desc->log2_chroma_w, alignY = 1 << desc->log2_chroma_h;
    // setLeft() and setTop() move one edge and leave the opposite one, so rounding down widens the
    // crop. With 4:2:0, columns 101 to 150 become 100 to 150, 51 wide instead of 50. A source
    // outside the picture stays empty, which the callers check for.
    src.setLeft(src.left() / alignX * alignX);
    src.setTop(src.top() / alignY * alignY);
    return src;
}

// The two formats share one plane layout and differ in sample range, which convertYuv() handles
// when it picks the colour conversion.
bool isYuv420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

PictureScaler::~PictureScaler()
{
    sws_freeContext(m_sws);
}

// Rectangle and size play no part in the choice. Engine::Yuv acts like Auto here: other formats
// still go to libswscale.
bool PictureScaler::usesYuv(const AVFrame *picture, QRect, QSize) const
{
    return picture && m_engine != Engine::Swscale && isYuv420(picture->format);
}

bool PictureScaler::convert(const AVFrame *picture, QRect source, QSize target, QImage &image)
{
    if (target.isEmpty() || target.width() > kMaxSide || target.height() > kMaxSide)
        return false;
    // A matching image keeps its buffer, so a steady stream of frames needs no new allocation. A
    // failed allocation leaves a null image, caught below.
    if (image.size() != target || image.format() != QImage::Format_RGB32)
        image = QImage(target, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    return convert(picture, source, target, image.bits(), int(image.bytesPerLine()));
}

bool PictureScaler::convert(const AVFrame *picture, QRect source, QSize target, uint8_t *dst, int dstStride)
{
    if (!picture || picture->width <= 0 || picture->height <= 0 || !dst || target.isEmpty() ||
        target.width() > kMaxSide || target.height() > kMaxSide)
        return false;
    if (usesYuv(picture, source, target))
        return convertYuv(picture, source, target, dst, dstStride);
    return convertSws(picture, source, target, dst, dstStride);
}

bool PictureScaler::convertYuv(const AVFrame *picture, QRect source, QSize target, uint8_t *dst,
                               int dstStride)
{
    // The descriptor needs no null check, since convert() comes here only for formats isYuv420()
    // accepted.
    const QRect src = sourceRect(picture, source, av_pix_fmt_desc_get(AVPixelFormat(picture->format)));
    if (src.isEmpty())
        return false;
    const uint8_t *y =
        picture->data[0] + size_t(src.top()) * size_t(picture->linesize[0]) + size_t(src.left());
    // Chroma has half the rows and columns: a crop at left 100, top 40 starts at column 50 of row
    // 20. The even origin from sourceRect() makes these halves exact.
    const uint8_t *u =
        picture->data[1] + size_t(src.top() / 2) * size_t(picture->linesize[1]) + size_t(src.left() / 2);
    const uint8_t *v =
        picture->data[2] + size_t(src.top() / 2) * size_t(picture->linesize[2]) + size_t(src.left() / 2);
    int strideY = picture->linesize[0], strideU = picture->linesize[1], strideV = picture->linesize[2];
    const int w = target.width(), h = target.height();
    if (src.size() != target) {
        // Scale the planes to the target first: the colour conversion then runs once per
        // pixel shown, whichever way the picture is scaled.
        const int cw = (w + 1) / 2, ch = (h + 1) / 2;
        // Odd sizes round the chroma planes up: a 5 x 3 target needs 15 + 2 x (3 x 2) = 27 bytes.
        m_scaled.resize(size_t(w) * size_t(h) + 2 * size_t(cw) * size_t(ch));
        uint8_t *sy = m_scaled.data(), *su = sy + size_t(w) * size_t(h), *sv = su + size_t(cw) * size_t(ch);
        if (libyuv::I420Scale(y, strideY, u, strideU, v, strideV, src.width(), src.height(), sy, w, su, cw,
                              sv, cw, w, h, libyuv::kFilterBilinear) != 0)
            return false;
        y = sy, u = su, v = sv;
        strideY = w, strideU = cw, strideV = cw;
    }
    // YUVJ420P holds full range samples; converting them as limited range would shift contrast and
    // brightness.
    const auto toArgb = picture->format == AV_PIX_FMT_YUVJ420P ? libyuv::J420ToARGB : libyuv::I420ToARGB;
    return toArgb(y, strideY, u, strideU, v, strideV, dst, dstStride, w, h) == 0;
}

bool PictureScaler::convertSws(const AVFrame *picture, QRect source, QSize target, uint8_t *dst,
                               int dstStride)
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    if (!desc)
        return false;
    const QRect src = sourceRect(picture, source, desc);
    if (src.isEmpty())
        return false;
    // The context is kept on what was asked: libswscale adjusts its own flags for some sizes,
    // so asking it whether a cached context still fits would rebuild it for nearly every frame.
    const SwsKey key{src.width(), src.height(), picture->format, target.width(), target.height()};
    // The key holds the crop's size but not its position, so moving a crop of constant size reuses
    // the context. After a failed build m_sws is null, and the next call tries again.
    if (!m_sws || !(key == m_swsKey)) {
        sws_freeContext(m_sws);
        m_sws = sws_getContext(key.srcW, key.srcH, AVPixelFormat(key.format), key.dstW, key.dstH,
                               AV_PIX_FMT_RGB32, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        m_swsKey = key;
        ++m_contextsBuilt;
        if (!m_sws)
            return false;
    }
    const uint8_t *planes[4] = {};
    int strides[4] = {};
    for (int p = 0; p < 4 && picture->data[p]; ++p) {
        const bool chroma = (p == 1 || p == 2);
        const int x = chroma ? (src.left() >> desc->log2_chroma_w) : src.left();
        const int yy = chroma ? (src.top() >> desc->log2_chroma_h) : src.top();
        const int bytesPerPixel = std::max(1, int(desc->comp[0].step));
        planes[p] =
            picture->data[p] + size_t(yy) * size_t(picture->linesize[p]) + size_t(x) * size_t(bytesPerPixel);
        strides[p] = picture->linesize[p];
    }
    uint8_t *dstPlanes[4] = {dst, nullptr, nullptr, nullptr};
    int dstStrides[4] = {dstStride, 0, 0, 0};
    // The slice starts at row 0 because the plane pointers already include the crop's offset.
    // Fewer lines written than the target has count as failure.
    return sws_scale(m_sws, planes, strides, 0, src.height(), dstPlanes, dstStrides) == target.height();
}

}  // namespace kxplay
