/*
 * Tests a picture's header against the side and pixel limits, and loads pictures under those
 * limits plus one on bytes. load() passes its own limits to the reader, so it does not depend on
 * an earlier check().
 */
#include "emap/page/emap_picture.h"

#include "app/language_text_table.h"
#include "bounded_picture.h"

#include <QFile>
#include <QImageReader>

namespace emappicture {

namespace {

bool withinBounds(const QSize &size)
{
    // A size the header does not give is invalid and fails here. The product is taken in 64 bits:
    // 16384 x 4096 is exactly kMaxPixels and passes, 16384 x 4097 does not.
    return size.isValid() && size.width() <= kMaxSide && size.height() <= kMaxSide &&
           qint64(size.width()) * size.height() <= kMaxPixels;
}

}  // namespace

Check check(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Check::Unreadable;
    QImageReader reader(&file);
    if (!reader.canRead())
        return Check::NotAPicture;
    return withinBounds(reader.size()) ? Check::Ok : Check::TooLarge;
}

Text::Id messageId(Check result)
{
    switch (result) {
        case Check::Ok:
            return Text::NoText;
        case Check::Unreadable:
            return Text::ThePictureFileCannotBeRead;
        case Check::NotAPicture:
            return Text::TheFileIsNotAPicture;
        case Check::TooLarge:
            return Text::ThePictureIsTooLargeA;
    }
    return Text::NoText;
}

QImage load(const QString &path)
{
    kxmedia::PictureLimits limits;
    limits.maxBytes = kMaxBytes;
    limits.maxSide = kMaxSide;
    limits.maxPixels = kMaxPixels;
    return kxmedia::readPictureFile(path, limits);
}

}  // namespace emappicture
