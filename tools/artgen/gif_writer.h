#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// Writes an animated GIF (GIF89a, one global 256-colour palette, LZW image data) from frames of
// equal size. Fully transparent pixels become the transparent index 0.
QByteArray writeGif(const QVector<QImage> &frames, int delayCentiseconds, bool loop);
