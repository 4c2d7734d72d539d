#pragma once

// Decoding of every picture that comes from outside (a device's answer, a file on disk) within
// bounds: the bytes are bounded before anything is read, the picture's size is read from its header
// first, and a picture larger than the limits is refused before a single pixel is decoded. Where
// the caller shows the picture small, it is decoded scaled down to that size (JPEG at a fraction of
// the full cost). Only the picture formats devices and the client use are read (JPEG, PNG, BMP,
// GIF). Safe on any thread.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace kxmedia {

// The largest picture the client decodes: 8K (7680 x 4320) in pixels, 16384 on its longer side.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = 7680LL * 4320;

struct PictureLimits {
    qint64 maxBytes = kMaxPictureBytes;
    int maxSide = kMaxPictureSide;
    qint64 maxPixels = kMaxPicturePixels;
    // When valid: a larger picture is decoded scaled down to fit this size (aspect kept).
    QSize fit;

    static PictureLimits fitting(const QSize &size)
    {
        PictureLimits l;
        l.fit = size;
        return l;
    }
};

enum class PictureRefusal {
    None,
    Empty,         // no bytes
    TooManyBytes,  // more bytes than the limit
    NotAPicture,   // no header of a known picture format
    TooLarge,      // the header names more pixels than the limits
    Broken,        // the header was good, the picture data was not
};

// The picture of the bytes; a null image (and why) when refused.
QImage decodePicture(const QByteArray &bytes, const PictureLimits &limits = {},
                     PictureRefusal *why = nullptr);
QImage decodePicture(const void *data, qint64 length, const PictureLimits &limits = {},
                     PictureRefusal *why = nullptr);
// The same for Base64 text (the pictures of device answers); text longer than the byte limit
// allows is refused before it is decoded.
QImage decodeBase64Picture(const QByteArray &base64, const PictureLimits &limits = {},
                           PictureRefusal *why = nullptr);
QImage decodeBase64Picture(const QString &base64, const PictureLimits &limits = {},
                           PictureRefusal *why = nullptr);
// A picture file's picture; its size on disk is checked before it is read.
QImage readPictureFile(const QString &path, const PictureLimits &limits = {}, PictureRefusal *why = nullptr);

// A short English reason for a log line.
const char *refusalText(PictureRefusal why);

}  // namespace kxmedia
