// Files the local files tests make themselves: record files of real encoded video and pictures,
// named as the program names its saved files.
#pragma once

#include "encoded_stream.h"
#include "record_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace filestest {

// A record file of `seconds` of the encoded loop from `begin` (UTC wall clock); false on failure.
inline bool writeRecordFile(const QString &path, const QDateTime &begin, int seconds,
                            const QString &label = QStringLiteral("files"), int width = 352, int height = 288)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    kxmedia::StreamSpec spec;
    spec.label = label;
    spec.width = width;
    spec.height = height;
    spec.fps = 10;
    spec.loopSeconds = 2;
    const std::shared_ptr<const kxmedia::EncodedClip> clip = kxmedia::encodedClip(spec);
    if (!clip || clip->frames.empty())
        return false;
    kxmedia::RecordFileWriter writer;
    if (!writer.open(path))
        return false;
    const qint64 startMs = begin.toMSecsSinceEpoch();
    const int frames = seconds * spec.fps + 1;
    for (int i = 0; i < frames; ++i) {
        const std::vector<uint8_t> frame = kxmedia::packFrame(*clip, size_t(i) % clip->frames.size(),
                                                              startMs + i * 1000 / spec.fps, uint32_t(i));
        if (!writer.write(frame.data(), frame.size()))
            return false;
    }
    return writer.close();
}

// A w x h picture of one colour with a mark in its top-left quarter.
inline bool writePicture(const QString &path, const QColor &colour, int w = 320, int h = 240)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, w / 2, h / 2), Qt::white);
    p.end();
    return image.save(path);
}

}  // namespace filestest
