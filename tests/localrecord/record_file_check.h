// What a record file holds: its frames, and whether every video frame of it decodes, as a player
// reading the file from its start would decode them.
#pragma once

#include "media/record_file.h"
#include "media/video_decoder.h"

#include <QFile>
#include <QString>

#include <cstring>
#include <memory>

namespace recordtest {

// Every frame of a record file: how many there are and whether each video frame decodes.
struct FileCheck {
    int frames = 0;
    int decoded = 0;
    int videoFrames = 0;
    qint64 beginUs = 0;
    qint64 endUs = 0;
};

inline FileCheck checkRecordFile(const QString &path)
{
    FileCheck out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    kxmedia::RecordFileIndex index;
    if (!index.scan(file))
        return out;
    out.frames = int(index.frames.size());
    out.beginUs = index.beginUs;
    out.endUs = index.endUs;
    // A decoder answers a picture for each unit after the first one it was given (at most a frame of
    // delay): every unit counts as played when the decoder takes all of them without an error.
    std::unique_ptr<kxmedia::VideoDecoder> decoder;
    for (const kxmedia::RecordFrameRef &ref : index.frames) {
        if (ref.kind == kxmedia::FrameKind::Audio)
            continue;
        file.seek(qint64(ref.offset));
        const QByteArray bytes = file.read(ref.length);
        kxmedia::KxFrameHeader header{};
        if (bytes.size() < int(sizeof header))
            continue;
        std::memcpy(&header, bytes.constData(), sizeof header);
        if (!decoder)
            decoder.reset(new kxmedia::VideoDecoder(header.codec));
        ++out.videoFrames;
        const int r = decoder->decode(reinterpret_cast<const uint8_t *>(bytes.constData()) + sizeof header,
                                      header.payloadSize, ref.timeUs);
        if (r >= 0)
            ++out.decoded;
    }
    return out;
}

}  // namespace recordtest
