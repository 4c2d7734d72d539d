// Whether an area of a grabbed window shows a given picture: the picture is scaled to the area (as a
// player or a label scales it) and compared where it is opaque, so whatever lies under its
// transparent corners does not count.
#pragma once

#include <QImage>
#include <QRect>
#include <QSet>

#include <cstdlib>

namespace kxtest {

// The mean difference per colour channel (0 to 255) between the area of the shot and the picture
// where the picture is opaque; 255 when the area is empty or lies outside the shot.
inline double pictureDifference(const QImage &shot, const QRect &area, const QImage &picture)
{
    if (area.isEmpty() || !shot.rect().contains(area) || picture.isNull())
        return 255;
    const QImage shown = shot.copy(area).convertToFormat(QImage::Format_ARGB32);
    const QImage wanted = picture.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int counted = 0;
    for (int y = 0; y < wanted.height(); ++y) {
        for (int x = 0; x < wanted.width(); ++x) {
            const QRgb w = wanted.pixel(x, y);
            if (qAlpha(w) < 250)
                continue;
            const QRgb s = shown.pixel(x, y);
            sum +=
                std::abs(qRed(w) - qRed(s)) + std::abs(qGreen(w) - qGreen(s)) + std::abs(qBlue(w) - qBlue(s));
            counted += 3;
        }
    }
    return counted ? sum / counted : 255;
}

// How many colours a picture shows, read on a grid of every `step`th pixel each way. A window before
// anything is drawn into it and a video surface that has no picture yet (black) show one; decoded
// video shows many.
inline int distinctColours(const QImage &image, int step = 4)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += step)
        for (int x = 0; x < image.width(); x += step)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

}  // namespace kxtest
