/*
 * Turns bytes, Base64 text or a file into a QImage, or into a null image with a reason. Each entry
 * point checks the byte count by its own means, then hands over to the next: Base64 text goes
 * through decodePicture, and both decodePicture and readPictureFile end in readBounded. There the
 * format, the header's size and the pixel data are taken in that order, so the costly step comes
 * last.
 */
#include "bounded_picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace kxmedia {

namespace {

// Expects lower case. The empty name a reader gives for content it does not recognise matches
// nothing here.
bool knownFormat(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg" || format == "png" || format == "bmp" || format == "gif";
}

QImage refuse(PictureRefusal reason, PictureRefusal *why)
{
    if (why)
        *why = reason;
    return QImage();
}

// Reads a picture from an open device whose byte count is already within the limit.
QImage readBounded(QIODevice *device, const PictureLimits &limits, PictureRefusal *why)
{
    QImageReader reader(device);
    // The content decides, so a file with a misleading suffix is still read as what it holds.
    reader.setDecideFormatFromContent(true);
    if (!knownFormat(reader.format().toLower()))
        return refuse(PictureRefusal::NotAPicture, why);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return refuse(PictureRefusal::NotAPicture, why);
    // Both sides may pass and the area still fail: 16384 x 2025 is just within the default pixel
    // limit, 16384 x 2026 is not. The product is taken in 64 bits so that it cannot overflow an
    // int.
    if (size.width() > limits.maxSide || size.height() > limits.maxSide ||
        qint64(size.width()) * size.height() > limits.maxPixels)
        return refuse(PictureRefusal::TooLarge, why);
    // Must be set before read(). A 4000 x 3000 picture with a fit of 320 x 180 becomes 240 x 180;
    // 10000 x 10 into 100 x 100 would give a height of 0, which expandedTo raises to 1.
    if (limits.fit.isValid() && !limits.fit.isEmpty() &&
        (size.width() > limits.fit.width() || size.height() > limits.fit.height()))
        reader.setScaledSize(size.scaled(limits.fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return refuse(PictureRefusal::Broken, why);
    if (why)
        *why = PictureRefusal::None;
    return image;
}

}  // namespace

QImage decodePicture(const void *data, qint64 length, const PictureLimits &limits, PictureRefusal *why)
{
    if (!data || length <= 0)
        return refuse(PictureRefusal::Empty, why);
    // The INT_MAX bound holds even if a caller raises maxBytes, since the length is narrowed to
    // int below.
    if (length > limits.maxBytes || length > qint64(INT_MAX))
        return refuse(PictureRefusal::TooManyBytes, why);
    // Read in place: the bytes are not copied.
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(data), int(length));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readBounded(&buffer, limits, why);
}

QImage decodePicture(const QByteArray &bytes, const PictureLimits &limits, PictureRefusal *why)
{
    return decodePicture(bytes.constData(), bytes.size(), limits, why);
}

QImage decodeBase64Picture(const QByteArray &base64, const PictureLimits &limits, PictureRefusal *why)
{
    if (base64.isEmpty())
        return refuse(PictureRefusal::Empty, why);
    // Four characters carry three bytes; line breaks and padding add a little.
    if (qint64(base64.size()) / 4 * 3 > limits.maxBytes + limits.maxBytes / 8 + 3)
        return refuse(PictureRefusal::TooManyBytes, why);
    // The estimate above lets text a little over the limit through; the exact count is checked on
    // the decoded bytes.
    return decodePicture(QByteArray::fromBase64(base64), limits, why);
}

QImage decodeBase64Picture(const QString &base64, const PictureLimits &limits, PictureRefusal *why)
{
    // Checked before toLatin1 makes a copy of the text; empty text passes and is refused by the
    // other overload.
    if (qint64(base64.size()) / 4 * 3 > limits.maxBytes + limits.maxBytes / 8 + 3)
        return refuse(PictureRefusal::TooManyBytes, why);
    return decodeBase64Picture(base64.toLatin1(), limits, why);
}

QImage readPictureFile(const QString &path, const PictureLimits &limits, PictureRefusal *why)
{
    QFile file(path);
    // A missing file, a directory and a file that cannot be opened all count as Empty.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return refuse(PictureRefusal::Empty, why);
    const qint64 size = file.size();
    if (size <= 0)
        return refuse(PictureRefusal::Empty, why);
    if (size > limits.maxBytes)
        return refuse(PictureRefusal::TooManyBytes, why);
    return readBounded(&file, limits, why);
}

const char *refusalText(PictureRefusal why)
{
    switch (why) {
        case PictureRefusal::None:
            return "decoded";
        case PictureRefusal::Empty:
            return "no picture";
        case PictureRefusal::TooManyBytes:
            return "picture file too large";
        case PictureRefusal::NotAPicture:
            return "not a picture";
        case PictureRefusal::TooLarge:
            return "picture too large";
        case PictureRefusal::Broken:
            return "broken picture";
    }
    // Reached only by a value outside the enum.
    return "";
}

}  // namespace kxmedia
