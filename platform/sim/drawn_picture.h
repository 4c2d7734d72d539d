#pragma once

// The pictures of the simulated world (faces, objects, timed snapshots) are drawn pixel by pixel, so
// that a world draws them in a process without a GUI as well, and handed out as JPEG.

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace kxsim {

// Whether (x, y) lies inside the ellipse around (cx, cy) with the radii rx and ry.
inline bool inEllipse(int x, int y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// The picture as the JPEG the world hands out (quality 85).
QByteArray jpegOf(const QImage &picture);

// A width x height picture whose pixel (x, y) is colourAt(x, y), as JPEG.
template <class ColourAt>
QByteArray drawnJpeg(int width, int height, ColourAt colourAt)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = colourAt(x, y).rgb();
    }
    return jpegOf(img);
}

}  // namespace kxsim
