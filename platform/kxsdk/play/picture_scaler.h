#pragma once

// Converts decoded YUV pictures to RGB32 pixels of an exact size, straight into a buffer the
// caller keeps, with libyuv for 8-bit 4:2:0 pictures (the planes are scaled first, so the
// colour conversion runs once per target pixel) and libswscale for the rest, whose context is
// kept for as long as the same conversion is asked for.

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

namespace kxplay {

class PictureScaler {
public:
    enum class Engine { Auto, Yuv, Swscale };

    explicit PictureScaler(Engine engine = Engine::Auto) : m_engine(engine) {}
    ~PictureScaler();
    PictureScaler(const PictureScaler &) = delete;
    PictureScaler &operator=(const PictureScaler &) = delete;

    // Converts the part `source` (pixels; null: the whole picture) of `picture` to `target`
    // pixels of RGB32 at `dst`, `dstStride` bytes a line. False when it cannot.
    bool convert(const AVFrame *picture, QRect source, QSize target, uint8_t *dst, int dstStride);
    // The same into `image`, which is reallocated only when its size is not `target`.
    bool convert(const AVFrame *picture, QRect source, QSize target, QImage &image);
    // True when the conversion takes the libyuv path: 8-bit 4:2:0 pictures, whatever the size
    // asked. Measured here with live streams, whose pictures and buffers are no longer in the
    // cache when they are converted, libyuv costs half of libswscale both for reductions and
    // enlargements (libswscale is as fast only on one stream's pictures converted back to back
    // into a buffer still in the cache). libswscale converts the other formats.
    bool usesYuv(const AVFrame *picture, QRect source, QSize target) const;
    // libswscale contexts made so far (one for each change of what is asked).
    int contextsBuilt() const { return m_contextsBuilt; }

private:
    bool convertYuv(const AVFrame *picture, QRect source, QSize target, uint8_t *dst, int dstStride);
    bool convertSws(const AVFrame *picture, QRect source, QSize target, uint8_t *dst, int dstStride);

    struct SwsKey {
        int srcW = 0, srcH = 0, format = -1, dstW = 0, dstH = 0;
        bool operator==(const SwsKey &o) const
        {
            return srcW == o.srcW && srcH == o.srcH && format == o.format && dstW == o.dstW && dstH == o.dstH;
        }
    };

    Engine m_engine;
    SwsContext *m_sws = nullptr;
    SwsKey m_swsKey;
    int m_contextsBuilt = 0;
    std::vector<uint8_t> m_scaled;  // the scaled Y, U and V planes of the libyuv path
};

}  // namespace kxplay
