/*
 * Encodes a drawn picture into JPEG bytes in memory, without touching a file.
 */
#include "drawn_picture.h"

#include <QBuffer>

namespace kxsim {

QByteArray jpegOf(const QImage &picture)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return jpeg;
}

}  // namespace kxsim
