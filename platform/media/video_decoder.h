#pragma once

// Decoding of H.264/H.265 access units with libavcodec and conversion of the decoded
// pictures to QImage with libswscale.

#include "kx_frame.h"

#include <QImage>
#include <QSize>

#include <cstdint>

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace kxmedia {

// Where a decoder decodes: in software, or on the graphics adapter when one can be opened (VA-API,
// else VDPAU), falling back to software when none can.
enum class DecodeDevice { Software, Hardware };

class VideoDecoder {
public:
    // threads: decoder worker threads (1 decodes on the calling thread only).
    explicit VideoDecoder(Codec codec, int threads = 1, DecodeDevice device = DecodeDevice::Software);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    bool isValid() const { return m_ctx != nullptr; }
    Codec codec() const { return m_codec; }
    // True when the pictures come from a hardware device (asked for, and a device could be opened).
    bool isHardware() const { return m_hwDevice != nullptr; }
    // The hardware device kind in use ("vaapi", "vdpau"), empty in software.
    const char *hardwareName() const;

    // Decodes one Annex B access unit. Answers 1 when a new picture is ready (picture()),
    // 0 when the decoder needs more input, -1 when the data could not be decoded.
    int decode(const uint8_t *data, size_t size, int64_t pts);
    // The same for an access unit inside `owner` (a reference-counted buffer with at least
    // AV_INPUT_BUFFER_PADDING_SIZE zeroed bytes after it): the decoder takes a reference to
    // it and reads it where it lies, with no copy.
    int decode(const uint8_t *data, size_t size, int64_t pts, AVBufferRef *owner);
    // The last decoded picture (YUV), valid until the next decode or flush; null before one.
    const AVFrame *picture() const { return m_hasPicture ? m_frame : nullptr; }
    int64_t picturePts() const;
    // Drops the decoder's state; the next picture comes from a key frame.
    void flush();

private:
    bool openHardware(const void *codec);
    static int negotiateFormat(AVCodecContext *ctx, const int *formats);
    bool takeReceived();

    Codec m_codec;
    AVCodecContext *m_ctx = nullptr;
    AVBufferRef *m_hwDevice = nullptr;
    int m_hwFormat = -1;            // the pixel format of the device's pictures
    int m_hwType = 0;               // AVHWDeviceType
    AVFrame *m_transfer = nullptr;  // a device picture copied to memory
    AVFrame *m_frame = nullptr;
    AVFrame *m_received = nullptr;  // a picture being received, kept from one call to the next
    AVPacket *m_packet = nullptr;
    bool m_hasPicture = false;
};

// Converts decoded pictures to RGB32 images of a chosen size, keeping its scaler between calls.
class PictureConverter {
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter &) = delete;
    PictureConverter &operator=(const PictureConverter &) = delete;

    // Converts the part `source` (pixels; null: whole picture) of `picture` to `size`
    // (empty: the source's size). Null image on failure.
    QImage toImage(const AVFrame *picture, QSize size, QRect source = QRect());

private:
    SwsContext *m_sws = nullptr;
};

}  // namespace kxmedia
