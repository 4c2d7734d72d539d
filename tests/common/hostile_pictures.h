#pragma once

// Pictures of the tests that a hostile device or file could hand the client: a few bytes whose
// header claims a huge picture, cut-off pictures, and bytes that are no picture at all.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace hostilepictures {

// A real picture of the size, encoded in the format ("JPG", "PNG", "BMP").
inline QByteArray encoded(const QSize &size, const char *format = "JPG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 255, y & 255, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline void putBigEndian(QByteArray *bytes, int at, quint32 value, int length)
{
    for (int i = 0; i < length; ++i)
        (*bytes)[at + i] = char((value >> (8 * (length - 1 - i))) & 0xff);
}

// A small JPEG whose frame header claims the given size.
inline QByteArray jpegClaiming(const QSize &claimed)
{
    QByteArray bytes = encoded(QSize(16, 16), "JPG");
    const int sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0)
        return QByteArray();
    putBigEndian(&bytes, sof + 5, quint32(claimed.height()), 2);
    putBigEndian(&bytes, sof + 7, quint32(claimed.width()), 2);
    return bytes;
}

inline quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims the given size (its checksum made right, so only the size lies).
inline QByteArray pngClaiming(const QSize &claimed)
{
    QByteArray bytes = encoded(QSize(16, 16), "PNG");
    const int ihdr = bytes.indexOf("IHDR");
    if (ihdr < 0)
        return QByteArray();
    putBigEndian(&bytes, ihdr + 4, quint32(claimed.width()), 4);
    putBigEndian(&bytes, ihdr + 8, quint32(claimed.height()), 4);
    putBigEndian(&bytes, ihdr + 17, crc32(bytes.mid(ihdr, 17)), 4);
    return bytes;
}

}  // namespace hostilepictures
