// Whether an area of a grabbed window shows a given picture: the picture is scaled to the area (as a
// player or a label scales it) and compared where it is opaque, so whatever lies under its
// transparent corners does not count.
#pragma once

#include <QImage>
#include <QRect>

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

// True where the whole shot is one colour: a window before anything is drawn into it, or a video
// surface that has no picture yet (black). Decoded video never is.
inline bool oneColour(const QImage &shot)
{
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != shot.pixel(0, 0))
                return false;
    return true;
}

}  // namespace kxtest
